#include "shell/copy_meeting.h"

#include <fcntl.h>
#include <poll.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <QCryptographicHash>
#include <cerrno>
#include <cstring>
#include <string_view>

namespace fs = std::filesystem;

namespace {

constexpr std::string_view Request = "front\n";
constexpr std::string_view Answer = "shown\n";
constexpr int Backlog = 8;
constexpr int NameDigits = 24;

bool Address(const fs::path& place, sockaddr_un& address) {
  address = {};
  address.sun_family = AF_UNIX;
  const std::string& name = place.native();
  if (name.size() >= sizeof address.sun_path) return false;
  std::memcpy(address.sun_path, name.c_str(), name.size() + 1);
  return true;
}

int NewSocket() {
  return ::socket(AF_UNIX, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
}

int MillisecondsLeft(std::chrono::steady_clock::time_point until) {
  const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
      until - std::chrono::steady_clock::now());
  return left.count() > 0 ? static_cast<int>(left.count()) : 0;
}

// Waits for `events` on `fd` until the moment; false when the moment passed first.
bool WaitFor(int fd, short events, std::chrono::steady_clock::time_point until) {
  for (;;) {
    pollfd entry{fd, events, 0};
    const int n = ::poll(&entry, 1, MillisecondsLeft(until));
    if (n < 0 && errno == EINTR) continue;
    return n > 0 && (entry.revents & events) != 0;
  }
}

bool Talk(int fd, const sockaddr_un& address, std::chrono::steady_clock::time_point until) {
  if (::connect(fd, reinterpret_cast<const sockaddr*>(&address), sizeof address) != 0) {
    if (errno != EINPROGRESS && errno != EAGAIN) return false;
    if (!WaitFor(fd, POLLOUT, until)) return false;
    int error = 0;
    socklen_t size = sizeof error;
    if (::getsockopt(fd, SOL_SOCKET, SO_ERROR, &error, &size) != 0 || error != 0) return false;
  }
  if (::send(fd, Request.data(), Request.size(), MSG_NOSIGNAL) !=
      static_cast<ssize_t>(Request.size()))
    return false;
  std::string heard;
  char buffer[Answer.size()];
  while (heard.size() < Answer.size()) {
    if (!WaitFor(fd, POLLIN, until)) return false;
    const ssize_t n = ::recv(fd, buffer, Answer.size() - heard.size(), 0);
    if (n < 0 && (errno == EINTR || errno == EAGAIN)) continue;
    if (n <= 0) return false;
    heard.append(buffer, static_cast<std::size_t>(n));
  }
  return heard == Answer;
}

// Only the player's own copies are listened to; the folder is private too, but a socket passed
// on by another program is not.
bool CallerIsThePlayer(int fd) {
  ucred peer{};
  socklen_t size = sizeof peer;
  return ::getsockopt(fd, SOL_SOCKET, SO_PEERCRED, &peer, &size) == 0 && peer.uid == ::getuid();
}

std::string PlaceName(const fs::path& folder, const char* suffix) {
  const QByteArray bytes(folder.native().data(), static_cast<qsizetype>(folder.native().size()));
  const QByteArray digest =
      QCryptographicHash::hash(bytes, QCryptographicHash::Sha256).toHex().left(NameDigits);
  return "poromuni-" + digest.toStdString() + suffix;
}

int OpenReserve() {
  return ::open("/dev/null", O_RDONLY | O_CLOEXEC);
}

}  // namespace

fs::path MeetingPlace(const fs::path& runtimeFolder, const fs::path& folder) {
  return runtimeFolder / PlaceName(folder, ".sock");
}

fs::path LockPlace(const fs::path& runtimeFolder, const fs::path& folder) {
  return runtimeFolder / PlaceName(folder, ".lock");
}

bool AskToComeForward(const fs::path& place, std::chrono::milliseconds within) {
  sockaddr_un address{};
  if (!Address(place, address)) return false;
  const int fd = NewSocket();
  if (fd < 0) return false;
  const bool answered = Talk(fd, address, std::chrono::steady_clock::now() + within);
  ::close(fd);
  return answered;
}

