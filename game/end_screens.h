#pragma once

class Form1;

// Each ranks the finished game, saves and shows its table when it entered, and returns; the
// runner then goes back to the title screen.
void GameOverScreen(Form1& form);
void ScrollEndScreen(Form1& form);
