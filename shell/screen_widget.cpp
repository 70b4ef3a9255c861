#include "shell/screen_widget.h"

#include <QPaintEvent>
#include <QPainter>
#include <QResizeEvent>
#include <algorithm>
#include <cmath>
#include <variant>

#include "platform/language.h"
#include "presentation/form.h"
#include "presentation/surface.h"
#include "shell/banded_drawing.h"
#include "shell/label_painting.h"
#include "shell/x11_image_transfer.h"

namespace {

constexpr QRect ClientArea(0, 0, ClientWidth, ClientHeight);

// What the controls are painted with: the game and the scale.
struct Painting {
  const Form1& Form;
  double Scale;
  LabelBoxes& Boxes;
  LabelPrints& Prints;
  // The part being painted, in the painter's pixels; none for all of it.
  const QRegion* Area = nullptr;
};

// Draws the parts of `image`, its top-left at `at`, that lie in `area`: handed all of a large
// picture, the painter goes through all of it, clipped or not.
void DrawImageIn(QPainter& p, QPoint at, const QImage& image, const QRegion& area) {
  for (const QRect& box : area) DrawInBands(p, at, image, box.translated(-at));
}

// The pictures are drawn at each whole view scale; another scale takes the next larger drawn
// size, reduced smoothly.
void PaintControl(QPainter& p, const Picture* picture, const Painting& with) {
  if (!picture->Visible) return;
  const double scale = with.Scale;
  const int drawnScale = picture->DrawnScaleFor(scale);
  const QImage& drawn = picture->DrawnAt(drawnScale);
  const QRect box =
      ScaledBox(QRect(picture->Left, picture->Top, picture->Width(), picture->Height()), scale);
  if (box.size() == drawn.size()) {
    DrawImageIn(
        p, box.topLeft(), drawn,
        with.Area != nullptr ? *with.Area : QRegion(drawn.rect().translated(box.topLeft())));
    return;
  }
  p.setRenderHint(QPainter::SmoothPixmapTransform, drawnScale != scale);
  p.drawImage(box, drawn);
}

void PaintControl(QPainter& p, const Label* label, const Painting& with) {
  with.Prints.Paint(p, *label, with.Scale, with.Boxes.Of(*label));
}

void PaintControl(QPainter& p, const Surface* s, const Painting& with) {
  if (!s->Visible) return;
  const QPoint at = ScaledBox(QRect(s->Left, s->Top, 0, 0), with.Scale).topLeft();
  const QImage& image = s->ViewImage();
  DrawImageIn(p, at, image,
              with.Area != nullptr ? *with.Area : QRegion(image.rect().translated(at)));
}

// The button sits on the records panel and shows with it.
void PaintControl(QPainter& p, const Button* b, const Painting& with) {
  const Form1& form = with.Form;
  const double scale = with.Scale;
  if (!b->Visible || !form.KIROKU.Visible) return;
  const QRect rect = ScaledBox(
      QRect(form.KIROKU.Left + b->Left, form.KIROKU.Top + b->Top, b->Width, b->Height), scale);
  const int pen = std::max(1, static_cast<int>(std::lround(scale)));
  p.fillRect(rect, QColor(0xD4, 0xD0, 0xC8));
  p.setPen(QPen(Qt::black, pen));
  p.drawRect(rect.adjusted(0, 0, -pen, -pen));
  p.setFont(SurfaceQFont({12, true, false}, scale));
  p.drawText(rect, Qt::AlignCenter, QString::fromStdString(Shown(b->Caption)));
}

void Paint(QPainter& p, const Control& control, const Painting& with) {
  std::visit([&](const auto* c) { PaintControl(p, c, with); }, control);
}

}  // namespace

ScreenWidget::ScreenWidget(Form1& form, QWidget* parent) : QWidget(parent), form_(form) {
  setAttribute(Qt::WA_OpaquePaintEvent);
  setFocusPolicy(Qt::StrongFocus);
  resize(ClientWidth, ClientHeight);
  FitView();
  put_ = std::make_unique<WindowImagePut>();
}

ScreenWidget::~ScreenWidget() = default;

QSize ScreenWidget::sizeHint() const {
  return QSize(ClientWidth, ClientHeight) * hintScale_;
}

void ScreenWidget::SetSizeHintScale(int scale) {
  hintScale_ = scale;
  updateGeometry();
}

void ScreenWidget::resizeEvent(QResizeEvent* event) {
  QWidget::resizeEvent(event);
  FitView();
}

