#include "presentation/text_and_waits.h"

#include <gtest/gtest.h>

#include <QRect>
#include <cstdint>

#include "platform/keys.h"
#include "presentation/surface.h"
#include "tests/scripted_platform.h"
#include "tests/test_support.h"

namespace {

constexpr Rgb Outline = 0x770000;
constexpr Rgb Face = 0xFF7777;

// The pixels of exactly one colour; antialiased edges blend, fully covered pixels do not.
QImage MaskOf(const Surface& s, Rgb colour) {
  QImage mask(s.ScaleWidth(), s.ScaleHeight(), QImage::Format_Mono);
  mask.fill(0);
  for (int y = 0; y < s.ScaleHeight(); ++y) {
    for (int x = 0; x < s.ScaleWidth(); ++x) mask.setPixel(x, y, s.PixelAt(x, y) == colour);
  }
  return mask;
}

QRect InkedArea(const Surface& s) {
  QRect area;
  for (int y = 0; y < s.ScaleHeight(); ++y) {
    for (int x = 0; x < s.ScaleWidth(); ++x) {
      if (s.PixelAt(x, y) != s.BackColor()) area |= QRect(x, y, 1, 1);
    }
  }
  return area;
}

Surface PlainPrint(int x, int y, Rgb colour) {
  Surface s(320, 200, White);
  s.Font = {80, false, true};
  s.ForeColor = colour;
  s.CurrentX = x;
  s.CurrentY = y;
  PrintAt(s, "GO!!");
  return s;
}

TEST(PrintOutlined, TheFaceSitsOnePixelRightAndDownInsideAOnePixelOutline) {
  EnsureQtApp();
  Surface s(320, 200, White);
  s.Font = {80, false, true};
  PrintOutlined(s, 40, 30, "GO!!", Outline, Face);

  const Surface faceAtPen = PlainPrint(40, 30, Face);
  const Surface faceShifted = PlainPrint(41, 31, Face);
  EXPECT_EQ(MaskOf(s, Face), MaskOf(faceShifted, Face));
  EXPECT_NE(MaskOf(s, Face), MaskOf(faceAtPen, Face));
  // The four outline copies reach exactly one pixel beyond the face on every side.
  EXPECT_EQ(InkedArea(s), InkedArea(faceShifted).adjusted(-1, -1, 1, 1));
  int outlinePixels = 0;
  for (int y = 0; y < 200; ++y) {
    for (int x = 0; x < 320; ++x) outlinePixels += s.PixelAt(x, y) == Outline;
  }
  // Pure outline colour shows at least down the whole height of the text.
  EXPECT_GT(outlinePixels, InkedArea(s).height());
  EXPECT_EQ(s.ForeColor, Face);
}

struct WaitCase {
  const char* name;
  std::uint32_t start;
  std::uint32_t pumpStep;
  std::int16_t ms;
  std::uint32_t tapAt;  // 0: no key comes during the wait
  std::uint32_t end;    // the first tick strictly later than start + ms
  std::uint64_t pumps;  // the wait sleeps in one pump and wakes for each key change
};

const WaitCase WaitCases[] = {
    {"500 ms", 100000, 1, 500, 0, 100501, 1},
    {"500 ms where a pump takes 7", 100000, 7, 500, 0, 100501, 1},
    {"a key tapped meanwhile", 100000, 1, 500, 100200, 100501, 3},
    {"a key tapped at its end", 100000, 1, 500, 100500, 100501, 2},
    {"zero", 100000, 1, 0, 0, 100001, 1},
    {"negative", 100000, 5, -20, 0, 100005, 1},
    {"across the tick's wrap", 0xFFFFFF00u, 1, 500, 0, 0xFFFFFF00u + 501u, 1},
};

TEST(Wait, EndsAtTheFirstTickStrictlyLaterThanStartPlusTheWait) {
  for (const WaitCase& c : WaitCases) {
    SCOPED_TRACE(c.name);
    ScriptedPlatform sys(c.start);
    sys.PumpStepMs = c.pumpStep;
    if (c.tapAt != 0) sys.TapAt(c.tapAt, VK_SPACE, 100);
    Wait(sys, c.ms);
    EXPECT_EQ(sys.Now(), c.end);
    EXPECT_EQ(sys.pumps, c.pumps);
  }
}

}  // namespace
