#include "records/file_store.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <random>
#include <string>

namespace fs = std::filesystem;

namespace {

constexpr mode_t NewFileMode = 0644;
constexpr mode_t PermissionBits = 07777;
constexpr int TemporaryAttempts = 16;

// The errno of something in the file's place that is not a regular file.
int NotAFileError(mode_t mode) {
  return S_ISDIR(mode) ? EISDIR : EINVAL;
}

bool WriteAll(int fd, std::span<const std::uint8_t> bytes) {
  while (!bytes.empty()) {
    const ssize_t n = ::write(fd, bytes.data(), bytes.size());
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) {
      if (n == 0) errno = EIO;
      return false;
    }
    bytes = bytes.subspan(static_cast<std::size_t>(n));
  }
  return true;
}

fs::path FolderOf(const fs::path& path) {
  return path.parent_path().empty() ? fs::path("/") : path.parent_path();
}

// What may be replaced: nothing yet, or a regular file that can be read and that its owner has
// not made read-only. Gives the permissions the new file takes over.
ReplaceOutcome CheckReplaceable(const fs::path& path, mode_t& mode) {
  if (!path.is_absolute()) return {ReplaceStep::Checking, EINVAL};
  struct stat st {};
  if (::stat(path.c_str(), &st) != 0) {
    return errno == ENOENT ? ReplaceOutcome{} : ReplaceOutcome{ReplaceStep::Checking, errno};
  }
  if (!S_ISREG(st.st_mode)) return {ReplaceStep::Checking, NotAFileError(st.st_mode)};
  if ((st.st_mode & S_IWUSR) == 0) return {ReplaceStep::ReadOnly, EACCES};
  // A file that cannot be read may hold tables the player wants back; it is left alone.
  const int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
  if (fd < 0) return {ReplaceStep::Checking, errno};
  ::close(fd);
  mode = st.st_mode & PermissionBits;
  return {};
}

// Removes what an interrupted replace left behind. Only links, files and FIFOs under the
// temporaries' names go; removing a link never touches what it points to.
void RemoveStaleTemporaries(const fs::path& path) {
  const std::string prefix = TemporaryPrefix(path);
  const fs::path folder = FolderOf(path);
  DIR* dir = ::opendir(folder.c_str());
  if (dir == nullptr) return;
  while (const dirent* entry = ::readdir(dir)) {
    const std::string name = entry->d_name;
    if (name.compare(0, prefix.size(), prefix) != 0) continue;
    const fs::path stale = folder / name;
    struct stat st {};
    if (::lstat(stale.c_str(), &st) != 0) continue;
    if (S_ISREG(st.st_mode) || S_ISLNK(st.st_mode) || S_ISFIFO(st.st_mode)) ::unlink(stale.c_str());
  }
  ::closedir(dir);
}

// A new temporary of the player's own beside the file: never an existing file, never followed
// through a link.
int CreateTemporary(const fs::path& path, mode_t mode, fs::path& temporary) {
  std::random_device random;
  for (int attempt = 0; attempt < TemporaryAttempts; ++attempt) {
    char suffix[16];
    std::snprintf(suffix, sizeof suffix, "%08x", static_cast<unsigned>(random()));
    temporary = FolderOf(path) / (TemporaryPrefix(path) + suffix);
    const int fd =
        ::open(temporary.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
    if (fd >= 0) {
      if (::fchmod(fd, mode) == 0) return fd;
      const int error = errno;
      ::close(fd);
      ::unlink(temporary.c_str());
      errno = error;
      return -1;
    }
    if (errno != EEXIST) return -1;
  }
  return -1;
}

// The rename reaches the disk with the folder.
void FlushFolder(const fs::path& path) {
  const int dir = ::open(FolderOf(path).c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (dir < 0) return;
  ::fsync(dir);
  ::close(dir);
}

}  // namespace

std::string TemporaryPrefix(const fs::path& path) {
  return path.filename().native() + ".tmp";
}

ReplaceOutcome ReplaceStoredFile(const fs::path& path, std::span<const std::uint8_t> bytes) {
  mode_t mode = NewFileMode;
  if (const ReplaceOutcome check = CheckReplaceable(path, mode); !check.Succeeded()) return check;
  RemoveStaleTemporaries(path);
  fs::path temporary;
  const int fd = CreateTemporary(path, mode, temporary);
  if (fd < 0) return {ReplaceStep::Creating, errno};
  ReplaceOutcome outcome;
  if (!WriteAll(fd, bytes)) {
    outcome = {ReplaceStep::Writing, errno};
  } else if (::fsync(fd) != 0) {
    outcome = {ReplaceStep::Flushing, errno};
  }
  if (::close(fd) != 0 && outcome.Succeeded()) outcome = {ReplaceStep::Closing, errno};
  if (outcome.Succeeded() && ::rename(temporary.c_str(), path.c_str()) != 0)
    outcome = {ReplaceStep::Renaming, errno};
  if (!outcome.Succeeded()) {
    ::unlink(temporary.c_str());
    return outcome;
  }
  FlushFolder(path);
  return outcome;
}
