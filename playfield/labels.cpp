#include "playfield/labels.h"

namespace {

constexpr int BottomRow = FieldRows - 1;

bool HoldsBlock(const GameState& state, int index) {
  return state.Cell[index] == CellBlock;
}

// Gives a new bottom-row block a label of its own. The size set here is provisional: it only
// keeps FreeLumpLabel from handing the same label to the next new lump of this row.
void TakeNewLabel(GameState& state, int index) {
  const std::uint8_t label = FreeLumpLabel(state);
  state.LumpOf[index] = label;
  state.LumpSize[label] = 1;
}

void TakeLabel(GameState& state, int index, std::uint8_t label) {
  state.LumpOf[index] = label;
  ++state.LumpSize[label];
}

}  // namespace

void LabelBottomRow(GameState& state) {
  const int first = CellIndex(0, BottomRow);
  if (HoldsBlock(state, first)) {
    const int above = CellIndex(0, BottomRow - 1);
    if (HoldsBlock(state, above)) {
      TakeLabel(state, first, state.LumpOf[above]);
    } else {
      TakeNewLabel(state, first);
    }
  }
  for (int col = 1; col < FieldCols; ++col) {
    const int index = CellIndex(col, BottomRow);
    if (!HoldsBlock(state, index)) continue;
    const int left = CellIndex(col - 1, BottomRow);
    const int above = CellIndex(col, BottomRow - 1);
    const bool leftBlock = HoldsBlock(state, left);
    const bool aboveBlock = HoldsBlock(state, above);
    if (!leftBlock && !aboveBlock) {
      TakeNewLabel(state, index);
    } else if (leftBlock && aboveBlock) {
      // The lump above takes the left label, so the left lump's label survives.
      if (state.LumpOf[left] != state.LumpOf[above]) {
        MergeLumps(state, state.LumpOf[above], state.LumpOf[left]);
      }
      TakeLabel(state, index, state.LumpOf[left]);
    } else {
      TakeLabel(state, index, leftBlock ? state.LumpOf[left] : state.LumpOf[above]);
    }
  }
  JoinTouchingLumps(state);
  CountLumpSizes(state);
}

void MergeLumps(GameState& state, std::uint8_t from, std::uint8_t to) {
  // A block with label 0 belongs to no lump, so there is nothing to merge it with. Relabelling
  // "every cell of label 0" would hand a label to every empty cell of the field, and relabelling
  // a lump to 0 would strip all its blocks of their lump.
  if (from == 0 || to == 0) return;
  if (from != to) {
    for (int i = 0; i < FieldCellCount; ++i) {
      if (state.LumpOf[i] == from) state.LumpOf[i] = to;
    }
  }
  // With from equal to to this empties the entry; the closing recount of a join sets it right.
  state.LumpSize[to] = static_cast<std::uint8_t>(state.LumpSize[to] + state.LumpSize[from]);
  state.LumpSize[from] = 0;
}

std::uint8_t FreeLumpLabel(const GameState& state) {
  for (int label = 1; label <= LabelCount; ++label) {
    if (state.LumpSize[label] == 0) return static_cast<std::uint8_t>(label);
  }
  return 0;
}

void JoinTouchingLumps(GameState& state) {
  for (int col = 0; col < FieldCols; ++col) {
    for (int row = 0; row < FieldRows; ++row) {
      // The label is read once: after the first merge that relabels this lump, the later
      // neighbours of this visit find nothing left under the old label, and are joined when
      // their own visit comes.
      const std::uint8_t a = state.LumpOf[CellIndex(col, row)];
      if (a == 0) continue;
      const int neighbours[4] = {
          CellIndex(col + 1 < FieldCols ? col + 1 : col, row),
          CellIndex(col > 0 ? col - 1 : col, row),
          CellIndex(col, row + 1 < FieldRows ? row + 1 : row),
          CellIndex(col, row > 0 ? row - 1 : row),
      };
      for (int n : neighbours) {
        const std::uint8_t b = state.LumpOf[n];
        if (b != 0) MergeLumps(state, a, b);
      }
    }
  }
  CountLumpSizes(state);
}

void CountLumpSizes(GameState& state) {
  state.LumpSize.fill(0);
  for (int i = 0; i < FieldCellCount; ++i) {
    if (state.LumpOf[i] != 0) ++state.LumpSize[state.LumpOf[i]];
  }
}
