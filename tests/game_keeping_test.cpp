// Games kept by the screens' observer: every ended game in the history with a replay that plays
// to its score, and the demo on an idle title that leaves the title as it was.
#include "frontend/game_keeping.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <QFile>

#include "frontend/replay_run.h"
#include "frontend/restart.h"
#include "platform/keys.h"
#include "presentation/form.h"
#include "replay/seam_platform.h"
#include "tests/scripted_platform.h"
#include "tests/test_support.h"

namespace {

constexpr std::uint32_t Start = 100000;
// The title menu takes keys once the logo has slid in.
constexpr std::uint32_t TitleReady = 1600;

struct KeptRun {
  KeptRun() : seam(sys), form((EnsureQtApp(), seam)), records(form) {
    opened = GameHistory::Open(folder / HistoryFileName);
    keeper = std::make_unique<GameKeeper>(seam, opened.History.get());
    keeper->KeyWatch = [this] {
      const std::uint64_t start = sys.Keys().Changes();
      return std::function<bool()>([this, start] { return sys.Keys().Changes() != start; });
    };
    sys.OnMenuCommand = [this](MenuCommand c) { HandleMenuCommand(form, c); };
  }
  ScriptedPlatform sys{Start};
  SeamPlatform seam;
  Form1 form;
  ScratchRecords records;
  TempFolder folder{"keeping"};
  GameHistory::Opened opened;
  std::unique_ptr<GameKeeper> keeper;
};

}  // namespace

TEST(GameKeeping, EveryEndedGameIsInTheHistoryWithAReplayThatPlaysToItsScore) {
  KeptRun run;
  // A game restarted from the menu after some fast rises (Down in the bottom row scores 50 a
  // row), then one that the window's closing ends.
  run.sys.TapAt(Start + TitleReady, VK_SPACE);
  for (int i = 0; i < 5; ++i) run.sys.TapAt(Start + 4000 + 100 * i, VK_DOWN);
  for (int i = 0; i < 4; ++i) run.sys.TapAt(Start + 5000 + 300 * i, VK_DOWN);
  run.sys.MenuAt(Start + 9000, MenuCommand::Restart);
  run.sys.TapAt(Start + 9000 + TitleReady + 500, VK_SPACE);
  run.sys.StopAt = Start + 20000;
  EXPECT_THROW(RunScreens(run.form, run.keeper.get()), QuitSignal);

  const auto entries = run.opened.History->Entries();
  ASSERT_EQ(entries.size(), 2u);
  EXPECT_EQ(entries[0].Ending, GameEnding::Restart);
  EXPECT_EQ(entries[1].Ending, GameEnding::Closed);
  EXPECT_GT(entries[0].Score, 0);
  for (const HistoryEntry& e : entries) {
    const auto decoded = DecodeReplay(*run.opened.History->ReplayOf(e.Id));
    ASSERT_TRUE(std::holds_alternative<Replay>(decoded));
    const auto played = VerifyReplay(std::get<Replay>(decoded));
    ASSERT_TRUE(std::holds_alternative<ReplayRun>(played)) << std::get<std::string>(played);
    EXPECT_EQ(std::get<ReplayRun>(played).Final.Score, e.Score);
    EXPECT_EQ(std::get<ReplayRun>(played).Final.Rises, e.Rises);
    EXPECT_EQ(std::get<ReplayRun>(played).Ending, e.Ending);
  }
}

