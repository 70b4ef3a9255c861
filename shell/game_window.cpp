#include "shell/game_window.h"

#include <QActionGroup>
#include <QCloseEvent>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QMenuBar>
#include <QPaintEvent>
#include <QPainter>
#include <QScreen>
#include <QTimer>
#include <algorithm>
#include <cstring>

#include "shell/key_map.h"
#include "platform/key_state.h"
#include "platform/platform.h"
#include "shell/window_placement.h"
#include "presentation/assets.h"
#include "presentation/form.h"
#include "shell/label_painting.h"
#include "presentation/surface.h"
#include "shell/view_size.h"

namespace {

void PaintSurface(QPainter& p, const Surface& s, int scale) {
  if (s.Visible) p.drawImage(s.Left * scale, s.Top * scale, s.ViewImage());
}

// The pictures are pixel art, enlarged pixel for pixel.
void PaintPicture(QPainter& p, const Picture& picture, int scale) {
  if (!picture.Visible) return;
  p.drawImage(QRect(picture.Left * scale, picture.Top * scale, picture.Width() * scale,
                    picture.Height() * scale),
              picture.Image);
}

}  // namespace

ScreenWidget::ScreenWidget(Form1& form, QWidget* parent) : QWidget(parent), form_(form) {
  SetScale(1);
  setAttribute(Qt::WA_OpaquePaintEvent);
  setFocusPolicy(Qt::StrongFocus);
}

void ScreenWidget::SetScale(int scale) {
  scale_ = scale;
  for (Surface* surface : {&form_.Window, &form_.FIELD, &form_.KIROKU})
    surface->SetViewScale(scale);
  setFixedSize(QSize(ClientWidth, ClientHeight) * scale);
  // The surfaces are drawn anew at the new size: whatever they show next is shown.
  for (QImage* shown : {&shownWindow_, &shownField_, &shownRecords_}) *shown = QImage();
  backdropStale_ = true;
  update();
}

ScreenWidget::ControlChanges ScreenWidget::ChangedControls() {
  // Compared in place every pass; a look is copied only when it changed. A changed control needs
  // the window anew where it stood and where it stands now.
  std::size_t next = 0;
  ControlChanges changes;
  const std::string none;
  const QRect everything(0, 0, ClientWidth, ClientHeight);
  auto see = [&](const std::string& text, Rgb fore, int left, int top, int width, bool visible,
                 bool inBackdrop, auto boxNow) {
    if (next == shownControls_.size()) {
      shownControls_.emplace_back();
      changes.Backdrop += everything;
    }
    ControlLook& shown = shownControls_[next++];
    const std::string& seen = visible ? text : none;
    if (shown.Text == seen && shown.Fore == fore && shown.Left == left && shown.Top == top &&
        shown.Width == width && shown.Visible == visible)
      return;
    const QRect box = visible ? boxNow() : QRect();
    QRegion& area = inBackdrop ? changes.Backdrop : changes.Over;
    area += shown.Box;
    area += box;
    shown = {seen, fore, left, top, width, visible, box};
  };
  auto seeLabel = [&see](const Label& l) {
    // Glyphs may reach a little past the box that the caption's metrics give.
    constexpr int InkMargin = 8;
    see(l.Text(), l.ForeColor, l.Left, l.Top, 0, l.Visible, true,
        [&l] { return LabelRect(l).adjusted(-InkMargin, -InkMargin, InkMargin, InkMargin); });
  };
  for (const Label& l : form_.MOJI) seeLabel(l);
  for (const Label& l : form_.Label2) seeLabel(l);
  for (const Label* l :
       {&form_.SCORELABEL, &form_.Label1, &form_.ShiftChance, &form_.ScrollLabel, &form_.Label3})
    seeLabel(*l);
  // The title logo is part of the backdrop; the game-over banner and the surfaces are painted
  // over it.
  for (const Picture* pic : {&form_.INTRO, &form_.OVERWORK})
    see(none, 0, pic->Left, pic->Top, 0, pic->Visible, pic == &form_.INTRO,
        [pic] { return QRect(pic->Left, pic->Top, pic->Width(), pic->Height()); });
  for (const Surface* surface : {&form_.FIELD, &form_.KIROKU})
    see(none, 0, surface->Left, surface->Top, surface->ScaleWidth(), surface->Visible, false,
        [surface] {
          return QRect(surface->Left, surface->Top, surface->ScaleWidth(), surface->ScaleHeight());
        });
  see(none, 0, 0, 0, 0, form_.RecordErase.Visible, false, [&everything] { return everything; });
  if (next != shownControls_.size()) {
    shownControls_.resize(next);
    changes.Backdrop += everything;
  }
  changes.Backdrop &= everything;
  changes.Over &= everything;
  return changes;
}

