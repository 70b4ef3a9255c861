#include "presentation/surface.h"

#include <QPainter>
#include <QRegion>
#include <algorithm>
#include <bit>
#include <cmath>
#include <cstring>
#include <optional>
#include <string_view>
#include <utility>

#include "platform/language.h"
#include "presentation/fonts.h"

namespace {

// Printing through the toolkit lays the text out again on every print, and above 64 px it even
// traces every glyph outline each time, while the floating texts are printed on every pass. So a
// surface keeps its recent prints as finished images, which come out pixel for pixel as the
// toolkit prints them. The bounds are well above the number of texts any one screen shows, and
// the ink of all its prints at the game's own size.
constexpr std::size_t MaxKeptPrints = 256;
constexpr qsizetype PrintBudgetAtOwnSize = qsizetype{2} << 20;

Rgb InkOf(const Surface& s, Rgb colour) {
  return s.Mode == DrawMode::Invert ? (colour ^ 0xFFFFFF) : colour;
}

int Round(double v) {
  return static_cast<int>(std::nearbyint(v));
}

// The pixels that a box from (x, y) spanning width × height covers: exactly width × height
// pixels with a 1-px pen; a 2-px pen, centred on the border, reaches one pixel further out on the
// top and left sides.
QRect BoxPixels(const Surface& s, double x, double y, double width, double height) {
  const int grow = s.DrawWidth > 1 ? s.DrawWidth / 2 : 0;
  const int left = Round(std::min(x, x + width)) - grow;
  const int top = Round(std::min(y, y + height)) - grow;
  const int right = Round(std::max(x, x + width));  // exclusive
  const int bottom = Round(std::max(y, y + height));
  return QRect(left, top, right - left, bottom - top);
}

QRect Scaled(const QRect& r, double scale) {
  return ScaledBox(r, scale);
}

bool IsWhole(double scale) {
  return scale == std::floor(scale);
}

QPainter& Begin(QPainter& painter, QImage& image) {
  painter.begin(&image);
  painter.setRenderHint(QPainter::Antialiasing, false);
  return painter;
}

// Boxes are written straight into the image: a painter for every one of the field's hundreds of
// boxes per pass costs more than the filling itself.
bool WritesDirectly(const QImage& image) {
  return image.format() == QImage::Format_RGB32;
}

constexpr int NarrowFill = 8;  // pixels

// Each drawing on an image gives back the box it touched there.
QRect FillImage(QImage& image, QRect box, Rgb colour) {
  box = box.intersected(image.rect());
  if (box.isEmpty()) return {};
  if (!WritesDirectly(image)) {
    QPainter p;
    Begin(p, image).fillRect(box, ToQColor(colour));
    return box;
  }
  uchar* bits = image.bits();
  const qsizetype stride = image.bytesPerLine();
  const QRgb pixel = 0xFF000000u | colour;
  const auto row = [&](int y) { return reinterpret_cast<QRgb*>(bits + y * stride) + box.left(); };
  // A narrow box (a frame's side) is filled row by row; in a wide one the other rows copy the
  // first, which the C library does faster than a loop of stores.
  if (box.width() <= NarrowFill) {
    for (int y = box.top(); y <= box.bottom(); ++y) std::fill_n(row(y), box.width(), pixel);
    return box;
  }
  QRgb* first = row(box.top());
  std::fill_n(first, box.width(), pixel);
  const std::size_t rowBytes = static_cast<std::size_t>(box.width()) * sizeof(QRgb);
  for (int y = box.top() + 1; y <= box.bottom(); ++y) std::memcpy(row(y), first, rowBytes);
  return box;
}

void FillPixels(Surface& s, QRect box, Rgb colour) {
  s.DrawOnEveryImage([&](QImage& image, double scale) {
    return FillImage(image, Scaled(box, scale) & s.ClipAt(scale), colour);
  });
}

// An unscaled copy from an opaque picture: row by row, inverted when the mode asks for it.
QRect CopyImage(QImage& image, bool invert, const QImage& picture, const QRect& target,
                const QRect& source, const QRect& clip) {
  const QPoint shift = target.topLeft() - source.topLeft();
  const QRect area =
      source.intersected(picture.rect()).translated(shift).intersected(image.rect() & clip);
  if (area.isEmpty()) return {};
  uchar* bits = image.bits();
  const qsizetype stride = image.bytesPerLine();
  for (int y = area.top(); y <= area.bottom(); ++y) {
    const QRgb* from = reinterpret_cast<const QRgb*>(picture.constScanLine(y - shift.y())) +
                       (area.left() - shift.x());
    QRgb* to = reinterpret_cast<QRgb*>(bits + y * stride) + area.left();
    if (invert) {
      std::transform(from, from + area.width(), to, [](QRgb p) { return p ^ 0x00FFFFFFu; });
    } else {
      std::memcpy(to, from, static_cast<std::size_t>(area.width()) * sizeof(QRgb));
    }
  }
  return area;
}

// The pictures are pixel art: enlarged, every pixel becomes a square of pixels.
const QImage& ScaledPicture(Surface& s, const QImage& picture, int scale) {
  if (scale == 1) return picture;
  QImage& kept = s.Prints().ScaledPictures[picture.cacheKey()];
  if (kept.width() != picture.width() * scale) {
    kept = picture.scaled(picture.size() * scale, Qt::IgnoreAspectRatio, Qt::FastTransformation)
               .convertToFormat(picture.format());
  }
  return kept;
}

// A picture drawn only once, at its own size: enlarged pixel for pixel at a whole scale, else
// painted without smoothing.
void CopyPixels(Surface& s, const QImage& picture, const QRect& target, const QRect& source,
                bool invert) {
  s.DrawOnEveryImage([&](QImage& image, double scale) {
    if (IsWhole(scale)) {
      const int whole = static_cast<int>(scale);
      return CopyImage(image, invert, ScaledPicture(s, picture, whole), Scaled(target, whole),
                       Scaled(source, whole), s.ClipAt(scale));
    }
    QImage part = picture.copy(source);
    if (invert) part.invertPixels();
    QPainter p;
    const QRect to = Scaled(target, scale);
    Begin(p, image);
    if (s.Clipped()) p.setClipRect(s.ClipAt(scale));
    p.drawImage(to, part);
    return to.intersected(image.rect() & s.ClipAt(scale));
  });
}

const PrintCache::Font& FontFor(PrintCache& cache, const SurfaceFont& font, double scale) {
  const auto key = std::make_tuple(font.Size, font.Bold, font.Italic, font.Stretch, scale);
  auto it = cache.Fonts.find(key);
  if (it == cache.Fonts.end()) {
    const QFont face = SurfaceQFont(font, scale);
    it = cache.Fonts.emplace(key, PrintCache::Font{face, QFontMetrics(face)}).first;
  }
  return it->second;
}

void SetTextHints(QPainter& p) {
  p.setRenderHint(QPainter::Antialiasing, false);
  p.setRenderHint(QPainter::TextAntialiasing, true);
}

// Prints the text once onto a transparent image and keeps only the part with ink on it.
PrintCache::Print RenderPrint(const PrintCache::Font& font, const QString& text, Rgb ink) {
  const QFontMetrics& m = font.Metrics;
  const int size = font.Face.pixelSize();
  const int advance = m.horizontalAdvance(text);
  // Generous room around the glyphs: italics and large glyphs reach past their metrics.
  const QRect room = (m.boundingRect(text) | QRect(0, -m.ascent(), advance, m.height()))
                         .adjusted(-size / 2 - 2, -size / 4 - 2, size / 2 + 2, size / 4 + 2);
  QImage canvas(room.size(), QImage::Format_ARGB32_Premultiplied);
  canvas.fill(Qt::transparent);
  QPainter p(&canvas);
  SetTextHints(p);
  p.setFont(font.Face);
  p.setPen(ToQColor(ink));
  p.drawText(QPointF(-room.left(), -room.top()), text);
  p.end();

  PrintCache::Print print;
  print.Advance = advance;
  const QRect inked = InkedPart(canvas);
  if (inked.isEmpty()) return print;  // only spaces
  print.Ink = canvas.copy(inked);
  // The pen's top-left is the baseline origin moved up by the ascent.
  print.Offset = QPoint(room.left() + inked.left(), room.top() + inked.top() + m.ascent());
  return print;
}

const PrintCache::Print& KeptPrint(PrintCache& cache, const SurfaceFont& font,
                                   const PrintCache::Font& face, const std::string& text, Rgb ink) {
  const auto key =
      std::make_tuple(face.Face.pixelSize(), font.Bold, font.Italic, font.Stretch, ink, text);
  auto it = cache.Prints.find(key);
  if (it != cache.Prints.end()) return it->second;
  PrintCache::Print print = RenderPrint(face, QString::fromStdString(text), ink);
  const qsizetype bytes = print.Ink.sizeInBytes();
  if (cache.Prints.size() >= MaxKeptPrints || cache.PrintBytes + bytes > cache.PrintBudget) {
    cache.Prints.clear();
    cache.PrintBytes = 0;
  }
  cache.PrintBytes += bytes;
  return cache.Prints.emplace(key, std::move(print)).first->second;
}

// How far the text moves the pen at the game's own size.
int AdvanceOf(PrintCache& cache, const SurfaceFont& font, const std::string& text) {
  const auto key = std::make_tuple(font.Size, font.Bold, font.Italic, font.Stretch, text);
  auto it = cache.Advances.find(key);
  if (it != cache.Advances.end()) return it->second;
  if (cache.Advances.size() >= MaxKeptPrints) cache.Advances.clear();
  const int advance =
      FontFor(cache, font, 1.0).Metrics.horizontalAdvance(QString::fromStdString(text));
  return cache.Advances.emplace(key, advance).first->second;
}

// The kinds of display operation, the first word of every fingerprint.
enum class Operation : unsigned { Fill, Frame, Print, Tile, Clear };

// The box of the game's pixels that printing the text at the pen changes, on every image the
// surface draws on.
QRect PrintedBox(Surface& s, const KeptOperation& o) {
  PrintCache& cache = s.Prints();
  QRect box;
  const auto addAt = [&](double scale) {
    const PrintCache::Font& font = FontFor(cache, o.Font, scale);
    const PrintCache::Print& print = KeptPrint(cache, o.Font, font, o.Shown, o.Ink);
    if (print.Ink.isNull()) return;
    const QPoint at(Round(o.X * scale) + print.Offset.x(), Round(o.Y * scale) + print.Offset.y());
    box |= Surface::InGamePixels(QRect(at, print.Ink.size()), scale);
  };
  addAt(s.ViewScale());
  if (s.Enlarged() && s.KeepsGamePicture()) addAt(1.0);
  return box;
}

}  // namespace

