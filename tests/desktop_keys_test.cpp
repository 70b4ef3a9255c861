// The play keys on a real X desktop with the server's key auto-repeat on, and on a Wayland
// compositor, whose own repeat the game meets there: a held key repeats at the game's own pace,
// a released key is up, and the lift keys and the player's own keys go by their place on the
// keyboard.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <ostream>
#include <string>
#include <thread>

#include "tests/desktop_session.h"

namespace fs = std::filesystem;

namespace {

constexpr std::int64_t CursorRepeatMs = 80;

struct Desk {
  explicit Desk(DesktopOptions options = {})
      : session(options), game(session, folder.Path() + "/game", folder.Path() + "/run") {}
  GameView View() { return GameView(GameShot(session, game)); }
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
          std::chrono::seconds(20));
    }
    return false;
  }
  TempFolder folder{"desktop"};
  DesktopSession session;
  GameCopy game;
};

// A block that can be lifted is drawn mid blue; big lumps are light blue, the field white.
bool Block(std::uint32_t p) {
  return (p & 0xFF) >= 150 && (p >> 16) < 120 && ((p >> 8) & 0xFF) < 120;
}

bool Green(std::uint32_t p) {
  return ((p >> 8) & 0xFF) >= 90 && (p >> 16) < 30 && (p & 0xFF) < 30;
}

class DesktopKeys : public ::testing::TestWithParam<Server> {};

// A game whose settings file, written before it starts, gives 右 the key at `keyName`'s place
// alone, in place of the right arrow and the others.
struct ReboundDesk {
  ReboundDesk(DesktopOptions options, const std::string& keyName)
      : session(options), rightKey(session.KeycodeOf(keyName.c_str())) {
    const fs::path config = folder.Path() + "/run/config/poromuni";
    fs::create_directories(config);
    std::ofstream(config / "poromuni.conf") << "[Keys]\nRight=code" << rightKey << "\n";
    game = std::make_unique<GameCopy>(session, folder.Path() + "/game", folder.Path() + "/run");
  }
  GameView View() { return GameView(GameShot(session, *game)); }
  TempFolder folder{"desktop"};
  DesktopSession session;
  unsigned rightKey;
  std::unique_ptr<GameCopy> game;
};

}  // namespace

TEST_P(DesktopKeys, AHeldArrowStepsTheCursorNoFasterThanTheGamesRepeatAndReleasesCleanly) {
  Desk desk(On(GetParam()));
  ASSERT_EQ(desk.session.Fault(), "");
  ASSERT_TRUE(StartFreeGame(desk.session, desk.game));
  const int row = desk.View().cursorRow;
  ASSERT_TRUE(desk.StepTo(0, row));
  const BusyMachine busy;

  // The server repeats a held key every 10 ms; the cursor may step only every 80 ms. The arrow
  // is held across the field and back a few times, so that the server repeats it often.
  constexpr int Crossings = 10;
  for (int crossing = 0; crossing < Crossings; ++crossing) {
    const bool rightwards = crossing % 2 == 0;
    const int from = rightwards ? 0 : 7;
    const int to = rightwards ? 7 : 0;
    const unsigned key = desk.session.KeycodeOf(rightwards ? "Right" : "Left");
    const std::int64_t pressed = NowMs();
    desk.session.PressKey(key);
    int ahead = 0;
    const bool arrived = WaitFor(
        [&] {
          const GameView view = desk.View();
          const auto allowed = 1 + (NowMs() - pressed) / CursorRepeatMs;
          ahead = std::max<int>(ahead, std::abs(view.cursorCol - from) - static_cast<int>(allowed));
          return view.cursorCol == to;
        },
        std::chrono::seconds(30));
    desk.session.ReleaseKey(key);
    ASSERT_TRUE(arrived) << "the held key moves the cursor across, crossing " << crossing;
    EXPECT_LE(ahead, 0) << "the cursor ran ahead of one step per 80 ms by " << ahead
                        << " steps, crossing " << crossing;
    // The released key is up: the cursor stays where it stopped.
    EXPECT_FALSE(
        WaitFor([&] { return desk.View().cursorCol != to; }, std::chrono::milliseconds(300)))
        << "the cursor moved on after the key was released, crossing " << crossing;
  }
}

