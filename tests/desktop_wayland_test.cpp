// The game on a Wayland compositor, with no X server to fall back to: it opens its window, and
// the same keys play it there as on X11: the message box answered with Enter, a free game
// started, the cursor moved, Escape pausing and Space resuming.
#include <gtest/gtest.h>

#include "tests/desktop_session.h"

TEST(DesktopWayland, TheGameRunsNativelyAndPlaysWithTheSameKeys) {
  TempFolder folder{"desktop"};
  DesktopOptions options;
  options.wayland = true;
  DesktopSession session(options);
  ASSERT_EQ(session.Fault(), "");
  GameCopy game(session, folder.Path() + "/game", folder.Path() + "/run");
  // The first start's message box, then the title menu's first item, until the game shows.
  ASSERT_TRUE(StartFreeGame(session, game)) << "a free game starts";
  ASSERT_TRUE(game.Running()) << "the game runs with no X server to fall back to";
  auto view = [&] { return GameView(GameShot(session, game)); };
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
