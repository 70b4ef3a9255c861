/*
 * Paces a replayed game against the real clock and answers the viewer's keys between its pumps.
 * The seam calls BeforePump ahead of each replayed pump; returning lets the pump go on, while
 * leaving or jumping unwinds the game by an exception. Due times count from an anchor, a real tick
 * paired with a moment of the replay, which has to be set anew when the speed changes or a pause
 * ends. After Restart the passes before the target go by without waiting and without a look at the
 * viewer's keys.
 */
#include "replay/replay_viewer.h"

#include <algorithm>
#include <cstdio>

#include "platform/keys.h"
#include "platform/language.h"

namespace {
// While the replay runs ahead, the window still gets its events this often (in real time).
constexpr std::int32_t AheadLiveLookMs = 50;
// The longest the viewer sleeps before it looks at the keys again.
constexpr std::uint32_t KeyLookMs = 10;
// A demo shows its end this long before it goes back to the title.
constexpr std::int32_t DemoEndHoldMs = 3000;

std::string Clock(std::uint32_t ms) {
  char text[32];
  std::snprintf(text, sizeof text, "%u:%02u", ms / 60000, ms / 1000 % 60);
  return text;
}

std::string SpeedText(int speed) {
  // A cast to int would turn 0.5 into 0.
  if (ReplaySpeeds[static_cast<std::size_t>(speed)] < 1) return "×½";
  return "×" + std::to_string(static_cast<int>(ReplaySpeeds[static_cast<std::size_t>(speed)]));
}
}  // namespace

ReplayViewer::ReplayViewer(SeamPlatform& seam, const Replay& replay, ViewerOptions options)
    : seam_(seam),
      live_(seam.Live()),
      firstTick_(replay.Ticks.empty() ? 0 : replay.Ticks.front()),
      durationMs_(replay.End.DurationMs),
      options_(std::move(options)),
      speed_(std::clamp(options_.Speed, 0, static_cast<int>(ReplaySpeeds.size()) - 1)) {
  Anchor(0);
}

// Pause and speed outlast a jump. With 0 nothing runs ahead, and the next BeforePump clears the
// target.
void ReplayViewer::Restart(std::uint32_t fromStartMs) {
  fastUntil_ = fromStartMs;
  lastLiveLook_ = live_.GetTickCount();
  endScore_.reset();
  atMs_ = 0;
  Anchor(0);
}

void ReplayViewer::Anchor(std::uint32_t atMs) {
  anchorReal_ = live_.GetTickCount();
  anchorVirtual_ = atMs;
}

// The status line is made of words and figures side by side, in whichever combination: each
// word is shown in the language now spoken, and a change of language makes the line anew.
std::string ReplayViewer::Status() const {
  std::string status = Shown(options_.Demo ? Drawn("Screen", "デモ") : Drawn("Screen", "リプレイ"));
  status += " " + SpeedText(speed_);
  if (paused_) status += " " + Shown(Drawn("Screen", "一時停止"));
  status += " " + Clock(atMs_) + " / " + Clock(durationMs_);
  if (endScore_)
    status += " " + Shown(Drawn("Screen", "おわり")) + " " + Shown(Drawn("Screen", "SCORE")) + " " +
              std::to_string(*endScore_);
  return status;
}

void ReplayViewer::Show() {
  const std::string status = Status();
  if (status == shown_ || !options_.ShowStatus) return;
  shown_ = status;
  options_.ShowStatus(status);
}

bool ReplayViewer::Pressed(int vk) {
  return (live_.GetAsyncKeyState(vk) & 1) != 0;
}

void ReplayViewer::PumpLive(std::uint32_t untilTick) {
  try {
    seam_.PumpLiveUntil(untilTick);
  } catch (const QuitSignal&) {
    throw LeaveReplay{true};
  } catch (const RestartSignal&) {
    throw LeaveReplay{};
  }
}

void ReplayViewer::HandleKeys(std::uint32_t atMs) {
  if (options_.Demo) {
    if (options_.KeyPressedSince && options_.KeyPressedSince()) throw LeaveReplay{};
    return;
  }
  if (Pressed(VK_ESCAPE)) throw LeaveReplay{};
  if (Pressed(VK_SPACE)) {
    paused_ = !paused_;
    // Without this the paused time would count as played, and the passes after it would all be due
    // at once.
    Anchor(atMs);
  }
  if (Pressed(VK_RETURN)) {
    paused_ = true;
    // Lets one pump through BeforePump although paused; the next call waits again.
    step_ = true;
  }
  const int oldSpeed = speed_;
  if (Pressed(VK_UP)) speed_ = std::min(speed_ + 1, static_cast<int>(ReplaySpeeds.size()) - 1);
  if (Pressed(VK_DOWN)) speed_ = std::max(speed_ - 1, 0);
  if (speed_ != oldSpeed) Anchor(atMs);
  std::optional<std::uint32_t> target;
  // Unsigned, so 3000 - 5000 would wrap to a huge moment; it goes to 0 instead.
  if (Pressed(VK_LEFT)) target = atMs > SeekStepMs ? atMs - SeekStepMs : 0;
  if (Pressed(VK_RIGHT)) target = atMs + SeekStepMs;
  if (Pressed(VK_HOME)) target = 0;
  if (Pressed(VK_END)) target = durationMs_;
  if (target) throw SeekRequest{*target};
}

bool ReplayViewer::RunsAheadAt(std::uint32_t nextTick) const {
  // The unsigned difference stays right even if the tick count wraps during the game.
  return fastUntil_ && nextTick - firstTick_ < *fastUntil_;
}

void ReplayViewer::BeforePump(std::uint32_t nextTick) {
  const std::uint32_t atMs = nextTick - firstTick_;
  if (RunsAheadAt(nextTick)) {
    const std::uint32_t now = live_.GetTickCount();
    if (IsDue(now, lastLiveLook_, AheadLiveLookMs)) {
      lastLiveLook_ = now;
      PumpLive(now);
    }
    return;
  }
  if (fastUntil_) {
    fastUntil_.reset();
    // The real time spent running ahead must not count against the passes that follow.
    Anchor(atMs);
  }
  for (;;) {
    atMs_ = std::max(atMs_, std::min(atMs, durationMs_));
    // Comes before the due time is worked out, since a key may move the anchor or change the
    // speed.
    HandleKeys(atMs);
    Show();
    if (step_) {
      step_ = false;
      return;
    }
    const std::uint32_t now = live_.GetTickCount();
    if (paused_) {
      PumpLive(now + KeyLookMs);
      continue;
    }
    const double speed = ReplaySpeeds[static_cast<std::size_t>(speed_)];
    // Anchored at real 1000 and moment 4000, a pass at 4100 is due at 1050 at double speed.
    const auto due = anchorReal_ + static_cast<std::uint32_t>((atMs - anchorVirtual_) / speed);
    if (IsDue(now, due, 0)) {
      PumpLive(now);  // the window shows each pass, however fast
      return;
    }
    PumpLive(std::min(due, now + KeyLookMs));
  }
}

// Only an exception ends this loop: a key, the window, or a demo's time running out.
void ReplayViewer::HoldEnd(std::int32_t score) {
  endScore_ = score;
  atMs_ = durationMs_;
  paused_ = false;
  const std::uint32_t endShown = live_.GetTickCount();
  for (;;) {
    if (options_.Demo && IsDue(live_.GetTickCount(), endShown, DemoEndHoldMs)) throw LeaveReplay{};
    HandleKeys(durationMs_);
    Show();
    PumpLive(live_.GetTickCount() + KeyLookMs);
  }
}
