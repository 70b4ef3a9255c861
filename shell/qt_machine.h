// The machine of a real Qt window: a monotonic millisecond tick, the window's own keyboard, and
// an event pump that sleeps instead of spinning, woken by a timer armed for the exact moment
// that the game waits for. What comes through the window's menu and its closing goes to the
// machine's keeper.
#pragma once

#include <QSocketNotifier>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <random>
#include <string>

#include "platform/key_state.h"
#include "platform/machine.h"
#include "shell/single_copy.h"
#include "shell/window_slot.h"

class QWidget;
struct xcb_connection_t;

class QtMachine : public Machine {
 public:
  QtMachine();
  ~QtMachine() override;
  // The window that the message boxes belong to and that is shown and centred, with its title
  // for the boxes' captions; `refresh` brings the window up to date before each pump.
  void AttachWindow(QWidget* window, std::string title, std::function<void()> refresh) {
    window_ = window;
    title_ = std::move(title);
    refresh_ = std::move(refresh);
  }
  KeyState& Keys() { return keys_; }
  // A copy started with a replay file hands it (an absolute path) to a copy that is running
  // already, rather than asking that one to come to the front.
  void HandOverToRunningCopy(std::filesystem::path replayFile) {
    handOver_ = std::move(replayFile);
  }
  // How the running copy plays a replay file that a later copy hands it: empty when it plays
  // it, else why not.
  void PlayHandedReplays(std::function<std::string(const std::filesystem::path&)> watch) {
    watchHanded_ = std::move(watch);
  }
  // The program's exit status for a copy that ended because another was running: not 0 when it
  // could not hand its replay file over.
  int LaterCopyStatus() const { return laterCopyStatus_; }
  // The window's menu hands its commands over here.
  void Command(MenuCommand command) {
    ++commands_;
    ReportMenuCommand(command);
  }

  std::uint32_t GetTickCount() override;
  std::int16_t GetAsyncKeyState(int vk) override { return keys_.Poll(vk); }
  void SeedRandomFromClock() override;
  double Random() override;
  void ShowMessage(const std::string& text) override;
  bool AskYesNo(const std::string& text) override;
  double TwipsPerPixelX() override;
  void ShowWindow() override;
  void CentreWindow() override;
  bool AnotherCopyRunning(const std::filesystem::path& recordFile) override;
  std::uint64_t KeyDowns() override { return keys_.KeyDowns(); }
  bool HasKeyboard() override;
  void IgnoreHeldKeys() override { keys_.IgnoreHeldKeys(); }
  void NoteDeadline(TimedStep what, std::int32_t delayMs, std::uint32_t due) override;
  void ProcessEvents() override;
  void ProcessEventsUntil(std::uint32_t tick) override;
  // Sleeps through the passes that would change nothing, to the next timed step.
  void ProcessEventsQuietlyUntil(std::uint32_t /*tick*/, std::uint32_t wake) override {
    ProcessEventsUntil(wake);
  }

 private:
  // Sleeps until an event comes or the clock reaches `until`, and processes what came.
  void WaitForEvents(std::chrono::steady_clock::time_point until);
  void ArmWakeTimer(std::chrono::steady_clock::time_point until);
  std::chrono::steady_clock::time_point MomentOf(std::uint32_t tick) const;
  void FlushDisplay();
  // A key went down or up, a menu command came, or the game must unwind or pause.
  bool InputSince(std::uint64_t keyChanges, std::uint64_t commands) const {
    return keys_.Changes() != keyChanges || commands_ != commands || WakeRequested();
  }
  std::chrono::steady_clock::duration SinceStart() const;
  void PaintNow();
  QWidget* window_ = nullptr;
  std::string title_;
  std::function<void()> refresh_;
  KeyState keys_;
  std::uint64_t commands_ = 0;  // menu commands so far
  std::chrono::steady_clock::time_point clockStart_;
  // A timer file that the event loop watches: arming it is one system call, and it fires on
  // the microsecond rather than on the next whole millisecond.
  int wakeTimer_ = -1;
  // The moment the wake timer is set for, until it goes off.
  std::optional<std::chrono::steady_clock::time_point> wakeArmedFor_;
  std::unique_ptr<QSocketNotifier> wakeNotifier_;
  xcb_connection_t* x11_ = nullptr;  // the X display's connection, when there is one
  std::mt19937_64 random_;
  SingleCopy singleCopy_;
  std::optional<std::filesystem::path> handOver_;
  std::function<std::string(const std::filesystem::path&)> watchHanded_;
  int laterCopyStatus_ = 0;
  WindowSlot windowSlot_;
  std::FILE* deadlineTrace_ = nullptr;
};
