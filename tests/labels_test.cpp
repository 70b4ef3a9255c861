#include "playfield/labels.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <ostream>
#include <random>
#include <string>
#include <vector>

#include "playfield/carrying.h"
#include "playfield/pushing.h"
#include "playfield/rising.h"
#include "tests/test_support.h"

namespace {

using Picture = std::vector<std::string>;
constexpr int BottomRow = FieldRows - 1;

// A field whose bottom row has just risen in: its blocks carry no label yet. The lumps above
// are numbered 1, 2, 3, ... in reading order, so that a test can name them.
GameState FieldWithNewBottomRow(const Picture& picture) {
  GameState state = FieldFromPicture(picture);
  state.LumpOf.fill(0);
  std::uint8_t next = 1;
  for (int i = 0; i < CellIndex(0, BottomRow); ++i) {
    if (state.Cell[i] == CellBlock && state.LumpOf[i] == 0)
      FloodLabel(state, i, next++, BottomRow - 1);
  }
  CountLumpSizes(state);
  return state;
}

std::vector<int> BottomRowLabels(const GameState& state) {
  std::vector<int> labels;
  for (int col = 0; col < FieldCols; ++col)
    labels.push_back(state.LumpOf[CellIndex(col, BottomRow)]);
  return labels;
}

void RenameLump(GameState& state, int col, int row, std::uint8_t label) {
  const std::uint8_t old = state.LumpOf[CellIndex(col, row)];
  for (auto& l : state.LumpOf) {
    if (l == old) l = label;
  }
  CountLumpSizes(state);
}

// Marks every free label as still in use, as the sizes that a lift leaves behind would.
void UseUpAllLabels(GameState& state) {
  for (int k = 1; k <= LabelCount; ++k) {
    if (state.LumpSize[k] == 0) state.LumpSize[k] = 1;
  }
}

struct BottomRowCase {
  const char* name;
  Picture picture;
  std::vector<int> labels;  // of row 15 afterwards; lumps above are numbered in reading order
};

void PrintTo(const BottomRowCase& c, std::ostream* os) {
  *os << c.name;
}

class LabelBottomRowCases : public testing::TestWithParam<BottomRowCase> {};

TEST_P(LabelBottomRowCases, GivesTheNewRowTheseLabels) {
  GameState state = FieldWithNewBottomRow(GetParam().picture);
  LabelBottomRow(state);
  EXPECT_EQ(BottomRowLabels(state), GetParam().labels);
  EXPECT_EQ(LabelInvariantFault(state), "");
}

INSTANTIATE_TEST_SUITE_P(LabelBottomRow, LabelBottomRowCases,
                         testing::Values(BottomRowCase{"BlocksUnderLumpsJoinThemAndMakeNoNewLabel",
                                                       {"##..###.",  //
                                                        "#...#.#."},
                                                       {1, 0, 0, 0, 2, 0, 2, 0}},
                                         BottomRowCase{"AFadingCellAboveIsNoLumpToJoin",
                                                       {"5.....##",  //
                                                        "#......."},
                                                       {2, 0, 0, 0, 0, 0, 0, 0}},
                                         BottomRowCase{"TwoNewBlocksSideBySideShareOneNewLabel",
                                                       {"#.......",  //
                                                        "........",  //
                                                        ".##....."},
                                                       {0, 2, 2, 0, 0, 0, 0, 0}}),
                         ParamName());

TEST(LabelBottomRow, TheLeftLumpKeepsItsLabelWhenTheLumpAboveJoinsIt) {
  GameState state = FieldWithNewBottomRow({"..#.....",  //
                                           "..#.....",  //
                                           "#.#.....",  //
                                           "###....."});
  RenameLump(state, 0, 14, 5);
  RenameLump(state, 2, 12, 9);
  LabelBottomRow(state);
  EXPECT_EQ(BottomRowLabels(state), (std::vector<int>{5, 5, 5, 0, 0, 0, 0, 0}));
  EXPECT_EQ(state.LumpOf[CellIndex(2, 12)], 5);
  EXPECT_EQ(state.LumpSize[5], 7);
  EXPECT_EQ(state.LumpSize[9], 0);
}

TEST(LabelBottomRow, WithAllLabelsInUseANewBlockBelongsToNoLump) {
  // The new blocks at columns 0 and 1 find no free label; the one at column 1 touches lump 1
  // above it but must not drag that lump out of its label.
  GameState state = FieldWithNewBottomRow({".#......",  //
                                           ".#......",  //
                                           "##......"});
  UseUpAllLabels(state);
  LabelBottomRow(state);
  EXPECT_EQ(BottomRowLabels(state), (std::vector<int>{0, 0, 0, 0, 0, 0, 0, 0}));
  EXPECT_EQ(state.LumpOf[CellIndex(1, 14)], 1);
  EXPECT_EQ(state.LumpSize[1], 2);
  EXPECT_EQ(LumpSizeAt(state, CellIndex(0, BottomRow)), 0);
  EXPECT_EQ(LabelInvariantFault(state), "");
}

TEST(LabelBottomRow, ABlockWithoutALabelAboveANewBlockStaysOutOfItsLump) {
  // Column 1 of row 14 is a block that an earlier label shortage left without a label.
  GameState state = FieldWithNewBottomRow({".#......",  //
                                           "##......"});
  state.LumpOf[CellIndex(1, 14)] = 0;
  CountLumpSizes(state);
  LabelBottomRow(state);
  EXPECT_EQ(BottomRowLabels(state), (std::vector<int>{1, 1, 0, 0, 0, 0, 0, 0}));
  EXPECT_EQ(state.LumpOf[CellIndex(1, 14)], 0);
  EXPECT_EQ(LabelInvariantFault(state), "");
}

TEST(JoinTouchingLumps, APushedBlockBetweenFourLumpsJoinsThemAllInOnePass) {
  GameState state = FieldFromPicture({"...#....",  //
                                      "..###...",  //
                                      "...#....",  //
                                      "........"});
  // The middle block has just been pushed between four lumps of one block each.
  const int cells[] = {CellIndex(3, 12), CellIndex(2, 13), CellIndex(3, 13), CellIndex(4, 13),
                       CellIndex(3, 14)};
  std::uint8_t label = 1;
  for (int i : cells) state.LumpOf[i] = label++;
  CountLumpSizes(state);
  JoinTouchingLumps(state);
  EXPECT_EQ(LabelInvariantFault(state), "");
  EXPECT_EQ(LumpSizeAt(state, CellIndex(3, 13)), 5);
}

TEST(JoinTouchingLumps, SizesAreTrueCountsAlthoughEdgeCellsMergeWithThemselves) {
  GameState state = FieldFromPicture({".......#",  //
                                      "......##",  //
                                      "......##",  //
                                      "....####"});
  // The two blocks of column 6 have just been pushed against the lump along the edges.
  state.LumpOf[CellIndex(6, 13)] = LabelCount;
  state.LumpOf[CellIndex(6, 14)] = LabelCount;
  CountLumpSizes(state);
  JoinTouchingLumps(state);
  EXPECT_EQ(LabelInvariantFault(state), "");
  EXPECT_EQ(LumpSizeAt(state, CellIndex(7, 15)), 9);
}

struct FreeLabelCase {
  const char* name;
  std::vector<int> inUse;
  int expected;
};

void PrintTo(const FreeLabelCase& c, std::ostream* os) {
  *os << c.name;
}

class FreeLumpLabelCases : public testing::TestWithParam<FreeLabelCase> {};

TEST_P(FreeLumpLabelCases, ReturnsTheLowestFreeLabel) {
  GameState state;
  for (int k : GetParam().inUse) state.LumpSize[k] = 1;
  EXPECT_EQ(FreeLumpLabel(state), GetParam().expected);
}

std::vector<int> AllLabels() {
  std::vector<int> all;
  for (int k = 1; k <= LabelCount; ++k) all.push_back(k);
  return all;
}

INSTANTIATE_TEST_SUITE_P(FreeLumpLabel, FreeLumpLabelCases,
                         testing::Values(FreeLabelCase{"NoneInUse", {}, 1},
                                         FreeLabelCase{"LowestGapWins", {1, 2, 3, 5, 9}, 4},
                                         FreeLabelCase{"OnlyTheLastIsFree",
                                                       [] {
                                                         auto v = AllLabels();
                                                         v.pop_back();
                                                         return v;
                                                       }(),
                                                       64},
                                         FreeLabelCase{"AllInUse", AllLabels(), 0}),
                         ParamName());

// Random play: the invariants of the labels must hold after every push, drop and rise, on
// fields no test above thought of.
class RandomPlay {
 public:
  explicit RandomPlay(std::uint32_t seed) : random_(seed) {}

