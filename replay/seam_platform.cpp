#include "replay/seam_platform.h"

#include <utility>

namespace {

// The most pumps a kept game makes from one reading of its clock to another `ms` later.
std::uint64_t PumpsWithin(std::uint32_t ms) {
  return MaxPumpsPerMs * (static_cast<std::uint64_t>(ms) + 1);
}

}  // namespace

SeamPlatform::SeamPlatform(Machine& live) : live_(live), liveKeeper_(live.Keeper()) {
  live_.ReportTo(this);
}

SeamPlatform::~SeamPlatform() {
  live_.ReportTo(liveKeeper_);
}

void SeamPlatform::StartRecording(ReplayHeader header) {
  recording_ = std::make_unique<Replay>();
  recording_->Header = std::move(header);
  pendingZeros_ = 0;
  recordedPumps_ = 0;
  pumpsEndedThen_ = 0;
}

bool SeamPlatform::MenusRunEveryPass() const {
  const Replay* game = replay_ != nullptr ? replay_ : recording_.get();
  return game != nullptr && game->Header.Rules < MenusSleepFromRules;
}

// The zeros since the last key answer become the trailing ones. Without a recording under way the
// result is an otherwise empty replay.
Replay SeamPlatform::FinishRecording(GameEnding ending, const FinalState& final) {
  Replay kept = recording_ ? std::move(*recording_) : Replay{};
  recording_.reset();
  kept.TrailingZeros = pendingZeros_;
  kept.End.Ending = ending;
  kept.End.Final = final;
  kept.End.Pumps = recordedPumps_;
  // Unsigned subtraction, so the length is right even if the tick count wrapped.
  if (!kept.Ticks.empty()) kept.End.DurationMs = kept.Ticks.back() - kept.Ticks.front();
  return kept;
}

void SeamPlatform::StartReplay(const Replay& replay, ReplayPacer* pacer) {
  replay_ = &replay;
  pacer_ = pacer;
  cursor_ = {};
  replayTick_ = replay.Ticks.empty() ? 0 : replay.Ticks.front();
  replayPumps_ = 0;
  standingTick_ = replayTick_;
  standingPumps_ = 0;
}

void SeamPlatform::StopReplay() {
  replay_ = nullptr;
  pacer_ = nullptr;
}

void SeamPlatform::SetIdleAction(std::uint32_t idleMs, std::function<void()> action,
                                 std::function<bool()> counts) {
  idleMs_ = idleMs;
  idleAction_ = std::move(action);
  idleCounts_ = std::move(counts);
  RestartIdleCount();
}

void SeamPlatform::RestartIdleCount() {
  lastKeyTick_ = live_.GetTickCount();
  idleKeyDowns_ = live_.KeyDowns();
}

// A key that the game does not use, a box shown or another window with the keyboard all tell
// that the player is there, or at least that the window is not simply left alone; a screen that
// the count does not run on holds it at its start.
bool SeamPlatform::LeftAlone() {
  if (live_.KeyDowns() != idleKeyDowns_ || !live_.HasKeyboard() || (idleCounts_ && !idleCounts_()))
    RestartIdleCount();
  return lastKeyTick_ &&
         IsDue(live_.GetTickCount(), *lastKeyTick_, static_cast<std::int32_t>(idleMs_));
}

std::uint32_t SeamPlatform::GetTickCount() {
  if (replay_ != nullptr) {
    if (cursor_.Tick >= replay_->Ticks.size()) throw ReplayDiverged{};
    replayTick_ = replay_->Ticks[cursor_.Tick++];
    return replayTick_;
  }
  const std::uint32_t tick = live_.GetTickCount();
  if (recording_) recording_->Ticks.push_back(tick);
  return tick;
}

