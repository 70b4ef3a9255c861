// A change of the window's size shows every screen at the new scale as if the game had drawn it
// there: on the title, in a game and its menus, during the title's demo and while a kept game is
// watched, and on the screen that the demo or the watching comes back to. Each run plays its
// screens in virtual time twice, once in a window resized on the way and once in a window of the
// new size all along; at the same moments both windows show the same picture.
#include <gtest/gtest.h>

#include <QApplication>
#include <QFile>
#include <QImage>
#include <cctype>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "frontend/game_keeping.h"
#include "frontend/restart.h"
#include "frontend/runner.h"
#include "platform/keys.h"
#include "presentation/form.h"
#include "replay/replay_file.h"
#include "replay/seam_platform.h"
#include "shell/screen_widget.h"
#include "tests/held_history.h"
#include "tests/scripted_platform.h"
#include "tests/test_support.h"

namespace {

constexpr std::uint32_t Start = 100000;
// The title menu takes keys once the logo has slid in.
constexpr std::uint32_t TitleReady = Start + 1600;
// Left alone, the title plays the shipped demo from then on.
constexpr std::uint32_t DemoPlays = TitleReady + DemoIdleMs + 3000;

// The widgets need the whole toolkit. Left to the end of the process, as the window tests leave
// it.
void EnsureWidgetApp() {
  if (QCoreApplication::instance() != nullptr) return;
  setenv("QT_QPA_PLATFORM", "offscreen", 0);
  static int argc = 1;
  static char name[] = "rescaled_screen_test";
  static char* argv[] = {name, nullptr};
  new QApplication(argc, argv);
}

std::vector<std::uint8_t> ShippedDemo() {
  QFile demo(QStringLiteral(":/assets/demo.poromuni-replay"));
  if (!demo.open(QIODevice::ReadOnly)) return {};
  const QByteArray bytes = demo.readAll();
  return {bytes.begin(), bytes.end()};
}

// What a run does and when: the keys, the watching of a kept game, and the moments at which the
// window's picture is taken, each with what the game shows then.
struct Moment {
  std::uint32_t At;
  const char* Shows;
  std::function<bool(const Form1&)> Showing;
};
struct Script {
  std::vector<std::pair<std::uint32_t, int>> Taps;
  std::uint32_t WatchAt = 0;  // none
  std::uint32_t ResizeAt;
  std::vector<Moment> Moments;
};

// The game's screens in a screen widget of the given size, kept and watched as the program
// keeps and watches them, with the shipped demo on an idle title.
struct ShownRun {
  explicit ShownRun(QSize size)
      : seam(sys), form((EnsureWidgetApp(), seam)), records(form), widget(form) {
    history = std::make_unique<HistoryKeeping>(folder / HistoryFileName, TestBusyWait);
    keeper = std::make_unique<GameKeeper>(seam, history.get());
    keeper->ReportLine = [](const std::string&) {};
    keeper->ShippedDemo = ShippedDemo();
    sys.OnMenuCommand = [this](MenuCommand c) { HandleMenuCommand(form, c); };
    Resize(size);
  }
  // As the window does when its size changes.
  void Resize(QSize size) {
    widget.resize(size);
    widget.Refit();
  }
  // Plays the script, with the window resized to `size` on the way when it is given, and gives
  // the window's picture at each of the script's moments.
  std::vector<QImage> Play(const Script& script, std::optional<QSize> size) {
    for (const auto& [at, vk] : script.Taps) sys.TapAt(at, vk);
    if (script.WatchAt != 0) {
      sys.CallAt(script.WatchAt, [this] {
        seam.RunAtNextPump([this] {
          const auto decoded = DecodeReplay(ShippedDemo());
          if (keeper->Watch(form, std::get<Replay>(decoded), false)) seam.RequestQuit();
        });
      });
    }
    if (size) sys.CallAt(script.ResizeAt, [this, size] { Resize(*size); });
    std::vector<QImage> pictures;
    sys.OnPump = [&] {
      // The window shows what changed once a pass, as the program's window does.
      widget.RefreshIfChanged();
      if (pictures.size() == script.Moments.size()) return;
      const Moment& next = script.Moments[pictures.size()];
      if (sys.Now() < next.At) return;
      EXPECT_TRUE(next.Showing(form)) << "the game shows " << next.Shows;
      pictures.push_back(widget.grab().toImage().convertToFormat(QImage::Format_RGB32));
    };
    sys.StopAt = script.Moments.back().At + 100;
    try {
      RunScreens(form, keeper.get());
    } catch (const QuitSignal&) {
    }
    return pictures;
  }

