#include "records/record_file.h"

#include <fcntl.h>
#include <unistd.h>

#include <bit>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

namespace {

constexpr std::int32_t BestDefaultScore = 10000;
constexpr std::int32_t DefaultScoreStep = 1000;

// The six stored values of an entry position, in the order of the file record: free score,
// scrolls, high, type, then 200-scroll score and high. Each is divided by its column's divisor
// plus the entry position and raised by its addend times the position + 1, so that the same
// value in another column or place weighs differently.
constexpr std::array<double, 6> CheckDivisor = {7.0, 11.0, 3.0, 5.0, 13.0, 2.0};
constexpr std::array<double, 6> CheckAddend = {0.5, 1.25, 2.0, 0.75, 1.5, 0.25};

void PutInt32(std::array<std::uint8_t, RecordFileSize>& bytes, int at, std::int32_t value) {
  const auto bits = static_cast<std::uint32_t>(value);
  for (int i = 0; i < 4; ++i) bytes[at + i] = static_cast<std::uint8_t>(bits >> (8 * i));
}

std::int32_t GetInt32(const std::vector<std::uint8_t>& bytes, int at) {
  std::uint32_t bits = 0;
  for (int i = 0; i < 4; ++i) bits |= static_cast<std::uint32_t>(bytes[at + i]) << (8 * i);
  return static_cast<std::int32_t>(bits);
}

// Reads the ten records into the tables and returns the stored check value.
double DecodeRecords(const std::vector<std::uint8_t>& bytes, FreeRecordTable& free,
                     ScrollRecordTable& scroll) {
  for (int k = 0; k < RecordCount; ++k) {
    const int at = RecordBytes * k;
    free.Score[k] = GetInt32(bytes, at);
    free.Scrolls[k] = GetInt32(bytes, at + 4);
    free.High[k] = bytes[at + 8];
    free.Type[k] = bytes[at + 9];
    scroll.Score[k] = GetInt32(bytes, at + 10);
    scroll.High[k] = bytes[at + 14];
  }
  std::uint64_t bits = 0;
  for (int i = 0; i < 8; ++i)
    bits |= static_cast<std::uint64_t>(bytes[RecordCheckOffset + i]) << (8 * i);
  return std::bit_cast<double>(bits);
}

bool HasNegativeEntry(const GameState& s) {
  for (int k = 0; k < RecordCount; ++k) {
    if (s.FreeRecords.Score[k] < 0 || s.FreeRecords.Scrolls[k] < 0 || s.ScrollRecords.Score[k] < 0)
      return true;
  }
  return false;
}

// The game has no log; a record file that cannot be used is told on standard error, one line.
void ReportFailure(const std::string& line) {
  std::fprintf(stderr, "poromuni: %s\n", line.c_str());
}

struct FileContents {
  bool Readable = true;  // false when the file exists but could not be read
  int Error = 0;
  std::vector<std::uint8_t> Bytes;  // at most one byte more than a record file
};

// A missing file reads as an empty one. One byte past the record file's size is enough to tell a
// too-long file, so a huge file is never read whole.
FileContents ReadRecordFile(const std::filesystem::path& path) {
  FileContents contents;
  const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) {
    if (errno != ENOENT) contents = {false, errno, {}};
    return contents;
  }
  contents.Bytes.resize(RecordFileSize + 1);
  std::size_t got = 0;
  while (got < contents.Bytes.size()) {
    const ssize_t n = ::read(fd, contents.Bytes.data() + got, contents.Bytes.size() - got);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) {
      contents = {false, errno, {}};
      break;
    }
    if (n == 0) break;
    got += static_cast<std::size_t>(n);
  }
  ::close(fd);
  if (contents.Readable) contents.Bytes.resize(got);
  return contents;
}

bool WriteAll(int fd, const std::uint8_t* data, std::size_t size) {
  while (size > 0) {
    const ssize_t n = ::write(fd, data, size);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) {
      if (n == 0) errno = EIO;
      return false;
    }
    data += n;
    size -= static_cast<std::size_t>(n);
  }
  return true;
}

struct FileFailure {
  std::string Step;  // empty when nothing failed
  int Error = 0;
};

