// The chain of screens: restarts from inside nested waits unwind to the runner, and quitting ends
// the program.
#include "frontend/runner.h"

#include <gtest/gtest.h>

#include <ostream>

#include "frontend/restart.h"
#include "game/record_telling.h"
#include "platform/keys.h"
#include "presentation/form.h"
#include "records/record_file.h"
#include "tests/scripted_platform.h"
#include "tests/test_support.h"

namespace {

constexpr std::uint32_t Start = 100000;

struct ProgramRun {
  ProgramRun() : form((EnsureQtApp(), sys)), records(form) {
    sys.OnMenuCommand = [this](MenuCommand c) { HandleMenuCommand(form, c); };
  }

  ScriptedPlatform sys{Start};
  Form1 form;
  ScratchRecords records;
};

}  // namespace

TEST(Runner, AThousandGamesEndedByRestartsNeverPileUpTheStack) {
  ProgramRun run;
  constexpr int Games = 1000;
  // Each cycle: the title screen, Space to start a game once its menu is up, a restart in the
  // game, alternately during the intro's waits and in the main loop.
  constexpr std::uint32_t Cycle = 4000;
  for (int i = 0; i < Games; ++i) {
    const std::uint32_t title = Start + Cycle * i;
    run.sys.TapAt(title + 1600, VK_SPACE);
    run.sys.MenuAt(title + (i % 2 == 0 ? 2500 : 3990), MenuCommand::Restart);
  }
  run.sys.StopAt = Start + Cycle * Games - 5;
  // The deepest stack seen by any pump in the first and in the last hundred games.
  std::uintptr_t deepestEarly = UINTPTR_MAX;
  std::uintptr_t deepestLate = UINTPTR_MAX;
  int gamesSeen = 0;
  bool inGame = false;
  run.sys.OnPump = [&] {
    const auto frame = reinterpret_cast<std::uintptr_t>(__builtin_frame_address(0));
    const std::uint32_t elapsed = run.sys.Now() - Start;
    if (elapsed < Cycle * 100) deepestEarly = std::min(deepestEarly, frame);
    if (elapsed > Cycle * (Games - 100)) deepestLate = std::min(deepestLate, frame);
    if (run.form.FIELD.Visible && !inGame) ++gamesSeen;
    inGame = run.form.FIELD.Visible;
  };
  EXPECT_THROW(RunScreens(run.form), QuitSignal);
  EXPECT_EQ(gamesSeen, Games);
  EXPECT_EQ(deepestEarly, deepestLate);
}

TEST(Runner, TheQuitCommandEndsTheProgramFromInsideAGame) {
  ProgramRun run;
  run.sys.MenuAt(Start + 5000, MenuCommand::Quit);
  EXPECT_THROW(RunScreens(run.form), QuitSignal);
  EXPECT_LT(run.sys.Now(), Start + 5100u);
}

TEST(Runner, ARuleToggledMidGameRestartsWithTheRuleOnAndItsMenuItemsShown) {
  ProgramRun run;
  run.sys.MenuAt(Start + 3000, MenuCommand::ToggleMoveDan);
  run.sys.StopAt = Start + 3100;
  EXPECT_THROW(RunScreens(run.form), QuitSignal);
  EXPECT_TRUE(run.form.State.Rules.MoveDan);
  EXPECT_TRUE(run.form.Haifun1Visible());
  EXPECT_TRUE(run.form.AllkaijoVisible());
}

namespace {

struct ScreenCase {
  const char* screen;
  std::vector<std::pair<std::uint32_t, int>> taps;  // ms after the start, key
  std::uint32_t restartAt;                          // ms after the start
  bool (*showing)(const Form1&);                    // the screen is up when the command comes
};

void PrintTo(const ScreenCase& c, std::ostream* os) {
  *os << c.screen;
}

bool LogoSliding(const Form1& f) {
  return f.INTRO.Visible;
}
bool TitleMenu(const Form1& f) {
  return !f.INTRO.Visible && !f.FIELD.Visible;
}
bool Playing(const Form1& f) {
  return f.FIELD.Visible && !f.State.PauseLock;
}
bool Paused(const Form1& f) {
  return f.State.PauseLock && !f.KIROKU.Visible;
}
bool PauseHelp(const Form1& f) {
  return f.KIROKU.Visible && f.KIROKU.Left == 0;
}
bool TitleRecords(const Form1& f) {
  return f.KIROKU.Visible && !f.FIELD.Visible;
}
bool HowToPlayPage(const Form1& f) {
  return !f.FIELD.Visible && !f.KIROKU.Visible && f.Window.PixelAt(160, 60) != White;
}
bool GameOverBanner(const Form1& f) {
  return f.OVERWORK.Visible;
}

}  // namespace

