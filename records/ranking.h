// Offering a finished game to its top-ten table.
#pragma once

#include <cstdint>

#include "playfield/game_state.h"

// Each returns the rank the game took, 1 to 10, or 0 when it did not enter the table.
std::int16_t RankFreeGame(FreeRecordTable& table, std::int32_t score, std::int32_t scrolls,
                          std::uint8_t high, std::uint8_t type);
std::int16_t RankScrollGame(ScrollRecordTable& table, std::int32_t score, std::uint8_t high);
