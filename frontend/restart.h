// The menu's restart and rule commands, and the restart that every screen goes back through.
#pragma once

#include "platform/platform.h"

class Form1;

// Clears the field and the surfaces before a fresh title screen.
void Restart(Form1& form);
// Runs a menu command: toggles a rule mark and asks for a restart, or asks to quit.
void HandleMenuCommand(Form1& form, MenuCommand command);
