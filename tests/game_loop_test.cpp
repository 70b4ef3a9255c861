// Whole games in virtual time: the intro, the creeping field, the rise interval, the end checks.
#include "game/game_loop.h"

#include <gtest/gtest.h>

#include <map>

#include "frontend/title_screen.h"
#include "platform/keys.h"
#include "presentation/form.h"
#include "tests/scripted_platform.h"
#include "tests/test_support.h"

namespace {

constexpr std::uint32_t Start = 100000;
// The intro: 500 ms of mode name, 1300 ms of READY?, 500 ms of GO!!, each ending one tick late.
constexpr std::uint32_t IntroMs = 501 + 1301 + 501;

struct GameRun {
  explicit GameRun(int mode, std::uint32_t startTick = Start) : sys(startTick), form(sys) {
    EnsureQtApp();
    form.State.Mode = static_cast<GameMode>(mode);
    SetUpGameScreen(form);
    sys.StopAt = startTick + 3'600'000;  // a game that never ends fails instead of hanging
  }
  ScriptedPlatform sys;
  Form1 form;
  GameState& s() { return form.State; }
};

}  // namespace

TEST(RiseInterval, FollowsTheScrollCountAndRoundsHalvesToEven) {
  struct Case {
    int scrolls;
    int interval;
  };
  const Case cases[] = {{0, 2520},  {92, 1312},  {100, 1260}, {200, 840},
                        {220, 788}, {1000, 229}, {1992, 120}, {5000, 120}};
  for (const Case& c : cases) EXPECT_EQ(RiseIntervalFor(c.scrolls), c.interval) << c.scrolls;
}

TEST(DangerColour, WarnsOfSmallLumpsInTheTopThreeRows) {
  struct Case {
    std::vector<std::string> field;
    Rgb colour;
  };
  const std::vector<Case> cases = {
      {{"........", "........", "###....."}, 0xFFFF55},
      {{"........", "##......", "###....."}, 0xFF5555},
      {{"........", "........", "........", "###....."}, 0xFFFFFF},
      // A lump big enough to pop is no danger, and neither is a fading cell.
      {{"........", "########", "##......"}, 0xFFFFFF},
      {{"7.......", "9.......", "5......."}, 0xFFFFFF},
  };
  for (const Case& c : cases) {
    std::vector<std::string> rows = c.field;
    rows.resize(FieldRows, "........");
    EXPECT_EQ(DangerColour(FieldFromPicture(rows)), c.colour) << rows[0] << "/" << rows[1];
  }
}

TEST(GameStart, FixedRowsBuildTheSameSevenRowsWithTheCursorAt3And10) {
  GameRun run(1);
  run.sys.StopAt = Start + 10;  // leave during the intro
  EXPECT_THROW(StartGame(run.form), QuitSignal);
  const auto picture = PictureOf(run.s());
  EXPECT_EQ(picture[8], "........");
  EXPECT_EQ(picture[9], "......##");
  EXPECT_EQ(picture[10], "....#...");
  EXPECT_EQ(run.s().CursorCol, 3);
  EXPECT_EQ(run.s().CursorRow, 10);
  EXPECT_EQ(run.s().ShiftChanceCaption, "3");
  EXPECT_EQ(run.s().ScrollCount, 0);
}

TEST(GameStart, RandomRowsDifferBetweenGamesStartedAtDifferentTimes) {
  GameRun first(0, Start);
  GameRun second(0, Start + 12345);
  first.sys.StopAt = Start + 10;
  second.sys.StopAt = Start + 12345 + 10;
  EXPECT_THROW(StartGame(first.form), QuitSignal);
  EXPECT_THROW(StartGame(second.form), QuitSignal);
  EXPECT_NE(PictureOf(first.s()), PictureOf(second.s()));
}

