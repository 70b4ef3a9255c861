// A whole game on a real X desktop: played to its end with XTest keys, kept in the history,
// watched again from the history window at ×16 to the same final score, and its replay file
// checked by `poromuni --verify` against the record table.
#include <gtest/gtest.h>
#include <sqlite3.h>

#include <array>
#include <cstdio>
#include <fstream>
#include <memory>
#include <string>

#include "history/game_history.h"
#include "presentation/form.h"
#include "records/record_file.h"
#include "tests/desktop_session.h"
#include "tests/scripted_platform.h"
// Last: the X headers define names that Qt's and the test framework's headers use.
#include <X11/Xatom.h>
#include <X11/Xlib.h>

namespace {

// The kept games' scores and the newest one's replay, read beside the game as it runs.
struct KeptGames {
  std::vector<int> scores;
  std::vector<std::uint8_t> newestReplay;
};
KeptGames ReadHistory(const std::string& file) {
  KeptGames kept;
  sqlite3* db = nullptr;
  if (sqlite3_open_v2(file.c_str(), &db, SQLITE_OPEN_READONLY, nullptr) != SQLITE_OK) {
    sqlite3_close(db);
    return kept;
  }
  sqlite3_stmt* select = nullptr;
  sqlite3_prepare_v2(db, "SELECT score, replay FROM games ORDER BY id", -1, &select, nullptr);
  while (select != nullptr && sqlite3_step(select) == SQLITE_ROW) {
    kept.scores.push_back(sqlite3_column_int(select, 0));
    const auto* bytes = static_cast<const std::uint8_t*>(sqlite3_column_blob(select, 1));
    kept.newestReplay.assign(bytes, bytes + sqlite3_column_bytes(select, 1));
  }
  sqlite3_finalize(select);
  sqlite3_close(db);
  return kept;
}

// The game-over banner lies across the whole window, over the play screen's back colour at the
// window's left edge.
bool GameOverBannerShows(const Shot& shot) {
  constexpr std::uint32_t PlayBack = 0x0000C0;
  constexpr int BannerRowsAtLeast = 60;
  const GameView view(shot);
  if (!view.Playing()) return false;
  int covered = 0;
  for (int y = view.screenTop; y < shot.height; ++y) covered += shot.At(2, y) != PlayBack;
  return covered >= BannerRowsAtLeast;
}

std::string Output(const std::string& command) {
  std::string out;
  std::unique_ptr<FILE, int (*)(FILE*)> pipe(popen(command.c_str(), "r"), pclose);
  std::array<char, 256> chunk{};
  while (pipe && fgets(chunk.data(), chunk.size(), pipe.get()) != nullptr) out += chunk.data();
  return out;
}

}  // namespace

