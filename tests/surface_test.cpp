#include "presentation/surface.h"

#include <gtest/gtest.h>

#include <QPainter>
#include <cstdlib>
#include <functional>
#include <ostream>
#include <set>
#include <string>

#include "presentation/form.h"
#include "tests/scripted_platform.h"
#include "tests/test_support.h"

namespace {

// Members are built in declaration order, so sys has to stand before form, which is constructed
// from it.
class Surfaces : public ::testing::Test {
 protected:
  void SetUp() override { EnsureQtApp(); }
  ScriptedPlatform sys;
  Form1 form{sys};
};

// Stops at the first pixel that differs. A surface without pixels would pass.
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
    // No ClearSurface follows: setting the colour must itself repaint the whole surface, covering
    // the boxes and the text drawn above.
    s->SetBackColor(0xFFFF55);
    EXPECT_TRUE(AllPixelsAre(*s, 0xFFFF55));
  }
}

struct FrameCase {
  const char* name;
  // A pointer to member lets the constant table name a surface before any form exists; the test
  // applies it to the fixture's own form.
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
    // Both surfaces get the same fill colour, so a different inside can come only from the fill
    // style each one already has.
    s.FillColor = FillGreen;
    FillBox(s, 30, 30, 80, 80, Beneath);
    FrameBox(s, 40, 40, 60, 60, Edge);
    EXPECT_EQ(s.PixelAt(70, 70), c.interiorFilled ? FillGreen : Beneath);
    // Two pixels in from the left edge at 40, so the border may cover 40 and 41 but not reach 42.
    EXPECT_EQ(s.PixelAt(42, 70), c.interiorFilled ? FillGreen : Beneath);
    // The middle of each side. The box starts at 40 and is 60 long, so its last pixel is 40 + 60 -
    // 1 = 99.
    for (auto [x, y] : {std::pair{40, 70}, {99, 70}, {70, 40}, {70, 99}}) {
      EXPECT_EQ(s.PixelAt(x, y), Edge) << x << "," << y;
    }
    // The box beneath covers 30 to 109, so 36 and 103 lie on it but outside the frame, and must
    // keep its colour.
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
    // The far edge is the same for both pens: 8 + 40 - 1 = 47 is the last black pixel and 48 is
    // still white.
    EXPECT_EQ(s.PixelAt(47, 47), Black);
    EXPECT_EQ(s.PixelAt(48, 20), White);
    EXPECT_EQ(s.PixelAt(20, 48), White);
  }
}

// The pixel at x, y must show normal after a plain draw and its complement after an inverted one.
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
         // Without this the inside would take whatever fill colour the surface starts with, and
         // the probe at 20, 20 would have no known value.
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
    // The inverted draw lands on the normal one, so combining the colour with itself by exclusive
    // or would give black and fail. Inverting the pixels beneath would still pass here; the box
    // drawn on white below tells that apart.
    s.Mode = DrawMode::Invert;
    c.draw(s);
    EXPECT_EQ(s.PixelAt(c.x, c.y), c.normal ^ 0xFFFFFF);
    EXPECT_EQ(s.PixelAt(50, 50), White);
  }
  Surface s(60, 60, White);
  s.Mode = DrawMode::Invert;
  FillBox(s, 10, 10, 20, 20, 0x070700);
  // 0xFFFFFF - 0x070700 = 0xF8F8FF, the complement of the box's colour. Inverting the white
  // beneath would have given black instead.
  EXPECT_EQ(s.PixelAt(20, 20), 0xF8F8FFu);
  // Clearing is a drawing like the others: inverted, it leaves the inverse of the back colour.
  s.SetBackColor(0x123456);
  ClearSurface(s);
  EXPECT_TRUE(AllPixelsAre(s, 0xEDCBA9));
  // Inversion affects the pixels drawn, while the stored back colour stays as it was set.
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
  // The limits start beyond the opposite sides, so the first pixel that is not red sets all four.
  // If nothing is printed, right stays at -1 and the checks below fail.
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
  // The limits are fractions of the font's pixel size rather than exact positions, since the glyph
  // shapes depend on the font that Qt finds.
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
      // The first print has to go, or the soft edges of the second would blend with it and come
      // out darker than in the direct drawing.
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
      // CurrentY is the top of the line, while drawText takes the baseline, so the font's ascent
      // is added to 41.
      p.drawText(QPointF(37, 41 + QFontMetrics(font).ascent()), QString::fromStdString(c.text));
      p.end();
      EXPECT_EQ(Mismatches(s.Image(), direct), 0);
      // The pen ends at its start, 37, plus the text's advance, which need not equal the width of
      // the visible glyphs.
      EXPECT_EQ(s.CurrentX,
                37 + QFontMetrics(font).horizontalAdvance(QString::fromStdString(c.text)));
    }
  }
}

}  // namespace

