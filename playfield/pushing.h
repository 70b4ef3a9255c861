// Pushing the lump under the cursor one cell.
#pragma once

#include "playfield/game_state.h"
#include "playfield/rising.h"

// The notice of a push that would lose the game.
constexpr const char* DontMoveText = "Don't MOVE";

// What a push did.
struct PushOutcome {
  bool Moved = false;    // the lump went one cell, and the cursor with it
  bool Refused = false;  // it would have lost the game: the field stands and says so
  // The refusal's notice went up, or moved: a push refused again where its notice already
  // stands is the same refusal.
  bool RefusalShownAnew = false;
  RiseOutcome Rise;  // the rise after a push that moved (none under MoveDan)
};

PushOutcome Push(GameState& state, Direction direction);
PushOutcome PushRight(GameState& state);
PushOutcome PushLeft(GameState& state);
PushOutcome PushDown(GameState& state);
PushOutcome PushUp(GameState& state);
