/*
 * Draws pop texts and the notice box on a form's field and compares the pixels with a reference
 * image made by printing the same texts directly. SetUp clears the pop slots, and DrawPass plays
 * one turn of the main loop: clear, draw, advance. StartPopText opens a slot, RaisePopTexts adds
 * to its rise, and the next DrawPass turns that rise into a new height, so the tests make these
 * calls in that order.
 */
#include "presentation/overlays.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "tests/scripted_platform.h"
#include "playfield/pop_texts.h"
#include "presentation/form.h"
#include "tests/test_support.h"

namespace {

struct Print {
  int x, y;
  double size;
  Rgb colour;
  std::string text;
};

// What the field should show: the given plain texts, printed in order on a cleared field.
QImage FieldShowing(Rgb back, const std::vector<Print>& prints) {
  // Must match the size of FIELD, because whole images are compared.
  Surface s(320, 680, back);
  for (const Print& p : prints) {
    s.Font = {p.size, false, false};
    s.ForeColor = p.colour;
    s.CurrentX = p.x;
    s.CurrentY = p.y;
    PrintAt(s, p.text);
  }
  return s.Image();
}

class Overlays : public ::testing::Test {
 protected:
  void SetUp() override {
    EnsureQtApp();
    ClearPopTexts(form.State);
    // As the main loop leaves the field before it draws the overlays.
    form.FIELD.Font.Bold = false;
    form.FIELD.ForeColor = Black;
  }
  int ActiveSlots() const {
    int n = 0;
    for (int k = 0; k < PopSlotCount; ++k) n += form.State.PopScoreText[k].Active;
    return n;
  }
  // One pass of the main loop's overlay drawing on a freshly cleared field.
  void DrawPass() {
    // Drawing comes before advancing, so a text appears where StartPopText or the previous pass
    // left it, and a new height shows one pass later.
    ClearSurface(form.FIELD);
    DrawPopTexts(form);
    AdvancePopTexts(form.State);
  }

