// Closing the game's window ends the program whatever shows: the title, a game, its pause menu, a
// kept game being watched or holding its end, the history window over the game. A game that was
// playing is in the history afterwards, ended by the closing. (How soon the program ends is a
// figure of tools/measure.sh.)
#include <gtest/gtest.h>
#include <sqlite3.h>

#include <filesystem>
#include <functional>
#include <string>

#include "game/game_loop.h"
#include "history/game_history.h"
#include "tests/desktop_session.h"

namespace {

// However slow the machine, a program that ends on its closing has ended by then.
constexpr auto EndingGuard = std::chrono::seconds(20);

// Under the sanitizers, the GL driver that the toolkit's Wayland plugin loads for its windows
// leaves a block that LeakSanitizer reports as the program ends, from a module unloaded by then
// (so that no suppression can name it), and turns the status into its own.
#ifdef POROMUNI_SANITIZED
constexpr bool WaylandStatusIsTheSanitizers = true;
#else
constexpr bool WaylandStatusIsTheSanitizers = false;
#endif

struct KeptGames {
  int count = 0;
  int lastEnding = -1;
};

KeptGames ReadKeptGames(const std::string& file) {
  KeptGames kept;
  sqlite3* db = nullptr;
  if (sqlite3_open_v2(file.c_str(), &db, SQLITE_OPEN_READONLY, nullptr) == SQLITE_OK) {
    sqlite3_stmt* select = nullptr;
    sqlite3_prepare_v2(db, "SELECT ending FROM games ORDER BY id", -1, &select, nullptr);
    while (select != nullptr && sqlite3_step(select) == SQLITE_ROW) {
      ++kept.count;
      kept.lastEnding = sqlite3_column_int(select, 0);
    }
    sqlite3_finalize(select);
  }
  sqlite3_close(db);
  return kept;
}

// What the player does before closing, and what shows then.
struct Step {
  DesktopSession& session;
  GameCopy& game;
  const std::string& folder;   // the test's own folder
  const std::string& runtime;  // the copies' runtime folder
};

void Tap(DesktopSession& session, const char* key) {
  session.TapKey(session.KeycodeOf(key));
}

bool ShowsPause(Step& s) {
  Tap(s.session, "Escape");
  return WaitFor([&] { return GameView(GameShot(s.session, s.game)).pauseMenu; });
}

// A later copy hands the shipped demo over; the running copy plays it at once.
bool WatchesAKeptGame(Step& s) {
  const std::string kept = s.folder + "/kept.poromuni-replay";
  std::error_code ignored;
  std::filesystem::copy_file(POROMUNI_SOURCE_DIR "/assets/demo.poromuni-replay", kept, ignored);
  GameCopy later(s.session, s.game.Folder(), s.runtime, {}, {kept});
  if (!later.Ended(EndingGuard) || later.ExitStatus() != 0) return false;
  if (s.session.Wayland())
    return WaitFor([&] { return GameView(GameShot(s.session, s.game)).Playing(); });
  return WaitFor([&] {
    return TitleOf(s.session.X(), s.game.Window()).find("リプレイ") != std::string::npos;
  });
}

bool HoldsTheKeptGamesEnd(Step& s) {
  if (!WatchesAKeptGame(s)) return false;
  Tap(s.session, "End");
  return WaitFor(
      [&] { return TitleOf(s.session.X(), s.game.Window()).find("おわり") != std::string::npos; });
}

bool ShowsTheHistoryOverTheGame(Step& s) {
  const unsigned control = s.session.KeycodeOf("Control_L");
  s.session.PressKey(control);
  Tap(s.session, "h");
  s.session.ReleaseKey(control);
  return WaitFor([&] { return ManagedWindows(s.session.X(), s.game.Pid()) == 2; });
}

struct Case {
  const char* name;
  bool playing;  // a game plays underneath, and the closing ends it
  std::function<bool(Step&)> reach;
  bool x11Only;  // reads the window's title, or shows a second window
};

const Case Cases[] = {
    {"the title", false, [](Step&) { return true; }, false},
    {"a game", true, [](Step&) { return true; }, false},
    {"the pause menu", true, ShowsPause, false},
    {"a kept game watched on the title", false, WatchesAKeptGame, false},
    {"a kept game watched during a game", true, WatchesAKeptGame, false},
    {"the end of a kept game", false, HoldsTheKeptGamesEnd, true},
    {"the history window over a game", true, ShowsTheHistoryOverTheGame, true},
};

}  // namespace

class DesktopClosing : public ::testing::TestWithParam<Server> {};

TEST_P(DesktopClosing, EndsTheProgramInEveryStateAndKeepsTheGameThatPlayed) {
  for (const Case& c : Cases) {
    if (c.x11Only && GetParam() == Server::Wayland) continue;
    SCOPED_TRACE(c.name);
    TempFolder folder{"closing"};
    DesktopSession session(On(GetParam()));
    ASSERT_EQ(session.Fault(), "");
    const std::string runtime = folder.Path() + "/run";
    GameCopy game(session, folder.Path() + "/game", runtime);
    ASSERT_TRUE(c.playing ? StartFreeGame(session, game) : ReachTitleMenu(session, game));
    Step step{session, game, folder.Path(), runtime};
    ASSERT_TRUE(c.reach(step)) << "reaches the state";

    PointAtCloseBox(session, game);
    CloseGame(session, game);
    ASSERT_TRUE(game.Ended(EndingGuard)) << "the program ends";
    if (!(session.Wayland() && WaylandStatusIsTheSanitizers)) {
      EXPECT_EQ(game.ExitStatus(), 0);
    }
    const KeptGames kept = ReadKeptGames(folder.Path() + "/game/" + HistoryFileName);
    EXPECT_EQ(kept.count, c.playing ? 1 : 0) << "games in the history";
    if (c.playing) {
      EXPECT_EQ(kept.lastEnding, static_cast<int>(GameEnding::Closed));
    }
  }
}

INSTANTIATE_TEST_SUITE_P(Servers, DesktopClosing, ::testing::Values(Server::X11, Server::Wayland),
                         [](const auto& info) { return NameOf(info.param); });
