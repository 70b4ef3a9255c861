// The menu bar of the real window during a game: while it is open the game stands still in its
// pause menu, and closing it gives the keyboard back to the game.
#include <gtest/gtest.h>

#include <thread>

#include "tests/desktop_session.h"

namespace {

// Where the menu bar's only title stands inside the window.
constexpr int MenuTitleX = 20;
constexpr int MenuTitleY = 8;

}  // namespace

TEST(DesktopMenu, AnOpenedMenuPausesTheGameAndClosingItGivesTheKeysBackToTheGame) {
  ScratchFolder folder;
  DesktopSession session;
  ASSERT_EQ(session.Fault(), "");
  GameCopy game(session, folder.Path() + "/game", folder.Path() + "/run");
  ASSERT_TRUE(StartFreeGame(session, game));
  auto view = [&] { return GameView(TakeShot(session.X(), game.Window())); };
  auto popups = [&] { return OpenPopups(session.X(), game.Pid()); };

  const Shot before = TakeShot(session.X(), game.Window());
  session.ClickAt(before.rootX + MenuTitleX, before.rootY + MenuTitleY);
  ASSERT_TRUE(WaitFor([&] { return popups() > 0; })) << "the menu opens";
  EXPECT_TRUE(WaitFor([&] { return view().pauseMenu; }, std::chrono::seconds(10)))
      << "the game pauses while the menu is open";

  const unsigned escape = session.KeycodeOf("Escape");
  session.TapKey(escape);
  ASSERT_TRUE(WaitFor([&] { return popups() == 0; })) << "Escape closes the menu";
  std::this_thread::sleep_for(std::chrono::milliseconds(300));
  session.TapKey(escape);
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
  EXPECT_FALSE(WaitFor([&] { return popups() > 0; }, std::chrono::milliseconds(1500)))
      << "Space must not open the menu again";
}
