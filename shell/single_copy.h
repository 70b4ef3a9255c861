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

#include "shell/copy_meeting.h"

// How long a later copy keeps asking a running copy that holds the lock before it plays anyway.
constexpr std::chrono::milliseconds AskingTime{3000};

class SingleCopy {
 public:
  SingleCopy() = default;
  ~SingleCopy();
  SingleCopy(const SingleCopy&) = delete;
  SingleCopy& operator=(const SingleCopy&) = delete;

  // True when another running copy holds the record file's folder and has come to the front.
  // Otherwise this copy plays: it holds the folder's lock from now on where it can, and
  // `onLaterStart` runs whenever a later copy starts. Decided once per run.
  bool AnotherCopyHolds(const std::filesystem::path& recordFile,
                        std::function<void()> onLaterStart);

 private:
  bool Decide(const std::filesystem::path& recordFile, std::function<void()> onLaterStart);

  bool decided_ = false;
  int lock_ = -1;  // the lock file, opened and locked
  std::unique_ptr<CopyListener> listener_;
};
