#include "playfield/pushing.h"

#include "playfield/labels.h"
#include "playfield/rising.h"

namespace {

constexpr std::int16_t DontMoveWidth = 169;

bool Inside(int col, int row) {
  return col >= 0 && col < FieldCols && row >= 0 && row < FieldRows;
}

// True when some block of the lump stands on the edge the push moves towards.
bool AgainstEdge(const GameState& state, std::uint8_t label, CellStep step) {
  for (int col = 0; col < FieldCols; ++col) {
    for (int row = 0; row < FieldRows; ++row) {
      if (state.LumpOf[CellIndex(col, row)] == label && !Inside(col + step.Col, row + step.Row)) {
        return true;
      }
    }
  }
  return false;
}

bool TopRowsHoldLabel(const GameState& state) {
  for (int i = 0; i < 2 * FieldCols; ++i) {
    if (state.LumpOf[i] != 0) return true;
  }
  return false;
}

bool RefusalShown(const GameState& state, Direction dir) {
  return state.NoticeShown && state.RefusedPushDir == dir && state.NoticeText == DontMoveText;
}

// True when the notice went up anew rather than stood where it was for the same refusal.
bool ShowDontMove(GameState& state, Direction dir) {
  const bool shownBefore = RefusalShown(state, dir);
  const std::int16_t topBefore = state.NoticeTop;
  PlaceNotice(state, DontMoveText, DontMoveWidth, 1);
  state.NoticeShown = true;
  state.RefusedPushDir = dir;
  return !shownBefore || state.NoticeTop != topBefore;
}

}  // namespace

PushOutcome Push(GameState& state, Direction dir) {
  PushOutcome outcome;
  const CellStep step = StepOf(dir);
  const std::uint8_t label = state.LumpOf[CellIndex(state.CursorCol, state.CursorRow)];
  // A fading cell or an unlabelled block belongs to no lump, so there is nothing to push.
  if (label == 0) return outcome;
  if (AgainstEdge(state, label, step)) {
    state.PushBlocked = true;
    return outcome;
  }
  if (state.PushBlocked) return outcome;

  const auto cellBefore = state.Cell;
  const auto lumpOfBefore = state.LumpOf;
  const auto sizeBefore = state.LumpSize;
  // The lump is lifted out whole before any of it is put back, so the order of the scan cannot
  // make one block of the lump overwrite another. The main loop clears the scratch grid on every
  // pass; clearing it here as well lets a push stand on its own.
  state.PushScratch.fill(0);
  for (int col = 0; col < FieldCols; ++col) {
    for (int row = 0; row < FieldRows; ++row) {
      const int index = CellIndex(col, row);
      if (state.LumpOf[index] != label) continue;
      state.PushScratch[CellIndex(col + step.Col, row + step.Row)] = label;
      state.LumpOf[index] = 0;
      state.Cell[index] = CellEmpty;
    }
  }
  for (int i = 0; i < FieldCellCount; ++i) {
    if (state.PushScratch[i] == 0) continue;
    state.LumpOf[i] = state.PushScratch[i];
    state.Cell[i] = CellBlock;
  }
  JoinTouchingLumps(state);

  if (TopRowsLose(state)) state.GameOver = true;
  // With only unlabelled blocks in the top rows the push is not to blame: it stands, and the
  // game is lost at the next pass.
  if (state.GameOver && TopRowsHoldLabel(state)) {
    outcome.Refused = true;
    outcome.RefusalShownAnew = ShowDontMove(state, dir);
    state.GameOver = false;
    state.Cell = cellBefore;
    state.LumpOf = lumpOfBefore;
    state.LumpSize = sizeBefore;
    return outcome;
  }
  // The field is redrawn here, before the rise; no one sees that picture, but its fades age.
  AgeFadingCells(state);
  state.CursorCol = static_cast<std::int16_t>(state.CursorCol + step.Col);
  state.CursorRow = static_cast<std::int16_t>(state.CursorRow + step.Row);
  outcome.Moved = true;
  if (!state.Rules.MoveDan) outcome.Rise = RiseOneRow(state);
  return outcome;
}

PushOutcome PushRight(GameState& state) {
  return Push(state, Direction::Right);
}
PushOutcome PushLeft(GameState& state) {
  return Push(state, Direction::Left);
}
PushOutcome PushDown(GameState& state) {
  return Push(state, Direction::Down);
}
PushOutcome PushUp(GameState& state) {
  return Push(state, Direction::Up);
}
