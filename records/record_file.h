// The record file beside the program: ten 15-byte records of both tables and a check value.
#pragma once

#include <array>
#include <cstdint>
#include <filesystem>

#include "playfield/game_state.h"

constexpr int RecordFileSize = 158;
constexpr int RecordBytes = 15;         // one entry position of both tables
constexpr int RecordCheckOffset = 150;  // the IEEE double after the ten records
constexpr const char* RecordFileName = "ぽろむにの得点の記録.sav";  // same in every language

// The file's bytes for the given tables, every field little-endian.
std::array<std::uint8_t, RecordFileSize> EncodeRecords(const FreeRecordTable& free,
                                                       const ScrollRecordTable& scroll);
// The value that guards the file against hand-edited scores.
double RecordCheck(const FreeRecordTable& free, const ScrollRecordTable& scroll);
void SetDefaultFreeRecords(FreeRecordTable& table);
void SetDefaultScrollRecords(ScrollRecordTable& table);

// Where the tables are kept and how keeping them has gone this run.
struct RecordKeeping {
  std::filesystem::path Path;  // the record file
  // Set while the last save of the tables failed: the tables in memory are then newer than the
  // record file, so the next title screen keeps them and tries the save again.
  bool RecordsUnsaved = false;
  // Set while the last save failed because the player has made the record file read-only.
  bool RecordFileReadOnly = false;
  // Set while a record file that could not be read holds the file's place: it is never replaced,
  // and the run's tables live in memory only.
  bool RecordFileUnreadable = false;
  // The player has been told, once for the whole run, that the records cannot be kept.
  bool RecordTroubleTold = false;
};

// Writes both tables to the record file. The file is replaced in one step, so it is always either
// the old file or the new one; when the save fails, the reason goes to standard error and the
// tables stay in memory, marked unsaved. While an unreadable file holds the place nothing is
// written. False when a save was due and failed.
[[nodiscard]] bool SaveRecords(GameState& state, RecordKeeping& keeping);

// What loading the tables did, for the window to tell the player.
struct RecordLoad {
  bool Unreadable = false;  // the file could not be read; it is left alone, the run plays on
  bool Replaced = false;    // the file was missing or failed validation: the defaults were saved
  bool WasEmpty = false;    // of a replaced file: it was missing or empty
  bool SaveFailed = false;  // a save that was due failed
};
// Replaces the tables from the record file, or, when it is missing or fails validation, restores
// the defaults and writes a new file. Tables marked unsaved are kept instead and saved again. A
// file that cannot be read is left alone and the tables stay in memory.
[[nodiscard]] RecordLoad LoadRecords(GameState& state, RecordKeeping& keeping);