// The same drawing on a surface that the window shows at 1× and on one it shows enlarged.
struct ViewCase {
  const char* name;
  std::function<void(Surface&, const QImage& sheet)> draw;
};

// GoogleTest finds this by argument-dependent lookup, so it must stay in the namespace of
// ViewCase. Failures then show the case's name instead of its raw bytes.
void PrintTo(const ViewCase& c, std::ostream* os) {
  *os << c.name;
}

QImage TestSheet() {
  QImage sheet(160, 40, QImage::Format_RGB32);
  for (int y = 0; y < 40; ++y) {
    // Red gives the column and green the row, so no two pixels are alike and a shift by one pixel
    // shows. The largest green, 39 * 6 = 234, still fits a byte.
    for (int x = 0; x < 160; ++x) sheet.setPixel(x, y, qRgb(x, y * 6, (x * y) & 0xFF));
  }
  return sheet;
}

// Tiles here are drawn at the size of their part of the sheet, and no case prints text. Resized
// tiles and text may differ from plain pixel repetition in an enlarged view, so they have tests of
// their own.
const ViewCase ViewCases[] = {
    {"filled box", [](Surface& s, const QImage&) { FillBox(s, 10.5, 20, 33, 17, 0x123456); }},
    {"box with the wide pen",
     [](Surface& s, const QImage&) {
       s.DrawWidth = 2;
       FillBox(s, 10, 20, 40, 40, 0x00AA00);
     }},
    {"inverted box",
     [](Surface& s, const QImage&) {
       s.Mode = DrawMode::Invert;
       // Starts above the surface: of the rows -20 to 19 just 0 to 19 can show, which tests the
       // cut at the edge at each scale.
       FillBox(s, 0, -20, 40, 40, 0x070700);
     }},
    {"framed box",
     [](Surface& s, const QImage&) {
       s.DrawWidth = 2;
       s.FillColor = 0xFF0000;
       FrameBox(s, 46.5, 46.5, 25.5, 25.5, White);
     }},
    {"corners", [](Surface& s, const QImage&) { FillCorners(s, 60, 80, 20, 30, 0x7799FF); }},
    {"tile copied",
     [](Surface& s, const QImage& sheet) { PaintTile(s, sheet, 40, 80, 40, 40, 120, 0, 40, 40); }},
    {"inverted tile",
     [](Surface& s, const QImage& sheet) {
       s.Mode = DrawMode::Invert;
       PaintTile(s, sheet, 3, 5, 40, 40, 80, 0, 40, 40);
     }},
    {"cleared",
     [](Surface& s, const QImage&) {
       FillBox(s, 0, 0, 50, 50, 0x123456);
       ClearSurface(s);
     }},
};

class EnlargedView : public ::testing::TestWithParam<ViewCase> {
 protected:
  void SetUp() override { EnsureQtApp(); }
};

TEST_P(EnlargedView, DrawsBoxesAndPicturesPixelForPixelAndLeavesTheGamesPictureAlone) {
  const QImage sheet = TestSheet();
  Surface plain(120, 160, White);
  GetParam().draw(plain, sheet);
  for (int scale : {2, 3}) {
    SCOPED_TRACE(scale);
    Surface enlarged(120, 160, White);
    // Set before drawing, so that the drawing itself has to handle the scale. Set afterwards, the
    // view would merely be enlarged from the finished picture.
    enlarged.SetViewScale(scale);
    GetParam().draw(enlarged, sheet);
    EXPECT_EQ(enlarged.Image(), plain.Image());
    // FastTransformation repeats pixels without blending: at scale 2 each game pixel becomes a 2
    // by 2 block, and the view measures 240 by 320.
    EXPECT_EQ(enlarged.ViewImage(),
              plain.Image().scaled(plain.Image().size() * scale, Qt::IgnoreAspectRatio,
                                   Qt::FastTransformation));
  }
}

