#include "shell/screen_widget.h"

#include <QPaintEvent>
#include <QPainter>
#include <QResizeEvent>
#include <algorithm>
#include <cmath>
#include <variant>

#include "presentation/form.h"
#include "presentation/surface.h"
#include "shell/banded_drawing.h"
#include "shell/label_painting.h"
#include "shell/x11_image_transfer.h"

namespace {

constexpr QRect ClientArea(0, 0, ClientWidth, ClientHeight);
// Glyphs may reach a little past the box that the caption's metrics give.
constexpr int InkMargin = 8;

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
  p.drawText(rect, Qt::AlignCenter, QString::fromStdString(b->Caption));
}

void Paint(QPainter& p, const Control& control, const Painting& with) {
  std::visit([&](const auto* c) { PaintControl(p, c, with); }, control);
}

// What the window compares of a control, read in place: the caption, colour, place, width and
// whether it shows, as one fingerprint. Only a control whose fingerprint changed has its box
// worked out.
const std::string NoText;
struct Seen {
  const std::string& Text;
  Rgb Fore;
  int Left;
  int Top;
  int Width;
  bool Visible;
  std::uint64_t Print() const {
    return Fingerprint(Visible ? Text : NoText, Fore, Left, Top, Width, Visible);
  }
};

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

// A control that shows before and after, moved only up or down.
bool OnlyItsHeightChanged(const QRect& shown, const QRect& now) {
  return !shown.isEmpty() && !now.isEmpty() && now.top() != shown.top() &&
         now.left() == shown.left() && now.width() == shown.width();
}

// Where a visible control shows, in the game's pixels.
QRect BoxOf(const Label* l, LabelBoxes& boxes) {
  return boxes.Of(*l).adjusted(-InkMargin, -InkMargin, InkMargin, InkMargin);
}
QRect BoxOf(const Picture* pic, LabelBoxes&) {
  return QRect(pic->Left, pic->Top, pic->Width(), pic->Height());
}
QRect BoxOf(const Surface* s, LabelBoxes&) {
  return QRect(s->Left, s->Top, s->ScaleWidth(), s->ScaleHeight());
}
QRect BoxOf(const Button*, LabelBoxes&) {
  return ClientArea;
}

