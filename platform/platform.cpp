/*
 * Runs each pump in a fixed order: the hooks, the build's own event processing, then a quit or
 * restart asked for by then, thrown as a signal.
 */
#include "platform/platform.h"

#include <algorithm>

void Platform::PumpEvents() {
  RunPumpHooks();
  ProcessEvents();
  RaisePending();
}

void Platform::PumpUntil(std::uint32_t tick) {
  RunPumpHooks();
  ProcessEventsUntil(tick);
  RaisePending();
}

void Platform::PumpQuietlyUntil(std::uint32_t tick, std::uint32_t wake) {
  RunPumpHooks();
  ProcessEventsQuietlyUntil(tick, wake);
  RaisePending();
}

void Platform::RaisePending() {
  // Quit goes first when both are pending. Each flag is cleared before its throw, or the next pump
  // would throw again.
  if (quitPending_) {
    quitPending_ = false;
    throw QuitSignal{};
  }
  if (restartPending_) {
    restartPending_ = false;
    throw RestartSignal{};
  }
}

const char* TimedStepName(TimedStep step) {
  switch (step) {
    case TimedStep::Loop:
      return "loop";
    case TimedStep::Creep:
      return "creep";
    case TimedStep::Step:
      return "step";
    case TimedStep::Repeat:
      return "repeat";
  }
  return "";
}

void Platform::RunPumpHooks() {
  // AtPump must not add or remove hooks, since changing the vector would invalidate this loop.
  for (PumpHook* hook : pumpHooks_) hook->AtPump();
}

bool Platform::PumpHooksPollDuringWaits() const {
  return std::any_of(pumpHooks_.begin(), pumpHooks_.end(),
                     [](const PumpHook* hook) { return hook->PollsDuringWaits(); });
}

bool Platform::PumpHooksHaveNews() const {
  // One hook with news is enough; without hooks this is false.
  return std::any_of(pumpHooks_.begin(), pumpHooks_.end(),
                     [](const PumpHook* hook) { return hook->HasNews(); });
}
