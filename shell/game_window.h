// The Qt window that shows the game's window model: it owns the menu bar, takes the keys and
// chooses the scale; the screen widget inside it paints.
#pragma once

#include <QAction>
#include <QDeadlineTimer>
#include <QMainWindow>
#include <QMenu>
#include <QPointer>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "platform/key_binding.h"
#include "platform/language.h"
#include "platform/platform.h"
#include "shell/key_settings_dialog.h"

class Form1;
class KeyState;
class ScreenWidget;

class GameWindow : public QMainWindow {
 public:
  GameWindow(Form1& form, KeyState& keys, std::function<void(MenuCommand)> onMenu,
             std::function<void()> onClose);
  ~GameWindow() override;
  void RefreshIfChanged();
  // The menu bar's one menu, which opening pauses the game; more of the game's settings join it.
  QMenu* GameMenu() const { return menu_; }
  // Opens the キー設定 dialog, as its menu item does; the game pauses while it is open.
  void OpenKeySettings();
  void ToggleFullScreen() { fullScreen_->trigger(); }
  KeySettingsDialog* KeySettings() const { return keySettings_; }
  // Hands the pads' controls to `take` while the key settings are open, and back to the game
  // when called with none.
  std::function<void(std::function<void(PadControl)> take)> ListenToPads;
  // What the layout calls the key at a place: the X server's layout, the text of a key pressed
  // here, or the name of a US layout.
  std::string KeyName(KeyPlace place) const;

 protected:
  void changeEvent(QEvent* event) override;
  void keyPressEvent(QKeyEvent* event) override;
  void keyReleaseEvent(QKeyEvent* event) override;
  bool event(QEvent* event) override;
  void closeEvent(QCloseEvent* event) override;
  void showEvent(QShowEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;

 private:
  void SyncMenu();
  void LoseKeyboard();
  void AddViewSizeMenu(QMenu* menu);
  // 言語 / Language: each of the game's languages by its own name; a choice speaks at once on
  // every screen and is kept for the next start.
  void AddLanguageMenu(QMenu* menu);
  void SwitchLanguage(Language language);
  void ApplyViewScale(int scale);
  bool ScaleFits(int scale) const;
  void ShowFullScreen(bool on);
  void ApplyFullScreenKeys();
  void TakeBinding(const KeyBinding& binding);
  // The window can be made as small as this part of the game's size.
  static constexpr int SmallestShownFraction = 2;
  Form1& form_;
  KeyState& keys_;
  ScreenWidget* screen_;
  std::function<void()> onClose_;
  QMenu* menu_ = nullptr;
  QAction* moveDan_ = nullptr;
  QAction* unlimitShift_ = nullptr;
  QAction* nonGameOver_ = nullptr;
  QAction* haifun1_ = nullptr;
  QAction* allkaijo_ = nullptr;
  std::vector<QAction*> viewSizes_;  // 等倍, 2倍, 3倍
  QAction* fullScreen_ = nullptr;    // 全画面
  QAction* keySettingsItem_ = nullptr;  // キー設定
  QPointer<KeySettingsDialog> keySettings_;
  std::map<KeyPlace, std::string> seenNames_;  // what the layout printed on keys pressed here
  bool screenWatched_ = false;
  // Running for a while after the window comes back from full screen.
  QDeadlineTimer restoringSize_;
  // How long the window waits for the desktop's own size for it after full screen.
  static constexpr int RestoreSettleMs = 5000;
  // How many times at most the window takes its view size again in that while.
  static constexpr int RestoreTimes = 3;
  int restoringTimesLeft_ = 0;
  int chosenScale_ = 1;  // the player's 表示サイズ, which a smaller screen may not hold
};
