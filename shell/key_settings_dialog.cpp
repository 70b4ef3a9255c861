/*
 * Lets the player edit a copy of the key binding, which reaches the game through the `apply`
 * callback on OK or Apply. Pressing the add button puts the dialog into a waiting state with an
 * event filter on the whole application; the next key arrives through that filter, a pad control
 * through TakeButton. Either one ends the wait, is offered to the binding for the chosen action,
 * and passes through TellResult, which reports the outcome and redraws. Table rows stand for
 * GameAction values by number, so the current row decides which action an edit is for.
 */
#include "shell/key_settings_dialog.h"

#include <QApplication>
#include <QDialogButtonBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QKeySequence>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QTableWidget>
#include <QVBoxLayout>

#include "shell/key_map.h"

namespace {

// The header labels and the texts in ShowBinding are listed in this same order.
enum Column { ActionColumn, KeysColumn, ButtonsColumn, ColumnCount };

// An item of the list of the chosen action's keys and buttons remembers which one it is.
constexpr int KeyRole = Qt::UserRole;
// An item carries a value under just one of the two roles, and RemoveChosen tells keys from
// buttons by which one is set.
constexpr int ButtonRole = Qt::UserRole + 1;

constexpr int ShownWidth = 640;
constexpr int ShownHeight = 560;
constexpr int ChosenListHeight = 130;

// The text the layout prints on the key, for a key that prints one.
QString PrintedName(const QKeyEvent& event) {
  // The letter a gives "A". Enter, Space and a key that yields a control character give an empty
  // text, and the key's name is then found another way.
  const QString text = event.text();
  if (text.size() == 1 && text.at(0).isPrint() && !text.at(0).isSpace()) return text.toUpper();
  return {};
}

}  // namespace

KeySettingsDialog::KeySettingsDialog(const KeyBinding& binding,
                                     std::function<std::string(KeyPlace)> keyName,
                                     std::function<void(const KeyBinding&)> apply, QWidget* parent)
    : QDialog(parent), binding_(binding), keyName_(std::move(keyName)), apply_(std::move(apply)) {
  auto* layout = new QVBoxLayout(this);
  intro_ = new QLabel(this);
  intro_->setWordWrap(true);
  layout->addWidget(intro_);

  actions_ = new QTableWidget(GameActionCount, ColumnCount, this);
  actions_->verticalHeader()->hide();
  actions_->setSelectionBehavior(QAbstractItemView::SelectRows);
  actions_->setSelectionMode(QAbstractItemView::SingleSelection);
  actions_->setEditTriggers(QAbstractItemView::NoEditTriggers);
  actions_->horizontalHeader()->setStretchLastSection(true);
  layout->addWidget(actions_, 1);

  auto* chosen = new QHBoxLayout;
  bound_ = new QListWidget(this);
  bound_->setMaximumHeight(ChosenListHeight);
  chosen->addWidget(bound_);
  auto* side = new QVBoxLayout;
  add_ = new QPushButton(this);
  remove_ = new QPushButton(this);
  restore_ = new QPushButton(this);
  for (QPushButton* button : {add_, remove_, restore_}) {
    // Push buttons in a dialog are auto-default unless told otherwise, and Enter in the table or
    // the list could then press one of these.
    button->setAutoDefault(false);
    side->addWidget(button);
  }
  side->addStretch();
  chosen->addLayout(side);
  layout->addLayout(chosen);

  message_ = new QLabel(this);
  message_->setWordWrap(true);
  layout->addWidget(message_);

  auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Apply |
                                       QDialogButtonBox::Cancel);
  ok_ = buttons->button(QDialogButtonBox::Ok);
  applyButton_ = buttons->button(QDialogButtonBox::Apply);
  cancel_ = buttons->button(QDialogButtonBox::Cancel);
  for (QPushButton* button : {ok_, applyButton_, cancel_}) button->setAutoDefault(false);
  layout->addWidget(buttons);

  // Choosing another action ends the wait, so a key cannot go to an action other than the one the
  // prompt named. This is connected before the first row is selected below.
  connect(actions_, &QTableWidget::itemSelectionChanged, this, [this] {
    StopWaiting();
    ShowChosenAction();
  });
  connect(add_, &QPushButton::clicked, this, [this] { StartWaiting(); });
  connect(remove_, &QPushButton::clicked, this, [this] { RemoveChosen(); });
  connect(restore_, &QPushButton::clicked, this, [this] { RestoreDefaults(); });
  // Hands over the binding and leaves the dialog open; OK does the same and then closes it.
  connect(applyButton_, &QPushButton::clicked, this, [this] { apply_(binding_); });
  connect(buttons, &QDialogButtonBox::accepted, this, [this] {
    apply_(binding_);
    accept();
  });
  connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);

  // Writes to every label and button and fills the table, so all of them must exist by now.
  Retranslate();
  actions_->selectRow(0);
  resize(ShownWidth, ShownHeight);
}

