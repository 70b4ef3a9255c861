// Games played with a game controller: SDL's virtual pads, plugged in and pulled out while the
// title and the game run in virtual time, press the game's own keys.
#include <SDL2/SDL.h>
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QCoreApplication>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <utility>
#include <vector>

#include "frontend/title_screen.h"
#include "game/game_loop.h"
#include "platform/keys.h"
#include "presentation/form.h"
#include "sdl/device_wake.h"
#include "sdl/game_sounds.h"
#include "sdl/gamepads.h"
#include "sdl/sdl_session.h"
#include "tests/scripted_platform.h"
#include "tests/test_support.h"

namespace {

constexpr std::uint32_t Start = 100000;
// The intro: 500 ms of mode name, 1300 ms of READY?, 500 ms of GO!!, each ending one tick late.
constexpr std::uint32_t IntroMs = 501 + 1301 + 501;
constexpr std::uint32_t PlayStart = Start + IntroMs;

// A pad that SDL sees as a game controller with every button and axis, driven by the test.
class VirtualPad {
 public:
  VirtualPad() {
    SDL_VirtualJoystickDesc desc{};
    desc.version = SDL_VIRTUAL_JOYSTICK_DESC_VERSION;
    desc.type = SDL_JOYSTICK_TYPE_GAMECONTROLLER;
    desc.naxes = SDL_CONTROLLER_AXIS_MAX;
    desc.nbuttons = SDL_CONTROLLER_BUTTON_MAX;
    desc.button_mask = (1u << SDL_CONTROLLER_BUTTON_MAX) - 1;
    desc.axis_mask = (1u << SDL_CONTROLLER_AXIS_MAX) - 1;
    desc.name = "virtual pad";
    desc.userdata = this;
    desc.Rumble = [](void* self, Uint16 low, Uint16 high) {
      static_cast<VirtualPad*>(self)->rumbles.emplace_back(low, high);
      return 0;
    };
    const int index = SDL_JoystickAttachVirtualEx(&desc);
    joystick_ = SDL_JoystickOpen(index);
    id_ = SDL_JoystickInstanceID(joystick_);
  }
  ~VirtualPad() { Unplug(); }
  VirtualPad(const VirtualPad&) = delete;
  VirtualPad& operator=(const VirtualPad&) = delete;

  void Button(SDL_GameControllerButton button, bool down) {
    SDL_JoystickSetVirtualButton(joystick_, button, down ? 1 : 0);
  }
  void Axis(SDL_GameControllerAxis axis, std::int16_t value) {
    SDL_JoystickSetVirtualAxis(joystick_, axis, value);
  }
  void Unplug() {
    if (joystick_ == nullptr) return;
    SDL_JoystickClose(joystick_);
    joystick_ = nullptr;
    for (int i = 0; i < SDL_NumJoysticks(); ++i)
      if (SDL_JoystickGetDeviceInstanceID(i) == id_) SDL_JoystickDetachVirtual(i);
  }
  std::vector<std::pair<Uint16, Uint16>> rumbles;

 private:
  SDL_Joystick* joystick_ = nullptr;
  SDL_JoystickID id_ = -1;
};

struct QtAndSdl {
  QtAndSdl() {
    EnsureQtApp();
    // No sound device: the pads are what these tests are about.
    setenv("SDL_AUDIODRIVER", "none", 1);
  }
};

// A game of fixed rows on the given field, with the pads read at every pump. Whatever the test
// does to a pad inside a wait is read at once, as the window build reads a plugged-in pad every
// few milliseconds of its waits.
struct PadGame : QtAndSdl {
  explicit PadGame(const std::vector<std::string>& field = {"........", "#......."}, int col = 0,
                   int row = 10)
      : sys(Start), form(sys), pads(sys, sys.Keys(), &form.Keys) {
    sys.AddPumpHook(pads);
    form.State.Mode = GameMode::FixedFree;
    SetUpGameScreen(form);
    s() = PushableField(field, col, row);
    sys.StopAt = Start + 600'000;
  }
  ~PadGame() { sys.RemovePumpHook(pads); }
  GameState& s() { return form.State; }
  // Does `action` to a pad at `tick`, and the pads are read then.
  void At(std::uint32_t tick, std::function<void()> action) {
    sys.CallAt(tick, [this, action = std::move(action)] {
      action();
      pads.AtPump();
    });
  }
  void Play(std::uint32_t playMs) {
    sys.StopAt = PlayStart + playMs;
    EXPECT_THROW(RunGame(form), QuitSignal);
  }

