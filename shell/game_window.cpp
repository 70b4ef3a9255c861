#include "shell/game_window.h"

#include <QActionGroup>
#include <QCloseEvent>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QMenuBar>
#include <QScreen>
#include <QTimer>
#include <QWindow>
#include <optional>

#include "frontend/window_requests.h"
#include "host/kept_keys.h"
#include "host/language_choice.h"
#include "platform/key_state.h"
#include "platform/platform.h"
#include "presentation/assets.h"
#include "presentation/form.h"
#include "presentation/translations.h"
#include "shell/key_map.h"
#include "shell/key_settings_dialog.h"
#include "shell/screen_widget.h"
#include "shell/spoken_texts.h"
#include "shell/view_size.h"
#include "shell/window_placement.h"
#include "shell/x11_keyboard.h"

namespace {

void NameInMenu(QAction& item, const char* japanese) {
  NameInSpokenLanguage(item, "Menu", japanese);
}

QAction* NamedItem(QMenu& menu, const char* japanese) {
  QAction* item = menu.addAction(QString());
  NameInMenu(*item, japanese);
  return item;
}

}  // namespace

GameWindow::GameWindow(Form1& form, KeyState& keys, std::function<void(MenuCommand)> onMenu,
                       std::function<void()> onClose)
    : form_(form), keys_(keys), onClose_(std::move(onClose)) {
  setWindowTitle(QString::fromStdString(WindowTitleWith({})));
  setWindowIcon(WindowIcon());
  // The window can be resized and maximised; the game's picture fills it.
  setWindowFlags(Qt::Window | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                 Qt::WindowMinimizeButtonHint | Qt::WindowMaximizeButtonHint |
                 Qt::WindowCloseButtonHint);
  screen_ = new ScreenWidget(form, this);
  screen_->setMinimumSize(QSize(ClientWidth, ClientHeight) / SmallestShownFraction);
  setCentralWidget(screen_);

  QMenu* menu = menuBar()->addMenu(QString());
  NameInMenu(*menu->menuAction(), QT_TRANSLATE_NOOP("Menu", "ﾒﾆｭｰ"));
  menu_ = menu;
  auto command = [onMenu](MenuCommand c) { return [onMenu, c] { onMenu(c); }; };
  connect(NamedItem(*menu, QT_TRANSLATE_NOOP("Menu", "最初から始める")), &QAction::triggered, this,
          command(MenuCommand::Restart));
  QMenu* rule = menu->addMenu(QString());
  NameInMenu(*rule->menuAction(), QT_TRANSLATE_NOOP("Menu", "ルール変更"));
  moveDan_ = NamedItem(*rule, QT_TRANSLATE_NOOP("Menu", "ブロックを動かしても上がらない"));
  unlimitShift_ = NamedItem(*rule, QT_TRANSLATE_NOOP("Menu", "Shift Chanceを無制限に使える"));
  nonGameOver_ = NamedItem(*rule, QT_TRANSLATE_NOOP("Menu", "ゲームオーバーにならない"));
  for (QAction* a : {moveDan_, unlimitShift_, nonGameOver_}) a->setCheckable(true);
  connect(moveDan_, &QAction::triggered, this, command(MenuCommand::ToggleMoveDan));
  connect(unlimitShift_, &QAction::triggered, this, command(MenuCommand::ToggleUnlimitShift));
  connect(nonGameOver_, &QAction::triggered, this, command(MenuCommand::ToggleNonGameOver));
  haifun1_ = rule->addSeparator();
  allkaijo_ = NamedItem(*rule, QT_TRANSLATE_NOOP("Menu", "上記を全て解除する"));
  connect(allkaijo_, &QAction::triggered, this, command(MenuCommand::ClearRules));
  AddViewSizeMenu(menu);
  AddLanguageMenu(menu);
  fullScreen_ = NamedItem(*menu, QT_TRANSLATE_NOOP("Menu", "全画面"));
  fullScreen_->setCheckable(true);
  // F11 works on every screen of the game, also while the menu bar is hidden in full screen.
  fullScreen_->setShortcutContext(Qt::WindowShortcut);
  addAction(fullScreen_);
  ApplyFullScreenKeys();
  connect(fullScreen_, &QAction::triggered, this, [this](bool on) { ShowFullScreen(on); });
  keySettingsItem_ = NamedItem(*menu, QT_TRANSLATE_NOOP("Menu", "キー設定"));
  connect(keySettingsItem_, &QAction::triggered, this, [this] { OpenKeySettings(); });
  form_.KeyName = [this](KeyPlace place) { return KeyName(place); };
  menu->addSeparator();
  connect(NamedItem(*menu, QT_TRANSLATE_NOOP("Menu", "おしまい")), &QAction::triggered, this,
          command(MenuCommand::Quit));
  // While the menu is open the game has no keyboard, as when another window takes it: a running
  // game pauses. Closing the menu hands the keyboard back to the game, not to the menu bar.
  connect(menu, &QMenu::aboutToShow, this, [this] { LoseKeyboard(); });
  connect(menu, &QMenu::aboutToHide, this, [this] {
    QTimer::singleShot(0, this, [this] { screen_->setFocus(Qt::OtherFocusReason); });
  });
  SyncMenu();
  // Read once: a settings file that cannot be read is told of once, and the choices made in this
  // run hold for it.
  const KeptView kept = RememberedView();
  chosenScale_ = kept.Scale;
  ApplyViewScale(chosenScale_);
  if (kept.FullScreen) {
    fullScreen_->setChecked(true);
    menuBar()->hide();
    setWindowState(windowState() | Qt::WindowFullScreen);
  }
  screen_->setFocus();
}