TEST(GameKeeping, AnIdleTitleShowsTheBestGameAsADemoAndAKeyBringsTheTitleBackAsItWas) {
  KeptRun run;
  // First a game worth showing, restarted; then the title left alone.
  run.sys.TapAt(Start + TitleReady, VK_SPACE);
  for (int i = 0; i < 5; ++i) run.sys.TapAt(Start + 4000 + 100 * i, VK_DOWN);
  for (int i = 0; i < 4; ++i) run.sys.TapAt(Start + 5000 + 300 * i, VK_DOWN);
  run.sys.MenuAt(Start + 9000, MenuCommand::Restart);
  const std::uint32_t titleUp = Start + 9000 + TitleReady + 1000;
  const std::uint32_t demoKey = titleUp + DemoIdleMs + 4000;
  run.sys.TapAt(demoKey, VK_LEFT);
  QImage titleBefore, titleAfter;
  bool demoShown = false;
  std::string statusInDemo;
  run.keeper->ShowStatus = [&](const std::string& text) {
    if (!text.empty()) statusInDemo = text;
  };
  // The title's picture at the last pump before the demo, and at the first one after it.
  bool demoOver = false;
  run.sys.OnPump = [&] {
    const std::uint32_t now = run.sys.Now();
    const bool replaying = run.seam.Replaying();
    if (replaying && run.form.FIELD.Visible) demoShown = true;
    if (!replaying && !demoShown && now + 1000 >= Start + 9000 + DemoIdleMs)
      titleBefore = run.form.Window.Image().copy();
    if (!replaying && demoShown && !demoOver) {
      demoOver = true;
      titleAfter = run.form.Window.Image().copy();
    }
  };
  run.sys.StopAt = demoKey + 1000;
  const GameMode modeBefore = run.form.State.Mode;
  EXPECT_THROW(RunScreens(run.form, run.keeper.get()), QuitSignal);
  EXPECT_TRUE(demoShown);
  EXPECT_EQ(statusInDemo.rfind("デモ", 0), 0u) << statusInDemo;
  EXPECT_FALSE(run.seam.Replaying());
  ASSERT_FALSE(titleAfter.isNull());
  EXPECT_EQ(Mismatches(titleBefore, titleAfter), 0);
  EXPECT_FALSE(run.form.FIELD.Visible);
  EXPECT_EQ(run.form.State.Mode, modeBefore);
  // Watching kept nothing: the history holds the one game played.
  EXPECT_EQ(run.opened.History->Entries().size(), 1u);
}

// The demo that ships plays to the end it was kept with under the game's rules as they are now:
// a change of the rules that plays it differently shows here, and the demo is made anew with
// tools/make_demo.
TEST(GameKeeping, TheShippedDemoPlaysAsItWasKept) {
  EnsureQtApp();
  QFile demo(QStringLiteral(":/assets/demo.poromuni-replay"));
  ASSERT_TRUE(demo.open(QIODevice::ReadOnly));
  const QByteArray bytes = demo.readAll();
  const auto decoded = DecodeReplay(std::vector<std::uint8_t>(bytes.begin(), bytes.end()));
  ASSERT_TRUE(std::holds_alternative<Replay>(decoded));
  const auto played = VerifyReplay(std::get<Replay>(decoded));
  ASSERT_TRUE(std::holds_alternative<ReplayRun>(played)) << std::get<std::string>(played);
  EXPECT_GT(std::get<Replay>(decoded).End.DurationMs, 30000u);
}

TEST(GameKeeping, WithNoGameOfItsOwnTheIdleTitleShowsTheShippedDemo) {
  KeptRun run;
  QFile demo(QStringLiteral(":/assets/demo.poromuni-replay"));
  ASSERT_TRUE(demo.open(QIODevice::ReadOnly));
  const QByteArray bytes = demo.readAll();
  run.keeper->ShippedDemo.assign(bytes.begin(), bytes.end());
  bool demoShown = false;
  run.sys.OnPump = [&] {
    demoShown = demoShown || (run.seam.Replaying() && run.form.FIELD.Visible);
  };
  run.sys.StopAt = Start + DemoIdleMs + 5000;
  EXPECT_THROW(RunScreens(run.form, run.keeper.get()), QuitSignal);
  EXPECT_TRUE(demoShown);
  EXPECT_TRUE(run.opened.History->Entries().empty());
}