  ScriptedPlatform sys;
  Form1 form;
  SdlSession sdl;
  Gamepads pads;
};

}  // namespace

// The three ways to step right: held from 100 ms into play for 400 ms, the cursor steps at the
// same passes as with the keyboard's key.
TEST(PadSteering, AHeldDpadOrStickStepsAtTheKeyboardsFirstStepAndRepeat) {
  auto steps = [](const std::function<void(PadGame&, VirtualPad&)>& hold,
                  const std::function<void(PadGame&, VirtualPad&)>& letGo) {
    PadGame game;
    VirtualPad pad;
    std::vector<std::pair<std::uint32_t, int>> seen;
    int last = game.s().CursorCol;
    game.sys.OnPump = [&] {
      if (game.s().CursorCol != last)
        seen.emplace_back(game.sys.Now() - PlayStart, game.s().CursorCol);
      last = game.s().CursorCol;
    };
    game.At(PlayStart + 100, [&] { hold(game, pad); });
    game.At(PlayStart + 500, [&] { letGo(game, pad); });
    game.Play(800);
    return seen;
  };
  const auto keyboard = steps([](PadGame& g, VirtualPad&) { g.sys.Keys().Press(VK_RIGHT); },
                              [](PadGame& g, VirtualPad&) { g.sys.Keys().Release(VK_RIGHT); });
  const auto dpad =
      steps([](PadGame&, VirtualPad& p) { p.Button(SDL_CONTROLLER_BUTTON_DPAD_RIGHT, true); },
            [](PadGame&, VirtualPad& p) { p.Button(SDL_CONTROLLER_BUTTON_DPAD_RIGHT, false); });
  const auto stick =
      steps([](PadGame&, VirtualPad& p) { p.Axis(SDL_CONTROLLER_AXIS_LEFTX, 30000); },
            [](PadGame&, VirtualPad& p) { p.Axis(SDL_CONTROLLER_AXIS_LEFTX, 0); });
  ASSERT_GE(keyboard.size(), 5u) << "a first step and repeats 80 ms apart";
  EXPECT_EQ(keyboard.front().second, 1);
  EXPECT_LE(keyboard.front().first, 101u) << "the first step at once";
  EXPECT_EQ(dpad, keyboard);
  EXPECT_EQ(stick, keyboard);
}

TEST(PadSteering, AStickNearItsMiddleStepsNowhereAndOnePushedPastHalfWayDoes) {
  struct Case {
    std::int16_t x;
    int column;
  };
  for (const Case c : {Case{8000, 0}, Case{-30000, 0}, Case{20000, 1}}) {
    PadGame game({"........", "#......."}, 0, 10);
    VirtualPad pad;
    game.At(PlayStart + 100, [&] { pad.Axis(SDL_CONTROLLER_AXIS_LEFTX, c.x); });
    game.At(PlayStart + 130, [&] { pad.Axis(SDL_CONTROLLER_AXIS_LEFTX, 0); });
    game.Play(300);
    EXPECT_EQ(game.s().CursorCol, c.column) << c.x;
  }
}

// South held is Space: with a direction it pushes the lump under the cursor.
TEST(PadButtons, SouthHeldWithTheDpadPushesTheLumpAndMixesWithTheKeyboard) {
  struct Case {
    const char* what;
    bool padSpace;  // else the keyboard's Space with the pad's direction
  };
  for (const Case c : {Case{"pad alone", true}, Case{"keyboard Space, pad direction", false}}) {
    PadGame game({"##......", "......##"}, 0, 14);
    VirtualPad pad;
    game.At(PlayStart + 100, [&] {
      if (c.padSpace) {
        pad.Button(SDL_CONTROLLER_BUTTON_A, true);
      } else {
        game.sys.Keys().Press(VK_SPACE);
      }
    });
    game.At(PlayStart + 150, [&] { pad.Button(SDL_CONTROLLER_BUTTON_DPAD_RIGHT, true); });
    game.At(PlayStart + 180, [&] { pad.Button(SDL_CONTROLLER_BUTTON_DPAD_RIGHT, false); });
    game.Play(400);
    const auto picture = PictureOf(game.s());
    EXPECT_EQ(picture[14], ".##.....") << c.what;
    EXPECT_EQ(picture[15], "......##") << c.what;
    EXPECT_EQ(game.s().CursorCol, 1) << c.what;
  }
}