GameWindow::~GameWindow() {
  form_.KeyName = PlaceCaption;
}

void GameWindow::ShowFullScreen(bool on) {
  fullScreen_->setChecked(on);
  RememberFullScreen(on);
  // Full screen shows the game alone; F11 brings the window and its menu bar back.
  menuBar()->setVisible(!on);
  if (on) {
    showFullScreen();
  } else {
    showNormal();
    restoringSize_.setRemainingTime(RestoreSettleMs);
    restoringTimesLeft_ = RestoreTimes;
    ApplyViewScale(chosenScale_);
    CentreOnScreen(*this);
  }
}

void GameWindow::resizeEvent(QResizeEvent* event) {
  QMainWindow::resizeEvent(event);
  // A Wayland compositor may send the window back from full screen with a size of its own after
  // the window has taken the view size's, at times that size less the frame: for a while after
  // full screen the window takes the view size again rather than show the game cut short.
  // A desktop that insists on a size of its own (a tiling window manager) has it after a few.
  if (restoringSize_.hasExpired() || restoringTimesLeft_ == 0 || isFullScreen() || isMaximized())
    return;
  if (size() == sizeHint()) return;
  --restoringTimesLeft_;
  resize(sizeHint());
}

void GameWindow::showEvent(QShowEvent* event) {
  QMainWindow::showEvent(event);
  if (screenWatched_ || windowHandle() == nullptr) return;
  screenWatched_ = true;
  // The menu bar knows its height only once its menus are named and laid out, and it may be a
  // pixel or two taller than it said before: the window takes the view size again before it is
  // first mapped, so that the game shows at the scale and not a hair below it.
  ApplyViewScale(chosenScale_);
  // Moved to another screen, the window keeps to a size that this screen holds.
  connect(windowHandle(), &QWindow::screenChanged, this, [this] {
    screen_->Refit();
    if (!isFullScreen() && !isMaximized()) ApplyViewScale(chosenScale_);
  });
}

void GameWindow::AddLanguageMenu(QMenu* menu) {
  // Named in both languages, so that a player who reads only one finds it.
  QMenu* languages = menu->addMenu(QStringLiteral("言語 / Language"));  // same in every language
  auto* group = new QActionGroup(this);
  struct Choice {
    Language Spoken;
    QString Name;
  };
  for (const Choice& choice :
       {Choice{Language::Japanese, QStringLiteral("日本語")},  // same in every language
        Choice{Language::English, QStringLiteral("English")}}) {
    QAction* item = languages->addAction(choice.Name);
    item->setCheckable(true);
    item->setChecked(choice.Spoken == SpokenLanguage());
    group->addAction(item);
    connect(item, &QAction::triggered, this,
            [this, spoken = choice.Spoken] { SwitchLanguage(spoken); });
  }
}

