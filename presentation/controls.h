// The window's controls other than the drawing surfaces: text labels, picture holders, the
// hidden cursor shape and the reset button. They are plain data; the window paints them.
#pragma once

#include <QImage>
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
  QImage Image;
  int Left = 0;
  int Top = 0;
  bool Visible = false;
  int Width() const { return Image.width(); }
  int Height() const { return Image.height(); }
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