// The finishing mix of SplitMix64 moves about half the bits of the result for every bit of the
// words, so fingerprints of parts that differ in one value collide no more often than chance.
Fingerprint::operator std::uint64_t() const {
  std::uint64_t z = value_;
  z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
  z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
  return z ^ (z >> 31);
}

void Fingerprint::Add(double v) {
  Add(std::bit_cast<std::uint64_t>(v));
}

void Fingerprint::Add(const QRect& box) {
  Add(box.x());
  Add(box.y());
  Add(box.width());
  Add(box.height());
}

void Fingerprint::Add(const std::string& text) {
  Add(static_cast<std::uint64_t>(std::hash<std::string_view>{}(text)));
  Add(static_cast<std::uint64_t>(text.size()));
}

void Surface::RestorePen(const Pen& pen) {
  ForeColor = pen.ForeColor;
  FillColor = pen.FillColor;
  Fill = pen.Fill;
  DrawWidth = pen.DrawWidth;
  Mode = pen.Mode;
  Font = pen.Font;
  CurrentX = pen.CurrentX;
  CurrentY = pen.CurrentY;
}

int PointsToPixels(double points) {
  return Round(points * 4.0 / 3.0);
}

QRect ScaledBox(const QRect& box, double scale) {
  const int left = Round(box.left() * scale);
  const int top = Round(box.top() * scale);
  const int right = Round((box.left() + box.width()) * scale);  // exclusive
  const int bottom = Round((box.top() + box.height()) * scale);
  return QRect(left, top, right - left, bottom - top);
}

