// Drawing the field: blocks with their shadows, fading popped cells, the carried lump and the
// pulsing cursor.
#pragma once

class Form1;

// Repaints the whole field from the grid, ages the fading cells, then draws the cursor.
void DrawFieldOn(Form1& form);
// Draws the carried lump under the cursor and judges whether it could be put down there.
void DrawCarried(Form1& form);
void DrawCursor(Form1& form);
// Repaints the cell under the cursor just before the cursor leaves it.
void RedrawCursorCell(Form1& form);
