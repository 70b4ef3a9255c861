#include "history/game_history.h"

#include <sqlite3.h>
#include <sys/stat.h>

#include <cstdio>
#include <ctime>
#include <system_error>

#include "platform/language.h"

namespace {

constexpr const char* CreateTable =
    "CREATE TABLE IF NOT EXISTS games ("
    " id INTEGER PRIMARY KEY,"
    " played_at TEXT NOT NULL,"
    " mode INTEGER NOT NULL,"
    " relaxations INTEGER NOT NULL,"
    " score INTEGER NOT NULL,"
    " rises INTEGER NOT NULL,"
    " biggest_pop INTEGER NOT NULL,"
    " duration_ms INTEGER NOT NULL,"
    " ending INTEGER NOT NULL,"
    " replay BLOB NOT NULL)";
// What the player is told, in the language spoken when the history opens.
std::string DamagedNotice(const std::string& aside) {
  return Filled(
      Said("Notice",
           "履歴のデータベースが壊れていたので、「%1」と名前を変えて残し、新しい履歴を始めます。"),
      {aside});
}
std::string NewerNotice(const std::string& aside) {
  return Filled(
      Said("Notice",
           "履歴のデータベースは新しい版のぽろむにのものなので、「%1」と名前を変えて残し、"
           "新しい履歴を始めます。"),
      {aside});
}
std::string NoFolderNotice() {
  return Said("Notice", "履歴のデータベースを作れないので、今回は履歴を残しません。");
}

// These bits are stored in the relaxations column, so changing one would alter the meaning of
// saved rows. MoveDan with NonGameOver is stored as 1 + 4 = 5; 0 means no relaxation, which
// BestGame relies on.
constexpr int MoveDanBit = 1;
constexpr int UnlimitShiftBit = 2;
constexpr int NonGameOverBit = 4;

int RuleBits(const RuleMarks& r) {
  return (r.MoveDan ? MoveDanBit : 0) | (r.UnlimitShift ? UnlimitShiftBit : 0) |
         (r.NonGameOver ? NonGameOverBit : 0);
}

// A prepared statement that finalizes itself.
class Statement {
 public:
  Statement(sqlite3* db, const char* sql) {
    code_ = sqlite3_prepare_v2(db, sql, -1, &stmt_, nullptr);
    if (code_ != SQLITE_OK) stmt_ = nullptr;
  }
  ~Statement() { sqlite3_finalize(stmt_); }
  Statement(const Statement&) = delete;
  Statement& operator=(const Statement&) = delete;
  bool Ok() const { return stmt_ != nullptr; }
  // Why it could not be prepared: reading the layout may find the file locked or no database.
  int Code() const { return code_; }
  sqlite3_stmt* operator*() const { return stmt_; }

 private:
  sqlite3_stmt* stmt_ = nullptr;
  int code_ = SQLITE_OK;
};

// The first column of a statement's first row, or the code that kept it back.
struct Answer {
  int Code = SQLITE_OK;
  std::int64_t Number = 0;
  std::string Text;
};

Answer Refused(int code) {
  Answer answer;
  answer.Code = code;
  return answer;
}

Answer Ask(sqlite3* db, const char* sql) {
  Statement statement(db, sql);
  if (!statement.Ok()) return Refused(statement.Code());
  const int step = sqlite3_step(*statement);
  if (step == SQLITE_DONE) return {};
  if (step != SQLITE_ROW) return Refused(step);
  const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(*statement, 0));
  return {SQLITE_OK, sqlite3_column_int64(*statement, 0), text != nullptr ? text : ""};
}

enum class Standing { Good, ReadOnly, Busy, Damaged, Newer, Unopenable };

