// The key poll, the key map and the scripted clock that every other test stands on, and the
// turns on the core that the game asks the system for.
#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <Qt>
#include <cstdint>
#include <thread>
#include <vector>

#include "host/time_slices.h"
#include "platform/key_state.h"
#include "platform/keys.h"
#include "shell/key_map.h"
#include "tests/scripted_platform.h"

TEST(KeyState, ATapBetweenTwoPollsStillReadsAsPressedOnce) {
  KeyState keys;
  keys.Press(VK_SPACE);
  keys.Release(VK_SPACE);
  EXPECT_NE(keys.Poll(VK_SPACE), 0);
  EXPECT_EQ(keys.Poll(VK_SPACE), 0);
}

TEST(KeyState, AHeldKeyReadsAsPressedAtEveryPollUntilReleased) {
  KeyState keys;
  keys.Press(VK_LEFT);
  EXPECT_NE(keys.Poll(VK_LEFT), 0);
  EXPECT_NE(keys.Poll(VK_LEFT), 0);
  keys.Release(VK_LEFT);
  EXPECT_EQ(keys.Poll(VK_LEFT), 0);
}

TEST(KeyState, TwoKeysWithOneCodeStayDownUntilBothAreUp) {
  KeyState keys;
  keys.Press(VK_RETURN, 36);   // the main Enter key
  keys.Press(VK_RETURN, 104);  // the keypad's Enter
  keys.Release(VK_RETURN, 36);
  EXPECT_NE(keys.Poll(VK_RETURN), 0);
  keys.Release(VK_RETURN, 104);
  EXPECT_EQ(keys.Poll(VK_RETURN), 0);
}

TEST(KeyState, AKeyThatAPadAndTheKeyboardBothHoldStaysDownUntilBothLetGo) {
  KeyState keys;
  keys.Press(VK_SPACE, 65);              // the keyboard's Space
  keys.Press(VK_SPACE, PadKeyBase + 8);  // a pad's south button
  keys.Release(VK_SPACE, 65);
  EXPECT_NE(keys.Poll(VK_SPACE), 0);
  keys.Release(VK_SPACE, PadKeyBase + 8);
  EXPECT_EQ(keys.Poll(VK_SPACE), 0);
  // A second pad's key of the same number is a key of its own; keys past the pads' are ignored.
  keys.Press(VK_LEFT, PadKeyBase + 13);
  keys.Press(VK_LEFT, PadKeyBase + PadKeyCount);
  EXPECT_TRUE(keys.IsDown(VK_LEFT));
  keys.Release(VK_LEFT, PadKeyBase + 13);
  EXPECT_FALSE(keys.IsDown(VK_LEFT));
}

// The keyboard's own repeats and echoes, in every order they arrive in, leave a key down exactly
// while it is physically held.
TEST(KeyState, RepeatedPressesAndStrayReleasesNeverLeaveAKeyHeld) {
  enum Step { Down, Up };
  struct Case {
    const char* name;
    std::vector<Step> steps;
    bool downAfter;
  };
  const Case cases[] = {
      {"a held key repeating as presses only", {Down, Down, Down, Down}, true},
      {"repeats, then the one release", {Down, Down, Down, Up}, false},
      {"repeats as release and press pairs", {Down, Up, Down, Up, Down}, true},
      {"a release seen twice", {Down, Up, Up}, false},
      {"a release before any press", {Up, Down}, true},
      {"a press after a stray release is up again at its release", {Up, Down, Up}, false},
  };
  for (const Case& c : cases) {
    KeyState keys;
    for (Step step : c.steps) {
      if (step == Down)
        keys.Press(VK_LEFT, 113);
      else
        keys.Release(VK_LEFT, 113);
    }
    EXPECT_EQ(keys.IsDown(VK_LEFT), c.downAfter) << c.name;
  }
}

