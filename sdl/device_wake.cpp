#include "sdl/device_wake.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>

DeviceWake::DeviceWake(const char* path, std::function<void()> onReady)
    : onReady_(std::move(onReady)) {
  if (path == nullptr) return;
  fd_ = ::open(path, O_RDONLY | O_NONBLOCK | O_CLOEXEC);
  if (fd_ < 0) return;
  notifier_ = std::make_unique<QSocketNotifier>(fd_, QSocketNotifier::Read);
  QObject::connect(notifier_.get(), &QSocketNotifier::activated, [this] { Drain(); });
}

DeviceWake::~DeviceWake() {
  notifier_.reset();
  if (fd_ >= 0) ::close(fd_);
}

// What the device sent is only a wake-up here (SDL reads its own copy), so it is read away; a
// device that has gone (end of file, or an error other than having nothing more) is no longer
// watched, so that it cannot keep waking the game.
void DeviceWake::Drain() {
  char sent[512];
  for (;;) {
    const ssize_t got = ::read(fd_, sent, sizeof sent);
    if (got > 0) continue;
    if (got < 0 && errno == EINTR) continue;
    if (got == 0 || (errno != EAGAIN && errno != EWOULDBLOCK)) notifier_->setEnabled(false);
    break;
  }
  onReady_();
}
