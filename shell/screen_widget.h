// The widget that paints the game's window model: the window's persistent image with the title
// logo and the side panel's labels over it, then the field, the game-over banner and the records
// panel with its button, at the scale the window shows the game at.
#pragma once

#include <QImage>
#include <QRect>
#include <QRegion>
#include <QWidget>
#include <string>
#include <vector>

#include "presentation/colours.h"

class Form1;

// What the window last showed of a control, or how it looks now.
struct ControlLook {
  std::string Text;
  Rgb Fore = 0;
  int Left = 0;
  int Top = 0;
  int Width = 0;
  bool Visible = false;
  QRect Box;  // where it shows, in the game's pixels; empty when hidden
};

class ScreenWidget : public QWidget {
 public:
  explicit ScreenWidget(Form1& form, QWidget* parent = nullptr);
  // Repaints the parts of the screen that the drawings touched or whose controls changed since
  // the last paint.
  void RefreshIfChanged();
  // Shows the game enlarged by a whole number.
  void SetScale(int scale);

 protected:
  void paintEvent(QPaintEvent* event) override;

 private:
  // Where the controls that look different from the last time stood or stand, in the game's
  // pixels: those that are part of the backdrop, and those painted over it. Remembers how they
  // look now.
  struct ControlChanges {
    QRegion Backdrop;
    QRegion Over;
  };
  ControlChanges ChangedControls();
  QRegion Scaled(const QRegion& area) const;
  void ComposeBackdrop();

  Form1& form_;
  std::vector<ControlLook> shownControls_;  // one for each of the window's controls
  QImage backdrop_;
  bool backdropStale_ = true;  // the whole backdrop is to be composed anew
  QRegion staleBackdrop_;      // else these parts of it, in window pixels
  int scale_ = 1;
};
