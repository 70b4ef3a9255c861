// The floating texts of a pop: their slots and how they are started and raised. Drawing them is
// in overlays.h.
#pragma once

#include "playfield/game_state.h"

// Starts the two floating texts of a lump of `size` blocks that popped in `column`.
void StartPopText(GameState& state, int column, int size);
// The animation step's share: every shown text rises by 3.
void RaisePopTexts(GameState& state);
// Frees all eight slots (a new game starts with none floating).
void ClearPopTexts(GameState& state);
