#include "shell/label_painting.h"

#include <QFontMetrics>
#include <QString>
#include <QTransform>
#include <cmath>

#include "platform/language.h"
#include "presentation/surface.h"
#include "shell/banded_drawing.h"

QFont LabelFont(const Label& label, double scale) {
  return SurfaceQFont({label.FontSize, label.Bold, false}, scale);
}

namespace {
// A right-aligned count that sizes itself grows to the left: its right edge stays where a count
// of one digit ends.
constexpr const char* OneDigit = "0";

// There are few distinct captions; past this many (a long session's scores) the measures start
// anew.
constexpr std::size_t MeasuresKept = 512;

// An auto-size caption's box, its top-left at the label's.
QRect CaptionBox(const Label& label) {
  const QFontMetrics metrics(LabelFont(label));
  const int width = metrics.horizontalAdvance(QString::fromStdString(Shown(label.Text())));
  int left = 0;
  if (label.Alignment == Align::Right)
    left = metrics.horizontalAdvance(QString::fromLatin1(OneDigit)) - width;
  return QRect(left, 0, width, metrics.height());
}
}  // namespace

QRect LabelRect(const Label& label) {
  if (!label.AutoSize) return QRect(label.Left, label.Top, label.Width, label.Height);
  return CaptionBox(label).translated(label.Left, label.Top);
}

QRect LabelBoxes::Of(const Label& label) {
  if (!label.AutoSize) return LabelRect(label);
  Key key{Shown(label.Text()), label.FontSize, label.Bold, label.Alignment == Align::Right};
  auto found = measured_.find(key);
  if (found == measured_.end()) {
    if (measured_.size() >= MeasuresKept) measured_.clear();
    found = measured_.emplace(std::move(key), CaptionBox(label)).first;
  }
  return found->second.translated(label.Left, label.Top);
}

void PaintLabel(QPainter& p, const Label& label, double scale) {
  PaintLabel(p, label, scale, LabelRect(label));
}

namespace {
// The caption alone, in the label's box in the painter's pixels.
void PrintCaption(QPainter& p, const Label& label, double scale, const QRect& rect) {
  p.setFont(LabelFont(label, scale));
  p.setPen(ToQColor(label.ForeColor));
  int flags = Qt::AlignTop | Qt::TextDontClip;
  flags |= label.Alignment == Align::Right    ? Qt::AlignRight
           : label.Alignment == Align::Centre ? Qt::AlignHCenter
                                              : Qt::AlignLeft;
  if (label.WordWrap) flags |= Qt::TextWordWrap;
  p.drawText(rect, flags, QString::fromStdString(Shown(label.Text())));
}

// A long session shows many counts and scores, and at 3倍 a count's print takes up to 0.2 MB:
// past either bound the prints start anew.
constexpr std::size_t PrintsKept = 256;
constexpr qsizetype PrintBytesKept = 8 << 20;

// A print lands on the device's pixels as the caption would only where the painter moves by
// whole pixels; a painter that scales prints the caption anew.
bool MovesByWholePixels(const QPainter& p) {
  const QTransform& t = p.deviceTransform();
  return t.type() <= QTransform::TxTranslate && t.dx() == std::floor(t.dx()) &&
         t.dy() == std::floor(t.dy());
}
}  // namespace

void PaintLabel(QPainter& p, const Label& label, double scale, const QRect& box) {
  if (!label.Visible) return;
  const QRect rect = ScaledBox(box, scale);
  if (label.Opaque) p.fillRect(rect, ToQColor(label.BackColor));
  PrintCaption(p, label, scale, rect);
}

void LabelPrints::Paint(QPainter& p, const Label& label, double scale, const QRect& box) {
  if (!label.Visible) return;
  if (!MovesByWholePixels(p)) {
    PaintLabel(p, label, scale, box);
    return;
  }
  const QRect rect = ScaledBox(box, scale);
  if (label.Opaque) p.fillRect(rect, ToQColor(label.BackColor));
  const Print& print = PrintOf(p, label, scale, rect.size());
  if (!print.Ink.isNull())
    DrawInBands(p, rect.topLeft() + print.Offset, print.Ink, print.Ink.rect());
}

const LabelPrints::Print& LabelPrints::PrintOf(const QPainter& p, const Label& label, double scale,
                                               QSize box) {
  const bool textAntialiasing = p.testRenderHint(QPainter::TextAntialiasing);
  Key key{Shown(label.Text()),
          label.FontSize,
          label.Bold,
          label.ForeColor,
          static_cast<int>(label.Alignment),
          label.WordWrap,
          scale,
          box.width(),
          box.height(),
          textAntialiasing};
  auto found = kept_.find(key);
  if (found != kept_.end()) return found->second;
  if (kept_.size() >= PrintsKept || keptBytes_ >= PrintBytesKept) {
    kept_.clear();
    keptBytes_ = 0;
  }
  // Printed with generous room around the box: glyphs reach past it, and a caption is not cut
  // at its edges.
  const int size = LabelFont(label, scale).pixelSize();
  const QPoint room(size + 4, size / 2 + 4);
  QImage canvas(box + QSize(2 * room.x(), 2 * room.y()), QImage::Format_ARGB32_Premultiplied);
  canvas.fill(Qt::transparent);
  QPainter c(&canvas);
  c.setRenderHint(QPainter::TextAntialiasing, textAntialiasing);
  PrintCaption(c, label, scale, QRect(room, box));
  c.end();
  const QRect inked = InkedPart(canvas);
  Print print;
  if (!inked.isEmpty()) print = {canvas.copy(inked), inked.topLeft() - room};
  keptBytes_ += print.Ink.sizeInBytes();
  return kept_.emplace(std::move(key), std::move(print)).first->second;
}
