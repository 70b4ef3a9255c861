// Where a later copy of the game meets the running one: a socket in the player's private runtime
// folder. The later copy asks the running one to come to the front, or to play a replay file
// that it names, and waits, for a short while, for the answer. The running copy reads no more
// than one request from anyone (a file's path at most PATH_MAX long: never the file itself),
// gives each caller a second, holds a handful of callers at a time and refuses the rest, so that
// no caller can fill its memory or take the descriptors the window system needs.
#pragma once

#include <QObject>
#include <QSocketNotifier>
#include <QTimer>
#include <array>
#include <chrono>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>

#include "platform/language.h"

// At most this many callers are read from at once.
constexpr int MaxCallers = 4;
// A caller that has not made its request by then is hung up on.
constexpr std::chrono::milliseconds CallerDeadline{1000};

// The socket the copies of the game that keep their records in `folder` meet at, inside
// `runtimeFolder`. Named after the folder's bytes, whatever their encoding, since a socket's path
// is too short for the folder's own name.
std::filesystem::path MeetingPlace(const std::filesystem::path& runtimeFolder,
                                   const std::filesystem::path& folder);
// The file beside it that the running copy for `folder` holds its lock on, named the same way.
std::filesystem::path LockPlace(const std::filesystem::path& runtimeFolder,
                                const std::filesystem::path& folder);

// The longest path of a replay file that a later copy hands over, in bytes.
constexpr std::size_t MaxHandedPathBytes = 4096;
// The longest reason a running copy gives for refusing a replay file, in bytes.
constexpr std::size_t MaxRefusalBytes = 1024;
// The reason of a running copy that plays no handed replay files. The reasons go between the
// copies as the game keeps them, and each copy tells them in its own player's language.
constexpr const char* NoWatching = Drawn("Screen", "このコピーはリプレイのファイルを再生しません");

// Asks the copy listening at `place` to come to the front; true once it has answered that it
// did, within `within`.
bool AskToComeForward(const std::filesystem::path& place, std::chrono::milliseconds within);

// What the running copy answered a later copy that handed it a replay file.
struct HandOverAnswer {
  enum class Outcome {
    Playing,     // it plays the file
    Refused,     // it read the file and will not play it, for `Reason`
    Unanswered,  // it did not answer in time, or it does not know the request (an older build)
  };
  Outcome Said = Outcome::Unanswered;
  std::string Reason;
};
// Hands the absolute path `file` to the copy listening at `place`, to play it, and waits for
// its answer for `within`.
HandOverAnswer HandReplayOver(const std::filesystem::path& place, const std::filesystem::path& file,
                              std::chrono::milliseconds within);

// What the running copy does for later copies: comes to the front, and plays a replay file
// handed to it, answering why not (one line) when it will not; empty when it plays it.
struct LaterCopyRequests {
  std::function<void()> ComeForward;
  std::function<std::string(const std::filesystem::path&)> Watch;
};

class CopyListener {
 public:
  // Listens at `place`, taking it over from a copy that ended; none when the socket cannot be
  // made. The requests run for each later copy that asks, before it is answered.
  static std::unique_ptr<CopyListener> Listen(const std::filesystem::path& place,
                                              LaterCopyRequests requests);
  ~CopyListener();
  CopyListener(const CopyListener&) = delete;
  CopyListener& operator=(const CopyListener&) = delete;

  int CallersHeld() const;

 private:
  // One caller's line: made once, so that callers coming and going allocate nothing.
  struct Line {
    int Fd = -1;
    std::string Heard;
    QSocketNotifier Readable{QSocketNotifier::Read};
    QTimer Deadline;
  };

  CopyListener(int listener, std::filesystem::path place, LaterCopyRequests requests);
  void AcceptAll();
  void Take(int fd);
  void Hear(Line& line);
  void Answer(Line& line);
  static void HangUp(Line& line);

  int listener_;
  std::filesystem::path place_;
  int reserve_;  // a spare descriptor, given up for a moment to refuse a caller when none is left
  LaterCopyRequests requests_;
  QSocketNotifier accepting_;
  std::array<Line, MaxCallers> lines_;
};
