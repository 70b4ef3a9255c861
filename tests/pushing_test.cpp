/*
 * Drives the four push functions over small drawn fields and compares the whole game state with
 * what each push should leave. A test draws rows as text, puts the cursor on a cell, calls one
 * push and then reads cells, labels, cursor, notice and scroll count. Because a successful push
 * normally also makes the field rise by a row, tests that look at the move alone set MoveDan
 * first. The parameterised suites share one body per outcome: moved, blocked at an edge, refused
 * with a notice, or no lump under the cursor.
 */
#include "playfield/pushing.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "playfield/labels.h"
#include "playfield/rising.h"
#include "tests/test_support.h"

namespace {

using Picture = std::vector<std::string>;
using PushFn = PushOutcome (*)(GameState&);
constexpr int BottomRow = FieldRows - 1;

// Takes the labels off blocks, as a new bottom row or a label shortage leaves them.
void Unlabel(GameState& state, std::vector<int> cells) {
  // Label 0 means the cell belongs to no lump. The sizes are counted again afterwards because they
  // are kept per label and would still include the cells just taken out.
  for (int i : cells) state.LumpOf[i] = 0;
  CountLumpSizes(state);
}

// Both ends are included, hence the + 1: Rows(state, 12, 15) gives four rows. Rows count from 0 at
// the top.
Picture Rows(const GameState& state, int first, int last) {
  const Picture all = PictureOf(state);
  return Picture(all.begin() + first, all.begin() + last + 1);
}

struct MoveCase {
  const char* name;
  PushFn push;
  Picture after;  // rows 12 to 15
  int cursorCol;
  int cursorRow;
};
// GoogleTest finds this overload by the parameter's type and prints the case name instead of the
// raw bytes of the struct.
void PrintTo(const MoveCase& c, std::ostream* os) {
  *os << c.name;
}

class PushMoves : public testing::TestWithParam<MoveCase> {};

TEST_P(PushMoves, TheLumpAndTheCursorMoveOneCell) {
  const MoveCase& c = GetParam();
  GameState state = FixedRowsField({"........",  //
                                    ".##.....",  //
                                    "..#.....",  //
                                    "........"},
                                   1, 13);
  // Without this the field would rise after the push, and every expected row and cursor row below
  // would be one smaller.
  state.Rules.MoveDan = true;
  c.push(state);
  EXPECT_EQ(Rows(state, 12, 15), c.after);
  EXPECT_EQ(state.CursorCol, c.cursorCol);
  EXPECT_EQ(state.CursorRow, c.cursorRow);
  // The size is looked up through the cursor's new cell, so this fails if the blocks moved but
  // their label stayed behind, or if the count was not kept at three.
  EXPECT_EQ(LumpSizeAt(state, CellIndex(c.cursorCol, c.cursorRow)), 3);
  EXPECT_EQ(state.ScrollCount, 0) << "with MoveDan a push does not make the field rise";
  EXPECT_EQ(LabelInvariantFault(state), "");
}

INSTANTIATE_TEST_SUITE_P(
    Push, PushMoves,
    testing::Values(
        MoveCase{"Right", PushRight, {"........", "..##....", "...#....", "........"}, 2, 13},
        MoveCase{"Left", PushLeft, {"........", "##......", ".#......", "........"}, 0, 13},
        MoveCase{"Down", PushDown, {"........", "........", ".##.....", "..#....."}, 1, 14},
        MoveCase{"Up", PushUp, {".##.....", "..#.....", "........", "........"}, 1, 12}),
    ParamName());

// The pushed lump of three goes from columns 0 and 1 to columns 1 and 2, where it touches the two
// blocks in column 3. The rise then lifts everything from row 13 to row 12, so the cursor ends at
// column 2, row 12, in a lump of 3 + 2 = 5.
TEST(Push, ALumpPushedAgainstAnotherJoinsItAndTheFieldRises) {
  GameState state = FixedRowsField({".......9",  //
                                    "##.#....",  //
                                    ".#.#....",  //
                                    "........"},
                                   1, 13);
  PushRight(state);
  // Row 15 is the new bottom row brought in by the rise. The star is how the picture shows the
  // fading cell drawn as 9 at the start.
  EXPECT_EQ(Rows(state, 11, 15), (Picture{".......*",  //
                                          ".###....",  //
                                          "..##....",  //
                                          "........",  //
                                          "......##"}));
  EXPECT_EQ(LumpSizeAt(state, CellIndex(2, 12)), 5);
  EXPECT_EQ(state.LumpOf[CellIndex(2, 12)], state.LumpOf[CellIndex(3, 13)]);
  EXPECT_EQ(state.CursorCol, 2);
  EXPECT_EQ(state.CursorRow, 12) << "the cursor rises with the field";
  EXPECT_EQ(state.ScrollCount, 1);
  // The fading cell started at 9 in row 12. One redraw takes it to 8 and the rise takes it to row
  // 11; a second redraw would leave a lower number.
  EXPECT_EQ(state.Cell[CellIndex(7, 11)], 8) << "the push redraws the field once";
  EXPECT_EQ(LabelInvariantFault(state), "");
}

struct EdgeCase {
  const char* name;
  PushFn push;
  Picture picture;
  int cursorCol;
  int cursorRow;
  // The value PushBlocked has before the push. When true, even a lump with free room must stay
  // where it is.
  bool blockedBefore;
};
void PrintTo(const EdgeCase& c, std::ostream* os) {
  *os << c.name;
}

class PushAgainstTheEdge : public testing::TestWithParam<EdgeCase> {};

TEST_P(PushAgainstTheEdge, ChangesNothingAndSaysNothing) {
  const EdgeCase& c = GetParam();
  GameState state = FixedRowsField(c.picture, c.cursorCol, c.cursorRow);
  // MoveDan is left alone here, so a push that wrongly went through would also show up as a rise
  // in ScrollCount.
  state.PushBlocked = c.blockedBefore;
  const GameState before = state;
  c.push(state);
  EXPECT_TRUE(SameGrid(state, before));
  // The flag has to be set by the push in the four edge cases, and has to stay set in the case
  // that starts with it.
  EXPECT_TRUE(state.PushBlocked);
  EXPECT_FALSE(state.NoticeShown);
  EXPECT_EQ(state.CursorCol, c.cursorCol);
  EXPECT_EQ(state.CursorRow, c.cursorRow);
  EXPECT_EQ(state.ScrollCount, 0);
}

INSTANTIATE_TEST_SUITE_P(
    Push, PushAgainstTheEdge,
    testing::Values(
        EdgeCase{"Right", PushRight, {"......##", ".......#", "........"}, 6, 13, false},
        EdgeCase{"Left", PushLeft, {"##......", "#.......", "........"}, 0, 13, false},
        EdgeCase{"Down", PushDown, {"...#....", "...##..."}, 4, 15, false},
        EdgeCase{"Up", PushUp, AtTop({"...##...", "...#...."}), 3, 1, false},
        EdgeCase{
            "AfterAPushWasBlockedInThisPass", PushRight, {"...##...", "........"}, 3, 14, true}),
    ParamName());

struct RefusedCase {
  const char* name;
  PushFn push;
  Picture picture;  // rows from the top
  int cursorCol;
  int cursorRow;
  Direction dir;
  int noticeLeft;
};
void PrintTo(const RefusedCase& c, std::ostream* os) {
  *os << c.name;
}

class RefusedPushes : public testing::TestWithParam<RefusedCase> {};

TEST_P(RefusedPushes, ShowDontMoveBelowTheCursorAndPutEverythingBack) {
  const RefusedCase& c = GetParam();
  GameState state = FixedRowsField(AtTop(c.picture), c.cursorCol, c.cursorRow);
  const GameState before = state;
  c.push(state);
  // A refused push may have moved blocks and merged labels before it was found to be losing, so
  // the grid as a whole is compared with the copy taken before.
  EXPECT_TRUE(SameGrid(state, before));
  EXPECT_FALSE(state.GameOver);
  EXPECT_EQ(state.RefusedPushDir, c.dir);
  EXPECT_TRUE(state.NoticeShown);
  EXPECT_EQ(state.NoticeText, "Don't MOVE");
  // The box starts at the cursor's column, 40 px each, unless it would pass the right border.
  // Column 2 gives 80, and 80 + 169 fits in 320. Column 4 would give 160 + 169 = 329, so the box
  // is moved back to 320 - 169 = 151.
  EXPECT_EQ(state.NoticeLeft, c.noticeLeft);
  // Cells are 40 px high and the box hangs right below the cursor's cell: with the cursor in row 3
  // its top is at 40 * 4 = 160.
  EXPECT_EQ(state.NoticeTop, 40 * (c.cursorRow + 1));
  EXPECT_EQ(state.NoticeWidth, 169);
  EXPECT_EQ(state.NoticeHeight, 35);
  EXPECT_EQ(state.CursorCol, c.cursorCol);
  EXPECT_EQ(state.CursorRow, c.cursorRow);
  EXPECT_EQ(state.ScrollCount, 0);
}

INSTANTIATE_TEST_SUITE_P(
    Push, RefusedPushes,
    testing::Values(
        RefusedCase{"UpIntoRowOne",
                    PushUp,
                    {"........", "........", "..#.....", ".###...."},
                    2,
                    3,
                    Direction::Up,
                    80},
        // A box starting at 240 would stick out of the 320 px field.
        RefusedCase{"UpIntoRowOneInColumnSix",
                    PushUp,
                    {"........", "........", "......#.", ".....###"},
                    6,
                    3,
                    Direction::Up,
                    151},
        RefusedCase{"RightAlongRowOne",
                    PushRight,
                    {"........", "##......", "#......."},
                    0,
                    1,
                    Direction::Right,
                    0},
        // Here the pushed lump joins another one before the push is taken back.
        RefusedCase{"LeftAlongRowOneIntoAnotherLump",
                    PushLeft,
                    {"........", ".##.....", "#......."},
                    2,
                    1,
                    Direction::Left,
                    80},
        RefusedCase{
            "DownFromRowZero", PushDown, {"....#...", "....#..."}, 4, 0, Direction::Down, 151}),
    ParamName());

// The counterpart of the refused pushes: the three blocks of column 5 move up beside the twelve on
// the left and make a lump of 15 reaching row 1. Since that lump pops at the rise, the push is not
// taken back although blocks stand in row 1.
TEST(Push, ASmallLumpJoiningABigOneInRowOneStandsAndPopsAtTheRise) {
  GameState state = FixedRowsField(AtTop({"........",  //
                                          "#####...",  //
                                          "####.#..",  //
                                          "###..#..",  //
                                          ".....#.."}),
                                   5, 3);
  PushUp(state);
  EXPECT_FALSE(state.GameOver);
  EXPECT_FALSE(state.NoticeShown);
  EXPECT_EQ(state.BiggestPop, 15);
  EXPECT_EQ(state.Score, 360);
  EXPECT_EQ(state.ShiftChanceCaption, "4");
  // After the rise the joined lump lies in rows 0 to 2, already fading, which is why its cells
  // show as stars and the game is not over.
  EXPECT_EQ(Rows(state, 0, 3), (Picture{"******..", "****.*..", "***..*..", "........"}));
}

TEST(Push, DownOntoAnUnlabelledBottomBlockTakesItsCell) {
  GameState state = FixedRowsField({"........",  //
                                    "...#....",  //
                                    "...#....",  //
                                    "...#.#.."},
                                   3, 14);
  // Only the blocks in rows 13 and 14 remain a lump. The one below them in column 3 no longer
  // counts as part of it, nor as an obstacle.
  Unlabel(state, {CellIndex(3, BottomRow), CellIndex(5, BottomRow)});
  state.Rules.MoveDan = true;
  PushDown(state);
  EXPECT_EQ(Rows(state, 13, 15), (Picture{"........", "...#....", "...#.#.."}));
  // The lump moves into rows 14 and 15 and replaces the unlabelled block, so the size stays 2
  // instead of growing to 3. The block in column 5 is not touched and keeps label 0.
  EXPECT_EQ(LumpSizeAt(state, CellIndex(3, BottomRow)), 2);
  EXPECT_EQ(state.LumpOf[CellIndex(5, BottomRow)], 0);
  EXPECT_EQ(LabelInvariantFault(state), "");
}

TEST(Push, UnlabelledBlocksInTheTopRowsDoNotTakeThePushBack) {
  // The block in row 1 was left without a label; it loses the game, but not because of the push.
  GameState state = FixedRowsField(AtTop({"........",  //
                                          "#.......",  //
                                          "........",  //
                                          "........",  //
                                          "....##.."}),
                                   4, 4);
  Unlabel(state, {CellIndex(0, 1)});
  // With the rise held off, the pushed lump stays in row 4 and can be compared there.
  state.Rules.MoveDan = true;
  PushRight(state);
  // Losing and refusing are separate results: the game ends, yet the push stands, the cursor has
  // moved to column 5 and no notice is shown.
  EXPECT_TRUE(state.GameOver);
  EXPECT_FALSE(state.NoticeShown);
  EXPECT_EQ(Rows(state, 4, 4), Picture{".....##."});
  EXPECT_EQ(state.CursorCol, 5);
}

struct NoLumpCase {
  const char* name;
  PushFn push;
  Picture picture;
  int cursorCol;
  int cursorRow;
  std::vector<int> unlabelled;
};
void PrintTo(const NoLumpCase& c, std::ostream* os) {
  *os << c.name;
}

class PushOnNoLump : public testing::TestWithParam<NoLumpCase> {};

// Cells without a lump all share label 0, so a push that took 0 for a lump would move every such
// cell at once. The pictures leave no label 0 at the edge being pushed towards, because an edge
// stop would otherwise hide that mistake.
TEST_P(PushOnNoLump, DoesNothingAtAll) {
  const NoLumpCase& c = GetParam();
  GameState state = FixedRowsField(c.picture, c.cursorCol, c.cursorRow);
  Unlabel(state, c.unlabelled);
  const GameState before = state;
  c.push(state);
  EXPECT_TRUE(SameGrid(state, before));
  EXPECT_EQ(state.CursorCol, c.cursorCol);
  EXPECT_EQ(state.CursorRow, c.cursorRow);
  EXPECT_EQ(state.ScrollCount, 0);
  // This separates "nothing to push" from "pushed against an edge", which sets the flag.
  EXPECT_FALSE(state.PushBlocked);
  EXPECT_FALSE(state.NoticeShown);
  EXPECT_FALSE(state.GameOver);
}

INSTANTIATE_TEST_SUITE_P(
    Push, PushOnNoLump,
    testing::Values(
        // No cell of label 0 in the bottom row, so nothing there stops a push down.
        NoLumpCase{
            "AFadingCell", PushDown, {"..9.....", "..#.3...", "...#....", "########"}, 2, 12, {}},
        NoLumpCase{"AnUnlabelledBottomBlock",
                   PushRight,
                   {".......#", ".......#", ".......#", ".......#", ".......#", ".......#",
                    ".......#", ".......#", ".......#", ".......#", ".......#", ".......#",
                    ".......#", ".......#", ".......#", "..#....#"},
                   2,
                   BottomRow,
                   {CellIndex(2, BottomRow)}}),
    ParamName());

}  // namespace
