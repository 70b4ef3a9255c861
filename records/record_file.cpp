#include "records/record_file.h"

#include <bit>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "platform/language.h"
#include "records/file_store.h"
#include "records/player_file.h"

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

std::string StepName(ReplaceStep step) {
  switch (step) {
    case ReplaceStep::Done:
      return Said("StandardError", "なし");
    case ReplaceStep::Checking:
      return Said("StandardError", "ファイルの確認");
    case ReplaceStep::ReadOnly:
      return Said("StandardError", "ファイルの確認 (読み取り専用)");
    case ReplaceStep::Creating:
      return Said("StandardError", "一時ファイルの作成");
    case ReplaceStep::Writing:
      return Said("StandardError", "一時ファイルへの書き込み");
    case ReplaceStep::Flushing:
      return Said("StandardError", "一時ファイルの書き出し");
    case ReplaceStep::Closing:
      return Said("StandardError", "一時ファイルを閉じること");
    case ReplaceStep::Renaming:
      return Said("StandardError", "一時ファイルでの置き換え");
  }
  return Said("StandardError", "保存");
}

// Writes the tables to the file; on failure they stay in memory, marked unsaved.
bool WriteTables(const GameState& s, RecordKeeping& keeping) {
  const std::filesystem::path& path = keeping.Path;
  const auto bytes = EncodeRecords(s.FreeRecords, s.ScrollRecords);
  const ReplaceOutcome outcome = ReplaceStoredFile(path, bytes);
  keeping.RecordsUnsaved = !outcome.Succeeded();
  keeping.RecordFileReadOnly = outcome.FailedAt == ReplaceStep::ReadOnly;
  if (keeping.RecordsUnsaved) {
    ReportFailure(
        Filled(Said("StandardError",
                    "得点の記録を「%1」に保存できません (%2に失敗: %3)。"
                    "記録はゲームを終えるまでメモリーに残ります"),
               {path.string(), StepName(outcome.FailedAt), std::strerror(outcome.Error)}));
  }
  return outcome.Succeeded();
}

// A file that could not be read may still hold the player's tables, so it is never replaced:
// the first time, the run plays on the defaults in memory; later title screens keep this run's
// tables and try the file again.
void KeepTablesBesideUnreadableFile(GameState& s, RecordKeeping& keeping, int error) {
  const std::filesystem::path& path = keeping.Path;
  ReportFailure(
      Filled(Said("StandardError", "得点の記録「%1」を読めません (%2)。ファイルはそのままにします"),
             {path.string(), std::strerror(error)}));
  if (!keeping.RecordFileUnreadable) {
    SetDefaultFreeRecords(s.FreeRecords);
    SetDefaultScrollRecords(s.ScrollRecords);
  }
  keeping.RecordFileUnreadable = true;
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

bool SaveRecords(GameState& s, RecordKeeping& keeping) {
  // Games played while an unreadable file holds the place stay in memory, as the player was told.
  if (keeping.RecordFileUnreadable) return true;
  return WriteTables(s, keeping);
}

RecordLoad LoadRecords(GameState& s, RecordKeeping& keeping) {
  RecordLoad load;
  // A failed save left the newer tables in memory only; reading the file would lose them.
  if (keeping.RecordsUnsaved) {
    load.SaveFailed = !SaveRecords(s, keeping);
    return load;
  }
  const PlayerFile file = ReadPlayerFile(keeping.Path, RecordFileSize);
  // A file too large to be a record file fails validation as any other bad file does.
  if (!file.Read() && file.Fault != FileFault::Missing && file.Fault != FileFault::TooLarge) {
    KeepTablesBesideUnreadableFile(s, keeping, file.Error);
    load.Unreadable = true;
    return load;
  }
  if (file.Fault == FileFault::Missing && keeping.RecordFileUnreadable) {
    // The unreadable file is gone: nothing is lost by keeping this run's tables.
    keeping.RecordFileUnreadable = false;
    load.SaveFailed = !SaveRecords(s, keeping);
    return load;
  }
  keeping.RecordFileUnreadable = false;
  const bool complete = file.Bytes.size() == RecordFileSize;
  const double stored = complete ? DecodeRecords(file.Bytes, s.FreeRecords, s.ScrollRecords) : 0.0;
  if (complete && !HasNegativeEntry(s) && stored == RecordCheck(s.FreeRecords, s.ScrollRecords))
    return load;

  load.Replaced = true;
  load.WasEmpty = file.Bytes.empty() && file.Fault != FileFault::TooLarge;
  SetDefaultFreeRecords(s.FreeRecords);
  SetDefaultScrollRecords(s.ScrollRecords);
  // The new file replaces the rejected one whole, so it is exactly 158 bytes whatever that held.
  load.SaveFailed = !WriteTables(s, keeping);
  return load;
}
