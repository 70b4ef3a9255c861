// The seam keeps what the machine under it reports: a menu command, the window's closing and a
// lost keyboard reach the game through the seam, never through the machine's own handlers, and
// while a replay shows they end the watching or wait for the game that comes after it.
#include <gtest/gtest.h>

#include <functional>
#include <optional>
#include <string>
#include <variant>

#include "frontend/replay_run.h"
#include "game/game_loop.h"
#include "platform/keys.h"
#include "presentation/form.h"
#include "replay/replay_viewer.h"
#include "replay/seam_platform.h"
#include "tests/scripted_platform.h"
#include "tests/test_support.h"

namespace {

constexpr std::uint32_t Start = 100000;
constexpr std::uint32_t ReportAt = Start + 7;

struct ReportCase {
  const char* what;
  std::function<void(ScriptedPlatform&)> schedule;
  bool raisesQuit;
  std::optional<MenuCommand> command;
  bool focusLost;
  bool endsWait;  // a menu command ends the window's wait by itself, not the scripted one's
};

// Looks in at the live machine before every pump of the replayed game, as the viewer does, and
// lets the machine report a lost keyboard at the second.
class LiveLooks : public ReplayPacer {
 public:
  LiveLooks(SeamPlatform& seam, ScriptedPlatform& live) : seam_(seam), live_(live) {}
  void BeforePump(std::uint32_t) override {
    if (++pumps_ == 2) live_.ReportFocusLoss();
    seam_.PumpLiveUntil(live_.Now());
  }

 private:
  SeamPlatform& seam_;
  ScriptedPlatform& live_;
  int pumps_ = 0;
};

}  // namespace

TEST(SeamKeeping, WhatTheLiveMachineReportsReachesTheGameThroughTheSeamAndEndsItsWait) {
  const ReportCase cases[] = {
      {"menu command",
       [](ScriptedPlatform& sys) { sys.MenuAt(ReportAt, MenuCommand::ToggleMoveDan); },
       /*raisesQuit=*/false, MenuCommand::ToggleMoveDan, /*focusLost=*/false, /*endsWait=*/false},
      {"closing",
       [](ScriptedPlatform& sys) { sys.CallAt(ReportAt, [&sys] { sys.ReportClose(); }); },
       /*raisesQuit=*/true, std::nullopt, /*focusLost=*/false, /*endsWait=*/true},
      {"lost keyboard", [](ScriptedPlatform& sys) { sys.FocusLossAt(ReportAt); },
       /*raisesQuit=*/false, std::nullopt, /*focusLost=*/true, /*endsWait=*/true},
  };
  for (const ReportCase& c : cases) {
    ScriptedPlatform sys(Start);
    std::optional<MenuCommand> heardByTheMachine;
    sys.OnMenuCommand = [&](MenuCommand command) { heardByTheMachine = command; };
    SeamPlatform seam(sys);
    std::optional<MenuCommand> heard;
    seam.OnMenuCommand = [&](MenuCommand command) { heard = command; };
    c.schedule(sys);
    bool quit = false;
    try {
      seam.PumpUntil(Start + 100);
    } catch (const QuitSignal&) {
      quit = true;
    }
    EXPECT_EQ(quit, c.raisesQuit) << c.what;
    EXPECT_EQ(heard, c.command) << c.what;
    EXPECT_FALSE(heardByTheMachine) << c.what;
    EXPECT_EQ(seam.TakeFocusLoss(), c.focusLost) << c.what;
    EXPECT_FALSE(sys.TakeFocusLoss()) << c.what << ": the machine keeps nothing";
    if (c.endsWait) {
      EXPECT_EQ(sys.Now(), ReportAt) << c.what << ": the report ends the wait";
    }
  }
}

TEST(SeamKeeping, AMachineReportsToItsOwnKeeperAgainOnceTheSeamOverItGoes) {
  ScriptedPlatform sys(Start);
  { SeamPlatform seam(sys); }
  sys.FocusLossAt(ReportAt);
  sys.PumpUntil(Start + 100);
  EXPECT_TRUE(sys.TakeFocusLoss());
}

TEST(SeamKeeping, AKeyboardLostWhileAReplayPlaysPausesTheGameAfterItNotTheReplayedOne) {
  EnsureQtApp();
  const Replay kept = KeptShortGame();
  ScriptedPlatform live(Start);
  SeamPlatform seam(live);
  Form1 form(seam);
  LiveLooks looks(seam, live);
  const auto run = RunReplay(form, seam, kept, &looks);
  ASSERT_TRUE(std::holds_alternative<ReplayRun>(run)) << std::get<std::string>(run);
  EXPECT_FALSE(seam.TakeFocusLoss());
  seam.PumpEvents();
  EXPECT_TRUE(seam.TakeFocusLoss()) << "the first live pump after the replay hears of it";
}

TEST(SeamKeeping, TheWindowsClosingWhileAReplayShowsEndsTheWatchingAsAClosing) {
  EnsureQtApp();
  const Replay kept = KeptShortGame();
  ScriptedPlatform live(Start);
  SeamPlatform seam(live);
  Form1 form(seam);
  live.StopAt = live.Now() + 1000;
  EXPECT_TRUE(WatchReplay(form, seam, kept, {}));
  EXPECT_FALSE(seam.Replaying());
  EXPECT_LT(live.Now(), Start + 1000 + kept.End.DurationMs) << "it ended before the game's end";
}
