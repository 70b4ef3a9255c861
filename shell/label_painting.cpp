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
}  // namespace

QRect LabelRect(const Label& label) {
  if (!label.AutoSize) return QRect(label.Left, label.Top, label.Width, label.Height);
  const QFontMetrics metrics(LabelFont(label));
  const int width = metrics.horizontalAdvance(QString::fromStdString(label.Text()));
  int left = label.Left;
  if (label.Alignment == Align::Right)
    left += metrics.horizontalAdvance(QString::fromLatin1(OneDigit)) - width;
  return QRect(left, label.Top, width, metrics.height());
}

void PaintLabel(QPainter& p, const Label& label, double scale) {
  if (!label.Visible) return;
  const QRect rect = ScaledBox(LabelRect(label), scale);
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