// What SQLite's answer says of the file. Only a file that is no database, or one that fails its
// check, is damaged; one that another program holds is busy, and one that may not be written
// may still be read.
Standing StandingOf(int code) {
  switch (code & 0xff) {
    case SQLITE_OK:
      return Standing::Good;
    case SQLITE_BUSY:
    case SQLITE_LOCKED:
      return Standing::Busy;
    case SQLITE_NOTADB:
    case SQLITE_CORRUPT:
      return Standing::Damaged;
    case SQLITE_READONLY:
    case SQLITE_PERM:
    case SQLITE_CANTOPEN:
      return Standing::ReadOnly;
    default:
      return Standing::Unopenable;
  }
}

// Reads the file's version and checks its pages.
Standing Examine(sqlite3* db) {
  const Answer version = Ask(db, "PRAGMA user_version");
  if (version.Code != SQLITE_OK) return StandingOf(version.Code);
  if (version.Number > HistorySchemaVersion) return Standing::Newer;
  const Answer check = Ask(db, "PRAGMA quick_check");
  if (check.Code != SQLITE_OK) return StandingOf(check.Code);
  return check.Text == "ok" ? Standing::Good : Standing::Damaged;
}

// The table and its index are there, at this layout.
bool LaidOut(sqlite3* db) {
  const Answer version = Ask(db, "PRAGMA user_version");
  const Answer parts = Ask(db,
                           "SELECT count(*) FROM sqlite_master"
                           " WHERE name IN ('games', 'games_by_score')");
  return version.Code == SQLITE_OK && version.Number == HistorySchemaVersion &&
         parts.Code == SQLITE_OK && parts.Number == 2;
}

// Makes the database the game's history. One that already is one is only read, so that it
// opens while another program holds it.
Standing SetUp(sqlite3* db) {
  // A kill at any moment leaves the last committed game in the write-ahead log, which the next
  // opening takes in.
  const Answer journal = Ask(db, "PRAGMA journal_mode");
  if (journal.Code != SQLITE_OK) return StandingOf(journal.Code);
  if (journal.Text != "wal") {
    const Answer wal = Ask(db, "PRAGMA journal_mode=WAL");
    if (wal.Code != SQLITE_OK) return StandingOf(wal.Code);
    if (wal.Text != "wal") return Standing::Unopenable;
  }
  if (const Answer full = Ask(db, "PRAGMA synchronous=FULL"); full.Code != SQLITE_OK)
    return StandingOf(full.Code);
  // The log is folded into the database when the game has time for it (FoldLog), never as the
  // window closes: closing leaves the log to the next opening, so that it never waits for it.
  sqlite3_db_config(db, SQLITE_DBCONFIG_NO_CKPT_ON_CLOSE, 1, nullptr);
  sqlite3_wal_autocheckpoint(db, 0);
  if (LaidOut(db)) return Standing::Good;
  for (const char* step :
       {CreateTable, "CREATE INDEX IF NOT EXISTS games_by_score ON games(relaxations, score)",
        "PRAGMA user_version=1"}) {
    if (const Answer made = Ask(db, step); made.Code != SQLITE_OK) return StandingOf(made.Code);
  }
  return Standing::Good;
}

struct Closer {
  void operator()(sqlite3* db) const { sqlite3_close(db); }
};
using Database = std::unique_ptr<sqlite3, Closer>;

std::filesystem::path Beside(const std::filesystem::path& file, const char* part) {
  std::filesystem::path beside = file;
  beside += part;
  return beside;
}

// Something other than a file where the database or a log of it belongs (a folder, a FIFO, a
// device, a link to one) is nothing the game may open, write or move: SQLite would wait for ever
// on a FIFO's first bytes. A link to a file is followed, as the player may keep the history
// elsewhere.
bool SomethingElseStandsThere(const std::filesystem::path& file) {
  for (const char* part : {"", "-wal", "-shm", "-journal"}) {
    struct stat st {};
    if (::stat(Beside(file, part).c_str(), &st) == 0 && !S_ISREG(st.st_mode)) return true;
  }
  return false;
}

// A file that its owner has made read-only is only read, even by a player whom the system would
// let write it.
bool MadeReadOnly(const std::filesystem::path& file) {
  struct stat st {};
  return ::stat(file.c_str(), &st) == 0 && (st.st_mode & S_IWUSR) == 0;
}

