// Starting the game again while it runs, on a real desktop: the new copy ends, the running copy
// runs on, and on X11, where a program may ask for it, the running copy's window comes to the
// front. (The compositor here offers no way for a program to bring its window forward.) A new
// copy started with a kept game hands it to the running copy, which plays it at once.
#include <gtest/gtest.h>

#include <filesystem>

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

TEST_P(DesktopCopies, AKeptGameStartedWhileTheGameRunsPlaysInTheRunningCopy) {
  TempFolder folder{"desktop"};
  DesktopSession session(On(GetParam()));
  ASSERT_EQ(session.Fault(), "");
  const std::string gameFolder = folder.Path() + "/game";
  const std::string runtime = folder.Path() + "/run";
  GameCopy first(session, gameFolder, runtime);
  ASSERT_TRUE(ReachTitleMenu(session, first)) << "the first copy shows its title menu";
  ASSERT_FALSE(GameView(GameShot(session, first)).Playing()) << "the title shows, no game";

  // As a file manager starts it, with a kept game of another folder.
  const std::string kept = folder.Path() + "/downloads/kept.poromuni-replay";
  std::filesystem::create_directories(folder.Path() + "/downloads");
  std::filesystem::copy_file(POROMUNI_SOURCE_DIR "/assets/demo.poromuni-replay", kept);
  GameCopy second(session, gameFolder, runtime, {}, {kept});
  ASSERT_TRUE(second.Ended(std::chrono::seconds(20))) << "the second copy ends";
  EXPECT_EQ(second.ExitStatus(), 0);
  EXPECT_TRUE(first.Running()) << "the first copy runs on";
  EXPECT_TRUE(WaitFor([&] { return GameView(GameShot(session, first)).Playing(); }))
      << "the running copy plays the kept game";
  if (session.Wayland()) return;
  EXPECT_NE(TitleOf(session.X(), first.Window()).find("リプレイ"), std::string::npos)
      << TitleOf(session.X(), first.Window());
}

INSTANTIATE_TEST_SUITE_P(Servers, DesktopCopies, ::testing::Values(Server::X11, Server::Wayland),
                         [](const auto& info) { return NameOf(info.param); });
