// The platform on a real Qt window: a monotonic millisecond tick, the window's own keyboard, and
// an event pump that sleeps instead of spinning.
#pragma once

#include <QElapsedTimer>
#include <QTimer>
#include <functional>
#include <memory>
#include <random>
#include <string>

#include "platform/key_state.h"
#include "platform/platform.h"
#include "platform/single_copy.h"

class QWidget;

class QtPlatform : public Platform {
 public:
  QtPlatform();
  ~QtPlatform() override;
  // The window that the message boxes belong to and that is shown and centred, with its title
  // for the boxes' captions; `refresh` brings the window up to date before each pump.
  void AttachWindow(QWidget* window, std::string title, std::function<void()> refresh) {
    window_ = window;
    title_ = std::move(title);
    refresh_ = std::move(refresh);
  }
  KeyState& Keys() { return keys_; }
  // The window's menu hands its commands over here.
  void Command(MenuCommand command) { Dispatch(command); }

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

 protected:
  void ProcessEvents() override;
  void ProcessEventsUntil(std::uint32_t tick) override;

 private:
  void WaitForEvents(int ms);
  void PaintNow();
  QWidget* window_ = nullptr;
  std::string title_;
  std::function<void()> refresh_;
  KeyState keys_;
  QElapsedTimer clock_;
  QTimer wake_;
  std::mt19937_64 random_;
  SingleCopy singleCopy_;
};
