#include "platform/platform.h"

void Platform::PumpEvents() {
  ProcessEvents();
  RaisePending();
}

void Platform::PumpUntil(std::uint32_t tick) {
  ProcessEventsUntil(tick);
  RaisePending();
}

void Platform::RaisePending() {
  if (quitPending_) {
    quitPending_ = false;
    throw QuitSignal{};
  }
  if (restartPending_) {
    restartPending_ = false;
    throw RestartSignal{};
  }
}
