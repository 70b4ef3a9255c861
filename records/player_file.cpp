#include "records/player_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <new>
#include <stdexcept>

namespace {

// Bytes asked of the system at a time: a file whose size the system does not know (as many under
// /proc) is read in such steps until it ends or passes the limit.
constexpr std::size_t ReadStep = 64 * 1024;

PlayerFile Failed(FileFault fault, int error) {
  PlayerFile file;
  file.Fault = fault;
  file.Error = error;
  return file;
}

FileFault OpenFault(int error) {
  switch (error) {
    case ENOENT:
      return FileFault::Missing;
    case ENOTDIR:
      return FileFault::NoFolder;
    case ELOOP:
      return FileFault::Loop;
    case EACCES:
    case EPERM:
      return FileFault::NoPermission;
    case EISDIR:
      return FileFault::Folder;
    default:
      return FileFault::Unopenable;
  }
}

// What stands in the file's place when it is not a regular file, with the errno that tells it.
PlayerFile NotAFile(mode_t mode) {
  if (S_ISDIR(mode)) return Failed(FileFault::Folder, EISDIR);
  if (S_ISFIFO(mode) || S_ISSOCK(mode)) return Failed(FileFault::Pipe, EINVAL);
  return Failed(FileFault::Device, EINVAL);
}

// Reads to the end of the file, or until more than `limit` bytes have come.
PlayerFile ReadToEnd(int fd, std::size_t limit, std::size_t expected) {
  const std::size_t most = limit == SIZE_MAX ? limit : limit + 1;
  PlayerFile file;
  file.Bytes.reserve(std::min(expected, most - 1) + 1);
  while (file.Bytes.size() < most) {
    const std::size_t at = file.Bytes.size();
    const std::size_t step = std::min(ReadStep, most - at);
    file.Bytes.resize(at + step);
    const ssize_t n = ::read(fd, file.Bytes.data() + at, step);
    const int error = errno;
    file.Bytes.resize(at + static_cast<std::size_t>(std::max<ssize_t>(n, 0)));
    if (n < 0 && error == EINTR) continue;
    if (n < 0) return Failed(FileFault::ReadError, error);
    if (n == 0) return file;
  }
  return Failed(FileFault::TooLarge, EFBIG);
}

PlayerFile ReadOpened(int fd, std::size_t limit) {
  struct stat st {};
  if (::fstat(fd, &st) != 0) return Failed(FileFault::ReadError, errno);
  if (!S_ISREG(st.st_mode)) return NotAFile(st.st_mode);
  const auto size = static_cast<std::uintmax_t>(st.st_size);
  if (size > limit) return Failed(FileFault::TooLarge, EFBIG);
  try {
    return ReadToEnd(fd, limit, static_cast<std::size_t>(size));
  } catch (const std::bad_alloc&) {
    return Failed(FileFault::TooLarge, ENOMEM);
  } catch (const std::length_error&) {
    return Failed(FileFault::TooLarge, ENOMEM);
  }
}

}  // namespace

PlayerFile ReadPlayerFile(const std::filesystem::path& path, std::size_t limit) noexcept {
  // Not waiting in open keeps a FIFO in the file's place from hanging the game, and a terminal
  // there never becomes the game's.
  const int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
  if (fd < 0) return Failed(OpenFault(errno), errno);
  PlayerFile file = ReadOpened(fd, limit);
  ::close(fd);
  return file;
}