void ScreenWidget::FitView() {
  const double ratio = devicePixelRatioF();
  const QSize device(static_cast<int>(std::lround(width() * ratio)),
                     static_cast<int>(std::lround(height() * ratio)));
  const ViewFit fit = FitGameInto(device);
  if (fit.Scale == fit_.Scale && fit.Offset == fit_.Offset && device == device_) return;
  fit_ = fit;
  device_ = device;
  // Each surface draws once, at the screen's pixels; the game's own picture only at 1×.
  for (Surface* surface : {&form_.Window, &form_.FIELD, &form_.KIROKU})
    surface->SetViewScale(fit.Scale, false);
  update();
  shown_.StaleInBackingStore = QRegion();
}

ViewLook ScreenWidget::Look() const {
  return {fit_, device_, devicePixelRatioF()};
}

QRegion ScreenWidget::OnDevice(const QRegion& area) const {
  QRegion out;
  for (const QRect& box : area) out += ScaledBox(box, fit_.Scale).translated(fit_.Offset);
  return out;
}

QRegion ScreenWidget::OnWidget(const QRegion& device) const {
  const double ratio = devicePixelRatioF();
  QRegion out;
  for (const QRect& box : device)
    out += QRectF(box.x() / ratio, box.y() / ratio, box.width() / ratio, box.height() / ratio)
               .toAlignedRect();
  return out;
}

QRegion ScreenWidget::TakeChanges(ShownChanges& changes) {
  changes = shown_.Take(form_, Look(), labelBoxes_);
  if (changes.Whole) return QRegion(QRect(QPoint(), device_));
  return OnDevice(changes.Backdrop + changes.Over) + SurfaceOnDevice(form_.FIELD, changes.Field) +
         SurfaceOnDevice(form_.KIROKU, changes.Records);
}

void ScreenWidget::RefreshIfChanged() {
  // Only where what is drawn now differs from what the screen shows is the window sent anew.
  ShownChanges changes;
  QRegion changedPlaces = TakeChanges(changes);
  if (changes.Whole) {
    shown_.StaleInBackingStore = QRegion();
    repaint();
    return;
  }
  const bool backdropChanged = !changes.Backdrop.isEmpty();
  if (changes.FieldMovedFrom) {
    changedPlaces += MoveField(*changes.FieldMovedFrom, changes.FieldScrolledUp, backdropChanged);
  } else if (changedPlaces.isEmpty() || PutStraight(changedPlaces, backdropChanged)) {
    return;
  }
  // What went straight to the screen is painted through the backing store too, which shows it
  // stale: a repaint there flushes the whole of each part it paints.
  changedPlaces += std::exchange(shown_.StaleInBackingStore, QRegion());
  repaint(OnWidget(changedPlaces));
}

QRect ScreenWidget::FieldOnDevice() const {
  return ViewOnDevice(form_.FIELD);
}

QRect ScreenWidget::ViewOnDevice(const Surface& s) const {
  return QRect(ScaledBox(QRect(s.Left, s.Top, 0, 0), fit_.Scale).topLeft() + fit_.Offset,
               s.ViewImage().size());
}

QRegion ScreenWidget::SurfaceOnDevice(const Surface& s, const QRegion& onWindow) const {
  QRegion out;
  const QRect picture(fit_.Offset, ScaledBox(ClientArea, fit_.Scale).size());
  for (const QRect& part : onWindow) {
    const QRect box = ScaledBox(part, fit_.Scale).translated(fit_.Offset);
    // Between whole scales a surface's pixels, drawn from its own top-left, round apart from the
    // window's by up to a pixel.
    out += fit_.Scale == std::floor(fit_.Scale)
               ? box
               : box.adjusted(-1, -1, 1, 1) & ViewOnDevice(s) & picture;
  }
  return out;
}