QRect InkedPart(const QImage& image) {
  int left = image.width(), top = image.height(), right = -1, bottom = -1;
  for (int y = 0; y < image.height(); ++y) {
    const QRgb* line = reinterpret_cast<const QRgb*>(image.constScanLine(y));
    for (int x = 0; x < image.width(); ++x) {
      if (qAlpha(line[x]) == 0) continue;
      left = std::min(left, x);
      right = std::max(right, x);
      top = std::min(top, y);
      bottom = std::max(bottom, y);
    }
  }
  return right < 0 ? QRect() : QRect(QPoint(left, top), QPoint(right, bottom));
}

QFont SurfaceQFont(const SurfaceFont& font, double scale) {
  QFont f(GameFontFamily());
  f.setPixelSize(std::max(1, Round(PointsToPixels(font.Size) * scale)));
  f.setBold(font.Bold);
  f.setItalic(font.Italic);
  f.setStretch(font.Stretch);
  f.setKerning(false);
  return f;
}

Surface::Surface(int width, int height, Rgb back)
    : image_(width, height, QImage::Format_RGB32), imageBlank_(true), back_(back) {
  SetPrintBudget();
}

// The prints' ink grows with the square of the scale they are drawn at, on every image drawn.
void Surface::SetPrintBudget() {
  const double area = viewScale_ * viewScale_ + (Enlarged() && keepsGamePicture_ ? 1.0 : 0.0);
  prints_.PrintBudget = static_cast<qsizetype>(static_cast<double>(PrintBudgetAtOwnSize) * area);
}

void Surface::SetBackColor(Rgb colour) {
  back_ = colour;
  if (WipeFillsGamePicture()) {
    image_.fill(ToQColor(colour));
    imageBlank_ = false;
  } else {
    LeaveGamePictureBlank();
  }
  // A surface on show keeps its view for what comes next; a hidden one lets it go.
  if (Enlarged() && Visible) View().Image().fill(ToQColor(colour));
  if (Enlarged() && !Visible) LeaveViewBlank();
  gamePictureCurrent_ = true;
  kept_.clear();
  keptAfterPruning_ = 0;
  wipedAt_ = ++drawnSoFar_;
}

QRect Surface::ClipAt(double scale) const {
  const QRect all = ScaledBox(image_.rect(), scale);
  if (clip_.isNull()) return all;
  return Scaled(clip_, scale) & all;
}

namespace {
std::uint64_t FingerprintOf(const KeptOperation& o, QPoint d);
}  // namespace

// Every drawing places its pixels by rounding its edges to the nearest pixel, halves to even:
// a move by an even number of the view's pixels keeps each edge's rounding. The view's scale is
// held to quarters, at which the drawings' coordinates (whole pixels and quarters) scale
// exactly.
bool Surface::ScrollsExactly(int dy) const {
  const double viewRows = dy * viewScale_;
  return dy > 0 && dy < image_.height() && viewScale_ * 4 == std::floor(viewScale_ * 4) &&
         std::fmod(viewRows, 2.0) == 0.0;
}