// East and west are lift keys: held, the lump is carried; let go, it is put down.
TEST(PadButtons, EastOrWestHeldLiftsTheLumpAndLettingGoPutsItDown) {
  for (const auto button : {SDL_CONTROLLER_BUTTON_B, SDL_CONTROLLER_BUTTON_X}) {
    PadGame game({"##......", "......##"}, 0, 14);
    VirtualPad pad;
    int carriedWhileHeld = 0;
    game.At(PlayStart + 100, [&] { pad.Button(button, true); });
    game.At(PlayStart + 200, [&] { carriedWhileHeld = game.s().CarryCount; });
    game.At(PlayStart + 300, [&] { pad.Button(button, false); });
    game.Play(500);
    EXPECT_EQ(carriedWhileHeld, 2) << "button " << button;
    EXPECT_EQ(game.s().CarryCount, 0) << "button " << button;
  }
}

// The player's own buttons: Y given to 持ち上げる lifts, B taken from it no longer does, and the
// game sees only its own keys, so the lift is the lift it always was.
TEST(PadButtons, AButtonTheBindingGivesLiftingLiftsAndOneItTookDoesNot) {
  struct Case {
    SDL_GameControllerButton button;
    int carried;
  };
  for (const Case c : {Case{SDL_CONTROLLER_BUTTON_Y, 2}, Case{SDL_CONTROLLER_BUTTON_B, 0},
                       Case{SDL_CONTROLLER_BUTTON_X, 2}}) {
    PadGame game({"##......", "......##"}, 0, 14);
    ASSERT_FALSE(game.form.Keys.AddButton(GameAction::Lift, PadControl::North));
    ASSERT_FALSE(game.form.Keys.RemoveButton(GameAction::Lift, PadControl::East));
    VirtualPad pad;
    int carriedWhileHeld = -1;
    game.At(PlayStart + 100, [&] { pad.Button(c.button, true); });
    game.At(PlayStart + 200, [&] { carriedWhileHeld = game.s().CarryCount; });
    game.At(PlayStart + 300, [&] { pad.Button(c.button, false); });
    game.Play(500);
    EXPECT_EQ(carriedWhileHeld, c.carried) << "button " << c.button;
    EXPECT_EQ(game.s().CarryCount, 0) << "button " << c.button;
  }
}

TEST(PadButtons, StartPausesTheGameAsEnterDoes) {
  PadGame game;
  VirtualPad pad;
  bool paused = false;
  game.At(PlayStart + 100, [&] { pad.Button(SDL_CONTROLLER_BUTTON_START, true); });
  game.At(PlayStart + 150, [&] { pad.Button(SDL_CONTROLLER_BUTTON_START, false); });
  game.sys.CallAt(PlayStart + 300, [&] { paused = game.s().PauseLock; });
  game.Play(400);
  EXPECT_TRUE(paused);
}

TEST(PadUnplugged, MidLiftItLetsGoOfItsKeysDropsTheLumpAndPausesTheGame) {
  PadGame game({"##......", "......##"}, 0, 14);
  auto pad = std::make_unique<VirtualPad>();
  bool carried = false;
  bool paused = false;
  bool liftKeyUp = false;
  game.At(PlayStart + 100, [&] { pad->Button(SDL_CONTROLLER_BUTTON_B, true); });
  game.At(PlayStart + 200, [&] {
    carried = game.s().CarryCount != 0;
    pad.reset();
  });
  game.sys.CallAt(PlayStart + 300, [&] {
    paused = game.s().PauseLock;
    liftKeyUp = !game.sys.Keys().IsDown(VK_X);
  });
  // The player answers the pause from the keyboard, and the game goes on with no lump lifted.
  game.sys.TapAt(PlayStart + 600, VK_SPACE);
  game.Play(900);
  EXPECT_TRUE(carried);
  EXPECT_TRUE(paused);
  EXPECT_TRUE(liftKeyUp);
  EXPECT_FALSE(game.s().PauseLock);
  EXPECT_EQ(game.s().CarryCount, 0);
  EXPECT_EQ(game.pads.Count(), 0);
}

