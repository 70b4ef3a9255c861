/*
 * Clips the part to the image and draws it in bands of at most 64 rows: 150 rows go as 64, 64 and
 * 22.
 */
#include "shell/banded_drawing.h"

#include <algorithm>

namespace {
constexpr int RowsAtOnce = 64;
}  // namespace

void DrawInBands(QPainter& p, QPoint at, const QImage& image, const QRect& part) {
  const QRect inside = part & image.rect();
  for (int top = inside.top(); top <= inside.bottom(); top += RowsAtOnce) {
    const QRect band(inside.left(), top, inside.width(),
                     std::min(RowsAtOnce, inside.bottom() + 1 - top));
    p.drawImage(at + band.topLeft(), image, band);
  }
}
