#include "shell/screen_widget.h"

#include <QPaintEvent>
#include <QPainter>
#include <variant>

#include "presentation/form.h"
#include "presentation/surface.h"
#include "shell/label_painting.h"

namespace {

constexpr QRect ClientArea(0, 0, ClientWidth, ClientHeight);
// Glyphs may reach a little past the box that the caption's metrics give.
constexpr int InkMargin = 8;

// The pictures are drawn at each whole view scale; another scale takes the next larger drawn
// size, reduced smoothly.
void PaintControl(QPainter& p, const Picture* picture, const Form1&, int scale) {
  if (!picture->Visible) return;
  const int drawnScale = picture->DrawnScaleFor(scale);
  p.setRenderHint(QPainter::SmoothPixmapTransform, drawnScale != scale);
  p.drawImage(QRect(picture->Left * scale, picture->Top * scale, picture->Width() * scale,
                    picture->Height() * scale),
              picture->DrawnAt(drawnScale));
}

void PaintControl(QPainter& p, const Label* label, const Form1&, int scale) {
  PaintLabel(p, *label, scale);
}

void PaintControl(QPainter& p, const Surface* s, const Form1&, int scale) {
  if (s->Visible) p.drawImage(s->Left * scale, s->Top * scale, s->ViewImage());
}

// The button sits on the records panel and shows with it.
void PaintControl(QPainter& p, const Button* b, const Form1& form, int scale) {
  if (!b->Visible || !form.KIROKU.Visible) return;
  const QRect rect((form.KIROKU.Left + b->Left) * scale, (form.KIROKU.Top + b->Top) * scale,
                   b->Width * scale, b->Height * scale);
  p.fillRect(rect, QColor(0xD4, 0xD0, 0xC8));
  p.setPen(QPen(Qt::black, scale));
  p.drawRect(rect.adjusted(0, 0, -scale, -scale));
  p.setFont(SurfaceQFont({12, true, false}, scale));
  p.drawText(rect, Qt::AlignCenter, QString::fromStdString(b->Caption));
}

void Paint(QPainter& p, const Control& control, const Form1& form, int scale) {
  std::visit([&](const auto* c) { PaintControl(p, c, form, scale); }, control);
}

// What the window compares of a control, read in place: the caption, colour, place, width and
// whether it shows. Only a control that changed has its box worked out and its look copied.
struct Seen {
  const std::string& Text;
  Rgb Fore;
  int Left;
  int Top;
  int Width;
  bool Visible;
  bool Matches(const ControlLook& shown) const {
    return shown.Text == (Visible ? Text : std::string()) && shown.Fore == Fore &&
           shown.Left == Left && shown.Top == Top && shown.Width == Width &&
           shown.Visible == Visible;
  }
};
const std::string NoText;

Seen SeenOf(const Label* l) {
  return {l->Text(), l->ForeColor, l->Left, l->Top, 0, l->Visible};
}
Seen SeenOf(const Picture* pic) {
  return {NoText, 0, pic->Left, pic->Top, 0, pic->Visible};
}
Seen SeenOf(const Surface* s) {
  return {NoText, 0, s->Left, s->Top, s->ScaleWidth(), s->Visible};
}
Seen SeenOf(const Button* b) {
  return {NoText, 0, 0, 0, 0, b->Visible};
}

// Where a visible control shows, in the game's pixels.
QRect BoxOf(const Label* l) {
  return LabelRect(*l).adjusted(-InkMargin, -InkMargin, InkMargin, InkMargin);
}
QRect BoxOf(const Picture* pic) {
  return QRect(pic->Left, pic->Top, pic->Width(), pic->Height());
}
QRect BoxOf(const Surface* s) {
  return QRect(s->Left, s->Top, s->ScaleWidth(), s->ScaleHeight());
}
QRect BoxOf(const Button*) {
  return ClientArea;
}

// The part of the window that a surface's touched box shows on.
QRect OnWindow(const Surface& s, const QRect& touched) {
  if (!s.Visible) return {};
  return touched.translated(s.Left, s.Top).intersected(ClientArea);
}

}  // namespace

ScreenWidget::ScreenWidget(Form1& form, QWidget* parent) : QWidget(parent), form_(form) {
  SetScale(1);
  setAttribute(Qt::WA_OpaquePaintEvent);
  setFocusPolicy(Qt::StrongFocus);
}

