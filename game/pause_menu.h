#pragma once

class Form1;

// The pause menu over the field: resume, how to play, records of this mode, or quit.
void PauseMenu(Form1& form);
