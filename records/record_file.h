// The record file beside the program: ten 15-byte records of both tables and a check value.
#pragma once

#include <array>
#include <cstdint>
#include <filesystem>

#include "playfield/game_state.h"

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
// the old file or the new one; when the save fails, the reason goes to standard error and the
// tables stay in memory, marked unsaved.
void SaveRecords(GameState& state, const std::filesystem::path& path);

enum class RecordLoad {
  Loaded,    // the tables came from the file, or unsaved tables were kept and saved again
  Missing,   // there was no file (or an empty one)
  Rejected,  // the file could not be read or failed validation
};
// Replaces the tables from the record file. Tables marked unsaved are kept instead and saved
// again. On Missing and Rejected the tables hold whatever was read and must be reset.
[[nodiscard]] RecordLoad LoadRecords(GameState& state, const std::filesystem::path& path);
// Restores the default tables and writes them as a new record file.
void ResetRecords(GameState& state, const std::filesystem::path& path);
