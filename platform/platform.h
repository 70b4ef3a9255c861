// What the game needs of the machine, kept for it: the machine's answers (see Machine), one pump
// of the window's events, and what the player asked for meanwhile (a restart, the end, a pause
// when the keyboard went to another window) until the pump raises it. A platform keeps its own
// machine's reports; a seam over another machine keeps that one's: the window build's machine is
// kept by the seam, and the scripted build used by the tests is a platform of its own.
#pragma once

#include <cstdint>
#include <functional>
#include <utility>
#include <vector>

#include "platform/machine.h"
#include "platform/pump_hook.h"

// Raised by the pump, after the events are processed, when a menu command asked to go back to
// the title screen. The runner catches it, so no code of the abandoned screen runs on.
struct RestartSignal {};
// Raised by the pump when the window was closed or the player chose to quit.
struct QuitSignal {};

class Platform : public Machine, public MachineKeeper {
 public:
  Platform() { ReportTo(this); }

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
  // Whether a focus loss waits to be taken, leaving it there.
  bool FocusLossWaits() const { return focusLost_; }

  // True while the passes the game plays are seen by nobody: a watched kept game running ahead
  // to the moment the player jumped to. The game neither draws nor tells them; the first pass
  // seen afterwards draws all that changed meanwhile.
  virtual bool PassesUnseen() const { return false; }
  // True while a game kept before the menus slept through their still passes is kept on or
  // played: its menus run every pass, as they ran when it was kept.
  virtual bool MenusRunEveryPass() const { return false; }

  // Hooks that look in at every pump (see PumpHook); the program owns them and removes them
  // before they go.
  void AddPumpHook(PumpHook& hook) { pumpHooks_.push_back(&hook); }
  void RemovePumpHook(PumpHook& hook) { std::erase(pumpHooks_, &hook); }
  // What its own machine reports: a menu command goes to the handler, a lost keyboard pauses
  // the game and a closing window ends it.
  void MenuCommandCame(MenuCommand command) override { Dispatch(command); }
  void KeyboardLost() override { NoteFocusLoss(); }
  void CloseAsked() override { RequestQuit(); }
  bool WaitsCutShort() const override { return restartPending_ || quitPending_ || focusLost_; }
  void LookInAtPump() override;
  bool HooksPollDuringWaits() const override;
  bool HooksHaveNews() const override;

 protected:
  void Dispatch(MenuCommand command) {
    if (OnMenuCommand) OnMenuCommand(command);
  }

 private:
  void RaisePending();
  bool restartPending_ = false;
  bool quitPending_ = false;
  bool focusLost_ = false;
  std::vector<PumpHook*> pumpHooks_;
};
