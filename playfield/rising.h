// Rising: the loss test, the pops at the top, the shift and the row generator.
#pragma once

#include <vector>

#include "playfield/game_state.h"

// What one rise did.
struct RiseOutcome {
  bool Rose = false;          // false when the field stood and the game was lost instead
  std::vector<int> PopSizes;  // the blocks of each lump that popped at the top, in turn
  int ChancesGiven = 0;       // a Shift Chance for each pop, unless they are unlimited
};

RiseOutcome RiseOneRow(GameState& state);
void AdvanceRowSeed(GameState& state);
// Seeds the row generator for the state's mode; `randomValue` in [0, 1) is used by mode 0 only.
void SeedRowSeed(GameState& state, double randomValue);
// True when a lump of fewer than 10 blocks (or a fading cell over a block) is in the top two rows
// and the game can be lost.
bool TopRowsLose(const GameState& state);
