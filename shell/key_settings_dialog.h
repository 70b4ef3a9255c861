// The キー設定 dialog: every action of the game with its keys and its pad buttons, and the means
// to give it others. The player selects an action, presses 追加 and then the new key or button;
// a key another action holds is refused with that action's name, and an action keeps at least
// one key. OK and 適用 hand the binding over, キャンセル forgets it.
#pragma once

#include <QDialog>
#include <QString>
#include <functional>
#include <map>
#include <string>

#include "platform/key_binding.h"

class QLabel;
class QListWidget;
class QPushButton;
class QTableWidget;

class KeySettingsDialog : public QDialog {
  Q_OBJECT

 public:
  // `keyName` names a key's place as the layout shows it; `apply` takes the binding kept.
  KeySettingsDialog(const KeyBinding& binding, std::function<std::string(KeyPlace)> keyName,
                    std::function<void(const KeyBinding&)> apply, QWidget* parent = nullptr);
  ~KeySettingsDialog() override;

  // The binding as the dialog shows it, kept or not.
  const KeyBinding& Binding() const { return binding_; }
  // A pad's control that went down while the dialog is open: bound when the dialog waits for a
  // new key or button.
  void TakeButton(PadControl control);
  // The line that tells the player what happened last.
  QString Message() const;

  static QString ActionCaption(GameAction action);
  static QString ButtonCaption(PadControl control);

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;
  void changeEvent(QEvent* event) override;

 private:
  // Every text of the dialog in the player's language.
  void Retranslate();
  void StartWaiting();
  void StopWaiting();
  void TakeKey(KeyPlace place, const QString& shownName);
  void RemoveChosen();
  void RestoreDefaults();
  void ShowBinding();
  void ShowChosenAction();
  void Tell(const QString& message);
  void TellResult(const BindResult& result, const QString& item);
  GameAction ChosenAction() const;
  QString KeyCaption(KeyPlace place) const;
  QString KeysText(GameAction action) const;
  QString ButtonsText(GameAction action) const;

  KeyBinding binding_;
  std::function<std::string(KeyPlace)> keyName_;
  std::function<void(const KeyBinding&)> apply_;
  std::map<KeyPlace, QString> seenNames_;  // what the layout printed on keys pressed here
  bool waiting_ = false;
  QTableWidget* actions_ = nullptr;
  QListWidget* bound_ = nullptr;
  QLabel* intro_ = nullptr;
  QLabel* message_ = nullptr;
  QPushButton* add_ = nullptr;
  QPushButton* remove_ = nullptr;
  QPushButton* restore_ = nullptr;
  QPushButton* ok_ = nullptr;
  QPushButton* applyButton_ = nullptr;
  QPushButton* cancel_ = nullptr;
};
