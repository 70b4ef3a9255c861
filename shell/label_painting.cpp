#include "shell/label_painting.h"

#include <QFontMetrics>
#include <QString>

#include "presentation/surface.h"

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
  const int width = metrics.horizontalAdvance(QString::fromStdString(label.Text()));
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
  Key key{label.Text(), label.FontSize, label.Bold, label.Alignment == Align::Right};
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

void PaintLabel(QPainter& p, const Label& label, double scale, const QRect& box) {
  if (!label.Visible) return;
  const QRect rect = ScaledBox(box, scale);
  if (label.Opaque) p.fillRect(rect, ToQColor(label.BackColor));
  p.setFont(LabelFont(label, scale));
  p.setPen(ToQColor(label.ForeColor));
  int flags = Qt::AlignTop | Qt::TextDontClip;
  flags |= label.Alignment == Align::Right    ? Qt::AlignRight
           : label.Alignment == Align::Centre ? Qt::AlignHCenter
                                              : Qt::AlignLeft;
  if (label.WordWrap) flags |= Qt::TextWordWrap;
  p.drawText(rect, flags, QString::fromStdString(label.Text()));
}
