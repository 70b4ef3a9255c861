#include "presentation/surface.h"

#include <QPainter>
#include <cmath>

#include "presentation/fonts.h"

namespace {

Rgb InkOf(const Surface& s, Rgb colour) {
  return s.Mode == DrawMode::Invert ? (colour ^ 0xFFFFFF) : colour;
}

int Round(double v) { return static_cast<int>(std::nearbyint(v)); }

// The pixels that a box from (x, y) spanning width × height covers: exactly width × height
// pixels with a 1-px pen; a 2-px pen, centred on the border, reaches one pixel further out on the
// top and left sides.
QRect BoxPixels(const Surface& s, double x, double y, double width, double height) {
  const int grow = s.DrawWidth > 1 ? s.DrawWidth / 2 : 0;
  const int left = Round(x) - grow;
  const int top = Round(y) - grow;
  const int right = Round(x + width);  // exclusive
  const int bottom = Round(y + height);
  return QRect(left, top, right - left, bottom - top);
}

QPainter& Begin(QPainter& painter, Surface& s) {
  painter.begin(&s.MutableImage());
  painter.setRenderHint(QPainter::Antialiasing, false);
  s.Dirty = true;
  return painter;
}

}  // namespace

int PointsToPixels(double points) { return Round(points * 4.0 / 3.0); }

QFont SurfaceQFont(const SurfaceFont& font) {
  QFont f(GameFontFamily());
  f.setPixelSize(PointsToPixels(font.Size));
  f.setBold(font.Bold);
  f.setItalic(font.Italic);
  f.setKerning(false);
  return f;
}

Surface::Surface(int width, int height, Rgb back)
    : image_(width, height, QImage::Format_RGB32), back_(back) {
  image_.fill(ToQColor(back));
}

void Surface::SetBackColor(Rgb colour) {
  back_ = colour;
  image_.fill(ToQColor(colour));
  Dirty = true;
}

void Surface::Resize(int width, int height) {
  if (width == image_.width() && height == image_.height()) return;
  QImage resized(width, height, QImage::Format_RGB32);
  resized.fill(ToQColor(back_));
  QPainter p(&resized);
  p.drawImage(0, 0, image_);
  p.end();
  image_ = resized;
  Dirty = true;
}

Rgb Surface::PixelAt(int x, int y) const { return image_.pixel(x, y) & 0xFFFFFF; }

void FillBox(Surface& s, double x, double y, double width, double height, Rgb colour) {
  QPainter p;
  Begin(p, s).fillRect(BoxPixels(s, x, y, width, height), ToQColor(InkOf(s, colour)));
}

void FillCorners(Surface& s, double x1, double y1, double x2, double y2, Rgb colour) {
  FillBox(s, std::min(x1, x2), std::min(y1, y2), std::abs(x2 - x1), std::abs(y2 - y1), colour);
}

void FrameBox(Surface& s, double x, double y, double width, double height, Rgb colour) {
  const QRect outer = BoxPixels(s, x, y, width, height);
  const int pen = std::max(1, s.DrawWidth);
  QPainter p;
  Begin(p, s);
  if (s.Fill == FillStyle::Solid) p.fillRect(outer, ToQColor(InkOf(s, s.FillColor)));
  const QColor ink = ToQColor(InkOf(s, colour));
  p.fillRect(QRect(outer.left(), outer.top(), outer.width(), pen), ink);
  p.fillRect(QRect(outer.left(), outer.bottom() - pen + 1, outer.width(), pen), ink);
  p.fillRect(QRect(outer.left(), outer.top(), pen, outer.height()), ink);
  p.fillRect(QRect(outer.right() - pen + 1, outer.top(), pen, outer.height()), ink);
}

void PrintAt(Surface& s, const std::string& text) {
  const QFont font = SurfaceQFont(s.Font);
  const QString str = QString::fromStdString(text);
  QPainter p;
  Begin(p, s);
  p.setRenderHint(QPainter::TextAntialiasing, true);
  p.setFont(font);
  p.setPen(ToQColor(InkOf(s, s.ForeColor)));
  const QFontMetrics metrics(font);
  p.drawText(QPointF(Round(s.CurrentX), Round(s.CurrentY) + metrics.ascent()), str);
  s.CurrentX += metrics.horizontalAdvance(str);
}

void PaintTile(Surface& s, const QImage& picture, double x, double y, double width, double height) {
  PaintTile(s, picture, x, y, width, height, 0, 0, picture.width(), picture.height());
}

void PaintTile(Surface& s, const QImage& picture, double x, double y, double width, double height,
               double sourceX, double sourceY, double sourceWidth, double sourceHeight) {
  QPainter p;
  Begin(p, s);
  const QRect target(Round(x), Round(y), Round(width), Round(height));
  const QRect source(Round(sourceX), Round(sourceY), Round(sourceWidth), Round(sourceHeight));
  if (s.Mode == DrawMode::Invert) {
    QImage tile = picture.copy(source);
    tile.invertPixels();
    p.drawImage(target, tile);
  } else {
    p.drawImage(target, picture, source);
  }
}

void ClearSurface(Surface& s) {
  s.MutableImage().fill(ToQColor(s.BackColor()));
  s.CurrentX = 0;
  s.CurrentY = 0;
  s.Dirty = true;
}