void GameWindow::SwitchLanguage(Language language) {
  if (language == SpokenLanguage()) return;
  SpeakLanguage(language);
  RememberLanguage(language);
  form_.SpeakAgain();
  screen_->update();
  // A menu bar of another height takes the window to the view size again once it is laid out,
  // so that the game's picture keeps its scale (a maximised or full-screen window stays so).
  QTimer::singleShot(0, this, [this] { ApplyViewScale(chosenScale_); });
}

void GameWindow::AddViewSizeMenu(QMenu* menu) {
  QMenu* sizes = menu->addMenu(QString());
  NameInMenu(*sizes->menuAction(), QT_TRANSLATE_NOOP("Menu", "表示サイズ"));
  auto* group = new QActionGroup(this);
  const char* const captions[] = {QT_TRANSLATE_NOOP("Menu", "等倍"),
                                  QT_TRANSLATE_NOOP("Menu", "2倍"),
                                  QT_TRANSLATE_NOOP("Menu", "3倍")};
  for (int scale = SmallestViewScale; scale <= LargestViewScale; ++scale) {
    QAction* item = NamedItem(*sizes, captions[scale - SmallestViewScale]);
    item->setCheckable(true);
    group->addAction(item);
    viewSizes_.push_back(item);
    connect(item, &QAction::triggered, this, [this, scale] {
      if (isFullScreen()) ShowFullScreen(false);
      if (isMaximized()) showNormal();
      chosenScale_ = scale;
      RememberViewScale(scale);
      ApplyViewScale(scale);
      CentreOnScreen(*this);
    });
  }
  // A size that would not fit on the screen the window is on is not offered; 等倍 always is.
  connect(sizes, &QMenu::aboutToShow, this, [this] {
    for (int scale = SmallestViewScale + 1; scale <= LargestViewScale; ++scale)
      viewSizes_[scale - SmallestViewScale]->setVisible(ScaleFits(scale));
  });
}

bool GameWindow::ScaleFits(int scale) const {
  // The frame (unknown until the desktop has framed the window) and the menu bar, which a window
  // that has not been laid out yet does not count in its size.
  const QSize chrome = frameGeometry().size() - size() + QSize(0, menuBar()->sizeHint().height());
  return ViewScaleFits(scale, QSize(ClientWidth, ClientHeight), chrome, AvailableAreaOf(*this));
}

void GameWindow::ApplyViewScale(int scale) {
  // A kept size that no longer fits (another screen, a docked laptop) gives way to the largest
  // that does.
  while (scale > SmallestViewScale && !ScaleFits(scale)) --scale;
  viewSizes_[scale - SmallestViewScale]->setChecked(true);
  screen_->SetSizeHintScale(scale);
  if (isFullScreen() || isMaximized()) return;
  // The window takes the size that shows the game at the scale, and stays resizable.
  resize(sizeHint());
}

namespace {
// Asked every pass: an action that already shows the state is left alone, without the signals
// that setting it sends.
void ShowChecked(QAction* action, bool on) {
  if (action->isChecked() != on) action->setChecked(on);
}
void ShowVisible(QAction* action, bool on) {
  if (action->isVisible() != on) action->setVisible(on);
}
}  // namespace

void GameWindow::SyncMenu() {
  const RuleMarks& rules = form_.State.Rules;
  ShowChecked(moveDan_, rules.MoveDan);
  ShowChecked(unlimitShift_, rules.UnlimitShift);
  ShowChecked(nonGameOver_, rules.NonGameOver);
  ShowVisible(haifun1_, form_.Haifun1Visible());
  ShowVisible(allkaijo_, form_.AllkaijoVisible());
}

void GameWindow::RefreshIfChanged() {
  SyncMenu();
  screen_->RefreshIfChanged();
}

void GameWindow::keyPressEvent(QKeyEvent* event) {
  const KeyPlace place =
      PlaceOfKey(event->key(), event->modifiers() & Qt::KeypadModifier, event->nativeScanCode());
  if (const QString text = event->text();
      place != 0 && text.size() == 1 && text.at(0).isPrint() && !text.at(0).isSpace())
    seenNames_[place] = text.toUpper().toStdString();
  // A full-screen key that the menu item's shortcut does not know by its symbol.
  if (form_.Keys.TogglesFullScreen(place)) {
    if (!event->isAutoRepeat()) fullScreen_->trigger();
    return;
  }
  // A repeat of a key that is down changes nothing; one whose press was missed is a press. A key
  // the game does not use reads as none, but it counts as the player's, as a modifier does.
  PressBoundKey(keys_, form_.Keys, place, event->nativeScanCode(), event->isAutoRepeat());
}