void KeySettingsDialog::Retranslate() {
  setWindowTitle(tr("キー設定"));
  intro_->setText(
      tr("操作を選んで「追加」を押し、新しいキーかゲームコントローラーのボタンを押してください。"));
  actions_->setHorizontalHeaderLabels({tr("操作"), tr("キー"), tr("パッドのボタン")});
  add_->setText(tr("追加"));
  remove_->setText(tr("外す"));
  restore_->setText(tr("初期設定に戻す"));
  ok_->setText(tr("OK"));
  applyButton_->setText(tr("適用"));
  cancel_->setText(tr("キャンセル"));
  // The captions of actions and pad buttons are translated too, so the table and the list are
  // filled again.
  ShowBinding();
}

void KeySettingsDialog::changeEvent(QEvent* event) {
  QDialog::changeEvent(event);
  if (event->type() != QEvent::LanguageChange) return;
  // What the last line told was in the other language: it is gone with it.
  message_->clear();
  Retranslate();
}

// A dialog destroyed while it waits must not leave its filter on the application.
KeySettingsDialog::~KeySettingsDialog() {
  StopWaiting();
}

QString KeySettingsDialog::ActionCaption(GameAction action) {
  switch (action) {
    case GameAction::Left:
      return tr("左");
    case GameAction::Up:
      return tr("上");
    case GameAction::Right:
      return tr("右");
    case GameAction::Down:
      return tr("下");
    case GameAction::Push:
      return tr("ブロックを押す");
    case GameAction::Lift:
      return tr("持ち上げる");
    case GameAction::Pause:
      return tr("一時停止");
    case GameAction::Choose:
      return tr("決定");
    case GameAction::FastRise:
      return tr("せり上げ (一番下の段で下)");
    case GameAction::FullScreen:
      return tr("全画面");
  }
  return {};
}

QString KeySettingsDialog::ButtonCaption(PadControl control) {
  switch (control) {
    case PadControl::DpadLeft:
      return tr("十字キー左");
    case PadControl::DpadUp:
      return tr("十字キー上");
    case PadControl::DpadRight:
      return tr("十字キー右");
    case PadControl::DpadDown:
      return tr("十字キー下");
    case PadControl::StickLeft:
      return tr("左スティック左");
    case PadControl::StickUp:
      return tr("左スティック上");
    case PadControl::StickRight:
      return tr("左スティック右");
    case PadControl::StickDown:
      return tr("左スティック下");
    case PadControl::LeftStickPress:
      return tr("左スティック押し込み");
    case PadControl::RightStickPress:
      return tr("右スティック押し込み");
    default:
      // The face buttons, shoulders, Start and Back go by what pads print on them.
      return QString::fromUtf8(ControlCaption(control));
  }
}

QString KeySettingsDialog::Message() const {
  return message_->text();
}

// With no current row, which Qt reports as -1, the first action stands in, so callers always get
// one to work with.
GameAction KeySettingsDialog::ChosenAction() const {
  const int row = actions_->currentRow();
  return static_cast<GameAction>(row < 0 ? 0 : row);
}

// The text seen on a key pressed in this dialog comes first, then the name the owner's function
// gives, and PlaceCaption only when no such function was passed.
QString KeySettingsDialog::KeyCaption(KeyPlace place) const {
  if (const auto seen = seenNames_.find(place); seen != seenNames_.end()) return seen->second;
  return QString::fromStdString(keyName_ ? keyName_(place) : PlaceCaption(place));
}

QString KeySettingsDialog::KeysText(GameAction action) const {
  QStringList names;
  for (const KeyPlace place : binding_.Keys(action)) names << KeyCaption(place);
  return names.join(QStringLiteral(", "));
}

QString KeySettingsDialog::ButtonsText(GameAction action) const {
  QStringList names;
  for (const PadControl control : binding_.Buttons(action)) names << ButtonCaption(control);
  return names.join(QStringLiteral(", "));
}

// Cells are created on the first call and only get new text later, so the chosen row stays chosen
// through a redraw.
void KeySettingsDialog::ShowBinding() {
  for (int row = 0; row < GameActionCount; ++row) {
    const auto action = static_cast<GameAction>(row);
    const QString texts[ColumnCount] = {ActionCaption(action), KeysText(action),
                                        ButtonsText(action)};
    for (int column = 0; column < ColumnCount; ++column) {
      if (actions_->item(row, column) == nullptr)
        actions_->setItem(row, column, new QTableWidgetItem);
      actions_->item(row, column)->setText(texts[column]);
    }
  }
  actions_->resizeColumnToContents(ActionColumn);
  actions_->resizeColumnToContents(KeysColumn);
  ShowChosenAction();
}

// The list is built from nothing each time, so the item picked in it is no longer picked after any
// change.
void KeySettingsDialog::ShowChosenAction() {
  const GameAction action = ChosenAction();
  bound_->clear();
  for (const KeyPlace place : binding_.Keys(action)) {
    auto* item = new QListWidgetItem(tr("キー: %1").arg(KeyCaption(place)), bound_);
    item->setData(KeyRole, place);
  }
  for (const PadControl control : binding_.Buttons(action)) {
    auto* item = new QListWidgetItem(tr("パッド: %1").arg(ButtonCaption(control)), bound_);
    item->setData(ButtonRole, static_cast<int>(control));
  }
}

