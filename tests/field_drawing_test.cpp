/*
 * Draws hand-made game states on the form's field and reads single pixels back to tell what was
 * painted. The fixture swaps the tile pictures for flat colours, and SetField turns a text picture
 * into cells, lump labels and lump sizes. A test then calls DrawFieldOn for blocks, shadows,
 * fading cells and the cursor, or DrawCursor alone, and may add DrawCarried or RedrawCursorCell on
 * top. Drawing and rules are separate calls: AgeFadingCells counts the fading down, and
 * JudgeCarriedLump sets the tint and the off-field flag that the carried lump's tests check.
 */
#include "presentation/field_drawing.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "tests/scripted_platform.h"
#include "playfield/carrying.h"
#include "presentation/form.h"
#include "tests/test_support.h"

namespace {

// A sheet of four flat tiles, so that every pixel of a drawn tile tells which tile it is.
constexpr Rgb TileColour[4] = {0x112233, 0x44AA66, 0x7733CC, 0xCC8800};
// Cells without a block show the field's white background, so a probe of this colour means that
// nothing was painted there.
constexpr Rgb Empty = White;

// Tile t fills x from t × 40 to t × 40 + 39. In the tests tile 0 is the raised block, 1 the light
// one, 2 a carried block that fits and 3 a carried block that does not.
QImage FlatSheet() {
  QImage sheet(160, 40, QImage::Format_RGB32);
  for (int t = 0; t < 4; ++t) {
    for (int y = 0; y < 40; ++y) {
      for (int x = 0; x < 40; ++x) sheet.setPixel(t * 40 + x, y, 0xFF000000 | TileColour[t]);
    }
  }
  return sheet;
}

// Sets the grid from a picture of the top rows: '.' empty, a letter a block of the lump that the
// letter names (label 1 for 'a'), '#' a block the labelling has not reached yet (label 0). Lump
// sizes are counted from the picture, so the test does not lean on the labelling rules.
void SetField(GameState& s, const std::vector<std::string>& rows) {
  // Everything is cleared first, so rows missing from the picture are empty and an empty picture
  // clears the whole grid. Each row given needs FieldCols characters.
  s.Cell.fill(CellEmpty);
  s.LumpOf.fill(0);
  s.LumpSize.fill(0);
  for (int r = 0; r < static_cast<int>(rows.size()); ++r) {
    for (int c = 0; c < FieldCols; ++c) {
      const char ch = rows[r][c];
      if (ch == '.') continue;
      const int i = CellIndex(c, r);
      s.Cell[i] = CellBlock;
      if (ch >= 'a' && ch <= 'z') {
        s.LumpOf[i] = static_cast<std::uint8_t>(ch - 'a' + 1);
        ++s.LumpSize[s.LumpOf[i]];
      }
    }
  }
}

class FieldDrawing : public ::testing::Test {
 protected:
  void SetUp() override {
    EnsureQtApp();
    form.GRP.Image = FlatSheet();
    // The cursor sits out of the way unless a test moves it.
    form.State.CursorCol = 7;
    form.State.CursorRow = 15;
  }
  Rgb At(int x, int y) const { return form.FIELD.PixelAt(x, y); }
  // Cells are 40 px wide and high, so cell (3, 7) is probed at (140, 300), clear of the tile's
  // edges.
  Rgb CellCentre(int col, int row) const { return At(col * 40 + 20, row * 40 + 20); }

