#include "shell/single_copy.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <string>
#include <system_error>
#include <thread>

#include "host/runtime_folder.h"
#include "platform/language.h"

namespace fs = std::filesystem;

namespace {

constexpr std::chrono::milliseconds AskingPause{100};
constexpr mode_t LockFileMode = S_IRUSR | S_IWUSR;
// Something found where the lock file goes is cleared away at most this often before giving up.
constexpr int LockFileAttempts = 2;

void Say(const std::string& line) {
  std::fprintf(stderr, "poromuni: %s\n", line.c_str());
}

// The record file's folder as the system names it, so that every way of reaching it gives the
// same lock.
fs::path FolderOf(const fs::path& recordFile) {
  std::error_code ignored;
  const fs::path folder = recordFile.parent_path();
  const fs::path canonical = fs::weakly_canonical(folder, ignored);
  return canonical.empty() ? folder : canonical;
}

bool RegularFile(int fd) {
  struct stat st {};
  return ::fstat(fd, &st) == 0 && S_ISREG(st.st_mode);
}

// What stands where the lock file goes but is no file: a link, a folder, a socket or a pipe.
bool NoFileInThePlace(int openError) {
  return openError == ELOOP || openError == EISDIR || openError == ENXIO;
}

// The lock file, made when it is missing; every copy opens the same file, so none is ever
// removed. Only the player can enter the private runtime folder, so anything else in its place
// was left by the player's own programs: it is cleared away, so that it locks no one out.
int OpenLockFile(const fs::path& at, int& error) {
  for (int attempt = 0; attempt < LockFileAttempts; ++attempt) {
    const int fd =
        ::open(at.c_str(), O_RDONLY | O_CREAT | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC, LockFileMode);
    if (fd >= 0 && RegularFile(fd)) {
      (void)::fchmod(fd, LockFileMode);  // whatever the umask left, every later copy opens it
      return fd;
    }
    error = fd < 0 ? errno : ENXIO;
    if (fd >= 0) ::close(fd);
    if (!NoFileInThePlace(error)) return -1;
    if (::unlink(at.c_str()) != 0 && ::rmdir(at.c_str()) != 0 && errno != ENOENT) return -1;
  }
  return -1;
}

enum class Lock { Taken, HeldByAnother, Impossible };

// The lock is dropped with the last descriptor of the copy that holds it.
Lock TryLock(int fd, int& error) {
  if (fd < 0) return Lock::Impossible;
  if (::flock(fd, LOCK_EX | LOCK_NB) == 0) return Lock::Taken;
  error = errno;
  return error == EWOULDBLOCK ? Lock::HeldByAnother : Lock::Impossible;
}

}  // namespace

SingleCopy::~SingleCopy() {
  listener_.reset();
  if (lock_ >= 0) ::close(lock_);
}

SingleCopy::Start SingleCopy::Decide(const fs::path& recordFile, LaterCopyRequests requests,
                                     const std::optional<fs::path>& replayFile) {
  if (decided_) return Start::Plays;
  decided_ = true;
  return FirstDecision(recordFile, std::move(requests), replayFile);
}

namespace {

// One try at the running copy; none while it gave no answer.
std::optional<SingleCopy::Start> AskRunningCopy(const fs::path& place,
                                                const std::optional<fs::path>& replayFile,
                                                std::chrono::milliseconds within) {
  using Start = SingleCopy::Start;
  if (!replayFile) {
    if (AskToComeForward(place, within)) return Start::CameForward;
    return std::nullopt;
  }
  if (replayFile->native().size() > MaxHandedPathBytes) {
    Say(Filled(Said("StandardError",
                    "「%1」は道のりが %2 バイトより長いので、動いているコピーに渡せません"),
               {replayFile->string(), std::to_string(MaxHandedPathBytes)}));
    return Start::NotHandedOver;
  }
  const HandOverAnswer answer = HandReplayOver(place, *replayFile, within);
  switch (answer.Said) {
    case HandOverAnswer::Outcome::Playing:
      return Start::HandedOver;
    case HandOverAnswer::Outcome::Refused:
      // The running copy gives its reason as the game keeps it, to be told in this copy's language.
      Say(Filled(Said("StandardError", "動いているコピーは「%1」を再生しません: %2"),
                 {replayFile->string(), Shown(answer.Reason)}));
      return Start::NotHandedOver;
    case HandOverAnswer::Outcome::Unanswered:
      break;
  }
  return std::nullopt;
}

}  // namespace

SingleCopy::Start SingleCopy::FirstDecision(const fs::path& recordFile, LaterCopyRequests requests,
                                            const std::optional<fs::path>& replayFile) {
  const fs::path runtime = PrivateRuntimeFolder();
  if (runtime.empty()) {
    Say(Said(
        "StandardError",
        "ほかのコピーと会うための自分だけのフォルダーがないので、ほかのコピーを探さずに遊びます"));
    return Start::Plays;
  }
  // Without a record file the copies of this player share one lock.
  const fs::path folder = recordFile.empty() ? runtime : FolderOf(recordFile);
  const fs::path lockFile = LockPlace(runtime, folder);
  int lockError = 0;
  const int fd = OpenLockFile(lockFile, lockError);
  Lock lock = TryLock(fd, lockError);
  const fs::path place = MeetingPlace(runtime, folder);
  const auto until = std::chrono::steady_clock::now() + AskingTime;
  // A copy that has just taken the lock may not be listening yet, and one that has just ended
  // leaves the lock free: ask again until one or the other shows.
  while (lock == Lock::HeldByAnother) {
    const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
        until - std::chrono::steady_clock::now());
    if (const auto start = AskRunningCopy(place, replayFile, left)) {
      ::close(fd);
      return *start;
    }
    if (std::chrono::steady_clock::now() >= until) break;
    std::this_thread::sleep_for(AskingPause);
    lock = TryLock(fd, lockError);
  }
  switch (lock) {
    case Lock::Taken:
      lock_ = fd;
      listener_ = CopyListener::Listen(place, std::move(requests));
      if (listener_ == nullptr)
        Say(Filled(Said("StandardError",
                        "後から起動したコピーを「%1」で待てないので、後のコピーはこのコピーと並んで"
                        "遊びます"),
                   {place.string()}));
      return Start::Plays;
    case Lock::HeldByAnother:
      if (replayFile) {
        Say(Filled(Said("StandardError",
                        "「%1」を「%2」を使っているコピーに渡せません。応答がないか、リプレイの"
                        "ファイルを受け取らない版です"),
                   {replayFile->string(), folder.string()}));
        ::close(fd);
        return Start::NotHandedOver;
      }
      Say(Filled(Said("StandardError",
                      "ほかのコピーが「%1」を使っていますが応答がないので、このコピーも遊びます"),
                 {folder.string()}));
      break;
    case Lock::Impossible:
      Say(Filled(
          Said("StandardError", "「%1」をロックできません (%2)。ほかのコピーを探さずに遊びます"),
          {lockFile.string(), std::strerror(lockError)}));
      break;
  }
  if (fd >= 0) ::close(fd);
  return Start::Plays;
}
