// The overlays drawn on the field after each redraw: the notice box and the floating pop texts.
#pragma once

#include "playfield/game_state.h"
#include "presentation/surface.h"

class Form1;

void DrawNoticeBox(Surface& field, const GameState& state);
void DrawPopTexts(Surface& field, const GameState& state);

// The same on the game's window.
void DrawNoticeBox(Form1& form);
void DrawPopTexts(Form1& form);