void Surface::ScrollUp(int dy) {
  if (dy <= 0) return;
  if (!imageBlank_ && (!Enlarged() || keepsGamePicture_ || gamePictureCurrent_))
    MoveRowsUp(image_, dy, back_);
  if (Enlarged() && !viewBlank_)
    view_.MoveRowsUp(static_cast<int>(std::lround(dy * viewScale_)), back_);
  const QRect all = image_.rect();
  scrolledSoFar_ += dy;
  // What was drawn moves up with the pixels, and no longer reaches the uncovered strip.
  for (KeptOperation& o : kept_) {
    o.Clip = (o.Clip.isNull() ? all : o.Clip).translated(0, -dy) & all;
    o.Box.translate(0, -dy);
    o.Y -= dy;
    o.Fingerprint = FingerprintOf(o, QPoint());
  }
  DropEmpty();
  ++drawnSoFar_;
}

// The game's pixels that a box of the view, enlarged by the scale, lies on.
QRect Surface::InGamePixels(const QRect& box, double scale) {
  if (box.isEmpty()) return {};
  const int left = static_cast<int>(std::floor(box.left() / scale));
  const int top = static_cast<int>(std::floor(box.top() / scale));
  const int right = static_cast<int>(std::ceil((box.left() + box.width()) / scale));  // exclusive
  const int bottom = static_cast<int>(std::ceil((box.top() + box.height()) / scale));
  return QRect(left, top, right - left, bottom - top);
}

namespace {
QImage Regrown(const QImage& image, QSize size, Rgb back) {
  QImage resized(size, QImage::Format_RGB32);
  resized.fill(ToQColor(back));
  QPainter p(&resized);
  p.drawImage(0, 0, image);
  p.end();
  return resized;
}
}  // namespace

void Surface::Resize(int width, int height) {
  if (width == image_.width() && height == image_.height()) return;
  // What was drawn stays inside the old size; the rest shows the back colour.
  const QRect old = image_.rect();
  for (KeptOperation& o : kept_) o.Clip = o.Clip.isNull() ? old : o.Clip & old;
  image_ = imageBlank_ ? QImage(width, height, QImage::Format_RGB32)
                       : Regrown(image_, QSize(width, height), back_);
  DropEmpty();
  wipedAt_ = ++drawnSoFar_;
  if (Enlarged() && !viewBlank_)
    view_.Adopt(Regrown(view_.Image(), ScaledBox(image_.rect(), viewScale_).size(), back_));
}

void Surface::SetViewScale(double scale, bool alsoGamePicture) {
  constexpr double SmallestScale = 0.1;
  scale = std::max(scale, SmallestScale);
  if (scale == viewScale_ && alsoGamePicture == keepsGamePicture_) return;
  viewScale_ = scale;
  keepsGamePicture_ = alsoGamePicture;
  SetPrintBudget();
  // The view is made anew at its size as it is drawn again.
  view_.Adopt(QImage());
  viewBlank_ = Enlarged();
  DrawAfresh();
  if (Enlarged() && !keepsGamePicture_) LeaveGamePictureBlank();
}

Rgb Surface::PixelAt(int x, int y) const {
  return GamePicture().pixel(x, y) & 0xFFFFFF;
}

