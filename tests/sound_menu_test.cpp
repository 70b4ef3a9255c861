// The 効果音 items of the menu, the settings file's memory of them, and the window build's pump
// reading a plugged-in pad during its waits.
#include "shell/sound_menu.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <QApplication>
#include <QMenu>
#include <QTimer>
#include <chrono>
#include <filesystem>
#include <string>
#include <vector>

#include "host/settings_file.h"
#include "platform/keys.h"
#include "replay/seam_platform.h"
#include "shell/qt_machine.h"

namespace {

// Gives each test a Qt application and a settings directory named after the process id, so
// parallel runs don't share one. Tests in one process do share it, and nothing empties it between
// them, so a stored choice can outlast the test that wrote it.
struct WidgetApp {
  WidgetApp() {
    const auto config = std::filesystem::temp_directory_path() /
                        ("poromuni-sound-menu-" + std::to_string(::getpid()));
    std::filesystem::create_directories(config);
    // Overwrites a value already in the environment, unlike the platform setting below, which
    // keeps one the caller chose.
    setenv("XDG_CONFIG_HOME", config.c_str(), 1);
    if (QCoreApplication::instance() != nullptr) return;
    setenv("QT_QPA_PLATFORM", "offscreen", 0);
    // QApplication holds references to argc and argv for its whole life, so they must outlast this
    // constructor.
    static int argc = 1;
    static char name[] = "sound_menu_test";
    static char* argv[] = {name, nullptr};
    // Left undeleted on purpose of reuse: Qt allows one application object at a time, and later
    // tests find this one through the instance check above.
    new QApplication(argc, argv);
  }
};

QMenu* SoundsOf(QMenu& menu) {
  for (QAction* action : menu.actions())
    if (action->menu() != nullptr && action->text() == QStringLiteral("効果音"))
      return action->menu();
  return nullptr;
}

QAction* Item(QMenu& sounds, const QString& text) {
  for (QAction* action : sounds.actions())
    if (action->text() == text) return action;
  return nullptr;
}

}  // namespace

TEST(SoundMenu, StandsBeforeTheQuitItemAndShowsTheChoiceItWasGiven) {
  WidgetApp app;
  QMenu menu;
  menu.addAction(QStringLiteral("最初から始める"));
  menu.addSeparator();
  QAction* quit = menu.addAction(QStringLiteral("おしまい"));
  AddSoundMenu(menu, {false, 50}, [](const SoundChoice&) {});
  QMenu* sounds = SoundsOf(menu);
  ASSERT_NE(sounds, nullptr);
  const QList<QAction*> items = menu.actions();
  // The menu held start, separator, quit at 0, 1, 2. The submenu takes index 1, which moves the
  // separator to 2 and quit to 3.
  EXPECT_EQ(items.indexOf(sounds->menuAction()), 1);
  EXPECT_EQ(items.indexOf(quit), 3);
  EXPECT_FALSE(Item(*sounds, QStringLiteral("鳴らす"))->isChecked());
  EXPECT_TRUE(Item(*sounds, QStringLiteral("鳴らさない"))->isChecked());
  EXPECT_TRUE(Item(*sounds, QStringLiteral("音量 50%"))->isChecked());
  EXPECT_FALSE(Item(*sounds, QStringLiteral("音量 100%"))->isChecked());
}

TEST(SoundMenu, EveryChoiceIsHandedOnAndKeptForTheNextStart) {
  WidgetApp app;
  QMenu menu;
  menu.addSeparator();
  std::vector<SoundChoice> chosen;
  AddSoundMenu(menu, {}, [&](const SoundChoice& c) { chosen.push_back(c); });
  QMenu* sounds = SoundsOf(menu);
  ASSERT_NE(sounds, nullptr);
  Item(*sounds, QStringLiteral("鳴らさない"))->trigger();
  EXPECT_EQ(RememberedSoundChoice(), (SoundChoice{false, LoudestVolume}));
  Item(*sounds, QStringLiteral("音量 25%"))->trigger();
  Item(*sounds, QStringLiteral("鳴らす"))->trigger();
  // Each call carries the whole choice, not just the changed half: turning the sound off keeps
  // volume 100, picking 25 keeps it off, and turning it on keeps 25.
  EXPECT_EQ(chosen, (std::vector<SoundChoice>{{false, 100}, {false, 25}, {true, 25}}));
  EXPECT_EQ(RememberedSoundChoice(), (SoundChoice{true, 25}));
}

