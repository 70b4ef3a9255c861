#include "presentation/arrow_menu.h"

#include <gtest/gtest.h>

#include <QImage>
#include <cstdint>
#include <functional>
#include <utility>
#include <vector>

#include "platform/keys.h"
#include "presentation/surface.h"
#include "tests/scripted_platform.h"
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

// The menu played through by a script of keys: every picture of the arrow's column as it was
// drawn, with the tick it was drawn at, the item chosen, the moves told and the pumps it took.
struct MenuRun {
  std::vector<std::pair<std::uint32_t, QImage>> frames;
  int choice = 0;
  int moves = 0;
  std::uint64_t pumps = 0;
};

constexpr std::uint32_t MenuStart = 100000;

MenuRun PlayMenu(bool skipQuietPasses) {
  ScriptedPlatform sys{MenuStart};
  sys.SkipQuietPasses = skipQuietPasses;
  Surface s(320, 680, Column);
  s.Font.Size = 18;
  // Taps that fall in the middle of a rest, one right at a pass, a press while the arrow
  // glides, a key held through several glides and a choice.
  sys.TapAt(MenuStart + 403, VK_DOWN);
  sys.TapAt(MenuStart + 1200, VK_DOWN);
  sys.TapAt(MenuStart + 1290, VK_UP);
  sys.TapAt(MenuStart + 1802, VK_UP, 3);
  sys.PressAt(MenuStart + 2207, VK_DOWN);
  sys.ReleaseAt(MenuStart + 2610, VK_DOWN);
  sys.TapAt(MenuStart + 3333, VK_SPACE);
  MenuRun run;
  struct Moves : HappeningListener {
    explicit Moves(int& count) : moves(count) {}
    void Hear(const Happening& h) override { moves += h.What == GameEvent::MenuMove; }
    int& moves;
  } moves(run.moves);
  HappeningChannel news;
  news.Listen(&moves);
  const QRect column(Arrow.ColumnLeft, Arrow.ColumnTop, Arrow.ColumnWidth, Arrow.ColumnHeight);
  std::uint64_t shown = s.DrawnSoFar();
  std::uint32_t drawnAt = sys.Now();
  sys.OnPump = [&] {
    if (s.DrawnSoFar() != shown) run.frames.emplace_back(drawnAt, s.Image().copy(column));
    shown = s.DrawnSoFar();
    drawnAt = sys.Now();
  };
  RunArrowMenu(
      sys, news, {4, Arrow.SlideSteps, 80}, run.choice, [](int) { return true; }, s, Arrow);
  run.pumps = sys.pumps;
  return run;
}

// The menu sleeps through the passes that would leave the arrow where it stands, and wakes for a
// key in the pass it falls in: every picture comes out as when every pass runs, at its tick.
TEST(ArrowMenu, SleepingThroughStillPassesShowsEveryPictureAtItsOwnTick) {
  EnsureQtApp();
  const MenuRun everyPass = PlayMenu(false);
  const MenuRun sleeping = PlayMenu(true);
  EXPECT_EQ(sleeping.choice, everyPass.choice);
  EXPECT_EQ(sleeping.choice, 3)
      << "down twice, up once while still gliding, a short tap up, then down held to the end";
  EXPECT_EQ(sleeping.moves, everyPass.moves);
  ASSERT_EQ(sleeping.frames.size(), everyPass.frames.size());
  for (std::size_t i = 0; i < everyPass.frames.size(); ++i) {
    EXPECT_EQ(sleeping.frames[i].first, everyPass.frames[i].first) << "frame " << i;
    EXPECT_EQ(sleeping.frames[i].second, everyPass.frames[i].second) << "frame " << i;
  }
  // Two pumps for each pass that draws, and few more for the keys: at rest it wakes every tenth
  // pass or so.
  EXPECT_LE(sleeping.pumps, 2 * sleeping.frames.size() + 20);
}

}  // namespace
