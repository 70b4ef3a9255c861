// The top-ten tables on the records panel, and the reset of a table.
#pragma once

#include <cstdint>

class Form1;

// View 0 or 1 shows the free table, 2 the 200-scroll table, 4 both in turn; highlight 1..10
// marks that row, 0 none. Each table waits for Space.
void ShowRecordsFor(Form1& form, std::uint8_t view, std::int16_t highlight);
void ShowFreeRecords(Form1& form, std::int16_t highlight);
void ShowScrollRecords(Form1& form, std::int16_t highlight);

// The click of the RecordErase button: asks, restores the table of the game's mode to its
// defaults, saves it and shows it anew.
void RecordEraseClicked(Form1& form);
