// Game controllers as the keyboard's second hand: SDL's controller API (with its database of
// pads, and SDL_GAMECONTROLLERCONFIG for any other) presses and releases the game's own keys in
// the one key poll, so the rules, the repeats and the pauses see a single kind of input.
//
// d-pad and left stick: the arrow keys; south button: Space (push, choose); east and west: the
// lift keys X and Z; Start: Enter; Back: Escape. A pad may come and go at any moment; one pulled
// out lets go of its keys and pauses a game, as a lost keyboard does.
#pragma once

#include <SDL2/SDL_events.h>
#include <SDL2/SDL_gamecontroller.h>

#include <array>
#include <cstdint>
#include <vector>

#include "platform/pump_hook.h"

class KeyState;
class Platform;

// What a pad can press, each one physical key of the key poll.
enum class PadControl : std::uint8_t {
  DpadLeft,
  DpadUp,
  DpadRight,
  DpadDown,
  StickLeft,
  StickUp,
  StickRight,
  StickDown,
  South,
  East,
  West,
  Start,
  Back,
};
constexpr int PadControlCount = static_cast<int>(PadControl::Back) + 1;

// The virtual key a pad's control presses.
int VirtualKeyOf(PadControl control);

class Gamepads : public PumpHook {
 public:
  // Starts SDL's controller support; `keys` is the key poll the window's keyboard feeds too.
  Gamepads(Platform& sys, KeyState& keys);
  ~Gamepads() override;
  Gamepads(const Gamepads&) = delete;
  Gamepads& operator=(const Gamepads&) = delete;

  // Reads what the pads did: SDL's events are pumped here, from the game's own pump.
  void AtPump() override;
  bool PollsDuringWaits() const override { return !pads_.empty(); }
  int Count() const { return static_cast<int>(pads_.size()); }
  // Shakes every pad that can, `strength` from 0 to 1, for `ms` milliseconds.
  void Rumble(float strength, std::uint32_t ms);

 private:
  struct Pad {
    SDL_GameController* Controller = nullptr;
    SDL_JoystickID Id = -1;
    int Slot = 0;  // numbers the pad's physical keys
    std::array<bool, PadControlCount> Held{};
  };
  void Handle(const SDL_Event& event);
  void Open(int deviceIndex);
  void Close(SDL_JoystickID id);
  Pad* Find(SDL_JoystickID id);
  void Set(Pad& pad, PadControl control, bool down);
  void Button(Pad& pad, std::uint8_t button, bool down);
  void Axis(Pad& pad, std::uint8_t axis, std::int16_t value);
  int FreeSlot() const;

  Platform& sys_;
  KeyState& keys_;
  bool started_ = false;
  std::vector<Pad> pads_;
};
