/*
 * Turns a finished game into a checked run of bytes and back, and keeps each such run as a
 * numbered file in one folder. SpoolGame readies the folder, takes the number after the highest
 * one there and stores the encoded game; SpooledFiles lists the games by number, and
 * ReadSpooledGame decodes one of them. The bytes carry no field names, so encoding and decoding
 * must go through the fields in the same order. Nothing is remembered between calls: the names in
 * the folder are the only state.
 */
#include "history/history_spool.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <zlib.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>

#include "platform/language.h"
#include "records/file_store.h"
#include "records/player_file.h"

namespace fs = std::filesystem;

namespace {

constexpr char SpoolMagic[] = "poromuni kept game";
// Leaves out the terminating zero, so a file starts with just the 18 characters.
constexpr std::size_t MagicSize = sizeof SpoolMagic - 1;
// Decoding takes this number alone, so raising it makes the files already kept unreadable unless
// the old layout is still handled there.
constexpr std::uint8_t SpoolFormatVersion = 1;
constexpr mode_t SpoolFolderMode = 0700;
// A kept game's file is named by its number, in as many digits as sort the numbers.
constexpr int NumberDigits = 10;
constexpr const char* GameFileSuffix = ".game";
// As much as the game reads of a replay file, and the line beside it.
constexpr std::size_t MaxSpoolFileBytes = (64u << 20) + 4096;

class Writer {
 public:
  void Bytes(std::span<const std::uint8_t> bytes) {
    out_.insert(out_.end(), bytes.begin(), bytes.end());
  }
  void U8(std::uint8_t value) { out_.push_back(value); }
  // Low byte first on every machine: 0x01020304 goes out as 04 03 02 01.
  void U32(std::uint32_t value) {
    for (int i = 0; i < 4; ++i) out_.push_back(static_cast<std::uint8_t>(value >> (8 * i)));
  }
  void I32(std::int32_t value) { U32(static_cast<std::uint32_t>(value)); }
  // A length, then the bytes.
  void Sized(std::span<const std::uint8_t> bytes) {
    U32(static_cast<std::uint32_t>(bytes.size()));
    Bytes(bytes);
  }
  // A reference, so that the check can be counted over the bytes so far and the finished vector
  // moved out.
  std::vector<std::uint8_t>& Out() { return out_; }

 private:
  std::vector<std::uint8_t> out_;
};

// Reads what a Writer wrote; once anything is missing every later read fails too.
class Reader {
 public:
  explicit Reader(std::span<const std::uint8_t> bytes) : in_(bytes) {}
  bool Ok() const { return ok_; }
  bool AtEnd() const { return ok_ && in_.empty(); }
  // Gives a view into the input, not a copy, so the input must outlive what is taken.
  std::span<const std::uint8_t> Take(std::size_t size) {
    if (!ok_ || in_.size() < size) {
      ok_ = false;
      return {};
    }
    const auto taken = in_.first(size);
    in_ = in_.subspan(size);
    return taken;
  }
  // Zero after a failed read, which lets a caller read all its fields and ask once at the end
  // whether they were there.
  std::uint8_t U8() {
    const auto b = Take(1);
    return b.empty() ? 0 : b[0];
  }
  std::uint32_t U32() {
    const auto b = Take(4);
    std::uint32_t value = 0;
    for (std::size_t i = 0; i < b.size(); ++i) value |= static_cast<std::uint32_t>(b[i]) << (8 * i);
    return value;
  }
  std::int32_t I32() { return static_cast<std::int32_t>(U32()); }
  // A length greater than what is left fails in Take, before anyone allocates by it.
  std::span<const std::uint8_t> Sized() { return Take(U32()); }

