// What the game needs of the machine: the millisecond tick, the key-state poll, one pump of the
// window's events, a random number, message boxes and the screen. The window build and the
// scripted build used by the tests both provide it.
#pragma once

#include <cstdint>
#include <filesystem>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "platform/pump_hook.h"

// Raised by the pump, after the events are processed, when a menu command asked to go back to
// the title screen. The runner catches it, so no code of the abandoned screen runs on.
struct RestartSignal {};
// Raised by the pump when the window was closed or the player chose to quit.
struct QuitSignal {};

enum class MenuCommand {
  Restart,             // 最初から始める
  ToggleMoveDan,       // ブロックを動かしても上がらない
  ToggleUnlimitShift,  // Shift Chanceを無制限に使える
  ToggleNonGameOver,   // ゲームオーバーにならない
  ClearRules,          // 上記を全て解除する
  Quit,                // おしまい
};

// The timed steps of a game, as the deadline trace names them.
enum class TimedStep {
  Loop,    // the main loop starts
  Creep,   // the field creeps up a step
  Step,    // the 50-ms animation step
  Repeat,  // a held key acts again
};
const char* TimedStepName(TimedStep step);

class Platform {
 public:
  virtual ~Platform() = default;

  virtual std::uint32_t GetTickCount() = 0;
  virtual std::int16_t GetAsyncKeyState(int vk) = 0;

  // Lets the window process its events once; waits up to 1 ms for one when none is pending.
  void PumpEvents();
  // Lets the window process its events until the tick reaches `tick`, or less long when a key
  // goes down or up, the keyboard is lost or a menu command comes: the main loop's pacing, which
  // answers the player at once.
  void PumpUntil(std::uint32_t tick);
  // The same, after a pass that changed nothing: until `wake` (the next timed step) every pass
  // would change nothing either, unless the player or the window does something, so a window
  // build may sleep until then. The passes are due at `tick` all the same where they are counted.
  void PumpQuietlyUntil(std::uint32_t tick, std::uint32_t wake);

  virtual void SeedRandomFromClock() = 0;
  // A random double in [0, 1).
  virtual double Random() = 0;

  // Modal message boxes captioned with the game's name, with no icon.
  virtual void ShowMessage(const std::string& text) = 0;
  virtual bool AskYesNo(const std::string& text) = 0;

  // The screen's twips per pixel (1440 / its logical dots per inch).
  virtual double TwipsPerPixelX() = 0;
  virtual void ShowWindow() = 0;
  virtual void CentreWindow() = 0;
  // True when a copy of the game that uses the same record file is already running; that copy
  // then comes to the front.
  virtual bool AnotherCopyRunning(const std::filesystem::path& recordFile) = 0;

  // Menu commands land here; the game installs the handler.
  std::function<void(MenuCommand)> OnMenuCommand;
  // Asks the pump to unwind to the runner once the current events are processed.
  void RequestRestart() { restartPending_ = true; }
  void RequestQuit() { quitPending_ = true; }

  // Another window took the keyboard. A game pauses at its next pass rather than run on
  // unattended behind that window.
  void NoteFocusLoss() { focusLost_ = true; }
  // True once after a focus loss, then false until the next one.
  bool TakeFocusLoss() { return std::exchange(focusLost_, false); }

  // Hooks that look in at every pump (see PumpHook); the program owns them and removes them
  // before they go.
  void AddPumpHook(PumpHook& hook) { pumpHooks_.push_back(&hook); }
  void RemovePumpHook(PumpHook& hook) { std::erase(pumpHooks_, &hook); }
  // A timed step of the game starts its work now; it was due at tick `due` after waiting
  // `delayMs`. Only the measuring trace of the window build listens.
  virtual void NoteDeadline(TimedStep /*what*/, std::int32_t /*delayMs*/, std::uint32_t /*due*/) {}

 protected:
  virtual void ProcessEvents() = 0;
  virtual void ProcessEventsUntil(std::uint32_t tick) = 0;
  // Keeps every pass unless a build overrides it.
  virtual void ProcessEventsQuietlyUntil(std::uint32_t tick, std::uint32_t /*wake*/) {
    ProcessEventsUntil(tick);
  }
  // Something that PumpUntil returns for at once, besides the keys.
  bool WakeRequested() const { return restartPending_ || quitPending_ || focusLost_; }
  void Dispatch(MenuCommand command) {
    if (OnMenuCommand) OnMenuCommand(command);
  }
  void RunPumpHooks();
  // True while a hook asks to look in every PumpHookPollMs of a wait.
  bool PumpHooksPollDuringWaits() const;
  bool PumpHooksHaveNews() const;

 private:
  void RaisePending();
  bool restartPending_ = false;
  bool quitPending_ = false;
  bool focusLost_ = false;
  std::vector<PumpHook*> pumpHooks_;
};

// Due when now ≥ start + delay, in the tick's wrapping 32-bit arithmetic.
inline bool IsDue(std::uint32_t now, std::uint32_t start, std::int32_t delay) {
  return static_cast<std::int32_t>(now - start) >= delay;
}
