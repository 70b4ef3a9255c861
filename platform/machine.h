// The machine under the game: the millisecond tick, the key poll, waiting for the window's
// events, a random number, message boxes and the window. A machine keeps nothing of the game's:
// what the player does through the window that is not a key (a menu command, the keyboard lost
// to another window, the window closing) it reports to its keeper, the game's platform, which
// also holds the hooks that look in at the machine's waits.
#pragma once

#include <cstdint>
#include <filesystem>
#include <string>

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

// Who hears a machine's reports and decides what they mean to the game.
class MachineKeeper {
 public:
  virtual void MenuCommandCame(MenuCommand command) = 0;
  virtual void KeyboardLost() = 0;
  virtual void CloseAsked() = 0;
  // True while something waits for the game that a wait of the machine returns for at once.
  virtual bool WaitsCutShort() const = 0;
  // The hooks that look in at every pump (see PumpHook).
  virtual void LookInAtPump() = 0;
  virtual bool HooksPollDuringWaits() const = 0;
  virtual bool HooksHaveNews() const = 0;

 protected:
  ~MachineKeeper() = default;
};

class Machine {
 public:
  Machine() = default;
  Machine(const Machine&) = delete;
  Machine& operator=(const Machine&) = delete;
  virtual ~Machine() = default;

  virtual std::uint32_t GetTickCount() = 0;
  virtual std::int16_t GetAsyncKeyState(int vk) = 0;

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

  // Whether the player is at the window, for a title left alone: how many keys of the keyboard
  // and buttons of a pad went down so far, used by the game or not, and whether the window has
  // the keyboard. A machine with no window has no player and holds the keyboard.
  virtual std::uint64_t KeyDowns() { return 0; }
  virtual bool HasKeyboard() { return true; }
  // Every key that is down now reads as up until it is let go, and no press waits to be read:
  // the press that ended a demo does nothing more.
  virtual void IgnoreHeldKeys() {}

  // A timed step of the game starts its work now; it was due at tick `due` after waiting
  // `delayMs`. Only the measuring trace of the window build listens.
  virtual void NoteDeadline(TimedStep /*what*/, std::int32_t /*delayMs*/, std::uint32_t /*due*/) {}

  // The window's events, processed once; waits up to 1 ms for one when none is pending. The
  // keeper's pumps run these.
  virtual void ProcessEvents() = 0;
  // The window's events until the tick reaches `tick`, or less long when a key goes down or up
  // or the keeper has something waiting (WaitsCutShort).
  virtual void ProcessEventsUntil(std::uint32_t tick) = 0;
  // The same after a pass that changed nothing: until `wake` every pass would change nothing
  // either, so a window build may sleep until then. Keeps every pass unless a build overrides it.
  virtual void ProcessEventsQuietlyUntil(std::uint32_t tick, std::uint32_t /*wake*/) {
    ProcessEventsUntil(tick);
  }

  // Where the reports go from now on: the last keeper to take them.
  void ReportTo(MachineKeeper* keeper) { keeper_ = keeper; }
  MachineKeeper* Keeper() const { return keeper_; }
  // What the window (and the pads) report.
  void ReportMenuCommand(MenuCommand command);
  void ReportFocusLoss();
  void ReportClose();

 protected:
  // What a wait asks of the keeper.
  bool WakeRequested() const { return keeper_ != nullptr && keeper_->WaitsCutShort(); }
  void RunPumpHooks();
  // True while a hook asks to look in every PumpHookPollMs of a wait.
  bool PumpHooksPollDuringWaits() const;
  bool PumpHooksHaveNews() const;

 private:
  MachineKeeper* keeper_ = nullptr;
};

// Due when now ≥ start + delay, in the tick's wrapping 32-bit arithmetic.
inline bool IsDue(std::uint32_t now, std::uint32_t start, std::int32_t delay) {
  return static_cast<std::int32_t>(now - start) >= delay;
}
