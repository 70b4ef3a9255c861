// The window's controls other than the drawing surfaces: text labels, picture holders, the
// hidden cursor shape and the reset button. They are plain data; the window paints them.
#pragma once

#include <QImage>
#include <array>
#include <cmath>
#include <functional>
#include <memory>
#include <string>
#include <utility>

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

// A picture's larger sizes (twice and three times its own), shared by every copy of the
// picture: each is loaded when a view first draws from it, and only the one last drawn from is
// kept, since every view of the window shows the game at one scale.
class LargerSizes {
 public:
  // Loads the picture at a whole scale, 2 or 3.
  using Load = std::function<QImage(int scale)>;
  explicit LargerSizes(Load load) : load_(std::move(load)) {}
  // Sizes drawn already, kept as they are: an empty one is not drawn.
  explicit LargerSizes(std::array<QImage, 2> drawn) : drawn_(std::move(drawn)), keepsAll_(true) {}
  bool Drawn(int scale) const { return load_ != nullptr || !drawn_[Slot(scale)].isNull(); }
  const QImage& At(int scale);
  // How many of the sizes are in memory now.
  int Loaded() const;

 private:
  static std::size_t Slot(int scale) { return static_cast<std::size_t>(scale - 2); }
  Load load_;
  std::array<QImage, 2> drawn_;
  bool keepsAll_ = false;
};

struct Picture {
  QImage Image;  // at the game's own size
  // The same picture drawn at twice and three times the size, for the enlarged views; none where
  // it was not drawn larger.
  std::shared_ptr<LargerSizes> Larger;
  int Left = 0;
  int Top = 0;
  bool Visible = false;
  int Width() const { return Image.width(); }
  int Height() const { return Image.height(); }
  // The smallest drawn size at least as large as the view's scale (the largest there is above
  // three), and that size.
  int DrawnScaleFor(double scale) const;
  const QImage& DrawnAt(int drawnScale) const {
    return drawnScale <= 1 || Larger == nullptr ? Image : Larger->At(drawnScale);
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
