/*
 * Carries one short request and one line of answer over a Unix stream socket between two copies of
 * the game. The asking side blocks: it connects, sends and listens under one deadline, and a
 * failure on the way comes out as no answer. The listening side runs on Qt's event loop: a
 * connection gets a free line, its bytes gather there until Judge can tell what they are, then a
 * well-formed request is answered and the caller is hung up on. A timer per line drops slow
 * callers. Both sides share the heads and byte limits, so changing one changes the protocol.
 */
#include "shell/copy_meeting.h"

#include <fcntl.h>
#include <poll.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <QCryptographicHash>
#include <algorithm>
#include <cerrno>
#include <cstring>
#include <optional>
#include <string_view>

namespace fs = std::filesystem;

namespace {

// A request is one of these heads; a watch request goes on with the file's path and a NUL, the
// one byte that no path holds.
constexpr std::string_view FrontRequest = "front\n";
constexpr std::string_view WatchRequest = "watch\n";
constexpr std::size_t HeadBytes = FrontRequest.size();
static_assert(WatchRequest.size() == HeadBytes);
// 6 bytes of head, 4096 of path and the closing NUL: 4103 bytes.
constexpr std::size_t MaxRequestBytes = HeadBytes + MaxHandedPathBytes + 1;
// Each answer is one line.
constexpr std::string_view ShownAnswer = "shown\n";
constexpr std::string_view PlayingAnswer = "playing\n";
constexpr std::string_view RefusedAnswer = "refused ";
// 8 bytes of prefix, 1024 of reason and the newline: 1033 bytes, where HearLine stops listening.
constexpr std::size_t MaxAnswerBytes = RefusedAnswer.size() + MaxRefusalBytes + 1;
constexpr int Backlog = 8;
constexpr int NameDigits = 24;

// False when the path and its closing NUL do not fit in sun_path; a cut path would name another
// socket.
bool Address(const fs::path& place, sockaddr_un& address) {
  address = {};
  address.sun_family = AF_UNIX;
  const std::string& name = place.native();
  if (name.size() >= sizeof address.sun_path) return false;
  std::memcpy(address.sun_path, name.c_str(), name.size() + 1);
  return true;
}

// Non-blocking, so that waiting happens in poll, where the deadline holds, and AcceptAll can empty
// the queue without getting stuck.
int NewSocket() {
  return ::socket(AF_UNIX, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
}

// Never below zero, since poll takes a negative time as waiting for ever.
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
    // A signal cut the wait short: the next round works out the time left anew, so the deadline
    // does not move.
    if (n < 0 && errno == EINTR) continue;
    return n > 0 && (entry.revents & events) != 0;
  }
}

bool Connect(int fd, const sockaddr_un& address, std::chrono::steady_clock::time_point until) {
  if (::connect(fd, reinterpret_cast<const sockaddr*>(&address), sizeof address) == 0) return true;
  if (errno != EINPROGRESS && errno != EAGAIN) return false;
  if (!WaitFor(fd, POLLOUT, until)) return false;
  // Being writable tells only that the attempt is over; SO_ERROR tells whether it succeeded.
  int error = 0;
  socklen_t size = sizeof error;
  return ::getsockopt(fd, SOL_SOCKET, SO_ERROR, &error, &size) == 0 && error == 0;
}

bool SendAll(int fd, std::string_view bytes, std::chrono::steady_clock::time_point until) {
  while (!bytes.empty()) {
    // The send may take only part of the bytes, hence the loop. MSG_NOSIGNAL turns a vanished
    // listener into an error instead of a SIGPIPE that would end the process.
    const ssize_t n = ::send(fd, bytes.data(), bytes.size(), MSG_NOSIGNAL);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0 && errno == EAGAIN) {
      if (!WaitFor(fd, POLLOUT, until)) return false;
      continue;
    }
    if (n <= 0) return false;
    bytes.remove_prefix(static_cast<std::size_t>(n));
  }
  return true;
}

// The answer's line, with its newline, or nothing when none came whole in time.
std::optional<std::string> HearLine(int fd, std::chrono::steady_clock::time_point until) {
  std::string heard;
  char byte = 0;
  while (heard.size() < MaxAnswerBytes) {
    if (!WaitFor(fd, POLLIN, until)) return std::nullopt;
    const ssize_t n = ::recv(fd, &byte, 1, 0);
    if (n < 0 && (errno == EINTR || errno == EAGAIN)) continue;
    if (n <= 0) return std::nullopt;
    heard.push_back(byte);
    if (byte == '\n') return heard;
  }
  // As many bytes as the longest answer came without a newline, so this is no answer of the
  // protocol.
  return std::nullopt;
}