std::unique_ptr<CopyListener> CopyListener::Listen(const fs::path& place,
                                                   std::function<void()> onRequest) {
  sockaddr_un address{};
  if (!Address(place, address)) return nullptr;
  const int fd = NewSocket();
  if (fd < 0) return nullptr;
  // Only the copy holding the lock listens, so a socket found here was left by one that ended.
  ::unlink(place.c_str());
  if (::bind(fd, reinterpret_cast<const sockaddr*>(&address), sizeof address) != 0 ||
      ::listen(fd, Backlog) != 0) {
    ::close(fd);
    return nullptr;
  }
  return std::unique_ptr<CopyListener>(new CopyListener(fd, place, std::move(onRequest)));
}

CopyListener::CopyListener(int listener, fs::path place, std::function<void()> onRequest)
    : listener_(listener),
      place_(std::move(place)),
      reserve_(OpenReserve()),
      onRequest_(std::move(onRequest)),
      accepting_(listener, QSocketNotifier::Read) {
  QObject::connect(&accepting_, &QSocketNotifier::activated, [this] { AcceptAll(); });
  for (Line& line : lines_) {
    line.Readable.setEnabled(false);
    line.Deadline.setSingleShot(true);
    line.Deadline.setInterval(CallerDeadline);
    QObject::connect(&line.Readable, &QSocketNotifier::activated, [this, &line] { Hear(line); });
    QObject::connect(&line.Deadline, &QTimer::timeout, [&line] { HangUp(line); });
    line.Heard.reserve(Request.size());
  }
}

CopyListener::~CopyListener() {
  for (Line& line : lines_) HangUp(line);
  accepting_.setEnabled(false);
  ::close(listener_);
  ::unlink(place_.c_str());
  if (reserve_ >= 0) ::close(reserve_);
}

int CopyListener::CallersHeld() const {
  int held = 0;
  for (const Line& line : lines_) held += line.Fd >= 0;
  return held;
}

void CopyListener::AcceptAll() {
  for (;;) {
    const int fd = ::accept4(listener_, nullptr, nullptr, SOCK_NONBLOCK | SOCK_CLOEXEC);
    if (fd >= 0) {
      Take(fd);
      continue;
    }
    if (errno == EINTR || errno == ECONNABORTED) continue;
    // With no descriptor left the caller would wait in the queue and wake the listener again
    // and again: the spare descriptor makes room to hang up on it.
    if ((errno == EMFILE || errno == ENFILE) && reserve_ >= 0) {
      ::close(reserve_);
      const int refused = ::accept4(listener_, nullptr, nullptr, SOCK_CLOEXEC);
      if (refused >= 0) ::close(refused);
      reserve_ = OpenReserve();
      if (refused >= 0) continue;
    }
    return;
  }
}

void CopyListener::Take(int fd) {
  if (CallerIsThePlayer(fd)) {
    for (Line& line : lines_) {
      if (line.Fd >= 0) continue;
      line.Fd = fd;
      line.Heard.clear();
      line.Readable.setSocket(fd);
      line.Readable.setEnabled(true);
      line.Deadline.start();
      return;
    }
  }
  ::close(fd);  // every line is busy: the caller tries again
}

void CopyListener::Hear(Line& line) {
  char buffer[Request.size()];
  const ssize_t n = ::recv(line.Fd, buffer, Request.size() - line.Heard.size(), 0);
  if (n < 0 && (errno == EINTR || errno == EAGAIN)) return;
  if (n <= 0) {
    HangUp(line);
    return;
  }
  line.Heard.append(buffer, static_cast<std::size_t>(n));
  if (line.Heard.size() < Request.size()) {
    if (Request.starts_with(line.Heard)) return;
    HangUp(line);
    return;
  }
  if (line.Heard == Request) {
    if (onRequest_) onRequest_();
    ::send(line.Fd, Answer.data(), Answer.size(), MSG_NOSIGNAL | MSG_DONTWAIT);
  }
  HangUp(line);
}

void CopyListener::HangUp(Line& line) {
  if (line.Fd < 0) return;
  line.Readable.setEnabled(false);
  line.Deadline.stop();
  ::close(line.Fd);
  line.Fd = -1;
}