namespace {

QRect TileBox(double x, double y, double width, double height) {
  return QRect(Round(x), Round(y), Round(width), Round(height));
}

// The toolkit resizes a tile drawn larger or smaller than its part of the picture on every draw,
// while the game draws the same few such tiles over and over (the cursor's cell). An opaque part
// resized without smoothing once onto an image of the size drawn at comes out as the toolkit
// draws it at any place, so the surface keeps each as drawn and copies it. (Smoothed, the
// toolkit's samples depend on where the tile stands.) The bound is well above the tiles in use.
constexpr std::size_t MaxKeptTiles = 64;

// Paints the part `from` of the picture over the box `to` of the image, inside the surface's clip.
void PaintResized(QPainter& p, const QImage& picture, const QRect& from, const QRect& to,
                  bool invert, bool smooth) {
  p.setRenderHint(QPainter::SmoothPixmapTransform, smooth);
  if (!invert && !smooth) {
    p.drawImage(to, picture, from);
    return;
  }
  // Smoothing reads past the part's edges, so a smoothed part is cut out first.
  QImage part = picture.copy(from);
  if (invert) part.invertPixels();
  p.drawImage(to, part);
}

const QImage& KeptResizedTile(PrintCache& cache, const QImage& picture, const QRect& from,
                              QSize size, bool invert) {
  const auto key = std::make_tuple(picture.cacheKey(), from.x(), from.y(), from.width(),
                                   from.height(), size.width(), size.height(), invert);
  auto it = cache.ResizedTiles.find(key);
  if (it != cache.ResizedTiles.end()) return it->second;
  if (cache.ResizedTiles.size() >= MaxKeptTiles) cache.ResizedTiles.clear();
  QImage tile(size, QImage::Format_RGB32);
  tile.fill(Qt::black);
  QPainter p;
  PaintResized(Begin(p, tile), picture, from, tile.rect(), invert, false);
  p.end();
  return cache.ResizedTiles.emplace(key, std::move(tile)).first->second;
}

QRect DrawResized(Surface& s, QImage& image, double scale, const QImage& picture, const QRect& from,
                  const QRect& to, bool invert, bool smooth) {
  const QRect clip = s.ClipAt(scale);
  if (!smooth && !picture.hasAlphaChannel() && WritesDirectly(image)) {
    const QImage& tile = KeptResizedTile(s.Prints(), picture, from, to.size(), invert);
    return CopyImage(image, false, tile, to, tile.rect(), clip);
  }
  QPainter p;
  Begin(p, image);
  if (s.Clipped()) p.setClipRect(clip);
  PaintResized(p, picture, from, to, invert, smooth);
  return to.intersected(image.rect() & clip);
}

// What each kind of operation draws, from what the surface keeps of it.
void DrawFill(Surface& s, const KeptOperation& o) {
  FillPixels(s, o.Box, o.Ink);
}

void DrawFrame(Surface& s, const KeptOperation& o) {
  const QRect& outer = o.Box;
  const int pen = o.Pen;
  // The edges cover the frame's rim, so the fill needs only the inside.
  if (o.Solid) FillPixels(s, outer.adjusted(pen, pen, -pen, -pen), o.Inside);
  FillPixels(s, QRect(outer.left(), outer.top(), outer.width(), pen), o.Ink);
  FillPixels(s, QRect(outer.left(), outer.bottom() - pen + 1, outer.width(), pen), o.Ink);
  FillPixels(s, QRect(outer.left(), outer.top(), pen, outer.height()), o.Ink);
  FillPixels(s, QRect(outer.right() - pen + 1, outer.top(), pen, outer.height()), o.Ink);
}

// The view's text is laid out anew at its own size, so it is as sharp as the game's.
void DrawPrint(Surface& s, const KeptOperation& o) {
  PrintCache& cache = s.Prints();
  s.DrawOnEveryImage([&](QImage& image, double scale) {
    const PrintCache::Font& font = FontFor(cache, o.Font, scale);
    const PrintCache::Print& print = KeptPrint(cache, o.Font, font, o.Shown, o.Ink);
    if (print.Ink.isNull()) return QRect();
    const QPoint at(Round(o.X * scale) + print.Offset.x(), Round(o.Y * scale) + print.Offset.y());
    QPainter p;
    Begin(p, image);
    if (s.Clipped()) p.setClipRect(s.ClipAt(scale));
    p.drawImage(at, print.Ink);
    return QRect(at, print.Ink.size());
  });
}

void DrawImageTile(Surface& s, const QImage& picture, const QRect& target, const QRect& source,
                   bool invert) {
  if (target.size() == source.size() && picture.format() == QImage::Format_RGB32 &&
      WritesDirectly(s.Image())) {
    CopyPixels(s, picture, target, source, invert);
    return;
  }
  // Painted without smoothing: a tile drawn smaller or larger keeps hard pixel edges.
  s.DrawOnEveryImage([&](QImage& image, double scale) {
    return DrawResized(s, image, scale, picture, source, Scaled(target, scale), invert, false);
  });
}

// A picture drawn at several sizes: the view takes the nearest drawn size at least as large.
void DrawSizedTile(Surface& s, const KeptOperation& o) {
  if (!s.Enlarged()) {
    DrawImageTile(s, o.Tiles.Image, o.Box, o.Source, o.Invert);
    return;
  }
  s.DrawOnEveryImage([&](QImage& image, double scale) {
    const int drawnScale = o.Tiles.DrawnScaleFor(scale);
    const QImage& drawn = o.Tiles.DrawnAt(drawnScale);
    const QRect to = Scaled(o.Box, scale);
    const QRect from = Scaled(o.Source, drawnScale);
    if (to.size() == from.size() && drawn.format() == QImage::Format_RGB32 && WritesDirectly(image))
      return CopyImage(image, o.Invert, drawn, to, from, s.ClipAt(scale));
    return DrawResized(s, image, scale, drawn, from, to, o.Invert, drawnScale != scale);
  });
}

void DrawTile(Surface& s, const KeptOperation& o) {
  if (o.Sized) {
    DrawSizedTile(s, o);
  } else {
    DrawImageTile(s, o.Tiles.Image, o.Box, o.Source, o.Invert);
  }
}

void DrawClear(Surface& s, const KeptOperation& o) {
  s.DrawOnEveryImage([&](QImage& image, double scale) {
    if (s.Clipped()) return FillImage(image, s.ClipAt(scale), o.Ink);
    image.fill(ToQColor(o.Ink));
    return image.rect();
  });
}

void DrawKept(Surface& s, const KeptOperation& o) {
  using Kind = KeptOperation::Kind;
  switch (o.What) {
    case Kind::Fill:
      return DrawFill(s, o);
    case Kind::Frame:
      return DrawFrame(s, o);
    case Kind::Print:
      return DrawPrint(s, o);
    case Kind::Tile:
      return DrawTile(s, o);
    case Kind::Clear:
      return DrawClear(s, o);
  }
}

// All that decides an operation's pixels, as if drawn moved by `d`.
std::uint64_t FingerprintOf(const KeptOperation& o, QPoint d) {
  using Kind = KeptOperation::Kind;
  switch (o.What) {
    case Kind::Fill:
      return Fingerprint(Operation::Fill, o.Box.translated(d), o.Ink);
    case Kind::Frame:
      return Fingerprint(Operation::Frame, o.Box.translated(d), o.Pen, o.Solid, o.Inside, o.Ink);
    case Kind::Print:
      return Fingerprint(Operation::Print, o.X + d.x(), o.Y + d.y(), o.Font.Size, o.Font.Bold,
                         o.Font.Italic, o.Font.Stretch, o.Ink, o.Text);
    case Kind::Tile:
      return Fingerprint(Operation::Tile, o.Tiles.Image.cacheKey(), o.Box.translated(d), o.Source,
                         o.Invert);
    case Kind::Clear:
      break;
  }
  // A clear covers the whole surface wherever it is moved.
  return Fingerprint(Operation::Clear, o.Ink);
}

// An operation drawn where the surface's clip lets it, and kept as what the surface shows; one
// that is only noted or lies wholly outside the clip draws nothing.
void Perform(Surface& s, KeptOperation o, const QRect& box) {
  if (!s.Draws(box, [&](QPoint d) { return FingerprintOf(o, d); })) return;
  o.Clip = s.Clipped() ? s.ClipAt(1.0) : QRect();
  if (s.Clipped() && o.Clip.isEmpty()) return;  // the clip lies off the surface
  o.Fingerprint = FingerprintOf(o, QPoint());
  DrawKept(s, o);
  s.Keep(std::move(o));
}

// An opaque operation hides all that was drawn before it inside its box.
bool Opaque(const KeptOperation& o) {
  using Kind = KeptOperation::Kind;
  switch (o.What) {
    case Kind::Fill:
    case Kind::Clear:
      return true;
    case Kind::Frame:
      return o.Solid;
    case Kind::Tile:
      return !o.Tiles.Image.hasAlphaChannel();
    case Kind::Print:
      break;
  }
  return false;
}

// A surface keeps at least this many operations before it first leaves out covered ones, and
// then leaves them out whenever its record has doubled.
constexpr std::size_t FewestBeforePruning = 64;

}  // namespace