bool NonEmpty(const std::filesystem::path& file) {
  struct stat st {};
  return ::stat(file.c_str(), &st) == 0 && st.st_size > 0;
}

// The file as SQLite's address of a file that is only read. While no log of a write beside it
// holds anything, it is read as it stands: nothing is made beside it, which a later writer
// could not write.
std::string ReadOnlyAddress(const std::filesystem::path& file) {
  std::string address = "file:";
  for (const unsigned char c : file.native()) {
    const bool plain = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') ||
                       c == '/' || c == '.' || c == '-' || c == '_';
    if (plain) {
      address += static_cast<char>(c);
    } else {
      char escaped[4];
      std::snprintf(escaped, sizeof escaped, "%%%02X", c);
      address += escaped;
    }
  }
  const bool logged = NonEmpty(Beside(file, "-wal")) || NonEmpty(Beside(file, "-journal"));
  return address + (logged ? "?mode=ro" : "?immutable=1");
}

Standing OpenToWrite(const std::filesystem::path& file, std::chrono::milliseconds busyWait,
                     Database& db) {
  if (MadeReadOnly(file)) return Standing::ReadOnly;
  sqlite3* opened = nullptr;
  const int code =
      sqlite3_open_v2(file.c_str(), &opened, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr);
  db.reset(opened);
  if (code != SQLITE_OK) {
    std::error_code error;
    return std::filesystem::exists(file, error) ? Standing::ReadOnly : Standing::Unopenable;
  }
  sqlite3_busy_timeout(db.get(), static_cast<int>(busyWait.count()));
  const Standing standing = Examine(db.get());
  if (standing != Standing::Good) return standing;
  // The system let it be opened only to be read.
  if (sqlite3_db_readonly(db.get(), "main") == 1) return Standing::ReadOnly;
  return SetUp(db.get());
}

Standing OpenToRead(const std::filesystem::path& file, std::chrono::milliseconds busyWait,
                    Database& db) {
  sqlite3* opened = nullptr;
  const int code = sqlite3_open_v2(ReadOnlyAddress(file).c_str(), &opened,
                                   SQLITE_OPEN_READONLY | SQLITE_OPEN_URI, nullptr);
  db.reset(opened);
  if (code != SQLITE_OK) return Standing::Unopenable;
  sqlite3_busy_timeout(db.get(), static_cast<int>(busyWait.count()));
  const Standing standing = Examine(db.get());
  if (standing == Standing::Good) return Standing::ReadOnly;
  return standing == Standing::ReadOnly ? Standing::Unopenable : standing;
}

// Opens the file to write it or, when it may not be written, to read it.
Standing OpenEitherWay(const std::filesystem::path& file, std::chrono::milliseconds busyWait,
                       Database& db) {
  const Standing standing = OpenToWrite(file, busyWait, db);
  if (standing != Standing::ReadOnly) return standing;
  db.reset();
  return OpenToRead(file, busyWait, db);
}

// A name beside the file that nothing has yet.
std::filesystem::path AsideName(const std::filesystem::path& file, const char* why) {
  std::time_t now = std::time(nullptr);
  std::tm local{};
  localtime_r(&now, &local);
  char stamp[32];
  std::strftime(stamp, sizeof stamp, "%Y%m%d-%H%M%S", &local);
  std::error_code error;
  // The first try ends in the bare stamp, the following ones in "-1", "-2" and so on. An error
  // from exists counts as a free name and ends the search.
  for (int n = 0;; ++n) {
    std::filesystem::path aside = file;
    aside += std::string(".") + why + "-" + stamp + (n == 0 ? "" : "-" + std::to_string(n));
    if (!std::filesystem::exists(aside, error)) return aside;
  }
}

bool MoveAside(const std::filesystem::path& file, const std::filesystem::path& aside) {
  std::error_code error;
  std::filesystem::rename(file, aside, error);
  if (error) return false;
  // The log and the index of the log belong with the file they were written for.
  for (const char* part : {"-wal", "-shm"}) {
    const std::filesystem::path from = Beside(file, part);
    if (std::filesystem::exists(from, error))
      std::filesystem::rename(from, Beside(aside, part), error);
  }
  return true;
}

}  // namespace

