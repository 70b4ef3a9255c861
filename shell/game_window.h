// The Qt window that shows the game's window model: the menu bar, and a client area that paints
// the window's persistent image, its labels and pictures, and the child surfaces over them.
#pragma once

#include <QAction>
#include <QMainWindow>
#include <QMenu>
#include <QRegion>
#include <QWidget>
#include <functional>
#include <string>
#include <vector>

#include "platform/platform.h"
#include "presentation/colours.h"

class Form1;
class KeyState;

class ScreenWidget : public QWidget {
 public:
  explicit ScreenWidget(Form1& form, QWidget* parent = nullptr);
  // Repaints the parts of the screen whose pictures or controls changed since the last paint.
  void RefreshIfChanged();
  // Shows the game enlarged by a whole number.
  void SetScale(int scale);

 protected:
  void paintEvent(QPaintEvent* event) override;

 private:
  // What the window last showed of a label, a picture or a surface's place.
  struct ControlLook {
    std::string Text;
    Rgb Fore = 0;
    int Left = 0;
    int Top = 0;
    int Width = 0;
    bool Visible = false;
    QRect Box;  // where it showed, in the game's pixels; empty when hidden
  };
  Form1& form_;
  // Where the controls that look different from the last time stood or stand, in the game's
  // pixels: those that are part of the backdrop, and those painted over it. Remembers how they
  // look now.
  struct ControlChanges {
    QRegion Backdrop;
    QRegion Over;
  };
  ControlChanges ChangedControls();
  void ComposeBackdrop();

  QImage shownWindow_, shownField_, shownRecords_;
  std::vector<ControlLook> shownControls_;
  QImage backdrop_;
  bool backdropStale_ = true;  // the whole backdrop is to be composed anew
  QRegion staleBackdrop_;      // else these parts of it, in window pixels
  int scale_ = 1;
};

class GameWindow : public QMainWindow {
 public:
  GameWindow(Form1& form, KeyState& keys, std::function<void(MenuCommand)> onMenu,
             std::function<void()> onClose);
  void RefreshIfChanged();

 protected:
  void keyPressEvent(QKeyEvent* event) override;
  void keyReleaseEvent(QKeyEvent* event) override;
  bool event(QEvent* event) override;
  void closeEvent(QCloseEvent* event) override;

 private:
  void SyncMenu();
  void LoseKeyboard();
  void AddViewSizeMenu(QMenu* menu);
  void ApplyViewScale(int scale);
  bool ScaleFits(int scale) const;
  Form1& form_;
  KeyState& keys_;
  ScreenWidget* screen_;
  std::function<void()> onClose_;
  QAction* moveDan_ = nullptr;
  QAction* unlimitShift_ = nullptr;
  QAction* nonGameOver_ = nullptr;
  QAction* haifun1_ = nullptr;
  QAction* allkaijo_ = nullptr;
  std::vector<QAction*> viewSizes_;  // 等倍, 2倍, 3倍
};