TEST(PadHotPlug, APadPluggedInDuringTheGameSteersAndOnePluggedInAgainSteersOnce) {
  PadGame game;
  std::unique_ptr<VirtualPad> pad;
  game.At(PlayStart + 100, [&] { pad = std::make_unique<VirtualPad>(); });
  game.At(PlayStart + 400, [&] { pad->Button(SDL_CONTROLLER_BUTTON_DPAD_RIGHT, true); });
  game.At(PlayStart + 430, [&] { pad->Button(SDL_CONTROLLER_BUTTON_DPAD_RIGHT, false); });
  game.At(PlayStart + 500, [&] { pad.reset(); });
  game.sys.TapAt(PlayStart + 600, VK_SPACE);  // the pause that the pulled pad made
  game.At(PlayStart + 800, [&] { pad = std::make_unique<VirtualPad>(); });
  game.At(PlayStart + 1100, [&] { pad->Button(SDL_CONTROLLER_BUTTON_DPAD_RIGHT, true); });
  game.At(PlayStart + 1130, [&] { pad->Button(SDL_CONTROLLER_BUTTON_DPAD_RIGHT, false); });
  game.Play(1300);
  EXPECT_EQ(game.s().CursorCol, 2);
  EXPECT_EQ(game.pads.Count(), 1);
}

// Without a pad, SDL is asked about one only now and then; one plugged in at any moment is still
// taken up within a quarter of a second.
TEST(PadHotPlug, APadPluggedInWhileNoneIsIsTakenUpWithinAQuarterSecond) {
  QtAndSdl ready;
  for (const std::uint32_t plugAfter : {0u, 1u, 17u, 249u, 250u, 373u}) {
    ScriptedPlatform sys(Start);
    SdlSession sdl;
    Gamepads pads(sys, sys.Keys());
    std::unique_ptr<VirtualPad> pad;
    std::uint32_t takenUpAt = 0;
    for (std::uint32_t tick = Start; tick < Start + 1000 && takenUpAt == 0; ++tick) {
      sys.PumpUntil(tick);
      if (tick == Start + plugAfter) pad = std::make_unique<VirtualPad>();
      pads.AtPump();
      if (pads.Count() == 1) takenUpAt = tick;
    }
    ASSERT_NE(takenUpAt, 0u) << "plugged in after " << plugAfter << " ms";
    EXPECT_LE(takenUpAt - (Start + plugAfter), 250u) << "plugged in after " << plugAfter << " ms";
  }
}

// Pads that start later leave SDL's controller support (and its database of pads) unstarted
// however often the game pumps, until Start(); then a pad plugged in is taken up as soon as by
// pads started at once.
TEST(PadHotPlug, PadsStartedLaterStartNothingUntilStarted) {
  QtAndSdl ready;
  ScriptedPlatform sys(Start);
  SdlSession sdl;
  Gamepads pads(sys, sys.Keys(), nullptr, PadsStart::Later);
  std::uint32_t tick = Start;
  for (; tick < Start + 500; ++tick) {
    sys.PumpUntil(tick);
    pads.AtPump();
  }
  EXPECT_EQ(SDL_WasInit(SDL_INIT_GAMECONTROLLER), 0u);
  pads.Start();
  EXPECT_NE(SDL_WasInit(SDL_INIT_GAMECONTROLLER), 0u);
  const VirtualPad pad;
  const std::uint32_t plugged = tick;
  for (; tick < plugged + 1000 && pads.Count() == 0; ++tick) {
    sys.PumpUntil(tick);
    pads.AtPump();
  }
  EXPECT_EQ(pads.Count(), 1);
  EXPECT_LE(tick - plugged, 250u);
}

// A pad's device file wakes the wait once for what it sent, not again until it sends more, and
// no more once it is gone; a pad without a file the game can open is read during waits instead.
TEST(PadWake, ADeviceWakesTheWaitForWhatItSendsAndNotOnceItIsGone) {
  QtAndSdl ready;
  const auto folder = FreshTempFolder("pad-wake");
  const std::string device = (folder / "event0").string();
  ASSERT_EQ(::mkfifo(device.c_str(), 0600), 0);
  // The pad's end: held open for writing and reading, so that the game's end sees no hang-up.
  const int pad = ::open(device.c_str(), O_RDWR | O_NONBLOCK);
  ASSERT_GE(pad, 0);
  int wakes = 0;
  DeviceWake wake(device.c_str(), [&] { ++wakes; });
  ASSERT_TRUE(wake.Watching());
  const auto settle = [] {
    for (int i = 0; i < 5; ++i) QCoreApplication::processEvents();
  };
  settle();
  EXPECT_EQ(wakes, 0) << "a quiet device wakes nothing";
  const char event[24] = {1};  // the size of one input event
  ASSERT_EQ(::write(pad, event, sizeof event), 24);
  ASSERT_EQ(::write(pad, event, sizeof event), 24);
  settle();
  EXPECT_EQ(wakes, 1) << "what was sent wakes the wait once";
  ::close(pad);
  settle();
  EXPECT_FALSE(wake.Watching()) << "a device that went away";
  const int afterGone = wakes;
  settle();
  EXPECT_EQ(wakes, afterGone) << "a device that went away wakes nothing more";
  EXPECT_FALSE(DeviceWake((folder / "none").c_str(), [] {}).Watching());
  EXPECT_FALSE(DeviceWake(nullptr, [] {}).Watching());
  std::filesystem::remove_all(folder);
}

