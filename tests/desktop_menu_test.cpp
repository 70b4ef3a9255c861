// The menu bar of the real window during a game, on X11 and on Wayland: while it is open the game
// stands still in its pause menu, and closing it gives the keyboard back to the game; when another
// program takes the keyboard the game pauses too.
#include <gtest/gtest.h>

#include <thread>

#include "tests/desktop_session.h"

namespace {

// Where the menu bar's only title stands inside the window.
constexpr int MenuTitleX = 20;
constexpr int MenuTitleY = 8;

}  // namespace

class DesktopMenu : public ::testing::TestWithParam<Server> {};

TEST_P(DesktopMenu, AnOpenedMenuPausesTheGameAndClosingItGivesTheKeysBackToTheGame) {
  TempFolder folder{"desktop"};
  DesktopSession session(On(GetParam()));
  ASSERT_EQ(session.Fault(), "");
  GameCopy game(session, folder.Path() + "/game", folder.Path() + "/run");
  ASSERT_TRUE(StartFreeGame(session, game));
  auto view = [&] { return GameView(GameShot(session, game)); };
  auto menuShows = [&] { return MenuShows(session, game); };

  ASSERT_FALSE(menuShows()) << "no menu shows during the game";
  ClickInGame(session, game, MenuTitleX, MenuTitleY);
  ASSERT_TRUE(WaitFor(menuShows)) << "the menu opens";
  EXPECT_TRUE(WaitFor([&] { return view().pauseMenu; }, std::chrono::seconds(10)))
      << "the game pauses while the menu is open";

  const unsigned escape = session.KeycodeOf("Escape");
  session.TapKey(escape);
  ASSERT_TRUE(WaitFor([&] { return !menuShows(); })) << "Escape closes the menu";
  // The player's second Escape comes a moment later, as a hand gives it.
  std::this_thread::sleep_for(std::chrono::milliseconds(300));
  session.TapKey(escape);
  // A while in which nothing may change: the pause menu stays. A slow machine can only make the
  // check pass, never fail it.
  std::this_thread::sleep_for(std::chrono::milliseconds(300));
  EXPECT_TRUE(view().pauseMenu) << "the pause menu stands when the menu closes";

  // Space now belongs to the game: it chooses "PAUSEを解除" and the game goes on.
  session.TapKey(session.KeycodeOf("space"));
  EXPECT_TRUE(WaitFor(
      [&] {
        const GameView now = view();
        return !now.pauseMenu && now.cursorCol >= 0;
      },
      std::chrono::seconds(10)))
      << "Space resumes the game";
  EXPECT_FALSE(WaitFor(menuShows, std::chrono::milliseconds(1500)))
      << "Space must not open the menu again";
}

TEST_P(DesktopMenu, AnotherProgramTakingTheKeyboardPausesTheGame) {
  TempFolder folder{"desktop"};
  DesktopSession session(On(GetParam()));
  ASSERT_EQ(session.Fault(), "");
  GameCopy game(session, folder.Path() + "/game", folder.Path() + "/run");
  ASSERT_TRUE(StartFreeGame(session, game));
  ASSERT_FALSE(GameView(GameShot(session, game)).pauseMenu);
  TurnAwayAndBack(session, folder.Path() + "/other");
  EXPECT_TRUE(WaitFor([&] { return GameView(GameShot(session, game)).pauseMenu; },
                      std::chrono::seconds(10)))
      << "the game paused when it lost the keyboard";
  EXPECT_TRUE(game.Running());
}

INSTANTIATE_TEST_SUITE_P(Servers, DesktopMenu, ::testing::Values(Server::X11, Server::Wayland),
                         [](const auto& info) { return NameOf(info.param); });
