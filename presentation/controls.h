// The window's controls other than the drawing surfaces: text labels, picture holders, the
// hidden cursor shape and the reset button. They are plain data; the window paints them.
#pragma once

#include <QImage>
#include <array>
#include <cmath>
#include <string>

#include "presentation/colours.h"

enum class Align { Left, Right, Centre };

struct Label {
  std::string Caption;
  double FontSize = 14.25;
  bool Bold = false;
  Rgb ForeColor = Black;
  bool Opaque = false;  // a transparent label draws only its text
  Rgb BackColor = Black;
  Align Alignment = Align::Left;
  bool AutoSize = false;  // sizes itself to its caption, keeping left and top
  bool WordWrap = false;
  int Left = 0;
  int Top = 0;
  int Width = 0;
  int Height = 0;
  bool Visible = false;
  // A label whose caption lives elsewhere (the Shift Chance count lives in the game state).
  const std::string* BoundCaption = nullptr;

  const std::string& Text() const { return BoundCaption != nullptr ? *BoundCaption : Caption; }
};

struct Picture {
  QImage Image;  // at the game's own size
  // The same picture drawn at twice and three times the size, for the enlarged views; empty
  // where it was not drawn larger.
  std::array<QImage, 2> Larger;
  int Left = 0;
  int Top = 0;
  bool Visible = false;
  int Width() const { return Image.width(); }
  int Height() const { return Image.height(); }
  // The smallest drawn size at least as large as the view's scale (the largest there is above
  // three), and that size.
  int DrawnScaleFor(double scale) const;
  const QImage& DrawnAt(int drawnScale) const {
    return drawnScale <= 1 ? Image : Larger[static_cast<std::size_t>(drawnScale - 2)];
  }
};

struct Shape {
  int Width = 28;
  int Height = 28;
};

struct Button {
  std::string Caption;
  int Left = 0;
  int Top = 0;
  int Width = 0;
  int Height = 0;
  bool Visible = false;
};
