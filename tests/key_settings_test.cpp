// The キー設定 dialog in the real window: opening it pauses the game; the player selects an
// action, presses 追加 and a key or a pad's button, sees it, and keeps it or cancels; a key of
// another action is refused naming it, the last key stays, and 初期設定に戻す gives the game's
// own keys back.
#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QKeyEvent>
#include <QListWidget>
#include <QPushButton>
#include <QTableWidget>
#include <cstdlib>
#include <functional>
#include <memory>

#include "host/kept_keys.h"
#include "platform/key_state.h"
#include "platform/keys.h"
#include "presentation/form.h"
#include "presentation/translations.h"
#include "shell/game_window.h"
#include "shell/key_settings_dialog.h"
#include "tests/scripted_platform.h"
#include "tests/test_support.h"

namespace {

constexpr KeyPlace PlaceD = 40;  // D on a US layout, where an offscreen key event stands
constexpr KeyPlace PlaceSpace = 65;

// A key pressed and let go on a keyboard that gives no key codes, as the offscreen one.
void Tap(QWidget* widget, Qt::Key key) {
  const QString text = key < 0x80 ? QString(QChar(key)) : QString();
  QKeyEvent press(QEvent::KeyPress, key, Qt::NoModifier, text);
  QKeyEvent release(QEvent::KeyRelease, key, Qt::NoModifier, text);
  QApplication::sendEvent(widget, &press);
  QApplication::sendEvent(widget, &release);
}

// One application for the whole run, left to the end of the process as the toolkit wants.
void EnsureWidgets() {
  if (QCoreApplication::instance() != nullptr) return;
  static int argc = 1;
  static char name[] = "key_settings_test";
  static char* argv[] = {name, nullptr};
  new QApplication(argc, argv);
}

class KeySettings : public ::testing::Test {
 protected:
  KeySettings() {
    // The dialog keeps what it is given in a settings file of the test's own.
    ::setenv("XDG_CONFIG_HOME", config.Path().c_str(), 1);
    EnsureWidgets();
    window = std::make_unique<GameWindow>(
        form, keys, [](MenuCommand) {}, [] {});
    window->ListenToPads = [this](std::function<void(PadControl)> take) { pads = std::move(take); };
    window->show();
  }
  ~KeySettings() override { window.reset(); }

  KeySettingsDialog& Open() {
    QAction* item = nullptr;
    for (QAction* action : window->GameMenu()->actions())
      if (action->text() == QStringLiteral("キー設定")) item = action;
    EXPECT_NE(item, nullptr) << "the menu offers the key settings";
    if (item != nullptr) item->trigger();
    KeySettingsDialog* dialog = window->KeySettings();
    EXPECT_NE(dialog, nullptr);
    return *dialog;
  }
  static QPushButton* Button(KeySettingsDialog& dialog, const QString& text) {
    for (QPushButton* button : dialog.findChildren<QPushButton*>())
      if (button->text() == text) return button;
    ADD_FAILURE() << "no button " << text.toStdString();
    return nullptr;
  }
  static void Click(KeySettingsDialog& dialog, const char* text) {
    if (QPushButton* button = Button(dialog, QString::fromUtf8(text))) button->click();
  }
  static void Select(KeySettingsDialog& dialog, GameAction action) {
    dialog.findChild<QTableWidget*>()->selectRow(static_cast<int>(action));
  }
  static QString Shown(KeySettingsDialog& dialog, GameAction action, int column) {
    return dialog.findChild<QTableWidget*>()->item(static_cast<int>(action), column)->text();
  }
  // Selects an action, presses 追加 and then the key.
  static void Bind(KeySettingsDialog& dialog, GameAction action, Qt::Key key) {
    Select(dialog, action);
    Click(dialog, "追加");
    Tap(QApplication::focusWidget() != nullptr ? QApplication::focusWidget() : &dialog, key);
  }

  TempFolder config{"key-settings"};
  ScriptedPlatform sys{0};
  Form1 form{sys};
  KeyState keys;
  std::unique_ptr<GameWindow> window;
  std::function<void(PadControl)> pads;
};

}  // namespace

TEST_F(KeySettings, OpeningPausesTheGameAndTheDialogHearsThePads) {
  ASSERT_FALSE(sys.FocusLossWaits());
  KeySettingsDialog& dialog = Open();
  EXPECT_TRUE(sys.FocusLossWaits()) << "a running game pauses";
  ASSERT_TRUE(pads) << "the pads speak to the dialog";
  Bind(dialog, GameAction::Lift, Qt::Key_D);
  Select(dialog, GameAction::Pause);
  Click(dialog, "追加");
  pads(PadControl::North);
  EXPECT_NE(Shown(dialog, GameAction::Pause, 2).indexOf(QStringLiteral("Y")), -1)
      << Shown(dialog, GameAction::Pause, 2).toStdString();
  EXPECT_NE(dialog.Message().indexOf(QStringLiteral("一時停止")), -1);
  Click(dialog, "OK");
  EXPECT_FALSE(pads) << "closed, the dialog hands the pads back to the game";
  EXPECT_EQ(form.Keys.GameKeyOf(PadControl::North), VK_ESCAPE);
}