QRect Surface::ReachOf(const KeptOperation& o) const {
  QRect reach = o.What == KeptOperation::Kind::Clear ? image_.rect() : o.Box;
  // Glyphs laid out at another scale may reach a little past the ink at this one.
  if (o.What == KeptOperation::Kind::Print) {
    const int margin = PointsToPixels(o.Font.Size) / 2 + 2;
    reach.adjust(-margin, -margin, margin, margin);
  }
  if (!o.Clip.isNull()) reach &= o.Clip;
  return reach & image_.rect();
}

RisingImage& Surface::View() const {
  if (viewBlank_) {
    QImage blank(ScaledBox(image_.rect(), viewScale_).size(), QImage::Format_RGB32);
    blank.fill(ToQColor(back_));
    view_.Adopt(blank);
    viewBlank_ = false;
  }
  return view_;
}

void Surface::LeaveViewBlank() {
  view_.Adopt(QImage());
  viewBlank_ = true;
}

QImage& Surface::GamePicture() const {
  if (imageBlank_) {
    image_.fill(ToQColor(back_));
    imageBlank_ = false;
  }
  return image_;
}

void Surface::LeaveGamePictureBlank() {
  if (imageBlank_) return;
  image_ = QImage(image_.size(), QImage::Format_RGB32);
  imageBlank_ = true;
}

QRect Surface::DrawnSince(std::uint64_t count) const {
  if (wipedAt_ > count) return image_.rect();
  // An operation left out since lies under a later one, which holds its place.
  QRect box;
  for (auto it = kept_.rbegin(); it != kept_.rend() && it->Order > count; ++it) box |= ReachOf(*it);
  return box;
}

namespace {

// Where each part of a stretch of a picture stands, by its fingerprint, so that the next place
// of a part at or after a position is found by a search.
using PartPlace = std::pair<std::uint64_t, std::size_t>;
std::vector<PartPlace> PlacesOf(const DrawnParts& parts, std::size_t from, std::size_t to) {
  std::vector<PartPlace> places;
  places.reserve(to - from);
  for (std::size_t i = from; i < to; ++i) places.emplace_back(parts[i].Fingerprint, i);
  std::sort(places.begin(), places.end());
  return places;
}

// Where the part comes at `from` or after it, if it does.
std::optional<std::size_t> NextPlace(const std::vector<PartPlace>& places, std::uint64_t print,
                                     std::size_t from) {
  const auto it = std::lower_bound(places.begin(), places.end(), PartPlace{print, from});
  if (it == places.end() || it->first != print) return std::nullopt;
  return it->second;
}

}  // namespace

