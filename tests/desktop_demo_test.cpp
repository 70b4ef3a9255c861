// The title's demo as a player meets it on a real desktop: it waits for the title left alone
// with nothing over it, any key of the keyboard ends it and does nothing more, and in full screen
// a caption in the margin beside the game's picture tells that it is a demo.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <string>
#include <thread>

#include "frontend/game_keeping.h"
#include "presentation/form.h"
#include "records/record_file.h"
#include "tests/desktop_session.h"
// Last: the X headers define names that Qt's and the test framework's headers use.
#include <X11/Xlib.h>

namespace {

// A game or the demo shows: the play screen's back colour fills the side panel.
bool PlayScreenShows(const Shot& shot) {
  constexpr long ManyPlayPixels = 5000;
  return std::count(shot.pixels.begin(), shot.pixels.end(), PlayBackColour) >= ManyPlayPixels;
}

bool TitleWithItsMenuShows(const Shot& shot) {
  return TitleMenuShows(shot) && !PlayScreenShows(shot);
}

// The title's white back, at any scale of the picture.
bool TitleBackShows(const Shot& shot) {
  constexpr std::uint32_t TitleWhite = 0xFFFFFF;
  constexpr long ManyWhitePixels = 100000;
  return std::count(shot.pixels.begin(), shot.pixels.end(), TitleWhite) >= ManyWhitePixels &&
         !PlayScreenShows(shot);
}

// The topmost row of the title menu's arrow, whose outline has a colour of its own; -1 when it
// does not show.
int ArrowRow(const Shot& shot) {
  constexpr std::uint32_t ArrowOutline = 0x7777FF;
  for (int y = 0; y < shot.height; ++y)
    for (int x = 0; x < shot.width; ++x)
      if (shot.At(x, y) == ArrowOutline) return y;
  return -1;
}

// How long a player may stand at the title after a key and see nothing start: longer than the
// demo took to start under the box, and than the title takes to act on a key.
constexpr auto TitleStaysFor = std::chrono::seconds(8);
// How long the title waits for its demo, and some.
constexpr auto DemoComesWithin = std::chrono::milliseconds(DemoIdleMs) + std::chrono::seconds(40);

// True when the title with its menu shows at every look for `span`, and no game nor demo does.
bool TitleStays(DesktopSession& session, GameCopy& game, std::chrono::milliseconds span) {
  const std::int64_t until = NowMs() + span.count();
  while (NowMs() < until) {
    if (!TitleWithItsMenuShows(WindowShot(session, game))) return false;
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
  }
  return true;
}

class DesktopDemo : public ::testing::TestWithParam<Server> {};

}  // namespace

// A new player who leaves the first start's box open longer than the demo's wait and then
// answers it meets the title, not a game that seems to play itself.
TEST_P(DesktopDemo, AFirstStartBoxLeftOpenLongerThanTheDemosWaitLeavesTheTitleToThePlayer) {
  TempFolder folder{"desktop"};
  DesktopSession session(On(GetParam()));
  ASSERT_EQ(session.Fault(), "");
  const std::string gameFolder = folder.Path() + "/game";
  GameCopy game(session, gameFolder, folder.Path() + "/run");
  // The box shows once the record file is made, and waits for its answer.
  ASSERT_TRUE(WaitFor([&] { return std::filesystem::exists(gameFolder + "/" + RecordFileName); }));
  std::this_thread::sleep_for(std::chrono::milliseconds(DemoIdleMs) + std::chrono::seconds(5));
  if (!session.Wayland()) {
    ASSERT_GE(ManagedWindows(session.X(), game.Pid()), 2) << "no box";
  }
  // Where the demo plays at once, the title's menu does not show after the answer.
  ASSERT_TRUE(ReachTitleMenu(session, game)) << "no title after the box";
  ASSERT_TRUE(WaitFor([&] { return TitleWithItsMenuShows(WindowShot(session, game)); }))
      << "no title after the box";
  EXPECT_TRUE(TitleStays(session, game, TitleStaysFor)) << "the demo or a game started";
  SaveShot(WindowShot(session, game), POROMUNI_BUILD_DIR "/desktop_demo_after_box.ppm");
}