  ScriptedPlatform sys;
  Form1 form{sys};
};

// A pop of size blocks in column, with the score text and left edge it must get. The scores fit 10
// · (size − 9)²: 12 blocks give 10 · 9 = 90. The edges fit column · (30 − 3 · digits of the
// score): column 4 with "90" gives 4 · 24 = 96, column 7 with six digits 7 · 12 = 84.
struct PopCase {
  int column;
  int size;
  const char* score;
  int x;
};

const PopCase PopCases[] = {
    {0, 10, "10", 0},
    {4, 12, "90", 96},
    {2, 30, "4410", 36},
    {7, 128, "141610", 84},
};

TEST_F(Overlays, APopShowsItsScoreAndCountAtTheColumnsPlaceBelowTheTop) {
  for (const PopCase& c : PopCases) {
    SCOPED_TRACE(c.score);
    ClearPopTexts(form.State);
    // Read first, because StartPopText moves PopSlot on.
    const int k = form.State.PopSlot;
    StartPopText(form.State, c.column, c.size);
    const PopText& score = form.State.PopScoreText[k];
    const PopText& count = form.State.PopCountText[k];
    EXPECT_EQ(score.Text, c.score);
    EXPECT_EQ(count.Text, std::to_string(c.size));
    EXPECT_EQ(score.X, c.x);
    EXPECT_EQ(count.X, c.x);
    // The very first drawing already stands at the start of the flight.
    DrawPass();
    // Three colours cover the sizes in this table. The texts are printed 2 pixels right of and
    // below their stored place: 155 becomes 157 and 132 becomes 134.
    const Rgb colour = c.size < 20 ? 0x0000FF : c.size < 35 ? 0xAA77CC : 0xFF0000;
    EXPECT_EQ(
        Mismatches(form.FIELD.Image(), FieldShowing(White, {{c.x + 2, 157, 50, colour, c.score},
                                                            {c.x + 2, 134, 25, 0x888888,
                                                             std::to_string(c.size) + "poped!"}})),
        0);
    EXPECT_EQ(form.FIELD.ForeColor, Black);
  }
}

TEST_F(Overlays, BiggerPopsFloatInWarmerColours) {
  // Sizes on both sides of each colour limit, so a limit that is off by one block fails: 19 is
  // still 0x0000FF, 20 already 0x9977FF.
  const std::pair<int, Rgb> colours[] = {
      {10, 0x0000FF}, {19, 0x0000FF}, {20, 0x9977FF}, {24, 0x9977FF}, {25, 0xAA77CC},
      {34, 0xAA77CC}, {35, 0xCC7799}, {44, 0xCC7799}, {45, 0xFFAAAA}, {49, 0xFFAAAA},
      {50, 0xFF5555}, {54, 0xFF5555}, {55, 0xFF0000}, {99, 0xFF0000},
  };
  for (auto [blocks, colour] : colours) {
    SCOPED_TRACE(blocks);
    ClearPopTexts(form.State);
    StartPopText(form.State, 0, blocks);
    DrawPass();
    int score = 0, count = 0;
    for (int y = 0; y < 680; ++y) {
      for (int x = 0; x < 320; ++x) {
        score += form.FIELD.PixelAt(x, y) == colour;
        count += form.FIELD.PixelAt(x, y) == 0x888888;
      }
    }
    EXPECT_GT(score, 100);
    EXPECT_GT(count, 100);
  }
}

TEST_F(Overlays, PopTextsFloatUpFasterAndFasterAndExpireOnTheFourteenthRise) {
  GameState& s = form.State;
  StartPopText(s, 0, 10);
  const int k = 0;
  DrawPass();
  EXPECT_EQ(s.PopScoreText[k].Y, 155);
  // Each 50-ms animation step raises the text by 3, and the next pass moves it.
  const int heights[] = {155, 152, 147, 141, 133, 123, 111, 98, 83, 65, 47, 26, 3};
  // The heights fit 155 less the whole part of rise² / 10. At step 5 the rise is 15, 225 / 10
  // gives 22 and the text stands at 133. At step 14 a rise of 42 would give 176, past the top
  // edge, and the slot is freed instead.
  for (int step = 1; step <= 13; ++step) {
    RaisePopTexts(s);
    DrawPass();
    SCOPED_TRACE("step " + std::to_string(step));
    ASSERT_TRUE(s.PopScoreText[k].Active);
    EXPECT_EQ(s.PopScoreText[k].Y, heights[step - 1]);
    EXPECT_EQ(s.PopCountText[k].Y, heights[step - 1] - 23);
  }
  RaisePopTexts(s);  // 14 steps, 700 ms after the pop
  DrawPass();
  EXPECT_FALSE(s.PopScoreText[k].Active);
  EXPECT_FALSE(s.PopCountText[k].Active);
  EXPECT_EQ(s.PopRise[k], 0.0f);
  // The pass above drew the text once more before freeing it, so the empty field takes another
  // pass to show.
  DrawPass();
  EXPECT_EQ(form.FIELD.Image(), FieldShowing(White, {}));
}

TEST_F(Overlays, AtMostSevenPopTextsFloatAndTheSlotAfterSevenIsZero) {
  GameState& s = form.State;
  s.PopSlot = 0;
  // StartPopText fills the current slot, steps on modulo PopSlotCount and frees the slot it lands
  // on. Pop 8 fills slot 7, PopSlot returns to 0 and the first text goes, which leaves seven.
  for (int pop = 1; pop <= 10; ++pop) {
    SCOPED_TRACE("pop " + std::to_string(pop));
    const int used = (pop - 1) % PopSlotCount;
    StartPopText(s, pop % FieldCols, 10 + pop);
    EXPECT_TRUE(s.PopScoreText[used].Active);
    EXPECT_TRUE(s.PopCountText[used].Active);
    EXPECT_EQ(s.PopSlot, pop % PopSlotCount);
    EXPECT_FALSE(s.PopScoreText[s.PopSlot].Active);
    EXPECT_FALSE(s.PopCountText[s.PopSlot].Active);
    EXPECT_EQ(ActiveSlots(), std::min(pop, 7));
  }
  // A slot freed partway up starts its next text from the bottom again.
  const int reused = s.PopSlot;
  // The state of a text after nine steps: 27 · 27 / 10 gives 72, and 155 − 72 = 83.
  s.PopRise[reused] = 27.0f;
  s.PopScoreText[reused].Y = 83;
  StartPopText(s, 0, 10);
  EXPECT_EQ(s.PopRise[reused], 0.0f);
  EXPECT_EQ(s.PopScoreText[reused].Y, 155);
  EXPECT_EQ(s.PopCountText[reused].Y, 132);
  // A freed slot neither rises nor shows.
  RaisePopTexts(s);
  const int freed = s.PopSlot;
  for (int k = 0; k < PopSlotCount; ++k) EXPECT_EQ(s.PopRise[k], k == freed ? 0.0f : 3.0f) << k;
  ClearPopTexts(s);
  DrawPass();
  EXPECT_EQ(form.FIELD.Image(), FieldShowing(White, {}));
}

TEST_F(Overlays, TheNoticeIsABlackFramedWhiteBoxWithItsText) {
  constexpr Rgb Warning = 0xFF5555;  // a field colour that the white box stands out against
  constexpr int left = 151, top = 200, width = 169, height = 35;
  GameState& s = form.State;
  s.NoticeShown = true;
  s.NoticeLeft = left;
  s.NoticeTop = top;
  s.NoticeWidth = width;
  s.NoticeHeight = height;
  s.NoticeText = "Don't MOVE";
  form.FIELD.SetBackColor(Warning);
  DrawNoticeBox(form);

  const Surface& f = form.FIELD;
  // right is 319, the field's last column, so the loop over y has no outside pixel to check on
  // that side.
  const int right = left + width - 1, bottom = top + height - 1;
  for (int x = left; x <= right; ++x) {
    ASSERT_EQ(f.PixelAt(x, top), Black) << x;
    ASSERT_EQ(f.PixelAt(x, bottom), Black) << x;
    ASSERT_EQ(f.PixelAt(x, top - 1), Warning) << x;
    ASSERT_EQ(f.PixelAt(x, bottom + 1), Warning) << x;
  }
  for (int y = top; y <= bottom; ++y) {
    ASSERT_EQ(f.PixelAt(left, y), Black) << y;
    ASSERT_EQ(f.PixelAt(right, y), Black) << y;
    ASSERT_EQ(f.PixelAt(left - 1, y), Warning) << y;
  }
  // Inside the frame: the text in black 24-pt from (left + 2, top + 2) on white.
  const QRect inside(left + 1, top + 1, width - 2, height - 2);
  const QImage text = FieldShowing(White, {{left + 2, top + 2, 24, Black, "Don't MOVE"}});
  EXPECT_EQ(Mismatches(f.Image().copy(inside), text.copy(inside)), 0);
  // Two blank insides would match as well, so the box must also hold black ink.
  int inked = 0;
  for (int y = inside.top(); y <= inside.bottom(); ++y) {
    for (int x = inside.left(); x <= inside.right(); ++x) inked += f.PixelAt(x, y) == Black;
  }
  EXPECT_GT(inked, 50);
  EXPECT_EQ(f.DrawWidth, 2);
}

TEST_F(Overlays, AHiddenNoticeDrawsNothing) {
  GameState& s = form.State;
  // The box is otherwise fully described, so NoticeShown alone has to keep it off the field.
  s.NoticeShown = false;
  s.NoticeLeft = 40;
  s.NoticeTop = 40;
  s.NoticeWidth = 143;
  s.NoticeHeight = 35;
  s.NoticeText = "NO SHIFT";
  DrawNoticeBox(form);
  EXPECT_EQ(form.FIELD.Image(), FieldShowing(White, {}));
}

}  // namespace
