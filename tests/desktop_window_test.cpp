// The game's window among the desktop's others: closing it ends the game, with its records kept;
// a copy from another folder opens beside a running one. How soon the game ends once closed is
// a figure of tools/measure.sh.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <ostream>
#include <string>
#include <thread>
#include <tuple>

#include "tests/desktop_session.h"

namespace {

std::string Contents(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

constexpr const char* RecordFile = "ぽろむにの得点の記録.sav";

}  // namespace

// Where the player is when closing the window.
enum class Closing { AtTheTitleMenu, DuringAGame, InThePauseMenu };

constexpr const char* ClosingNames[] = {"AtTheTitleMenu", "DuringAGame", "InThePauseMenu"};

void PrintTo(Closing closing, std::ostream* os) {
  *os << ClosingNames[static_cast<int>(closing)];
}

class DesktopClose : public ::testing::TestWithParam<std::tuple<Server, Closing>> {};

TEST_P(DesktopClose, EndsTheGameAndKeepsTheRecords) {
  const auto [server, closing] = GetParam();
  TempFolder folder{"desktop"};
  DesktopSession session(On(server));
  ASSERT_EQ(session.Fault(), "");
  const std::string gameFolder = folder.Path() + "/game";
  GameCopy game(session, gameFolder, folder.Path() + "/run");
  if (closing == Closing::AtTheTitleMenu) {
    ASSERT_TRUE(ReachTitleMenu(session, game));
  } else {
    ASSERT_TRUE(StartFreeGame(session, game));
  }
  if (closing == Closing::InThePauseMenu) {
    session.TapKey(session.KeycodeOf("Escape"));
    ASSERT_TRUE(WaitFor([&] { return GameView(GameShot(session, game)).pauseMenu; }));
  }
  const std::string records = Contents(gameFolder + "/" + RecordFile);
  ASSERT_EQ(records.size(), 158u) << "the first start made the record file";

  PointAtCloseBox(session, game);
  CloseGame(session, game);
  // A game that goes on after its window closed never ends: a loaded machine only delays it.
  ASSERT_TRUE(game.Ended(std::chrono::seconds(60))) << "the game still runs with its window closed";
  EXPECT_EQ(Contents(gameFolder + "/" + RecordFile), records);
}

std::string CaseName(const ::testing::TestParamInfo<std::tuple<Server, Closing>>& info) {
  return std::string(ClosingNames[static_cast<int>(std::get<1>(info.param))]) + "On" +
         NameOf(std::get<0>(info.param));
}

INSTANTIATE_TEST_SUITE_P(Window, DesktopClose,
                         ::testing::Combine(::testing::Values(Server::X11, Server::Wayland),
                                            ::testing::Values(Closing::AtTheTitleMenu,
                                                              Closing::DuringAGame,
                                                              Closing::InThePauseMenu)),
                         CaseName);

TEST(DesktopWindow, ACopyFromAnotherFolderOpensBesideTheRunningOne) {
  TempFolder folder{"desktop"};
  DesktopSession session;
  ASSERT_EQ(session.Fault(), "");
  GameCopy first(session, folder.Path() + "/first", folder.Path() + "/run");
  ASSERT_TRUE(ReachTitleMenu(session, first));
  GameCopy second(session, folder.Path() + "/second", folder.Path() + "/run");
  ASSERT_TRUE(ReachTitleMenu(session, second));
  // Both stand still once framed and centred: the game centres its window again once the window
  // manager has framed it, so each is looked at until it is framed and two looks some 100 ms
  // apart find it at the same place.
  WindowBox a;
  WindowBox b;
  auto settled = [&](GameCopy& game, WindowBox& box) {
    const WindowBox before = BoxOf(session.X(), game.Window());
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
    box = BoxOf(session.X(), game.Window());
    return Framed(session.X(), game.Window()) && box.x == before.x && box.y == before.y &&
           box.width == before.width && box.height == before.height;
  };
  EXPECT_TRUE(WaitFor([&] { return settled(first, a) && settled(second, b); }))
      << "the windows stand still once framed";
  EXPECT_TRUE(a.x != b.x || a.y != b.y) << "both windows stand at " << a.x << ", " << a.y;
  for (const WindowBox& box : {a, b}) {
    EXPECT_GE(box.x, 0);
    EXPECT_GE(box.y, 0);
    EXPECT_LE(box.x + box.width, 1024);
    EXPECT_LE(box.y + box.height, 768);
  }
}
