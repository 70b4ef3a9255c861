#include "host/own_folder.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

namespace fs = std::filesystem;

namespace {

constexpr mode_t OwnerOnly = S_IRWXU;
// Everything beyond the owner's bits: the group's, the others' and the special bits.
constexpr mode_t BeyondOwner = 07077;

// A folder made just now takes 0700 whatever the umask took away; it is reopened without
// following a link, so nothing put in its place meanwhile is changed instead.
bool MakePrivate(const fs::path& folder) {
  if (::mkdir(folder.c_str(), OwnerOnly) != 0) return errno == EEXIST;
  const int fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
  if (fd < 0) return false;
  const bool changed = ::fchmod(fd, OwnerOnly) == 0;
  ::close(fd);
  return changed;
}

// The folder open at `fd` keeps only its owner's bits when it is the player's.
bool TightenIfOwn(int fd) {
  struct stat st {};
  if (::fstat(fd, &st) != 0 || !S_ISDIR(st.st_mode)) return false;
  if (st.st_uid == ::geteuid() && (st.st_mode & BeyondOwner) != 0)
    (void)::fchmod(fd, st.st_mode & OwnerOnly);  // a file system without modes keeps its own
  return true;
}

}  // namespace

bool KeepOwnFolder(const fs::path& folder) {
  if (folder.empty()) return false;
  fs::path along;
  for (const fs::path& part : folder) {
    along /= part;
    if (!MakePrivate(along)) return false;
  }
  // The folder itself is followed through a link of the player's, as the game uses it.
  const int fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) return false;
  const bool kept = TightenIfOwn(fd);
  ::close(fd);
  return kept;
}
