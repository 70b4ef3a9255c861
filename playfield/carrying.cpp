#include "playfield/carrying.h"

#include "playfield/labels.h"

namespace {

constexpr const char* CantShiftText = "Can't SHIFT";
constexpr const char* NoShiftText = "NO SHIFT";
constexpr std::int16_t CantShiftWidth = 169;
constexpr std::int16_t NoShiftWidth = 143;

void PlaceNoticeAbove(GameState& state, const char* text, std::int16_t width) {
  PlaceNotice(state, text, width, -1);
}

bool OffField(int col, int row) {
  return col < 0 || col >= FieldCols || row < 0 || row >= FieldRows;
}

bool AtLiftPosition(const GameState& state) {
  return state.CursorCol == state.LiftCol && state.CursorRow == state.LiftRow;
}

// True when every carried block would land on an empty cell inside the field.
bool CarriedLumpFits(const GameState& state) {
  for (int i = 0; i < state.CarryCount; ++i) {
    const int col = state.CursorCol + state.CarryDX[i];
    const int row = state.CursorRow + state.CarryDY[i];
    if (OffField(col, row)) return false;
    if (state.Cell[CellIndex(col, row)] != CellEmpty) return false;
  }
  return true;
}

}  // namespace

LiftOutcome LiftLump(GameState& state) {
  LiftOutcome outcome;
  const int p = CellIndex(state.CursorCol, state.CursorRow);
  const std::uint8_t label = state.LumpOf[p];
  // A cell without a label (fading, or a block no lump has claimed yet) is no lump to lift.
  if (label == 0) return outcome;
  if (state.Cell[p] > CellBlock || state.LumpSize[label] >= PopSize) return outcome;
  if (state.GameOver) return outcome;
  if (!state.Rules.UnlimitShift) {
    const int chances = ShiftChanceCount(state);
    if (chances == 0) {
      PlaceNoticeAbove(state, CantShiftText, CantShiftWidth);
      state.NoticeShown = true;
      return outcome;
    }
    SetShiftChanceCount(state, chances - 1);
    outcome.ChanceSpent = true;
  }
  state.CarryCount = 0;
  for (int col = 0; col < FieldCols; ++col) {
    for (int row = 0; row < FieldRows; ++row) {
      const int index = CellIndex(col, row);
      if (state.LumpOf[index] != label || state.Cell[index] == CellEmpty) continue;
      if (state.CarryCount == MaxCarried) continue;
      state.CarryDX[state.CarryCount] = static_cast<std::int16_t>(col - state.CursorCol);
      state.CarryDY[state.CarryCount] = static_cast<std::int16_t>(row - state.CursorRow);
      ++state.CarryCount;
      state.LumpOf[index] = 0;
      state.Cell[index] = CellEmpty;
    }
  }
  state.LiftCol = state.CursorCol;
  state.LiftRow = state.CursorRow;
  state.NoticeShown = false;
  // The label keeps its old size until the next recount, so it is not handed out again while
  // its lump is carried. The lift redraws the field, which no one sees but which ages the fades.
  AgeFadingCells(state);
  outcome.Lifted = true;
  return outcome;
}

void JudgeCarriedLump(GameState& state) {
  if (state.CarryCount == 0) return;
  state.CarryOffField = false;
  state.CursorTint = TintGreen;
  for (int i = 0; i < state.CarryCount; ++i) {
    const int col = state.CursorCol + state.CarryDX[i];
    const int row = state.CursorRow + state.CarryDY[i];
    if (OffField(col, row)) {
      state.CursorTint = TintGrey;
      state.CarryOffField = true;
    } else if (state.Cell[CellIndex(col, row)] != CellEmpty) {
      state.CursorTint = TintGrey;
    }
  }
}

DropOutcome DropLump(GameState& state) {
  DropOutcome outcome;
  const bool fits = CarriedLumpFits(state);
  if (AtLiftPosition(state)) {
    PlaceNoticeAbove(state, NoShiftText, NoShiftWidth);
    state.NoticeShown = false;
    if (state.Rules.UnlimitShift) {
      state.NoticeShown = true;
    } else if (state.CursorRow >= 1 && (state.CursorTint != TintGrey || state.CarryOffField)) {
      // The Shift Chance comes back only when the lump really goes back where it was lifted;
      // a drop that fails here is tried again on every pass and must not pay out every time.
      if (fits) SetShiftChanceCount(state, ShiftChanceCount(state) + 1);
      outcome.ChanceBack = fits;
      state.NoticeShown = true;
      state.RefundCol = state.CursorCol;
      state.RefundRow = state.CursorRow;
    }
  }
  if (!fits) return outcome;
  const std::uint8_t label = FreeLumpLabel(state);
  for (int i = 0; i < state.CarryCount; ++i) {
    const int index =
        CellIndex(state.CursorCol + state.CarryDX[i], state.CursorRow + state.CarryDY[i]);
    state.Cell[index] = CellBlock;
    state.LumpOf[index] = label;
  }
  state.LumpSize[label] = state.CarryCount;
  state.CarryCount = 0;
  JoinTouchingLumps(state);
  outcome.Dropped = true;
  return outcome;
}
