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
