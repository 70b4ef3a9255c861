// The game on a Wayland compositor, with no X server to fall back to: it opens its window, and
// the same keys play it there as on X11: the message box answered with Enter, a free game
// started, the cursor moved, Escape pausing and Space resuming.
#include <gtest/gtest.h>

#include <algorithm>
#include <thread>

#include "tests/desktop_session.h"

namespace {

constexpr std::uint32_t PlayBack = 0x0000C0;
constexpr std::uint32_t White = 0xFFFFFF;

// The compositor's whole output, as the player sees it.
Shot Output(DesktopSession& session) {
  return TakeShot(session.X(), DefaultRootWindowOf(session.X()));
}

// The game's client area on the output during play: the box of the play screen's back colour,
// which fills the side panel and the strip left of the field. Empty when no game shows.
Shot GameArea(const Shot& output) {
  int left = output.width, top = output.height, right = -1, bottom = -1, count = 0;
  for (int y = 0; y < output.height; ++y)
    for (int x = 0; x < output.width; ++x) {
      if (output.At(x, y) != PlayBack) continue;
      ++count;
      left = std::min(left, x);
      right = std::max(right, x);
      top = std::min(top, y);
      bottom = std::max(bottom, y);
    }
  Shot area;
  if (count < 20000) return area;
  area.width = right - left + 1;
  area.height = bottom - top + 1;
  for (int y = top; y <= bottom; ++y)
    for (int x = left; x <= right; ++x) area.pixels.push_back(output.At(x, y));
  return area;
}

bool WhiteShows(const Shot& output) {
  return std::count(output.pixels.begin(), output.pixels.end(), White) > 100000;
}

}  // namespace

TEST(DesktopWayland, TheGameRunsNativelyAndPlaysWithTheSameKeys) {
  ScratchFolder folder;
  DesktopOptions options;
  options.wayland = true;
  DesktopSession session(options);
  ASSERT_EQ(session.Fault(), "");
  GameCopy game(session, folder.Path() + "/game", folder.Path() + "/run");
  ASSERT_TRUE(WaitFor([&] { return WhiteShows(Output(session)); })) << "the title screen shows";
  ASSERT_TRUE(game.Running()) << "the game runs with no X server to fall back to";
  const unsigned enter = session.KeycodeOf("Return");
  // The first start's message box, then the title menu's first item, until the game shows.
  auto view = [&] { return GameView(GameArea(Output(session))); };
  bool playing = false;
  for (int attempt = 0; attempt < 10 && !playing; ++attempt) {
    std::this_thread::sleep_for(std::chrono::milliseconds(500));
    session.TapKey(enter);
    playing = WaitFor([&] { return view().Playing(); }, std::chrono::seconds(15));
  }
  ASSERT_TRUE(playing) << "a free game starts";
  std::this_thread::sleep_for(std::chrono::milliseconds(2500));  // past READY? and GO!!
  GameView before = view();
  ASSERT_GE(before.cursorCol, 0) << "the cursor shows";
  const unsigned step = session.KeycodeOf(before.cursorCol < 4 ? "Right" : "Left");
  const int expected = before.cursorCol + (before.cursorCol < 4 ? 1 : -1);
  session.TapKey(step);
  EXPECT_TRUE(WaitFor([&] { return view().cursorCol == expected; }, std::chrono::seconds(15)))
      << "an arrow key moves the cursor one cell";

  session.TapKey(session.KeycodeOf("Escape"));
  EXPECT_TRUE(WaitFor([&] { return view().pauseMenu; }, std::chrono::seconds(15)))
      << "Escape pauses";
  session.TapKey(session.KeycodeOf("space"));
  EXPECT_TRUE(WaitFor(
      [&] {
        const GameView now = view();
        return !now.pauseMenu && now.cursorCol >= 0;
      },
      std::chrono::seconds(15)))
      << "Space resumes";
  EXPECT_TRUE(game.Running());
}
