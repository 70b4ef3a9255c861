/*
 * Each pump runs the hooks first, then the window's events, and raises pending requests last, so
 * one made by a hook or an event handler unwinds in the same pump.
 */
#include "platform/platform.h"

#include <algorithm>

void Platform::PumpEvents() {
  LookInAtPump();
  ProcessEvents();
  RaisePending();
}

void Platform::PumpUntil(std::uint32_t tick) {
  LookInAtPump();
  ProcessEventsUntil(tick);
  RaisePending();
}

void Platform::PumpQuietlyUntil(std::uint32_t tick, std::uint32_t wake) {
  LookInAtPump();
  ProcessEventsQuietlyUntil(tick, wake);
  RaisePending();
}

void Platform::RaisePending() {
  // The flag is cleared before the throw, or the next pump would raise it again. With both
  // pending, quit goes first and the restart stays set.
  if (quitPending_) {
    quitPending_ = false;
    throw QuitSignal{};
  }
  if (restartPending_) {
    restartPending_ = false;
    throw RestartSignal{};
  }
}

void Platform::LookInAtPump() {
  for (PumpHook* hook : pumpHooks_) hook->AtPump();
}

bool Platform::HooksPollDuringWaits() const {
  return std::any_of(pumpHooks_.begin(), pumpHooks_.end(),
                     [](const PumpHook* hook) { return hook->PollsDuringWaits(); });
}

bool Platform::HooksHaveNews() const {
  return std::any_of(pumpHooks_.begin(), pumpHooks_.end(),
                     [](const PumpHook* hook) { return hook->HasNews(); });
}