bool ScreenWidget::PutStraight(const QRegion& places, bool backdropChanged) {
  // Where the window's pixels are the screen's.
  if (!put_ || !isVisible() || devicePixelRatioF() != 1.0) return false;
  QWidget* native = internalWinId() != 0 ? this : nativeParentWidget();
  if (native == nullptr) return false;
  const auto id = static_cast<std::uint32_t>(native->internalWinId());
  if (!put_->Fits(id)) return false;
  WatchExposures(native->windowHandle());
  const QPoint at = mapTo(native, QPoint(0, 0));
  const QRect picture(fit_.Offset, ScaledBox(ClientArea, fit_.Scale).size());
  const QRect field = FieldOnDevice();
  // Where the field alone shows, its own picture is what the screen shows.
  const bool fieldAlone = !backdropChanged && form_.FIELD.Visible && !form_.OVERWORK.Visible &&
                          !form_.KIROKU.Visible && (places - QRegion(field & picture)).isEmpty();
  if (fieldAlone) {
    for (const QRect& box : places)
      put_->Put(id, form_.FIELD.ViewImage(), box.translated(-field.topLeft()), at + box.topLeft());
  } else {
    // Where no control shows (the title menu's arrow, a text on the window's own picture), the
    // window's own picture is what a paint would show.
    const QRegion controls = ControlsOnDevice();
    const Surface& window = form_.Window;
    for (const QRect& box : places) {
      if (controls.intersects(box) || !picture.contains(box)) {
        PutComposed(id, box, at + box.topLeft());
      } else {
        put_->Put(id, window.ViewImage(), box.translated(-fit_.Offset), at + box.topLeft());
      }
    }
  }
  put_->Flush();
  shown_.StaleInBackingStore += places;
  return true;
}

// Composes a part of the window as a paint would and sends it to the screen, a band of rows at a
// time, so that the image it is composed in stays a few rows high whatever the part (the logo
// sliding in at 3× is a fifth of the window).
void ScreenWidget::PutComposed(std::uint32_t window, const QRect& box, QPoint at) {
  constexpr int BandRows = 64;
  const QSize band(box.width(), std::min(box.height(), BandRows));
  if (composed_.width() < band.width() || composed_.height() < band.height())
    composed_ = QImage(band.expandedTo(composed_.size()), QImage::Format_RGB32);
  for (int top = box.top(); top <= box.bottom(); top += BandRows) {
    const QRect rows(box.left(), top, box.width(), std::min(BandRows, box.bottom() + 1 - top));
    {
      QPainter p(&composed_);
      p.translate(-rows.topLeft());
      Compose(p, QRegion(rows));
    }
    put_->Put(window, composed_, QRect(QPoint(), rows.size()), at + rows.topLeft() - box.topLeft());
  }
}

QRegion ScreenWidget::ControlsOnDevice() {
  // A control's pixels may round a pixel past its scaled box.
  constexpr int RoundingMargin = 2;
  QRegion shown;
  for (std::size_t i = 0; i < form_.Controls.size(); ++i) shown += shown_.ControlBox(i);
  QRegion onDevice;
  for (const QRect& box : OnDevice(shown & ClientArea))
    onDevice += box.adjusted(-RoundingMargin, -RoundingMargin, RoundingMargin, RoundingMargin);
  return onDevice;
}

void ScreenWidget::WatchExposures(QWindow* window) {
  QPointer<QWindow>& watched = shown_.Watched;
  if (window == nullptr || window == watched) return;
  if (watched) watched->removeEventFilter(this);
  watched = window;
  window->installEventFilter(this);
}

// The toolkit shows an uncovered part of the window from its backing store, which does not hold
// what went straight to the screen: that part is painted anew as the exposure is handled.
bool ScreenWidget::eventFilter(QObject* watched, QEvent* event) {
  if (watched == shown_.Watched && event->type() == QEvent::Expose &&
      !shown_.StaleInBackingStore.isEmpty())
    update(OnWidget(std::exchange(shown_.StaleInBackingStore, QRegion())));
  return QWidget::eventFilter(watched, event);
}

