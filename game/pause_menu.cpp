#include "game/pause_menu.h"

#include "presentation/form.h"

void PauseMenu(Form1&) {}
