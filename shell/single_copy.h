// One copy of the game per record file. The first copy started for a folder holds a lock on a
// file in the player's private runtime folder named after the record file's folder, beside the
// socket it listens at for later copies: no other user can enter that folder, so none can take
// the lock first or put anything in its place, and the system drops the lock however the copy
// ends, so none outlives it. A later copy asks the running one to come to the front and ends
// only once it has answered; in every other case the later copy plays too.
#pragma once

#include <chrono>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>

#include "shell/copy_meeting.h"

// How long a later copy keeps asking a running copy that holds the lock before it plays anyway.
constexpr std::chrono::milliseconds AskingTime{3000};

class SingleCopy {
 public:
  SingleCopy() = default;
  ~SingleCopy();
  SingleCopy(const SingleCopy&) = delete;
  SingleCopy& operator=(const SingleCopy&) = delete;

  // What became of this copy's start.
  enum class Start {
    Plays,          // no other copy holds the folder: this one plays
    CameForward,    // the running copy came to the front
    HandedOver,     // the running copy plays the replay file handed to it
    NotHandedOver,  // the running copy holds the folder but did not take the file, as was said
  };
  // Looks for a running copy that holds the record file's folder, asking it to come to the
  // front or, with `replayFile` (an absolute path), to play that file. When there is none this
  // copy plays: it holds the folder's lock from now on where it can, and `requests` answer each
  // later copy. Decided once per run.
  Start Decide(const std::filesystem::path& recordFile, LaterCopyRequests requests,
               const std::optional<std::filesystem::path>& replayFile = std::nullopt);

 private:
  Start FirstDecision(const std::filesystem::path& recordFile, LaterCopyRequests requests,
                      const std::optional<std::filesystem::path>& replayFile);

  bool decided_ = false;
  int lock_ = -1;  // the lock file, opened and locked
  std::unique_ptr<CopyListener> listener_;
};
