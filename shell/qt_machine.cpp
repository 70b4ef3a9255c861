#include "shell/qt_machine.h"

#include <sys/timerfd.h>
#include <unistd.h>
#include <xcb/xcb.h>

#include <QAbstractEventDispatcher>
#include <QApplication>
#include <QCoreApplication>
#include <QGuiApplication>
#include <QMessageBox>
#include <QScreen>
#include <QTimer>
#include <QWidget>
#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdlib>

#include "host/time_slices.h"
#include "platform/language.h"
#include "platform/pump_hook.h"
#include "shell/window_placement.h"

namespace {
// A tick that does not start at zero, like a machine that has been running for a while.
constexpr std::uint32_t FirstTick = 100000;
// Names a file to which the game writes when each timed step was due and when it started; the
// measuring tools in tools/ read it. Unset, nothing is written.
constexpr char DeadlineTraceVariable[] = "POROMUNI_DEADLINE_TRACE";
// The exit status of a later copy whose replay file the running copy did not take.
constexpr int NotHandedOverStatus = 1;
}  // namespace

QtMachine::QtMachine() : clockStart_(std::chrono::steady_clock::now()) {
  AskForShortTimeSlices();
  // The steady clock is CLOCK_MONOTONIC, so the timer's moments are the tick's moments.
  if (const auto* x11 = qApp->nativeInterface<QNativeInterface::QX11Application>())
    x11_ = x11->connection();
  wakeTimer_ = timerfd_create(CLOCK_MONOTONIC, TFD_NONBLOCK | TFD_CLOEXEC);
  wakeNotifier_ = std::make_unique<QSocketNotifier>(wakeTimer_, QSocketNotifier::Read);
  QObject::connect(wakeNotifier_.get(), &QSocketNotifier::activated, [this] {
    std::uint64_t expiries = 0;
    [[maybe_unused]] const auto got = ::read(wakeTimer_, &expiries, sizeof expiries);
    wakeArmedFor_.reset();
  });
  if (const char* path = std::getenv(DeadlineTraceVariable); path != nullptr && *path != '\0') {
    deadlineTrace_ = std::fopen(path, "w");
    if (deadlineTrace_ != nullptr) std::setvbuf(deadlineTrace_, nullptr, _IOLBF, 0);
  }
}

QtMachine::~QtMachine() {
  wakeNotifier_.reset();
  if (wakeTimer_ >= 0) ::close(wakeTimer_);
  if (deadlineTrace_ != nullptr) std::fclose(deadlineTrace_);
}

std::chrono::steady_clock::duration QtMachine::SinceStart() const {
  return std::chrono::steady_clock::now() - clockStart_;
}

std::uint32_t QtMachine::GetTickCount() {
  const auto ms = std::chrono::duration_cast<std::chrono::milliseconds>(SinceStart()).count();
  return static_cast<std::uint32_t>(ms) + FirstTick;
}

void QtMachine::NoteDeadline(TimedStep what, std::int32_t delayMs, std::uint32_t due) {
  if (deadlineTrace_ == nullptr) return;
  // Microseconds since the clock started: the moment the step starts, and how late that is
  // against the moment its tick was reached.
  const long long startUs =
      std::chrono::duration_cast<std::chrono::microseconds>(SinceStart()).count();
  const long long dueUs = static_cast<long long>(due - FirstTick) * 1000;
  std::fprintf(deadlineTrace_, "%s %d %u %lld %lld\n", TimedStepName(what), delayMs, due, startUs,
               startUs - dueUs);
}

void QtMachine::SeedRandomFromClock() {
  random_.seed(
      static_cast<std::uint64_t>(std::chrono::steady_clock::now().time_since_epoch().count()));
}

double QtMachine::Random() {
  return std::uniform_real_distribution<double>(0.0, 1.0)(random_);
}

namespace {
// Wayland leaves the keyboard to the compositor: a window cannot take it by itself, and asking
// only brings a warning.
bool MayTakeKeyboard() {
  return QGuiApplication::platformName() != QStringLiteral("wayland");
}

// The game's messages break their lines with a carriage return, which a Qt box does not.
// The game asks in Japanese; the player reads each line in the language spoken.
QString BoxText(const std::string& text) {
  QString shown = QString::fromStdString(Shown(text));
  shown.replace(QChar('\r'), QChar('\n'));
  return shown;
}
// Runs a modal box that takes the keyboard as soon as it shows, even on a desktop that does not
// hand it over by itself, so that Enter answers it.
int RunBox(QMessageBox& box) {
  QTimer::singleShot(0, &box, [&box] {
    box.raise();
    if (MayTakeKeyboard()) box.activateWindow();
  });
  return box.exec();
}

}  // namespace

// The window behind a box shows the game as it is now, not as the last pump left it.
void QtMachine::PaintNow() {
  if (window_ == nullptr) return;
  if (refresh_) refresh_();
  window_->repaint();
}

void QtMachine::ShowMessage(const std::string& text) {
  PaintNow();
  QMessageBox box(QMessageBox::NoIcon, QString::fromStdString(Shown(title_)), BoxText(text),
                  QMessageBox::Ok, window_);
  RunBox(box);
}