INSTANTIATE_TEST_SUITE_P(Drawing, EnlargedView, ::testing::ValuesIn(ViewCases),
                         [](const auto& info) {
                           // GoogleTest accepts only letters, digits and underscores in these
                           // names, so "filled box" becomes "filled_box". Names must also differ
                           // between cases.
                           std::string name = info.param.name;
                           for (char& ch : name)
                             if (ch == ' ') ch = '_';
                           return name;
                         });

TEST_F(Surfaces, AnEnlargedTileDrawnSmallerShowsOnlyThePicturesOwnColours) {
  const QImage sheet = TestSheet();
  const QImage tile = sheet.copy(40, 0, 40, 40);
  Surface plain(120, 160, White);
  PaintTile(plain, sheet, 40, 80, 28, 28, 40, 0, 40, 40);
  Surface enlarged(120, 160, White);
  enlarged.SetViewScale(2);
  PaintTile(enlarged, sheet, 40, 80, 28, 28, 40, 0, 40, 40);
  EXPECT_EQ(enlarged.Image(), plain.Image());
  std::set<QRgb> colours;
  for (int y = 0; y < 40; ++y) {
    for (int x = 0; x < 40; ++x) colours.insert(tile.pixel(x, y));
  }
  int blended = 0;
  for (int y = 160; y < 216; ++y) {
    // The 28-pixel tile at 40, 80 covers 80 to 135 across and 160 to 215 down in the doubled view.
    // A pixel counts as blended when its colour occurs nowhere in the source tile.
    for (int x = 80; x < 136; ++x) blended += colours.count(enlarged.ViewImage().pixel(x, y)) == 0;
  }
  EXPECT_EQ(blended, 0) << "no smoothing between the picture's pixels";
}

// Gives the smallest rectangle around the pixels that are not white, or a null one if there are
// none. The mask drops the alpha byte that QRgb carries above the colour.
QRect InkOn(const QImage& image) {
  QRect ink;
  for (int y = 0; y < image.height(); ++y) {
    for (int x = 0; x < image.width(); ++x) {
      if ((image.pixel(x, y) & 0xFFFFFF) != White) ink |= QRect(x, y, 1, 1);
    }
  }
  return ink;
}

TEST_F(Surfaces, EnlargedTextIsDrawnAtItsOwnSizeNotBlownUp) {
  auto print = [](Surface& s) {
    s.Font = {24, false, false};
    s.ForeColor = Black;
    s.CurrentX = 10;
    s.CurrentY = 10;
    PrintAt(s, "Don't MOVE ぽろむに");
    return s.CurrentX;
  };
  Surface plain(300, 60, White);
  const double plainPen = print(plain);
  Surface enlarged(300, 60, White);
  enlarged.SetViewScale(2);
  EXPECT_EQ(print(enlarged), plainPen) << "the pen moves as at 1×";
  EXPECT_EQ(enlarged.Image(), plain.Image());
  const QImage blownUp = plain.Image().scaled(600, 120);
  // Crisp glyphs differ from doubled pixels along every edge, yet stand where the doubled ones do.
  EXPECT_GT(Mismatches(enlarged.ViewImage(), blownUp), 200);
  const QRect doubled = InkOn(blownUp);
  const QRect drawn = InkOn(enlarged.ViewImage());
  // Four view pixels are two game pixels at this scale, which leaves room for glyph shapes that
  // differ between the two font sizes.
  for (int edge : {drawn.left() - doubled.left(), drawn.top() - doubled.top(),
                   drawn.right() - doubled.right(), drawn.bottom() - doubled.bottom()})
    EXPECT_LE(std::abs(edge), 4);
}

namespace {

// A picture whose larger drawings are their own: each size a pattern of its own pixel grid, a
// checkerboard of single pixels that no enlargement of a smaller one makes.
QImage Checkers(QSize size, QRgb a, QRgb b) {
  QImage image(size, QImage::Format_RGB32);
  for (int y = 0; y < size.height(); ++y)
    for (int x = 0; x < size.width(); ++x) image.setPixel(x, y, (x + y) % 2 ? a : b);
  return image;
}

Picture DrawnAtEverySize() {
  Picture picture;
  picture.Image = Checkers({160, 40}, qRgb(200, 0, 0), qRgb(0, 0, 200));
  picture.Larger = std::make_shared<LargerSizes>(
      std::array<QImage, 2>{Checkers({320, 80}, qRgb(0, 200, 0), qRgb(0, 0, 0)),
                            Checkers({480, 120}, qRgb(250, 250, 0), qRgb(0, 90, 90))});
  return picture;
}

}  // namespace

