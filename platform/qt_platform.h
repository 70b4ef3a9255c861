// The platform on a real Qt window: a monotonic millisecond tick, the window's own keyboard, and
// an event pump that sleeps instead of spinning.
#pragma once

#include <QElapsedTimer>
#include <QTimer>
#include <memory>
#include <random>

#include "platform/key_state.h"
#include "platform/platform.h"
#include "platform/single_copy.h"

class GameWindow;

class QtPlatform : public Platform {
 public:
  QtPlatform();
  ~QtPlatform() override;
  void AttachWindow(GameWindow* window) { window_ = window; }
  KeyState& Keys() { return keys_; }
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
  GameWindow* window_ = nullptr;
  KeyState keys_;
  QElapsedTimer clock_;
  QTimer wake_;
  std::mt19937_64 random_;
  SingleCopy singleCopy_;
};
