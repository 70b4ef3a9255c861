#include "records/record_file.h"

#include <bit>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "platform/keys.h"
#include "presentation/form.h"
#include "records/file_store.h"

namespace {

constexpr const char* CreatingMessage = "ぽろむにの得点の記録を作成します。";
constexpr const char* ResettingMessage =
    "ぽろむにの得点の記録をロードできません。\rぽろむにの得点の記録を初期化します。";
constexpr const char* CannotSaveMessage = "ぽろむにの得点の記録を次のフォルダに保存できません。";
constexpr const char* CannotSaveConsequence = "記録はゲームを終了するまでの間だけ残ります。";
constexpr const char* CannotReadMessage = "ぽろむにの得点の記録を読み込めません。";
constexpr const char* CannotReadConsequence =
    "このファイルはそのままにして、今回の記録は保存しません。";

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

// The key that closed the message box must not act on the title menu. The poll reports a key
// pressed since its last poll, so one round drops such a press and a second reads the keys as
// they are. Without letting the window process events no key can change after that, so a key
// still held would keep the loop spinning for ever; the rounds are bounded instead.
void DropKeysThatClosedTheBox(Platform& sys) {
  constexpr int Rounds = 2;
  for (int round = 0; round < Rounds; ++round) {
    const bool enter = sys.GetAsyncKeyState(VK_RETURN) != 0;
    const bool space = sys.GetAsyncKeyState(VK_SPACE) != 0;
    if (!enter && !space) return;
  }
}

const char* StepName(ReplaceStep step) {
  switch (step) {
    case ReplaceStep::Done:
      return "nothing";
    case ReplaceStep::Checking:
      return "checking the file in place";
    case ReplaceStep::Creating:
      return "creating a temporary";
    case ReplaceStep::Writing:
      return "writing the temporary";
    case ReplaceStep::Flushing:
      return "flushing the temporary";
    case ReplaceStep::Closing:
      return "closing the temporary";
    case ReplaceStep::Renaming:
      return "renaming the temporary over the file";
  }
  return "saving";
}

std::string FolderName(const std::filesystem::path& path) {
  return path.parent_path().string();
}

std::string CannotSaveText(const std::filesystem::path& path) {
  return std::string(CannotSaveMessage) + "\r" + FolderName(path) + "\r" + CannotSaveConsequence;
}

// Trouble with the record file's place is told once per run, in the game's own message box.
void TellOnce(Form1& f, const std::string& text) {
  if (f.State.RecordTroubleTold) return;
  f.State.RecordTroubleTold = true;
  f.Sys.ShowMessage(text);
  DropKeysThatClosedTheBox(f.Sys);
}

// Writes the tables to the file; on failure they stay in memory, marked unsaved.
bool WriteTables(Form1& f) {
  GameState& s = f.State;
  const auto bytes = EncodeRecords(s.FreeRecords, s.ScrollRecords);
  const ReplaceOutcome outcome = ReplaceStoredFile(f.RecordFilePath, bytes);
  s.RecordsUnsaved = !outcome.Succeeded();
  if (s.RecordsUnsaved) {
    ReportFailure("cannot save the records to \"" + f.RecordFilePath.string() +
                  "\": " + StepName(outcome.FailedAt) + " failed: " + std::strerror(outcome.Error) +
                  "; the game goes on with the records in memory");
  }
  return outcome.Succeeded();
}

// A file that could not be read may still hold the player's tables, so it is never replaced:
// the first time, the run plays on the defaults in memory; later title screens keep this run's
// tables and try the file again.
void KeepTablesBesideUnreadableFile(Form1& f, int error) {
  GameState& s = f.State;
  ReportFailure("cannot read the records from \"" + f.RecordFilePath.string() +
                "\": " + std::strerror(error) + "; the file is left as it is");
  if (!s.RecordFileUnreadable) {
    SetDefaultFreeRecords(s.FreeRecords);
    SetDefaultScrollRecords(s.ScrollRecords);
  }
  s.RecordFileUnreadable = true;
  TellOnce(f, std::string(CannotReadMessage) + "\r" + f.RecordFilePath.string() + "\r" +
                  CannotReadConsequence);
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

void SaveRecords(Form1& f) {
  // Games played while an unreadable file holds the place stay in memory, as the player was told.
  if (f.State.RecordFileUnreadable) return;
  if (!WriteTables(f)) TellOnce(f, CannotSaveText(f.RecordFilePath));
}

void LoadRecords(Form1& f) {
  GameState& s = f.State;
  // A failed save left the newer tables in memory only; reading the file would lose them.
  if (s.RecordsUnsaved) {
    SaveRecords(f);
    return;
  }
  const StoredBytes file = ReadStoredFile(f.RecordFilePath, RecordFileSize + 1);
  if (file.Outcome == ReadOutcome::Unreadable) {
    KeepTablesBesideUnreadableFile(f, file.Error);
    return;
  }
  if (file.Outcome == ReadOutcome::Missing && s.RecordFileUnreadable) {
    // The unreadable file is gone: nothing is lost by keeping this run's tables.
    s.RecordFileUnreadable = false;
    SaveRecords(f);
    return;
  }
  s.RecordFileUnreadable = false;
  const bool complete = file.Bytes.size() == RecordFileSize;
  const double stored = complete ? DecodeRecords(file.Bytes, s.FreeRecords, s.ScrollRecords) : 0.0;
  if (complete && !HasNegativeEntry(s) && stored == RecordCheck(s.FreeRecords, s.ScrollRecords))
    return;

  const bool empty = file.Bytes.empty();
  SetDefaultFreeRecords(s.FreeRecords);
  SetDefaultScrollRecords(s.ScrollRecords);
  // The new file replaces the rejected one whole, so it is exactly 158 bytes whatever that held.
  // The player hears of a new file only once it is really there.
  const bool saved = WriteTables(f);
  if (saved || !empty) f.Sys.ShowMessage(empty ? CreatingMessage : ResettingMessage);
  if (!saved) TellOnce(f, CannotSaveText(f.RecordFilePath));
  DropKeysThatClosedTheBox(f.Sys);
}
