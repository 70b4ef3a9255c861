// Lifting the lump under the cursor and putting it down elsewhere.
#pragma once

#include "playfield/game_state.h"

void LiftLump(GameState& state);
void DropLump(GameState& state);
