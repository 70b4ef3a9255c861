// Games kept by the screens' observer: every ended game in the history with a replay that plays
// to its score, kept aside and told of when the history cannot take it, and the demo on an idle
// title that leaves the title as it was.
#include "frontend/game_keeping.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QFile>
#include <fstream>

#include "frontend/replay_run.h"
#include "frontend/restart.h"
#include "history/history_spool.h"
#include "platform/keys.h"
#include "presentation/form.h"
#include "replay/seam_platform.h"
#include "tests/held_history.h"
#include "tests/scripted_platform.h"
#include "tests/test_support.h"

namespace {

constexpr std::uint32_t Start = 100000;
// The title menu takes keys once the logo has slid in.
constexpr std::uint32_t TitleReady = 1600;
// The first of the two games that PlayTwoGames plays is restarted from the menu then.
constexpr std::uint32_t FirstGameRestarted = Start + 9000;

struct KeptRun {
  // `beforeStart` sees the history's file before the run opens it.
  explicit KeptRun(const std::function<void(const std::filesystem::path&)>& beforeStart = nullptr,
                   HistoryOpening opening = HistoryOpening::AtOnce)
      : seam(sys), form((EnsureQtApp(), seam)), records(form) {
    if (beforeStart) beforeStart(File());
    history = std::make_unique<HistoryKeeping>(File(), TestBusyWait, opening);
    keeper = std::make_unique<GameKeeper>(seam, history.get());
    keeper->ReportLine = [this](const std::string& line) { reported.push_back(line); };
    seam.OnMenuCommand = [this](MenuCommand c) { HandleMenuCommand(form, c); };
  }
  std::filesystem::path File() const { return folder / HistoryFileName; }
  ScriptedPlatform sys{Start};
  SeamPlatform seam;
  Form1 form;
  ScratchRecords records;
  TempFolder folder{"keeping"};
  std::unique_ptr<HistoryKeeping> history;
  std::unique_ptr<GameKeeper> keeper;
  std::vector<std::string> reported;
};

// A game restarted from the menu after some fast rises (Down in the bottom row scores 50 a
// row), then one that the window's closing ends.
void PlayTwoGames(KeptRun& run) {
  run.sys.TapAt(Start + TitleReady, VK_SPACE);
  for (int i = 0; i < 5; ++i) run.sys.TapAt(Start + 4000 + 100 * i, VK_DOWN);
  for (int i = 0; i < 4; ++i) run.sys.TapAt(Start + 5000 + 300 * i, VK_DOWN);
  run.sys.MenuAt(FirstGameRestarted, MenuCommand::Restart);
  run.sys.TapAt(FirstGameRestarted + TitleReady + 500, VK_SPACE);
  run.sys.StopAt = Start + 20000;
  EXPECT_THROW(RunScreens(run.form, run.keeper.get()), QuitSignal);
}

// The two games of PlayTwoGames, each with a replay that plays to the score it was kept with.
void ExpectTheTwoGames(const GameHistory& history) {
  const auto entries = history.Entries();
  ASSERT_EQ(entries.size(), 2u);
  EXPECT_EQ(entries[0].Ending, GameEnding::Restart);
  EXPECT_EQ(entries[1].Ending, GameEnding::Closed);
  EXPECT_GT(entries[0].Score, 0);
  for (const HistoryEntry& e : entries) {
    const auto decoded = DecodeReplay(*history.ReplayOf(e.Id));
    ASSERT_TRUE(std::holds_alternative<Replay>(decoded));
    const auto played = VerifyReplay(std::get<Replay>(decoded));
    ASSERT_TRUE(std::holds_alternative<ReplayRun>(played)) << std::get<std::string>(played);
    EXPECT_EQ(std::get<ReplayRun>(played).Final.Score, e.Score);
    EXPECT_EQ(std::get<ReplayRun>(played).Final.Rises, e.Rises);
    EXPECT_EQ(std::get<ReplayRun>(played).Ending, e.Ending);
  }
}

int Containing(const std::vector<std::string>& texts, const std::string& part) {
  return static_cast<int>(std::count_if(texts.begin(), texts.end(), [&](const std::string& t) {
    return t.find(part) != std::string::npos;
  }));
}

}  // namespace

TEST(GameKeeping, EveryEndedGameIsInTheHistoryWithAReplayThatPlaysToItsScore) {
  KeptRun run;
  PlayTwoGames(run);
  ExpectTheTwoGames(*run.history->History());
  EXPECT_TRUE(run.sys.messages.empty());
  EXPECT_TRUE(run.reported.empty());
}

