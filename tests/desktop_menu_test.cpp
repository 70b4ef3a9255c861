// The menu bar of the real window during a game, on X11 and on Wayland: while it is open the game
// stands still in its pause menu, and closing it gives the keyboard back to the game; when another
// program takes the keyboard the game pauses too. The menu bar and the window's title speak the
// language of the start, and a language chosen in the menu at once and at the next start.
#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>
#include <utility>
#include <vector>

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

namespace {

// The game's screen fills the window's inside below the menu bar, at 等倍 this many rows.
constexpr int GameScreenRows = 555;

// The menu bar as the player sees it: the window's rows above the game's screen; empty while the
// window shows none yet.
std::vector<std::uint32_t> MenuBarOf(DesktopSession& session, GameCopy& game) {
  const Shot shot = WindowShot(session, game);
  if (shot.height <= GameScreenRows) return {};
  const auto rows = static_cast<std::ptrdiff_t>(shot.height - GameScreenRows);
  return {shot.pixels.begin(), shot.pixels.begin() + rows * shot.width};
}

// The pointer rests in the screen's corner, away from the window, so that no title of the menu
// bar is lit under it.
void PointAway(DesktopSession& session) {
  session.MovePointerTo(1, 1);
}

// What a start of the game shows in its language: the menu bar and, on X11, the window's title.
struct Spoken {
  std::vector<std::uint32_t> menuBar;
  std::string title;
};

// The game's menu bar once the title menu shows and the bar stands still, and its title.
Spoken SpokenBy(DesktopSession& session, GameCopy& game) {
  Spoken spoken;
  PointAway(session);
  if (!ReachTitleMenu(session, game)) return spoken;
  std::vector<std::uint32_t> before;
  WaitFor([&] {
    spoken.menuBar = MenuBarOf(session, game);
    return !spoken.menuBar.empty() && std::exchange(before, spoken.menuBar) == spoken.menuBar;
  });
  if (!session.Wayland()) spoken.title = TitleOf(session.X(), game.Window());
  return spoken;
}

// The names the window's title has in each language.
constexpr const char* EnglishTitle = "Poromuni";
constexpr const char* JapaneseTitle = "ぽろむに";

// Keeps a language in the settings file of the copies that run in `runtimeDir`, as the menu's
// choice does.
void KeepLanguage(const std::string& runtimeDir, const char* code) {
  const std::filesystem::path settings =
      std::filesystem::path(runtimeDir) / "config" / "poromuni" / "poromuni.conf";
  std::filesystem::create_directories(settings.parent_path());
  std::ofstream(settings) << "[General]\nLanguage=" << code << "\n";
}

// Starts a copy in `place` with `environment` and the language `kept` in its settings file (none
// when null), and gives what it shows once the title menu does; the copy has ended then.
Spoken SeenAtStart(DesktopSession& session, const std::string& place,
                   const std::vector<std::string>& environment, const char* kept) {
  if (kept != nullptr) KeepLanguage(place + "/run", kept);
  GameCopy game(session, place + "/game", place + "/run", environment);
  const Spoken spoken = SpokenBy(session, game);
  CloseGame(session, game);
  EXPECT_TRUE(game.Ended(std::chrono::seconds(20)));
  return spoken;
}

}  // namespace

