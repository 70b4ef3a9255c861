// What the screen shows of the game, as a record: how the window fitted the game, what each
// surface had drawn (the parts of its picture, by fingerprint and box), and the fingerprint of
// each control's look with the box it showed in. Each refresh compares what is drawn now with
// the record, sends only what differs and takes what is drawn now as shown.
#pragma once

#include <QPoint>
#include <QPointer>
#include <QRect>
#include <QRegion>
#include <QSize>
#include <QWindow>
#include <array>
#include <cstdint>
#include <optional>

#include "presentation/surface.h"
#include "shell/label_painting.h"

class Form1;

// The game's picture in a widget of `device` pixels: the largest scale at which the whole of it
// shows, keeping its proportions, and where its top-left goes so that it stands in the middle.
struct ViewFit {
  double Scale = 1;
  QPoint Offset;
  bool operator==(const ViewFit&) const = default;
};
ViewFit FitGameInto(QSize device);

// How the window shows the game: the fit, the widget's size in the screen's pixels, and the
// screen's pixels to one of the widget's.
struct ViewLook {
  ViewFit Fit{0, {}};
  QSize Device;
  double Ratio = 1;
  bool operator==(const ViewLook&) const = default;
};

// What differs between what is drawn now and what the screen shows, in the game's pixels.
struct ShownChanges {
  // All of the window: the look changed, or the window's own image was wiped (its back colour
  // also shows around the game's picture).
  bool Whole = false;
  // Where the window's own image and the controls that make the backdrop differ.
  QRegion Backdrop;
  // Where the controls painted over the backdrop differ.
  QRegion Over;
  // Where the field's and the records panel's pictures differ, on the window.
  QRegion Field;
  QRegion Records;
  // A field that crept (only its height on the window changed) or whose pixels moved up within
  // it: where it stood, and how far its pixels moved up within it.
  std::optional<QRect> FieldMovedFrom;
  int FieldScrolledUp = 0;
};

class ShownRecord {
 public:
  // Compares what is drawn now with what the screen shows, and keeps what is drawn now as shown.
  ShownChanges Take(const Form1& form, const ViewLook& look, LabelBoxes& boxes);
  // Where the control shows, in the game's pixels (empty when hidden), as last taken.
  QRect ControlBox(std::size_t control) const;

  // What went straight to the screen since the last repaint there, in the widget's pixels: the
  // toolkit's backing store still holds the old pixels of it.
  QRegion StaleInBackingStore;
  // The window whose exposures repaint those first.
  QPointer<QWindow> Watched;

 private:
  struct SurfaceShown {
    std::uint64_t Count = 0;
    std::uint64_t WipedAt = 0;
    std::int64_t ScrolledSoFar = 0;
    double ViewScale = 0;
    DrawnParts Parts;
  };
  // The boxes of the surface, in its own pixels, where what it shows differs from the record,
  // and how far its pixels moved up since; the record then holds what it shows.
  struct Difference {
    std::vector<QRect> Boxes;
    int ScrolledUp = 0;
    bool Wiped = false;
  };
  Difference Compare(const Surface& s, SurfaceShown& shown);
  void CompareControls(const Form1& form, LabelBoxes& boxes, ShownChanges& changes);

  ViewLook look_;
  unsigned language_ = 0;  // the count of language changes when last taken
  bool taken_ = false;
  std::array<SurfaceShown, 3> surfaces_;  // the window, the field and the records panel
  DrawnParts controls_;
  // The parts of now, and both records keyed for comparing, kept to spare allocations.
  DrawnParts now_;
  DrawnParts shownKeyed_;
  DrawnParts nowKeyed_;
};
