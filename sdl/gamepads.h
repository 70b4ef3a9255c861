// Game controllers as the keyboard's second hand: SDL's controller API (with its database of
// pads, and SDL_GAMECONTROLLERCONFIG for any other) presses and releases the game's own keys in
// the one key poll, so the rules, the repeats and the pauses see a single kind of input.
//
// The player's binding says which game key each control presses; the game's own: d-pad and left
// stick: the arrow keys; south button: Space (push, choose); east and west: the lift keys X and
// Z; Start: Enter; Back: Escape; every control bound to nothing goes down as a key the game does
// not use. A pad may come and go at any moment; one pulled out lets go of its keys and
// pauses a game, as a lost keyboard does.
#pragma once

#include <SDL2/SDL_events.h>
#include <SDL2/SDL_gamecontroller.h>

#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

#include "platform/key_binding.h"
#include "platform/pump_hook.h"
#include "sdl/device_wake.h"

class KeyState;
class Machine;

// The virtual key a pad's control presses with the game's own binding.
int VirtualKeyOf(PadControl control);

// When SDL's controller support (which reads its database of pads) starts: with the pads, or
// at Start().
enum class PadsStart { Now, Later };

class Gamepads : public PumpHook {
 public:
  // Starts SDL's controller support, now or at Start(); `keys` is the key poll the window's
  // keyboard feeds too, and `binding` (the game's own when none) says what each control presses.
  Gamepads(Machine& sys, KeyState& keys, const KeyBinding* binding = nullptr,
           PadsStart start = PadsStart::Now);
  ~Gamepads() override;
  Gamepads(const Gamepads&) = delete;
  Gamepads& operator=(const Gamepads&) = delete;

  // Starts SDL's controller support, once; until then no pad is read.
  void Start();
  // Reads what the pads did: SDL's events are pumped here, from the game's own pump.
  void AtPump() override;
  // A pad whose device file the game cannot watch is read every few milliseconds of a wait.
  bool PollsDuringWaits() const override;
  bool HasNews() const override { return news_; }
  int Count() const { return static_cast<int>(pads_.size()); }
  // Shakes every pad that can, `strength` from 0 to 1, for `ms` milliseconds.
  void Rumble(float strength, std::uint32_t ms);
  // While set, a control that goes down is handed here instead of to the key poll (the key
  // settings take the next button this way).
  std::function<void(PadControl)> Capture;
  // Called when a control bound to the full screen goes down.
  std::function<void()> FullScreenPressed;

 private:
  struct Pad {
    SDL_GameController* Controller = nullptr;
    SDL_JoystickID Id = -1;
    int Slot = 0;  // numbers the pad's physical keys
    std::array<bool, PadControlCount> Held{};
    std::unique_ptr<DeviceWake> Wake;  // wakes the game's wait when the pad sends something
  };
  void Handle(const SDL_Event& event);
  void Open(int deviceIndex);
  void Close(SDL_JoystickID id);
  Pad* Find(SDL_JoystickID id);
  void Set(Pad& pad, PadControl control, bool down);
  void Button(Pad& pad, std::uint8_t button, bool down);
  void Axis(Pad& pad, std::uint8_t axis, std::int16_t value);
  int FreeSlot() const;

  // How often SDL is asked about a pad plugged in while none is: soon enough for a player who
  // plugs one in, seldom enough to cost nothing of a quiet pass (the look costs as much as the
  // rest of one).
  static constexpr std::uint32_t PluggedInLookMs = 250;

  Machine& sys_;
  KeyState& keys_;
  const KeyBinding ownBinding_;
  const KeyBinding& binding_;
  bool started_ = false;
  bool tried_ = false;  // Start() was called
  bool asked_ = false;
  bool news_ = false;  // a pad's device file woke the wait since the last pump
  std::uint32_t lastAsked_ = 0;
  std::vector<Pad> pads_;
};
