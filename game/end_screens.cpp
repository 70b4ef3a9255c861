#include "game/end_screens.h"

#include "presentation/form.h"

void GameOverScreen(Form1&) {}
void ScrollEndScreen(Form1&) {}