// Games that end while the history cannot take them wait beside it, the player told once, and
// the first start or game end that can write them adds them in the order they were played; a
// game that cannot even be kept aside is told of as lost, also when the window's closing ended
// it. The database itself is never moved aside.
TEST(GameKeeping, AGameTheHistoryCannotTakeIsKeptAsideToldOnceAndAddedWhenItCan) {
  using Held = std::unique_ptr<HeldHistory>;
  const auto holdIn = [](HeldHistory::Journal journal) {
    return [journal](const std::filesystem::path& file, Held& held) {
      held = std::make_unique<HeldHistory>(file, journal);
    };
  };
  const auto letGo = [](const std::filesystem::path&, Held& held) { held.reset(); };
  const auto makeReadOnly = [](const std::filesystem::path& file, Held&) {
    ASSERT_EQ(::chmod(file.c_str(), 0444), 0);
  };
  const auto makeWritable = [](const std::filesystem::path& file, Held&) {
    ASSERT_EQ(::chmod(file.c_str(), 0644), 0);
  };
  struct Case {
    const char* name;
    std::function<void(const std::filesystem::path&, Held&)> spoil, mend;
    bool mendBetweenGames;
    bool readableMeanwhile;
    int lost;
  };
  const std::vector<Case> cases = {
      {"held by another program (rollback journal)", holdIn(HeldHistory::Journal::Rollback), letGo,
       false, false, 0},
      {"held by another program (write-ahead log)", holdIn(HeldHistory::Journal::WriteAhead), letGo,
       false, true, 0},
      {"held until the first game has ended", holdIn(HeldHistory::Journal::Rollback), letGo, true,
       false, 0},
      {"a read-only file", makeReadOnly, makeWritable, false, true, 0},
      {"a read-only file and no place beside it",
       [&](const std::filesystem::path& file, Held& held) {
         makeReadOnly(file, held);
         std::ofstream(SpoolFolderOf(file)) << "not a folder";
       },
       [&](const std::filesystem::path& file, Held& held) {
         makeWritable(file, held);
         std::filesystem::remove(SpoolFolderOf(file));
       },
       false, true, 2},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Held held;
    KeptRun run([&](const std::filesystem::path& file) {
      GameHistory::Open(file);  // makes the tables
      c.spoil(file, held);
    });
    EXPECT_EQ(run.history->History() != nullptr, c.readableMeanwhile);
    int opened = 0;
    run.keeper->HistoryOpened = [&] { ++opened; };
    if (c.mendBetweenGames)
      run.sys.CallAt(FirstGameRestarted + TitleReady, [&] { c.mend(run.File(), held); });
    PlayTwoGames(run);

    const std::string place = SpoolFolderOf(run.File()).filename().string();
    EXPECT_EQ(static_cast<int>(run.sys.messages.size()), 1 + c.lost);
    EXPECT_EQ(Containing(run.sys.messages, "「" + place + "」"), 1 + c.lost);
    EXPECT_EQ(Containing(run.sys.messages, "履歴に残りません"), c.lost);
    EXPECT_EQ(run.reported.size(), run.sys.messages.size());
    EXPECT_EQ(Containing(run.sys.messages, "壊れていた"), 0);
    if (c.mendBetweenGames) {
      EXPECT_EQ(opened, 1);
      ASSERT_NE(run.history->History(), nullptr);
      ExpectTheTwoGames(*run.history->History());
    } else {
      c.mend(run.File(), held);
    }
    run.history.reset();

    // The next start has every game that was kept, and nothing to tell.
    HistoryKeeping next(run.File());
    ASSERT_NE(next.History(), nullptr);
    if (c.lost == 0)
      ExpectTheTwoGames(*next.History());
    else
      EXPECT_TRUE(next.History()->Entries().empty());
    EXPECT_TRUE(next.TakeTellings().empty());
    EXPECT_FALSE(std::filesystem::exists(SpoolFolderOf(run.File())));
    for (const auto& entry : std::filesystem::directory_iterator(run.folder.Path()))
      EXPECT_EQ(entry.path().filename().string().find("damaged"), std::string::npos);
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
  // The title's picture at the last pump before the demo, and as the demo hands the window back
  // (its status goes), before the title's next pass draws on.
  run.keeper->ShowStatus = [&](const std::string& text) {
    if (!text.empty()) statusInDemo = text;
    if (text.empty() && demoShown && titleAfter.isNull())
      titleAfter = run.form.Window.Image().copy();
  };
  run.sys.OnPump = [&] {
    const std::uint32_t now = run.sys.Now();
    const bool replaying = run.seam.Replaying();
    if (replaying && run.form.FIELD.Visible) demoShown = true;
    if (!replaying && !demoShown && now + 1000 >= Start + 9000 + DemoIdleMs)
      titleBefore = run.form.Window.Image().copy();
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
  EXPECT_EQ(run.history->History()->Entries().size(), 1u);
}

// A history that opens only when it is needed: the first game's end opens it (and says so), so
// that every game is in it; on a later run, the idle title's demo opens it for the best game.
TEST(GameKeeping, AHistoryOpenedWhenNeededKeepsEveryGameAndShowsTheBestOnAnIdleTitle) {
  const TempFolder keptFolder("kept");
  const std::filesystem::path kept = keptFolder / "kept.sqlite";
  {
    KeptRun first(nullptr, HistoryOpening::WhenNeeded);
    EXPECT_FALSE(first.history->Opened());
    int opened = 0;
    first.keeper->HistoryOpened = [&] { ++opened; };
    PlayTwoGames(first);
    EXPECT_EQ(opened, 1);
    ASSERT_NE(first.history->History(), nullptr);
    ExpectTheTwoGames(*first.history->History());
    first.history.reset();
    std::filesystem::copy_file(first.File(), kept);
  }
  // No demo ships with this run: a demo shows only the history's best game.
  KeptRun later([&](const std::filesystem::path& file) { std::filesystem::copy_file(kept, file); },
                HistoryOpening::WhenNeeded);
  bool demoShown = false;
  later.sys.OnPump = [&] {
    demoShown = demoShown || (later.seam.Replaying() && later.form.FIELD.Visible);
  };
  later.sys.StopAt = Start + DemoIdleMs + 5000;
  EXPECT_THROW(RunScreens(later.form, later.keeper.get()), QuitSignal);
  EXPECT_TRUE(demoShown);
  EXPECT_TRUE(later.history->Opened());
}

// A look at a history that cannot open tells why, once, as a start did.
TEST(GameKeeping, ALookAtAHistoryThatCannotOpenTellsWhyOnce) {
  KeptRun run([](const std::filesystem::path& file) { std::filesystem::create_directory(file); },
              HistoryOpening::WhenNeeded);
  EXPECT_TRUE(run.reported.empty());
  int opened = 0;
  run.keeper->HistoryOpened = [&] { ++opened; };
  EXPECT_EQ(run.keeper->NeededHistory(), nullptr);
  EXPECT_EQ(run.keeper->NeededHistory(), nullptr);
  ASSERT_EQ(run.reported.size(), 1u);
  EXPECT_NE(run.reported[0].find(HistoryFileName), std::string::npos) << run.reported[0];
  EXPECT_EQ(opened, 0);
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
  EXPECT_TRUE(run.history->History()->Entries().empty());
}

namespace {

// Hears the title menu's moves and choices.
struct MenuEar : HappeningListener {
  void Hear(const Happening& h) override {
    if (h.What == GameEvent::MenuMove || h.What == GameEvent::MenuChoice) ++heard;
  }
  int heard = 0;
};

}  // namespace

// Every key ends the demo, also one the game has no use for (the window counts it, as it does q,
// Tab, a digit, a letter or Shift), and the press that ends it does nothing on the title it
// lands on, even held down well past the end: no game starts and the arrow stays where it was.
TEST(GameKeeping, EveryKeyEndsTheDemoAndThePressThatEndsItDoesNothingOnTheTitle) {
  EnsureQtApp();
  QFile demo(QStringLiteral(":/assets/demo.poromuni-replay"));
  ASSERT_TRUE(demo.open(QIODevice::ReadOnly));
  const QByteArray bytes = demo.readAll();
  constexpr std::uint32_t HeldMs = 400;
  constexpr int UnusedKey = 0;  // a key the window reads as none of the game's
  struct Case {
    const char* name;
    int vk;
  };
  const Case cases[] = {
      {"Enter", VK_RETURN}, {"Escape", VK_ESCAPE},          {"Space", VK_SPACE},
      {"Down", VK_DOWN},    {"the pad's Start", VK_RETURN}, {"q, Tab, 1, a or Shift", UnusedKey}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    KeptRun run;
    run.keeper->ShippedDemo.assign(bytes.begin(), bytes.end());
    const std::uint32_t pressed = Start + DemoIdleMs + 5000;
    if (c.vk == UnusedKey) {
      run.sys.CallAt(pressed, [&run] { run.sys.Keys().PressUnused(); });
    } else if (std::string(c.name).find("pad") != std::string::npos) {
      run.sys.CallAt(pressed, [&run, vk = c.vk] { run.sys.Keys().Press(vk, PadKeyBase + 11); });
      run.sys.CallAt(pressed + HeldMs,
                     [&run, vk = c.vk] { run.sys.Keys().Release(vk, PadKeyBase + 11); });
    } else {
      run.sys.TapAt(pressed, c.vk, HeldMs);
    }
    MenuEar ear;
    bool demoShown = false;
    bool demoOver = false;
    run.sys.OnPump = [&] {
      const bool replaying = run.seam.Replaying();
      demoShown = demoShown || (replaying && run.form.FIELD.Visible);
      if (demoShown && !replaying && !demoOver) {
        demoOver = true;
        run.form.News.Listen(&ear);
      }
    };
    run.sys.StopAt = pressed + 3000;
    EXPECT_THROW(RunScreens(run.form, run.keeper.get()), QuitSignal);
    run.form.News.Listen(nullptr);
    EXPECT_TRUE(demoShown);
    EXPECT_TRUE(demoOver) << "the demo plays on";
    EXPECT_FALSE(run.form.FIELD.Visible) << "a game shows";
    EXPECT_EQ(ear.heard, 0) << "the title menu acted on the press";
    EXPECT_TRUE(run.history->History()->Entries().empty()) << "a game was played";
  }
}

namespace {

// Opens an item of the title menu from the first one on, before `shownFrom`, and leaves it with
// Space once the demo's wait has passed since: a Space a page (the records show two tables).
constexpr int HowToPlayItem = 3;
constexpr int RecordsItem = 4;
void OpenTitleItem(KeptRun& run, int item, int pages, std::uint32_t shownFrom) {
  constexpr std::uint32_t ArrowGlidesMs = 300;
  constexpr std::uint32_t PageReadMs = 1000;
  std::uint32_t at = shownFrom - ArrowGlidesMs * (item + 1);
  for (int i = 0; i < item; ++i, at += ArrowGlidesMs) run.sys.TapAt(at, VK_DOWN);
  run.sys.TapAt(at, VK_SPACE);
  for (int page = 0; page < pages; ++page)
    run.sys.TapAt(shownFrom + DemoIdleMs + 5000 + PageReadMs * page, VK_SPACE);
}

}  // namespace

// The title counts toward its demo only while its menu shows with the keyboard and nothing over
// it: a first-start box left open longer than the demo's wait, another window holding the
// keyboard as long, or the records or the how-to-play page read as long, start the count again
// once the title's menu is the player's again.
TEST(GameKeeping, TheDemoWaitsForTheTitleLeftAloneWithTheKeyboardAndNoBoxOverIt) {
  EnsureQtApp();
  QFile demo(QStringLiteral(":/assets/demo.poromuni-replay"));
  ASSERT_TRUE(demo.open(QIODevice::ReadOnly));
  const QByteArray bytes = demo.readAll();
  constexpr std::uint32_t AwayMs = DemoIdleMs + 5000;
  constexpr std::uint32_t AwayFrom = Start + TitleReady + 2000;
  struct Case {
    const char* name;
    std::function<void(KeptRun&)> away;  // makes the player's time away from the title
  };
  const Case cases[] = {
      {"the first-start box",
       [](KeptRun& run) {
         std::filesystem::remove(run.form.Records.Path);
         run.sys.boxOpenMs = AwayMs;
       }},
      {"another window with the keyboard",
       [](KeptRun& run) {
         run.sys.CallAt(AwayFrom, [&run] { run.sys.hasKeyboard = false; });
         run.sys.CallAt(AwayFrom + AwayMs, [&run] { run.sys.hasKeyboard = true; });
       }},
      {"the records read", [](KeptRun& run) { OpenTitleItem(run, RecordsItem, 2, AwayFrom); }},
      {"the how-to-play page read",
       [](KeptRun& run) { OpenTitleItem(run, HowToPlayItem, 1, AwayFrom); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    KeptRun run;
    run.keeper->ShippedDemo.assign(bytes.begin(), bytes.end());
    c.away(run);
    std::optional<std::uint32_t> back;  // the title is the player's again
    std::optional<std::uint32_t> demoAt;
    run.sys.OnPump = [&] {
      const std::uint32_t now = run.sys.Now();
      const bool boxAnswered = !run.sys.messages.empty();
      if (!back && (run.sys.boxOpenMs > 0 ? boxAnswered : now >= AwayFrom + AwayMs)) back = now;
      if (!demoAt && run.seam.Replaying()) demoAt = now;
    };
    run.sys.StopAt = AwayFrom + AwayMs + DemoIdleMs + 5000;
    EXPECT_THROW(RunScreens(run.form, run.keeper.get()), QuitSignal);
    ASSERT_TRUE(back.has_value());
    ASSERT_TRUE(demoAt.has_value()) << "the demo never played";
    EXPECT_GE(static_cast<std::int64_t>(*demoAt) - *back, std::int64_t{DemoIdleMs} - 100)
        << "the demo played before the title's wait was over";
  }
}
