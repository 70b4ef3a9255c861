// Lump labels: every lump carries a label so that its size is one table lookup away.
#pragma once

#include <cstdint>

#include "playfield/game_state.h"

void LabelBottomRow(GameState& state);
void MergeLumps(GameState& state, std::uint8_t from, std::uint8_t to);
// The lowest label whose size entry is 0, or 0 when all 64 are in use.
std::uint8_t FreeLumpLabel(const GameState& state);
void JoinTouchingLumps(GameState& state);
void CountLumpSizes(GameState& state);