TEST(PadHotPlug, APadPluggedInOnTheTitleChoosesWithSouthAndStartsTheGame) {
  QtAndSdl ready;
  ScriptedPlatform sys(Start);
  Form1 form(sys);
  ScratchRecords records(form);
  SdlSession sdl;
  Gamepads pads(sys, sys.Keys());
  sys.AddPumpHook(pads);
  std::unique_ptr<VirtualPad> pad;
  auto at = [&](std::uint32_t tick, std::function<void()> action) {
    sys.CallAt(tick, [&pads, action = std::move(action)] {
      action();
      pads.AtPump();
    });
  };
  at(Start + 1000, [&] { pad = std::make_unique<VirtualPad>(); });
  // Down once on the stick, to the second mode, and choose it with south.
  at(Start + 2000, [&] { pad->Axis(SDL_CONTROLLER_AXIS_LEFTY, 32767); });
  at(Start + 2030, [&] { pad->Axis(SDL_CONTROLLER_AXIS_LEFTY, 0); });
  at(Start + 2500, [&] { pad->Button(SDL_CONTROLLER_BUTTON_A, true); });
  at(Start + 2530, [&] { pad->Button(SDL_CONTROLLER_BUTTON_A, false); });
  sys.StopAt = Start + 60'000;
  EXPECT_EQ(TitleScreen(form), TitleChoice::Play);
  EXPECT_EQ(form.State.Mode, GameMode::FixedFree);
  EXPECT_LT(sys.Now(), Start + 3000);
  EXPECT_EQ(SDL_WasInit(SDL_INIT_VIDEO), 0u) << "the window is Qt's; SDL keeps no video";
  sys.RemovePumpHook(pads);
}

TEST(PadRumble, APopShakesThePadHarderForABiggerLumpAndNotWithTheSoundsOff) {
  PadGame game;
  VirtualPad pad;
  game.pads.AtPump();  // the pad is opened
  SoundOutput silent(std::tmpfile());
  const SoundBank bank;
  GameSounds sounds(game.form, silent, bank, &game.pads);
  sounds.Hear({GameEvent::Pop, 10});
  sounds.Hear({GameEvent::Pop, 16});
  sounds.Hear({GameEvent::Push});
  sounds.Choose({false, LoudestVolume});
  sounds.Hear({GameEvent::Pop, 20});
  ASSERT_EQ(pad.rumbles.size(), 2u) << "one for each pop heard, none for the push";
  EXPECT_GT(pad.rumbles[0].first, 0);
  EXPECT_GT(pad.rumbles[1].first, pad.rumbles[0].first);
}

// Every button of a pad tells that the player is there, also those that play no part in the
// game: each press goes down once in the key poll, and ends a demo as a key does.
TEST(PadButtons, EveryButtonGoesDownOnceInTheKeyPollWhetherTheGameUsesItOrNot) {
  const QtAndSdl qt;
  ScriptedPlatform sys(Start);
  SdlSession sdl;
  Gamepads pads(sys, sys.Keys());
  VirtualPad pad;
  pads.AtPump();
  ASSERT_EQ(pads.Count(), 1);
  // The buttons that SDL maps on this pad.
  SDL_GameController* controller = SDL_GameControllerOpen(0);
  ASSERT_NE(controller, nullptr);
  int buttons = 0;
  for (int b = 0; b < SDL_CONTROLLER_BUTTON_MAX; ++b) {
    const auto button = static_cast<SDL_GameControllerButton>(b);
    if (!SDL_GameControllerHasButton(controller, button)) continue;
    ++buttons;
    SCOPED_TRACE(SDL_GameControllerGetStringForButton(button));
    const std::uint64_t before = sys.Keys().KeyDowns();
    pad.Button(button, true);
    pads.AtPump();
    pad.Button(button, false);
    pads.AtPump();
    EXPECT_EQ(sys.Keys().KeyDowns(), before + 1);
  }
  SDL_GameControllerClose(controller);
  EXPECT_GT(buttons, SDL_CONTROLLER_BUTTON_START) << "more than the game's buttons";
}
