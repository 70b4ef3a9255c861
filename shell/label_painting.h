// How the window paints its text labels, at the scale the window shows the game at.
#pragma once

#include <QFont>
#include <QPainter>
#include <QRect>
#include <map>
#include <string>
#include <tuple>

#include "presentation/controls.h"

QFont LabelFont(const Label& label, double scale = 1);
// The label's box in window pixels: its own, or for an auto-size label the one its caption fills,
// from its left, or for a right-aligned one leftwards from where a one-digit caption ends.
QRect LabelRect(const Label& label);
// Paints a visible label, its box and font enlarged by the scale. The caption is not cut at the
// box's edges.
void PaintLabel(QPainter& p, const Label& label, double scale = 1);
// The same in the box given, which is the label's box as `LabelRect` gives it.
void PaintLabel(QPainter& p, const Label& label, double scale, const QRect& box);

// Labels painted as `PaintLabel` paints them, each caption printed once at the scale and kept as
// a finished image: the toolkit lays a caption out anew at every paint, and from 64 px on traces
// every glyph's outline too, which makes the block count at 2倍 and 3倍 cost a tenth of a
// millisecond at each change.
class LabelPrints {
 public:
  void Paint(QPainter& p, const Label& label, double scale, const QRect& box);

 private:
  struct Print {
    QImage Ink;     // premultiplied, transparent where no glyph is
    QPoint Offset;  // of the ink's top-left from the label's box
  };
  const Print& PrintOf(const QPainter& p, const Label& label, double scale, QSize box);
  using Key = std::tuple<std::string, double, bool, Rgb, int, bool, double, int, int, int>;
  std::map<Key, Print> kept_;
  qsizetype keptBytes_ = 0;
};

// The boxes of auto-size captions, each caption measured once in its font: the toolkit lays a
// text out anew at every measure, and a count that changes with each step of the cursor would
// pay for that at every change and every repaint.
class LabelBoxes {
 public:
  QRect Of(const Label& label);

 private:
  // A caption's box relative to the label's left and top.
  using Key = std::tuple<std::string, double, bool, bool>;
  std::map<Key, QRect> measured_;
};
