// Watching a kept game: the replay runs at one of six speeds against the real clock, pauses,
// goes one pass at a time and jumps to any moment, while the player's keys are read from the
// real keyboard. A jump plays the game again in virtual time from the nearest moment before it
// that the watching kept (or from its start), unseen and unheard up to the moment jumped to.
#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>

#include "platform/platform.h"
#include "replay/seam_platform.h"

// Raised out of the replayed game when the watching ends: Escape, a key in a demo, or the
// window closing (then `Quit`).
struct LeaveReplay {
  bool Quit = false;
};
// Raised to play the game again up to this moment, from its start or from a moment before it
// that the watching kept.
struct SeekRequest {
  std::uint32_t FromStartMs = 0;
};

constexpr std::array<double, 6> ReplaySpeeds = {0.5, 1, 2, 4, 8, 16};
constexpr int NormalSpeed = 1;
constexpr std::uint32_t SeekStepMs = 5000;

struct ViewerOptions {
  bool Demo = false;                      // a demo ends at any key
  std::function<bool()> KeyPressedSince;  // for a demo: did any key go down since it began
  std::function<void(const std::string&)> ShowStatus;  // the line that tells what plays
  int Speed = NormalSpeed;                             // index into ReplaySpeeds
};

class ReplayViewer : public ReplayPacer {
 public:
  // The player's keys and the real clock come from the seam's live machine.
  ReplayViewer(SeamPlatform& seam, const Replay& replay, ViewerOptions options);
  void BeforePump(std::uint32_t nextTick) override;
  bool RunsAheadAt(std::uint32_t nextTick) const override;
  // The replay plays again, up to `fromStartMs` as fast as it can and unseen.
  void Restart(std::uint32_t fromStartMs);
  // Shows the end of the game until the player leaves (or jumps back); never returns normally.
  [[noreturn]] void HoldEnd(std::int32_t score);
  int Speed() const { return speed_; }
  bool Paused() const { return paused_; }
  std::string Status() const;

 private:
  // Reads the player's keys; false when the pump may not go on yet.
  void HandleKeys(std::uint32_t atMs);
  bool Pressed(int vk);
  void PumpLive(std::uint32_t untilTick);
  void Anchor(std::uint32_t atMs);
  void Show();

  SeamPlatform& seam_;
  Machine& live_;
  std::uint32_t firstTick_;
  std::uint32_t durationMs_;
  ViewerOptions options_;
  int speed_;
  bool paused_ = false;
  bool step_ = false;
  std::optional<std::uint32_t> fastUntil_;
  std::uint32_t lastLiveLook_ = 0;
  std::uint32_t anchorReal_ = 0;
  std::uint32_t anchorVirtual_ = 0;
  std::uint32_t atMs_ = 0;
  std::optional<std::int32_t> endScore_;
  std::string shown_;
};
