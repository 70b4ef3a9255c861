// The one place where the game meets the machine, wrapped: while a game is kept, every answer
// the machine gives it (ticks, key polls, random numbers, a lost keyboard, the pump that a menu
// command or the window's closing ended) is written down as it passes; while a replay plays,
// the answers come from a kept game instead and the real machine only paces the replay and
// keeps the window alive. The game cannot tell the two apart. The seam keeps the live machine's
// reports: what the player asks of the window goes to the game, or, while a replay shows, ends
// the watching.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

#include "platform/platform.h"
#include "replay/replay_file.h"

// Raised by a replaying seam when the game asks for more than was kept, or pumps more often than
// a kept game's clock allows (MaxPumpsPerMs): it plays differently from the game that was kept.
struct ReplayDiverged {};

// Paces a replay and watches the player's keys meanwhile. It is called before every pump of the
// replayed game with the tick that the game will read next.
class ReplayPacer {
 public:
  virtual ~ReplayPacer() = default;
  virtual void BeforePump(std::uint32_t nextTick) = 0;
  // True when the pump before `nextTick` comes while the replay runs ahead to a later moment:
  // the game's passes until then are neither shown nor heard.
  virtual bool RunsAheadAt(std::uint32_t /*nextTick*/) const { return false; }
};

class SeamPlatform : public Platform {
  // What a kept game has used of its replay so far.
  struct ReplayCursor {
    std::size_t Tick = 0;
    std::size_t Run = 0;
    std::uint64_t ZerosLeft = 0;
    bool RunStarted = false;
    std::size_t Random = 0;
    std::size_t Event = 0;
  };

 public:
  explicit SeamPlatform(Machine& live);
  ~SeamPlatform() override;
  Machine& Live() { return live_; }

  // Keeping a game.
  void StartRecording(ReplayHeader header);
  bool Recording() const { return recording_ != nullptr; }
  // The kept game so far, with its end; keeping stops.
  Replay FinishRecording(GameEnding ending, const FinalState& final);

  // Playing a kept game: the answers come from `replay`, which must outlive the replaying; with
  // no pacer it plays as fast as the machine can. A seam that keeps a game stops keeping it
  // meanwhile and goes on afterwards.
  void StartReplay(const Replay& replay, ReplayPacer* pacer);
  void StopReplay();
  bool Replaying() const { return replay_ != nullptr; }
  // The last tick a replaying game read, and how many times it pumped.
  std::uint32_t ReplayTick() const { return replayTick_; }
  std::uint64_t ReplayPumps() const { return replayPumps_; }
  // True when the replaying game has asked for every answer that was kept, and no more.
  bool ReplayUsedUp() const;
  // The tick that the replaying game will read next (the last one once all are read).
  std::uint32_t NextReplayTick() const;

  // Where a replaying game stands in its replay, to come back to: a game put back as it was
  // then plays on from there as it played the first time.
  struct ReplayPlace {
    ReplayCursor Cursor;
    std::uint32_t Tick = 0;
    std::uint64_t Pumps = 0;
    std::uint32_t StandingTick = 0;
    std::uint64_t StandingPumps = 0;
    bool FocusLost = false;
  };
  ReplayPlace Place() const;
  // Goes back to a place of the replay that plays now.
  void ReturnTo(const ReplayPlace& place);
  // While a pacer runs the replay ahead, the passes are unseen, and the pump hooks (the pads,
  // the sounds) are not looked in at: the live pumps between keep the window and them alive.
  bool PassesUnseen() const override;
  bool MenusRunEveryPass() const override;
  void LookInAtPump() override;

  // Runs `action` inside a live pump once the player has left the window alone for `idleMs`
  // while `counts` held (always, when empty): no key polled as pressed (the seam sees every key
  // poll), no key or pad button gone down, the keyboard the window's all along and no box shown
  // meanwhile; cleared by an empty action.
  void SetIdleAction(std::uint32_t idleMs, std::function<void()> action,
                     std::function<bool()> counts = nullptr);
  // Runs `action` inside the next live pump, after those asked for before it.
  void RunAtNextPump(std::function<void()> action) { nextPump_.push_back(std::move(action)); }

