/*
 * Finds the replay command on the command line, moves replay files between disk and memory, and
 * checks one without a window. VerifyReplayFile chains the steps: ReadReplayFile loads and
 * decodes, VerifyReplay plays the result, and either one's message goes to the error stream with
 * status 1. Only a replay that passes both prints its result.
 */
#include "frontend/replay_command.h"

#include <algorithm>
#include <fstream>
#include <iterator>
#include <string_view>

#include "frontend/command_line.h"
#include "frontend/replay_run.h"
#include "game/game_loop.h"

namespace {
constexpr int Refused = 1;
// No replay file comes near this; a larger file is read no further.
constexpr std::uintmax_t MaxFileBytes = 64u << 20;
constexpr const char* Unreadable = "ファイルを読めません。";
}  // namespace

std::optional<ReplayCommand> ReplayCommandOf(int argc, const char* const* argv) {
  for (int i = 1; i < argc;) {
    const std::string_view option = argv[i];
    if (option == "--verify" && i + 1 < argc) return ReplayCommand{true, argv[i + 1]};
    if (!option.empty() && option.front() != '-') return ReplayCommand{false, argv[i]};
    // ToolkitArguments gives 0 for what it does not know, and a step of 0 would loop for ever.
    // Stepping over a toolkit value keeps the "xcb" of "-platform xcb" from being taken for a
    // FILE.
    i += std::max(1, ToolkitArguments(argc, argv, i));
  }
  return std::nullopt;
}

std::variant<Replay, std::string> ReadReplayFile(const std::filesystem::path& file) {
  std::error_code error;
  // The error_code forms report failure without throwing; a folder or a missing file stops here.
  if (!std::filesystem::is_regular_file(file, error)) return std::string(Unreadable);
  const auto size = std::filesystem::file_size(file, error);
  if (error || size > MaxFileBytes) return std::string(Unreadable);
  std::ifstream in(file, std::ios::binary);
  std::vector<std::uint8_t> bytes((std::istreambuf_iterator<char>(in)),
                                  std::istreambuf_iterator<char>());
  // The iterators read the stream's buffer directly and leave its state alone, so this catches a
  // file that did not open.
  if (!in.good() && !in.eof()) return std::string(Unreadable);
  auto decoded = DecodeReplay(bytes);
  if (auto* error = std::get_if<ReplayError>(&decoded)) return error->Message;
  return std::move(std::get<Replay>(decoded));
}

bool WriteReplayFile(const std::filesystem::path& file, const std::vector<std::uint8_t>& bytes) {
  std::ofstream out(file, std::ios::binary | std::ios::trunc);
  out.write(reinterpret_cast<const char*>(bytes.data()),
            static_cast<std::streamsize>(bytes.size()));
  // Closing flushes the last bytes, so the state is asked for only afterwards; a failed open or
  // write also shows in it.
  out.close();
  return out.good();
}

int VerifyReplayFile(const std::filesystem::path& file, std::FILE* out, std::FILE* err) {
  const auto read = ReadReplayFile(file);
  if (const auto* error = std::get_if<std::string>(&read)) {
    std::fprintf(err, "poromuni: %s: %s\n", file.c_str(), error->c_str());
    return Refused;
  }
  const Replay& replay = std::get<Replay>(read);
  const auto run = VerifyReplay(replay);
  if (const auto* error = std::get_if<std::string>(&run)) {
    std::fprintf(err, "poromuni: %s: %s\n", file.c_str(), error->c_str());
    return Refused;
  }
  const FinalState& final = std::get<ReplayRun>(run).Final;
  std::fprintf(out, "mode: %s\nscore: %d\nrises: %d\nbiggest pop: %d\n",
               ModeName(replay.Header.Mode), final.Score, final.Rises, final.BiggestPop);
  return 0;
}
