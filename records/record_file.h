// The record file beside the program: ten 15-byte records of both tables and a check value.
#pragma once

#include <array>
#include <cstdint>
#include <filesystem>

#include "playfield/game_state.h"

class Form1;

constexpr int RecordFileSize = 158;
constexpr const char* RecordFileName = "ぽろむにの得点の記録.sav";

// The file's bytes for the given tables.
std::array<std::uint8_t, RecordFileSize> EncodeRecords(const FreeRecordTable& free,
                                                       const ScrollRecordTable& scroll);
double RecordCheck(const FreeRecordTable& free, const ScrollRecordTable& scroll);
void SetDefaultFreeRecords(FreeRecordTable& table);
void SetDefaultScrollRecords(ScrollRecordTable& table);

void SaveRecords(Form1& form);
void LoadRecords(Form1& form);
