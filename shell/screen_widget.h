// The widget that paints the game's window model: the window's persistent image with the title
// logo and the side panel's labels over it, then the field, the game-over banner and the records
// panel with its button, at the scale the window shows the game at.
//
// A refresh paints only what changed: it compares what is drawn now with the record of what the
// screen shows (ShownRecord) and sends only the boxes where they differ, painting in each only
// the controls that show there. A field that only crept is moved on the screen
// itself (QWidget::scroll, which the X backing store does in the server), and only the strip it
// uncovers is painted. On X11, where the window's pixels are the screen's (a pixel ratio of 1),
// what changes in place goes straight to the window (WindowImagePut), composed as a paint would
// compose it. Between whole scales a surface's change reaches the screen with a pixel's margin,
// since the surface's own pixels round apart from the window's. Labels are painted from prints
// kept at the view's scale (LabelPrints), and what shows at its drawn size goes onto the window's
// images in bands (DrawInBands).
#pragma once

#include <QImage>
#include <QPointer>
#include <QRect>
#include <QRegion>
#include <QWidget>
#include <QWindow>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "presentation/colours.h"
#include "presentation/surface.h"
#include "shell/label_painting.h"
#include "shell/shown_record.h"

class Form1;
class Surface;
class WindowImagePut;

class ScreenWidget : public QWidget {
 public:
  explicit ScreenWidget(Form1& form, QWidget* parent = nullptr);
  ~ScreenWidget() override;
  // Sends the screen what differs between what is drawn now and what it shows.
  void RefreshIfChanged();
  // The size the window asks for: the game's client area at a whole scale.
  void SetSizeHintScale(int scale);
  QSize sizeHint() const override;
  // The scale and place of the game's picture, in the screen's pixels.
  const ViewFit& Fit() const { return fit_; }
  // Fits the game to the widget anew, as after a move to a screen of another pixel ratio.
  void Refit() { FitView(); }

 protected:
  void paintEvent(QPaintEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  // Moves the pixels of a field that crept from where it stood to where it stands, and by as much
  // again as its pixels scrolled up within it, on the screen itself where it can, and gives the
  // part of the widget, in the screen's pixels, that is left to paint anew: none of the field
  // where the pixels moved, else where it stood and stands.
  QRegion MoveField(const QRect& from, int scrolledUp, bool backdropChanged);
  // A region of the game's pixels in the screen's pixels, and one of those in the widget's.
  QRegion OnDevice(const QRegion& area) const;
  QRegion OnWidget(const QRegion& device) const;
  // Draws the game at the scale that fills the widget, whenever its size or the screen changes.
  void FitView();
  // How the window shows the game now.
  ViewLook Look() const;
  // Paints the window's own picture with the controls of the backdrop over it, in the given part
  // of the window in the screen's pixels.
  void PaintBackdrop(QPainter& p, const QRegion& area);
  // Takes what changed since the screen last showed the game and gives where it shows, in the
  // screen's pixels, when not all of the window; the field's move stays for the caller.
  QRegion TakeChanges(ShownChanges& changes);
  // Where the field's picture shows, in the screen's pixels.
  QRect FieldOnDevice() const;
  // Where a surface's view image stands in the screen's pixels.
  QRect ViewOnDevice(const Surface& s) const;
  // Where the parts of the window where a surface's picture changed (in the game's pixels) show.
  QRegion SurfaceOnDevice(const Surface& s, const QRegion& onWindow) const;
  // Sends the changed places straight to the screen, where the window's pixels are the screen's:
  // from the field's picture where it alone shows there, else composed as a paint would; false
  // where they go through a repaint.
  bool PutStraight(const QRegion& places, bool backdropChanged);
  void PutComposed(std::uint32_t window, const QRect& box, QPoint at);
  // Where the controls show, in the screen's pixels.
  QRegion ControlsOnDevice();
  // Paints the given part of the window, in the screen's pixels, from the backdrop and the
  // controls over it.
  void Compose(QPainter& p, const QRegion& area);
  void WatchExposures(QWindow* window);

  Form1& form_;
  // What the screen shows: what was last sent of each surface and control.
  ShownRecord shown_;
  LabelBoxes labelBoxes_;
  LabelPrints labelPrints_;
  QImage composed_;  // where a band of a part that goes straight to the screen is composed
  ViewFit fit_{0, {}};
  QSize device_;  // the widget's size in the screen's pixels
  int hintScale_ = 1;
  std::unique_ptr<WindowImagePut> put_;
};
