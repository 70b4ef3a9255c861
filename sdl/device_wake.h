// Wakes the game's wait as soon as an input device has something to tell: SDL reads a pad only
// when it is pumped and keeps its descriptors to itself, so the game watches the pad's device
// file through a descriptor of its own (every reader of an input device is sent every event)
// instead of pumping SDL every few milliseconds while it waits.
#pragma once

#include <QSocketNotifier>
#include <functional>
#include <memory>

class DeviceWake {
 public:
  // Watches the device file at `path`; `onReady` runs, from the toolkit's event loop, whenever
  // the device has sent something. A file that cannot be opened is not watched.
  DeviceWake(const char* path, std::function<void()> onReady);
  ~DeviceWake();
  DeviceWake(const DeviceWake&) = delete;
  DeviceWake& operator=(const DeviceWake&) = delete;

  // False when the file could not be opened or has gone away.
  bool Watching() const { return notifier_ != nullptr && notifier_->isEnabled(); }

 private:
  void Drain();

  int fd_ = -1;
  std::unique_ptr<QSocketNotifier> notifier_;
  std::function<void()> onReady_;
};