 private:
  std::span<const std::uint8_t> in_;
  bool ok_ = true;
};

std::uint32_t CheckOf(std::span<const std::uint8_t> bytes) {
  return static_cast<std::uint32_t>(
      crc32(crc32(0, nullptr, 0), bytes.data(), static_cast<uInt>(bytes.size())));
}

std::span<const std::uint8_t> BytesOf(const std::string& text) {
  return {reinterpret_cast<const std::uint8_t*>(text.data()), text.size()};
}

// The number of a kept game's file, or nothing for another name.
std::optional<std::uint64_t> NumberOf(const std::string& name) {
  const std::string suffix = GameFileSuffix;
  // Ten digits and the suffix make exactly 15 characters: 0000000012.game gives 12, while 12.game
  // is no kept game. The length test also keeps the indexing below within the name.
  if (name.size() != NumberDigits + suffix.size() ||
      name.compare(NumberDigits, suffix.size(), suffix) != 0)
    return std::nullopt;
  std::uint64_t number = 0;
  for (int i = 0; i < NumberDigits; ++i) {
    if (name[i] < '0' || name[i] > '9') return std::nullopt;
    number = number * 10 + static_cast<std::uint64_t>(name[i] - '0');
  }
  return number;
}

std::string NameOf(std::uint64_t number) {
  char name[32];
  std::snprintf(name, sizeof name, "%0*llu%s", NumberDigits,
                static_cast<unsigned long long>(number), GameFileSuffix);
  return name;
}

// The folder, made when missing: a folder of the player's own that only the player may enter,
// never one reached through a link. Empty when it is there, else why not.
std::string MakeFolder(const fs::path& folder) {
  // Making the folder first and then looking at the error leaves no gap between a test and the
  // making.
  if (::mkdir(folder.c_str(), SpoolFolderMode) == 0) {
    // The new folder's name reaches the disk with the folder that holds it.
    const int parent = ::open(folder.parent_path().c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (parent >= 0) {
      ::fsync(parent);
      ::close(parent);
    }
    return "";
  }
  if (errno != EEXIST) return std::strerror(errno);
  struct stat st {};
  // lstat looks at the name itself, so a link to a folder fails the test for a folder below.
  if (::lstat(folder.c_str(), &st) != 0) return std::strerror(errno);
  if (!S_ISDIR(st.st_mode))
    return Said("StandardError", "フォルダーでないものがその場所にあります");
  if (st.st_uid != ::geteuid())
    return Said("StandardError", "プレイヤー自身のフォルダーではありません");
  // The mask takes in the special bits too: a folder of mode 02700 is also set back to 0700.
  if ((st.st_mode & 07777) != SpoolFolderMode && ::chmod(folder.c_str(), SpoolFolderMode) != 0)
    return std::strerror(errno);
  return "";
}

// A temporary that an interrupted keeping of a game's file left in the folder.
bool LeftTemporary(const fs::path& folder, const std::string& name) {
  // The name up to its first suffix must be a kept game's, and the whole name must begin with the
  // temporary prefix of that very game; rfind from position 0 tests only the beginning.
  const auto cut = name.find(GameFileSuffix);
  if (cut == std::string::npos) return false;
  const std::string game = name.substr(0, cut + std::strlen(GameFileSuffix));
  return NumberOf(game) && name.rfind(TemporaryPrefix(folder / game), 0) == 0;
}

}  // namespace

fs::path SpoolFolderOf(const fs::path& historyFile) {
  fs::path folder = historyFile;
  folder += SpoolFolderSuffix;
  return folder;
}

std::vector<std::uint8_t> EncodeSpooledGame(const HistoryEntry& e,
                                            std::span<const std::uint8_t> replay) {
  Writer w;
  w.Bytes(BytesOf(std::string(SpoolMagic, MagicSize)));
  w.U8(SpoolFormatVersion);
  w.Sized(BytesOf(e.PlayedAt));
  w.U8(static_cast<std::uint8_t>(e.Mode));
  w.U8(e.Relaxations.MoveDan ? 1 : 0);
  w.U8(e.Relaxations.UnlimitShift ? 1 : 0);
  w.U8(e.Relaxations.NonGameOver ? 1 : 0);
  w.I32(e.Score);
  w.I32(e.Rises);
  w.I32(e.BiggestPop);
  w.U32(e.DurationMs);
  w.U8(static_cast<std::uint8_t>(e.Ending));
  w.Sized(replay);
  // Counted before its own four bytes are added, so it covers everything from the magic on. With
  // an empty time and an empty replay the file comes to 52 bytes.
  w.U32(CheckOf(w.Out()));
  return std::move(w.Out());
}

std::optional<SpooledGame> DecodeSpooledGame(std::span<const std::uint8_t> bytes) {
  constexpr std::size_t CheckSize = 4;
  // With fewer than four bytes the subtraction below would wrap round.
  if (bytes.size() < CheckSize) return std::nullopt;
  const auto body = bytes.first(bytes.size() - CheckSize);
  if (Reader(bytes.last(CheckSize)).U32() != CheckOf(body)) return std::nullopt;
  Reader r(body);
  const auto magic = r.Take(MagicSize);
  if (!r.Ok() || !std::equal(magic.begin(), magic.end(), SpoolMagic)) return std::nullopt;
  if (r.U8() != SpoolFormatVersion) return std::nullopt;
  SpooledGame game;
  HistoryEntry& e = game.Entry;
  const auto playedAt = r.Sized();
  e.PlayedAt.assign(playedAt.begin(), playedAt.end());
  const std::uint8_t mode = r.U8();
  e.Relaxations.MoveDan = r.U8() != 0;
  e.Relaxations.UnlimitShift = r.U8() != 0;
  e.Relaxations.NonGameOver = r.U8() != 0;
  e.Score = r.I32();
  e.Rises = r.I32();
  e.BiggestPop = r.I32();
  e.DurationMs = r.U32();
  const std::uint8_t ending = r.U8();
  const auto replay = r.Sized();
  game.Replay.assign(replay.begin(), replay.end());
  // AtEnd refuses both a body that ran short and one with bytes left over. The bounds are tested
  // before the casts, so no value outside the enums gets through; a mode placed after Scroll200 is
  // refused until this bound moves.
  if (!r.AtEnd() || mode > static_cast<std::uint8_t>(GameMode::Scroll200) ||
      ending >= GameEndingCount)
    return std::nullopt;
  e.Mode = static_cast<GameMode>(mode);
  e.Ending = static_cast<GameEnding>(ending);
  return game;
}

std::string SpoolGame(const fs::path& folder, const HistoryEntry& entry,
                      std::span<const std::uint8_t> replay) {
  std::error_code error;
  // An absolute path has a parent that MakeFolder can open; a bare folder name would give an empty
  // one.
  const fs::path place = fs::absolute(folder, error);
  if (error) return error.message();
  if (std::string why = MakeFolder(place); !why.empty()) return why;
  const auto kept = SpooledFiles(place);
  // One past the highest number, never a gap: after 3, 4 and 7 comes 8, so the numbers keep the
  // order of the games. SpooledFiles lists only names that NumberOf takes, so there is a number to
  // read.
  const std::uint64_t number = kept.empty() ? 1 : *NumberOf(kept.back().filename()) + 1;
  const ReplaceOutcome outcome =
      ReplaceStoredFile(place / NameOf(number), EncodeSpooledGame(entry, replay));
  if (outcome.Succeeded()) return "";
  // A folder made for this game alone goes with it.
  ::rmdir(place.c_str());
  // The stored error is used because the rmdir above may have changed errno.
  return std::strerror(outcome.Error);
}

std::vector<fs::path> SpooledFiles(const fs::path& folder) {
  std::vector<fs::path> files;
  std::error_code error;
  // The error code keeps a missing folder from throwing: it simply holds no games.
  for (fs::directory_iterator it(folder, error), end; !error && it != end; it.increment(error)) {
    if (NumberOf(it->path().filename())) files.push_back(it->path());
  }
  // The names are equally long and padded with zeros, so the order of the paths is that of the
  // numbers.
  std::sort(files.begin(), files.end());
  return files;
}

std::optional<SpooledGame> ReadSpooledGame(const fs::path& file) {
  const PlayerFile read = ReadPlayerFile(file, MaxSpoolFileBytes);
  // A file that cannot be read and one that does not decode look the same to the caller.
  if (!read.Read()) return std::nullopt;
  return DecodeSpooledGame(read.Bytes);
}

void RemoveSpoolWhenEmpty(const fs::path& folder) {
  if (!SpooledFiles(folder).empty()) return;
  // Only the temporaries of kept games' files go; anything else keeps the folder.
  std::error_code error;
  for (fs::directory_iterator it(folder, error), end; !error && it != end; it.increment(error)) {
    std::error_code notAFile;
    if (LeftTemporary(folder, it->path().filename()) && it->is_regular_file(notAFile))
      ::unlink(it->path().c_str());
  }
  ::rmdir(folder.c_str());
}