  // Blocks at a random density in the lower rows, some fading cells, lumps labelled in a
  // random order (those past label 64 left without one), often a bottom row not yet labelled.
  GameState RandomField() {
    GameState state;
    const int firstRow = Pick(2, 12);
    const int density = Pick(15, 70);
    for (int i = CellIndex(0, firstRow); i < FieldCellCount; ++i) {
      const int roll = Pick(0, 99);
      if (roll < density)
        state.Cell[i] = CellBlock;
      else if (roll < density + 4)
        state.Cell[i] = static_cast<std::uint8_t>(Pick(3, 32));
    }
    std::vector<std::uint8_t> labels;
    for (int k = 1; k <= LabelCount; ++k) labels.push_back(static_cast<std::uint8_t>(k));
    std::shuffle(labels.begin(), labels.end(), random_);
    std::size_t next = 0;
    for (int start = 0; start < FieldCellCount; ++start) {
      if (state.Cell[start] != CellBlock || state.LumpOf[start] != 0) continue;
      if (next == labels.size()) break;
      FloodLabel(state, start, labels[next++]);
    }
    if (Pick(0, 1) == 0) {
      for (int col = 0; col < FieldCols; ++col) state.LumpOf[CellIndex(col, BottomRow)] = 0;
    }
    CountLumpSizes(state);
    state.Rules = {Pick(0, 3) == 0, Pick(0, 3) == 0, Pick(0, 3) == 0};
    state.ShiftChanceCaption = state.Rules.UnlimitShift ? "unlimited" : std::to_string(Pick(0, 3));
    state.RowSeed = 0.1 + 0.8 * Pick(0, 1000) / 1000.0;
    state.CursorCol = static_cast<std::int16_t>(Pick(0, 7));
    state.CursorRow = static_cast<std::int16_t>(Pick(0, 15));
    return state;
  }