void KeySettingsDialog::Tell(const QString& message) {
  message_->setText(message);
}

void KeySettingsDialog::StartWaiting() {
  // Pressing the add button again during a wait leaves the filter as it is and just repeats the
  // prompt.
  if (!waiting_) qApp->installEventFilter(this);
  waiting_ = true;
  Tell(tr("「%1」に使うキーかパッドのボタンを押してください。").arg(ActionCaption(ChosenAction())));
}

// Does nothing when no wait is on, so other actions can call it without asking first.
void KeySettingsDialog::StopWaiting() {
  if (waiting_) qApp->removeEventFilter(this);
  waiting_ = false;
}

// While the dialog waits, the next key pressed anywhere in the game is the new key: no button,
// shortcut or Escape of the dialog takes it.
bool KeySettingsDialog::eventFilter(QObject* watched, QEvent* event) {
  if (!waiting_) return QDialog::eventFilter(watched, event);
  switch (event->type()) {
    case QEvent::ShortcutOverride:
    case QEvent::KeyRelease:
      return true;
    case QEvent::KeyPress: {
      const auto* key = static_cast<QKeyEvent*>(event);
      // A key still held down from before the wait repeats; those repeats are swallowed and the
      // wait goes on until a fresh press.
      if (key->isAutoRepeat()) return true;
      const KeyPlace place =
          PlaceOfKey(key->key(), key->modifiers() & Qt::KeypadModifier, key->nativeScanCode());
      // One press of the add button takes one key: the wait ends even if the key turns out to be
      // unusable.
      StopWaiting();
      if (place == 0) {
        Tell(tr("このキーは使えません。"));
      } else {
        TakeKey(place, PrintedName(*key));
      }
      // The press stops here, so Escape can be assigned without also closing the dialog.
      return true;
    }
    default:
      return QDialog::eventFilter(watched, event);
  }
}

void KeySettingsDialog::TakeKey(KeyPlace place, const QString& shownName) {
  // The printed text is stored before the caption is looked up, so the message and the table both
  // use it. It is kept even if the binding refuses the key.
  if (!shownName.isEmpty()) seenNames_[place] = shownName;
  const QString name = KeyCaption(place);
  TellResult(binding_.AddKey(ChosenAction(), place), name);
}

// Pad controls do not come as Qt key events, so they are handed in by this call, and are ignored
// unless the dialog is waiting.
void KeySettingsDialog::TakeButton(PadControl control) {
  if (!waiting_) return;
  StopWaiting();
  TellResult(binding_.AddButton(ChosenAction(), control), ButtonCaption(control));
}

// An empty result means the binding accepted the change. A refusal names the action concerned as
// its Owner: the one already using the key, or otherwise the one that would be left without a key.
void KeySettingsDialog::TellResult(const BindResult& result, const QString& item) {
  if (!result) {
    Tell(tr("「%1」を「%2」に割り当てました。").arg(item, ActionCaption(ChosenAction())));
  } else if (result->Reason == BindRefusal::Why::TakenByAnother) {
    Tell(tr("「%1」はもう「%2」に使われています。").arg(item, ActionCaption(result->Owner)));
  } else {
    Tell(tr("「%1」にはキーが一つは要るので、「%2」は外せません。")
             .arg(ActionCaption(result->Owner), item));
  }
  // Redrawn after a refusal too, since a newly seen key name may change a caption.
  ShowBinding();
}

void KeySettingsDialog::RemoveChosen() {
  StopWaiting();
  const QListWidgetItem* item = bound_->currentItem();
  if (item == nullptr) return Tell(tr("外すキーかボタンを選んでください。"));
  const GameAction action = ChosenAction();
  BindResult result;
  QString name;
  // No value under KeyRole means the item is a pad button.
  if (item->data(KeyRole).isValid()) {
    const auto place = item->data(KeyRole).value<KeyPlace>();
    name = KeyCaption(place);
    result = binding_.RemoveKey(action, place);
  } else {
    const auto control = static_cast<PadControl>(item->data(ButtonRole).toInt());
    name = ButtonCaption(control);
    result = binding_.RemoveButton(action, control);
  }
  // Only a refusal goes through TellResult, whose text for success speaks of assigning and would
  // be wrong for a removal.
  if (result) return TellResult(result, name);
  Tell(tr("「%1」を「%2」から外しました。").arg(name, ActionCaption(action)));
  ShowBinding();
}

void KeySettingsDialog::RestoreDefaults() {
  StopWaiting();
  // Changes the dialog's copy alone; the game keeps its present keys until OK or Apply.
  binding_.RestoreDefaults();
  Tell(tr("いつものキーとボタンに戻しました。"));
  ShowBinding();
}
