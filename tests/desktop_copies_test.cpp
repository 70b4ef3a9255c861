// Starting the game again while it runs, on a real desktop: the new copy ends, the running copy
// runs on, and on X11, where a program may ask for it, the running copy's window comes to the
// front. (The compositor here offers no way for a program to bring its window forward.)
#include <gtest/gtest.h>

#include "tests/desktop_session.h"

class DesktopCopies : public ::testing::TestWithParam<Server> {};

TEST_P(DesktopCopies, ASecondStartFromTheSameFolderBringsTheRunningCopyToTheFront) {
  TempFolder folder{"desktop"};
  DesktopSession session(On(GetParam()));
  ASSERT_EQ(session.Fault(), "");
  const std::string gameFolder = folder.Path() + "/game";
  const std::string runtime = folder.Path() + "/run";
  GameCopy first(session, gameFolder, runtime);
  ASSERT_TRUE(ReachTitleMenu(session, first)) << "the first copy shows its title menu";

  // The player turns to another window; the game's window goes behind it.
  XWindowId other = 0;
  if (!session.Wayland()) {
    other = ShowOtherWindow(session.X());
    ASSERT_EQ(ActiveWindow(session.X()), other);
  }

  GameCopy second(session, gameFolder, runtime);
  EXPECT_TRUE(second.Ended(std::chrono::seconds(20))) << "the second copy ends";
  EXPECT_TRUE(first.Running()) << "the first copy runs on";
  if (session.Wayland()) return;
  EXPECT_TRUE(WaitFor([&] { return ActiveWindow(session.X()) == first.Window(); },
                      std::chrono::seconds(20)))
      << "the first copy's window is active again";
}

INSTANTIATE_TEST_SUITE_P(Servers, DesktopCopies, ::testing::Values(Server::X11, Server::Wayland),
                         [](const auto& info) { return NameOf(info.param); });