  ScriptedPlatform sys;
  Form1 form{sys};
};

TEST_F(FieldDrawing, LumpsOfTenOrMoreUseTheLightTileAndAllOthersTheRaisedBlock) {
  SetField(form.State, {
                           "aaaaa...",
                           "aaaa....",  // a: 9 blocks
                           "........", "bbbbb...",
                           "bbbbb...",  // b: 10 blocks
                           "........",
                           "#.......",  // brought in by the last rise, not labelled yet
                       });
  DrawFieldOn(form);
  // Stops before row 15, where the fixture has parked the cursor, whose square would cover a cell
  // centre.
  for (int row = 0; row < 15; ++row) {
    for (int col = 0; col < FieldCols; ++col) {
      const int i = CellIndex(col, row);
      const Rgb expected = form.State.Cell[i] == CellEmpty        ? Empty
                           : LumpSizeAt(form.State, i) >= PopSize ? TileColour[1]
                                                                  : TileColour[0];
      EXPECT_EQ(CellCentre(col, row), expected) << "cell " << col << "," << row;
    }
  }
  // The loop takes its expectation from LumpSizeAt. These two name the tile outright: the
  // unlabelled block is raised, the lump of exactly ten is light.
  EXPECT_EQ(CellCentre(0, 6), TileColour[0]);
  EXPECT_EQ(CellCentre(0, 3), TileColour[1]);
}

struct Probe {
  int x, y;
  Rgb colour;
};

struct ShadowCase {
  const char* name;
  std::vector<std::string> rows;
  std::vector<Probe> probes;
};

// The block at (2, 5) covers x 80..119, y 200..239; its shadow falls on x 120..127 to the right
// and y 240..247 below.
const ShadowCase ShadowCases[] = {
    {"lone block",
     {"........", "........", "........", "........", "........", "..a....."},
     {{120, 220, Black},
      {127, 220, Black},
      {128, 220, Empty},
      {124, 210, Black},
      {100, 240, Black},
      {100, 247, Black},
      {100, 248, Empty},
      {92, 244, Black},
      {124, 244, Black},
      {100, 220, TileColour[0]}}},
    {"neighbour to the right",
     {"........", "........", "........", "........", "........", "..aa...."},
     {{120, 220, TileColour[0]},
      {127, 220, TileColour[0]},
      {160, 220, Black},
      {100, 244, Black},
      {124, 244, Black}}},
    {"neighbour below",
     {"........", "........", "........", "........", "........", "..a.....", "..a....."},
     {{100, 240, TileColour[0]},
      {100, 247, TileColour[0]},
      {124, 220, Black},
      {124, 244, Black},
      {100, 284, Black}}},
};

// Shadows fall to the right and below, where a neighbour is painted later and hides them. With a
// block at (3, 5) too, x 120 to 127 shows its tile, and the shadow appears from x 160 on instead.
TEST_F(FieldDrawing, BlocksCastEightPixelShadowsThatLaterBlocksCover) {
  for (const ShadowCase& c : ShadowCases) {
    SetField(form.State, c.rows);
    DrawFieldOn(form);
    for (const Probe& p : c.probes) {
      EXPECT_EQ(At(p.x, p.y), p.colour) << c.name << " at " << p.x << "," << p.y;
    }
  }
}

struct FadeCase {
  int value;
  int row;
  double top;  // where the square starts: row × 40 − (64 − v² / 16)
  Rgb colour;  // RGB (255, 255 − 7v, 255 − 7v)
  int after;
};

// For v = 16 in row 8 the square starts at 320 − (64 − 256 / 16) = 272, and green and blue are 255
// − 112 = 143, or 0x8F. The count drops by one each time, except that 3 goes straight to 0 and so
// skips the value 2.
const FadeCase FadeCases[] = {
    {32, 8, 320.0, 0xFF1F1F, 31},
    {16, 8, 272.0, 0xFF8F8F, 15},
    {3, 8, 256.5625, 0xFFEAEA, 0},
    {24, 0, -28.0, 0xFF5757, 23},  // near the top the square rises partly out of the field
};

TEST_F(FieldDrawing, AFadingCellRisesAsAPalingRedSquareAndCountsDown) {
  constexpr int col = 2;
  constexpr int x = col * 40 + 20;
  for (const FadeCase& c : FadeCases) {
    SetField(form.State, {});
    form.State.Cell[CellIndex(col, c.row)] = static_cast<std::uint8_t>(c.value);
    DrawFieldOn(form);
    // Ageing comes after drawing; the other way round the square would show the place and colour
    // of the next lower value.
    AgeFadingCells(form.State);
    const int top = static_cast<int>(std::lround(c.top));
    SCOPED_TRACE("v = " + std::to_string(c.value));
    // The probes keep 2 or 3 px away from the square's edges because its top can be a fraction, as
    // 256.5625 is. A row above the field has no pixel to read.
    if (top - 3 >= 0) {
      EXPECT_EQ(At(x, top - 3), Empty);
    }
    // With top at -28 the visible part begins at row 0 and the probe at top + 37 reads row 9.
    EXPECT_EQ(At(x, std::max(top + 2, 0)), c.colour);
    EXPECT_EQ(At(x, top + 37), c.colour);
    EXPECT_EQ(At(x, top + 42), Empty);
    EXPECT_EQ(form.State.Cell[CellIndex(col, c.row)], c.after);
    EXPECT_EQ(form.FIELD.Mode, DrawMode::Normal);
  }
}

TEST_F(FieldDrawing, ACellOfValueTwoIsNeitherDrawnNorChanged) {
  SetField(form.State, {});
  form.State.Cell[CellIndex(2, 8)] = 2;
  DrawFieldOn(form);
  // The whole column is scanned, as a fading square would stand above its own cell.
  for (int y = 0; y < form.FIELD.ScaleHeight(); ++y) ASSERT_EQ(At(100, y), Empty) << y;
  EXPECT_EQ(form.State.Cell[CellIndex(2, 8)], 2);
}

// The cursor square on the centre row of its cell: where it starts and ends.
struct Span {
  int left = -1, right = -1;
};
// Looks for pixels that differ from the back colour, so the field must not be white or the white
// edge goes unseen. Both ends stay at -1 when nothing is found.
Span CursorSpan(const Surface& field, int col, int row) {
  Span span;
  const int y = row * 40 + 20;
  for (int x = col * 40; x < col * 40 + 40; ++x) {
    if (field.PixelAt(x, y) == field.BackColor()) continue;
    if (span.left < 0) span.left = x;
    span.right = x;
  }
  return span;
}

struct CursorCase {
  std::int32_t tint;
  std::int32_t phase;
  Rgb fill;
};

// The lit channels run from 105 (0x69) at phase 0 through 180 (0xB4) at 5 to 255 at 10, which is
// 15 a step, and are back at 180 at phase 15. Grey lights all three channels.
const CursorCase CursorCases[] = {
    {TintRed, 10, 0xFF0000},  {TintRed, 0, 0x690000},    {TintRed, 5, 0xB40000},
    {TintRed, 15, 0xB40000},  {TintGreen, 10, 0x00FF00}, {TintGreen, 0, 0x006900},
    {TintBlue, 10, 0x0000FF}, {TintBlue, 0, 0x000069},   {TintGrey, 10, 0xFFFFFF},
    {TintGrey, 0, 0x696969},
};

TEST_F(FieldDrawing, TheCursorIsFilledWithItsTintAtThePulseBrightness) {
  form.State.CursorCol = 3;
  form.State.CursorRow = 7;
  for (const CursorCase& c : CursorCases) {
    form.State.CursorTint = c.tint;
    form.State.BlinkPhase = c.phase;
    // The square's size changes with the phase, so without clearing, the rim of a larger one would
    // remain around a smaller one.
    ClearSurface(form.FIELD);
    DrawCursor(form);
    EXPECT_EQ(CellCentre(3, 7), c.fill) << "tint " << c.tint << " phase " << c.phase;
  }
}

TEST_F(FieldDrawing, TheCursorIsLargestAtPhaseTenAndStaysCentredWithAWhiteEdge) {
  form.FIELD.SetBackColor(0xFF5555);  // the white edge must show against the field
  form.State.CursorCol = 3;
  form.State.CursorRow = 7;
  Span spans[2];
  const std::int32_t phases[2] = {10, 0};
  for (int i = 0; i < 2; ++i) {
    form.State.BlinkPhase = phases[i];
    ClearSurface(form.FIELD);
    DrawCursor(form);
    const Span s = CursorSpan(form.FIELD, 3, 7);
    spans[i] = s;
    SCOPED_TRACE("phase " + std::to_string(phases[i]));
    // The white edge is 2 px wide on the left; the third pixel already has the fill, full red at
    // phase 10 and 0x69 at phase 0.
    EXPECT_EQ(At(s.left, 300), White);
    EXPECT_EQ(At(s.left + 1, 300), White);
    EXPECT_EQ(At(s.right, 300), White);
    EXPECT_EQ(At(s.left + 2, 300), phases[i] == 10 ? 0xFF0000u : 0x690000u);
    // Centred in the cell, whose centre lies between x 139 and 140.
    EXPECT_LE(std::abs(s.left + s.right - 2 * 139 - 1), 2);
  }
  // Both ends belong to the square, hence the + 1. A few pixels of tolerance leave room for
  // rounding of its edges.
  const int bright = spans[0].right - spans[0].left + 1;
  const int dim = spans[1].right - spans[1].left + 1;
  EXPECT_GE(bright, 28);
  EXPECT_LE(bright, 30);
  EXPECT_GE(bright - dim, 4);
  EXPECT_LE(bright - dim, 6);
}

struct Offset {
  int dx, dy;
};
// The offsets in carried are counted in cells from the cursor. A fadingCol of -1 means that the
// case has no fading cell.
struct CarryCase {
  const char* name;
  std::vector<std::string> rows{};
  int fadingCol = -1, fadingRow = -1;
  int cursorCol = 0, cursorRow = 0;
  std::vector<Offset> carried;
  std::vector<Probe> probes;  // taken at a cell corner, clear of the cursor square
  std::int32_t tint = TintRed;
  bool offField = false;
};

// Probes sit 2 px inside a cell's corner: column 3, row 4 gives (122, 162). The tile is chosen
// cell by cell, so one blocked cell shows tile 3 beside a free one with tile 2, while the cursor
// turns grey for the lump as a whole. Cells off the field are not drawn, and (2, 202) is where a
// wrapped column 8 would land.
const CarryCase CarryCases[] = {
    {.name = "fits over empty cells",
     .cursorCol = 3,
     .cursorRow = 4,
     .carried = {{0, 0}, {1, 0}, {0, 1}},
     .probes = {{122, 162, TileColour[2]}, {162, 162, TileColour[2]}, {122, 202, TileColour[2]}},
     .tint = TintGreen,
     .offField = false},
    {.name = "over a block",
     .rows = {"........", "........", "........", "........", "....a..."},
     .cursorCol = 3,
     .cursorRow = 4,
     .carried = {{0, 0}, {1, 0}},
     .probes = {{122, 162, TileColour[2]}, {162, 162, TileColour[3]}},
     .tint = TintGrey,
     .offField = false},
    {.name = "over a fading cell",
     .fadingCol = 4,
     .fadingRow = 4,
     .cursorCol = 3,
     .cursorRow = 4,
     .carried = {{0, 0}, {1, 0}},
     .probes = {{122, 162, TileColour[2]}, {162, 162, TileColour[3]}},
     .tint = TintGrey,
     .offField = false},
    // Column 8 must not wrap round into the next row.
    {.name = "partly right of the field",
     .cursorCol = 7,
     .cursorRow = 4,
     .carried = {{0, 0}, {1, 0}},
     .probes = {{282, 162, TileColour[2]}, {2, 202, Empty}},
     .tint = TintGrey,
     .offField = true},
    {.name = "partly above the field",
     .cursorCol = 2,
     .cursorRow = 0,
     .carried = {{0, 0}, {0, -1}},
     .probes = {{82, 2, TileColour[2]}},
     .tint = TintGrey,
     .offField = true},
};

TEST_F(FieldDrawing, ACarriedLumpShowsWhereItWouldLandAndTintsTheCursor) {
  for (const CarryCase& c : CarryCases) {
    SCOPED_TRACE(c.name);
    GameState& s = form.State;
    SetField(s, c.rows);
    if (c.fadingCol >= 0) s.Cell[CellIndex(c.fadingCol, c.fadingRow)] = 20;
    s.CursorCol = static_cast<std::int16_t>(c.cursorCol);
    s.CursorRow = static_cast<std::int16_t>(c.cursorRow);
    // The tint starts as red, which no case expects, and the flag as the opposite of the expected
    // value, so both must really be written by JudgeCarriedLump.
    s.CursorTint = TintRed;
    s.CarryOffField = !c.offField;
    s.BlinkPhase = 10;
    // The same state serves all cases, so offsets of a longer lump can remain in the arrays;
    // CarryCount limits how many are in use.
    s.CarryCount = static_cast<std::uint8_t>(c.carried.size());
    for (std::size_t i = 0; i < c.carried.size(); ++i) {
      s.CarryDX[i] = static_cast<std::int16_t>(c.carried[i].dx);
      s.CarryDY[i] = static_cast<std::int16_t>(c.carried[i].dy);
    }
    DrawFieldOn(form);
    // Judging has to come before DrawCarried, which paints the cursor in the tint just decided,
    // and after the grid and cursor are set.
    JudgeCarriedLump(s);
    DrawCarried(form);
    for (const Probe& p : c.probes) EXPECT_EQ(At(p.x, p.y), p.colour) << p.x << "," << p.y;
    EXPECT_EQ(s.CursorTint, c.tint);
    EXPECT_EQ(s.CarryOffField, c.offField);
    // The cursor is drawn last, over the carried block, in the new tint.
    EXPECT_EQ(CellCentre(c.cursorCol, c.cursorRow), c.tint == TintGreen ? 0x00FF00u : 0xFFFFFFu);
  }
}

// Blue and true are set beforehand so that a reset to some default would show. With a count of 0
// the picture must also stay the same to the last pixel.
TEST_F(FieldDrawing, WithNothingCarriedDrawCarriedDrawsNothingAndKeepsItsResults) {
  GameState& s = form.State;
  SetField(s, {"aa......"});
  s.CarryCount = 0;
  s.CursorTint = TintBlue;
  s.CarryOffField = true;
  DrawFieldOn(form);
  const QImage before = form.FIELD.Image().copy();
  JudgeCarriedLump(s);
  DrawCarried(form);
  EXPECT_EQ(form.FIELD.Image(), before);
  EXPECT_EQ(s.CursorTint, TintBlue);
  EXPECT_TRUE(s.CarryOffField);
}

struct CursorCellCase {
  const char* name;
  std::vector<std::string> rows;
  bool drawn;
  Rgb colour;
};

// The small tile is one further along the sheet than the one DrawFieldOn uses: 1 instead of 0 for
// small or unlabelled lumps, 2 instead of 1 from ten blocks on. The colour is not read where drawn
// is false.
const CursorCellCase CursorCellCases[] = {
    {"empty cell", {"........"}, false, 0},
    {"small lump", {"aaa....."}, true, TileColour[1]},
    {"unlabelled block", {"#......."}, true, TileColour[1]},
    {"lump of ten", {"aaaaaaaa", "aa......"}, true, TileColour[2]},
};

TEST_F(FieldDrawing, RedrawingTheCursorCellPaintsASmallTileInItsCorner) {
  for (const CursorCellCase& c : CursorCellCases) {
    SCOPED_TRACE(c.name);
    SetField(form.State, c.rows);
    form.State.CursorCol = 0;
    form.State.CursorRow = 0;
    form.State.BlinkPhase = 10;
    DrawFieldOn(form);
    const QImage before = form.FIELD.Image().copy();
    RedrawCursorCell(form);
    if (!c.drawn) {
      EXPECT_EQ(form.FIELD.Image(), before);
      continue;
    }
    // 28 × 28 at the cell's top-left corner; the rest of the cell keeps the cursor.
    EXPECT_EQ(At(1, 1), c.colour);
    EXPECT_EQ(At(27, 27), c.colour);
    // The mask removes the alpha byte that QImage::pixel returns, since the field's own pixel
    // values carry none.
    EXPECT_EQ(At(30, 30), before.pixel(30, 30) & 0xFFFFFF);
    EXPECT_EQ(At(20, 31), before.pixel(20, 31) & 0xFFFFFF);
  }
}

}  // namespace
