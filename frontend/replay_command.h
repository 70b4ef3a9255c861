// `poromuni FILE` watches a replay file, `poromuni --verify FILE` checks one with no window.
#pragma once

#include <cstdio>
#include <filesystem>
#include <optional>
#include <string>
#include <variant>

#include "replay/replay_file.h"

struct ReplayCommand {
  bool Verify = false;
  std::filesystem::path File;
};
// The replay command of the command line, if it is one.
std::optional<ReplayCommand> ReplayCommandOf(int argc, const char* const* argv);

// Why a replay file is not played.
struct ReplayRefused {
  bool NoFile = false;  // nothing is at the path, or a name on the way is not a folder
  std::string Message;  // what the player is told
};
// Reads a replay file: the replay, or why it is none. Whatever is at the path (a folder, a FIFO,
// a device, a link that leads nowhere, a file the player may not read or one the system fails to
// read) is answered, never thrown.
std::variant<Replay, ReplayRefused> ReadReplayFile(const std::filesystem::path& file);
// Tells on `err`, in one line, why the file is not played.
void TellRefusal(const std::filesystem::path& file, const ReplayRefused& refused, std::FILE* err);
// Writes one; false when it could not.
bool WriteReplayFile(const std::filesystem::path& file, const std::vector<std::uint8_t>& bytes);

// Plays the file's game again with no window and prints its mode, score, rises and biggest pop;
// the exit status is 0 only for a replay that plays to the end it was kept with.
int VerifyReplayFile(const std::filesystem::path& file, std::FILE* out, std::FILE* err);