// A key pressed after 追加 shows at once; OK hands it to the game, which the window's keyboard
// then presses as the action's game key, and keeps it in the settings file.
TEST_F(KeySettings, ANewKeyShowsAndOkKeepsIt) {
  KeySettingsDialog& dialog = Open();
  Bind(dialog, GameAction::Right, Qt::Key_D);
  EXPECT_NE(Shown(dialog, GameAction::Right, 1).indexOf(QStringLiteral("D")), -1)
      << Shown(dialog, GameAction::Right, 1).toStdString();
  EXPECT_NE(dialog.Message().indexOf(QStringLiteral("右")), -1) << dialog.Message().toStdString();
  EXPECT_EQ(form.Keys, KeyBinding()) << "nothing reaches the game before OK";
  Click(dialog, "OK");
  EXPECT_EQ(window->KeySettings(), nullptr);
  EXPECT_EQ(form.Keys.GameKeyOf(PlaceD), VK_RIGHT);
  Tap(window->centralWidget(), Qt::Key_D);
  EXPECT_NE(keys.Poll(VK_RIGHT), 0) << "the window's D steers right";
  EXPECT_EQ(RememberedKeyBinding(), form.Keys) << "kept for the next start";
}

TEST_F(KeySettings, CancelForgetsAndApplyKeepsWithTheDialogOpen) {
  {
    KeySettingsDialog& dialog = Open();
    Bind(dialog, GameAction::Right, Qt::Key_D);
    Click(dialog, "キャンセル");
    EXPECT_EQ(form.Keys, KeyBinding());
  }
  KeySettingsDialog& dialog = Open();
  EXPECT_EQ(Shown(dialog, GameAction::Right, 1).indexOf(QStringLiteral("D")), -1)
      << "a cancelled key is not shown again";
  Bind(dialog, GameAction::Right, Qt::Key_D);
  Click(dialog, "適用");
  EXPECT_EQ(form.Keys.GameKeyOf(PlaceD), VK_RIGHT);
  EXPECT_EQ(window->KeySettings(), &dialog) << "適用 leaves the dialog open";
}

// What the dialog refuses it names: the action that holds the key, or the key an action cannot
// lose; the binding stays as it was.
TEST_F(KeySettings, RefusalsNameTheActionAndChangeNothing) {
  KeySettingsDialog& dialog = Open();
  Bind(dialog, GameAction::Left, Qt::Key_Z);
  EXPECT_NE(dialog.Message().indexOf(QStringLiteral("持ち上げる")), -1)
      << dialog.Message().toStdString();
  Bind(dialog, GameAction::Lift, Qt::Key_Space);
  EXPECT_NE(dialog.Message().indexOf(QStringLiteral("ブロックを押す")), -1)
      << dialog.Message().toStdString();
  EXPECT_EQ(dialog.Binding(), KeyBinding());

  Select(dialog, GameAction::Push);
  auto* list = dialog.findChild<QListWidget*>();
  ASSERT_GE(list->count(), 1);
  list->setCurrentRow(0);
  Click(dialog, "外す");
  EXPECT_NE(dialog.Message().indexOf(QStringLiteral("外せません")), -1)
      << dialog.Message().toStdString();
  EXPECT_EQ(dialog.Binding().Keys(GameAction::Push), std::vector<KeyPlace>{PlaceSpace});
}

TEST_F(KeySettings, RestoringGivesTheGamesOwnKeysBack) {
  KeySettingsDialog& dialog = Open();
  Bind(dialog, GameAction::Right, Qt::Key_D);
  Select(dialog, GameAction::Right);
  dialog.findChild<QListWidget*>()->setCurrentRow(0);  // the right arrow
  Click(dialog, "外す");
  ASSERT_NE(dialog.Binding(), KeyBinding());
  Click(dialog, "初期設定に戻す");
  EXPECT_EQ(dialog.Binding(), KeyBinding());
  EXPECT_EQ(Shown(dialog, GameAction::Right, 1).indexOf(QStringLiteral("D")), -1);
  Click(dialog, "OK");
  EXPECT_EQ(form.Keys, KeyBinding());
}

// A change of language reaches the open dialog and the menu item at once, and back.
TEST_F(KeySettings, TheDialogAndItsMenuItemSpeakThePlayersLanguage) {
  KeySettingsDialog& dialog = Open();
  ASSERT_TRUE(SpeakLanguage(Language::English));
  QApplication::processEvents();
  EXPECT_EQ(dialog.windowTitle(), QStringLiteral("Key Settings"));
  EXPECT_EQ(Shown(dialog, GameAction::Push, 0), QStringLiteral("Push"));
  EXPECT_NE(Button(dialog, QStringLiteral("Restore defaults")), nullptr);
  bool itemSpeaks = false;
  for (QAction* action : window->GameMenu()->actions())
    itemSpeaks = itemSpeaks || action->text() == QStringLiteral("Key Settings");
  EXPECT_TRUE(itemSpeaks);
  Select(dialog, GameAction::Left);
  Click(dialog, "Add");
  Tap(&dialog, Qt::Key_Z);
  EXPECT_EQ(dialog.Message(), QStringLiteral("“Z” is already used for “Lift”."));
  ASSERT_TRUE(SpeakLanguage(Language::Japanese));
  QApplication::processEvents();
  EXPECT_EQ(dialog.windowTitle(), QStringLiteral("キー設定"));
}