// A drawing of every kind of operation: texts over boxes, a frame, tiles from a picture drawn
// once and from one drawn at several sizes, parts drawn under a clip and in the inverted mode.
void DrawEveryKind(Surface& s, const QImage& sheet, const Picture& sized) {
  FillBox(s, 10, 10, 30, 30, 0x123456);
  s.ForeColor = Black;
  s.Font = {18, true, false};
  s.CurrentX = 12;
  s.CurrentY = 14;
  PrintAt(s, "GO ぽろむに");
  s.DrawWidth = 2;
  s.Fill = FillStyle::Transparent;
  FrameBox(s, 5.5, 50, 70, 30, 0xFF0000);
  PaintTile(s, sheet, 40, 80, 40, 40, 120, 0, 40, 40);
  PaintTile(s, sized, 60, 100, 28, 28, 40, 0, 40, 40);
  s.SetClip(QRect(20, 20, 45, 90));
  s.Mode = DrawMode::Invert;
  FillBox(s, 0, 60, 100, 20, 0x070700);
  PaintTile(s, sized, 30, 30, 40, 40, 80, 0, 40, 40);
  s.Mode = DrawMode::Normal;
  s.CurrentX = 0;
  s.CurrentY = 90;
  PrintAt(s, "clipped");
  s.ClearClip();
}

// A change of scale draws what the surface shows anew at the new scale: as sharp as if the game
// had drawn it all there, and back at 1× as the game's own picture. Only what was drawn since the
// last wipe shows.
TEST_F(Surfaces, AChangeOfScaleDrawsWhatIsShownAsIfDrawnAtTheNewScale) {
  const QImage sheet = TestSheet();
  const Picture sized = DrawnAtEverySize();
  Surface changed(120, 160, White);
  FillBox(changed, 0, 0, 120, 160, 0x00FF00);
  changed.SetBackColor(0xFFFFAA);
  DrawEveryKind(changed, sheet, sized);
  for (const double scale : {3.0, 1.5, 2.0, 1080.0 / ClientHeight, 1.0}) {
    for (const bool alsoGamePicture : {false, true}) {
      SCOPED_TRACE(testing::Message() << scale << (alsoGamePicture ? " with" : " without"));
      changed.SetViewScale(scale, alsoGamePicture);
      Surface fresh(120, 160, 0xFFFFAA);
      fresh.SetViewScale(scale, alsoGamePicture);
      DrawEveryKind(fresh, sheet, sized);
      EXPECT_EQ(Mismatches(changed.ViewImage(), fresh.ViewImage()), 0);
      if (changed.KeepsGamePicture()) {
        EXPECT_EQ(Mismatches(changed.Image(), fresh.Image()), 0);
      }
    }
  }
  EXPECT_EQ(&changed.ViewImage(), &changed.Image());
}