TEST(WholeGame, AFixedRowsGameWithNoInputCreepsFourPixelsPerIntervalUntilLost) {
  GameRun run(1);
  // (tick, top) at every change of the top, with the tick of the pass that made the change.
  std::vector<std::pair<std::uint32_t, int>> creep;
  int lastTop = 0;
  std::uint32_t passTick = Start;
  run.sys.OnPump = [&] {
    if (run.form.FIELD.Top != lastTop) creep.emplace_back(passTick, run.form.FIELD.Top);
    lastTop = run.form.FIELD.Top;
    passTick = run.sys.Now();
  };
  EXPECT_EQ(StartGame(run.form), LoopEnd::Lost);
  ASSERT_GE(creep.size(), 3u);
  EXPECT_EQ(creep[0].second, -4);
  EXPECT_LE(creep[0].first - Start, IntroMs + 2 * PassPeriod) << "first creep right after GO!!";
  // Each later step comes exactly one rise interval (2520 ms at the start) after the one before.
  EXPECT_EQ(creep[1].first - creep[0].first, 2520u);
  EXPECT_EQ(creep[1].second, -8);
  // The fixed rows always lose the same way: the first generated row (columns 6 and 7) stands
  // in row 9 at the start and reaches row 1 after eight rises, so the ninth rise loses. That rise
  // comes after the intro, nine more steps at 2520 ms and ten steps at each interval of scroll
  // counts 1 to 8 (2495, 2471, 2447, 2423, 2400, 2377, 2355, 2333 ms): 217993 ms, and one tick
  // for the pump before the first pass. Every step starts on the tick it falls due.
  EXPECT_EQ(run.s().ScrollCount, 8);
  EXPECT_EQ(run.sys.Now() - Start, 217994u);
}

TEST(WholeGame, TheScrollModeUnderNonGameOverEndsAtTheFirstPassThatSees200Rises) {
  GameRun run(2);
  run.s().Rules.NonGameOver = true;
  // Holding Down in the bottom row makes the rows rise quickly.
  run.sys.PressAt(Start + IntroMs + 20, VK_DOWN);
  std::int32_t countAtPassStart = 0;
  std::int32_t countAtPreviousPassStart = 0;
  run.sys.OnPump = [&] {
    countAtPreviousPassStart = countAtPassStart;
    countAtPassStart = run.s().ScrollCount;
  };
  EXPECT_EQ(StartGame(run.form), LoopEnd::ScrollEnd);
  EXPECT_GE(run.s().ScrollCount, ScrollGoal);
  EXPECT_LT(countAtPreviousPassStart, ScrollGoal);
  EXPECT_EQ(run.s().Score, 0) << "a rule is on, so nothing scores";
  EXPECT_EQ(run.form.SCORELABEL.Caption, "0");
}

TEST(WholeGame, TheScrollLabelCountsDownInTheScrollMode) {
  GameRun run(2);
  run.sys.StopAt = Start + IntroMs + 100;
  EXPECT_THROW(StartGame(run.form), QuitSignal);
  EXPECT_EQ(run.form.ScrollLabel.Caption, "残り200");
}

TEST(WholeGame, LosingTheKeyboardPausesTheGameAndReleasesHeldKeys) {
  GameRun run(1);
  const std::uint32_t lossAt = Start + IntroMs + 500;
  run.sys.PressAt(lossAt - 200, VK_LEFT);  // held when the window loses the keyboard
  run.sys.FocusLossAt(lossAt);
  run.sys.StopAt = lossAt + 2000;
  std::uint32_t pausedAt = 0;
  run.sys.OnPump = [&] {
    if (pausedAt == 0 && run.s().PauseLock) pausedAt = run.sys.Now();
  };
  EXPECT_THROW(StartGame(run.form), QuitSignal);
  ASSERT_NE(pausedAt, 0u) << "the pause menu opened";
  EXPECT_LE(pausedAt - lossAt, 2 * PassPeriod);
  EXPECT_TRUE(run.s().PauseLock) << "and stays open with no key pressed";
  EXPECT_EQ(run.sys.GetAsyncKeyState(VK_LEFT), 0) << "the held key reads as released";
}