// Sends `request` to the copy listening at `place` and hears its answer's line.
std::optional<std::string> Ask(const fs::path& place, std::string_view request,
                               std::chrono::milliseconds within) {
  sockaddr_un address{};
  if (!Address(place, address)) return std::nullopt;
  const int fd = NewSocket();
  if (fd < 0) return std::nullopt;
  // One moment bounds connecting, sending and hearing together, so the three cannot add up to more
  // than `within`.
  const auto until = std::chrono::steady_clock::now() + within;
  std::optional<std::string> answer;
  if (Connect(fd, address, until) && SendAll(fd, request, until)) answer = HearLine(fd, until);
  ::close(fd);
  return answer;
}

enum class Heard { Partly, Front, Watch, Foul };

// What a caller has sent so far amounts to.
Heard Judge(std::string_view heard) {
  // "wat" may still become a request and is Partly; "wax" cannot and is Foul at once, without
  // waiting for the rest of the head.
  if (heard.size() < HeadBytes)
    return FrontRequest.starts_with(heard) || WatchRequest.starts_with(heard) ? Heard::Partly
                                                                              : Heard::Foul;
  if (heard == FrontRequest) return Heard::Front;
  if (!heard.starts_with(WatchRequest)) return Heard::Foul;
  const std::string_view path = heard.substr(HeadBytes);
  const std::size_t end = path.find('\0');
  if (end == std::string_view::npos)
    return path.size() <= MaxHandedPathBytes ? Heard::Partly : Heard::Foul;
  // The NUL must be the last byte and the path not empty: "watch\n/a" with its NUL is a Watch,
  // while a NUL right after the head, or a byte after the NUL, is Foul.
  return end > 0 && end + 1 == path.size() ? Heard::Watch : Heard::Foul;
}

// The reason on one line and within its bound, cut where a character starts.
std::string OneLine(std::string reason) {
  // The asking copy stops at the first newline, so one inside the reason would cut it short there.
  std::replace_if(
      reason.begin(), reason.end(), [](char c) { return c == '\n' || c == '\r'; }, ' ');
  if (reason.size() <= MaxRefusalBytes) return reason;
  // reason[cut] is the first byte dropped. While it is a UTF-8 continuation byte the cut moves
  // back: a three-byte character starting at 1023 puts one at 1024, so the cut becomes 1023 and
  // the whole character goes.
  std::size_t cut = MaxRefusalBytes;
  while (cut > 0 && (static_cast<unsigned char>(reason[cut]) & 0xC0) == 0x80) --cut;
  reason.resize(cut);
  return reason;
}

// Only the player's own copies are listened to; the folder is private too, but a socket passed
// on by another program is not.
bool CallerIsThePlayer(int fd) {
  ucred peer{};
  socklen_t size = sizeof peer;
  return ::getsockopt(fd, SOL_SOCKET, SO_PEERCRED, &peer, &size) == 0 && peer.uid == ::getuid();
}

// The name has a fixed length whatever the folder's: 24 hex digits between prefix and suffix. The
// bytes are hashed as given, so two spellings of one folder give two names.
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
  // No answer compares unequal to any string, so a timeout or failed connection is false too.
  return Ask(place, FrontRequest, within) == std::string(ShownAnswer);
}

HandOverAnswer HandReplayOver(const fs::path& place, const fs::path& file,
                              std::chrono::milliseconds within) {
  const std::string& path = file.native();
  // A NUL inside the path would end the request early, so such a path is never sent; it comes back
  // as Unanswered, as do an empty and an overlong one.
  if (path.empty() || path.size() > MaxHandedPathBytes || path.find('\0') != std::string::npos)
    return {};
  std::string request(WatchRequest);
  request += path;
  request.push_back('\0');
  const auto answer = Ask(place, request, within);
  if (!answer) return {};
  if (*answer == PlayingAnswer) return {HandOverAnswer::Outcome::Playing, ""};
  if (!answer->starts_with(RefusedAnswer)) return {};
  // Drops the prefix and the newline: "refused no\n" has 11 bytes, and 11 - 8 - 1 leaves the 2 of
  // "no".
  return {HandOverAnswer::Outcome::Refused,
          answer->substr(RefusedAnswer.size(), answer->size() - RefusedAnswer.size() - 1)};
}

std::unique_ptr<CopyListener> CopyListener::Listen(const fs::path& place,
                                                   LaterCopyRequests requests) {
  sockaddr_un address{};
  if (!Address(place, address)) return nullptr;
  const int fd = NewSocket();
  if (fd < 0) return nullptr;
  // Only the copy holding the lock listens, so a socket found here was left by one that ended.
  ::unlink(place.c_str());
  // Binding fails while a file stands at the path, so the unlink must come first. Callers arriving
  // before the notifier exists wait in the backlog.
  if (::bind(fd, reinterpret_cast<const sockaddr*>(&address), sizeof address) != 0 ||
      ::listen(fd, Backlog) != 0) {
    ::close(fd);
    return nullptr;
  }
  return std::unique_ptr<CopyListener>(new CopyListener(fd, place, std::move(requests)));
}