// Unrolls the runs one poll at a time: a run of 2 zeros and the answer 1, then 1 trailing zero,
// gives 0, 0, 1, 0, and a fifth poll throws.
std::int16_t SeamPlatform::NextKeyAnswer() {
  const auto& runs = replay_->KeyRuns;
  if (!cursor_.RunStarted) {
    // Past the last run the trailing zeros are served as if they were one more run.
    cursor_.ZerosLeft =
        cursor_.Run < runs.size() ? runs[cursor_.Run].Zeros : replay_->TrailingZeros;
    cursor_.RunStarted = true;
  }
  if (cursor_.ZerosLeft > 0) {
    --cursor_.ZerosLeft;
    return 0;
  }
  if (cursor_.Run >= runs.size()) throw ReplayDiverged{};
  // Makes the next poll load the zeros of the run that follows.
  cursor_.RunStarted = false;
  return runs[cursor_.Run++].Answer;
}

std::int16_t SeamPlatform::GetAsyncKeyState(int vk) {
  if (replay_ != nullptr) return NextKeyAnswer();
  const std::int16_t answer = live_.GetAsyncKeyState(vk);
  // Asks the live platform directly, because a tick read through the seam would be recorded
  // although the game never asked for it.
  if (answer != 0 && idleAction_) lastKeyTick_ = live_.GetTickCount();
  if (recording_) {
    if (answer == 0) {
      ++pendingZeros_;
    } else {
      recording_->KeyRuns.push_back({pendingZeros_, answer});
      pendingZeros_ = 0;
    }
  }
  return answer;
}

void SeamPlatform::SeedRandomFromClock() {
  // A replay takes its numbers from the kept list, so a seed has no use there.
  if (replay_ == nullptr) live_.SeedRandomFromClock();
}

double SeamPlatform::Random() {
  if (replay_ != nullptr) {
    if (cursor_.Random >= replay_->Randoms.size()) throw ReplayDiverged{};
    return replay_->Randoms[cursor_.Random++];
  }
  const double value = live_.Random();
  if (recording_) recording_->Randoms.push_back(value);
  return value;
}

// A game never shows a box or asks a question while it plays; a replay answers as a player
// who says no would and shows nothing.
void SeamPlatform::ShowMessage(const std::string& text) {
  if (replay_ != nullptr) return;
  live_.ShowMessage(text);
  RestartIdleCount();
}

bool SeamPlatform::AskYesNo(const std::string& text) {
  if (replay_ != nullptr) return false;
  const bool yes = live_.AskYesNo(text);
  RestartIdleCount();
  return yes;
}

void SeamPlatform::ProcessEvents() {
  LivePump([this] { live_.ProcessEvents(); });
}

void SeamPlatform::ProcessEventsUntil(std::uint32_t tick) {
  LivePump([this, tick] { live_.ProcessEventsUntil(tick); });
}

void SeamPlatform::ProcessEventsQuietlyUntil(std::uint32_t tick, std::uint32_t wake) {
  LivePump([this, tick, wake] { live_.ProcessEventsQuietlyUntil(tick, wake); });
}

void SeamPlatform::PumpLiveUntil(std::uint32_t tick) {
  Platform::LookInAtPump();
  live_.ProcessEventsUntil(tick);
  if (std::exchange(machineQuit_, false)) throw QuitSignal{};
  if (std::exchange(machineRestart_, false)) throw RestartSignal{};
}

bool SeamPlatform::PassOnMachineRequest() {
  if (std::exchange(machineQuit_, false)) {
    RequestQuit();
    return true;
  }
  if (std::exchange(machineRestart_, false)) {
    RequestRestart();
    return true;
  }
  return false;
}

void SeamPlatform::LivePump(const std::function<void()>& pump) {
  if (replay_ != nullptr) {
    ReplayPump();
    return;
  }
  // What the window asked for meanwhile is raised by this pump, once it is counted.
  pump();
  if (!PassOnMachineRequest() && recording_) KeepPumpsToTheClock();
  AfterLivePump();
}

void SeamPlatform::AfterLivePump() {
  if (std::exchange(machineFocusLost_, false)) NoteFocusLoss();
  if (!inAction_) {
    inAction_ = true;
    try {
      for (const auto& action : std::exchange(nextPump_, {})) action();
      if (idleAction_ && LeftAlone()) {
        idleAction_();
        RestartIdleCount();
      }
    } catch (...) {
      inAction_ = false;
      throw;
    }
    inAction_ = false;
  }
  if (!recording_) return;
  ++recordedPumps_;
  if (TakeFocusLoss()) {
    recording_->Events.push_back({recordedPumps_, PumpEvent::FocusLoss});
    NoteFocusLoss();
  }
}