std::string LocalTimeNow() {
  std::time_t now = std::time(nullptr);
  std::tm local{};
  localtime_r(&now, &local);
  char text[32];
  std::strftime(text, sizeof text, "%Y-%m-%d %H:%M:%S", &local);
  return text;
}

GameHistory::Opened GameHistory::Open(const std::filesystem::path& file,
                                      std::chrono::milliseconds busyWait) {
  if (SomethingElseStandsThere(file))
    return {nullptr, NoFolderNotice(), false, Said("StandardError", "ファイルではありません")};
  Database db;
  Standing standing = OpenEitherWay(file, busyWait, db);
  std::string notice;
  if (standing == Standing::Damaged || standing == Standing::Newer) {
    db.reset();
    const std::filesystem::path aside =
        AsideName(file, standing == Standing::Newer ? "newer" : "damaged");
    if (!MoveAside(file, aside))
      return {nullptr, NoFolderNotice(), false,
              Said("StandardError", "名前を変えてよけられません")};
    const std::string asideName = aside.filename().string();
    notice = standing == Standing::Newer ? NewerNotice(asideName) : DamagedNotice(asideName);
    standing = OpenEitherWay(file, busyWait, db);
  }
  const std::string trouble = db != nullptr ? sqlite3_errmsg(db.get()) : "out of memory";
  if (standing == Standing::Busy) return {nullptr, notice, true, trouble};
  if (standing != Standing::Good && standing != Standing::ReadOnly)
    return {nullptr, notice.empty() ? NoFolderNotice() : notice, false, trouble};
  return {std::unique_ptr<GameHistory>(
              new GameHistory(db.release(), file, standing == Standing::ReadOnly)),
          notice, false, ""};
}

GameHistory::~GameHistory() {
  sqlite3_close(db_);
}

bool GameHistory::Insert(const char* sql, const HistoryEntry& e,
                         const std::vector<std::uint8_t>& replay) {
  Statement insert(db_, sql);
  if (!insert.Ok()) {
    trouble_ = sqlite3_errmsg(db_);
    return false;
  }
  sqlite3_stmt* s = *insert;
  sqlite3_bind_text(s, 1, e.PlayedAt.c_str(), -1, SQLITE_TRANSIENT);
  sqlite3_bind_int(s, 2, static_cast<int>(e.Mode));
  sqlite3_bind_int(s, 3, RuleBits(e.Relaxations));
  sqlite3_bind_int(s, 4, e.Score);
  sqlite3_bind_int(s, 5, e.Rises);
  sqlite3_bind_int(s, 6, e.BiggestPop);
  sqlite3_bind_int64(s, 7, e.DurationMs);
  sqlite3_bind_int(s, 8, static_cast<int>(e.Ending));
  sqlite3_bind_blob(s, 9, replay.data(), static_cast<int>(replay.size()), SQLITE_TRANSIENT);
  if (sqlite3_step(s) == SQLITE_DONE) return true;
  trouble_ = sqlite3_errmsg(db_);
  return false;
}

void GameHistory::WaitWhenBusy(std::chrono::milliseconds wait) {
  sqlite3_busy_timeout(db_, static_cast<int>(wait.count()));
}

void GameHistory::FoldLog() {
  if (!readOnly_)
    sqlite3_wal_checkpoint_v2(db_, nullptr, SQLITE_CHECKPOINT_PASSIVE, nullptr, nullptr);
}

bool GameHistory::Add(const HistoryEntry& entry, const std::vector<std::uint8_t>& replay) {
  return Insert(
      "INSERT INTO games (played_at, mode, relaxations, score, rises, biggest_pop,"
      " duration_ms, ending, replay) VALUES (?1, ?2, ?3, ?4, ?5, ?6, ?7, ?8, ?9)",
      entry, replay);
}

