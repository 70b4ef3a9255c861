#include "playfield/rising.h"

void RiseOneRow(GameState&) {}
void AdvanceRowSeed(GameState&) {}
void SeedRowSeed(GameState&, double) {}
bool TopRowsLose(const GameState&) { return false; }
