#include "shell/single_copy.h"

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <string>
#include <system_error>
#include <thread>

#include "shell/runtime_folder.h"

namespace fs = std::filesystem;

namespace {

constexpr std::chrono::milliseconds AskingPause{100};

void Say(const std::string& line) {
  std::fprintf(stderr, "poromuni: %s\n", line.c_str());
}

// The record file's folder as the system names it, made when it is the data folder that is
// made only when the records are first saved.
fs::path FolderOf(const fs::path& recordFile) {
  std::error_code ignored;
  fs::path folder = recordFile.parent_path();
  fs::create_directories(folder, ignored);
  const fs::path canonical = fs::weakly_canonical(folder, ignored);
  return canonical.empty() ? folder : canonical;
}

enum class Lock { Taken, HeldByAnother, Impossible };

// The lock is taken on the folder itself: nothing planted in the folder can stand in for it,
// and it is dropped with the last descriptor of the copy that holds it.
Lock TryLock(int folder, int& error) {
  if (folder < 0) return Lock::Impossible;
  if (::flock(folder, LOCK_EX | LOCK_NB) == 0) return Lock::Taken;
  error = errno;
  return error == EWOULDBLOCK ? Lock::HeldByAnother : Lock::Impossible;
}

}  // namespace

SingleCopy::~SingleCopy() {
  listener_.reset();
  if (lock_ >= 0) ::close(lock_);
}

bool SingleCopy::AnotherCopyHolds(const fs::path& recordFile, std::function<void()> onLaterStart) {
  if (decided_) return false;
  decided_ = true;
  return Decide(recordFile, std::move(onLaterStart));
}

bool SingleCopy::Decide(const fs::path& recordFile, std::function<void()> onLaterStart) {
  const fs::path runtime = PrivateRuntimeFolder();
  // Without a record file the copies of this player share one lock.
  const fs::path folder = recordFile.empty() ? runtime : FolderOf(recordFile);
  if (folder.empty()) {
    Say("no private folder to meet other copies in; this copy plays without looking for them");
    return false;
  }
  const int fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  int lockError = errno;
  Lock lock = TryLock(fd, lockError);
  const fs::path place = runtime.empty() ? fs::path() : MeetingPlace(runtime, folder);
  const auto until = std::chrono::steady_clock::now() + AskingTime;
  // A copy that has just taken the lock may not be listening yet, and one that has just ended
  // leaves the lock free: ask again until one or the other shows.
  while (lock == Lock::HeldByAnother) {
    const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
        until - std::chrono::steady_clock::now());
    if (!place.empty() && AskToComeForward(place, left)) {
      ::close(fd);
      return true;
    }
    if (std::chrono::steady_clock::now() >= until) break;
    std::this_thread::sleep_for(AskingPause);
    lock = TryLock(fd, lockError);
  }
  switch (lock) {
    case Lock::Taken:
      lock_ = fd;
      if (!place.empty()) listener_ = CopyListener::Listen(place, std::move(onLaterStart));
      if (listener_ == nullptr)
        Say("cannot listen for later copies at \"" + place.string() +
            "\"; a later copy will play beside this one");
      return false;
    case Lock::HeldByAnother:
      Say("another copy holds \"" + folder.string() + "\" but did not answer; this copy plays too");
      break;
    case Lock::Impossible:
      Say("cannot lock \"" + folder.string() + "\": " + std::strerror(lockError) +
          "; this copy plays without looking for others");
      break;
  }
  if (fd >= 0) ::close(fd);
  return false;
}