// Enter, Escape and P each open the pause menu of a running game; a pause key pressed while the
// menu is open does not open it again once Enter resumes the game.
TEST(WholeGame, EnterEscapeAndPPauseTheGameOnce) {
  for (const int key : {VK_RETURN, VK_ESCAPE, VK_P}) {
    SCOPED_TRACE(key);
    GameRun run(1);
    const std::uint32_t pressAt = Start + IntroMs + 500;
    run.sys.TapAt(pressAt, key);
    run.sys.TapAt(pressAt + 600, VK_P);
    run.sys.TapAt(pressAt + 1000, VK_RETURN);  // 再開, the menu's first item
    run.sys.StopAt = pressAt + 2500;
    std::uint32_t pausedAt = 0;
    int openings = 0;
    bool open = false;
    run.sys.OnPump = [&] {
      if (run.s().PauseLock && !open) {
        ++openings;
        if (pausedAt == 0) pausedAt = run.sys.Now();
      }
      open = run.s().PauseLock;
    };
    EXPECT_THROW(StartGame(run.form), QuitSignal);
    ASSERT_NE(pausedAt, 0u) << "the pause menu opened";
    EXPECT_LE(pausedAt - pressAt, 2 * PassPeriod);
    EXPECT_EQ(openings, 1);
    EXPECT_FALSE(run.s().PauseLock) << "the game goes on";
  }
}

namespace {

// A game over `field` with the cursor at (col, row), run from the intro until `playMs` after it.
// Pushes leave the field where it is (the MoveDan rule), so that a held push keeps pushing.
struct PacedRun : GameRun {
  PacedRun(const std::vector<std::string>& field, int col, int row) : GameRun(1) {
    s() = PushableField(field, col, row);
    s().CursorTint = TintRed;
  }
  static constexpr std::uint32_t PlayStart = Start + IntroMs;
  void Play(std::uint32_t playMs) {
    sys.StopAt = PlayStart + playMs;
    EXPECT_THROW(RunGame(form), QuitSignal);
  }
  std::vector<ScriptedPlatform::Deadline> Repeats() const {
    std::vector<ScriptedPlatform::Deadline> repeats;
    for (const auto& d : sys.deadlines)
      if (d.what == TimedStep::Repeat) repeats.push_back(d);
    return repeats;
  }
};

}  // namespace

TEST(Pacing, TheCreepAndTheAnimationStepStartOnTheTickTheyFallDueAndNoPassWaitsLonger) {
  PacedRun run({"##..##..", "#######."}, 3, 10);
  std::vector<std::uint32_t> passes;
  // The intro before it sleeps through its wait; the game's passes follow each other closely.
  run.sys.OnPump = [&] {
    if (run.sys.Now() >= PacedRun::PlayStart) passes.push_back(run.sys.Now());
  };
  run.sys.TapAt(PacedRun::PlayStart + 333, VK_LEFT, 47);
  run.Play(12000);
  int creeps = 0;
  int steps = 0;
  for (const auto& d : run.sys.deadlines) {
    if (d.what == TimedStep::Loop || d.due < PacedRun::PlayStart)
      continue;  // held back by the intro
    EXPECT_EQ(d.started, d.due) << TimedStepName(d.what) << " due at " << d.due;
    creeps += d.what == TimedStep::Creep;
    steps += d.what == TimedStep::Step;
  }
  EXPECT_EQ(creeps, 4) << "every 2520 ms";
  EXPECT_GE(steps, 12000 / 50 - 1);
  for (std::size_t i = 1; i < passes.size(); ++i)
    ASSERT_LE(passes[i] - passes[i - 1], PassPeriod) << "after the pass at " << passes[i - 1];
}