void ScreenWidget::SetScale(int scale) {
  scale_ = scale;
  for (Surface* surface : {&form_.Window, &form_.FIELD, &form_.KIROKU})
    surface->SetViewScale(scale);
  setFixedSize(QSize(ClientWidth, ClientHeight) * scale);
  backdropStale_ = true;
  update();
}

ScreenWidget::ControlChanges ScreenWidget::ChangedControls() {
  // Compared in place every pass; a look is copied only when it changed. A changed control needs
  // the window anew where it stood and where it stands now.
  ControlChanges changes;
  if (shownControls_.size() != form_.Controls.size()) {
    shownControls_.assign(form_.Controls.size(), ControlLook{});
    changes.Backdrop += ClientArea;
  }
  for (std::size_t i = 0; i < form_.Controls.size(); ++i) {
    ControlLook& shown = shownControls_[i];
    std::visit(
        [&](const auto* c) {
          const Seen seen = SeenOf(c);
          if (seen.Matches(shown)) return;
          const QRect box = seen.Visible ? BoxOf(c) : QRect();
          QRegion& area = i < Form1::BackdropControls ? changes.Backdrop : changes.Over;
          area += shown.Box;
          area += box;
          shown = {seen.Visible ? seen.Text : std::string(),
                   seen.Fore,
                   seen.Left,
                   seen.Top,
                   seen.Width,
                   seen.Visible,
                   box};
        },
        form_.Controls[i]);
  }
  changes.Backdrop &= ClientArea;
  changes.Over &= ClientArea;
  return changes;
}

QRegion ScreenWidget::Scaled(const QRegion& area) const {
  QRegion out;
  for (const QRect& box : area) out += QRect(box.topLeft() * scale_, box.size() * scale_);
  return out;
}

void ScreenWidget::RefreshIfChanged() {
  // Each surface tells the part its drawings touched since the window last showed it; only that
  // part and the places of the controls that changed are painted anew.
  using Looker = Surface::Looker;
  const bool windowTouched = !form_.Window.TakeTouched(Looker::Window).isEmpty();
  const QRect field = OnWindow(form_.FIELD, form_.FIELD.TakeTouched(Looker::Window));
  const QRect records = OnWindow(form_.KIROKU, form_.KIROKU.TakeTouched(Looker::Window));
  const ControlChanges controls = ChangedControls();

  if (windowTouched) {
    backdropStale_ = true;
    repaint();
    return;
  }
  staleBackdrop_ += Scaled(controls.Backdrop);
  const QRegion changedPlaces =
      Scaled(controls.Backdrop + controls.Over + QRegion(field) + QRegion(records));
  if (!changedPlaces.isEmpty()) repaint(changedPlaces);
}

// The window's own image with the pictures and labels over it changes seldom; it is composed
// once and reused until it does.
void ScreenWidget::ComposeBackdrop() {
  if (backdrop_.size() != size()) {
    backdrop_ = QImage(size(), QImage::Format_RGB32);
    backdropStale_ = true;
  }
  QPainter p(&backdrop_);
  // Only where something changed, unless the whole of it is stale.
  if (!backdropStale_) p.setClipRegion(staleBackdrop_);
  p.drawImage(0, 0, form_.Window.ViewImage());
  for (std::size_t i = 0; i < Form1::BackdropControls; ++i)
    Paint(p, form_.Controls[i], form_, scale_);
  backdropStale_ = false;
  staleBackdrop_ = QRegion();
}

void ScreenWidget::paintEvent(QPaintEvent* event) {
  if (backdropStale_ || !staleBackdrop_.isEmpty()) ComposeBackdrop();
  QPainter p(this);
  // The field is opaque: the backdrop shows only around it.
  QRegion backdropArea = event->region();
  if (form_.FIELD.Visible)
    backdropArea -= QRect(form_.FIELD.Left * scale_, form_.FIELD.Top * scale_,
                          form_.FIELD.ScaleWidth() * scale_, form_.FIELD.ScaleHeight() * scale_);
  p.setClipRegion(backdropArea);
  p.drawImage(0, 0, backdrop_);
  p.setClipRegion(event->region());
  for (std::size_t i = Form1::BackdropControls; i < form_.Controls.size(); ++i)
    Paint(p, form_.Controls[i], form_, scale_);
}
