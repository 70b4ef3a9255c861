#include "presentation/field_drawing.h"

#include <cstdlib>

#include "presentation/form.h"

namespace {

constexpr int TileSize = 40;
enum Tile { TileBlock = 0, TileBigLump = 1, TileCarried = 2, TileBlocked = 3 };
constexpr int ShadowOffset = 8;

void PaintCellTile(Form1& f, Tile tile, double x, double y, double width, double height) {
  PaintTile(f.FIELD, f.GRP.Image, x, y, width, height, tile * TileSize, 0, TileSize, TileSize);
}

// A popped cell's square rises out of its cell, fast at first, and pales from red to white.
void DrawFadingCell(Form1& f, int col, int row, int v) {
  const double cw = f.State.CellWidth;
  const double ch = f.State.CellHeight;
  f.FIELD.Mode = DrawMode::Invert;
  const Rgb shade = static_cast<Rgb>(7 * v);
  FillBox(f.FIELD, col * cw, row * ch - (64.0 - v * v / 16.0), cw, ch, (shade << 8) | shade);
  f.FIELD.Mode = DrawMode::Normal;
}

}  // namespace

void DrawFieldOn(Form1& f) {
  GameState& s = f.State;
  const double cw = s.CellWidth;
  const double ch = s.CellHeight;
  ClearSurface(f.FIELD);
  // Column by column from the top, each shadow before its block: a shadow shows only where no
  // later block covers it.
  for (int col = 0; col < FieldCols; ++col) {
    for (int row = 0; row < FieldRows; ++row) {
      const int i = CellIndex(col, row);
      const int v = s.Cell[i];
      if (v == CellBlock) {
        FillBox(f.FIELD, col * cw + ShadowOffset, row * ch + ShadowOffset, cw, ch, Black);
        PaintCellTile(f, LumpSizeAt(s, i) < PopSize ? TileBlock : TileBigLump, col * cw, row * ch,
                      cw, ch);
      } else if (v >= 3) {
        DrawFadingCell(f, col, row, v);
        AgeFadingCell(s, i);
      }
    }
  }
  DrawCursor(f);
}

void DrawCarried(Form1& f) {
  GameState& s = f.State;
  if (s.CarryCount == 0) return;
  s.CarryOffField = false;
  s.CursorTint = TintGreen;
  for (int i = 0; i < s.CarryCount; ++i) {
    const int c = s.CursorCol + s.CarryDX[i];
    const int r = s.CursorRow + s.CarryDY[i];
    if (c < 0 || c >= FieldCols || r < 0 || r >= FieldRows) {
      s.CursorTint = TintGrey;
      s.CarryOffField = true;
      continue;
    }
    const bool free = s.Cell[CellIndex(c, r)] == CellEmpty;
    PaintCellTile(f, free ? TileCarried : TileBlocked, c * s.CellWidth, r * s.CellHeight,
                  s.CellWidth, s.CellHeight);
    if (!free) s.CursorTint = TintGrey;
  }
  DrawCursor(f);
}

void DrawCursor(Form1& f) {
  const GameState& s = f.State;
  const int d = std::abs(s.BlinkPhase - 10);
  const auto brightness = static_cast<std::uint32_t>((17 - d) * 15);
  f.FIELD.FillColor = FromLowRed(brightness * static_cast<std::uint32_t>(s.CursorTint));
  FrameBox(f.FIELD, s.CellWidth * s.CursorCol + d / 4.0 + 6,
           s.CellHeight * s.CursorRow + d / 4.0 + 6, f.CURSOR.Width - d / 2.0,
           f.CURSOR.Height - d / 2.0, White);
}

void RedrawCursorCell(Form1& f) {
  const GameState& s = f.State;
  const int i = CellIndex(s.CursorCol, s.CursorRow);
  if (s.Cell[i] == CellEmpty) return;
  PaintCellTile(f, LumpSizeAt(s, i) >= PopSize ? TileCarried : TileBigLump,
                s.CellWidth * s.CursorCol, s.CellHeight * s.CursorRow, f.CURSOR.Width,
                f.CURSOR.Height);
}