class RestartFrom : public ::testing::TestWithParam<ScreenCase> {};

TEST_P(RestartFrom, EveryScreenAndWaitLandsOnAFreshTitleScreen) {
  const ScreenCase& c = GetParam();
  ProgramRun run;
  for (const auto& [at, vk] : c.taps) run.sys.TapAt(Start + at, vk);
  const std::uint32_t restartAt = Start + c.restartAt;
  run.sys.MenuAt(restartAt, MenuCommand::Restart);
  run.sys.StopAt = restartAt + 1500;
  bool freshTitle = false;
  bool oldScreenShowed = false;
  // The pump that carries the command still belongs to the old screen; look from the next one.
  int pumpsSinceRestart = -1;
  bool wasShowing = false;
  run.sys.CallAt(restartAt, [&] {
    pumpsSinceRestart = 0;
    wasShowing = c.showing(run.form);
  });
  run.sys.OnPump = [&] {
    if (pumpsSinceRestart < 0 || pumpsSinceRestart++ == 0) return;
    // A fresh title screen slides its logo in over a white window with the game hidden.
    if (run.form.INTRO.Visible && run.form.Window.BackColor() == White && !run.form.FIELD.Visible &&
        !run.form.KIROKU.Visible)
      freshTitle = true;
    if (run.form.FIELD.Visible || run.form.KIROKU.Visible || run.form.OVERWORK.Visible)
      oldScreenShowed = true;
  };
  EXPECT_THROW(RunScreens(run.form), QuitSignal);
  EXPECT_TRUE(wasShowing) << c.screen;
  EXPECT_TRUE(freshTitle) << c.screen;
  EXPECT_FALSE(oldScreenShowed) << c.screen;
  EXPECT_TRUE(run.form.Label2CopyExists);
}

// The title menu is up about 1.5 s after a title screen starts; a game's intro takes 2.3 s.
INSTANTIATE_TEST_SUITE_P(
    Screens, RestartFrom,
    ::testing::Values(
        ScreenCase{"logo slide", {}, 300, LogoSliding},
        ScreenCase{"title menu", {}, 2000, TitleMenu},
        ScreenCase{"game intro", {{1600, VK_SPACE}}, 2500, Playing},
        ScreenCase{"game", {{1600, VK_SPACE}}, 6000, Playing},
        ScreenCase{"pause menu", {{1600, VK_SPACE}, {5000, VK_RETURN}}, 5600, Paused},
        ScreenCase{"pause help",
                   {{1600, VK_SPACE}, {5000, VK_RETURN}, {5600, VK_DOWN}, {6000, VK_SPACE}},
                   6800,
                   PauseHelp},
        ScreenCase{"how to play",
                   {{1600, VK_DOWN}, {1900, VK_DOWN}, {2200, VK_DOWN}, {2600, VK_SPACE}},
                   3500,
                   HowToPlayPage},
        ScreenCase{
            "title records",
            {{1600, VK_DOWN}, {1900, VK_DOWN}, {2200, VK_DOWN}, {2500, VK_DOWN}, {2900, VK_SPACE}},
            3800,
            TitleRecords},
        // A fixed-rows game with no input is lost 218 s after its start.
        ScreenCase{"game over",
                   {{1600, VK_DOWN}, {2000, VK_SPACE}},
                   2000 + 2303 + 218393 + 3000,
                   GameOverBanner}),
    [](const ::testing::TestParamInfo<ScreenCase>& info) {
      std::string name = info.param.screen;
      for (char& ch : name)
        if (ch == ' ') ch = '_';
      return name;
    });

namespace {

// Reads the record file the way the game would on its next start.
FreeRecordTable FreeTableOnDisk(const Form1& form) {
  ScriptedPlatform sys;
  Form1 reader(sys);
  reader.Records.Path = form.Records.Path;
  LoadRecordsAndTell(reader);
  return reader.State.FreeRecords;
}

}  // namespace

