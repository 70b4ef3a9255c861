#include "playfield/rising.h"

#include "playfield/labels.h"
#include "playfield/pop_texts.h"

namespace {

constexpr double FixedRowSeed = 0.8;
constexpr double FallbackRowSeed = 0.4;
constexpr double BlockOdds = 13.0;  // a new cell is a block when 13 × seed < 1
constexpr int BottomRow = FieldRows - 1;

// Returns the blocks that popped.
int PopLump(GameState& state, int column, std::uint8_t label) {
  const int size = state.LumpSize[label];
  state.Score += PopScore(size);
  if (!state.Rules.UnlimitShift) SetShiftChanceCount(state, ShiftChanceCount(state) + 1);
  if (size > state.BiggestPop) state.BiggestPop = static_cast<std::uint8_t>(size);
  StartPopText(state, column, size);
  for (int i = 0; i < FieldCellCount; ++i) {
    if (state.LumpOf[i] == label) {
      state.LumpOf[i] = 0;
      state.Cell[i] = CellFadeStart;
    }
  }
  state.LumpSize[label] = 0;
  return size;
}

}  // namespace

bool TopRowsLose(const GameState& state) {
  if (state.Rules.NonGameOver) return false;
  for (int col = 0; col < FieldCols; ++col) {
    const int a = CellIndex(col, 0);
    const int b = CellIndex(col, 1);
    if (state.Cell[a] != CellBlock && state.Cell[b] != CellBlock) continue;
    // A fading cell is not empty and reads as a lump of 0 blocks, so it counts as small.
    const bool smallBelow = state.Cell[b] != CellEmpty && LumpSizeAt(state, b) < PopSize;
    const bool smallAbove = state.Cell[a] != CellEmpty && LumpSizeAt(state, a) < PopSize;
    if (smallBelow || smallAbove) return true;
  }
  return false;
}

RiseOutcome RiseOneRow(GameState& state) {
  RiseOutcome outcome;
  LabelBottomRow(state);
  if (TopRowsLose(state)) {
    state.GameOver = true;
    return outcome;
  }
  // A popped lump's cells lose their label, so a lump with several top cells pops only once.
  for (int col = 0; col < FieldCols; ++col) {
    const int top = CellIndex(col, 0);
    const int index = state.Cell[top] != CellEmpty ? top : CellIndex(col, 1);
    const std::uint8_t label = state.LumpOf[index];
    if (state.LumpSize[label] < PopSize) continue;
    outcome.PopSizes.push_back(PopLump(state, col, label));
    if (!state.Rules.UnlimitShift) ++outcome.ChancesGiven;
  }
  for (int row = 1; row < FieldRows; ++row) {
    for (int col = 0; col < FieldCols; ++col) {
      state.Cell[CellIndex(col, row - 1)] = state.Cell[CellIndex(col, row)];
      state.LumpOf[CellIndex(col, row - 1)] = state.LumpOf[CellIndex(col, row)];
    }
  }
  // The new row stays unlabelled until the next rise labels it.
  for (int col = 0; col < FieldCols; ++col) {
    AdvanceRowSeed(state);
    state.Cell[CellIndex(col, BottomRow)] = BlockOdds * state.RowSeed < 1.0 ? CellBlock : CellEmpty;
    state.LumpOf[CellIndex(col, BottomRow)] = 0;
  }
  if (state.CursorRow != 0) {
    --state.CursorRow;
    --state.LiftRow;
  }
  if (state.NoticeShown) state.NoticeTop = static_cast<std::int16_t>(state.NoticeTop - CellHeight);
  ++state.ScrollCount;
  outcome.Rose = true;
  return outcome;
}

void AdvanceRowSeed(GameState& state) {
  // Two steps of the logistic map, each operation rounded to double in exactly this order: the
  // fixed-row modes must bring the same rows in every game.
  const double x = state.RowSeed;
  const double t = (1.0 - x) * (4.0 * x);
  state.RowSeed = (4.0 * t) * (1.0 - t);
}

void SeedRowSeed(GameState& state, double randomValue) {
  if (state.Mode != GameMode::RandomFree) {
    state.RowSeed = FixedRowSeed;
    return;
  }
  // These seeds fall onto a fixed point of the map (0 or 0.75) and would bring the same row
  // for ever.
  const bool stuck =
      randomValue == 0.0 || randomValue == 0.5 || randomValue == 0.75 || randomValue == 1.0;
  state.RowSeed = stuck ? FallbackRowSeed : randomValue;
}
