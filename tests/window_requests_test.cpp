// What the window asks of the running game: a menu command or another kept game while a replay
// shows ends the replay and then runs on the screen it left, and a kept game from the history is
// watched, or the player is told why it cannot be.
#include "frontend/window_requests.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <optional>
#include <string>
#include <vector>

#include "frontend/game_keeping.h"
#include "frontend/replay_run.h"
#include "frontend/restart.h"
#include "game/game_loop.h"
#include "history/game_history.h"
#include "platform/keys.h"
#include "presentation/form.h"
#include "replay/seam_platform.h"
#include "tests/scripted_platform.h"
#include "tests/test_support.h"

namespace {

constexpr std::uint32_t Start = 100000;

// The program's wiring on a scripted machine: the menu's commands go to the requests, and the
// statuses that a replay shows are kept.
struct WindowRun {
  WindowRun() : seam(sys), form((EnsureQtApp(), seam)), records(form) {
    seam.OnMenuCommand = [this](MenuCommand c) { requests.RunMenuCommand(c); };
    keeper.ShowStatus = [this](const std::string& status) { statuses.push_back(status); };
  }
  bool ShowedTheReplaysEnd() const {
    return std::any_of(statuses.begin(), statuses.end(), [](const std::string& status) {
      return status.find("おわり") != std::string::npos;
    });
  }
  ScriptedPlatform sys{Start};
  SeamPlatform seam;
  Form1 form;
  ScratchRecords records;
  GameKeeper keeper{seam, nullptr};
  WindowRequests requests{form, seam, keeper};
  std::vector<std::string> statuses;
};

}  // namespace

TEST(WindowRequests, AMenuCommandWhileAReplayShowsEndsTheReplayAndThenRunsOnTheScreenItLeft) {
  WindowRun run;
  const Replay kept = KeptShortGame();
  run.requests.WatchAtNextPump(kept);
  run.sys.MenuAt(Start + 800, MenuCommand::ToggleMoveDan);
  run.sys.StopAt = Start + 5000;
  EXPECT_THROW(RunScreens(run.form, &run.keeper), QuitSignal);
  ASSERT_FALSE(run.statuses.empty()) << "the replay showed";
  EXPECT_FALSE(run.ShowedTheReplaysEnd()) << "the command ended the replay before its end";
  EXPECT_EQ(run.statuses.back(), "") << "the status went when the replay ended";
  EXPECT_TRUE(run.form.State.Rules.MoveDan)
      << "the command ran on the title that the replay left, not on the replayed game";
}

// A kept game handed to the window while another shows (a later copy's file, a game from the
// history) ends that one and plays at once, rather than after the other has held its end.
TEST(WindowRequests, AKeptGameWhileAnotherShowsEndsThatOneAndPlaysAtOnce) {
  WindowRun run;
  const Replay kept = KeptShortGame();
  run.requests.WatchAtNextPump(kept);
  run.sys.CallAt(Start + 800, [&] { run.requests.WatchAtNextPump(kept); });
  run.sys.StopAt = Start + 5000;
  EXPECT_THROW(RunScreens(run.form, &run.keeper), QuitSignal);
  int watchings = 0;
  for (std::size_t i = 0; i < run.statuses.size(); ++i)
    watchings += !run.statuses[i].empty() && (i == 0 || run.statuses[i - 1].empty());
  EXPECT_EQ(watchings, 2) << "the second began while the first still showed";
}

TEST(WindowRequests, AMenuCommandWithNoReplayShowingRunsAtOnce) {
  WindowRun run;
  run.requests.RunMenuCommand(MenuCommand::ToggleMoveDan);
  EXPECT_TRUE(run.form.State.Rules.MoveDan);
  EXPECT_THROW(run.seam.PumpEvents(), RestartSignal);
}

TEST(WindowRequests, AKeptGameFromTheHistoryIsWatchedOrThePlayerIsToldWhyNot) {
  EnsureQtApp();
  TempFolder folder("requests");
  auto opened = GameHistory::Open(folder / HistoryFileName);
  ASSERT_NE(opened.History, nullptr) << opened.Trouble;
  GameHistory& history = *opened.History;
  const std::vector<std::uint8_t> unreadable = {'n', 'o', 't', ' ', 'a', ' ', 'g', 'a', 'm', 'e'};
  ASSERT_TRUE(history.Add(HistoryEntry{}, EncodeReplay(KeptShortGame())));
  ASSERT_TRUE(history.Add(HistoryEntry{}, unreadable));
  const auto entries = history.Entries();
  ASSERT_EQ(entries.size(), 2u);
  const auto refusal = std::get<ReplayError>(DecodeReplay(unreadable)).Message;
  struct Case {
    const char* what;
    std::int64_t id;
    bool watched;
    std::vector<std::string> told;
  };
  const Case cases[] = {
      {"a kept game", entries[0].Id, true, {}},
      {"bytes that are no replay", entries[1].Id, false, {refusal}},
      {"an id the history does not hold", entries[1].Id + 1, false, {}},
  };
  for (const Case& c : cases) {
    WindowRun run;
    EXPECT_EQ(run.requests.WatchFromHistory(history, c.id), c.watched) << c.what;
    // A watched game holds its end until the window closes.
    run.sys.StopAt = Start + 5000;
    try {
      run.seam.PumpEvents();
    } catch (const QuitSignal&) {
    }
    EXPECT_EQ(run.sys.messages, c.told) << c.what;
    EXPECT_EQ(!run.statuses.empty(), c.watched) << c.what;
  }
}
