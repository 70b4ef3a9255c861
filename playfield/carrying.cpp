#include "playfield/carrying.h"

void LiftLump(GameState&) {}
void DropLump(GameState&) {}