  // The live window's events while a replay shows, with the pump hooks: raises QuitSignal when
  // the window closed meanwhile and RestartSignal once EndWatching was asked for.
  void PumpLiveUntil(std::uint32_t tick);
  // Ends the watching of a replay at the viewer's next look at the window.
  void EndWatching() { machineRestart_ = true; }

  // The live machine's reports.
  void KeyboardLost() override { machineFocusLost_ = true; }
  void CloseAsked() override { machineQuit_ = true; }
  bool WaitsCutShort() const override {
    return machineQuit_ || machineRestart_ || machineFocusLost_;
  }

  std::uint32_t GetTickCount() override;
  std::int16_t GetAsyncKeyState(int vk) override;
  void SeedRandomFromClock() override;
  double Random() override;
  void ShowMessage(const std::string& text) override;
  bool AskYesNo(const std::string& text) override;
  double TwipsPerPixelX() override { return live_.TwipsPerPixelX(); }
  void ShowWindow() override { live_.ShowWindow(); }
  void CentreWindow() override { live_.CentreWindow(); }
  bool AnotherCopyRunning(const std::filesystem::path& recordFile) override {
    return live_.AnotherCopyRunning(recordFile);
  }
  std::uint64_t KeyDowns() override { return live_.KeyDowns(); }
  bool HasKeyboard() override { return live_.HasKeyboard(); }
  void IgnoreHeldKeys() override { live_.IgnoreHeldKeys(); }
  void NoteDeadline(TimedStep what, std::int32_t delayMs, std::uint32_t due) override {
    if (!Replaying()) live_.NoteDeadline(what, delayMs, due);
  }

  void ProcessEvents() override;
  void ProcessEventsUntil(std::uint32_t tick) override;
  void ProcessEventsQuietlyUntil(std::uint32_t tick, std::uint32_t wake) override;

 private:
  void LivePump(const std::function<void()>& pump);
  void KeepPumpsToTheClock();
  void ReplayPump();
  bool ClockKeepsUp();
  void AfterLivePump();
  // The idle count starts again from now.
  void RestartIdleCount();
  // True once the player has left the window alone for the idle action's while.
  bool LeftAlone();
  // Hands what the window asked for (its closing, or the end of a watching) to the game, as the
  // end of its pump; false when it asked for nothing.
  bool PassOnMachineRequest();
  std::int16_t NextKeyAnswer();

  Machine& live_;
  // The keeper the live machine reported to before this seam, which gets it back.
  MachineKeeper* liveKeeper_;
  // What the live machine reported and the game has not heard of yet.
  bool machineQuit_ = false;
  bool machineRestart_ = false;
  bool machineFocusLost_ = false;
  std::unique_ptr<Replay> recording_;
  std::uint32_t pendingZeros_ = 0;
  std::uint64_t recordedPumps_ = 0;
  // The millisecond at which the kept game's last pumps ended, and how many did.
  std::uint32_t pumpsEndedAt_ = 0;
  std::uint64_t pumpsEndedThen_ = 0;

  const Replay* replay_ = nullptr;
  ReplayPacer* pacer_ = nullptr;
  ReplayCursor cursor_;
  std::uint32_t replayTick_ = 0;
  std::uint64_t replayPumps_ = 0;
  // The reading the replayed clock stands at, and the pumps since the game first read it.
  std::uint32_t standingTick_ = 0;
  std::uint64_t standingPumps_ = 0;

  std::uint32_t idleMs_ = 0;
  std::function<void()> idleAction_;
  std::function<bool()> idleCounts_;
  std::optional<std::uint32_t> lastKeyTick_;
  std::uint64_t idleKeyDowns_ = 0;  // the live machine's key downs when the count last restarted
  std::vector<std::function<void()>> nextPump_;
  bool inAction_ = false;
};
