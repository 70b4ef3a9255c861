// Whole small files on disk, replaced so that nothing planted in their folder can be turned
// against the player: a replace goes through a fresh temporary of the player's own that is renamed
// over the file only once it is complete. They are read through ReadPlayerFile
// (records/player_file.h), which reads only a regular file.
#pragma once

#include <cstdint>
#include <filesystem>
#include <span>
#include <string>

enum class ReplaceStep {
  Done,
  Checking,  // the path is not absolute, or what is there may not be replaced
  ReadOnly,  // the file's owner has made it read-only
  Creating,  // making the temporary
  Writing,
  Flushing,
  Closing,
  Renaming,
};

struct ReplaceOutcome {
  ReplaceStep FailedAt = ReplaceStep::Done;
  int Error = 0;
  bool Succeeded() const { return FailedAt == ReplaceStep::Done; }
};

// Replaces the file at `path` with `bytes` in one step: the file is always either the old one or
// the new one. The new file keeps the old one's permissions. Refuses to replace anything but a
// regular file that can be read, or one that its owner has made read-only, and removes the
// temporaries that an interrupted replace of the same file left behind.
ReplaceOutcome ReplaceStoredFile(const std::filesystem::path& path,
                                 std::span<const std::uint8_t> bytes);

// Names of the temporaries of `path` start with this, in the same folder.
std::string TemporaryPrefix(const std::filesystem::path& path);
