/*
 * Paints the playing field from the game state: blocks with their shadows, fading cells, carried
 * blocks and the pulsing cursor. DrawFieldOn clears the surface and rebuilds the whole picture,
 * while DrawCarried, DrawCursor and RedrawCursorCell paint over what is already there. The Form1
 * versions at the end forward to the canvas ones.
 */
#include "presentation/field_drawing.h"

#include <cstdlib>

#include "presentation/form.h"

namespace {

constexpr int TileSize = 40;
enum Tile { TileBlock = 0, TileBigLump = 1, TileCarried = 2, TileBlocked = 3 };
constexpr int ShadowOffset = 8;
constexpr int FieldPenWidth = 2;

// The pen that the field's boxes, tiles and cursor frame are drawn with.
void UseFieldPen(Surface& field) {
  field.Mode = DrawMode::Normal;
  field.DrawWidth = FieldPenWidth;
  field.Fill = FillStyle::Solid;
}

void PaintCellTile(const FieldCanvas& c, Tile tile, double x, double y, double width,
                   double height) {
  // The tile's number picks its column in the sheet: TileCarried (2) is read from x = 80.
  PaintTile(c.Field, c.Tiles, x, y, width, height, tile * TileSize, 0, TileSize, TileSize);
}

// A popped cell's square rises out of its cell, fast at first, and pales from red to white.
void DrawFadingCell(const FieldCanvas& c, int col, int row, int v) {
  const double cw = CellWidth;
  const double ch = CellHeight;
  c.Field.Mode = DrawMode::Invert;
  const Rgb shade = static_cast<Rgb>(7 * v);
  // At v = 32 the square sits on its cell (64 - 1024 / 16 = 0); at v = 16 it is 48 px higher. The
  // shade fits its byte only up to v = 36 (252).
  FillBox(c.Field, col * cw, row * ch - (64.0 - v * v / 16.0), cw, ch, (shade << 8) | shade);
  // DrawFieldOn sets the pen once for all cells, so the next tile relies on this reset.
  c.Field.Mode = DrawMode::Normal;
}

}  // namespace

FieldCanvas CanvasOf(Form1& f) {
  return {f.FIELD, f.GRP, f.CURSOR};
}

void DrawFieldOn(const FieldCanvas& c, const GameState& s) {
  const double cw = CellWidth;
  const double ch = CellHeight;
  UseFieldPen(c.Field);
  ClearSurface(c.Field);
  // Column by column from the top, each shadow before its block: a shadow shows only where no
  // later block covers it.
  for (int col = 0; col < FieldCols; ++col) {
    for (int row = 0; row < FieldRows; ++row) {
      const int i = CellIndex(col, row);
      const int v = s.Cell[i];
      if (v == CellBlock) {
        FillBox(c.Field, col * cw + ShadowOffset, row * ch + ShadowOffset, cw, ch, Black);
        PaintCellTile(c, LumpSizeAt(s, i) < PopSize ? TileBlock : TileBigLump, col * cw, row * ch,
                      cw, ch);
      } else if (v >= 3) {
        DrawFadingCell(c, col, row, v);
      }
    }
  }
  DrawCursor(c, s);
}

void DrawCarried(const FieldCanvas& c, const GameState& s) {
  if (s.CarryCount == 0) return;
  UseFieldPen(c.Field);
  for (int i = 0; i < s.CarryCount; ++i) {
    const int col = s.CursorCol + s.CarryDX[i];
    const int row = s.CursorRow + s.CarryDY[i];
    // A carried block may hang over the field's edge; CellIndex must not see such a place.
    if (col < 0 || col >= FieldCols || row < 0 || row >= FieldRows) continue;
    // A fading cell is not CellEmpty, so it blocks too.
    const bool free = s.Cell[CellIndex(col, row)] == CellEmpty;
    PaintCellTile(c, free ? TileCarried : TileBlocked, col * CellWidth, row * CellHeight, CellWidth,
                  CellHeight);
  }
  DrawCursor(c, s);
}

void DrawCursor(const FieldCanvas& c, const GameState& s) {
  // Phase 10 gives d = 0: brightness 255 and the full frame. Phase 0 gives d = 10: brightness 105,
  // and a frame 5 px smaller, moved in by 2.5 px so that its centre stays put.
  const int d = std::abs(s.BlinkPhase - 10);
  const auto brightness = static_cast<std::uint32_t>((17 - d) * 15);
  UseFieldPen(c.Field);
  c.Field.FillColor = FromLowRed(brightness * static_cast<std::uint32_t>(s.CursorTint));
  FrameBox(c.Field, CellWidth * s.CursorCol + d / 4.0 + 6, CellHeight * s.CursorRow + d / 4.0 + 6,
           c.Cursor.Width - d / 2.0, c.Cursor.Height - d / 2.0, White);
}

void RedrawCursorCell(const FieldCanvas& c, const GameState& s) {
  const int i = CellIndex(s.CursorCol, s.CursorRow);
  if (s.Cell[i] == CellEmpty) return;
  UseFieldPen(c.Field);
  PaintCellTile(c, LumpSizeAt(s, i) >= PopSize ? TileCarried : TileBigLump, CellWidth * s.CursorCol,
                CellHeight * s.CursorRow, c.Cursor.Width, c.Cursor.Height);
}

void DrawFieldOn(Form1& f) {
  DrawFieldOn(CanvasOf(f), f.State);
}
void DrawCarried(Form1& f) {
  DrawCarried(CanvasOf(f), f.State);
}
void DrawCursor(Form1& f) {
  DrawCursor(CanvasOf(f), f.State);
}
void RedrawCursorCell(Form1& f) {
  RedrawCursorCell(CanvasOf(f), f.State);
}
