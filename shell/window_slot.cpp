#include "shell/window_slot.h"

#include <QFile>
#include <QString>

#include "host/runtime_folder.h"

int WindowSlot::Number() {
  if (number_ >= 0) return number_;
  // The player's private runtime folder, where no other user can take or fake a place.
  const std::filesystem::path runtime = PrivateRuntimeFolder();
  if (runtime.empty()) return number_ = 0;
  const QString folder = QFile::decodeName(runtime.c_str());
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
