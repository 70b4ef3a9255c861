// Where a later copy of the game meets the running one: a socket in the player's private runtime
// folder. The later copy asks the running one to come to the front and waits, for a short while,
// for the answer that it did. The running copy reads no more than that one request from anyone,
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

// Asks the copy listening at `place` to come to the front; true once it has answered that it
// did, within `within`.
bool AskToComeForward(const std::filesystem::path& place, std::chrono::milliseconds within);

class CopyListener {
 public:
  // Listens at `place`, taking it over from a copy that ended; none when the socket cannot be
  // made. `onRequest` runs for each later copy that asks, before it is answered.
  static std::unique_ptr<CopyListener> Listen(const std::filesystem::path& place,
                                              std::function<void()> onRequest);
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

  CopyListener(int listener, std::filesystem::path place, std::function<void()> onRequest);
  void AcceptAll();
  void Take(int fd);
  void Hear(Line& line);
  static void HangUp(Line& line);

  int listener_;
  std::filesystem::path place_;
  int reserve_;  // a spare descriptor, given up for a moment to refuse a caller when none is left
  std::function<void()> onRequest_;
  QSocketNotifier accepting_;
  std::array<Line, MaxCallers> lines_;
};