namespace {

// The rows of a surface that show inside the client area and differ from the copy last shown,
// as a band from its first to its last changed row; empty when nothing changed. The copy takes
// the band over, so that it matches what the window is about to show.
struct RowBand {
  int First = 0;
  int End = 0;
  bool Empty() const { return End <= First; }
};

RowBand ChangedRows(Surface& s, QImage& shown) {
  if (!s.Dirty) return {};
  s.Dirty = false;
  const QImage& now = s.Image();
  const int first = std::clamp(-s.Top, 0, now.height());
  const int end = std::clamp(ClientHeight - s.Top, first, now.height());
  if (shown.size() != now.size()) {
    shown = now.copy();
    return {first, end};
  }
  const auto rowBytes = static_cast<std::size_t>(now.bytesPerLine());
  auto same = [&](int y) {
    return std::memcmp(shown.constScanLine(y), now.constScanLine(y), rowBytes) == 0;
  };
  RowBand band{first, end};
  while (!band.Empty() && same(band.First)) ++band.First;
  while (!band.Empty() && same(band.End - 1)) --band.End;
  if (band.Empty()) return {};
  const auto offset = static_cast<std::size_t>(band.First) * rowBytes;
  std::memcpy(shown.bits() + offset, now.constBits() + offset,
              static_cast<std::size_t>(band.End - band.First) * rowBytes);
  return band;
}

}  // namespace

void ScreenWidget::RefreshIfChanged() {
  // Each surface may be drawn anew on a pass; only a real change of its pixels is worth a
  // repaint, and only of the rows that changed. The copies are kept in buffers of their own so
  // that no pass allocates.
  const bool windowChanged = !ChangedRows(form_.Window, shownWindow_).Empty();
  const RowBand field = ChangedRows(form_.FIELD, shownField_);
  const RowBand records = ChangedRows(form_.KIROKU, shownRecords_);
  const ControlChanges controls = ChangedControls();

  if (windowChanged) {
    backdropStale_ = true;
    repaint();
    return;
  }
  auto placeOf = [this](const Surface& s, RowBand rows) {
    return QRect(s.Left * scale_, (s.Top + rows.First) * scale_, s.ScaleWidth() * scale_,
                 (rows.End - rows.First) * scale_);
  };
  auto scaled = [this](const QRegion& area) {
    QRegion out;
    for (const QRect& box : area) out += QRect(box.topLeft() * scale_, box.size() * scale_);
    return out;
  };
  staleBackdrop_ += scaled(controls.Backdrop);
  QRegion changedPlaces = scaled(controls.Backdrop) + scaled(controls.Over);
  if (!field.Empty() && form_.FIELD.Visible) changedPlaces += placeOf(form_.FIELD, field);
  if (!records.Empty() && form_.KIROKU.Visible) changedPlaces += placeOf(form_.KIROKU, records);
  if (!changedPlaces.isEmpty()) repaint(changedPlaces);
}

