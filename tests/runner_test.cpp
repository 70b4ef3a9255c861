// The chain of screens: restarts from inside nested waits unwind to the runner, and quitting ends
// the program.
#include <gtest/gtest.h>

#include "frontend/restart.h"
#include "frontend/runner.h"
#include "platform/scripted_platform.h"
#include "presentation/form.h"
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

TEST(Runner, AThousandRestartsFromNestedWaitsNeverPileUpTheStack) {
  ProgramRun run;
  constexpr int Restarts = 1000;
  for (int i = 1; i <= Restarts; ++i) run.sys.MenuAt(Start + 97 * i, MenuCommand::Restart);
  run.sys.StopAt = Start + 97 * Restarts + 50;
  // The deepest stack seen by any pump in the first and in the last hundred restarts.
  std::uintptr_t deepestEarly = UINTPTR_MAX;
  std::uintptr_t deepestLate = UINTPTR_MAX;
  int label2Copies = 0;
  run.sys.OnPump = [&] {
    const auto frame = reinterpret_cast<std::uintptr_t>(__builtin_frame_address(0));
    const std::uint32_t elapsed = run.sys.Now() - Start;
    if (elapsed < 97 * 100) deepestEarly = std::min(deepestEarly, frame);
    if (elapsed > 97 * (Restarts - 100)) deepestLate = std::min(deepestLate, frame);
    label2Copies = std::max(label2Copies, run.form.Label2CopyExists ? 1 : 0);
  };
  EXPECT_THROW(RunScreens(run.form), QuitSignal);
  EXPECT_EQ(deepestEarly, deepestLate);
  EXPECT_EQ(label2Copies, 1);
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
  EXPECT_TRUE(run.form.Haifun1Visible);
  EXPECT_TRUE(run.form.AllkaijoVisible);
}
