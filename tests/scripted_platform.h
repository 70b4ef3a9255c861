// A platform in virtual time for tests and benchmarks: the clock moves only when the game pumps,
// and key presses, releases and menu commands happen at scheduled virtual times.
#pragma once

#include <cstdint>
#include <deque>
#include <functional>
#include <map>
#include <random>
#include <string>
#include <vector>

#include "platform/key_state.h"
#include "platform/platform.h"

class ScriptedPlatform : public Platform {
 public:
  explicit ScriptedPlatform(std::uint32_t startTick = 100000);

  std::uint32_t GetTickCount() override { return now_; }
  std::int16_t GetAsyncKeyState(int vk) override { return keys_.Poll(vk); }
  void SeedRandomFromClock() override;
  double Random() override;
  void ShowMessage(const std::string& text) override;
  bool AskYesNo(const std::string& text) override;
  double TwipsPerPixelX() override { return twipsPerPixel; }
  void ShowWindow() override { ++windowShows; }
  void CentreWindow() override { ++windowCentrings; }
  bool AnotherCopyRunning(const std::filesystem::path&) override { return anotherCopyRunning; }
  std::uint64_t KeyDowns() override { return keys_.KeyDowns(); }
  bool HasKeyboard() override { return hasKeyboard; }
  void IgnoreHeldKeys() override { keys_.IgnoreHeldKeys(); }
  void NoteDeadline(TimedStep what, std::int32_t delayMs, std::uint32_t due) override {
    deadlines.push_back({what, delayMs, due, now_});
  }

  // Scheduling, in virtual milliseconds of the tick.
  void PressAt(std::uint32_t tick, int vk);
  void ReleaseAt(std::uint32_t tick, int vk);
  // Presses at `tick` and releases `holdMs` later.
  void TapAt(std::uint32_t tick, int vk, std::uint32_t holdMs = 30);
  void MenuAt(std::uint32_t tick, MenuCommand command);
  void FocusLossAt(std::uint32_t tick);
  // Runs `action` inside the pump at `tick`, like a window event would.
  void CallAt(std::uint32_t tick, std::function<void()> action);

  std::uint32_t Now() const { return now_; }
  KeyState& Keys() { return keys_; }

  // Every pump ends here, after the clock has moved; a test may look at the game from it.
  std::function<void()> OnPump;
  // Sleeps through the passes that the game says would change nothing, as the window build
  // does; otherwise every pass runs, one pass period apart at most.
  bool SkipQuietPasses = false;
  // The game is ended (as if the window closed) once the clock passes this tick.
  std::uint32_t StopAt = UINT32_MAX;
  // How far one plain pump moves the clock.
  std::uint32_t PumpStepMs = 1;

  double twipsPerPixel = 15.0;
  bool anotherCopyRunning = false;
  bool hasKeyboard = true;
  // How long each message box stays open before the player answers it, in virtual time.
  std::uint32_t boxOpenMs = 0;
  std::vector<std::string> messages;
  std::deque<bool> yesNoAnswers;  // answers for AskYesNo; No when empty
  int windowShows = 0;
  int windowCentrings = 0;
  std::uint64_t pumps = 0;
  // Every timed step the game started: what it was, its delay, when it was due and when it began.
  struct Deadline {
    TimedStep what;
    std::int32_t delayMs;
    std::uint32_t due;
    std::uint32_t started;
  };
  std::vector<Deadline> deadlines;

 protected:
  void ProcessEvents() override;
  void ProcessEventsUntil(std::uint32_t tick) override;
  void ProcessEventsQuietlyUntil(std::uint32_t tick, std::uint32_t wake) override {
    ProcessEventsUntil(SkipQuietPasses ? wake : tick);
  }

 private:
  void RunDue(std::uint32_t upTo);
  void Advance(std::uint32_t to);

  std::uint32_t now_;
  std::uint64_t order_ = 0;
  std::multimap<std::pair<std::uint32_t, std::uint64_t>, std::function<void()>> events_;
  KeyState keys_;
  std::mt19937_64 random_;
  std::uniform_real_distribution<double> unit_{0.0, 1.0};
};
