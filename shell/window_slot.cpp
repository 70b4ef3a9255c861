#include "shell/window_slot.h"

#include <unistd.h>

#include <QDir>
#include <QStandardPaths>

namespace {

QString RuntimeFolder() {
  const QString dir = qEnvironmentVariableIsEmpty("XDG_RUNTIME_DIR")
                          ? QDir::tempPath() + QStringLiteral("/poromuni-%1").arg(::getuid())
                          : QStandardPaths::writableLocation(QStandardPaths::RuntimeLocation);
  QDir().mkpath(dir);
  return dir;
}

}  // namespace

int WindowSlot::Number() {
  if (number_ >= 0) return number_;
  const QString folder = RuntimeFolder();
  for (int place = 0; place < Places; ++place) {
    auto lock =
        std::make_unique<QLockFile>(folder + QStringLiteral("/poromuni-window-%1.lock").arg(place));
    lock->setStaleLockTime(0);
    if (lock->tryLock(0)) {
      lock_ = std::move(lock);
      return number_ = place;
    }
    // A folder that takes no lock gives no places: the window opens at the centre.
    if (lock->error() != QLockFile::LockFailedError) return number_ = 0;
  }
  return number_ = Places - 1;
}
