/*
 * Checks how LiftLump takes the lump under the cursor off the field, and how DropLump puts it
 * down, keeps it carried or gives the shift chance back. The tests draw a field as rows of
 * characters, set the cursor and flags by hand, make the calls on a plain GameState and compare
 * what they leave in it. DropLump works from what LiftLump stored, the carried offsets and the
 * lift position, so a drop test lifts first. Whether the cursor has left the lift position
 * separates a real shift from a lump put back.
 */
#include "playfield/carrying.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "playfield/labels.h"
#include "playfield/rising.h"
#include "tests/test_support.h"

namespace {

using Picture = std::vector<std::string>;
constexpr int BottomRow = FieldRows - 1;

void MoveCursor(GameState& state, int col, int row) {
  state.CursorCol = static_cast<std::int16_t>(col);
  state.CursorRow = static_cast<std::int16_t>(row);
}

// Both ends count: rows 12 to 15 give four strings, hence the + 1 on the end iterator.
Picture Rows(const GameState& state, int first, int last) {
  const Picture all = PictureOf(state);
  return Picture(all.begin() + first, all.begin() + last + 1);
}

// Only the first count entries belong to the carried lump, so the rest of the fixed array is left
// out of the comparison.
std::vector<int> Offsets(const std::array<std::int16_t, MaxCarried>& entries, int count) {
  return std::vector<int>(entries.begin(), entries.begin() + count);
}

// A four-block lump in the lower rows, the cursor goes on its third block.
const Picture FourBlocks = {"#.......",  //
                            "..##..9.",  //
                            "...##...",  //
                            "........"};

TEST(LiftLump, TakesTheLumpOffTheFieldForOneShiftChance) {
  // The four picture rows land on field rows 12 to 15, so column 3, row 14 is the left block of
  // the pair "...##...".
  GameState state = FixedRowsField(FourBlocks, 3, 14);
  // Raised beforehand so that the check below proves the lift itself takes an old notice down.
  state.NoticeShown = true;
  // Read before the lift, while the cell still belongs to the lump.
  const int label = state.LumpOf[CellIndex(3, 14)];
  LiftLump(state);
  EXPECT_EQ(state.ShiftChanceCaption, "2");
  EXPECT_EQ(Rows(state, 12, 15), (Picture{"#.......", "......*.", "........", "........"}));
  ASSERT_EQ(state.CarryCount, 4);
  // Column by column, top down; the cursor's own block sits at 0, 0.
  EXPECT_EQ(Offsets(state.CarryDX, 4), (std::vector<int>{-1, 0, 0, 1}));
  // The lump fills (2,13), (3,13), (3,14) and (4,14). Less the cursor's (3,14) that gives (-1,-1),
  // (0,-1), (0,0) and (1,0).
  EXPECT_EQ(Offsets(state.CarryDY, 4), (std::vector<int>{-1, -1, 0, 0}));
  EXPECT_EQ(state.LiftCol, 3);
  EXPECT_EQ(state.LiftRow, 14);
  EXPECT_FALSE(state.NoticeShown);
  EXPECT_EQ(state.LumpSize[label], 4) << "the label stays taken while its lump is carried";
  // The fading cell was drawn as 9, and one redraw counts it down by one. A second redraw would
  // leave 7.
  EXPECT_EQ(state.Cell[CellIndex(6, 13)], 8) << "the lift redraws the field once";
}

TEST(LiftLump, CostsNothingWhileShiftChancesAreUnlimited) {
  GameState state = FixedRowsField(FourBlocks, 3, 14);
  state.Rules.UnlimitShift = true;
  // Setting the rule does not touch the caption, so the test writes the matching text itself.
  state.ShiftChanceCaption = "unlimited";
  LiftLump(state);
  EXPECT_EQ(state.CarryCount, 4);
  EXPECT_EQ(state.ShiftChanceCaption, "unlimited");
}

// A lift tried with no shift chance left, with the place where its notice must appear.
struct CantShiftCase {
  const char* name;
  int cursorCol;
  int cursorRow;
  int noticeLeft;
  int noticeTop;
};
// GoogleTest finds this overload by the parameter's type and prints the case name instead of the
// struct's raw bytes.
void PrintTo(const CantShiftCase& c, std::ostream* os) {
  *os << c.name;
}

class CantShift : public testing::TestWithParam<CantShiftCase> {};

TEST_P(CantShift, ShowsTheNoticeAboveTheCursorAndLiftsNothing) {
  const CantShiftCase& c = GetParam();
  Picture picture(FieldRows, "........");
  picture[c.cursorRow][c.cursorCol] = '#';
  GameState state = FixedRowsField(picture, c.cursorCol, c.cursorRow);
  state.ShiftChanceCaption = "0";
  // A full copy, so that the grid after the refused lift can be held against the one before it.
  const GameState before = state;
  LiftLump(state);
  EXPECT_TRUE(SameGrid(state, before));
  EXPECT_EQ(state.CarryCount, 0);
  EXPECT_EQ(state.ShiftChanceCaption, "0");
  EXPECT_TRUE(state.NoticeShown);
  EXPECT_EQ(state.NoticeText, "Can't SHIFT");
  // Cells are 40 wide: column 2 gives 80. Column 7 would give 280, but the 169 wide box must end
  // at 320, so it is held at 151.
  EXPECT_EQ(state.NoticeLeft, c.noticeLeft);
  // The notice stands one row above the cursor: row 5 gives 40 * 4 = 160, and row 0 gives -40.
  EXPECT_EQ(state.NoticeTop, c.noticeTop);
  EXPECT_EQ(state.NoticeWidth, 169);
  EXPECT_EQ(state.NoticeHeight, 35);
}

INSTANTIATE_TEST_SUITE_P(LiftLump, CantShift,
                         testing::Values(CantShiftCase{"InRowFive", 2, 5, 80, 160},
                                         CantShiftCase{"KeptInsideTheField", 7, 5, 151, 160},
                                         // Wholly above the field, so it is not seen.
                                         CantShiftCase{"InRowZero", 2, 0, 80, -40}),
                         ParamName());

// A lift that is refused without a word: unlike a missing shift chance, these cases raise no
// notice.
struct RefusedLiftCase {
  const char* name;
  Picture picture;
  int cursorCol;
  int cursorRow;
  bool gameOver;
  bool bottomRowUnlabelled;
};
void PrintTo(const RefusedLiftCase& c, std::ostream* os) {
  *os << c.name;
}

class RefusedLifts : public testing::TestWithParam<RefusedLiftCase> {};

TEST_P(RefusedLifts, DoNothingAtAll) {
  const RefusedLiftCase& c = GetParam();
  GameState state = FixedRowsField(c.picture, c.cursorCol, c.cursorRow);
  state.GameOver = c.gameOver;
  if (c.bottomRowUnlabelled) {
    for (int col = 0; col < FieldCols; ++col) state.LumpOf[CellIndex(col, BottomRow)] = 0;
    // The sizes are counted per label, so they have to be counted again once the bottom row's
    // labels are cleared.
    CountLumpSizes(state);
  }
  const GameState before = state;
  LiftLump(state);
  EXPECT_TRUE(SameGrid(state, before));
  EXPECT_EQ(state.CarryCount, 0);
  // Still the starting "3": a refused lift must not spend a chance.
  EXPECT_EQ(state.ShiftChanceCaption, "3");
  EXPECT_FALSE(state.NoticeShown);
}

INSTANTIATE_TEST_SUITE_P(
    LiftLump, RefusedLifts,
    testing::Values(
        RefusedLiftCase{"ALumpOfTen", {"#####...", "#####..."}, 1, 15, false, false},
        RefusedLiftCase{"AFadingCell", {"..9.....", "..#....."}, 2, 14, false, false},
        RefusedLiftCase{"AfterTheGameIsLost", {"..#.....", "..#....."}, 2, 14, true, false},
        // Together with the fading cells, more cells without a label than a lump
        // can carry.
        RefusedLiftCase{
            "ABlockOfTheNewBottomRow", {"3456789.", "########"}, 2, BottomRow, false, true}),
    ParamName());

// Lifts the four-block lump and leaves the cursor at (col, row), as the drawing of the carried
// lump would judge it.
GameState CarryingFourBlocksTo(int col, int row) {
  GameState state = FixedRowsField(FourBlocks, 3, 14);
  LiftLump(state);
  MoveCursor(state, col, row);
  return state;
}

TEST(DropLump, PutsTheLumpDownOnEmptyCellsAndJoinsItsNeighbours) {
  GameState state = FixedRowsField({"........",  //
                                    "......#.",  //
                                    "..##..#.",  //
                                    "...##.#."},
                                   3, 14);
  // The lump leaves with the offsets (-1,0), (0,0), (0,1) and (1,1), so with the cursor at (4,12)
  // it lands on (3,12), (4,12), (4,13) and (5,13).
  LiftLump(state);
  MoveCursor(state, 4, 12);
  DropLump(state);
  EXPECT_EQ(state.CarryCount, 0);
  EXPECT_EQ(Rows(state, 12, 15), (Picture{"...##...",  //
                                          "....###.",  //
                                          "......#.",  //
                                          "......#."}));
  // The block at (5,13) touches the column of three at column 6, so 4 + 3 blocks now share one
  // label.
  EXPECT_EQ(LumpSizeAt(state, CellIndex(4, 12)), 7);
  EXPECT_EQ(LabelInvariantFault(state), "");
}

// A cursor position where at least one carried block has no empty cell to land on.
struct MisfitCase {
  const char* name;
  int cursorCol;
  int cursorRow;
};
void PrintTo(const MisfitCase& c, std::ostream* os) {
  *os << c.name;
}

class DropMisfits : public testing::TestWithParam<MisfitCase> {};

TEST_P(DropMisfits, LeaveTheLumpCarried) {
  GameState state = CarryingFourBlocksTo(GetParam().cursorCol, GetParam().cursorRow);
  const GameState before = state;
  DropLump(state);
  EXPECT_TRUE(SameGrid(state, before));
  EXPECT_EQ(state.CarryCount, 4);
  // The offsets must survive a refused drop, since the next try places the lump by them.
  EXPECT_EQ(state.CarryDX, before.CarryDX);
  EXPECT_EQ(state.CarryDY, before.CarryDY);
}

// With the offsets (-1,-1), (0,-1), (0,0) and (1,0), the cases hit the fading cell at (6,13), the
// block at (0,12), column -1, column 8 and row -1.
INSTANTIATE_TEST_SUITE_P(DropLump, DropMisfits,
                         testing::Values(MisfitCase{"OntoAFadingCell", 5, 13},
                                         MisfitCase{"OntoABlock", 1, 13},
                                         MisfitCase{"OverTheLeftEdge", 0, 10},
                                         MisfitCase{"OverTheRightEdge", 7, 5},
                                         MisfitCase{"OverTheTop", 4, 0}),
                         ParamName());

// A lump dropped where it was lifted. The fields after tint say what must follow: the caption,
// whether the notice shows, and its left edge.
struct NoShiftCase {
  const char* name;
  int cursorCol;
  int cursorRow;
  bool unlimited;
  std::int32_t tint;
  const char* captionAfter;
  bool shown;
  int noticeLeft;
};
void PrintTo(const NoShiftCase& c, std::ostream* os) {
  *os << c.name;
}

class NoShift : public testing::TestWithParam<NoShiftCase> {};

TEST_P(NoShift, PuttingTheLumpBackWhereItCameFrom) {
  const NoShiftCase& c = GetParam();
  Picture picture(FieldRows, "........");
  picture[c.cursorRow][c.cursorCol] = '#';
  // The lump is two blocks high, so a case's cursor row must leave a row below it.
  picture[c.cursorRow + 1][c.cursorCol] = '#';
  GameState state = FixedRowsField(picture, c.cursorCol, c.cursorRow);
  state.Rules.UnlimitShift = c.unlimited;
  if (c.unlimited) state.ShiftChanceCaption = "unlimited";
  LiftLump(state);
  // DropLump goes by the tint to decide on the refund, so each case sets it after the lift.
  state.CursorTint = c.tint;
  DropLump(state);
  EXPECT_EQ(state.CarryCount, 0);
  EXPECT_EQ(PictureOf(state), picture);
  EXPECT_EQ(LabelInvariantFault(state), "");
  EXPECT_EQ(state.ShiftChanceCaption, c.captionAfter);
  EXPECT_EQ(state.NoticeShown, c.shown);
  // Text and place are expected even in the cases where the notice stays hidden; only NoticeShown
  // tells them apart.
  EXPECT_EQ(state.NoticeText, "NO SHIFT");
  // The box is 143 wide here, so in column 7 it is held at 320 - 143 = 177.
  EXPECT_EQ(state.NoticeLeft, c.noticeLeft);
  EXPECT_EQ(state.NoticeTop, 40 * (c.cursorRow - 1));
  EXPECT_EQ(state.NoticeWidth, 143);
  EXPECT_EQ(state.NoticeHeight, 35);
  // The refund cell is recorded only when a chance really comes back. With unlimited chances the
  // notice shows, but the cell stays 0, 0.
  const bool refunded = c.shown && !c.unlimited;
  EXPECT_EQ(state.RefundCol, refunded ? c.cursorCol : 0);
  EXPECT_EQ(state.RefundRow, refunded ? c.cursorRow : 0);
}

INSTANTIATE_TEST_SUITE_P(
    DropLump, NoShift,
    testing::Values(
        NoShiftCase{"GivesTheShiftChanceBack", 2, 5, false, TintGreen, "3", true, 80},
        NoShiftCase{"KeepsTheBoxInsideTheField", 7, 5, false, TintGreen, "3", true, 177},
        NoShiftCase{"NotInRowZero", 2, 0, false, TintGreen, "2", false, 80},
        // The last drawing of the lump found it not fitting.
        NoShiftCase{"NotUnderAGreyCursor", 2, 5, false, TintGrey, "2", false, 80},
        NoShiftCase{"OnlyTheNoticeWhileUnlimited", 2, 5, true, TintGreen, "unlimited", true, 80}),
    ParamName());

TEST(DropLump, TheLiftPositionRisesWithTheField) {
  GameState state = FixedRowsField(AtTop({"........", "........", "........", "........",  //
                                          "........", "........", "..#.....", "..#....."}),
                                   2, 6);
  LiftLump(state);
  RiseOneRow(state);
  RiseOneRow(state);
  EXPECT_EQ(state.CursorRow, 4);
  // Two rises take the cursor and the lift position from row 6 to row 4 together. If LiftRow
  // stayed at 6, the drop would count as a real shift and the chance would be lost.
  EXPECT_EQ(state.LiftRow, 4);
  state.CursorTint = TintGreen;
  DropLump(state);
  EXPECT_EQ(state.CarryCount, 0);
  EXPECT_EQ(Rows(state, 4, 5), (Picture{"..#.....", "..#....."}));
  EXPECT_EQ(state.ShiftChanceCaption, "3");
  EXPECT_TRUE(state.NoticeShown);
}

TEST(DropLump, ALumpThatCannotGoBackEarnsNoShiftChanceHoweverOftenItIsTried) {
  // Lifted from row 2 with its top block in row 0; after a rise the cursor is still on the lift
  // position, but that block would hang above the field.
  GameState state = FixedRowsField(AtTop({"...#....", "...#....", "...#...."}), 3, 2);
  LiftLump(state);
  RiseOneRow(state);
  ASSERT_EQ(state.CursorRow, 1);
  ASSERT_EQ(state.LiftRow, 1);
  state.CursorTint = TintGrey;
  // Grey alone suppresses the notice, as NotUnderAGreyCursor shows; with this flag set as well,
  // the notice is expected.
  state.CarryOffField = true;
  // The offsets reach two rows up, so from row 1 the top block would be in row -1 and no pass can
  // put the lump down. Repeating the drop shows that the caption does not climb from "2" with each
  // try.
  for (int pass = 0; pass < 3; ++pass) DropLump(state);
  EXPECT_EQ(state.CarryCount, 3);
  EXPECT_EQ(state.ShiftChanceCaption, "2");
  EXPECT_TRUE(state.NoticeShown);
  EXPECT_EQ(state.NoticeText, "NO SHIFT");
  EXPECT_EQ(state.RefundCol, 3);
  EXPECT_EQ(state.RefundRow, 1);
}

}  // namespace
