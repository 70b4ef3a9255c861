// Pushing the lump under the cursor one cell.
#pragma once

#include "playfield/game_state.h"

// The notice of a push that would lose the game.
constexpr const char* DontMoveText = "Don't MOVE";

void Push(GameState& state, Direction direction);
void PushRight(GameState& state);
void PushLeft(GameState& state);
void PushDown(GameState& state);
void PushUp(GameState& state);