// No more than MaxPumpsPerMs pumps of a kept game end within one millisecond, as its replay is
// held to: after as many, the window runs on to the next millisecond before the game goes on.
// Only a flood of window events pumps so fast.
void SeamPlatform::KeepPumpsToTheClock() {
  const std::uint32_t now = live_.GetTickCount();
  if (now != pumpsEndedAt_) {
    pumpsEndedAt_ = now;
    pumpsEndedThen_ = 0;
  }
  if (++pumpsEndedThen_ < MaxPumpsPerMs) return;
  while (live_.GetTickCount() == now) {
    LookInAtPump();
    live_.ProcessEventsUntil(now + 1);
    if (PassOnMachineRequest()) return;
  }
  pumpsEndedThen_ = 0;
}

// Every pump of a kept game ended at a moment between the clock's reading before it and the
// reading after it, and at most MaxPumpsPerMs ended in each millisecond: a replayed game that
// pumps on while its clock stands still, or runs too slowly for its pumps, is refused at once.
// After its last reading of the clock, only the kept pumps bound it.
bool SeamPlatform::ClockKeepsUp() {
  const auto& ticks = replay_->Ticks;
  if (cursor_.Tick >= ticks.size()) return true;
  if (replayTick_ != standingTick_) {
    standingTick_ = replayTick_;
    standingPumps_ = 0;
  }
  ++standingPumps_;
  const std::uint32_t next = ticks[cursor_.Tick];
  return standingPumps_ <= PumpsWithin(next - standingTick_) &&
         replayPumps_ <= PumpsWithin(next - ticks.front());
}

std::uint32_t SeamPlatform::NextReplayTick() const {
  if (replay_ == nullptr) return replayTick_;
  const auto& ticks = replay_->Ticks;
  return cursor_.Tick < ticks.size() ? ticks[cursor_.Tick] : replayTick_;
}

SeamPlatform::ReplayPlace SeamPlatform::Place() const {
  return {cursor_, replayTick_, replayPumps_, standingTick_, standingPumps_, FocusLossWaits()};
}

void SeamPlatform::ReturnTo(const ReplayPlace& place) {
  cursor_ = place.Cursor;
  replayTick_ = place.Tick;
  replayPumps_ = place.Pumps;
  standingTick_ = place.StandingTick;
  standingPumps_ = place.StandingPumps;
  TakeFocusLoss();
  if (place.FocusLost) NoteFocusLoss();
}

bool SeamPlatform::PassesUnseen() const {
  return pacer_ != nullptr && pacer_->RunsAheadAt(NextReplayTick());
}

void SeamPlatform::LookInAtPump() {
  if (!PassesUnseen()) Platform::LookInAtPump();
}

void SeamPlatform::ReplayPump() {
  ++replayPumps_;
  if (replayPumps_ > replay_->End.Pumps || !ClockKeepsUp()) throw ReplayDiverged{};
  if (pacer_ != nullptr) pacer_->BeforePump(NextReplayTick());
  const auto& events = replay_->Events;
  while (cursor_.Event < events.size() && events[cursor_.Event].Pump == replayPumps_) {
    NoteFocusLoss();
    ++cursor_.Event;
  }
  if (replayPumps_ != replay_->End.Pumps) return;
  if (replay_->End.Ending == GameEnding::Restart) RequestRestart();
  if (replay_->End.Ending == GameEnding::Closed) RequestQuit();
}

bool SeamPlatform::ReplayUsedUp() const {
  if (replay_ == nullptr) return false;
  // If the trailing zeros have not been started, the keys are used up only when there are none;
  // once started, none may be left.
  const bool keysUsedUp =
      cursor_.Run == replay_->KeyRuns.size() &&
      (cursor_.RunStarted ? cursor_.ZerosLeft == 0 : replay_->TrailingZeros == 0);
  return keysUsedUp && cursor_.Tick == replay_->Ticks.size() &&
         cursor_.Random == replay_->Randoms.size() && cursor_.Event == replay_->Events.size() &&
         replayPumps_ == replay_->End.Pumps;
}