TEST(Pacing, AHeldKeyRepeatsExactlyAtItsDelay) {
  struct Case {
    const char* what;
    std::vector<std::string> field;
    int col, row;
    std::vector<int> held;  // pressed in this order, 20 ms apart
    std::int32_t delay;
  };
  const Case cases[] = {
      {"cursor move", {}, 0, 10, {VK_RIGHT}, 80},
      {"carried lump", {"#......."}, 0, 15, {VK_Z, VK_RIGHT}, 100},
      {"push", {"......##"}, 6, 15, {VK_SPACE, VK_LEFT}, 136},
      {"fast rise", {"#......#"}, 3, 15, {VK_DOWN}, 160},
  };
  for (const Case& c : cases) {
    PacedRun run(c.field, c.col, c.row);
    std::uint32_t at = PacedRun::PlayStart + 7;
    for (int vk : c.held) run.sys.PressAt(at += 20, vk);
    run.Play(700);
    const auto repeats = run.Repeats();
    ASSERT_GE(repeats.size(), 3u) << c.what;
    for (std::size_t i = 0; i < repeats.size(); ++i) {
      EXPECT_EQ(repeats[i].delayMs, c.delay) << c.what;
      EXPECT_EQ(repeats[i].started, repeats[i].due) << c.what;
      if (i > 0) {
        EXPECT_EQ(repeats[i].started - repeats[i - 1].started, c.delay) << c.what;
      }
    }
  }
}

TEST(Pacing, AKeyWakesTheLoopAndItsPassMovesTheCursorAtOnce) {
  for (const std::uint32_t offset : {1u, 3u, 7u, 9u}) {
    PacedRun run({}, 3, 10);
    const std::uint32_t pressAt = PacedRun::PlayStart + 500 + offset;
    run.sys.PressAt(pressAt, VK_RIGHT);
    std::uint32_t movedInPassAt = 0;
    std::uint32_t passAt = 0;
    run.sys.OnPump = [&] {
      if (movedInPassAt == 0 && run.s().CursorCol == 4) movedInPassAt = passAt;
      passAt = run.sys.Now();
    };
    run.Play(600);
    EXPECT_EQ(movedInPassAt, pressAt) << offset;
  }
}

// The view scales the window may show the field at: its own size, a fractional desktop scale and
// the largest drawn size.
class PacingAtScale : public testing::TestWithParam<double> {};

TEST_P(PacingAtScale, APassDrawsAnewOnlyWhereThePictureChangesAndEveryPictureStaysTheSame) {
  // A lump of ten at the top pops at the first rise: fading cells and pop texts, then a lump
  // carried about, the cursor stepping and pulsing, a push, a refused push's notice, creeps.
  const std::vector<std::string> field = {"#####...", "#####...", "........", "........",
                                          "........", "........", "........", "........",
                                          "........", "........", "........", "........",
                                          "........", "........", "......##", "#..#..##"};
  const double scale = GetParam();
  struct Frame {
    std::uint32_t tick;
    std::size_t picture;
    bool operator==(const Frame&) const = default;
  };
  auto play = [&](bool drawEveryPass, int& drawingPasses, bool& faded) {
    PacedRun run(field, 3, 15);
    run.form.FIELD.SetViewScale(scale, false);
    const std::uint32_t at = PacedRun::PlayStart;
    run.sys.TapAt(at + 20, VK_DOWN, 40);
    run.sys.PressAt(at + 600, VK_Z);
    run.sys.TapAt(at + 700, VK_RIGHT, 300);
    run.sys.ReleaseAt(at + 1200, VK_Z);
    run.sys.TapAt(at + 1500, VK_UP, 30);
    run.sys.TapAt(at + 1700, VK_LEFT, 30);
    run.sys.PressAt(at + 2000, VK_SPACE);
    run.sys.TapAt(at + 2100, VK_RIGHT, 30);
    run.sys.TapAt(at + 2400, VK_DOWN, 30);
    run.sys.ReleaseAt(at + 2600, VK_SPACE);
    std::vector<Frame> frames;
    std::uint64_t seen = run.form.FIELD.DrawnSoFar();
    run.sys.OnPump = [&] {
      Surface& f = run.form.FIELD;
      const QImage& image = f.ViewImage();
      if (run.sys.Now() > PacedRun::PlayStart)
        frames.push_back({run.sys.Now(), qHashBits(image.constBits(), image.sizeInBytes())});
      drawingPasses += f.DrawnSoFar() != seen;
      seen = f.DrawnSoFar();
      for (std::uint8_t v : run.s().Cell) faded |= v >= 3;
      if (drawEveryPass) {
        // As if something else drew the same picture: the next pass draws it all.
        const Surface same = f;
        f.TakePicture(same);
        seen = f.DrawnSoFar();
      }
    };
    run.Play(6000);
    return frames;
  };
  int drawnEveryPass = 0;
  int drawnWhenChanged = 0;
  bool faded = false;
  int warmUp = 0;
  play(true, warmUp, faded);  // the first game of a run shows its intro in bold
  const std::vector<Frame> full = play(true, drawnEveryPass, faded);
  const std::vector<Frame> skipping = play(false, drawnWhenChanged, faded);
  EXPECT_TRUE(faded) << "the lump popped";
  ASSERT_EQ(skipping.size(), full.size());
  for (std::size_t i = 0; i < full.size(); ++i)
    ASSERT_EQ(skipping[i], full[i]) << "pass " << i << " at " << full[i].tick - Start;
  EXPECT_LT(drawnWhenChanged, drawnEveryPass / 2) << "a still field is left as it is";
}

