#include "host/runtime_folder.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <string>

namespace fs = std::filesystem;

namespace {

constexpr mode_t PrivateMode = 0700;
constexpr mode_t PermissionBits = 07777;
// Folders tried under /tmp before giving up: another user may have made the first few.
constexpr int FallbackAttempts = 8;

// Makes the folder when it is missing and brings a folder made just now to 0700 whatever the
// umask. A folder that was there already is used only as it is.
bool MakePrivate(const fs::path& folder, uid_t player) {
  if (::mkdir(folder.c_str(), PrivateMode) == 0) {
    const int fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
    if (fd < 0) return false;
    const bool changed = ::fchmod(fd, PrivateMode) == 0;
    ::close(fd);
    if (!changed) return false;
  } else if (errno != EEXIST) {
    return false;
  }
  return PrivateFolder(folder, player);
}

fs::path TempFolder() {
  const char* tmp = std::getenv("TMPDIR");
  if (tmp != nullptr && tmp[0] == '/') return tmp;
  return "/tmp";
}

}  // namespace

bool PrivateFolder(const fs::path& folder, uid_t owner) {
  struct stat st {};
  if (::lstat(folder.c_str(), &st) != 0) return false;
  return S_ISDIR(st.st_mode) && st.st_uid == owner && (st.st_mode & PermissionBits) == PrivateMode;
}

fs::path ChoosePrivateRuntimeFolder(const char* runtimeDir, const fs::path& tempFolder,
                                    uid_t player) {
  if (runtimeDir != nullptr && runtimeDir[0] == '/' && PrivateFolder(runtimeDir, player))
    return runtimeDir;
  const std::string base = "poromuni-" + std::to_string(player);
  for (int attempt = 0; attempt < FallbackAttempts; ++attempt) {
    const fs::path folder =
        tempFolder / (attempt == 0 ? base : base + "-" + std::to_string(attempt));
    if (MakePrivate(folder, player)) return folder;
  }
  return {};
}

fs::path PrivateRuntimeFolder() {
  return ChoosePrivateRuntimeFolder(std::getenv("XDG_RUNTIME_DIR"), TempFolder(), ::getuid());
}