QRegion ScreenWidget::MoveField(const QRect& from, int scrolledUp, bool backdropChanged) {
  const Surface& field = form_.FIELD;
  const QRect to(field.Left, field.Top, field.ScaleWidth(), field.ScaleHeight());
  const QRegion wholly = OnDevice(QRegion(from & ClientArea) + QRegion(to & ClientArea));
  // The field's column of the game's picture, which the field fills before and after; nothing
  // else shows over it while the banner and the records are hidden.
  const QRect picture(fit_.Offset, ScaledBox(ClientArea, fit_.Scale).size());
  // Where the field's pixels of now stood on the screen, and where they stand: its view image
  // from its top-left, which at a scale between whole ones can be a pixel larger than the
  // field's scaled box.
  const int scrolledView = static_cast<int>(std::lround(scrolledUp * fit_.Scale));
  const QRect before(ScaledBox(QRect(from.left(), from.top(), 0, 0), fit_.Scale).topLeft() +
                         fit_.Offset + QPoint(0, scrolledView),
                     field.ViewImage().size());
  const QRect after = FieldOnDevice();
  const QRect column =
      QRect(after.left(), picture.top(), field.ViewImage().width(), picture.height()) & picture;
  const int dy = after.top() - before.top();
  // The part of the column that shows pixels already on the screen, and where they show now.
  const QRect kept = column & column.translated(0, dy);
  const QRect source = kept.translated(0, -dy);
  const bool alone = !form_.OVERWORK.Visible && !form_.KIROKU.Visible && field.Visible;
  const bool inPlace = !backdropChanged && isVisible();
  // In the widget's own pixels only where those are the screen's.
  if (!alone || !inPlace || devicePixelRatioF() != 1.0 || kept.isEmpty() ||
      !before.contains(source) || !after.contains(kept) || before.left() != after.left())
    return wholly;
  if (dy != 0) scroll(0, dy, column);
  // The strip that the move uncovered, and where the backing store's stale pixels of what went
  // straight to the screen moved to.
  return QRegion(column) - QRegion(kept) + (shown_.StaleInBackingStore.translated(0, dy) & column);
}

// The window's own picture with the title logo and the side panel's labels over it, and the
// window's back colour around the game's picture where the window is wider or taller than it.
// Only the controls that show in the part painted are painted, and only there.
void ScreenWidget::PaintBackdrop(QPainter& p, const QRegion& area) {
  const QRect picture(fit_.Offset, ScaledBox(ClientArea, fit_.Scale).size());
  p.save();
  p.setClipRegion(area);
  for (const QRect& box : area - QRegion(picture))
    p.fillRect(box, ToQColor(form_.Window.BackColor()));
  p.translate(fit_.Offset);
  const QRegion inPicture = (area & picture).translated(-fit_.Offset);
  DrawImageIn(p, QPoint(), form_.Window.ViewImage(), inPicture);
  const Painting with{form_, fit_.Scale, labelBoxes_, labelPrints_, &inPicture};
  for (std::size_t i = 0; i < Form1::BackdropControls; ++i) {
    if (inPicture.intersects(ScaledBox(shown_.ControlBox(i), fit_.Scale)))
      Paint(p, form_.Controls[i], with);
  }
  p.restore();
}

void ScreenWidget::paintEvent(QPaintEvent* event) {
  // A paint shows what is drawn now: what changed since the screen last showed it is taken
  // first, and where it shows beyond this paint, painted next.
  ShownChanges changes;
  QRegion changed = TakeChanges(changes);
  if (changes.FieldMovedFrom)
    changed += OnDevice(QRegion(*changes.FieldMovedFrom & ClientArea) +
                        QRegion(QRect(form_.FIELD.Left, form_.FIELD.Top, form_.FIELD.ScaleWidth(),
                                      form_.FIELD.ScaleHeight()) &
                                ClientArea));
  QPainter p(this);
  // Painted in the screen's own pixels.
  const double ratio = devicePixelRatioF();
  p.scale(1 / ratio, 1 / ratio);
  QRegion area;
  for (const QRect& box : event->region())
    area += QRectF(box.x() * ratio, box.y() * ratio, box.width() * ratio, box.height() * ratio)
                .toAlignedRect();
  Compose(p, area);
  const QRegion rest = OnWidget(changed) - event->region();
  if (!rest.isEmpty()) update(rest);
}

void ScreenWidget::Compose(QPainter& p, const QRegion& area) {
  // The field is opaque: the backdrop shows only around it.
  QRegion backdropArea = area;
  if (form_.FIELD.Visible)
    backdropArea -= OnDevice(QRect(form_.FIELD.Left, form_.FIELD.Top, form_.FIELD.ScaleWidth(),
                                   form_.FIELD.ScaleHeight()) &
                             ClientArea);
  PaintBackdrop(p, backdropArea);
  const QRegion overArea =
      area & QRegion(QRect(fit_.Offset, ScaledBox(ClientArea, fit_.Scale).size()));
  p.setClipRegion(overArea);
  p.translate(fit_.Offset);
  const QRegion overPicture = overArea.translated(-fit_.Offset);
  const Painting with{form_, fit_.Scale, labelBoxes_, labelPrints_, &overPicture};
  for (std::size_t i = Form1::BackdropControls; i < form_.Controls.size(); ++i)
    Paint(p, form_.Controls[i], with);
}
