// Drawing the field: blocks with their shadows, fading popped cells, the carried lump and the
// pulsing cursor. The painters only read the game state; the rules age the fades and judge the
// carried lump.
#pragma once

#include "playfield/game_state.h"
#include "presentation/controls.h"
#include "presentation/surface.h"

class Form1;

// What the field's painters draw with: the field surface, the tile sheet and the cursor's size.
struct FieldCanvas {
  Surface& Field;
  const Picture& Tiles;
  const Shape& Cursor;
};
FieldCanvas CanvasOf(Form1& form);

// Repaints the whole field from the grid, then draws the cursor.
void DrawFieldOn(const FieldCanvas& canvas, const GameState& state);
// Draws the carried lump under the cursor, each block in the tile of its judgement.
void DrawCarried(const FieldCanvas& canvas, const GameState& state);
void DrawCursor(const FieldCanvas& canvas, const GameState& state);
// Repaints the cell under the cursor just before the cursor leaves it.
void RedrawCursorCell(const FieldCanvas& canvas, const GameState& state);

// The same on the game's window.
void DrawFieldOn(Form1& form);
void DrawCarried(Form1& form);
void DrawCursor(Form1& form);
void RedrawCursorCell(Form1& form);