// What moved with the field's rise, and what a smaller or larger surface keeps of its picture,
// is drawn anew where it stands now.
TEST_F(Surfaces, AfterARiseOrAResizeAChangeOfScaleDrawsThePictureWhereItStandsNow) {
  const QImage sheet = TestSheet();
  const Picture sized = DrawnAtEverySize();
  struct Case {
    const char* name;
    std::function<void(Surface&)> change;
  };
  const Case cases[] = {
      {"a rise", [](Surface& s) { s.ScrollUp(40); }},
      {"a rise and a drawing in the uncovered strip",
       [](Surface& s) {
         s.ScrollUp(40);
         FillBox(s, 0, 130, 50, 10, 0x0000FF);
       }},
      {"a smaller surface", [](Surface& s) { s.Resize(70, 90); }},
      {"a larger surface",
       [](Surface& s) {
         s.Resize(150, 200);
         FillBox(s, 100, 150, 40, 40, 0xFF00FF);
       }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // At 1× the game's picture is what was drawn there; each change of scale draws it anew.
    Surface s(120, 160, White);
    DrawEveryKind(s, sheet, sized);
    c.change(s);
    const QImage atOnce = s.Image().copy();
    for (const double scale : {2.0, 1.0}) {
      s.SetViewScale(scale, false);
      if (scale == 1.0) {
        EXPECT_EQ(Mismatches(s.Image(), atOnce), 0);
        continue;
      }
      // Drawn at 2× with every pixel on a pixel, the rise and the resize keep the view as drawing
      // there makes it.
      Surface along(120, 160, White);
      along.SetViewScale(scale, false);
      DrawEveryKind(along, sheet, sized);
      c.change(along);
      EXPECT_EQ(Mismatches(s.ViewImage(), along.ViewImage()), 0);
    }
  }
}

// A surface drawn over and over keeps only what still shows: a picture drawn whole many times,
// or in parts under a clip, keeps no more operations than a few pictures' worth.
TEST_F(Surfaces, WhatIsKeptOfTheDrawingsStaysAsSmallAsWhatShows) {
  const QImage sheet = TestSheet();
  const Picture sized = DrawnAtEverySize();
  Surface once(120, 160, White);
  DrawEveryKind(once, sheet, sized);
  const std::size_t onePicture = once.Drawn().size();
  Surface s(120, 160, White);
  for (int pass = 0; pass < 500; ++pass) {
    s.SetClip(pass % 2 == 0 ? QRect() : QRect(0, (pass * 7) % 160, 120, 20));
    ClearSurface(s);
    s.ClearClip();
    DrawEveryKind(s, sheet, sized);
  }
  EXPECT_LE(s.Drawn().size(), 4 * onePicture);
  s.SetBackColor(White);
  EXPECT_TRUE(s.Drawn().empty()) << "a wipe leaves nothing to draw again";
}

TEST_F(Surfaces, AnEnlargedViewTakesThePictureDrawnAtItsScale) {
  const Picture picture = DrawnAtEverySize();
  for (int scale : {1, 2, 3}) {
    SCOPED_TRACE(scale);
    Surface s(120, 160, White);
    s.SetViewScale(scale);
    PaintTile(s, picture, 40, 80, 40, 40, 120, 0, 40, 40);
    const QImage& drawn = picture.DrawnAt(scale);
    // Target and source grow alike: at scale 2 the part at 240, 0, 80 pixels square, must arrive
    // unchanged at 80, 160.
    EXPECT_EQ(s.ViewImage().copy(40 * scale, 80 * scale, 40 * scale, 40 * scale),
              drawn.copy(120 * scale, 0, 40 * scale, 40 * scale));
    EXPECT_EQ(s.Image().copy(40, 80, 40, 40), picture.Image.copy(120, 0, 40, 40))
        << "the game's own picture takes the picture at its own size";
  }
}

// The window's pictures wait to be loaded larger until a view draws one, and then only at the
// size that view draws from; a view at another scale takes its own size in place of the last,
// and draws what a picture loaded at every size draws.
TEST_F(Surfaces, TheGamesPicturesAreLoadedLargerOnlyAtTheSizeAViewDrawsFrom) {
  const std::vector<const Picture*> pictures = {&form.GRP, &form.INTRO, &form.OVERWORK};
  for (const Picture* picture : pictures) EXPECT_EQ(picture->Larger->Loaded(), 0);
  Picture everySize = form.INTRO;
  everySize.Larger = std::make_shared<LargerSizes>(
      std::array<QImage, 2>{form.INTRO.Larger->At(2), form.INTRO.Larger->At(3)});
  Surface window(ClientWidth, ClientHeight, White);
  Surface fresh(ClientWidth, ClientHeight, White);
  window.SetViewScale(3, false);
  for (double scale : {3.0, 2.0, 2.5, 1.5}) {
    SCOPED_TRACE(scale);
    if (scale == 3.0) {
      PaintTile(window, form.INTRO, 36, 138, form.INTRO.Width(), form.INTRO.Height());
    } else {
      window.SetViewScale(scale, false);
    }
    fresh.SetBackColor(White);
    fresh.SetViewScale(scale, false);
    PaintTile(fresh, everySize, 36, 138, everySize.Width(), everySize.Height());
    EXPECT_EQ(window.ViewImage(), fresh.ViewImage());
    EXPECT_EQ(form.INTRO.Larger->Loaded(), 1) << "only the size the view draws from";
  }
  EXPECT_EQ(form.GRP.Larger->Loaded(), 0) << "a picture no view drew";
  EXPECT_EQ(form.OVERWORK.Larger->Loaded(), 0);
}

// The window paints a picture shown at a whole scale straight from its size drawn there, as the
// title's logo slides in: each larger size covers its own pixels, not those of the game's size.
TEST_F(Surfaces, TheGamesLargerPicturesPaintPixelForPixelWherePutWhole) {
  for (Picture* picture : {&form.GRP, &form.INTRO, &form.OVERWORK}) {
    for (int scale : {2, 3}) {
      SCOPED_TRACE(scale);
      const QImage& drawn = picture->DrawnAt(scale);
      ASSERT_EQ(drawn.size(), picture->Image.size() * scale);
      QImage painted(drawn.size(), QImage::Format_RGB32);
      painted.fill(Qt::magenta);
      QPainter(&painted).drawImage(QPoint(), drawn);
      EXPECT_EQ(painted, drawn);
    }
  }
}

// A hidden surface wiped at a large scale holds no view until it is drawn on or looked at, and
// shows all the while what a view wiped and kept would: through a scroll, a resize and a new
// scale. One on show keeps its view through a wipe.
TEST_F(Surfaces, AWipedHiddenViewHoldsNoPixelsUntilItIsDrawnOn) {
  const Picture sized = DrawnAtEverySize();
  Surface s(320, 680, Black);
  s.Visible = false;
  s.SetViewScale(3, false);
  const qsizetype gamePicture = QImage(320, 680, QImage::Format_RGB32).sizeInBytes();
  const auto draw = [&](Surface& on) {
    FillBox(on, 10, 20, 100, 40, 0x336699);
    PaintTile(on, sized, 40, 400, 160, 40);
  };
  draw(s);
  EXPECT_GT(s.PixelBytes(), gamePicture * 8) << "a view at 3× holds nine times the pixels";
  s.SetBackColor(White);
  EXPECT_EQ(s.PixelBytes(), 0) << "wiped, the view lets its pixels go, and the game's picture "
                                  "that only the view is drawn beside holds none";
  Surface shown(320, 680, Black);
  shown.SetViewScale(3, false);
  draw(shown);
  shown.SetBackColor(White);
  EXPECT_EQ(shown.PixelBytes(), 9 * gamePicture) << "on show, the view stays for what comes";
  s.ScrollUp(4);
  s.Resize(320, 600);
  s.SetViewScale(2.5, false);
  EXPECT_EQ(s.PixelBytes(), Surface(320, 600, White).PixelBytes());
  Surface kept(320, 600, White);
  kept.SetViewScale(2.5, false);
  EXPECT_EQ(s.ViewImage(), kept.ViewImage()) << "looked at, it shows the back colour";
  draw(s);
  draw(kept);
  EXPECT_EQ(s.ViewImage(), kept.ViewImage());
  s.SetBackColor(Black);
  draw(s);
  kept.SetBackColor(Black);
  draw(kept);
  EXPECT_EQ(s.ViewImage(), kept.ViewImage());
}

// At 1× the game's picture is the view: a hidden surface wiped (the records panel for most of a
// game, the field on the title) holds none of its pixels, through a scroll, a resize and a
// change of scale, and reads and draws as one that kept them; one on show keeps them.
TEST_F(Surfaces, AWipedHiddenSurfaceAtItsOwnSizeHoldsNoPixelsAndShowsItsBackColour) {
  Surface s(320, 680, Black);
  Surface kept(320, 680, Black);
  const auto draw = [](Surface& on) {
    FillBox(on, 10, 20, 100, 40, 0x336699);
    PrintAt(on, "得点");
  };
  for (Surface* each : {&s, &kept}) draw(*each);
  s.Visible = false;
  s.SetBackColor(White);
  EXPECT_EQ(s.PixelBytes(), 0);
  kept.SetBackColor(White);
  EXPECT_GT(kept.PixelBytes(), 0) << "on show, the picture stays for what comes";
  for (Surface* each : {&s, &kept}) {
    each->ScrollUp(40);
    each->Resize(320, 640);
    each->SetViewScale(2, false);
    each->SetViewScale(1);
  }
  EXPECT_EQ(s.PixelBytes(), 0);
  EXPECT_EQ(s.PixelAt(319, 639), White);
  EXPECT_EQ(s.Image(), kept.Image()) << "looked at, it shows the back colour";
  for (Surface* each : {&s, &kept}) draw(*each);
  EXPECT_EQ(s.ViewImage(), kept.ViewImage());
}

// The prints a surface keeps are bounded by the bytes of their ink, and the bound grows with the
// square of the view's scale: a long game's many floating texts at 3× stay within it, while the
// prints of one screen stay kept.
TEST_F(Surfaces, KeptPrintsStayWithinABudgetThatTheViewsScaleSets) {
  Surface own(ClientWidth, ClientHeight, White);
  Surface large(ClientWidth, ClientHeight, White);
  large.SetViewScale(3, false);
  EXPECT_EQ(large.Prints().PrintBudget, 9 * own.Prints().PrintBudget);
  const auto printAll = [](Surface& s, int count) {
    for (int i = 0; i < count; ++i) {
      s.CurrentX = 10;
      s.CurrentY = 10 + i % 500;
      PrintAt(s, "連鎖 " + std::to_string(i * 7919) + " てん ぼーなす");
    }
  };
  printAll(large, 1000);
  EXPECT_LE(large.Prints().PrintBytes, large.Prints().PrintBudget);
  qsizetype bytes = 0;
  for (const auto& [key, print] : large.Prints().Prints) bytes += print.Ink.sizeInBytes();
  EXPECT_EQ(large.Prints().PrintBytes, bytes);
  // A screen's few texts are printed once and then come from the prints kept.
  large.SetBackColor(White);
  printAll(large, 20);
  const std::size_t kept = large.Prints().Prints.size();
  printAll(large, 20);
  EXPECT_EQ(large.Prints().Prints.size(), kept);
  EXPECT_GE(kept, 20u);
}

TEST_F(Surfaces, PicturesComeFromTheNearestDrawnSizeAtLeastAsLarge) {
  const Picture picture = DrawnAtEverySize();
  struct Case {
    double scale;
    int drawn;
  };
  // The smallest drawn size that reaches the scale is chosen, so 1.25 takes 2. A hair above a
  // whole scale, as 2.0000001, still counts as that scale, and beyond the largest size, as at
  // 3.89, the largest serves.
  for (const Case c : {Case{1, 1}, Case{1.25, 2}, Case{1.5, 2}, Case{1.9459, 2}, Case{2, 2},
                       Case{2.0000001, 2}, Case{2.5, 3}, Case{3, 3}, Case{3.89, 3}}) {
    EXPECT_EQ(picture.DrawnScaleFor(c.scale), c.drawn) << c.scale;
  }
  Picture onlyOnce;
  onlyOnce.Image = picture.Image;
  EXPECT_EQ(onlyOnce.DrawnScaleFor(2.5), 1) << "a picture drawn once has only its own size";
}

namespace {

// A tile drawn at another size than its part of the picture, as the toolkit paints it straight
// onto the image: the part resized over the box, smoothed where the view's scale is not one the
// picture is drawn at, inside the clip.
QImage ToolkitsResizedTile(QImage image, const QImage& picture, const QRect& from, const QRect& to,
                           const QRect& clip, bool invert, bool smooth) {
  // Cutting the part out first keeps smoothing at its edges from mixing in neighbouring pixels of
  // the picture. The image parameter is a copy, so the caller's picture changes only when the
  // result is assigned back.
  QImage part = picture.copy(from);
  if (invert) part.invertPixels();
  QPainter p(&image);
  p.setRenderHint(QPainter::SmoothPixmapTransform, smooth);
  p.setClipRect(clip);
  p.drawImage(to, part);
  p.end();
  return image;
}

}  // namespace

TEST_F(Surfaces, ATileDrawnAtAnotherSizeComesOutAsTheToolkitResizesItWhereverItStands) {
  struct Case {
    double scale;
    bool fromPicture;  // else from an image drawn only once
    bool invert;
    QSize size;
  };
  const Picture picture = DrawnAtEverySize();
  const QRect source(40, 0, 40, 40);
  // Drawn first whole, then again elsewhere through a clip that cuts it.
  const QRect places[] = {QRect(40, 80, 0, 0), QRect(3, 7, 0, 0)};
  // Covers 5 to 19 across and 9 to 28 down. The second place starts at 3, 7 and the smallest size
  // there reaches 30 and 34, so the clip cuts the tile on all four sides.
  const QRect clip(5, 9, 15, 20);
  for (const Case c : {Case{1, true, false, {28, 28}}, Case{1, false, true, {50, 30}},
                       Case{2, true, false, {28, 28}}, Case{2, false, false, {28, 28}},
                       Case{3, true, true, {28, 28}}, Case{3, true, false, {50, 30}},
                       Case{1.25, true, false, {28, 28}}, Case{1.5, true, true, {28, 28}},
                       Case{2.5, true, false, {50, 30}}}) {
    SCOPED_TRACE(testing::Message() << c.scale << (c.fromPicture ? " picture" : " image")
                                    << (c.invert ? " inverted " : " ") << c.size.width());
    Surface s(120, 160, White);
    s.SetViewScale(c.scale);
    // Taken after SetViewScale, so the expected view has the enlarged size. Both expected pictures
    // then collect the two drawings in step with the surface.
    QImage view = s.ViewImage();
    QImage game = s.Image();
    const int drawnScale = c.fromPicture ? picture.DrawnScaleFor(c.scale) : 1;
    const QImage& drawn = c.fromPicture ? picture.DrawnAt(drawnScale) : picture.Image;
    for (const QRect& place : places) {
      const QRect target(place.topLeft(), c.size);
      // Tells the second place by its address, so the loop variable must remain a reference.
      const bool clipped = &place != &places[0];
      if (clipped) s.SetClip(clip);
      s.Mode = c.invert ? DrawMode::Invert : DrawMode::Normal;
      if (c.fromPicture) {
        PaintTile(s, picture, target.x(), target.y(), target.width(), target.height(), source.x(),
                  source.y(), source.width(), source.height());
      } else {
        PaintTile(s, picture.Image, target.x(), target.y(), target.width(), target.height(),
                  source.x(), source.y(), source.width(), source.height());
      }
      s.ClearClip();
      const QRect whole = clipped ? clip : game.rect();
      // At scale 1.25 the double-size drawing is used: its part at 80, 0, 80 pixels square,
      // shrinks to 35 by 35 at 50, 100 and is smoothed. At scale 2 sizes match and no smoothing
      // applies, nor does it for a plain image at any scale.
      view = ToolkitsResizedTile(view, drawn, ScaledBox(source, drawnScale),
                                 ScaledBox(target, c.scale), ScaledBox(whole, c.scale), c.invert,
                                 c.fromPicture && drawnScale != c.scale);
      // The game's picture is resized from the picture's own size without smoothing, whatever the
      // view's scale.
      game = ToolkitsResizedTile(game, picture.Image, source, target, whole, c.invert, false);
    }
    EXPECT_EQ(s.ViewImage(), view);
    EXPECT_EQ(s.Image(), game);
  }
}

namespace {

// Two pictures drawn part by part: each letter a part, standing in its box.
DrawnParts PartsOf(const std::string& letters) {
  DrawnParts parts;
  for (char letter : letters) {
    const int at = (letter - 'a') * 10;
    parts.push_back({static_cast<std::uint64_t>(letter), QRect(at, 0, 15, 10), true});
  }
  return parts;
}

QRegion Around(const std::vector<QRect>& boxes) {
  QRegion region;
  for (const QRect& box : boxes) region += box;
  return region;
}

struct DifferCase {
  const char* what;
  std::string shown;
  std::string now;
  std::string differing;  // the letters whose boxes the pictures can differ in
};

}  // namespace

TEST(PicturesDrawnPartByPart, DifferOnlyInThePartsOneLacksOrHasInAnotherOrder) {
  for (const DifferCase& c : {
           DifferCase{"the same parts", "abcdef", "abcdef", ""},
           DifferCase{"a part drawn after them", "abcdef", "abcdefc", "c"},
           DifferCase{"one part for another", "abcdef", "abXdef", "cX"},
           DifferCase{"two parts far apart changed", "abcdefghij", "aYcdefghZj", "bYiZ"},
           DifferCase{"two parts in the other order", "abcdef", "abdcef", "c"},
           DifferCase{"a part left out", "abcdef", "abdef", "c"},
           DifferCase{"a part moved to the end", "abcdef", "abdefc", "c"},
       }) {
    SCOPED_TRACE(c.what);
    const std::vector<QRect> boxes = WhereTheyDiffer(PartsOf(c.shown), PartsOf(c.now));
    const QRegion expected = Around([&] {
      std::vector<QRect> each;
      for (const DrawnPart& part : PartsOf(c.differing)) each.push_back(part.Box);
      return each;
    }());
    EXPECT_EQ(Around(boxes), expected);
  }
}

TEST_F(Surfaces, APictureTakenNeverBringsBackAnEarlierCount) {
  // While the count stays, every pixel is as it was: a picture taken from a copy made before
  // later drawings must not give back the count those drawings were seen at.
  constexpr Rgb Red = 0xFF0000;
  Surface& s = form.FIELD;
  FillBox(s, 0, 0, 40, 40, Red);
  const Surface earlier = s;
  FillBox(s, 40, 0, 40, 40, Red);
  FillBox(s, 80, 0, 40, 40, Red);
  const std::uint64_t seen = s.DrawnSoFar();
  s.TakePicture(earlier);
  EXPECT_GT(s.DrawnSoFar(), seen);
  EXPECT_EQ(s.DrawnSince(seen), s.Image().rect());
}
