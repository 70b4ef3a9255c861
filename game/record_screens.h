// The top-ten tables on the records panel, and the reset of a table.
#pragma once

#include <cstdint>

#include "playfield/game_state.h"

class Form1;

enum class RecordsView { Free, Scroll200, Both };
// The table a game of the mode enters.
RecordsView RecordsViewOf(GameMode mode);
// Shows the free table, the 200-scroll table, or both in turn; highlight 1..10 marks that row,
// 0 none. Each table waits for Space.
void ShowRecordsFor(Form1& form, RecordsView view, std::int16_t highlight);
// Shows one table (Free or Scroll200) until Space.
void ShowRecordTable(Form1& form, RecordsView table, std::int16_t highlight);
void ShowFreeRecords(Form1& form, std::int16_t highlight);
void ShowScrollRecords(Form1& form, std::int16_t highlight);

// The click of the RecordErase button: asks, restores the table of the game's mode to its
// defaults, saves it and shows it anew.
void RecordEraseClicked(Form1& form);