INSTANTIATE_TEST_SUITE_P(Views, PacingAtScale, testing::Values(1.0, 1.5, 3.0),
                         [](const testing::TestParamInfo<double>& info) {
                           return "Scale" + std::to_string(static_cast<int>(info.param * 10));
                         });

TEST(Pacing, SleepingThroughThePassesThatChangeNothingKeepsEveryPictureAndEveryTimedStep) {
  // A lump pops at the first rise (fades, pop texts), a lump is carried about, the field creeps
  // and rises; between them the field stands still with the cursor pulsing.
  const std::vector<std::string> field = {"#####...", "#####...", "........", "........",
                                          "........", "........", "........", "........",
                                          "........", "........", "........", "........",
                                          "........", "........", "......##", "#..#..##"};
  struct Seen {
    std::size_t picture;
    GameState state;
  };
  struct Played {
    std::map<std::uint32_t, Seen> seen;  // by the tick of each pump
    std::vector<ScriptedPlatform::Deadline> deadlines;
  };
  auto play = [&field](bool skipQuietPasses) {
    PacedRun run(field, 3, 15);
    run.sys.SkipQuietPasses = skipQuietPasses;
    const std::uint32_t at = PacedRun::PlayStart;
    run.sys.TapAt(at + 20, VK_DOWN, 40);
    run.sys.PressAt(at + 600, VK_Z);
    run.sys.TapAt(at + 700, VK_RIGHT, 300);
    run.sys.ReleaseAt(at + 1200, VK_Z);
    run.sys.TapAt(at + 1733, VK_LEFT, 500);   // held on past its repeat
    run.sys.TapAt(at + 4001, VK_RETURN, 30);  // the pause menu, and Enter again leaves it
    run.sys.TapAt(at + 4500, VK_RETURN, 30);
    Played played;
    run.sys.OnPump = [&] {
      const QImage& image = run.form.FIELD.Image();
      played.seen[run.sys.Now()] = {qHashBits(image.constBits(), image.sizeInBytes()), run.s()};
    };
    run.Play(6000);
    played.deadlines = run.sys.deadlines;
    return played;
  };
  play(false);  // the first game of a run shows its intro in bold
  const Played every = play(false);
  const Played sleeping = play(true);
  for (const auto& [tick, seen] : sleeping.seen) {
    // The pass before this pump is the last one that changed anything, in both games.
    auto shown = every.seen.upper_bound(tick);
    ASSERT_NE(shown, every.seen.begin());
    --shown;
    EXPECT_EQ(seen.picture, shown->second.picture) << "at " << tick - Start;
    EXPECT_TRUE(seen.state == shown->second.state) << "at " << tick - Start;
  }
  ASSERT_EQ(sleeping.deadlines.size(), every.deadlines.size());
  for (std::size_t i = 0; i < every.deadlines.size(); ++i) {
    EXPECT_EQ(sleeping.deadlines[i].what, every.deadlines[i].what) << i;
    EXPECT_EQ(sleeping.deadlines[i].started, every.deadlines[i].started) << i;
  }
  // From the last key to the pause menu the field stands still: one wake per 50-ms step, and
  // one for the creep.
  auto stillPumps = [](const Played& played) {
    const std::uint32_t from = PacedRun::PlayStart + 2300;
    const std::uint32_t to = PacedRun::PlayStart + 4000;
    return std::distance(played.seen.lower_bound(from), played.seen.lower_bound(to));
  };
  EXPECT_GE(stillPumps(every), 1700 / 10);
  EXPECT_LE(stillPumps(sleeping), 1700 / 50 + 2) << "a still field wakes only for its timed steps";
}