TEST(Runner, ALostGameIsRankedShownAndSavedThenTheTitleComesBack) {
  ProgramRun run;
  // A table of weak games, so that a few fast rises enter it.
  for (int k = 0; k < RecordCount; ++k) {
    run.form.State.FreeRecords.Score[k] = 100 - 10 * k;
    run.form.State.FreeRecords.Scrolls[k] = 50;
  }
  SaveRecordsAndTell(run.form);
  // Fixed rows, then Down held from the intro's end: the cursor reaches the bottom row and every
  // fast rise scores 50 until the ninth rise loses.
  run.sys.TapAt(Start + 1600, VK_DOWN);
  run.sys.TapAt(Start + 2000, VK_SPACE);
  run.sys.PressAt(Start + 4500, VK_DOWN);
  run.sys.ReleaseAt(Start + 8000, VK_DOWN);
  run.sys.TapAt(Start + 10000, VK_RETURN);  // leave the banner
  run.sys.TapAt(Start + 14000, VK_SPACE);   // leave the table
  run.sys.StopAt = Start + 17000;
  bool tableShown = false;
  bool frameOn = false;
  bool frameOff = false;
  bool titleAfterwards = false;
  run.sys.OnPump = [&] {
    const Form1& f = run.form;
    if (f.KIROKU.Visible && f.KIROKU.Left == f.FIELD.Left) {
      tableShown = true;
      // Rank 1's row is framed at y = 65 + 35; the frame blinks.
      (f.KIROKU.PixelAt(1, 100) == White ? frameOn : frameOff) = true;
    }
    if (tableShown && !f.KIROKU.Visible && f.INTRO.Visible) titleAfterwards = true;
  };
  EXPECT_THROW(RunScreens(run.form), QuitSignal);
  EXPECT_TRUE(tableShown);
  EXPECT_TRUE(frameOn);
  EXPECT_TRUE(frameOff);
  EXPECT_TRUE(titleAfterwards);
  const FreeRecordTable onDisk = FreeTableOnDisk(run.form);
  EXPECT_EQ(onDisk.Score[0], 9 * 50) << "nine fast rises, the last one lost";
  EXPECT_EQ(onDisk.Scrolls[0], 8);
  EXPECT_EQ(onDisk.Type[0], 1);
  EXPECT_EQ(onDisk.Score[1], 100) << "the weaker games move down one place";
  EXPECT_EQ(onDisk.Score[9], 20);
}

TEST(Runner, QuittingFromThePauseMenuGoesToTheTitleWithNoEndScreen) {
  ProgramRun run;
  run.sys.TapAt(Start + 1600, VK_SPACE);
  run.sys.TapAt(Start + 5000, VK_RETURN);
  for (std::uint32_t at : {5400u, 5800u, 6200u}) run.sys.TapAt(Start + at, VK_DOWN);
  run.sys.TapAt(Start + 6600, VK_SPACE);  // やめる
  run.sys.StopAt = Start + 8500;
  bool endScreen = false;
  bool backAtTitle = false;
  run.sys.OnPump = [&] {
    endScreen = endScreen || run.form.OVERWORK.Visible || run.form.KIROKU.Visible;
    if (run.sys.Now() > Start + 6600 && run.form.INTRO.Visible) backAtTitle = true;
  };
  EXPECT_THROW(RunScreens(run.form), QuitSignal);
  EXPECT_TRUE(backAtTitle);
  EXPECT_FALSE(endScreen);
}

TEST(Runner, TheRuleItemsShowExactlyWhileARuleIsOn) {
  struct Step {
    MenuCommand command;
    bool shown;
  };
  const Step steps[] = {
      {MenuCommand::ToggleNonGameOver, true}, {MenuCommand::ToggleUnlimitShift, true},
      {MenuCommand::ToggleNonGameOver, true}, {MenuCommand::ToggleUnlimitShift, false},
      {MenuCommand::ToggleMoveDan, true},     {MenuCommand::ClearRules, false}};
  ProgramRun run;
  std::uint32_t at = Start + 500;
  for (const Step& step : steps) {
    run.sys.MenuAt(at, step.command);
    run.sys.CallAt(at + 300, [&run, step] {
      EXPECT_EQ(run.form.Haifun1Visible(), step.shown);
      EXPECT_EQ(run.form.AllkaijoVisible(), step.shown);
      EXPECT_EQ(run.form.State.Rules.Any(), step.shown);
    });
    at += 1000;
  }
  run.sys.StopAt = at;
  EXPECT_THROW(RunScreens(run.form), QuitSignal);
}
