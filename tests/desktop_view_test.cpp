// The view size on a real desktop: a size kept from an earlier start is used only where the
// screen holds the whole window at that size, frame and menu bar included.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <ostream>
#include <string>
#include <tuple>

#include "tests/desktop_session.h"

namespace {

constexpr int ClientWidth = 474;

struct ScreenCase {
  const char* name;
  const char* screen;
  int screenHeight;
  int expectedScale;
};

void PrintTo(const ScreenCase& c, std::ostream* os) {
  *os << c.name;
}

class DesktopView : public ::testing::TestWithParam<std::tuple<ScreenCase, Server>> {};

TEST_P(DesktopView, AKeptThreefoldSizeGivesWayToTheLargestThatTheScreenHolds) {
  const auto& [c, server] = GetParam();
  TempFolder folder{"desktop"};
  DesktopSession session(On(server, WithScreen(c.screen)));
  ASSERT_EQ(session.Fault(), "");
  const std::filesystem::path runtime = folder.Path() + "/run";
  std::filesystem::create_directories(runtime / "config/poromuni");
  std::ofstream(runtime / "config/poromuni/poromuni.conf") << "[General]\nViewScale=3\n";

  GameCopy game(session, folder.Path() + "/game", runtime.string());
  ASSERT_TRUE(ReachTitleMenu(session, game)) << "the window shows";
  // The window manager frames the window and the game centres it again; then it stands still.
  WindowBox box;
  const bool sized = WaitFor(
      [&] {
        box = GameBox(session, game);
        return box.width == ClientWidth * c.expectedScale;
      },
      std::chrono::seconds(10));
  EXPECT_TRUE(sized) << "the window is " << box.width << " px wide, not "
                     << ClientWidth * c.expectedScale;
  EXPECT_LE(box.y + box.height, c.screenHeight) << "the window's bottom is on the screen";
  EXPECT_GE(box.y, 0) << "the window's top is on the screen";
}

const ScreenCase ScreenCases[] = {
    // Twice the window's 555 px and its menu bar are more than a laptop's or a full-HD screen.
    {"Laptop", "1366x768x24", 768, 1},
    {"FullHd", "1920x1080x24", 1080, 1},
    // Three times are more than 1600 px.
    {"ScreenTooShortForThreefold", "2560x1600x24", 1600, 2},
    {"Uhd", "3840x2160x24", 2160, 3},
};

INSTANTIATE_TEST_SUITE_P(Window, DesktopView,
                         ::testing::Combine(::testing::ValuesIn(ScreenCases),
                                            ::testing::Values(Server::X11, Server::Wayland)),
                         [](const auto& info) {
                           return std::string(std::get<0>(info.param).name) + "On" +
                                  NameOf(std::get<1>(info.param));
                         });

}  // namespace