// The parts the two pictures are both drawn with, in the same order in both, are walked along
// together; every other part is counted as differing. At a part that differs, the picture that
// comes to the other's part sooner skips to it. Passes mostly repeat the parts of the last one
// in the same order, so only what lies between the parts they begin and end with alike is
// walked.
std::vector<QRect> WhereTheyDiffer(const DrawnParts& a, const DrawnParts& b) {
  std::size_t i = 0;
  std::size_t j = 0;
  while (i < a.size() && j < b.size() && a[i].Fingerprint == b[j].Fingerprint) ++i, ++j;
  std::size_t aTo = a.size();
  std::size_t bTo = b.size();
  while (aTo > i && bTo > j && a[aTo - 1].Fingerprint == b[bTo - 1].Fingerprint) --aTo, --bTo;
  std::vector<QRect> boxes;
  const auto add = [&](const QRect& box) {
    if (!box.isEmpty()) boxes.push_back(box);
  };
  if (i < aTo && j < bTo) {
    const std::vector<PartPlace> inA = PlacesOf(a, i, aTo);
    const std::vector<PartPlace> inB = PlacesOf(b, j, bTo);
    while (i < aTo && j < bTo) {
      if (a[i].Fingerprint == b[j].Fingerprint) {
        ++i;
        ++j;
        continue;
      }
      const std::optional<std::size_t> aInB = NextPlace(inB, a[i].Fingerprint, j);
      const std::optional<std::size_t> bInA = NextPlace(inA, b[j].Fingerprint, i);
      if (!aInB) {
        add(a[i++].Box);
      } else if (!bInA) {
        add(b[j++].Box);
      } else if (*bInA - i <= *aInB - j) {
        while (i < *bInA) add(a[i++].Box);
      } else {
        while (j < *aInB) add(b[j++].Box);
      }
    }
  }
  while (i < aTo) add(a[i++].Box);
  while (j < bTo) add(b[j++].Box);
  return boxes;
}

void Surface::NoteShown(DrawnParts& parts, QPoint shift) const {
  parts.clear();
  for (const KeptOperation& o : kept_) {
    const std::uint64_t print = shift.isNull() ? o.Fingerprint : FingerprintOf(o, shift);
    parts.push_back({print, ReachOf(o).translated(shift), Opaque(o)});
  }
}

std::size_t Surface::KeptThrough(std::uint64_t count) const {
  // The kept operations stand in the order they were drawn in.
  return static_cast<std::size_t>(
      std::partition_point(kept_.begin(), kept_.end(),
                           [count](const KeptOperation& o) { return o.Order <= count; }) -
      kept_.begin());
}

void Surface::NoteShownSince(DrawnParts& parts, std::uint64_t count) const {
  for (auto it = kept_.begin() + static_cast<std::ptrdiff_t>(KeptThrough(count)); it != kept_.end();
       ++it)
    parts.push_back({it->Fingerprint, ReachOf(*it), Opaque(*it)});
}

bool Surface::DrewLast(const DrawnParts& parts) const {
  if (parts.size() > kept_.size()) return false;
  return std::equal(parts.begin(), parts.end(),
                    kept_.end() - static_cast<std::ptrdiff_t>(parts.size()),
                    [](const DrawnPart& part, const KeptOperation& o) {
                      return o.Clip.isNull() && part.Fingerprint == o.Fingerprint;
                    });
}

void Surface::Keep(KeptOperation operation) {
  const QRect reach = ReachOf(operation);
  if (reach.isEmpty()) return;
  operation.Order = ++drawnSoFar_;
  // An opaque operation over the whole surface hides all that went before.
  if (Opaque(operation) && reach == image_.rect()) {
    kept_.clear();
    keptAfterPruning_ = 0;
  }
  kept_.push_back(std::move(operation));
  if (kept_.size() >= std::max(FewestBeforePruning, 2 * keptAfterPruning_)) Prune();
}

namespace {

// From the newest back: a part that the opaque ones after it cover wholly shows nowhere, and
// leaving it out leaves the picture as it is.
template <typename Part, typename Reach, typename IsOpaque>
void LeaveOutCovered(std::vector<Part>& parts, Reach reachOf, IsOpaque opaque) {
  QRegion covered;
  std::vector<Part> shown;
  for (auto it = parts.rbegin(); it != parts.rend(); ++it) {
    const QRect reach = reachOf(*it);
    if (reach.isEmpty()) continue;
    if (covered.boundingRect().contains(reach) && (QRegion(reach) - covered).isEmpty()) continue;
    if (opaque(*it)) covered += reach;
    shown.push_back(std::move(*it));
  }
  std::reverse(shown.begin(), shown.end());
  parts = std::move(shown);
}

}  // namespace

void LeaveOutCovered(DrawnParts& parts) {
  LeaveOutCovered(
      parts, [](const DrawnPart& part) { return part.Box; },
      [](const DrawnPart& part) { return part.Opaque; });
}

void Surface::Prune() {
  LeaveOutCovered(
      kept_, [&](const KeptOperation& o) { return ReachOf(o); }, Opaque);
  keptAfterPruning_ = kept_.size();
  prunedAt_ = drawnSoFar_;
}

void Surface::DropEmpty() {
  std::erase_if(kept_, [&](const KeptOperation& o) { return ReachOf(o).isEmpty(); });
  keptAfterPruning_ = std::min(keptAfterPruning_, kept_.size());
}

void Surface::DrawAfresh() {
  const QRect clip = std::exchange(clip_, QRect());
  DrawnParts* noting = std::exchange(noting_, nullptr);
  const bool current = gamePictureCurrent_;
  if (KeepsGamePicture() && kept_.empty() && !WipeFillsGamePicture()) {
    LeaveGamePictureBlank();
  } else if (KeepsGamePicture()) {
    GamePicture().fill(ToQColor(back_));
  }
  if (Enlarged() && kept_.empty()) LeaveViewBlank();
  if (Enlarged() && !viewBlank_) view_.Image().fill(ToQColor(back_));
  for (const KeptOperation& o : kept_) {
    clip_ = o.Clip;
    DrawKept(*this, o);
  }
  clip_ = clip;
  noting_ = noting;
  // Drawn on the view alone, the game's picture is as it was.
  gamePictureCurrent_ = KeepsGamePicture() || current;
}