INSTANTIATE_TEST_SUITE_P(Title, DesktopDemo, ::testing::Values(Server::X11, Server::Wayland),
                         [](const ::testing::TestParamInfo<Server>& info) {
                           return std::string(NameOf(info.param));
                         });

// Every key ends the demo, those the game uses and those it has no use for, and the press lands
// on the title and does nothing there, held down as a player holds a key: no game starts and
// the arrow stays beside the item it was at.
TEST(DesktopDemoKeys, EveryKeyEndsTheDemoAndThePressDoesNothingOnTheTitle) {
  TempFolder folder{"desktop"};
  DesktopSession session;
  ASSERT_EQ(session.Fault(), "");
  GameCopy game(session, folder.Path() + "/game", folder.Path() + "/run");
  ASSERT_TRUE(ReachTitleMenu(session, game));
  ASSERT_TRUE(WaitFor([&] { return TitleWithItsMenuShows(WindowShot(session, game)); }));
  const int arrowRow = ArrowRow(WindowShot(session, game));
  ASSERT_GE(arrowRow, 0);
  constexpr auto HeldFor = std::chrono::milliseconds(300);
  for (const char* key : {"Return", "Tab", "Shift_L", "q", "Down"}) {
    SCOPED_TRACE(key);
    ASSERT_TRUE(
        WaitFor([&] { return PlayScreenShows(WindowShot(session, game)); }, DemoComesWithin))
        << "no demo";
    const unsigned keycode = session.KeycodeOf(key);
    session.PressKey(keycode);
    std::this_thread::sleep_for(HeldFor);
    session.ReleaseKey(keycode);
    // Well before the demo would end by itself.
    ASSERT_TRUE(WaitFor([&] { return TitleWithItsMenuShows(WindowShot(session, game)); },
                        std::chrono::seconds(10)))
        << "no title: the demo plays on, or a game started";
    EXPECT_TRUE(TitleStays(session, game, std::chrono::seconds(2))) << "a game started";
    EXPECT_EQ(ArrowRow(WindowShot(session, game)), arrowRow) << "the arrow moved";
  }
}

// In full screen, where neither the window's title nor its menu bar shows, the demo says what
// it is in the margin left of the game's picture, and the caption goes with the demo.
TEST(DesktopDemoFullScreen, ADemoCaptionShowsInTheMarginBesideTheGamesPicture) {
  TempFolder folder{"desktop"};
  DesktopSession session;
  ASSERT_EQ(session.Fault(), "");
  GameCopy game(session, folder.Path() + "/game", folder.Path() + "/run");
  ASSERT_TRUE(ReachTitleMenu(session, game));
  session.TapKey(session.KeycodeOf("F11"));
  ASSERT_TRUE(WaitFor([&] { return GameFillsScreen(session, game); }));
  // The game's picture fills the screen's height; the margin is left of it, in the window's
  // back colour.
  const auto marginDiffers = [&](const Shot& shot) {
    const int pictureLeft = (shot.width - ClientWidth * shot.height / ClientHeight) / 2;
    constexpr int CaptionRows = 40;
    const std::uint32_t back = shot.At(1, shot.height - 2);
    int differing = 0;
    for (int y = 0; y < CaptionRows; ++y)
      for (int x = 0; x < pictureLeft - 2; ++x) differing += shot.At(x, y) != back;
    return differing;
  };
  ASSERT_TRUE(WaitFor([&] { return TitleBackShows(WindowShot(session, game)); }));
  EXPECT_EQ(marginDiffers(WindowShot(session, game)), 0) << "a caption shows on the title";
  Shot demo;
  ASSERT_TRUE(WaitFor(
      [&] {
        demo = WindowShot(session, game);
        return PlayScreenShows(demo) && marginDiffers(demo) > 0;
      },
      DemoComesWithin))
      << "no demo with its caption";
  SaveShot(demo, POROMUNI_BUILD_DIR "/desktop_demo_full_screen.ppm");
  session.TapKey(session.KeycodeOf("space"));
  ASSERT_TRUE(WaitFor([&] {
    const Shot shot = WindowShot(session, game);
    return TitleBackShows(shot) && marginDiffers(shot) == 0;
  })) << "the caption stays after the demo";
}
