// Lifting the lump under the cursor and putting it down elsewhere.
#pragma once

#include "playfield/game_state.h"

// What a lift did.
struct LiftOutcome {
  bool Lifted = false;
  bool ChanceSpent = false;  // a Shift Chance, unless they are unlimited
};
LiftOutcome LiftLump(GameState& state);
// What a drop did.
struct DropOutcome {
  bool Dropped = false;     // the lump is down on the field
  bool ChanceBack = false;  // it went back where it was lifted and gave its Shift Chance back
};
DropOutcome DropLump(GameState& state);
// Judges the carried lump where the cursor holds it: the cursor turns green when every block
// would land on an empty cell, grey otherwise, and the lump is marked when part of it hangs off
// the field. The drop and the next input step read the judgement.
void JudgeCarriedLump(GameState& state);