// A key let go, pressed and let go again between two passes still reads as pressed once (it went
// down since the last poll). The pass that reads it so changes nothing, yet the key is up: the
// next pass must see it up as soon as it would without sleeping, or a direction pushes instead of
// moving the cursor.
TEST(Pacing, ATapOverBetweenTwoPassesIsSeenUpAsSoonAsWithoutSleeping) {
  struct Played {
    struct Seen {
      std::size_t picture;
      GameState state;
    };
    std::map<std::uint32_t, Seen> seen;  // by the tick of each pump
    std::vector<ScriptedPlatform::Deadline> deadlines;
  };
  auto play = [](bool skipQuietPasses) {
    PacedRun run({"...##...", "#......#"}, 3, 14);
    run.sys.SkipQuietPasses = skipQuietPasses;
    const std::uint32_t at = PacedRun::PlayStart + 3000;
    run.sys.PressAt(at, VK_SPACE);
    run.sys.ReleaseAt(at + 13, VK_SPACE);
    run.sys.PressAt(at + 13, VK_SPACE);
    run.sys.ReleaseAt(at + 13, VK_SPACE);
    run.sys.TapAt(at + 40, VK_RIGHT, 30);
    Played played;
    run.sys.OnPump = [&] {
      const QImage& image = run.form.FIELD.Image();
      played.seen[run.sys.Now()] = {qHashBits(image.constBits(), image.sizeInBytes()), run.s()};
    };
    run.Play(3500);
    played.deadlines = run.sys.deadlines;
    return played;
  };
  const Played every = play(false);
  const Played sleeping = play(true);
  const GameState& end = every.seen.rbegin()->second.state;
  EXPECT_EQ(end.CursorCol, 4) << "Right moved the cursor";
  EXPECT_EQ(PictureOf(end), PictureOf(every.seen.begin()->second.state)) << "and pushed nothing";
  for (const auto& [tick, seen] : sleeping.seen) {
    auto shown = every.seen.upper_bound(tick);
    ASSERT_NE(shown, every.seen.begin());
    --shown;
    EXPECT_EQ(seen.state.SpaceLatch, shown->second.state.SpaceLatch) << "at " << tick - Start;
    EXPECT_EQ(seen.state.CursorTint, shown->second.state.CursorTint) << "at " << tick - Start;
    EXPECT_EQ(seen.picture, shown->second.picture) << "at " << tick - Start;
    EXPECT_TRUE(seen.state == shown->second.state) << "at " << tick - Start;
  }
  ASSERT_EQ(sleeping.deadlines.size(), every.deadlines.size());
  for (std::size_t i = 0; i < every.deadlines.size(); ++i) {
    EXPECT_EQ(sleeping.deadlines[i].what, every.deadlines[i].what) << i;
    EXPECT_EQ(sleeping.deadlines[i].started, every.deadlines[i].started) << i;
  }
}