bool GameHistory::AddOnce(const HistoryEntry& entry, const std::vector<std::uint8_t>& replay) {
  return Insert(
      "INSERT INTO games (played_at, mode, relaxations, score, rises, biggest_pop,"
      " duration_ms, ending, replay) SELECT ?1, ?2, ?3, ?4, ?5, ?6, ?7, ?8, ?9"
      " WHERE NOT EXISTS (SELECT 1 FROM games WHERE relaxations = ?3 AND score = ?4"
      " AND played_at = ?1 AND mode = ?2 AND rises = ?5 AND biggest_pop = ?6"
      " AND duration_ms = ?7 AND ending = ?8 AND replay = ?9)",
      entry, replay);
}

// Leaves the replay blobs out; ReplayOf fetches one by id. A failed prepare gives an empty list,
// and an error while stepping ends the list early.
std::vector<HistoryEntry> GameHistory::Entries() const {
  std::vector<HistoryEntry> entries;
  Statement select(db_,
                   "SELECT id, played_at, mode, relaxations, score, rises, biggest_pop,"
                   " duration_ms, ending FROM games ORDER BY id");
  if (!select.Ok()) return entries;
  sqlite3_stmt* s = *select;
  while (sqlite3_step(s) == SQLITE_ROW) {
    HistoryEntry e;
    e.Id = sqlite3_column_int64(s, 0);
    const auto* when = reinterpret_cast<const char*>(sqlite3_column_text(s, 1));
    e.PlayedAt = when != nullptr ? when : "";
    const int mode = sqlite3_column_int(s, 2);
    // A stored number outside the enum is replaced instead of cast: mode 7 becomes RandomFree. The
    // ending below is treated alike and falls back to Closed.
    e.Mode = mode >= 0 && mode <= 2 ? static_cast<GameMode>(mode) : GameMode::RandomFree;
    const int rules = sqlite3_column_int(s, 3);
    // Filled by position, so the order must follow the fields of RuleMarks; 5 gives true, false,
    // true.
    e.Relaxations = {(rules & MoveDanBit) != 0, (rules & UnlimitShiftBit) != 0,
                     (rules & NonGameOverBit) != 0};
    e.Score = sqlite3_column_int(s, 4);
    e.Rises = sqlite3_column_int(s, 5);
    e.BiggestPop = sqlite3_column_int(s, 6);
    e.DurationMs = static_cast<std::uint32_t>(sqlite3_column_int64(s, 7));
    const int ending = sqlite3_column_int(s, 8);
    e.Ending = ending >= 0 && ending < GameEndingCount ? static_cast<GameEnding>(ending)
                                                       : GameEnding::Closed;
    entries.push_back(std::move(e));
  }
  return entries;
}

std::optional<std::vector<std::uint8_t>> GameHistory::ReplayOf(std::int64_t id) const {
  Statement select(db_, "SELECT replay FROM games WHERE id = ?1");
  if (!select.Ok()) return std::nullopt;
  sqlite3_bind_int64(*select, 1, id);
  if (sqlite3_step(*select) != SQLITE_ROW) return std::nullopt;
  const auto* bytes = static_cast<const std::uint8_t*>(sqlite3_column_blob(*select, 0));
  const int size = sqlite3_column_bytes(*select, 0);
  // Copies the bytes while the statement lives, since SQLite frees them when it is finalized. A
  // zero-length blob gives an empty vector, not nullopt.
  return std::vector<std::uint8_t>(bytes, bytes + size);
}

// Equal scores go to the lower id: with 900 in games 3 and 7, the answer is 3. Games with any
// relaxation or without points do not count.
std::optional<std::int64_t> GameHistory::BestGame() const {
  Statement select(db_,
                   "SELECT id FROM games WHERE relaxations = 0 AND score > 0"
                   " ORDER BY score DESC, id LIMIT 1");
  if (!select.Ok() || sqlite3_step(*select) != SQLITE_ROW) return std::nullopt;
  return sqlite3_column_int64(*select, 0);
}
