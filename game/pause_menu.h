// The pause menu over the field: resume, how to play, records of this mode, or quit.
#pragma once

class Form1;

// Runs the menu until the player resumes or quits; a quit sets QuitRequested for the main loop.
// Does nothing while the menu is already open.
void PauseMenu(Form1& form);