// The part of the window that a surface's touched box shows on.
QRect OnWindow(const Surface& s, const QRect& touched) {
  if (!s.Visible) return {};
  return touched.translated(s.Left, s.Top).intersected(ClientArea);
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

ViewFit FitGameInto(QSize device) {
  const double scale = std::min(static_cast<double>(device.width()) / ClientWidth,
                                static_cast<double>(device.height()) / ClientHeight);
  const QSize picture = ScaledBox(ClientArea, scale).size();
  return {scale,
          QPoint((device.width() - picture.width()) / 2, (device.height() - picture.height()) / 2)};
}

void ScreenWidget::FitView() {
  const double ratio = devicePixelRatioF();
  ratio_ = ratio;
  const QSize device(static_cast<int>(std::lround(width() * ratio)),
                     static_cast<int>(std::lround(height() * ratio)));
  const ViewFit fit = FitGameInto(device);
  if (fit.Scale == fit_.Scale && fit.Offset == fit_.Offset && device == device_) return;
  fit_ = fit;
  device_ = device;
  // Each surface draws once, at the screen's pixels; the game's own picture only at 1×.
  for (Surface* surface : {&form_.Window, &form_.FIELD, &form_.KIROKU})
    surface->SetViewScale(fit.Scale, false);
  backdropStale_ = true;
  update();
  putStraight_ = QRegion();
}

ScreenWidget::ControlChanges ScreenWidget::ChangedControls() {
  // Compared in place every pass; a look is copied only when it changed. A changed control needs
  // the window anew where it stood and where it stands now.
  ControlChanges changes;
  if (shownControls_.size() != form_.Controls.size()) {
    shownControls_.assign(form_.Controls.size(), DrawnPart{});
    changes.Backdrop += ClientArea;
  }
  for (std::size_t i = 0; i < form_.Controls.size(); ++i) {
    DrawnPart& shown = shownControls_[i];
    std::visit(
        [&](const auto* c) {
          const Seen seen = SeenOf(c);
          const std::uint64_t print = seen.Print();
          if (print == shown.Fingerprint) return;
          const QRect box = seen.Visible ? BoxOf(c, labelBoxes_) : QRect();
          if (c == static_cast<const void*>(&form_.FIELD) && OnlyItsHeightChanged(shown.Box, box)) {
            changes.FieldMovedFrom = shown.Box;
          } else {
            QRegion& area = i < Form1::BackdropControls ? changes.Backdrop : changes.Over;
            area += shown.Box;
            area += box;
          }
          shown = {print, box};
        },
        form_.Controls[i]);
  }
  changes.Backdrop &= ClientArea;
  changes.Over &= ClientArea;
  return changes;
}

QRegion ScreenWidget::OnDevice(const QRegion& area) const {
  QRegion out;
  for (const QRect& box : area) out += ScaledBox(box, fit_.Scale).translated(fit_.Offset);
  return out;
}

QRegion ScreenWidget::OnWidget(const QRegion& device) const {
  const double ratio = ratio_;
  QRegion out;
  for (const QRect& box : device)
    out += QRectF(box.x() / ratio, box.y() / ratio, box.width() / ratio, box.height() / ratio)
               .toAlignedRect();
  return out;
}

void ScreenWidget::RefreshIfChanged() {
  // Each surface tells the part its drawings touched since the window last showed it; only that
  // part and the places of the controls that changed are painted anew.
  const QRect window = OnWindow(form_.Window, form_.Window.TakeTouched());
  Surface& fieldSurface = form_.FIELD;
  const QRect field = OnWindow(fieldSurface, fieldSurface.TakeTouched());
  const int fieldScrolled = fieldSurface.TakeScrolledUp();
  const QRect records = OnWindow(form_.KIROKU, form_.KIROKU.TakeTouched());
  ControlChanges controls = ChangedControls();

  // A wipe of the window's own image (a new back colour) also changes the margins around the
  // game's picture: all of it is painted anew.
  if (window == ClientArea) {
    backdropStale_ = true;
    repaint();
    return;
  }
  // Else the backdrop is composed anew where the window's image was drawn on.
  staleBackdrop_ += OnDevice(controls.Backdrop + QRegion(window));
  QRegion changedPlaces = OnDevice(controls.Backdrop + controls.Over + QRegion(window)) +
                          SurfaceOnDevice(fieldSurface, field) +
                          SurfaceOnDevice(form_.KIROKU, records);
  // A field whose pixels moved up within it moves on the screen as if it had stood lower.
  if (fieldScrolled != 0 && !controls.FieldMovedFrom)
    controls.FieldMovedFrom = BoxOf(&fieldSurface, labelBoxes_);
  if (controls.FieldMovedFrom) {
    changedPlaces += MoveField(*controls.FieldMovedFrom, fieldScrolled);
  } else if (changedPlaces.isEmpty() || PutStraight(changedPlaces)) {
    return;
  }
  // What went straight to the screen is painted through the backing store too, which shows it
  // stale: a repaint there flushes the whole of each part it paints.
  changedPlaces += putStraight_;
  putStraight_ = QRegion();
  repaint(OnWidget(changedPlaces));
}

QRect ScreenWidget::FieldOnDevice() const {
  return ViewOnDevice(form_.FIELD);
}

QRect ScreenWidget::ViewOnDevice(const Surface& s) const {
  return QRect(ScaledBox(QRect(s.Left, s.Top, 0, 0), fit_.Scale).topLeft() + fit_.Offset,
               s.ViewImage().size());
}

QRegion ScreenWidget::SurfaceOnDevice(const Surface& s, const QRect& onWindow) const {
  if (onWindow.isEmpty()) return {};
  const QRect box = ScaledBox(onWindow, fit_.Scale).translated(fit_.Offset);
  if (fit_.Scale == std::floor(fit_.Scale)) return box;
  // Between whole scales a surface's pixels, drawn from its own top-left, round apart from the
  // window's by up to a pixel.
  const QRect picture(fit_.Offset, ScaledBox(ClientArea, fit_.Scale).size());
  return box.adjusted(-1, -1, 1, 1) & ViewOnDevice(s) & picture;
}

bool ScreenWidget::PutStraight(const QRegion& places) {
  // Where the window's pixels are the screen's, and the backdrop is not to be made anew whole.
  if (!put_ || !isVisible() || ratio_ != 1.0 || backdropStale_) return false;
  QWidget* native = internalWinId() != 0 ? this : nativeParentWidget();
  if (native == nullptr) return false;
  const auto id = static_cast<std::uint32_t>(native->internalWinId());
  if (!put_->Fits(id)) return false;
  WatchExposures(native->windowHandle());
  const QPoint at = mapTo(native, QPoint(0, 0));
  const QRect picture(fit_.Offset, ScaledBox(ClientArea, fit_.Scale).size());
  const QRect field = FieldOnDevice();
  // Where the field alone shows, its own picture is what the screen shows.
  const bool fieldAlone = staleBackdrop_.isEmpty() && form_.FIELD.Visible &&
                          !form_.OVERWORK.Visible && !form_.KIROKU.Visible &&
                          (places - QRegion(field & picture)).isEmpty();
  if (fieldAlone) {
    for (const QRect& box : places)
      put_->Put(id, form_.FIELD.ViewImage(), box.translated(-field.topLeft()), at + box.topLeft());
  } else {
    if (!staleBackdrop_.isEmpty()) ComposeBackdrop();
    // Where nothing shows over the backdrop (a label, the title menu's arrow), the backdrop is
    // what a paint would show.
    const QRegion over = OverControlsOnDevice();
    for (const QRect& box : places) {
      if (over.intersects(box)) {
        PutComposed(id, box, at + box.topLeft());
      } else {
        put_->Put(id, backdrop_, box, at + box.topLeft());
      }
    }
  }
  put_->Flush();
  putStraight_ += places;
  return true;
}

// Composes a part of the window as a paint would and sends it to the screen.
void ScreenWidget::PutComposed(std::uint32_t window, const QRect& box, QPoint at) {
  if (composed_.width() < box.width() || composed_.height() < box.height())
    composed_ = QImage(box.size().expandedTo(composed_.size()), QImage::Format_RGB32);
  {
    QPainter p(&composed_);
    p.translate(-box.topLeft());
    Compose(p, QRegion(box));
  }
  put_->Put(window, composed_, QRect(QPoint(), box.size()), at);
}

QRegion ScreenWidget::OverControlsOnDevice() {
  // A control's pixels may round a pixel past its scaled box.
  constexpr int RoundingMargin = 2;
  QRegion over;
  for (std::size_t i = Form1::BackdropControls; i < form_.Controls.size(); ++i) {
    std::visit(
        [&](const auto* c) {
          if (SeenOf(c).Visible) over += BoxOf(c, labelBoxes_);
        },
        form_.Controls[i]);
  }
  QRegion onDevice;
  for (const QRect& box : OnDevice(over & ClientArea))
    onDevice += box.adjusted(-RoundingMargin, -RoundingMargin, RoundingMargin, RoundingMargin);
  return onDevice;
}

void ScreenWidget::WatchExposures(QWindow* window) {
  if (window == nullptr || window == watched_) return;
  if (watched_) watched_->removeEventFilter(this);
  watched_ = window;
  window->installEventFilter(this);
}

// The toolkit shows an uncovered part of the window from its backing store, which does not hold
// what went straight to the screen: that part is painted anew as the exposure is handled.
bool ScreenWidget::eventFilter(QObject* watched, QEvent* event) {
  if (watched == watched_ && event->type() == QEvent::Expose && !putStraight_.isEmpty()) {
    update(OnWidget(putStraight_));
    putStraight_ = QRegion();
  }
  return QWidget::eventFilter(watched, event);
}

QRegion ScreenWidget::MoveField(const QRect& from, int scrolledUp) {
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
  const bool inPlace = !backdropStale_ && staleBackdrop_.isEmpty() && isVisible();
  // In the widget's own pixels only where those are the screen's.
  if (!alone || !inPlace || ratio_ != 1.0 || kept.isEmpty() || !before.contains(source) ||
      !after.contains(kept) || before.left() != after.left())
    return wholly;
  if (dy != 0) scroll(0, dy, column);
  // The strip that the move uncovered, and where the backing store's stale pixels of what went
  // straight to the screen moved to.
  return QRegion(column) - QRegion(kept) + (putStraight_.translated(0, dy) & column);
}

// The window's own image with the pictures and labels over it changes seldom; it is composed
// once, in the screen's pixels, and reused until it does. Around the game's picture, where the
// window is wider or taller than the picture, it shows the window's back colour.
void ScreenWidget::ComposeBackdrop() {
  if (backdrop_.size() != device_) {
    backdrop_ = QImage(device_, QImage::Format_RGB32);
    backdropStale_ = true;
  }
  QPainter p(&backdrop_);
  // Only where something changed, unless the whole of it is stale.
  if (backdropStale_) {
    p.fillRect(backdrop_.rect(), ToQColor(form_.Window.BackColor()));
  } else {
    p.setClipRegion(staleBackdrop_);
  }
  p.translate(fit_.Offset);
  const QImage& window = form_.Window.ViewImage();
  DrawImageIn(p, QPoint(), window,
              backdropStale_ ? QRegion(window.rect()) : staleBackdrop_.translated(-fit_.Offset));
  // Only the controls that show in the stale part are painted, and only there.
  const QRegion stale = staleBackdrop_.translated(-fit_.Offset);
  const Painting with{form_, fit_.Scale, labelBoxes_, labelPrints_,
                      backdropStale_ ? nullptr : &stale};
  const bool looked = shownControls_.size() == form_.Controls.size();
  for (std::size_t i = 0; i < Form1::BackdropControls; ++i) {
    if (looked && !backdropStale_ &&
        !staleBackdrop_.intersects(
            ScaledBox(shownControls_[i].Box, fit_.Scale).translated(fit_.Offset)))
      continue;
    Paint(p, form_.Controls[i], with);
  }
  backdropStale_ = false;
  staleBackdrop_ = QRegion();
}

void ScreenWidget::paintEvent(QPaintEvent* event) {
  if (backdropStale_ || !staleBackdrop_.isEmpty()) ComposeBackdrop();
  QPainter p(this);
  // Painted in the screen's own pixels.
  const double ratio = devicePixelRatioF();
  p.scale(1 / ratio, 1 / ratio);
  QRegion area;
  for (const QRect& box : event->region())
    area += QRectF(box.x() * ratio, box.y() * ratio, box.width() * ratio, box.height() * ratio)
                .toAlignedRect();
  Compose(p, area);
}

void ScreenWidget::Compose(QPainter& p, const QRegion& area) {
  // The field is opaque: the backdrop shows only around it.
  QRegion backdropArea = area;
  if (form_.FIELD.Visible)
    backdropArea -= OnDevice(QRect(form_.FIELD.Left, form_.FIELD.Top, form_.FIELD.ScaleWidth(),
                                   form_.FIELD.ScaleHeight()) &
                             ClientArea);
  p.setClipRegion(backdropArea);
  DrawImageIn(p, QPoint(), backdrop_, backdropArea);
  const QRegion overArea =
      area & QRegion(QRect(fit_.Offset, ScaledBox(ClientArea, fit_.Scale).size()));
  p.setClipRegion(overArea);
  p.translate(fit_.Offset);
  const QRegion overPicture = overArea.translated(-fit_.Offset);
  const Painting with{form_, fit_.Scale, labelBoxes_, labelPrints_, &overPicture};
  for (std::size_t i = Form1::BackdropControls; i < form_.Controls.size(); ++i)
    Paint(p, form_.Controls[i], with);
}
