// The widget that paints the game's window model: the window's persistent image with the title
// logo and the side panel's labels over it, then the field, the game-over banner and the records
// panel with its button, at the scale the window shows the game at.
//
// A refresh paints only what changed: the boxes that each surface's drawings touched since the
// window showed it, and the places of the controls that look different, the backdrop composed
// anew only from the controls that show there. A field that only crept is moved on the screen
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

class Form1;
class Surface;
class WindowImagePut;

// The game's picture in a widget of `device` pixels: the largest scale at which the whole of it
// shows, keeping its proportions, and where its top-left goes so that it stands in the middle.
struct ViewFit {
  double Scale = 1;
  QPoint Offset;
};
ViewFit FitGameInto(QSize device);

class ScreenWidget : public QWidget {
 public:
  explicit ScreenWidget(Form1& form, QWidget* parent = nullptr);
  ~ScreenWidget() override;
  // Repaints the parts of the screen that the drawings touched or whose controls changed since
  // the last paint.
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
  // Where the controls that look different from the last time stood or stand, in the game's
  // pixels: those that are part of the backdrop, and those painted over it. Remembers how they
  // look now.
  struct ControlChanges {
    QRegion Backdrop;
    QRegion Over;
    // The field, when all that changed of it is its height on the window (it creeps up): where
    // it stood, in the game's pixels.
    std::optional<QRect> FieldMovedFrom;
  };
  ControlChanges ChangedControls();
  // Moves the pixels of a field that crept from where it stood to where it stands, and by as much
  // again as its pixels scrolled up within it, on the screen itself where it can, and gives the
  // part of the widget, in the screen's pixels, that is left to paint anew: none of the field
  // where the pixels moved, else where it stood and stands.
  QRegion MoveField(const QRect& from, int scrolledUp);
  // A region of the game's pixels in the screen's pixels, and one of those in the widget's.
  QRegion OnDevice(const QRegion& area) const;
  QRegion OnWidget(const QRegion& device) const;
  // Draws the game at the scale that fills the widget, whenever its size or the screen changes.
  void FitView();
  void ComposeBackdrop();
  // Where the field's picture shows, in the screen's pixels.
  QRect FieldOnDevice() const;
  // Where a surface's view image stands in the screen's pixels.
  QRect ViewOnDevice(const Surface& s) const;
  // Where a box of the window that a surface's drawings touched (in the game's pixels) shows.
  QRegion SurfaceOnDevice(const Surface& s, const QRect& onWindow) const;
  // Sends the changed places straight to the screen, where the window's pixels are the screen's:
  // from the field's picture where it alone shows there, else composed as a paint would; false
  // where they go through a repaint.
  bool PutStraight(const QRegion& places);
  void PutComposed(std::uint32_t window, const QRect& box, QPoint at);
  // Where the controls over the backdrop (the field, the banner, the records) show, in the
  // screen's pixels.
  QRegion OverControlsOnDevice();
  // Paints the given part of the window, in the screen's pixels, from the backdrop and the
  // controls over it.
  void Compose(QPainter& p, const QRegion& area);
  void WatchExposures(QWindow* window);

  Form1& form_;
  // What the window last showed of each of its controls: the fingerprint of its look and where
  // it showed, in the game's pixels (empty when hidden).
  DrawnParts shownControls_;
  LabelBoxes labelBoxes_;
  LabelPrints labelPrints_;
  QImage backdrop_;
  QImage composed_;  // where a part of the window that goes straight to the screen is composed
  bool backdropStale_ = true;  // the whole backdrop is to be composed anew
  QRegion staleBackdrop_;      // else these parts of it, in window pixels
  ViewFit fit_{0, {}};
  QSize device_;      // the widget's size in the screen's pixels
  double ratio_ = 1;  // the screen's pixels to one of the widget's, as the view was fitted
  int hintScale_ = 1;
  std::unique_ptr<WindowImagePut> put_;
  // What went straight to the screen since the last repaint there, in the widget's pixels: the
  // toolkit's backing store still holds the old pixels of it.
  QRegion putStraight_;
  QPointer<QWindow> watched_;  // the window whose exposures repaint those first
};
