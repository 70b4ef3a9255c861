// Lifting the lump under the cursor and putting it down elsewhere.
#pragma once

#include "playfield/game_state.h"

void LiftLump(GameState& state);
void DropLump(GameState& state);
// Judges the carried lump where the cursor holds it: the cursor turns green when every block
// would land on an empty cell, grey otherwise, and the lump is marked when part of it hangs off
// the field. The drop and the next input step read the judgement.
void JudgeCarriedLump(GameState& state);
