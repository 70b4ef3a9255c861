// The play keys on a real X desktop with the server's key auto-repeat on: a held key repeats at
// the game's own pace, a released key is up, and the lift keys go by their place on the keyboard.
#include <gtest/gtest.h>

#include <thread>

#include "tests/desktop_session.h"

namespace {

constexpr std::int64_t CursorRepeatMs = 80;

struct Desk {
  explicit Desk(DesktopOptions options = {})
      : session(options), game(session, folder.Path() + "/game", folder.Path() + "/run") {}
  GameView View() { return GameView(TakeShot(session.X(), game.Window())); }
  // Taps a key until the cursor has reached the column, one step at a time.
  bool StepTo(int col, int row) {
    for (int steps = 0; steps < 30; ++steps) {
      const GameView now = View();
      if (now.cursorCol == col && now.cursorRow == row) return true;
      if (now.cursorCol < 0) {
        SaveShot(now.shot, "/tmp/keys-stepto.ppm");
        return false;
      }
      const char* key = now.cursorCol < col   ? "Right"
                        : now.cursorCol > col ? "Left"
                        : now.cursorRow < row ? "Down"
                                              : "Up";
      session.TapKey(session.KeycodeOf(key));
      WaitFor(
          [&] {
            const GameView after = View();
            return after.cursorCol != now.cursorCol || after.cursorRow != now.cursorRow;
          },
          std::chrono::seconds(2));
    }
    return false;
  }
  ScratchFolder folder;
  DesktopSession session;
  GameCopy game;
};

bool Green(std::uint32_t p) {
  return ((p >> 8) & 0xFF) >= 90 && (p >> 16) < 30 && (p & 0xFF) < 30;
}

}  // namespace

TEST(DesktopKeys, AHeldArrowStepsTheCursorNoFasterThanTheGamesRepeatAndReleasesCleanly) {
  Desk desk;
  ASSERT_EQ(desk.session.Fault(), "");
  ASSERT_TRUE(StartFreeGame(desk.session, desk.game));
  const int row = desk.View().cursorRow;
  ASSERT_TRUE(desk.StepTo(0, row));

  // The server repeats the held key every 25 ms; the cursor may step only every 80 ms.
  const unsigned right = desk.session.KeycodeOf("Right");
  const std::int64_t pressed = NowMs();
  desk.session.PressKey(right);
  int fastest = 0;
  const bool arrived = WaitFor(
      [&] {
        const GameView view = desk.View();
        const auto allowed = 1 + (NowMs() - pressed) / CursorRepeatMs;
        fastest = std::max<int>(fastest, view.cursorCol - static_cast<int>(allowed));
        return view.cursorCol == 7;
      },
      std::chrono::seconds(10));
  desk.session.ReleaseKey(right);
  EXPECT_TRUE(arrived) << "the held key moves the cursor to the last column";
  EXPECT_LE(fastest, 0) << "the cursor ran ahead of one step per 80 ms by " << fastest;
}

TEST(DesktopKeys, AfterManyQuickTapsNoKeyStaysHeld) {
  Desk desk;
  ASSERT_EQ(desk.session.Fault(), "");
  ASSERT_TRUE(StartFreeGame(desk.session, desk.game));
  const unsigned left = desk.session.KeycodeOf("Left");
  const unsigned right = desk.session.KeycodeOf("Right");
  for (int i = 0; i < 50; ++i) {
    desk.session.TapKey(left);
    std::this_thread::sleep_for(std::chrono::milliseconds(15));
    desk.session.TapKey(right);
    std::this_thread::sleep_for(std::chrono::milliseconds(15));
  }
  std::this_thread::sleep_for(std::chrono::milliseconds(500));
  const int settled = desk.View().cursorCol;
  EXPECT_GT(settled, 0) << "a key left held ran the cursor to the edge";
  EXPECT_LT(settled, 7) << "a key left held ran the cursor to the edge";
  // A key that the game still takes as held would move the cursor on its own.
  const bool moved =
      WaitFor([&] { return desk.View().cursorCol != settled; }, std::chrono::milliseconds(1500));
  EXPECT_FALSE(moved) << "the cursor moved with no key held";
}

TEST(DesktopKeys, TheKeyRightOfLeftShiftLiftsALumpUnderARussianLayout) {
  Desk desk({.windowManager = true, .layout = "ru"});
  ASSERT_EQ(desk.session.Fault(), "");
  ASSERT_TRUE(StartFreeGame(desk.session, desk.game));
  // A block in the lowest visible rows, near the cursor.
  int blockCol = -1;
  int blockRow = -1;
  const GameView start = desk.View();
  for (int row = 12; row >= 10 && blockCol < 0; --row)
    for (int col = 0; col < 8; ++col)
      if ((start.CellCentre(col, row) & 0xFF) >= 150 && (start.CellCentre(col, row) >> 16) < 120) {
        blockCol = col;
        blockRow = row;
        break;
      }
  ASSERT_GE(blockCol, 0) << "no block near the cursor";
  ASSERT_TRUE(desk.StepTo(blockCol, blockRow));

  // Key code 52 is Z on a Latin layout and Я on the Russian one.
  constexpr unsigned BottomRowFirstLetter = 52;
  desk.session.PressKey(BottomRowFirstLetter);
  const bool carrying =
      WaitFor([&] { return Green(desk.View().cursorFill); }, std::chrono::seconds(5));
  desk.session.ReleaseKey(BottomRowFirstLetter);
  EXPECT_TRUE(carrying) << "holding the key lifts the lump: the cursor turns green";
  EXPECT_TRUE(WaitFor(
      [&] {
        const GameView view = desk.View();
        return view.cursorCol >= 0 && !Green(view.cursorFill);
      },
      std::chrono::seconds(5)))
      << "releasing it puts the lump down";
}
