// What looks in at every pump besides the window: the game controllers, which press and release
// keys in the key poll, and the sounds, which hear what the last pass of the game did.
#pragma once

#include <cstdint>

class PumpHook {
 public:
  virtual ~PumpHook() = default;
  // Runs at the start of every pump, before the window's events.
  virtual void AtPump() = 0;
  // True while the hook must also look in during a long wait (a pad is plugged in: its buttons
  // come from no file the pump could sleep on). It then runs every PumpHookPollMs.
  virtual bool PollsDuringWaits() const { return false; }
  // True when something the hook watches woke the wait and the hook is to look in at once.
  virtual bool HasNews() const { return false; }
};

constexpr std::uint32_t PumpHookPollMs = 4;
