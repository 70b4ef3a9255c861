#include "playfield/labels.h"

void LabelBottomRow(GameState&) {}
void MergeLumps(GameState&, std::uint8_t, std::uint8_t) {}
std::uint8_t FreeLumpLabel(const GameState&) { return 0; }
void JoinTouchingLumps(GameState&) {}
void CountLumpSizes(GameState&) {}