TEST(SoundMenu, AVolumeTheMenuDoesNotOfferIsReadAsTheNearestOneItDoes) {
  WidgetApp app;
  struct Case {
    const char* stored;
    int volume;
  };
  // 60 lies nearer to 50 than to 100, 1000 and -5 go to the ends of the range, and text that is no
  // number reads as 100.
  for (const Case& c : {Case{"60", 50}, Case{"1000", 100}, Case{"-5", 25}, Case{"loud", 100}}) {
    ASSERT_TRUE(WriteSetting("SoundVolume", c.stored));
    EXPECT_EQ(RememberedSoundChoice().Volume, c.volume) << c.stored;
  }
}

namespace {

// Stands for a plugged-in pad: asks to be read during waits and presses Space on its third look.
class PadLike : public PumpHook {
 public:
  explicit PadLike(KeyState& keys) : keys_(keys) {}
  void AtPump() override {
    // Equality makes the press happen once; a count already past 3 never presses again.
    if (++looks == 3) keys_.Press(VK_SPACE);
  }
  bool PollsDuringWaits() const override { return polls; }
  int looks = 0;
  bool polls = true;

 private:
  KeyState& keys_;
};

}  // namespace

TEST(PumpHooks, APadIsReadEveryFewMillisecondsOfAWaitAndItsPressEndsTheWait) {
  WidgetApp app;
  QtMachine machine;
  SeamPlatform platform(machine);
  PadLike pad(machine.Keys());
  platform.AddPumpHook(pad);
  const std::uint32_t start = platform.GetTickCount();
  platform.PumpUntil(start + 500);
  const std::uint32_t waited = platform.GetTickCount() - start;
  EXPECT_EQ(pad.looks, 3);
  // The first look comes at the start, so the third is due after about two poll intervals. The
  // bound allows a third interval and 20 ms of delay, against a 500 ms deadline.
  EXPECT_LE(waited, 3 * PumpHookPollMs + 20) << "the press ended the wait";
  EXPECT_NE(platform.GetAsyncKeyState(VK_SPACE), 0);

  // Without a pad to read the wait is one sleep, with one look at its start.
  pad.polls = false;
  // Starts the count past 3 so that no press can cut this wait short; one look then makes 11.
  pad.looks = 10;
  platform.PumpUntil(platform.GetTickCount() + 50);
  EXPECT_EQ(pad.looks, 11);
  // The pad is declared after the platform and so destroyed first; the hook has to come out before
  // that.
  platform.RemovePumpHook(pad);
}

namespace {

// Stands for a pad whose device file wakes the wait: it has news once something woke the wait,
// and its look then presses Space.
class WakingPad : public PumpHook {
 public:
  explicit WakingPad(KeyState& keys) : keys_(keys) {}
  void AtPump() override {
    ++looks;
    // News is used up by the look that reads it, so one wake gives one press.
    if (news) keys_.Press(VK_SPACE);
    news = false;
  }
  bool HasNews() const override { return news; }
  int looks = 0;
  bool news = false;

 private:
  KeyState& keys_;
};

}  // namespace

TEST(PumpHooks, APadWhoseDeviceWokeTheWaitIsReadAtOnceAndItsPressEndsTheWait) {
  WidgetApp app;
  QtMachine machine;
  SeamPlatform platform(machine);
  WakingPad pad(machine.Keys());
  platform.AddPumpHook(pad);
  // The timer fires from the event loop that runs inside PumpUntil, so the wait must process Qt
  // events for the flag to be set at all.
  QTimer::singleShot(30, [&pad] { pad.news = true; });
  const std::uint32_t start = platform.GetTickCount();
  platform.PumpUntil(start + 2000);
  const std::uint32_t waited = platform.GetTickCount() - start;
  // The lower bound shows that the wait did not end before the news came, with 1 ms allowed for
  // rounding between the two clocks.
  EXPECT_GE(waited, 29u);
  EXPECT_LE(waited, 30u + 20u) << "the press ended the wait";
  EXPECT_EQ(pad.looks, 2) << "one look as the pump starts, one when the device woke it";
  EXPECT_NE(platform.GetAsyncKeyState(VK_SPACE), 0);
  platform.RemovePumpHook(pad);
}
