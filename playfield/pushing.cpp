#include "playfield/pushing.h"

void PushRight(GameState&) {}
void PushLeft(GameState&) {}
void PushDown(GameState&) {}
void PushUp(GameState&) {}