TEST(DesktopReplay, AGamePlayedToItsEndIsWatchedAgainAt16TimesToTheSameScore) {
  TempFolder folder{"desktop"};
  DesktopSession session;
  ASSERT_EQ(session.Fault(), "");
  // The free table's lowest score is low enough for a short game to enter it.
  {
    ScriptedPlatform machine;
    Form1 keeper(machine);
    std::filesystem::create_directories(folder.Path() + "/game");
    keeper.Records.Path = folder.Path() + "/game/ぽろむにの得点の記録.sav";
    (void)LoadRecords(keeper.State, keeper.Records);
    for (int i = 0; i < RecordCount; ++i) keeper.State.FreeRecords.Score[i] = 100 - 10 * i;
    ASSERT_TRUE(SaveRecords(keeper.State, keeper.Records));
  }
  GameCopy game(session, folder.Path() + "/game", folder.Path() + "/run");
  ASSERT_TRUE(WaitFor([&] { return game.FindWindow() != 0; }));
  ASSERT_TRUE(PlayFromTitleMenu(session, game));
  const std::string history = folder.Path() + "/game/" + HistoryFileName;

  // Down to the bottom row, then Down held: the field rises at once, row after row, until a
  // small lump reaches the top.
  const unsigned down = session.KeycodeOf("Down");
  for (int i = 0; i < 6; ++i) {
    session.TapKey(down);
    // Taps at a player's pace. Should two fall into one of the game's passes, the held Down
    // below takes the cursor the rest of the way.
    std::this_thread::sleep_for(std::chrono::milliseconds(150));
  }
  session.PressKey(down);
  const bool ended =
      WaitFor([&] { return !ReadHistory(history).scores.empty(); }, std::chrono::seconds(60));
  session.ReleaseKey(down);
  ASSERT_TRUE(ended) << "the game did not end";
  const KeptGames kept = ReadHistory(history);
  const int score = kept.scores.back();
  EXPECT_GT(score, 0);

  // The history window (Ctrl+H) over the game-over screen, once its banner has dropped into
  // place and the picture stands still; Enter on the newest game, then ×16.
  Shot before;
  EXPECT_TRUE(WaitFor([&] {
    Shot now = TakeShot(session.X(), game.Window());
    const bool still = now.pixels == before.pixels;
    before = std::move(now);
    return still && GameOverBannerShows(before);
  })) << "the game-over screen shows";
  const unsigned control = session.KeycodeOf("Control_L");
  session.PressKey(control);
  session.TapKey(session.KeycodeOf("h"));
  session.ReleaseKey(control);
  ASSERT_TRUE(WaitFor([&] { return ManagedWindows(session.X(), game.Pid()) >= 2; }))
      << "no history window";
  // Enter goes to the history window once it has the keyboard.
  ASSERT_TRUE(WaitFor([&] {
    const XWindowId focused = FocusedWindowOf(session.X(), game.Pid());
    return focused != 0 && focused != game.Window();
  })) << "the history window has no keyboard";
  session.TapKey(session.KeycodeOf("Return"));
  ASSERT_TRUE(WaitFor([&] {
    return TitleOf(session.X(), game.Window()).find("リプレイ") != std::string::npos;
  })) << TitleOf(session.X(), game.Window());
  // Each Up doubles the speed. The viewer reads at most one Up a pass, so the next one is
  // pressed once the last one shows in the title; and a finger is off a key a while before it
  // presses it again: a release and a press of one key in the same instant read as the
  // keyboard's repeat of a key held down.
  for (const char* speed : {"×2", "×4", "×8", "×16"}) {
    session.TapKey(session.KeycodeOf("Up"));
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
    const std::string shown = std::string("リプレイ ") + speed + " ";
    if (!WaitFor(
            [&] { return TitleOf(session.X(), game.Window()).find(shown) != std::string::npos; }))
      break;
  }
  EXPECT_TRUE(WaitFor([&] {
    return TitleOf(session.X(), game.Window()).find("×16") != std::string::npos;
  })) << TitleOf(session.X(), game.Window());
  const std::string end = "おわり SCORE " + std::to_string(score);
  EXPECT_TRUE(
      WaitFor([&] { return TitleOf(session.X(), game.Window()).find(end) != std::string::npos; },
              std::chrono::seconds(60)))
      << TitleOf(session.X(), game.Window()) << " / " << end;
  SaveShot(TakeShot(session.X(), game.Window()), POROMUNI_BUILD_DIR "/desktop_replay_end.ppm");
  session.TapKey(session.KeycodeOf("Escape"));
  EXPECT_TRUE(WaitFor([&] { return TitleOf(session.X(), game.Window()) == GameTitle; }))
      << TitleOf(session.X(), game.Window());

  // The replay file checked with no window: the score that the record table holds.
  const std::string file = folder.Path() + "/game.poromuni-replay";
  std::ofstream(file, std::ios::binary)
      .write(reinterpret_cast<const char*>(kept.newestReplay.data()),
             static_cast<std::streamsize>(kept.newestReplay.size()));
  const std::string verified = Output(std::string("'" POROMUNI_BINARY "' --verify '") + file + "'");
  EXPECT_NE(verified.find("得点: " + std::to_string(score) + "\n"), std::string::npos) << verified;
  // The game-over screen ranks the game and saves the table after its Enter, which goes to the
  // game's window once the keyboard is back there from the history window.
  EXPECT_TRUE(WaitFor([&] { return GameHasKeyboard(session, game); }))
      << "the game's window has no keyboard";
  session.TapKey(session.KeycodeOf("Return"));
  ScriptedPlatform machine;
  Form1 form(machine);
  form.Records.Path = folder.Path() + "/game/ぽろむにの得点の記録.sav";
  EXPECT_TRUE(WaitFor([&] {
    if (!std::filesystem::exists(form.Records.Path) ||
        LoadRecords(form.State, form.Records).Unreadable)
      return false;
    const auto& table = form.State.FreeRecords.Score;
    return std::find(table.begin(), table.end(), score) != table.end();
  })) << "not in the record table: "
      << score << " vs " << form.State.FreeRecords.Score[0] << ".."
      << form.State.FreeRecords.Score[9];
  SaveShot(TakeShot(session.X(), game.Window()), POROMUNI_BUILD_DIR "/desktop_replay_after.ppm");
}
