// The key poll, the key map and the scripted clock that every other test stands on.
#include <gtest/gtest.h>

#include <Qt>

#include "platform/key_map.h"
#include "platform/key_state.h"
#include "platform/keys.h"
#include "platform/scripted_platform.h"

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
  keys.Press(VK_RETURN);  // the main Enter key
  keys.Press(VK_RETURN);  // the keypad's Enter
  keys.Release(VK_RETURN);
  EXPECT_NE(keys.Poll(VK_RETURN), 0);
  keys.Release(VK_RETURN);
  EXPECT_EQ(keys.Poll(VK_RETURN), 0);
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
