// The floating texts of a pop: their slots and how they are started, raised and retired. Drawing
// them is in presentation/overlays.h.
#pragma once

#include "playfield/game_state.h"

constexpr std::int16_t PopScoreStartY = 155;
constexpr std::int16_t PopCountStartY = 132;  // the count floats 23 px above the score

// The points of a lump of `size` blocks that pops.
constexpr int PopScore(int size) {
  return (size - PopSize + 1) * (size - PopSize + 1) * 10;
}

// Starts the two floating texts of a lump of `size` blocks that popped in `column`.
void StartPopText(GameState& state, int column, int size);
// The animation step's share: every shown text rises by 3.
void RaisePopTexts(GameState& state);
// After each redraw: the texts move to their new height, faster and faster, and a text that has
// risen all the way is retired.
void AdvancePopTexts(GameState& state);
// Frees all eight slots (a new game starts with none floating).
void ClearPopTexts(GameState& state);