TEST_P(DesktopKeys, AfterManyQuickTapsNoKeyStaysHeld) {
  Desk desk(On(GetParam()));
  ASSERT_EQ(desk.session.Fault(), "");
  ASSERT_TRUE(StartFreeGame(desk.session, desk.game));
  const unsigned left = desk.session.KeycodeOf("Left");
  const unsigned right = desk.session.KeycodeOf("Right");
  const BusyMachine busy;
  for (int i = 0; i < 50; ++i) {
    desk.session.TapKey(left);
    std::this_thread::sleep_for(std::chrono::milliseconds(15));
    desk.session.TapKey(right);
    std::this_thread::sleep_for(std::chrono::milliseconds(15));
  }
  // A loaded machine may bring the last taps late: the cursor settles once it has stood still
  // for longer than a held key takes to run it across the field. A key that the game still took
  // as held would have run it to an edge by then.
  int settled = desk.View().cursorCol;
  for (int looks = 0; looks < 20; ++looks) {
    const bool moved =
        WaitFor([&] { return desk.View().cursorCol != settled; }, std::chrono::milliseconds(1500));
    if (!moved) break;
    settled = desk.View().cursorCol;
  }
  EXPECT_GT(settled, 0) << "a key left held ran the cursor to the edge";
  EXPECT_LT(settled, 7) << "a key left held ran the cursor to the edge";
}

TEST_P(DesktopKeys, TheKeyRightOfLeftShiftLiftsALumpUnderARussianLayout) {
  Desk desk(On(GetParam(), WithLayout("ru")));
  ASSERT_EQ(desk.session.Fault(), "");
  ASSERT_TRUE(StartFreeGame(desk.session, desk.game));
  // Key code 52 is Z on a Latin layout and Я on the Russian one. The cursor goes over the
  // lowest visible rows until it stands on a block that can be lifted; the field rises now and
  // then, so each try looks at the cell under the cursor just before the key goes down.
  // A few tries are enough for a rise between the look and the press; a loaded machine may take
  // long over each, and a key that does not lift must not hold the run for every cell.
  constexpr unsigned BottomRowFirstLetter = 52;
  constexpr int Tries = 4;
  bool carrying = false;
  int tries = 0;
  for (int col = 0; col < 8 && !carrying && tries < Tries; ++col)
    for (int row : {13, 12, 11, 10, 9}) {
      if (!desk.StepTo(col, row) || !Block(desk.View().cellUnderCursor)) continue;
      ++tries;
      desk.session.PressKey(BottomRowFirstLetter);
      carrying = WaitFor([&] { return Green(desk.View().cursorFill); }, std::chrono::seconds(20));
      desk.session.ReleaseKey(BottomRowFirstLetter);
      if (carrying || tries == Tries) break;
    }
  EXPECT_TRUE(carrying) << "holding the key lifts the lump: the cursor turns green";
  EXPECT_TRUE(WaitFor(
      [&] {
        const GameView view = desk.View();
        return view.cursorCol >= 0 && !Green(view.cursorFill);
      },
      std::chrono::seconds(20)))
      << "releasing it puts the lump down";
}

// The player's own key steers by its place, and the key it replaced no longer does.
TEST_P(DesktopKeys, AReboundKeyMovesTheCursorAndTheOldOneNoLonger) {
  ReboundDesk desk(On(GetParam()), "d");
  ASSERT_EQ(desk.session.Fault(), "");
  ASSERT_TRUE(StartFreeGame(desk.session, *desk.game));
  const unsigned left = desk.session.KeycodeOf("Left");
  for (int steps = 0; steps < 8 && desk.View().cursorCol > 0; ++steps) {
    const int before = desk.View().cursorCol;
    desk.session.TapKey(left);
    WaitFor([&] { return desk.View().cursorCol != before; }, std::chrono::seconds(20));
  }
  ASSERT_EQ(desk.View().cursorCol, 0) << "the left arrow still steers";
  desk.session.TapKey(desk.session.KeycodeOf("Right"));
  EXPECT_FALSE(WaitFor([&] { return desk.View().cursorCol != 0; }, std::chrono::seconds(2)))
      << "the right arrow no longer steers";
  desk.session.TapKey(desk.rightKey);
  EXPECT_TRUE(WaitFor([&] { return desk.View().cursorCol == 1; }, std::chrono::seconds(20)))
      << "the key bound to 右 steers right";
  // The arrow's tap, had it come late, would have taken the cursor one further.
  std::this_thread::sleep_for(std::chrono::milliseconds(500));
  EXPECT_EQ(desk.View().cursorCol, 1);
}

INSTANTIATE_TEST_SUITE_P(Servers, DesktopKeys, ::testing::Values(Server::X11, Server::Wayland),
                         [](const auto& info) { return NameOf(info.param); });