bool QtMachine::AskYesNo(const std::string& text) {
  PaintNow();
  QMessageBox box(QMessageBox::NoIcon, QString::fromStdString(Shown(title_)), BoxText(text),
                  QMessageBox::Yes | QMessageBox::No, window_);
  return RunBox(box) == QMessageBox::Yes;
}

double QtMachine::TwipsPerPixelX() {
  const QScreen* screen = QGuiApplication::primaryScreen();
  const double dpi = screen != nullptr ? screen->logicalDotsPerInchX() : 96.0;
  return 1440.0 / dpi;
}

void QtMachine::ShowWindow() {
  if (window_ == nullptr) return;
  window_->show();
  if (MayTakeKeyboard()) window_->activateWindow();
}

void QtMachine::CentreWindow() {
  if (window_ != nullptr) CentreOnScreen(*window_, windowSlot_.Shift());
}

// A box of the game's, its history window or another program's window has the keyboard when
// the game's window has not; an open menu has it while it shows.
bool QtMachine::HasKeyboard() {
  return window_ != nullptr && window_->isActiveWindow() &&
         QApplication::activePopupWidget() == nullptr;
}

bool QtMachine::AnotherCopyRunning(const std::filesystem::path& recordFile) {
  LaterCopyRequests requests;
  requests.ComeForward = [this] {
    // The player started the game again: this copy's window comes back, in front.
    if (window_ == nullptr) return;
    window_->setWindowState(window_->windowState() & ~Qt::WindowMinimized);
    window_->show();
    window_->raise();
    if (MayTakeKeyboard()) window_->activateWindow();
  };
  requests.Watch = [this](const std::filesystem::path& file) {
    return watchHanded_ ? watchHanded_(file)
                        : std::string("このコピーはリプレイのファイルを再生しません");
  };
  switch (singleCopy_.Decide(recordFile, std::move(requests), handOver_)) {
    case SingleCopy::Start::Plays:
      return false;
    case SingleCopy::Start::CameForward:
    case SingleCopy::Start::HandedOver:
      return true;
    case SingleCopy::Start::NotHandedOver:
      laterCopyStatus_ = NotHandedOverStatus;
      return true;
  }
  return false;
}

std::chrono::steady_clock::time_point QtMachine::MomentOf(std::uint32_t tick) const {
  // The tick reaches `tick` when the clock has run (tick − FirstTick) whole milliseconds.
  return clockStart_ + std::chrono::milliseconds(static_cast<std::int32_t>(tick - FirstTick));
}

// What was drawn goes out to the screen at once: the window system would send it only when it
// next looks at its connection, which can be a whole pass later.
void QtMachine::FlushDisplay() {
  if (x11_ != nullptr) xcb_flush(x11_);
}

void QtMachine::WaitForEvents(std::chrono::steady_clock::time_point until) {
  // A wait that an event cut short waits on for the same moment: the timer still runs for it.
  if (wakeArmedFor_ != until) ArmWakeTimer(until);
  QAbstractEventDispatcher::instance()->processEvents(QEventLoop::WaitForMoreEvents);
  FlushDisplay();
}

void QtMachine::ArmWakeTimer(std::chrono::steady_clock::time_point until) {
  const auto due = until.time_since_epoch();
  const auto seconds = std::chrono::duration_cast<std::chrono::seconds>(due);
  itimerspec when{};
  when.it_value.tv_sec = static_cast<time_t>(seconds.count());
  when.it_value.tv_nsec = static_cast<long>(
      std::chrono::duration_cast<std::chrono::nanoseconds>(due - seconds).count());
  timerfd_settime(wakeTimer_, TFD_TIMER_ABSTIME, &when, nullptr);
  wakeArmedFor_ = until;
}

// One turn of the event loop: what is waiting is processed at once, and with nothing waiting
// the turn naps a millisecond for what comes, so that a loop of pumps does not spin.
void QtMachine::ProcessEvents() {
  if (refresh_) refresh_();
  FlushDisplay();
  WaitForEvents(std::chrono::steady_clock::now() + std::chrono::milliseconds(1));
}

void QtMachine::ProcessEventsUntil(std::uint32_t tick) {
  const std::uint64_t keyChanges = keys_.Changes();
  const std::uint64_t commands = commands_;
  if (refresh_) refresh_();
  FlushDisplay();
  if (IsDue(GetTickCount(), tick, 0)) {
    QAbstractEventDispatcher::instance()->processEvents(QEventLoop::AllEvents);
    FlushDisplay();
    return;
  }
  // Each turn of the wait processes what is waiting before it sleeps.
  while (!InputSince(keyChanges, commands) && !IsDue(GetTickCount(), tick, 0)) {
    if (!PumpHooksPollDuringWaits()) {
      WaitForEvents(MomentOf(tick));
      // A pad's device woke the wait: its news go to the key poll now.
      if (PumpHooksHaveNews()) RunPumpHooks();
      continue;
    }
    // A plugged-in pad is read every few milliseconds of the wait, so that its buttons wake the
    // game as soon as the keyboard's keys do.
    const auto poll = std::chrono::steady_clock::now() + std::chrono::milliseconds(PumpHookPollMs);
    WaitForEvents(std::min(MomentOf(tick), poll));
    RunPumpHooks();
  }
}
