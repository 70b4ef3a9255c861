#include "shell/label_painting.h"

#include <QFontMetrics>
#include <QString>

#include "presentation/surface.h"

QFont LabelFont(const Label& label, int scale) {
  return SurfaceQFont({label.FontSize, label.Bold, false}, scale);
}

QRect LabelRect(const Label& label) {
  if (!label.AutoSize) return QRect(label.Left, label.Top, label.Width, label.Height);
  const QFontMetrics metrics(LabelFont(label));
  const QString text = QString::fromStdString(label.Text());
  return QRect(label.Left, label.Top, metrics.horizontalAdvance(text), metrics.height());
}

void PaintLabel(QPainter& p, const Label& label, int scale) {
  if (!label.Visible) return;
  const QRect box = LabelRect(label);
  const QRect rect(box.topLeft() * scale, box.size() * scale);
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
