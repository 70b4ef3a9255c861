// Starting the game again while it runs, on a real desktop with a window manager: the new copy
// ends, and the running copy's window comes to the front.
#include <gtest/gtest.h>

#include "tests/desktop_session.h"

TEST(DesktopCopies, ASecondStartFromTheSameFolderBringsTheRunningCopyToTheFront) {
  ScratchFolder folder;
  DesktopSession session;
  ASSERT_EQ(session.Fault(), "");
  const std::string gameFolder = folder.Path() + "/game";
  const std::string runtime = folder.Path() + "/run";
  GameCopy first(session, gameFolder, runtime);
  ASSERT_TRUE(ReachTitleMenu(session, first)) << "the first copy shows its title menu";

  // The player turns to another window; the game's window goes behind it.
  const XWindowId other = ShowOtherWindow(session.X());
  ASSERT_EQ(ActiveWindow(session.X()), other);

  GameCopy second(session, gameFolder, runtime);
  EXPECT_TRUE(second.Ended(std::chrono::seconds(20))) << "the second copy ends";
  EXPECT_TRUE(first.Running()) << "the first copy runs on";
  EXPECT_TRUE(WaitFor([&] { return ActiveWindow(session.X()) == first.Window(); },
                      std::chrono::seconds(20)))
      << "the first copy's window is active again";
}
