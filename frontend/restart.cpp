/*
 * Empties the field's state and surfaces between games and carries out the menu's commands.
 * Restart leaves the rule marks alone, so a mark toggled here outlives the restart that follows
 * it.
 */
#include "frontend/restart.h"

#include "presentation/form.h"

void Restart(Form1& f) {
  GameState& s = f.State;
  s.CarryDY.fill(0);
  s.CarryDX.fill(0);
  s.LumpSize.fill(0);
  s.LumpOf.fill(0);
  s.Cell.fill(0);
  ClearSurface(f.FIELD);
  ClearSurface(f.Window);
  f.DestroyLabel2Copy();
}

void HandleMenuCommand(Form1& f, MenuCommand command) {
  RuleMarks& rules = f.State.Rules;
  switch (command) {
    case MenuCommand::Quit:
      f.Sys.RequestQuit();
      return;
    case MenuCommand::Restart:
      break;
    case MenuCommand::ToggleMoveDan:
      rules.MoveDan = !rules.MoveDan;
      break;
    case MenuCommand::ToggleUnlimitShift:
      rules.UnlimitShift = !rules.UnlimitShift;
      break;
    case MenuCommand::ToggleNonGameOver:
      rules.NonGameOver = !rules.NonGameOver;
      break;
    case MenuCommand::ClearRules:
      rules = RuleMarks{};
      break;
  }
  // Only Quit skips this request, having returned above.
  f.Sys.RequestRestart();
}