// Writes the bytes beside the record file, flushes them to the disk and renames them over the
// record file, so that a crash, a kill or a full disk during the save leaves the old file whole.
FileFailure ReplaceFile(const std::filesystem::path& path,
                        const std::array<std::uint8_t, RecordFileSize>& bytes) {
  const std::string temporary = path.native() + ".tmp";
  const int fd = ::open(temporary.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
  if (fd < 0) return {"creating " + temporary, errno};
  FileFailure failure;
  if (!WriteAll(fd, bytes.data(), bytes.size())) {
    failure = {"writing " + temporary, errno};
  } else if (::fsync(fd) != 0) {
    failure = {"flushing " + temporary, errno};
  }
  if (::close(fd) != 0 && failure.Step.empty()) failure = {"closing " + temporary, errno};
  if (failure.Step.empty() && ::rename(temporary.c_str(), path.c_str()) != 0)
    failure = {"replacing the file with " + temporary, errno};
  if (!failure.Step.empty()) {
    ::unlink(temporary.c_str());
    return failure;
  }
  // The rename reaches the disk with the directory.
  const std::string directory = path.has_parent_path() ? path.parent_path().native() : ".";
  const int dir = ::open(directory.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (dir >= 0) {
    ::fsync(dir);
    ::close(dir);
  }
  return failure;
}

}  // namespace

std::array<std::uint8_t, RecordFileSize> EncodeRecords(const FreeRecordTable& free,
                                                       const ScrollRecordTable& scroll) {
  std::array<std::uint8_t, RecordFileSize> bytes{};
  for (int k = 0; k < RecordCount; ++k) {
    const int at = RecordBytes * k;
    PutInt32(bytes, at, free.Score[k]);
    PutInt32(bytes, at + 4, free.Scrolls[k]);
    bytes[at + 8] = free.High[k];
    bytes[at + 9] = free.Type[k];
    PutInt32(bytes, at + 10, scroll.Score[k]);
    bytes[at + 14] = scroll.High[k];
  }
  const auto check = std::bit_cast<std::uint64_t>(RecordCheck(free, scroll));
  for (int i = 0; i < 8; ++i)
    bytes[RecordCheckOffset + i] = static_cast<std::uint8_t>(check >> (8 * i));
  return bytes;
}

double RecordCheck(const FreeRecordTable& free, const ScrollRecordTable& scroll) {
  double sum = 0.0;
  for (int k = 0; k < RecordCount; ++k) {
    const std::array<double, 6> values = {
        static_cast<double>(free.Score[k]),   static_cast<double>(free.Scrolls[k]),
        static_cast<double>(free.High[k]),    static_cast<double>(free.Type[k]),
        static_cast<double>(scroll.Score[k]), static_cast<double>(scroll.High[k])};
    for (std::size_t c = 0; c < values.size(); ++c)
      sum += values[c] / (CheckDivisor[c] + k) + CheckAddend[c] * (k + 1);
  }
  return sum;
}

void SetDefaultFreeRecords(FreeRecordTable& table) {
  for (int k = 0; k < RecordCount; ++k) table.Score[k] = BestDefaultScore - DefaultScoreStep * k;
  table.Scrolls.fill(0);
  table.High.fill(0);
  table.Type.fill(0);
}

void SetDefaultScrollRecords(ScrollRecordTable& table) {
  for (int k = 0; k < RecordCount; ++k) table.Score[k] = BestDefaultScore - DefaultScoreStep * k;
  table.High.fill(0);
}

void SaveRecords(GameState& s, const std::filesystem::path& path) {
  const FileFailure failure = ReplaceFile(path, EncodeRecords(s.FreeRecords, s.ScrollRecords));
  s.RecordsUnsaved = !failure.Step.empty();
  if (s.RecordsUnsaved) {
    ReportFailure("cannot save the records to \"" + path.string() + "\": " + failure.Step +
                  " failed: " + std::strerror(failure.Error) +
                  "; the game goes on with the records in memory");
  }
}

RecordLoad LoadRecords(GameState& s, const std::filesystem::path& path) {
  // A failed save left the newer tables in memory only; reading the file would lose them.
  if (s.RecordsUnsaved) {
    SaveRecords(s, path);
    return RecordLoad::Loaded;
  }
  const FileContents file = ReadRecordFile(path);
  if (!file.Readable) {
    ReportFailure("cannot read the records from \"" + path.string() +
                  "\": " + std::strerror(file.Error));
  }
  const bool complete = file.Readable && file.Bytes.size() == RecordFileSize;
  const double stored = complete ? DecodeRecords(file.Bytes, s.FreeRecords, s.ScrollRecords) : 0.0;
  if (complete && !HasNegativeEntry(s) && stored == RecordCheck(s.FreeRecords, s.ScrollRecords))
    return RecordLoad::Loaded;
  return file.Readable && file.Bytes.empty() ? RecordLoad::Missing : RecordLoad::Rejected;
}

void ResetRecords(GameState& s, const std::filesystem::path& path) {
  SetDefaultFreeRecords(s.FreeRecords);
  SetDefaultScrollRecords(s.ScrollRecords);
  // The new file replaces the rejected one whole, so it is exactly 158 bytes whatever that held.
  SaveRecords(s, path);
}
