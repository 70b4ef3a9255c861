#include "presentation/surface.h"

#include <gtest/gtest.h>

#include <QPainter>
#include <cstdlib>
#include <functional>
#include <string>

#include "platform/scripted_platform.h"
#include "presentation/form.h"
#include "tests/test_support.h"

namespace {

class Surfaces : public ::testing::Test {
 protected:
  void SetUp() override { EnsureQtApp(); }
  ScriptedPlatform sys;
  Form1 form{sys};
};

bool AllPixelsAre(const Surface& s, Rgb colour) {
  for (int y = 0; y < s.ScaleHeight(); ++y) {
    for (int x = 0; x < s.ScaleWidth(); ++x) {
      if (s.PixelAt(x, y) != colour) return false;
    }
  }
  return true;
}

TEST_F(Surfaces, SettingTheBackColourWipesEverythingDrawn) {
  for (Surface* s : {&form.Window, &form.FIELD, &form.KIROKU}) {
    FillBox(*s, 10, 10, 50, 50, 0x123456);
    FrameBox(*s, 30, 30, 80, 80, 0xFF0000);
    s->ForeColor = 0x00FF00;
    s->CurrentX = 20;
    s->CurrentY = 100;
    PrintAt(*s, "ぽろむに GO!!");
    s->SetBackColor(0xFFFF55);
    EXPECT_TRUE(AllPixelsAre(*s, 0xFFFF55));
  }
}

struct FrameCase {
  const char* name;
  Surface Form1::*surface;
  bool interiorFilled;
};

TEST_F(Surfaces, AFrameBoxFillsItsInsideOnlyWhereTheFillStyleIsSolid) {
  constexpr Rgb Beneath = 0x3366FF;
  constexpr Rgb FillGreen = 0x00AA00;
  constexpr Rgb Edge = 0xFFFF00;
  const FrameCase cases[] = {
      {"field, solid", &Form1::FIELD, true},
      {"records panel, transparent", &Form1::KIROKU, false},
  };
  for (const FrameCase& c : cases) {
    SCOPED_TRACE(c.name);
    Surface& s = form.*c.surface;
    s.FillColor = FillGreen;
    FillBox(s, 30, 30, 80, 80, Beneath);
    FrameBox(s, 40, 40, 60, 60, Edge);
    EXPECT_EQ(s.PixelAt(70, 70), c.interiorFilled ? FillGreen : Beneath);
    EXPECT_EQ(s.PixelAt(42, 70), c.interiorFilled ? FillGreen : Beneath);
    for (auto [x, y] : {std::pair{40, 70}, {99, 70}, {70, 40}, {70, 99}}) {
      EXPECT_EQ(s.PixelAt(x, y), Edge) << x << "," << y;
    }
    EXPECT_EQ(s.PixelAt(36, 70), Beneath);
    EXPECT_EQ(s.PixelAt(103, 70), Beneath);
  }
}

// A 2-px pen is centred on the box's border, so it reaches one pixel out on the top and left; a
// 1-px pen covers exactly the box.
TEST_F(Surfaces, ABoxCoversOneMorePixelUpAndLeftWithTheTwoPixelPen) {
  for (int width : {1, 2}) {
    Surface s(100, 100, White);
    s.DrawWidth = width;
    FillBox(s, 8, 8, 40, 40, Black);
    const int first = width == 2 ? 7 : 8;
    SCOPED_TRACE("pen " + std::to_string(width));
    EXPECT_EQ(s.PixelAt(first - 1, 20), White);
    EXPECT_EQ(s.PixelAt(first, 20), Black);
    EXPECT_EQ(s.PixelAt(20, first - 1), White);
    EXPECT_EQ(s.PixelAt(20, first), Black);
    EXPECT_EQ(s.PixelAt(47, 47), Black);
    EXPECT_EQ(s.PixelAt(48, 20), White);
    EXPECT_EQ(s.PixelAt(20, 48), White);
  }
}

struct InvertCase {
  const char* name;
  std::function<void(Surface&)> draw;
  int x, y;
  Rgb normal;
};

TEST_F(Surfaces, TheInvertedModeSetsEveryPixelToTheInverseColour) {
  QImage tile(10, 10, QImage::Format_RGB32);
  tile.fill(QColor(0x12, 0x34, 0x56));
  const InvertCase cases[] = {
      {"fill box", [](Surface& s) { FillBox(s, 10, 10, 20, 20, 0x070700); }, 20, 20, 0x070700},
      {"frame edge", [](Surface& s) { FrameBox(s, 10, 10, 20, 20, 0x00FF80); }, 10, 20, 0x00FF80},
      {"frame fill",
       [](Surface& s) {
         s.FillColor = 0x202020;
         FrameBox(s, 10, 10, 20, 20, 0x00FF80);
       },
       20, 20, 0x202020},
      {"tile", [&tile](Surface& s) { PaintTile(s, tile, 10, 10, 20, 20); }, 20, 20, 0x123456},
  };
  for (const InvertCase& c : cases) {
    SCOPED_TRACE(c.name);
    Surface s(60, 60, White);
    s.DrawWidth = 2;
    c.draw(s);
    EXPECT_EQ(s.PixelAt(c.x, c.y), c.normal);
    s.Mode = DrawMode::Invert;
    c.draw(s);
    EXPECT_EQ(s.PixelAt(c.x, c.y), c.normal ^ 0xFFFFFF);
    EXPECT_EQ(s.PixelAt(50, 50), White);
  }
  Surface s(60, 60, White);
  s.Mode = DrawMode::Invert;
  FillBox(s, 10, 10, 20, 20, 0x070700);
  EXPECT_EQ(s.PixelAt(20, 20), 0xF8F8FFu);
  // Clearing is a drawing like the others: inverted, it leaves the inverse of the back colour.
  s.SetBackColor(0x123456);
  ClearSurface(s);
  EXPECT_TRUE(AllPixelsAre(s, 0xEDCBA9));
  EXPECT_EQ(s.BackColor(), 0x123456u);
}

TEST_F(Surfaces, PrintedTextDrawsOnlyItsGlyphsFromThePenDownAndRight) {
  Surface s(200, 80, White);
  FillBox(s, 0, 0, 200, 80, 0xFF0000);
  s.Font = {18, true, false};
  s.ForeColor = Black;
  s.CurrentX = 20;
  s.CurrentY = 15;
  PrintAt(s, "ぽろむに");
  int left = 200, top = 80, right = -1, bottom = -1, red = 0;
  for (int y = 0; y < 80; ++y) {
    for (int x = 0; x < 200; ++x) {
      const Rgb p = s.PixelAt(x, y);
      if (p == 0xFF0000) {
        ++red;
        continue;
      }
      left = std::min(left, x);
      right = std::max(right, x);
      top = std::min(top, y);
      bottom = std::max(bottom, y);
    }
  }
  const int size = PointsToPixels(18);
  EXPECT_GE(left, 20);
  EXPECT_LE(left, 20 + size / 4);
  EXPECT_GE(top, 15 - 1);  // an antialiased edge may just touch the line above
  EXPECT_LE(bottom, 15 + size * 3 / 2);
  EXPECT_GT(right - left, 2 * size);
  // Between and inside the glyphs the red beneath still shows.
  EXPECT_GT(red, 200 * 80 - (right - left + 1) * (bottom - top + 1) + 50);
}

struct PrintCase {
  SurfaceFont font;
  std::string text;
  Rgb colour;
};

// Large prints are kept as finished images; they must land exactly where, and look as, the
// toolkit draws them.
TEST_F(Surfaces, PrintsOfEverySizeLandWhereTheToolkitDrawsThem) {
  const PrintCase cases[] = {
      {{18, true, false}, "ぽろむに", 0x000000}, {{24, false, false}, "Don't MOVE", 0x000000},
      {{50, false, false}, "4410", 0xAA77CC},    {{50, false, true}, "READY?", 0x770000},
      {{80, false, true}, "GO!!", 0xFF7777},
  };
  for (const PrintCase& c : cases) {
    SCOPED_TRACE(c.text);
    Surface s(320, 200, White);
    for (int pass = 0; pass < 2; ++pass) {  // the second print comes from what the first kept
      ClearSurface(s);
      s.Font = c.font;
      s.ForeColor = c.colour;
      s.CurrentX = 37;
      s.CurrentY = 41;
      PrintAt(s, c.text);

      QImage direct(320, 200, QImage::Format_RGB32);
      direct.fill(Qt::white);
      const QFont font = SurfaceQFont(c.font);
      QPainter p(&direct);
      p.setRenderHint(QPainter::TextAntialiasing, true);
      p.setFont(font);
      p.setPen(ToQColor(c.colour));
      p.drawText(QPointF(37, 41 + QFontMetrics(font).ascent()), QString::fromStdString(c.text));
      p.end();
      EXPECT_EQ(Mismatches(s.Image(), direct), 0);
      EXPECT_EQ(s.CurrentX,
                37 + QFontMetrics(font).horizontalAdvance(QString::fromStdString(c.text)));
    }
  }
}

}  // namespace
