/*
 * Plays a script in virtual time: key presses, releases, menu commands and focus losses become
 * actions in one queue, sorted by tick and then by order of scheduling. A pump runs the actions
 * that are due, then moves the clock, calls OnPump and checks StopAt.
 */
#include "tests/scripted_platform.h"

#include <algorithm>

ScriptedPlatform::ScriptedPlatform(std::uint32_t startTick) : now_(startTick) {}

void ScriptedPlatform::SeedRandomFromClock() {
  random_.seed(now_);
}

double ScriptedPlatform::Random() {
  return unit_(random_);
}

void ScriptedPlatform::ShowMessage(const std::string& text) {
  messages.push_back(text);
  // The clock jumps without a pump: from 1000 with a box open for 500 ms, a key set for 1200 goes
  // down only in the next pump, at 1500.
  now_ += boxOpenMs;
}

bool ScriptedPlatform::AskYesNo(const std::string& text) {
  messages.push_back(text);
  now_ += boxOpenMs;
  if (yesNoAnswers.empty()) return false;
  const bool answer = yesNoAnswers.front();
  yesNoAnswers.pop_front();
  return answer;
}

void ScriptedPlatform::CallAt(std::uint32_t tick, std::function<void()> action) {
  events_.emplace(std::make_pair(tick, order_++), std::move(action));
}

void ScriptedPlatform::PressAt(std::uint32_t tick, int vk) {
  CallAt(tick, [this, vk] { keys_.Press(vk); });
}

void ScriptedPlatform::ReleaseAt(std::uint32_t tick, int vk) {
  CallAt(tick, [this, vk] { keys_.Release(vk); });
}

void ScriptedPlatform::TapAt(std::uint32_t tick, int vk, std::uint32_t holdMs) {
  PressAt(tick, vk);
  ReleaseAt(tick + holdMs, vk);
}

void ScriptedPlatform::MenuAt(std::uint32_t tick, MenuCommand command) {
  CallAt(tick, [this, command] { ReportMenuCommand(command); });
}

void ScriptedPlatform::FocusLossAt(std::uint32_t tick) {
  CallAt(tick, [this] {
    keys_.ReleaseAll();
    ReportFocusLoss();
  });
}

void ScriptedPlatform::RunDue(std::uint32_t upTo) {
  while (!events_.empty() && events_.begin()->first.first <= upTo) {
    // Taken out before it runs, so the action may schedule more; one added for a tick up to upTo
    // still runs in this loop.
    auto node = events_.extract(events_.begin());
    node.mapped()();
  }
}

void ScriptedPlatform::Advance(std::uint32_t to) {
  now_ = to;
  ++pumps;
  if (OnPump) OnPump();
  if (now_ > StopAt) ReportClose();
}

void ScriptedPlatform::ProcessEvents() {
  RunDue(now_);
  Advance(now_ + PumpStepMs);
}

void ScriptedPlatform::ProcessEventsUntil(std::uint32_t tick) {
  // The signed difference holds across the counter's wrap. A deadline already reached still gets
  // one plain pump.
  if (static_cast<std::int32_t>(tick - now_) <= 0) {
    ProcessEvents();
    return;
  }
  // Scheduled events run in their order; a key, a lost keyboard or a menu command ends the wait
  // at its own tick, as it wakes the window build.
  const std::uint64_t keyChanges = keys_.Changes();
  while (!events_.empty() && events_.begin()->first.first <= tick) {
    // An overdue event runs at the present tick, which keeps the clock from going back.
    const std::uint32_t at = std::max(events_.begin()->first.first, now_);
    RunDue(at);
    if (keys_.Changes() != keyChanges || WakeRequested()) {
      Advance(at);
      return;
    }
  }
  Advance(tick);
}