// The window's own image with the pictures and labels over it changes seldom; it is composed
// once and reused until it does.
void ScreenWidget::ComposeBackdrop() {
  if (backdrop_.size() != size()) {
    backdrop_ = QImage(size(), QImage::Format_RGB32);
    backdropStale_ = true;
  }
  QPainter p(&backdrop_);
  // Only where something changed, unless the whole of it is stale.
  if (!backdropStale_) p.setClipRegion(staleBackdrop_);
  p.drawImage(0, 0, form_.Window.ViewImage());
  PaintPicture(p, form_.INTRO, scale_);
  for (const Label& l : form_.MOJI) PaintLabel(p, l, scale_);
  // The black copy goes behind the count, as its drop shadow.
  if (form_.Label2CopyExists) PaintLabel(p, form_.Label2[1], scale_);
  PaintLabel(p, form_.Label2[0], scale_);
  for (const Label* l :
       {&form_.SCORELABEL, &form_.Label1, &form_.ShiftChance, &form_.ScrollLabel, &form_.Label3})
    PaintLabel(p, *l, scale_);
  backdropStale_ = false;
  staleBackdrop_ = QRegion();
}

void ScreenWidget::paintEvent(QPaintEvent* event) {
  if (backdropStale_ || !staleBackdrop_.isEmpty()) ComposeBackdrop();
  QPainter p(this);
  // The field is opaque: the backdrop shows only around it.
  QRegion backdropArea = event->region();
  if (form_.FIELD.Visible)
    backdropArea -= QRect(form_.FIELD.Left * scale_, form_.FIELD.Top * scale_,
                          form_.FIELD.ScaleWidth() * scale_, form_.FIELD.ScaleHeight() * scale_);
  p.setClipRegion(backdropArea);
  p.drawImage(0, 0, backdrop_);
  p.setClipRegion(event->region());
  PaintSurface(p, form_.FIELD, scale_);
  PaintPicture(p, form_.OVERWORK, scale_);
  PaintSurface(p, form_.KIROKU, scale_);
  if (form_.RecordErase.Visible && form_.KIROKU.Visible) {
    const Button& b = form_.RecordErase;
    const QRect rect((form_.KIROKU.Left + b.Left) * scale_, (form_.KIROKU.Top + b.Top) * scale_,
                     b.Width * scale_, b.Height * scale_);
    p.fillRect(rect, QColor(0xD4, 0xD0, 0xC8));
    p.setPen(QPen(Qt::black, scale_));
    p.drawRect(rect.adjusted(0, 0, -scale_, -scale_));
    p.setFont(SurfaceQFont({12, true, false}, scale_));
    p.drawText(rect, Qt::AlignCenter, QString::fromStdString(b.Caption));
  }
}

GameWindow::GameWindow(Form1& form, KeyState& keys, std::function<void(MenuCommand)> onMenu,
                       std::function<void()> onClose)
    : form_(form), keys_(keys), onClose_(std::move(onClose)) {
  setWindowTitle(QString::fromUtf8(GameTitle));
  setWindowIcon(WindowIcon());
  setWindowFlags(Qt::Window | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                 Qt::WindowMinimizeButtonHint | Qt::WindowCloseButtonHint |
                 Qt::MSWindowsFixedSizeDialogHint);
  screen_ = new ScreenWidget(form, this);
  setCentralWidget(screen_);

  QMenu* menu = menuBar()->addMenu(QStringLiteral("ﾒﾆｭｰ"));
  auto command = [onMenu](MenuCommand c) { return [onMenu, c] { onMenu(c); }; };
  connect(menu->addAction(QStringLiteral("最初から始める")), &QAction::triggered, this,
          command(MenuCommand::Restart));
  QMenu* rule = menu->addMenu(QStringLiteral("ルール変更"));
  moveDan_ = rule->addAction(QStringLiteral("ブロックを動かしても上がらない"));
  unlimitShift_ = rule->addAction(QStringLiteral("Shift Chanceを無制限に使える"));
  nonGameOver_ = rule->addAction(QStringLiteral("ゲームオーバーにならない"));
  for (QAction* a : {moveDan_, unlimitShift_, nonGameOver_}) a->setCheckable(true);
  connect(moveDan_, &QAction::triggered, this, command(MenuCommand::ToggleMoveDan));
  connect(unlimitShift_, &QAction::triggered, this, command(MenuCommand::ToggleUnlimitShift));
  connect(nonGameOver_, &QAction::triggered, this, command(MenuCommand::ToggleNonGameOver));
  haifun1_ = rule->addSeparator();
  allkaijo_ = rule->addAction(QStringLiteral("上記を全て解除する"));
  connect(allkaijo_, &QAction::triggered, this, command(MenuCommand::ClearRules));
  AddViewSizeMenu(menu);
  menu->addSeparator();
  connect(menu->addAction(QStringLiteral("おしまい")), &QAction::triggered, this,
          command(MenuCommand::Quit));
  // While the menu is open the game has no keyboard, as when another window takes it: a running
  // game pauses. Closing the menu hands the keyboard back to the game, not to the menu bar.
  connect(menu, &QMenu::aboutToShow, this, [this] { LoseKeyboard(); });
  connect(menu, &QMenu::aboutToHide, this, [this] {
    QTimer::singleShot(0, this, [this] { screen_->setFocus(Qt::OtherFocusReason); });
  });
  SyncMenu();
  ApplyViewScale(RememberedViewScale());
  screen_->setFocus();
}