void Surface::SpeakAgain() {
  for (KeptOperation& o : kept_) {
    if (o.What != KeptOperation::Kind::Print) continue;
    o.Shown = Shown(o.Text);
    o.Box = PrintedBox(*this, o);
  }
  DrawAfresh();
}

void Surface::TakePicture(const Surface& other) {
  const double scale = viewScale_;
  const bool keeps = keepsGamePicture_;
  const std::uint64_t count = drawnSoFar_;
  *this = other;
  // The picture taken counts as drawn anew, over the whole surface, and the count goes on from
  // where this surface's was, so that no earlier count of it comes back.
  wipedAt_ = drawnSoFar_ = std::max(count, other.drawnSoFar_) + 1;
  if (scale == viewScale_ && keeps == keepsGamePicture_) return;
  SetViewScale(scale, keeps);
}

namespace {
KeptOperation BoxOperation(KeptOperation::Kind kind, const QRect& box, Rgb ink) {
  KeptOperation o;
  o.What = kind;
  o.Box = box;
  o.Ink = ink;
  return o;
}
}  // namespace

void FillBox(Surface& s, double x, double y, double width, double height, Rgb colour) {
  const QRect box = BoxPixels(s, x, y, width, height);
  Perform(s, BoxOperation(KeptOperation::Kind::Fill, box, InkOf(s, colour)), box);
}

void FillCorners(Surface& s, double x1, double y1, double x2, double y2, Rgb colour) {
  FillBox(s, std::min(x1, x2), std::min(y1, y2), std::abs(x2 - x1), std::abs(y2 - y1), colour);
}

void FrameBox(Surface& s, double x, double y, double width, double height, Rgb colour) {
  const QRect outer = BoxPixels(s, x, y, width, height);
  KeptOperation o = BoxOperation(KeptOperation::Kind::Frame, outer, InkOf(s, colour));
  o.Pen = std::max(1, s.DrawWidth);
  o.Solid = s.Fill == FillStyle::Solid;
  o.Inside = InkOf(s, s.FillColor);
  Perform(s, std::move(o), outer);
}

int TextAdvance(Surface& s, const std::string& text) {
  return AdvanceOf(s.Prints(), s.Font, text);
}

void PrintAt(Surface& s, const std::string& text) {
  KeptOperation o;
  o.What = KeptOperation::Kind::Print;
  o.Ink = InkOf(s, s.ForeColor);
  o.Font = s.Font;
  o.X = s.CurrentX;
  o.Y = s.CurrentY;
  o.Text = text;
  o.Shown = Shown(text);
  o.Box = PrintedBox(s, o);
  const QRect box = o.Box;
  const std::string shown = o.Shown;
  Perform(s, std::move(o), box);
  // The pen moves by the game's advance of the text the player reads.
  s.CurrentX += AdvanceOf(s.Prints(), s.Font, shown);
}

void PaintTile(Surface& s, const QImage& picture, double x, double y, double width, double height) {
  PaintTile(s, picture, x, y, width, height, 0, 0, picture.width(), picture.height());
}

namespace {
KeptOperation TileOperation(const Surface& s, double x, double y, double width, double height,
                            double sourceX, double sourceY, double sourceWidth,
                            double sourceHeight) {
  KeptOperation o;
  o.What = KeptOperation::Kind::Tile;
  o.Box = TileBox(x, y, width, height);
  o.Source = TileBox(sourceX, sourceY, sourceWidth, sourceHeight);
  o.Invert = s.Mode == DrawMode::Invert;
  return o;
}
}  // namespace

void PaintTile(Surface& s, const QImage& picture, double x, double y, double width, double height,
               double sourceX, double sourceY, double sourceWidth, double sourceHeight) {
  KeptOperation o =
      TileOperation(s, x, y, width, height, sourceX, sourceY, sourceWidth, sourceHeight);
  o.Tiles.Image = picture;
  const QRect box = o.Box;
  Perform(s, std::move(o), box);
}

void PaintTile(Surface& s, const Picture& picture, double x, double y, double width,
               double height) {
  PaintTile(s, picture, x, y, width, height, 0, 0, picture.Width(), picture.Height());
}

void PaintTile(Surface& s, const Picture& picture, double x, double y, double width, double height,
               double sourceX, double sourceY, double sourceWidth, double sourceHeight) {
  KeptOperation o =
      TileOperation(s, x, y, width, height, sourceX, sourceY, sourceWidth, sourceHeight);
  o.Tiles.Image = picture.Image;
  o.Tiles.Larger = picture.Larger;
  o.Sized = true;
  const QRect box = o.Box;
  Perform(s, std::move(o), box);
}

void ClearSurface(Surface& s) {
  Perform(s, BoxOperation(KeptOperation::Kind::Clear, QRect(), InkOf(s, s.BackColor())),
          s.Bounds());
  s.CurrentX = 0;
  s.CurrentY = 0;
}