CopyListener::CopyListener(int listener, fs::path place, LaterCopyRequests requests)
    : listener_(listener),
      place_(std::move(place)),
      reserve_(OpenReserve()),
      requests_(std::move(requests)),
      accepting_(listener, QSocketNotifier::Read) {
  QObject::connect(&accepting_, &QSocketNotifier::activated, [this] { AcceptAll(); });
  for (Line& line : lines_) {
    line.Readable.setEnabled(false);
    line.Deadline.setSingleShot(true);
    line.Deadline.setInterval(CallerDeadline);
    // The handlers keep a reference to the line, which holds because the lines sit in an array
    // inside a listener that is neither copied nor moved.
    QObject::connect(&line.Readable, &QSocketNotifier::activated, [this, &line] { Hear(line); });
    QObject::connect(&line.Deadline, &QTimer::timeout, [&line] { HangUp(line); });
    line.Heard.reserve(MaxRequestBytes);
  }
}

CopyListener::~CopyListener() {
  for (Line& line : lines_) HangUp(line);
  // Notifiers go quiet before their descriptors close, here as in HangUp, so that none watches a
  // closed or reused number.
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
    // This caller gave up or a signal came; others may still be queued.
    if (errno == EINTR || errno == ECONNABORTED) continue;
    // With no descriptor left the caller would wait in the queue and wake the listener again
    // and again: the spare descriptor makes room to hang up on it.
    if ((errno == EMFILE || errno == ENFILE) && reserve_ >= 0) {
      ::close(reserve_);
      const int refused = ::accept4(listener_, nullptr, nullptr, SOCK_CLOEXEC);
      if (refused >= 0) ::close(refused);
      reserve_ = OpenReserve();
      // One caller was turned away, so the queue may hold more. If the spare could not be
      // reopened, reserve_ is negative and this way out is skipped next time.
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
      // setSocket leaves the notifier disabled, so enabling it has to come after.
      line.Readable.setSocket(fd);
      line.Readable.setEnabled(true);
      // Started once and not again as bytes arrive, so a caller sending a byte at a time gets no
      // longer than the others.
      line.Deadline.start();
      return;
    }
  }
  ::close(fd);  // every line is busy: the caller tries again
}

void CopyListener::Hear(Line& line) {
  // The head alone first, so that no byte after a request to come forward is taken.
  const std::size_t room = line.Heard.size() < HeadBytes ? HeadBytes - line.Heard.size()
                                                         : MaxRequestBytes - line.Heard.size();
  // Holds the largest `room`. That is never zero: a request still Partly has at most 4102 bytes,
  // one short of the limit, so a recv of 0 means that the caller closed.
  char buffer[MaxRequestBytes];
  const ssize_t n = ::recv(line.Fd, buffer, room, 0);
  if (n < 0 && (errno == EINTR || errno == EAGAIN)) return;
  if (n <= 0) {
    HangUp(line);
    return;
  }
  line.Heard.append(buffer, static_cast<std::size_t>(n));
  if (Judge(line.Heard) == Heard::Partly) return;
  Answer(line);
  HangUp(line);
}

void CopyListener::Answer(Line& line) {
  const Heard heard = Judge(line.Heard);
  // Foul callers get no answer, only the hang-up in Hear, which the asking side takes as
  // Unanswered.
  if (heard == Heard::Foul) return;
  // Runs for a watch request as well, before the file is looked at, so the window is asked forward
  // even when the replay is then refused.
  if (requests_.ComeForward) requests_.ComeForward();
  std::string answer(ShownAnswer);
  if (heard == Heard::Watch) {
    // Leaves out the head and the closing NUL: 9 bytes of "watch\n/a" and NUL give 9 - 6 - 1 = 2,
    // "/a".
    const fs::path file(line.Heard.substr(HeadBytes, line.Heard.size() - HeadBytes - 1));
    std::string refusal =
        !file.is_absolute()
            ? Filled(Said("StandardError", "「%1」は / から始まる道のりではありません"),
                     {file.string()})
        : requests_.Watch ? requests_.Watch(file)
                          : std::string(NoWatching);
    // An empty refusal means that the file plays. OneLine keeps the reason within the length that
    // HearLine accepts.
    answer = refusal.empty() ? std::string(PlayingAnswer)
                             : std::string(RefusedAnswer) + OneLine(std::move(refusal)) + "\n";
  }
  ::send(line.Fd, answer.data(), answer.size(), MSG_NOSIGNAL | MSG_DONTWAIT);
}

void CopyListener::HangUp(Line& line) {
  // Makes a second call harmless, as when the destructor goes over lines that are already free.
  if (line.Fd < 0) return;
  line.Readable.setEnabled(false);
  line.Deadline.stop();
  ::close(line.Fd);
  // Marks the line free for Take; its text stays until then, and clearing it there keeps the
  // reserved memory.
  line.Fd = -1;
}
