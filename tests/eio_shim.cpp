// Loaded with LD_PRELOAD into a program that a test starts: every read of the file that
// POROMUNI_EIO_FILE names fails with an I/O error, as on a failing disk. The file is known by its
// device and inode, looked at on each read, so a read fails however the file was opened (open,
// openat, fopen, a stream) and whatever its name on the command line; nothing else is touched.
#include <dlfcn.h>
#include <sys/stat.h>
#include <sys/types.h>

#include <cerrno>
#include <cstddef>
#include <cstdlib>

namespace {

struct FailingFile {
  bool Named = false;
  dev_t Device = 0;
  ino_t Inode = 0;
};

const FailingFile& Failing() {
  static const FailingFile failing = [] {
    FailingFile file;
    struct stat st {};
    const char* path = std::getenv("POROMUNI_EIO_FILE");
    if (path != nullptr && ::stat(path, &st) == 0) file = {true, st.st_dev, st.st_ino};
    return file;
  }();
  return failing;
}

bool Fails(int fd) {
  const FailingFile& failing = Failing();
  struct stat st {};
  return failing.Named && ::fstat(fd, &st) == 0 && st.st_dev == failing.Device &&
         st.st_ino == failing.Inode;
}

template <typename Function>
Function Next(const char* name) {
  return reinterpret_cast<Function>(::dlsym(RTLD_NEXT, name));
}

using Read = ssize_t (*)(int, void*, std::size_t);
using CheckedRead = ssize_t (*)(int, void*, std::size_t, std::size_t);

}  // namespace

extern "C" ssize_t read(int fd, void* buffer, std::size_t count) {
  static const Read next = Next<Read>("read");
  if (Fails(fd)) {
    errno = EIO;
    return -1;
  }
  return next(fd, buffer, count);
}

// What a read into a buffer of known size becomes in a build with checked string functions.
extern "C" ssize_t __read_chk(int fd, void* buffer, std::size_t count, std::size_t size) {
  static const CheckedRead next = Next<CheckedRead>("__read_chk");
  if (Fails(fd)) {
    errno = EIO;
    return -1;
  }
  return next(fd, buffer, count, size);
}
