// The game's picture on real screens of every common size: full screen, a resized window and a
// fractional desktop scale each show the whole game at the largest scale that fits, centred, with
// the whole window on the screen; at 2倍 the title logo is drawn at its own 2× size, not blown up.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <ostream>
#include <string>
#include <tuple>
#include <vector>

#include "tests/desktop_session.h"

namespace {

constexpr int ClientWidth = 474;
constexpr int ClientHeight = 555;
constexpr int FieldLeft = 5;
constexpr int FieldWidth = 320;
constexpr std::uint32_t White = 0xFFFFFF;
constexpr std::uint32_t PlayBack = 0x0000C0;

double FittedScale(int width, int height) {
  return std::min(static_cast<double>(width) / ClientWidth,
                  static_cast<double>(height) / ClientHeight);
}

struct ScreenSize {
  const char* name;
  const char* xvfbScreen;  // as Xvfb -screen takes it
  int width;
  int height;
};

void PrintTo(const ScreenSize& s, std::ostream* os) {
  *os << s.name;
}

const ScreenSize Screens[] = {
    {"Laptop", "1366x768x24", 1366, 768},
    {"FullHd", "1920x1080x24", 1920, 1080},
    {"Uhd", "3840x2160x24", 3840, 2160},
};

// Where the game's picture stands in an area of the window and how large it is, as the player
// sees it: found by the field's white, which starts 5 game pixels right of the picture's left edge
// and is 320 wide, and whose empty top row is the picture's top.
struct Placed {
  double scale = 0;
  int left = 0;
  int top = 0;
};

Placed FindPicture(const Shot& shot, int areaTop) {
  Placed placed;
  // A row a little below the top, where the field is empty.
  int row = -1;
  for (int y = areaTop; y < shot.height && row < 0; ++y)
    for (int x = 0; x < shot.width; ++x)
      if (shot.At(x, y) == White) {
        row = y + 20;
        placed.top = y;
        break;
      }
  if (row < 0) return placed;
  int first = -1;
  int last = -1;
  for (int x = 0; x < shot.width; ++x) {
    if (shot.At(x, row) != White) continue;
    if (first < 0) first = x;
    last = x;
  }
  placed.scale = (last - first + 1) / static_cast<double>(FieldWidth);
  placed.left = first - static_cast<int>(std::lround(FieldLeft * placed.scale));
  placed.top -= areaTop;
  placed.left -= 0;
  return placed;
}

// Checks the picture against the largest proportional fit into an area of the given size.
void ExpectFitted(const Placed& placed, int width, int height) {
  const double scale = FittedScale(width, height);
  const int pictureWidth = static_cast<int>(std::lround(ClientWidth * scale));
  const int pictureHeight = static_cast<int>(std::lround(ClientHeight * scale));
  EXPECT_NEAR(placed.scale, scale, 2.0 / FieldWidth) << "in " << width << " x " << height;
  EXPECT_NEAR(placed.left, (width - pictureWidth) / 2, 2) << "the picture's left";
  EXPECT_NEAR(placed.top, (height - pictureHeight) / 2, 2) << "the picture's top";
}

// The first row of the game's area below the menu bar, where the window's back colour starts.
int AreaTop(const Shot& shot, std::uint32_t back) {
  for (int y = 0; y < shot.height && y < 200; ++y)
    if (shot.At(2, y) == back) return y;
  return -1;
}

// Waits until the window shows the game at the scale that fits the area (a busy machine repaints
// late), and gives the last picture taken.
Shot ShotOnceFitted(DesktopSession& session, GameCopy& game, std::uint32_t back, int width,
                    int height) {
  Shot shot;
  WaitFor(
      [&] {
        shot = WindowShot(session, game);
        const int top = back == 0 ? 0 : AreaTop(shot, back);
        if (top < 0) return false;
        const double shown = FindPicture(shot, top).scale;
        return std::abs(shown - FittedScale(width, height - top)) < 2.0 / FieldWidth;
      },
      std::chrono::seconds(30));
  return shot;
}

bool WholeOnScreen(const WindowBox& box, const ScreenSize& screen) {
  return box.x >= 0 && box.y >= 0 && box.x + box.width <= screen.width &&
         box.y + box.height <= screen.height;
}

std::string ShotPath(const std::string& name) {
  return (std::filesystem::temp_directory_path() / ("poromuni-" + name + ".ppm")).string();
}

class DesktopFill : public ::testing::TestWithParam<std::tuple<ScreenSize, Server>> {
 protected:
  const ScreenSize& screen = std::get<0>(GetParam());
  DesktopSession session{On(std::get<1>(GetParam()), WithScreen(screen.xvfbScreen))};
  std::string ShotName(const std::string& what) const {
    return what + "-" + screen.name + "-" + NameOf(std::get<1>(GetParam()));
  }
};

// Taps F11 until the game has kept the choice it makes, as it does the moment it takes the key:
// on a loaded machine the window takes long to change, and an F11 given again meanwhile would
// undo the first. True once the settings say `fullScreen`.
bool ChooseFullScreen(DesktopSession& session, const std::filesystem::path& settings,
                      bool fullScreen) {
  const std::string kept = fullScreen ? "FullScreen=true" : "FullScreen=false";
  const auto taken = [&] {
    std::ifstream in(settings);
    const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    return text.find(kept) != std::string::npos;
  };
  for (int attempt = 0; attempt < 5; ++attempt) {
    session.TapKey(session.KeycodeOf("F11"));
    if (WaitFor(taken, std::chrono::seconds(10))) return true;
  }
  return false;
}

TEST_P(DesktopFill, FullScreenShowsTheWholeGameAtTheLargestScaleCentredOnTheBackColour) {
  TempFolder folder{"desktop"};
  ASSERT_EQ(session.Fault(), "");
  GameCopy game(session, folder.Path() + "/game", folder.Path() + "/run");
  ASSERT_TRUE(StartFreeGame(session, game));
  const std::filesystem::path settings = folder / "run/config/poromuni/poromuni.conf";

  ASSERT_TRUE(ChooseFullScreen(session, settings, true)) << "the game takes F11";
  ASSERT_TRUE(WaitFor([&] { return GameFillsScreen(session, game); }, std::chrono::seconds(60)))
      << "the window fills the screen";
  const Shot shot = ShotOnceFitted(session, game, 0, screen.width, screen.height);
  SaveShot(shot, ShotPath(ShotName("fullscreen")));
  const Placed placed = FindPicture(shot, 0);
  ExpectFitted(placed, screen.width, screen.height);
  // Beside the picture the window's back colour.
  if (placed.left > 2) {
    EXPECT_EQ(shot.At(placed.left / 2, screen.height / 2), PlayBack);
    EXPECT_EQ(shot.At(screen.width - placed.left / 2, screen.height / 2), PlayBack);
  }
  EXPECT_TRUE(game.Running());

  // F11 again: the window as it was, wholly on the screen.
  ASSERT_TRUE(ChooseFullScreen(session, settings, false)) << "the game takes F11 again";
  WindowBox box;
  EXPECT_TRUE(WaitFor(
      [&] {
        box = GameBox(session, game);
        return box.width == ClientWidth && WholeOnScreen(box, screen);
      },
      std::chrono::seconds(60)))
      << "the window comes back at 等倍, not at " << box.x << ", " << box.y << " " << box.width
      << " x " << box.height;
  SaveShot(WindowShot(session, game), ShotPath(ShotName("after-fullscreen")));
}

TEST_P(DesktopFill, AResizedWindowShowsTheWholeGameAtTheLargestScaleThatFits) {
  TempFolder folder{"desktop"};
  ASSERT_EQ(session.Fault(), "");
  GameCopy game(session, folder.Path() + "/game", folder.Path() + "/run");
  ASSERT_TRUE(StartFreeGame(session, game));
  const int width = screen.width * 3 / 4;
  const int height = screen.height * 3 / 4;
  ResizeGame(session, game, width, height);
  WindowBox box;
  ASSERT_TRUE(WaitFor([&] {
    box = GameBox(session, game);
    return box.width == width && box.height == height;
  })) << "the window takes the new size, not "
      << box.width << " x " << box.height;
  const Shot shot = ShotOnceFitted(session, game, PlayBack, width, height);
  SaveShot(shot, ShotPath(ShotName("resized")));
  const int top = AreaTop(shot, PlayBack);
  ASSERT_GT(top, 0) << "the menu bar shows above the game";
  ExpectFitted(FindPicture(shot, top), width, height - top);
  EXPECT_TRUE(WholeOnScreen(GameBox(session, game), screen));
}

// Full screen is kept for the next start, as the view size is; F11 leaves it, and the next start
// opens as a window again.
TEST_P(DesktopFill, FullScreenIsKeptForTheNextStart) {
  TempFolder folder{"desktop"};
  ASSERT_EQ(session.Fault(), "");
  const std::filesystem::path runtime = folder.Path() + "/run";
  std::filesystem::create_directories(runtime / "config/poromuni");
  std::ofstream(runtime / "config/poromuni/poromuni.conf")
      << "[General]\nViewScale=3\nFullScreen=true\n";
  auto fills = [&](GameCopy& game) { return GameFillsScreen(session, game); };
  auto keptSettings = [&] {
    std::ifstream kept(runtime / "config/poromuni/poromuni.conf");
    return std::string((std::istreambuf_iterator<char>(kept)), std::istreambuf_iterator<char>());
  };
  {
    GameCopy game(session, folder.Path() + "/game", runtime.string());
    ASSERT_TRUE(ReachTitleMenu(session, game));
    EXPECT_TRUE(WaitFor([&] { return fills(game); })) << "the game opens full screen";
    // The keyboard comes back to the game's window a moment after the first start's box. Full
    // screen on Wayland shows no frame to tell it by: an F11 that was lost is given again.
    WaitFor([&] { return GameHasKeyboard(session, game); });
    EXPECT_TRUE(ChooseFullScreen(session, runtime / "config/poromuni/poromuni.conf", false));
    const bool left = WaitFor(
        [&] {
          const WindowBox box = GameBox(session, game);
          return box.width > 0 && box.width < screen.width && WholeOnScreen(box, screen);
        },
        std::chrono::seconds(60));
    EXPECT_TRUE(left) << "F11 leaves full screen for a window wholly on the screen";
  }
  const std::string settings = keptSettings();
  EXPECT_NE(settings.find("FullScreen=false"), std::string::npos) << settings;
}

INSTANTIATE_TEST_SUITE_P(Screens, DesktopFill,
                         ::testing::Combine(::testing::ValuesIn(Screens),
                                            ::testing::Values(Server::X11, Server::Wayland)),
                         [](const auto& info) {
                           return std::string(std::get<0>(info.param).name) + "On" +
                                  NameOf(std::get<1>(info.param));
                         });

// A desktop scaled by a fraction: the window at 等倍 counts 1.5 screen pixels for each of the
// game's, texts and boxes drawn at the screen's own pixels, and stays wholly on the screen.
class DesktopScaleFactor : public ::testing::TestWithParam<Server> {};

TEST_P(DesktopScaleFactor, AFractionalDesktopScaleShowsTheGameAtThatScale) {
  const ScreenSize screen{"FullHd", "1920x1080x24", 1920, 1080};
  TempFolder folder{"desktop"};
  DesktopSession session(On(GetParam(), WithScreen(screen.xvfbScreen)));
  ASSERT_EQ(session.Fault(), "");
  GameCopy game(session, folder.Path() + "/game", folder.Path() + "/run", {"QT_SCALE_FACTOR=1.5"});
  ASSERT_TRUE(ReachTitleMenu(session, game));
  // Enter starts a free game; the play screen's back colour shows below the menu bar, and then
  // the field with its cursor once READY? and GO!! are gone.
  ASSERT_TRUE(PlayFromTitleMenu(session, game, 1.5));
  const Shot shot = WindowShot(session, game);
  SaveShot(shot, ShotPath(std::string("scale-factor-1.5-") + NameOf(GetParam())));
  const int top = AreaTop(shot, PlayBack);
  ASSERT_GT(top, 0);
  const Placed placed = FindPicture(shot, top);
  EXPECT_NEAR(placed.scale, 1.5, 2.0 / FieldWidth);
  ExpectFitted(placed, shot.width, shot.height - top);
  EXPECT_TRUE(WholeOnScreen(GameBox(session, game), screen));
}

// At 2倍 every edge of the title logo is drawn at the screen's pixels: a picture enlarged pixel
// for pixel would show its edges as blocks of 2 × 2 equal pixels.
class DesktopSharpness : public ::testing::TestWithParam<Server> {};

TEST_P(DesktopSharpness, TheLogoAtTwiceTheSizeIsDrawnNotBlownUp) {
  const ScreenSize screen{"Uhd", "3840x2160x24", 3840, 2160};
  TempFolder folder{"desktop"};
  DesktopSession session(On(GetParam(), WithScreen(screen.xvfbScreen)));
  ASSERT_EQ(session.Fault(), "");
  const std::filesystem::path runtime = folder.Path() + "/run";
  std::filesystem::create_directories(runtime / "config/poromuni");
  std::ofstream(runtime / "config/poromuni/poromuni.conf") << "[General]\nViewScale=2\n";
  GameCopy game(session, folder.Path() + "/game", runtime.string());
  ASSERT_TRUE(ReachTitleMenu(session, game));
  // The logo's place on the title screen: 36, 138 in the game's pixels, 401 × 95.
  const int left = 2 * 36;
  auto logoTopIn = [](const Shot& shot) { return AreaTop(shot, White) + 2 * 138; };
  auto logoOf = [&](const Shot& shot) {
    std::vector<std::uint32_t> logo;
    const int logoTop = logoTopIn(shot);
    for (int y = logoTop; y < logoTop + 2 * 95; ++y)
      for (int x = left; x < left + 2 * 401; ++x) logo.push_back(shot.At(x, y));
    return logo;
  };
  // The logo rises into its place and becomes part of the title's picture before the menu's
  // items are written under it; the first start's box, answered, may still leave its mark until
  // the window is painted again. The logo has settled once the items show and two pictures in a
  // row show it alike.
  Shot shot;
  std::vector<std::uint32_t> logoBefore;
  WaitFor([&] {
    shot = WindowShot(session, game);
    std::vector<std::uint32_t> logo = logoOf(shot);
    const bool still = logo == logoBefore;
    logoBefore = std::move(logo);
    return TitleMenuShows(shot) && AreaTop(shot, White) > 0 && still;
  });
  SaveShot(shot, ShotPath(std::string("logo-2x-") + NameOf(GetParam())));
  ASSERT_EQ(shot.width, 2 * ClientWidth);
  const int top = AreaTop(shot, White);
  ASSERT_GT(top, 0);
  const int logoTop = logoTopIn(shot);
  auto channelSpread = [](std::uint32_t a, std::uint32_t b) {
    int spread = 0;
    for (int shift : {0, 8, 16})
      spread = std::max(spread, std::abs(static_cast<int>((a >> shift) & 0xFF) -
                                         static_cast<int>((b >> shift) & 0xFF)));
    return spread;
  };
  int edges = 0;
  int blocks = 0;
  for (int y = logoTop; y + 3 < logoTop + 2 * 95; y += 2)
    for (int x = left; x + 3 < left + 2 * 401; x += 2) {
      // A block on an edge: it and the block beside it differ strongly.
      if (channelSpread(shot.At(x, y), shot.At(x + 2, y)) < 96) continue;
      ++edges;
      const std::uint32_t p = shot.At(x, y);
      blocks += shot.At(x + 1, y) == p && shot.At(x, y + 1) == p && shot.At(x + 1, y + 1) == p;
    }
  ASSERT_GT(edges, 200) << "the logo shows";
  EXPECT_LT(blocks, edges / 4) << blocks << " of " << edges << " blocks along the edges are 2 x 2 "
                               << "of one colour";
}

const auto BothServers = ::testing::Values(Server::X11, Server::Wayland);
const auto ServerName = [](const auto& info) { return NameOf(info.param); };
INSTANTIATE_TEST_SUITE_P(Servers, DesktopScaleFactor, BothServers, ServerName);
INSTANTIATE_TEST_SUITE_P(Servers, DesktopSharpness, BothServers, ServerName);

}  // namespace