void GameWindow::AddViewSizeMenu(QMenu* menu) {
  QMenu* sizes = menu->addMenu(QStringLiteral("表示サイズ"));
  auto* group = new QActionGroup(this);
  const QString captions[] = {QStringLiteral("等倍"), QStringLiteral("2倍"), QStringLiteral("3倍")};
  for (int scale = SmallestViewScale; scale <= LargestViewScale; ++scale) {
    QAction* item = sizes->addAction(captions[scale - SmallestViewScale]);
    item->setCheckable(true);
    group->addAction(item);
    viewSizes_.push_back(item);
    connect(item, &QAction::triggered, this, [this, scale] {
      ApplyViewScale(scale);
      RememberViewScale(scale);
      CentreOnScreen(*this);
    });
  }
  // A size that would not fit on the screen the window is on is not offered.
  connect(sizes, &QMenu::aboutToShow, this, [this] {
    for (int scale = AlwaysOfferedViewScale + 1; scale <= LargestViewScale; ++scale)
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
  if (scale > AlwaysOfferedViewScale && !ScaleFits(scale)) scale = AlwaysOfferedViewScale;
  viewSizes_[scale - SmallestViewScale]->setChecked(true);
  screen_->SetScale(scale);
  setMinimumSize(0, 0);
  setMaximumSize(QWIDGETSIZE_MAX, QWIDGETSIZE_MAX);
  adjustSize();
  setFixedSize(sizeHint());
}

void GameWindow::SyncMenu() {
  const RuleMarks& rules = form_.State.Rules;
  moveDan_->setChecked(rules.MoveDan);
  unlimitShift_->setChecked(rules.UnlimitShift);
  nonGameOver_->setChecked(rules.NonGameOver);
  haifun1_->setVisible(form_.Haifun1Visible);
  allkaijo_->setVisible(form_.AllkaijoVisible);
}

void GameWindow::RefreshIfChanged() {
  SyncMenu();
  screen_->RefreshIfChanged();
}

void GameWindow::keyPressEvent(QKeyEvent* event) {
  // A repeat of a key that is down changes nothing; one whose press was missed is a press.
  const int vk =
      VirtualKeyFor(event->key(), event->modifiers() & Qt::KeypadModifier, event->nativeScanCode());
  keys_.Press(vk, event->nativeScanCode());
}

void GameWindow::keyReleaseEvent(QKeyEvent* event) {
  // A release that the toolkit marks as a repeat is followed at once by the press of the same
  // key: the key stays down.
  if (event->isAutoRepeat()) return;
  // The physical key is released under the code it was pressed as, even if NumLock, the
  // modifiers or the layout changed meanwhile.
  const int vk =
      VirtualKeyFor(event->key(), event->modifiers() & Qt::KeypadModifier, event->nativeScanCode());
  keys_.Release(vk, event->nativeScanCode());
}

bool GameWindow::event(QEvent* event) {
  // The game reads only its own window's keyboard: when another window takes it, every key is up
  // and a running game pauses.
  if (event->type() == QEvent::WindowDeactivate) LoseKeyboard();
  return QMainWindow::event(event);
}

void GameWindow::LoseKeyboard() {
  keys_.ReleaseAll();
  form_.Sys.NoteFocusLoss();
}

void GameWindow::closeEvent(QCloseEvent* event) {
  event->ignore();
  onClose_();
}
