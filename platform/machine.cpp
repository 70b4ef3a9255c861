/*
 * Passes what the window and the pads report on to the keeper, and asks it what a wait needs to
 * know about the hooks. With no keeper set, reports are dropped, no hook runs and both questions
 * answer false.
 */
#include "platform/machine.h"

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
  // Reached only by a value that is none of the enumerators.
  return "";
}

void Machine::ReportMenuCommand(MenuCommand command) {
  if (keeper_ != nullptr) keeper_->MenuCommandCame(command);
}

void Machine::ReportFocusLoss() {
  if (keeper_ != nullptr) keeper_->KeyboardLost();
}

void Machine::ReportClose() {
  if (keeper_ != nullptr) keeper_->CloseAsked();
}

void Machine::RunPumpHooks() {
  if (keeper_ != nullptr) keeper_->LookInAtPump();
}

bool Machine::PumpHooksPollDuringWaits() const {
  return keeper_ != nullptr && keeper_->HooksPollDuringWaits();
}

bool Machine::PumpHooksHaveNews() const {
  return keeper_ != nullptr && keeper_->HooksHaveNews();
}
