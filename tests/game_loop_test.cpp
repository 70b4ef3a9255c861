// Whole games in virtual time: the intro, the creeping field, the rise interval, the end checks.
#include "game/game_loop.h"

#include <gtest/gtest.h>

#include "frontend/title_screen.h"
#include "platform/keys.h"
#include "platform/scripted_platform.h"
#include "presentation/form.h"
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
  std::vector<std::pair<std::uint32_t, int>> creep;  // (tick, top) at every change of the top
  int lastTop = 0;
  run.sys.OnPump = [&] {
    if (run.form.FIELD.Top != lastTop) creep.emplace_back(run.sys.Now(), run.form.FIELD.Top);
    lastTop = run.form.FIELD.Top;
  };
  EXPECT_EQ(StartGame(run.form), GameEnd::Lost);
  ASSERT_GE(creep.size(), 3u);
  EXPECT_EQ(creep[0].second, -4);
  EXPECT_LE(creep[0].first - Start, IntroMs + 2 * PassPeriod) << "first creep right after GO!!";
  // Each later step comes one rise interval (2520 ms at the start) after the one before, seen at
  // the next 10-ms pass.
  EXPECT_GE(creep[1].first - creep[0].first, 2520u);
  EXPECT_LE(creep[1].first - creep[0].first, 2520u + PassPeriod);
  EXPECT_EQ(creep[1].second, -8);
  // The fixed rows always lose the same way: the first generated row (columns 6 and 7) stands
  // in row 9 at the start and reaches row 1 after eight rises, so the ninth rise loses. That rise
  // comes after the intro, nine more steps at 2520 ms and ten steps at each interval of scroll
  // counts 1 to 8 (2495, 2471, 2447, 2423, 2400, 2377, 2355, 2333 ms): 217993 ms, plus the time
  // each of the 90 steps waits for the next 10-ms pass.
  EXPECT_EQ(run.s().ScrollCount, 8);
  const std::uint32_t lostAt = run.sys.Now() - Start;
  EXPECT_GE(lostAt, 217993u);
  EXPECT_LE(lostAt, 217993u + 90 * PassPeriod);
  EXPECT_EQ(lostAt, 218393u);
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
  EXPECT_EQ(StartGame(run.form), GameEnd::ScrollEnd);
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