// The keys held when a demo ends read as up until they are let go, whatever the keyboard repeats
// meanwhile, and a key pressed afresh reads as it always does; another physical key of the same
// code, down already or pressed later, is not let go with them.
TEST(KeyState, KeysHeldWhenTheyAreIgnoredReadAsUpUntilLetGoAndPressedAgain) {
  KeyState keys;
  keys.Press(VK_RETURN, 36);  // the key that ends the demo, held
  keys.Press(VK_SPACE, 65);
  keys.Release(VK_SPACE, 65);  // a tap not yet polled
  keys.IgnoreHeldKeys();
  EXPECT_EQ(keys.Poll(VK_RETURN), 0);
  EXPECT_EQ(keys.Poll(VK_SPACE), 0);
  keys.Press(VK_RETURN, 36);  // the keyboard repeats the held key
  EXPECT_EQ(keys.Poll(VK_RETURN), 0);
  keys.Press(VK_RETURN, PadKeyBase + 11);  // a pad's Start, pressed afterwards
  EXPECT_TRUE(keys.IsDown(VK_RETURN));
  keys.Release(VK_RETURN, 36);
  EXPECT_TRUE(keys.IsDown(VK_RETURN)) << "the pad still holds it";
  keys.Release(VK_RETURN, PadKeyBase + 11);
  EXPECT_FALSE(keys.IsDown(VK_RETURN));
  keys.Press(VK_RETURN, 36);
  EXPECT_NE(keys.Poll(VK_RETURN), 0) << "pressed anew";
  EXPECT_EQ(keys.KeyDowns(), 4u);
}

TEST(KeyState, AKeyIsReleasedUnderTheCodeItWasPressedAs) {
  KeyState keys;
  keys.Press(VK_NUMPAD4, 83);  // NumLock on: the keypad's 4
  keys.Release(VK_LEFT, 83);   // NumLock went off meanwhile: the same key now reads as Left
  EXPECT_FALSE(keys.IsDown(VK_NUMPAD4));
  EXPECT_FALSE(keys.IsDown(VK_LEFT));
  keys.Press(VK_Z, 52);
  keys.Release(0, 52);  // a layout in which the key is no key of the game
  EXPECT_FALSE(keys.IsDown(VK_Z));
}

TEST(KeyState, LosingTheKeyboardReleasesEveryKeyAndDropsPendingPresses) {
  KeyState keys;
  keys.Press(VK_DOWN);
  keys.Press(VK_Z);
  keys.Release(VK_Z);
  keys.ReleaseAll();
  EXPECT_EQ(keys.Poll(VK_DOWN), 0);
  EXPECT_EQ(keys.Poll(VK_Z), 0);
  keys.Release(VK_DOWN);  // the release seen later by another window changes nothing
  keys.Press(VK_DOWN);
  keys.Release(VK_DOWN);
  EXPECT_NE(keys.Poll(VK_DOWN), 0);
  EXPECT_EQ(keys.Poll(VK_DOWN), 0);
}

TEST(KeyMap, KeysMapToTheirVirtualCodesWhateverTheLayoutOrNumLock) {
  struct Case {
    int qtKey;
    bool keypad;
    std::uint32_t scan;
    int vk;
  };
  const Case cases[] = {
      {Qt::Key_Left, false, 113, VK_LEFT},
      {Qt::Key_Space, false, 65, VK_SPACE},
      {Qt::Key_Return, false, 36, VK_RETURN},
      {Qt::Key_Enter, true, 104, VK_RETURN},
      {Qt::Key_Escape, false, 9, VK_ESCAPE},
      {Qt::Key_P, false, 33, VK_P},
      {Qt::Key_Z, false, 52, VK_Z},
      {Qt::Key_M, false, 58, VK_M},
      // The keypad with NumLock on and off.
      {Qt::Key_8, true, 80, VK_NUMPAD8},
      {Qt::Key_Up, true, 80, VK_NUMPAD8},
      {Qt::Key_5, true, 84, VK_NUMPAD5},
      {Qt::Key_Clear, true, 84, VK_NUMPAD5},
      {Qt::Key_Left, true, 83, VK_NUMPAD4},
      // The inverted T is found by place: right of P, right of L and the two after it, whatever
      // the keys print on a US or a Japanese layout.
      {Qt::Key_BracketLeft, false, 34, VK_OEM_3},
      {Qt::Key_At, false, 34, VK_OEM_3},
      {Qt::Key_Semicolon, false, 47, VK_OEM_PLUS},
      {Qt::Key_Apostrophe, false, 48, VK_OEM_1},
      {Qt::Key_Colon, false, 48, VK_OEM_1},
      {Qt::Key_Backslash, false, 51, VK_OEM_6},
      {Qt::Key_BracketRight, false, 51, VK_OEM_6},
      {Qt::Key_A, false, 38, 0},
      // The lift keys by place too: the bottom letter row on a Russian, a French and a Dvorak
      // layout lifts as Z X C V B N M do on a US one; a Z elsewhere does not.
      // (Qt names a Cyrillic letter's key by the letter itself: Я, Ч, Ь.)
      {0x042F, false, 52, VK_Z},
      {0x0427, false, 53, VK_X},
      {0x042C, false, 58, VK_M},
      {Qt::Key_W, false, 52, VK_Z},
      {Qt::Key_Comma, false, 58, VK_M},
      {Qt::Key_Semicolon, false, 52, VK_Z},
      {Qt::Key_Q, false, 53, VK_X},
      {Qt::Key_Z, false, 61, 0},
      // A keyboard that gives no key codes still lifts by letter.
      {Qt::Key_Z, false, 0, VK_Z},
      {Qt::Key_N, false, 0, VK_N},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(VirtualKeyFor(c.qtKey, c.keypad, c.scan), c.vk) << std::hex << c.qtKey;
  }
}

