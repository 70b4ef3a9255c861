#include "playfield/game_state.h"

int ShiftChanceCount(const GameState& state) {
  int count = 0;
  for (char c : state.ShiftChanceCaption) {
    if (c < '0' || c > '9') break;
    count = count * 10 + (c - '0');
  }
  return count;
}

void SetShiftChanceCount(GameState& state, int count) {
  state.ShiftChanceCaption = std::to_string(count);
}

void AgeFadingCell(GameState& state, int index) {
  std::uint8_t& v = state.Cell[index];
  if (v < 3) return;
  --v;
  if (v == 2) v = CellEmpty;
}

void DrawField(GameState& state) {
  if (state.Painter != nullptr) {
    state.Painter->DrawField(state);
    return;
  }
  for (int i = 0; i < FieldCellCount; ++i) AgeFadingCell(state, i);
}