// At its first start, with no choice kept, the game speaks the locale's language from its first
// picture on: LC_ALL before LANG, Japanese for ja_* and for C, English for another. The menu bar
// reads as the one of a start under the same locale that keeps that language, not the other (the
// locale may choose the desktop's fonts, so only starts under one locale are compared).
TEST_P(DesktopMenu, TheFirstStartSpeaksTheLanguageOfTheLocale) {
  TempFolder folder{"desktop"};
  DesktopSession session(On(GetParam()));
  ASSERT_EQ(session.Fault(), "");
  struct Case {
    std::vector<std::string> environment;
    bool english;
  };
  const Case cases[] = {
      {{"LANG=en_US.UTF-8"}, true},
      {{"LANG=ja_JP.UTF-8"}, false},
      {{"LANG=C"}, false},
      {{"LANG=ja_JP.UTF-8", "LC_ALL=en_US.UTF-8"}, true},
      {{"LANG=en_US.UTF-8", "LC_ALL=C"}, false},
  };
  int started = 0;
  const auto place = [&] { return folder.Path() + "/" + std::to_string(started++); };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.environment.back());
    const Spoken first = SeenAtStart(session, place(), c.environment, nullptr);
    ASSERT_FALSE(first.menuBar.empty()) << "the title menu shows under the menu bar";
    const Spoken same = SeenAtStart(session, place(), c.environment, c.english ? "en" : "ja");
    const Spoken other = SeenAtStart(session, place(), c.environment, c.english ? "ja" : "en");
    EXPECT_TRUE(first.menuBar == same.menuBar) << "the menu bar speaks the locale's language";
    EXPECT_FALSE(first.menuBar == other.menuBar) << "and not the other";
    if (!session.Wayland()) {
      EXPECT_EQ(first.title, c.english ? EnglishTitle : JapaneseTitle);
    }
  }
}

// Choosing English in the menu's 言語 / Language during a game retitles the menu bar and the window
// at once, and the next start speaks English although the locale is C.
TEST_P(DesktopMenu, ALanguageChosenInTheMenuSpeaksAtOnceAndIsKeptForTheNextStart) {
  TempFolder folder{"desktop"};
  DesktopSession session(On(GetParam()));
  ASSERT_EQ(session.Fault(), "");
  const std::vector<std::string> locale = {"LANG=C"};
  const Spoken english = SeenAtStart(session, folder.Path() + "/english", locale, "en");
  ASSERT_FALSE(english.menuBar.empty());
  const std::string runtime = folder.Path() + "/run";
  {
    // Chosen during a game, as the menu is open there most.
    GameCopy game(session, folder.Path() + "/game", runtime, locale);
    PointAway(session);
    ASSERT_TRUE(StartFreeGame(session, game));
    ASSERT_FALSE(MenuBarOf(session, game) == english.menuBar);
    // ﾒﾆｭｰ, then 最初から始める, ルール変更, 表示サイズ and 言語 / Language, whose second item is
    // English.
    ClickInGame(session, game, MenuTitleX, MenuTitleY);
    ASSERT_TRUE(WaitFor([&] { return MenuShows(session, game); })) << "the menu opens";
    const unsigned down = session.KeycodeOf("Down");
    for (int item = 0; item < 4; ++item) session.TapKey(down);
    session.TapKey(session.KeycodeOf("Right"));
    session.TapKey(down);
    session.TapKey(session.KeycodeOf("Return"));
    ASSERT_TRUE(WaitFor([&] { return !MenuShows(session, game); })) << "the choice closes the menu";
    PointAway(session);
    EXPECT_TRUE(WaitFor([&] { return MenuBarOf(session, game) == english.menuBar; }))
        << "the menu bar speaks English at once";
    if (!session.Wayland()) {
      EXPECT_TRUE(WaitFor([&] { return TitleOf(session.X(), game.Window()) == EnglishTitle; }));
    }
    CloseGame(session, game);
    ASSERT_TRUE(game.Ended(std::chrono::seconds(20)));
  }
  GameCopy next(session, folder.Path() + "/next", runtime, locale);
  const Spoken kept = SpokenBy(session, next);
  EXPECT_TRUE(kept.menuBar == english.menuBar) << "the next start speaks English from the first";
  EXPECT_EQ(kept.title, english.title);
}

INSTANTIATE_TEST_SUITE_P(Servers, DesktopMenu, ::testing::Values(Server::X11, Server::Wayland),
                         [](const auto& info) { return NameOf(info.param); });