TEST(ScriptedPlatform, ThePumpMovesTheClockAndRunsWhatIsDue) {
  ScriptedPlatform sys(1000);
  bool ran = false;
  sys.CallAt(1003, [&ran] { ran = true; });
  sys.PressAt(1005, VK_SPACE);
  sys.PumpUntil(1004);
  EXPECT_TRUE(ran) << "an event that is no key does not cut the wait short";
  EXPECT_EQ(sys.Now(), 1004u);
  EXPECT_EQ(sys.GetAsyncKeyState(VK_SPACE), 0);
  sys.PumpUntil(1010);
  EXPECT_EQ(sys.Now(), 1005u) << "a key ends the wait at its own tick";
  EXPECT_NE(sys.GetAsyncKeyState(VK_SPACE), 0);
  sys.PumpUntil(1010);
  EXPECT_EQ(sys.Now(), 1010u);
  sys.PumpEvents();
  EXPECT_EQ(sys.Now(), 1011u);
}

TEST(ScriptedPlatform, AReleaseALostKeyboardOrAMenuCommandAlsoEndTheWait) {
  struct Case {
    const char* what;
    std::function<void(ScriptedPlatform&)> schedule;
  };
  const Case cases[] = {
      {"release", [](ScriptedPlatform& sys) { sys.ReleaseAt(1007, VK_LEFT); }},
      {"focus loss", [](ScriptedPlatform& sys) { sys.FocusLossAt(1007); }},
      {"menu", [](ScriptedPlatform& sys) { sys.MenuAt(1007, MenuCommand::ToggleMoveDan); }},
  };
  for (const Case& c : cases) {
    ScriptedPlatform sys(1000);
    sys.OnMenuCommand = [&sys](MenuCommand) { sys.RequestRestart(); };
    sys.Keys().Press(VK_LEFT);
    c.schedule(sys);
    try {
      sys.PumpUntil(1010);
    } catch (const RestartSignal&) {
    }
    EXPECT_EQ(sys.Now(), 1007u) << c.what;
  }
}

TEST(ScriptedPlatform, AMenuCommandUnwindsOnlyAfterItsEventsAreProcessed) {
  ScriptedPlatform sys(1000);
  bool handled = false;
  sys.OnMenuCommand = [&](MenuCommand) {
    handled = true;
    sys.RequestRestart();
  };
  sys.MenuAt(1002, MenuCommand::Restart);
  sys.PumpEvents();
  sys.PumpEvents();
  EXPECT_FALSE(handled);
  EXPECT_THROW(sys.PumpEvents(), RestartSignal);
  EXPECT_TRUE(handled);
  EXPECT_NO_THROW(sys.PumpEvents()) << "the signal is raised once";
}

namespace {
// The calling thread's niceness and the length of its turns, as the scheduler reports them.
struct Turns {
  int Nice = 0;
  std::uint64_t Ns = 0;
};
Turns TurnsOfThisThread() {
  ThreadSchedule schedule{};
  EXPECT_EQ(syscall(SYS_sched_getattr, 0, &schedule, sizeof schedule, 0), 0);
  return {schedule.Nice, schedule.Runtime};
}
}  // namespace

// A thread that a player made nicer stays as nice; its turns shorten to a millisecond where the
// scheduler takes such a request.
TEST(TimeSlices, TurnsShortenAndTheNicenessStays) {
  std::thread([] {
    ASSERT_EQ(setpriority(PRIO_PROCESS, static_cast<id_t>(gettid()), 5), 0);
    const Turns before = TurnsOfThisThread();
    AskForShortTimeSlices();
    const Turns after = TurnsOfThisThread();
    EXPECT_EQ(after.Nice, 5);
    if (before.Ns == 0) GTEST_SKIP() << "this kernel's scheduler knows no turn lengths";
    EXPECT_EQ(after.Ns, 1'000'000u);
  }).join();
}