  ScriptedPlatform sys{Start};
  SeamPlatform seam;
  Form1 form;
  ScratchRecords records;
  TempFolder folder{"rescaled"};
  std::unique_ptr<HistoryKeeping> history;
  std::unique_ptr<GameKeeper> keeper;
  ScreenWidget widget;
};

bool OnTheTitle(const Form1& f) {
  return !f.FIELD.Visible && !f.KIROKU.Visible;
}
bool InAGame(const Form1& f) {
  return f.FIELD.Visible && !f.KIROKU.Visible && !f.OVERWORK.Visible && !f.State.PauseLock;
}
bool OnTheRecords(const Form1& f) {
  return f.KIROKU.Visible && !f.FIELD.Visible;
}
bool InThePauseMenu(const Form1& f) {
  return f.FIELD.Visible && f.State.PauseLock;
}
bool AtTheGameOver(const Form1& f) {
  return f.OVERWORK.Visible;
}
bool Anything(const Form1&) {
  return true;
}

// The title menu's items are reached with Down from the first.
std::vector<std::pair<std::uint32_t, int>> ToItem(std::uint32_t from, int item, int choose) {
  std::vector<std::pair<std::uint32_t, int>> taps;
  for (int i = 0; i < item; ++i) taps.push_back({from + 200 * i, VK_DOWN});
  taps.push_back({from + 200 * item + 200, choose});
  return taps;
}

std::vector<std::pair<std::uint32_t, int>> Joined(
    std::vector<std::pair<std::uint32_t, int>> a,
    const std::vector<std::pair<std::uint32_t, int>>& b) {
  a.insert(a.end(), b.begin(), b.end());
  return a;
}

// A game's start, and the Downs in its bottom row that make the field rise fast until it tops
// out.
constexpr std::uint32_t GamePlays = TitleReady + 4000;
std::vector<std::pair<std::uint32_t, int>> RisingFast(std::uint32_t from, int downs) {
  std::vector<std::pair<std::uint32_t, int>> taps;
  for (int i = 0; i < downs; ++i) taps.push_back({from + 120 * i, VK_DOWN});
  return taps;
}

struct Case {
  const char* name;
  Script script;
};

const std::vector<Case> Cases = {
    {"on the title",
     {ToItem(TitleReady + 3000, 1, VK_DOWN),
      0,
      TitleReady + 500,
      {{TitleReady + 1000, "the title", OnTheTitle},
       {TitleReady + 4000, "the title's arrow moved", OnTheTitle}}}},
    {"in how to play",
     {ToItem(TitleReady, 3, VK_SPACE),
      0,
      TitleReady + 2000,
      {{TitleReady + 2500, "how to play", Anything}}}},
    {"on the records",
     {ToItem(TitleReady, 4, VK_SPACE),
      0,
      TitleReady + 2000,
      {{TitleReady + 2500, "the records", OnTheRecords}}}},
    {"in a game",
     {Joined({{TitleReady, VK_SPACE}}, {{GamePlays, VK_RIGHT}, {GamePlays + 700, VK_UP}}),
      0,
      GamePlays + 500,
      {{GamePlays + 600, "the game", InAGame}, {GamePlays + 1500, "the game", InAGame}}}},
    {"in the pause menu",
     {{{TitleReady, VK_SPACE}, {GamePlays, VK_ESCAPE}, {GamePlays + 1500, VK_DOWN}},
      0,
      GamePlays + 1000,
      {{GamePlays + 1200, "the pause menu", InThePauseMenu},
       {GamePlays + 2000, "the pause menu's arrow moved", InThePauseMenu}}}},
    {"at the game over",
     {Joined({{TitleReady, VK_SPACE}}, RisingFast(GamePlays, 200)),
      0,
      GamePlays + 24500,
      {{GamePlays + 25000, "the game over", AtTheGameOver}}}},
    {"during the demo, on the title it comes back to",
     {Joined({{DemoPlays + 1000, VK_LEFT}}, ToItem(DemoPlays + 2000, 3, VK_SPACE)),
      0,
      DemoPlays,
      {{DemoPlays + 500, "the demo", InAGame},
       {DemoPlays + 1800, "the title", OnTheTitle},
       {DemoPlays + 2300, "the title's arrow moved", OnTheTitle},
       {DemoPlays + 4000, "how to play", Anything}}}},
    {"during the demo, in the game begun after it",
     {{{DemoPlays + 1000, VK_LEFT}, {DemoPlays + 2000, VK_SPACE}},
      0,
      DemoPlays,
      {{DemoPlays + 500, "the demo", InAGame}, {DemoPlays + 5500, "the game", InAGame}}}},
    {"while a kept game is watched, on the title it comes back to",
     {{{TitleReady + 6000, VK_ESCAPE}, {TitleReady + 7000, VK_DOWN}},
      TitleReady + 500,
      TitleReady + 4000,
      {{TitleReady + 5000, "the watched game", InAGame},
       {TitleReady + 6500, "the title", OnTheTitle},
       {TitleReady + 7500, "the title's arrow moved", OnTheTitle}}}},
};

struct Size {
  const char* name;
  QSize from;
  QSize to;
};
const Size Sizes[] = {
    {"twice", QSize(ClientWidth, ClientHeight), QSize(ClientWidth, ClientHeight) * 2},
    {"full screen", QSize(ClientWidth, ClientHeight), QSize(1366, 768)},
    {"back to once", QSize(ClientWidth, ClientHeight) * 2, QSize(ClientWidth, ClientHeight)},
};

class RescaledScreen : public testing::TestWithParam<std::tuple<Case, Size>> {};

TEST_P(RescaledScreen, ShowsWhatAWindowOfTheNewSizeAllAlongShows) {
  const auto& [c, size] = GetParam();
  std::vector<QImage> resized;
  {
    ShownRun run(size.from);
    resized = run.Play(c.script, size.to);
  }
  std::vector<QImage> allAlong;
  {
    ShownRun run(size.to);
    allAlong = run.Play(c.script, std::nullopt);
  }
  ASSERT_EQ(resized.size(), c.script.Moments.size());
  ASSERT_EQ(allAlong.size(), c.script.Moments.size());
  for (std::size_t i = 0; i < resized.size(); ++i) {
    EXPECT_EQ(resized[i].size(), allAlong[i].size());
    EXPECT_EQ(Mismatches(resized[i], allAlong[i]), 0)
        << "showing " << c.script.Moments[i].Shows << " at " << c.script.Moments[i].At - Start;
  }
}

INSTANTIATE_TEST_SUITE_P(Screens, RescaledScreen,
                         testing::Combine(testing::ValuesIn(Cases), testing::ValuesIn(Sizes)),
                         [](const auto& info) {
                           std::string name = std::string(std::get<0>(info.param).name) + "_" +
                                              std::get<1>(info.param).name;
                           for (char& ch : name)
                             if (!std::isalnum(static_cast<unsigned char>(ch))) ch = '_';
                           return name;
                         });

}  // namespace
