#include "platform/qt_platform.h"

#include <QAbstractEventDispatcher>
#include <QCoreApplication>
#include <QGuiApplication>
#include <QMessageBox>
#include <QScreen>
#include <QWidget>
#include <chrono>
#include <cmath>

#include "platform/window_placement.h"

QtPlatform::QtPlatform() {
  clock_.start();
  wake_.setSingleShot(true);
  wake_.setTimerType(Qt::PreciseTimer);
}

QtPlatform::~QtPlatform() = default;

std::uint32_t QtPlatform::GetTickCount() {
  // A tick that does not start at zero, like a machine that has been running for a while.
  return static_cast<std::uint32_t>(clock_.elapsed()) + 100000u;
}

void QtPlatform::SeedRandomFromClock() {
  random_.seed(
      static_cast<std::uint64_t>(std::chrono::steady_clock::now().time_since_epoch().count()));
}

double QtPlatform::Random() {
  return std::uniform_real_distribution<double>(0.0, 1.0)(random_);
}

namespace {
// The game's messages break their lines with a carriage return, which a Qt box does not.
QString BoxText(const std::string& text) {
  QString shown = QString::fromStdString(text);
  shown.replace(QChar('\r'), QChar('\n'));
  return shown;
}
// Runs a modal box that takes the keyboard as soon as it shows, even on a desktop that does not
// hand it over by itself, so that Enter answers it.
int RunBox(QMessageBox& box) {
  QTimer::singleShot(0, &box, [&box] {
    box.raise();
    box.activateWindow();
  });
  return box.exec();
}

}  // namespace

// The window behind a box shows the game as it is now, not as the last pump left it.
void QtPlatform::PaintNow() {
  if (window_ == nullptr) return;
  if (refresh_) refresh_();
  window_->repaint();
}

void QtPlatform::ShowMessage(const std::string& text) {
  PaintNow();
  QMessageBox box(QMessageBox::NoIcon, QString::fromStdString(title_), BoxText(text),
                  QMessageBox::Ok, window_);
  RunBox(box);
}

bool QtPlatform::AskYesNo(const std::string& text) {
  PaintNow();
  QMessageBox box(QMessageBox::NoIcon, QString::fromStdString(title_), BoxText(text),
                  QMessageBox::Yes | QMessageBox::No, window_);
  return RunBox(box) == QMessageBox::Yes;
}

double QtPlatform::TwipsPerPixelX() {
  const QScreen* screen = QGuiApplication::primaryScreen();
  const double dpi = screen != nullptr ? screen->logicalDotsPerInchX() : 96.0;
  return 1440.0 / dpi;
}

void QtPlatform::ShowWindow() {
  if (window_ == nullptr) return;
  window_->show();
  window_->activateWindow();
}

void QtPlatform::CentreWindow() {
  if (window_ != nullptr) CentreOnScreen(*window_);
}

bool QtPlatform::AnotherCopyRunning(const std::filesystem::path& recordFile) {
  return singleCopy_.AnotherCopyHolds(recordFile, [this] {
    // The player started the game again: this copy's window comes back, in front.
    if (window_ == nullptr) return;
    window_->setWindowState(window_->windowState() & ~Qt::WindowMinimized);
    window_->show();
    window_->raise();
    window_->activateWindow();
  });
}

void QtPlatform::WaitForEvents(int ms) {
  wake_.start(std::max(ms, 0));
  QAbstractEventDispatcher::instance()->processEvents(QEventLoop::WaitForMoreEvents);
  wake_.stop();
}

void QtPlatform::ProcessEvents() {
  if (refresh_) refresh_();
  QAbstractEventDispatcher* dispatcher = QAbstractEventDispatcher::instance();
  if (!dispatcher->processEvents(QEventLoop::AllEvents)) WaitForEvents(1);
}

void QtPlatform::ProcessEventsUntil(std::uint32_t tick) {
  if (refresh_) refresh_();
  QAbstractEventDispatcher::instance()->processEvents(QEventLoop::AllEvents);
  for (;;) {
    const auto remaining = static_cast<std::int32_t>(tick - GetTickCount());
    if (remaining <= 0) break;
    WaitForEvents(remaining);
  }
}
