// The record file beside the program: ten 15-byte records of both tables and a check value.
#pragma once

#include <array>
#include <cstdint>

#include "playfield/game_state.h"

class Form1;

constexpr int RecordFileSize = 158;
constexpr int RecordBytes = 15;         // one entry position of both tables
constexpr int RecordCheckOffset = 150;  // the IEEE double after the ten records
constexpr const char* RecordFileName = "ぽろむにの得点の記録.sav";

// The file's bytes for the given tables, every field little-endian.
std::array<std::uint8_t, RecordFileSize> EncodeRecords(const FreeRecordTable& free,
                                                       const ScrollRecordTable& scroll);
// The value that guards the file against hand-edited scores.
double RecordCheck(const FreeRecordTable& free, const ScrollRecordTable& scroll);
void SetDefaultFreeRecords(FreeRecordTable& table);
void SetDefaultScrollRecords(ScrollRecordTable& table);

// Writes both tables to the record file. The file is replaced in one step, so it is always either
// the old file or the new one; when the save fails, the tables stay in memory, marked unsaved,
// and the player is told once per run.
void SaveRecords(Form1& form);
// Replaces the tables from the record file, or, when it is missing or fails validation, restores
// the defaults, writes a new file and tells the player. Tables marked unsaved are kept instead
// and saved again. A file that cannot be read is left alone and the tables stay in memory.
void LoadRecords(Form1& form);