  // One step of play, as the input step and the main loop would make it.
  void Step(GameState& state) {
    state.PushScratch.fill(0);
    state.PushBlocked = false;
    MoveCursor(state);
    const int here = CellIndex(state.CursorCol, state.CursorRow);
    const GameState before = state;
    switch (Pick(0, 9)) {
      case 0:
      case 1:
      case 2:
      case 3:
        if (state.Cell[here] == CellEmpty || LumpSizeAt(state, here) >= PopSize) return;
        Pushes[Pick(0, 3)](state);
        if (SameGrid(state, before)) {
          EXPECT_FALSE(state.GameOver) << "a push that was taken back lost the game";
        }
        break;
      case 4:
      case 5:
        if (state.CarryCount == 0) {
          if (state.Cell[here] == CellEmpty) return;
          LiftLump(state);
          EXPECT_LE(state.CarryCount, MaxCarried);
          EXPECT_EQ(BlockCount(state) + state.CarryCount, BlockCount(before));
          return;  // a lift leaves the carried lump's old size behind until the next recount
        }
        JudgeCarriedLump(state);
        DropLump(state);
        break;
      case 6:
        AgeFadingCells(state);
        return;
      default:
        RiseOneRow(state);
        break;
    }
    if (SameGrid(state, before)) return;
    // Small lumps that the rules let out over the top leave their old sizes behind.
    const bool staleSizesAllowed =
        state.Rules.NonGameOver && state.ScrollCount != before.ScrollCount;
    EXPECT_EQ(Fault(state, staleSizesAllowed), "");
  }

  int Pick(int low, int high) { return std::uniform_int_distribution<int>(low, high)(random_); }

 private:
  // Mostly onto something to push or lift, sometimes back to where the carried lump came from.
  void MoveCursor(GameState& state) {
    const int roll = Pick(0, 9);
    if (roll < 2) return;
    int col = Pick(0, 7);
    int row = Pick(0, 15);
    if (roll < 4 && state.CarryCount != 0) {
      col = state.LiftCol;
      row = state.LiftRow;
    } else if (roll < 8) {
      for (int tries = 0; tries < 20 && state.Cell[CellIndex(col, row)] == CellEmpty; ++tries) {
        col = Pick(0, 7);
        row = Pick(0, 15);
      }
    }
    if (col < 0 || col >= FieldCols || row < 0 || row >= FieldRows) return;
    state.CursorCol = static_cast<std::int16_t>(col);
    state.CursorRow = static_cast<std::int16_t>(row);
  }

  static constexpr PushOutcome (*Pushes[4])(GameState&) = {PushRight, PushLeft, PushDown, PushUp};

  static int BlockCount(const GameState& state) {
    return static_cast<int>(std::count(state.Cell.begin(), state.Cell.end(), CellBlock));
  }

  static std::string Fault(const GameState& state, bool staleSizesAllowed) {
    if (!staleSizesAllowed) return LabelInvariantFault(state);
    GameState recounted = state;
    CountLumpSizes(recounted);
    for (int k = 1; k <= LabelCount; ++k) {
      if (state.LumpSize[k] < recounted.LumpSize[k])
        return "label " + std::to_string(k) + " too small";
    }
    return LabelInvariantFault(recounted);
  }

  std::mt19937 random_;
};

TEST(RandomPlay, KeepsTheLabelInvariantsAndCarriesAtMostTenBlocks) {
  RandomPlay play(20240611);
  for (int game = 0; game < 3000; ++game) {
    GameState state = play.RandomField();
    for (int step = 0; step < 40 && !testing::Test::HasFailure(); ++step) {
      play.Step(state);
      if (state.GameOver) break;
    }
    ASSERT_FALSE(testing::Test::HasFailure()) << "in random game " << game;
  }
}

}  // namespace
