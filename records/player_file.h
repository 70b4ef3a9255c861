// Every file the game reads from a path the player controls (a replay named on the command line,
// the record file, the settings file) is read through one function, which answers each way the
// reading can fail as a value and never throws. The file is opened without waiting, so a FIFO or
// a device in its place never holds the game up, and only a regular file is read, up to a limit.
#pragma once

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <vector>

enum class FileFault {
  None,          // read whole
  Missing,       // nothing at the path
  NoFolder,      // a name on the way to the file is not a folder
  Loop,          // the symbolic links on the way lead round in a circle
  NoPermission,  // the file, or a folder on the way, is closed to the player
  Folder,        // a folder in the file's place
  Pipe,          // a FIFO or a socket in the file's place
  Device,        // a device in the file's place
  TooLarge,      // more bytes than the limit
  ReadError,     // the system could not give the file's bytes (an I/O error)
  Unopenable,    // the system refused to open it for another reason
};

struct PlayerFile {
  FileFault Fault = FileFault::None;
  int Error = 0;                    // the errno that tells the fault; 0 when read
  std::vector<std::uint8_t> Bytes;  // the whole file when read, else empty
  bool Read() const { return Fault == FileFault::None; }
};

// Reads the whole file at `path` when it is a regular file of at most `limit` bytes.
PlayerFile ReadPlayerFile(const std::filesystem::path& path, std::size_t limit) noexcept;
