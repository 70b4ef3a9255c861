#include "presentation/arrow_menu.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <functional>

#include "presentation/surface.h"
#include "tests/test_support.h"

namespace {

constexpr Rgb Column = 0x001155;
constexpr GlidingArrow Arrow{68, 275, 32, 120, Column, 68, 280, 30, 30, 0x7777FF, 0xFFFFFF, 95};

// One menu pass as the menus make it: the glide counts down to 0, the drift runs round its period.
struct Pass {
  int item;
  std::int16_t slide;
  std::int16_t drift;
};

std::vector<Pass> GlideThenRest() {
  std::vector<Pass> passes;
  std::int16_t drift = 0;
  for (std::int16_t slide = 30; slide >= 0; --slide) passes.push_back({1, slide, drift++});
  for (int rest = 0; rest < 150; ++rest) {
    passes.push_back({1, 0, drift});
    drift = static_cast<std::int16_t>((drift + 1) % 80);
  }
  return passes;
}

struct Meddling {
  const char* name;
  std::function<void(Surface&)> between;  // done to the surface before the 60th pass
  bool quiet;                             // leaves the arrow where it would be drawn again
};

const Meddling Meddlings[] = {
    {"nothing", [](Surface&) {}, true},
    {"a box over the arrow", [](Surface& s) { FillBox(s, 60, 270, 60, 40, 0xFF0000); }, true},
    {"a font too large for the column", [](Surface& s) { s.Font.Size = 30; }, false},
    {"a bold font", [](Surface& s) { s.Font.Bold = true; }, true},
    {"inverting drawings", [](Surface& s) { s.Mode = DrawMode::Invert; }, false},
    {"the view at 2×", [](Surface& s) { s.SetViewScale(2, true); }, true},
};

// Most passes would draw the arrow again where it stands: leaving those alone must show every
// picture that drawing each pass shows, whatever else happened to the surface meanwhile.
TEST(GlidingArrow, DrawnOnlyWhereItChangesShowsWhatDrawingEveryPassShows) {
  EnsureQtApp();
  for (const Meddling& m : Meddlings) {
    SCOPED_TRACE(m.name);
    Surface remembered(320, 680, Column);
    Surface everyPass(320, 680, Column);
    remembered.Font.Size = everyPass.Font.Size = 18;
    int drawn = 0;
    const std::vector<Pass> passes = GlideThenRest();
    for (std::size_t i = 0; i < passes.size(); ++i) {
      if (i == 60) {
        m.between(remembered);
        m.between(everyPass);
      }
      const Pass& p = passes[i];
      const std::uint64_t before = remembered.DrawnSoFar();
      DrawGlidingArrow(remembered, Arrow, p.item, p.slide, p.drift);
      drawn += remembered.DrawnSoFar() != before;
      // Drawn anew every pass: the column filled just before is not the arrow the surface drew
      // last.
      FillBox(everyPass, Arrow.ColumnLeft, Arrow.ColumnTop, Arrow.ColumnWidth, Arrow.ColumnHeight,
              Column);
      const std::uint64_t filled = everyPass.DrawnSoFar();
      DrawGlidingArrow(everyPass, Arrow, p.item, p.slide, p.drift);
      ASSERT_NE(everyPass.DrawnSoFar(), filled);
      ASSERT_EQ(remembered.Image(), everyPass.Image()) << "pass " << i;
      ASSERT_EQ(remembered.ViewImage(), everyPass.ViewImage()) << "pass " << i;
    }
    // The glide moves the arrow nearly every pass; at rest it moves a pixel every ten.
    if (m.quiet) {
      EXPECT_LT(drawn, 31 + 150 / 5 + 1);
    }
  }
}

}  // namespace
