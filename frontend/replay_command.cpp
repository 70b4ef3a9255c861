/*
 * Finds a replay command among the program's arguments, and reads, checks and writes replay files.
 * Reading goes in two steps, the bytes and then their decoding, and a failure of either becomes a
 * ReplayRefused with a text for the player. VerifyReplayFile builds on this: it reads the file,
 * plays the game again and prints either four result lines on `out` or one refusal on `err`.
 */
#include "frontend/replay_command.h"

#include <algorithm>
#include <fstream>
#include <string_view>

#include "frontend/command_line.h"
#include "frontend/replay_run.h"
#include "game/game_loop.h"
#include "platform/language.h"
#include "records/player_file.h"

namespace {
// The exit status both for a file that cannot be read and for a replay that does not play as kept.
constexpr int Refused = 1;
// No replay file comes near this; a larger file is read no further.
constexpr std::size_t MaxFileBytes = 64u << 20;
// Why the file could not be read: that it cannot, then the reason when one is known, kept as one
// line so that a box shows it whole in the player's language.
const char* RefusalText(FileFault fault) {
  // None and Unopenable have no reason to give, so they leave the switch for the general sentence
  // at the end.
  switch (fault) {
    case FileFault::None:
    case FileFault::Unopenable:
      break;
    case FileFault::Missing:
      return Drawn("Screen", "ファイルを読めません。そのファイルはありません。");
    case FileFault::NoFolder:
      return Drawn("Screen", "ファイルを読めません。途中の名前がフォルダではありません。");
    case FileFault::Loop:
      return Drawn("Screen", "ファイルを読めません。シンボリックリンクが輪になっています。");
    case FileFault::NoPermission:
      return Drawn("Screen",
                   "ファイルを読めません。ファイルかそのフォルダを開く許可がありません。");
    case FileFault::Folder:
      return Drawn("Screen", "ファイルを読めません。ファイルではなくフォルダです。");
    case FileFault::Pipe:
      return Drawn("Screen", "ファイルを読めません。ファイルではなくパイプです。");
    case FileFault::Device:
      return Drawn("Screen", "ファイルを読めません。ファイルではなくデバイスです。");
    case FileFault::TooLarge:
      return Drawn("Screen", "ファイルを読めません。リプレイのファイルにしては大きすぎます。");
    case FileFault::ReadError:
      return Drawn("Screen", "ファイルを読めません。読んでいる途中でエラーが起きました。");
  }
  return Drawn("Screen", "ファイルを読めません。");
}

ReplayRefused RefusalOf(const PlayerFile& file) {
  // Only a path that leads to nothing counts as no file: Missing gives true, while Folder or
  // NoPermission gives false, because something is there.
  const bool noFile = file.Fault == FileFault::Missing || file.Fault == FileFault::NoFolder;
  return {noFile, RefusalText(file.Fault)};
}

}  // namespace

// The first match from the left wins. If ToolkitArguments gives 2 for "-platform xcb", i goes from
// 1 to 3 and "xcb" is not taken for a replay file.
std::optional<ReplayCommand> ReplayCommandOf(int argc, const char* const* argv) {
  for (int i = 1; i < argc;) {
    const std::string_view option = argv[i];
    // A --verify that comes last has no file to check; it is stepped over like an unknown option.
    if (option == "--verify" && i + 1 < argc) return ReplayCommand{true, argv[i + 1]};
    if (!option.empty() && option.front() != '-') return ReplayCommand{false, argv[i]};
    // ToolkitArguments gives 0 for what is no toolkit option, so at least one step is taken or the
    // loop would never end.
    i += std::max(1, ToolkitArguments(argc, argv, i));
  }
  return std::nullopt;
}

std::variant<Replay, ReplayRefused> ReadReplayFile(const std::filesystem::path& file) {
  const PlayerFile read = ReadPlayerFile(file, MaxFileBytes);
  if (!read.Read()) return RefusalOf(read);
  auto decoded = DecodeReplay(read.Bytes);
  if (auto* error = std::get_if<ReplayError>(&decoded)) return ReplayRefused{false, error->Message};
  return std::move(std::get<Replay>(decoded));
}

void TellRefusal(const std::filesystem::path& file, const ReplayRefused& refused, std::FILE* err) {
  std::fprintf(err, "poromuni: %s: %s\n", file.c_str(), Shown(refused.Message).c_str());
}

// Replaces whatever the file held before.
bool WriteReplayFile(const std::filesystem::path& file, const std::vector<std::uint8_t>& bytes) {
  std::ofstream out(file, std::ios::binary | std::ios::trunc);
  out.write(reinterpret_cast<const char*>(bytes.data()),
            static_cast<std::streamsize>(bytes.size()));
  // Closing writes out what is still buffered, so a disk that fills up shows only here; good() is
  // asked afterwards and also covers a failed opening or write.
  out.close();
  return out.good();
}

int VerifyReplayFile(const std::filesystem::path& file, std::FILE* out, std::FILE* err) {
  const auto read = ReadReplayFile(file);
  if (const auto* refused = std::get_if<ReplayRefused>(&read)) {
    TellRefusal(file, *refused, err);
    return Refused;
  }
  const Replay& replay = std::get<Replay>(read);
  // Gives a run only when the game ended as it was kept, so the figures printed below agree with
  // the replay's own.
  const auto run = VerifyReplay(replay);
  if (const auto* error = std::get_if<std::string>(&run)) {
    TellRefusal(file, {false, *error}, err);
    return Refused;
  }
  const FinalState& final = std::get<ReplayRun>(run).Final;
  const std::string report[] = {
      Filled(Said("CommandLine", "モード: %1"), {Shown(ModeName(replay.Header.Mode))}),
      Filled(Said("CommandLine", "得点: %1"), {std::to_string(final.Score)}),
      Filled(Said("CommandLine", "スクロール: %1"), {std::to_string(final.Rises)}),
      Filled(Said("CommandLine", "最大消し: %1"), {std::to_string(final.BiggestPop)})};
  for (const std::string& line : report) std::fprintf(out, "%s\n", line.c_str());
  return 0;
}
