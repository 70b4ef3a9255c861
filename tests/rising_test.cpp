/*
 * Drives the row generator's seeding and single rises on small hand-drawn fields, and checks what
 * each rise does to the cells, the score, the loss, the pop texts, the cursor and the notice.
 * Fields are written as rows of eight characters: '#' is a block, '.' an empty cell and a digit a
 * fading cell. PictureOf turns a state back into such rows but shows fading cells as '*', so the
 * expected pictures have '*' where the drawn fields have digits. Most tests take a table of named
 * cases.
 */
#include "playfield/rising.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "playfield/labels.h"
#include "tests/test_support.h"

namespace {

using Picture = std::vector<std::string>;

// The two rows nearest the top decide loss and pops, so the cases compare just these.
Picture TopRows(const GameState& state) {
  const Picture all = PictureOf(state);
  return {all[0], all[1]};
}

// One start of the generator: the mode, the random value offered and the seed that must come out.
struct SeedCase {
  const char* name;
  std::uint8_t mode;
  double randomValue;
  double seed;
};
// Makes a failing case print its name instead of the raw bytes of the struct.
void PrintTo(const SeedCase& c, std::ostream* os) {
  *os << c.name;
}

class SeedRowSeedCases : public testing::TestWithParam<SeedCase> {};

TEST_P(SeedRowSeedCases, StartsTheGeneratorHere) {
  GameState state;
  state.Mode = static_cast<GameMode>(GetParam().mode);
  SeedRowSeed(state, GetParam().randomValue);
  // Compared exactly, not within a tolerance, because a seed off by one bit would lead to other
  // rows later.
  EXPECT_EQ(state.RowSeed, GetParam().seed);
}

// Modes 1 and 2 give 0.8 whatever the random value is. Mode 0 takes the value itself, 0.3 here,
// except for the four values that are replaced by 0.4.
INSTANTIATE_TEST_SUITE_P(SeedRowSeed, SeedRowSeedCases,
                         testing::Values(SeedCase{"FixedRowsIgnoreTheRandomValue", 1, 0.3, 0.8},
                                         SeedCase{"TheScrollModeHasFixedRows", 2, 0.3, 0.8},
                                         SeedCase{"RandomRowsUseTheRandomValue", 0, 0.3, 0.3},
                                         // These would fall onto a fixed point of the generator.
                                         SeedCase{"Zero", 0, 0.0, 0.4},
                                         SeedCase{"Half", 0, 0.5, 0.4},
                                         SeedCase{"ThreeQuarters", 0, 0.75, 0.4},
                                         SeedCase{"One", 0, 1.0, 0.4}),
                         ParamName());

struct FirstRowsCase {
  const char* name;
  double seed;
  Picture rows;  // the first new row, then the second
};
void PrintTo(const FirstRowsCase& c, std::ostream* os) {
  *os << c.name;
}

class FirstRowsCases : public testing::TestWithParam<FirstRowsCase> {};

// New rows come in at the bottom, row 15. After two rises the first new row has moved up to row 14
// and the second is in row 15, which is the order of the expected pair.
TEST_P(FirstRowsCases, TwoRisesBringTheseRows) {
  GameState state;
  state.RowSeed = GetParam().seed;
  RiseOneRow(state);
  RiseOneRow(state);
  const Picture picture = PictureOf(state);
  EXPECT_EQ((Picture{picture[14], picture[15]}), GetParam().rows);
}

INSTANTIATE_TEST_SUITE_P(RiseOneRow, FirstRowsCases,
                         testing::Values(FirstRowsCase{"FixedSeed", 0.8, {"......##", "....#..."}},
                                         FirstRowsCase{
                                             "FallbackSeed", 0.4, {"..#...#.", "#...#..."}}),
                         ParamName());

// The first two rows are those of the FixedSeed case above, followed by five more from the same
// sequence.
TEST(RiseOneRow, AFixedRowGameOpensWithTheSameSevenRows) {
  // The generator's arithmetic must come out the same to the last bit in every game, or the
  // fixed-row modes would stop being fixed after a few rows.
  GameState state;
  state.Mode = GameMode::FixedFree;
  // 0.6 is offered only to be ignored: a fixed-row mode must start from 0.8.
  SeedRowSeed(state, 0.6);
  // Seven rises carry the first row up to row 15 - 6 = 9, so rows 0 to 8 stay empty in the
  // picture.
  for (int i = 0; i < 7; ++i) RiseOneRow(state);
  EXPECT_EQ(PictureOf(state), (Picture{"........", "........", "........", "........",  //
                                       "........", "........", "........", "........",  //
                                       "........", "......##", "....#...", "#.#....#",  //
                                       ".###....", ".....#..", "..#...##", "..#.#..."}));
  EXPECT_EQ(LabelInvariantFault(state), "");
  for (int i = 0; i < FieldCellCount; ++i) {
    // Cells are numbered row by row, so the cells from the first one of the last row onwards are
    // the bottom row.
    const bool bottomRow = i >= CellIndex(0, FieldRows - 1);
    if (state.Cell[i] == CellBlock) {
      // A block in the bottom row has no lump yet (0), while every block above it must have one.
      // The newest row joins the lumps only when it rises further.
      EXPECT_EQ(state.LumpOf[i] == 0, bottomRow) << "cell " << i;
    }
  }
  EXPECT_EQ(state.ScrollCount, 7);
}

// The left lump has 2 * 5 = 10 blocks. The right one has the same shape plus one block in column 5
// of row 0, so 11. Both touch the top and are big enough to pop instead of losing the game.
TEST(RiseOneRow, TwoBigLumpsAtTheTopPopInOneRiseInColumnOrder) {
  GameState state = FixedRowsField(AtTop({"##.###..",  //
                                          "##.##...",  //
                                          "##.##...",  //
                                          "##.##...",  //
                                          "##.##..."}));
  RiseOneRow(state);
  EXPECT_FALSE(state.GameOver);
  // The lump of 10 scores 10 and the lump of 11 scores 40; each is scored by itself, not as one
  // pop of 21.
  EXPECT_EQ(state.Score, 10 + 40);
  EXPECT_EQ(state.ShiftChanceCaption, "5");
  // The block in row 0 that leaves the field in this rise still counts, or the biggest pop would
  // be smaller than 11.
  EXPECT_EQ(state.BiggestPop, 11);
  // Two pops have used the first two text slots, the left lump in slot 0 and the right one in slot
  // 1.
  EXPECT_EQ(state.PopSlot, 2);
  EXPECT_EQ(state.PopCountText[0].Text, "10");
  EXPECT_EQ(state.PopScoreText[0].Text, "10");
  EXPECT_EQ(state.PopCountText[1].Text, "11");
  EXPECT_EQ(state.PopScoreText[1].Text, "40");
  // Row 0 has left the field; what was below it is fading.
  const Picture picture = PictureOf(state);
  // Everything is one row higher than drawn: row 0 shows the old row 1, row 3 the old row 4, and
  // row 4 the empty row that was below the lumps.
  EXPECT_EQ((Picture{picture[0], picture[3], picture[4]}),
            (Picture{"**.**...", "**.**...", "........"}));
  // The fade has only begun: the rise that pops a block does not also advance its fading.
  EXPECT_EQ(state.Cell[CellIndex(0, 0)], CellFadeStart);
  EXPECT_EQ(LabelInvariantFault(state), "");
}

// The lump of 5 * 2 = 10 blocks still pops and scores 10. Only the caption must be left alone,
// since a number written there would replace the word.
TEST(RiseOneRow, APopGivesNoShiftChanceWhileTheyAreUnlimited) {
  GameState state = FixedRowsField(AtTop({"#####...",  //
                                          "#####..."}));
  state.Rules.UnlimitShift = true;
  state.ShiftChanceCaption = "unlimited";
  RiseOneRow(state);
  EXPECT_EQ(state.Score, 10);
  EXPECT_EQ(state.ShiftChanceCaption, "unlimited");
}

// A field drawn from row 0 down, the rule that switches off losing, and what one rise must make of
// them.
struct TopCase {
  const char* name;
  Picture picture;
  bool nonGameOver;
  bool lost;
  int score;
  Picture topAfter;  // rows 0 and 1 after the rise
};
void PrintTo(const TopCase& c, std::ostream* os) {
  *os << c.name;
}

class TopRowCases : public testing::TestWithParam<TopCase> {};

TEST_P(TopRowCases, DecideLossAndPops) {
  const TopCase& c = GetParam();
  GameState state = FixedRowsField(AtTop(c.picture));
  state.Rules.NonGameOver = c.nonGameOver;
  // Taken from the state, not from the drawn case, because digits come back as '*' and the two
  // would not compare equal.
  const Picture before = PictureOf(state);
  RiseOneRow(state);
  EXPECT_EQ(state.GameOver, c.lost);
  EXPECT_EQ(state.Score, c.score);
  EXPECT_EQ(TopRows(state), c.topAfter);
  if (c.lost) {
    // The loss has to be decided before any cell moves, so the field on which the game was lost
    // stays as it was and the scroll is not counted.
    EXPECT_EQ(PictureOf(state), before) << "a lost rise moves no row";
    EXPECT_EQ(state.ScrollCount, 0);
  } else {
    EXPECT_EQ(state.ScrollCount, 1);
  }
}

// Nine blocks (3 * 3) reaching row 1 lose, while ten (5 * 2) pop, so the limit lies between them.
// A fading cell directly above or below a block in the top two rows loses even with a lump of 12.
// In the column case ten blocks stand under a fading cell: with losing switched off they neither
// pop nor score, they just rise. The last case shows a small lump losing its top block over the
// edge.
INSTANTIATE_TEST_SUITE_P(RiseOneRow, TopRowCases,
                         testing::Values(TopCase{"ANineBlockLumpInRowOneLoses",
                                                 {"........", "###.....", "###.....", "###....."},
                                                 false,
                                                 true,
                                                 0,
                                                 {"........", "###....."}},
                                         TopCase{"ATenBlockLumpReachingOnlyRowOnePops",
                                                 {"........", "#####...", "#####...", "........"},
                                                 false,
                                                 false,
                                                 10,
                                                 {"*****...", "*****..."}},
                                         TopCase{"AFadingCellOverABlockLosesWhateverItsLump",
                                                 {"7.......", "######..", "######..", "........"},
                                                 false,
                                                 true,
                                                 0,
                                                 {"*.......", "######.."}},
                                         TopCase{"AFadingCellUnderABlockLosesWhateverItsLump",
                                                 {"######..", "7#####..", "........"},
                                                 false,
                                                 true,
                                                 0,
                                                 {"######..", "*#####.."}},
                                         TopCase{"FadingCellsWithNoBlockBesideThemAreHarmless",
                                                 {"7...3...", "....4...", "........"},
                                                 false,
                                                 false,
                                                 0,
                                                 {"....*...", "........"}},
                                         TopCase{"AFadingCellAboveKeepsItsColumnFromPopping",
                                                 {"7.......", "#.......", "#.......", "#.......",
                                                  "#.......", "#.......", "#.......", "#.......",
                                                  "#.......", "#.......", "#.......", "........"},
                                                 true,
                                                 false,
                                                 0,
                                                 {"#.......", "#......."}},
                                         TopCase{"WithoutGameOverASmallLumpIsPushedOutOverTheTop",
                                                 {"..#.....", "..#.....", "..#.....", "........"},
                                                 true,
                                                 false,
                                                 0,
                                                 {"..#.....", "..#....."}}),
                         ParamName());

// The rows of the cursor and the lift, and whether the notice is shown, before a rise, with the
// three positions expected after it.
struct FollowCase {
  const char* name;
  std::int16_t cursorRow;
  std::int16_t liftRow;
  bool noticeShown;
  std::int16_t cursorRowAfter;
  std::int16_t liftRowAfter;
  std::int16_t noticeTopAfter;
};
void PrintTo(const FollowCase& c, std::ostream* os) {
  *os << c.name;
}

class FollowCases : public testing::TestWithParam<FollowCase> {};

TEST_P(FollowCases, CursorLiftRowAndNoticeRiseWithTheCells) {
  const FollowCase& c = GetParam();
  // An empty field can neither lose nor pop, so only the following of the rise is tested.
  GameState state = FixedRowsField({"........"});
  state.CursorRow = c.cursorRow;
  state.LiftRow = c.liftRow;
  state.NoticeShown = c.noticeShown;
  // All cases start the notice at 200, so a shown one must end at 160, 40 higher, and a hidden one
  // must stay at 200.
  state.NoticeTop = 200;
  RiseOneRow(state);
  EXPECT_EQ(state.CursorRow, c.cursorRowAfter);
  EXPECT_EQ(state.LiftRow, c.liftRowAfter);
  EXPECT_EQ(state.NoticeTop, c.noticeTopAfter);
}

// With the cursor in row 0 the lift row stays at 3 as well, so the two keep their distance, while
// the notice still moves. In the other cases cursor and lift row both go up by one.
INSTANTIATE_TEST_SUITE_P(RiseOneRow, FollowCases,
                         testing::Values(FollowCase{"CursorInRowFive", 5, 7, true, 4, 6, 160},
                                         FollowCase{"CursorInRowZeroStays", 0, 3, true, 0, 3, 160},
                                         FollowCase{"AHiddenNoticeStays", 5, 5, false, 4, 4, 200}),
                         ParamName());

}  // namespace