void GameWindow::keyReleaseEvent(QKeyEvent* event) {
  // A release that the toolkit marks as a repeat is followed at once by the press of the same
  // key: the key stays down.
  if (event->isAutoRepeat()) return;
  // The physical key is released under the code it was pressed as, even if NumLock, the
  // modifiers, the layout or the binding changed meanwhile.
  const KeyPlace place =
      PlaceOfKey(event->key(), event->modifiers() & Qt::KeypadModifier, event->nativeScanCode());
  ReleaseBoundKey(keys_, form_.Keys, place, event->nativeScanCode());
}

std::string GameWindow::KeyName(KeyPlace place) const {
  if (const std::string layout = LayoutNameOfKey(place); !layout.empty())
    return ShownKeyName(layout);
  if (const auto seen = seenNames_.find(place); seen != seenNames_.end()) return seen->second;
  return PlaceCaption(place);
}

namespace {

// The function keys are the same on every layout, so the menu item's shortcut shows and takes
// those of the full screen's keys.
constexpr KeyPlace PlaceF1 = 67;
constexpr KeyPlace PlaceF10 = 76;
constexpr KeyPlace PlaceF11 = 95;
constexpr KeyPlace PlaceF12 = 96;

std::optional<int> FunctionKeyAt(KeyPlace place) {
  if (place >= PlaceF1 && place <= PlaceF10) return Qt::Key_F1 + static_cast<int>(place - PlaceF1);
  if (place == PlaceF11) return Qt::Key_F11;
  if (place == PlaceF12) return Qt::Key_F12;
  return {};
}

}  // namespace

void GameWindow::ApplyFullScreenKeys() {
  QList<QKeySequence> shortcuts;
  for (const KeyPlace place : form_.Keys.Keys(GameAction::FullScreen))
    if (const auto key = FunctionKeyAt(place)) shortcuts << QKeySequence(*key);
  fullScreen_->setShortcuts(shortcuts);
}

void GameWindow::TakeBinding(const KeyBinding& binding) {
  form_.Keys = binding;
  RememberKeyBinding(binding);
  ApplyFullScreenKeys();
}

void GameWindow::OpenKeySettings() {
  if (keySettings_) return keySettings_->raise();
  LoseKeyboard();
  auto* dialog = new KeySettingsDialog(
      form_.Keys, [this](KeyPlace place) { return KeyName(place); },
      [this](const KeyBinding& binding) { TakeBinding(binding); }, this);
  dialog->setAttribute(Qt::WA_DeleteOnClose);
  dialog->setWindowModality(Qt::WindowModal);
  keySettings_ = dialog;
  // While the dialog is open the pads speak to it, not to the paused game.
  if (ListenToPads) ListenToPads([dialog](PadControl control) { dialog->TakeButton(control); });
  connect(dialog, &QDialog::finished, this, [this] {
    keySettings_ = nullptr;
    if (ListenToPads) ListenToPads(nullptr);
    QTimer::singleShot(0, this, [this] { screen_->setFocus(Qt::OtherFocusReason); });
  });
  dialog->open();
}

void GameWindow::changeEvent(QEvent* event) {
  // The menu bar follows a change of language at once; the title follows the watching corner
  // (see ReplayStatusIn).
  if (event->type() == QEvent::LanguageChange) NameAgainUnder(*menuBar());
  QMainWindow::changeEvent(event);
}

bool GameWindow::event(QEvent* event) {
  // The game reads only its own window's keyboard: when another window takes it, every key is up
  // and a running game pauses.
  if (event->type() == QEvent::WindowDeactivate) LoseKeyboard();
  return QMainWindow::event(event);
}

// Told to the platform as its machine's news: while a replay shows, the game that comes after
// it pauses, not the replayed one.
void GameWindow::LoseKeyboard() {
  keys_.ReleaseAll();
  form_.Sys.KeyboardLost();
}

void GameWindow::closeEvent(QCloseEvent* event) {
  event->ignore();
  onClose_();
}
