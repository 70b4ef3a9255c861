/*
 * Keeps played games in a SQLite table, one row per game with its replay as a blob. Open checks
 * the database and sets it up; a file judged damaged or newer is renamed and a fresh one is
 * started, and the caller gets either a GameHistory or null, with a notice for the player where
 * there is something to tell. The GameHistory owns the connection until its destructor closes it,
 * and its methods prepare their own short-lived statements on it.
 */
#include "history/game_history.h"

#include <sqlite3.h>

#include <ctime>
#include <system_error>

namespace {

// How long a statement waits for another connection's lock before it fails as busy.
constexpr int BusyTimeoutMs = 2000;
// Run at each opening, but it leaves an existing table as it is, so a column added here would not
// reach older files.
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
constexpr const char* DamagedNotice =
    "履歴のデータベースが壊れていたので、「%s」と名前を変えて残し、新しい履歴を始めます。";
// The compiler joins the split literal, so Filled still finds a whole "%s" in it.
constexpr const char* NewerNotice =
    "履歴のデータベースは新しい版のぽろむにのものなので、「%"
    "s」と名前を変えて残し、新しい履歴を始めます。";
constexpr const char* NoFolderNotice = "履歴のデータベースを作れないので、今回は履歴を残しません。";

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
    if (sqlite3_prepare_v2(db, sql, -1, &stmt_, nullptr) != SQLITE_OK) stmt_ = nullptr;
  }
  // Finalizing a null statement does nothing. Statements must be gone before sqlite3_close, which
  // refuses to close a connection that still has some.
  ~Statement() { sqlite3_finalize(stmt_); }
  Statement(const Statement&) = delete;
  Statement& operator=(const Statement&) = delete;
  bool Ok() const { return stmt_ != nullptr; }
  sqlite3_stmt* operator*() const { return stmt_; }

 private:
  sqlite3_stmt* stmt_ = nullptr;
};

bool Execute(sqlite3* db, const char* sql) {
  Statement statement(db, sql);
  if (!statement.Ok()) return false;
  int step;
  while ((step = sqlite3_step(*statement)) == SQLITE_ROW) {
  }
  return step == SQLITE_DONE;
}

std::optional<std::int64_t> Number(sqlite3* db, const char* sql) {
  Statement statement(db, sql);
  if (!statement.Ok() || sqlite3_step(*statement) != SQLITE_ROW) return std::nullopt;
  return sqlite3_column_int64(*statement, 0);
}

// quick_check answers with the single row "ok" or with rows that describe problems, so the first
// row decides.
bool IntegrityHolds(sqlite3* db) {
  Statement check(db, "PRAGMA quick_check");
  if (!check.Ok() || sqlite3_step(*check) != SQLITE_ROW) return false;
  const auto* answer = reinterpret_cast<const char*>(sqlite3_column_text(*check, 0));
  return answer != nullptr && std::string(answer) == "ok";
}

enum class Standing { Good, Damaged, Newer, Unopenable };

// Unless the result is Good, the caller must close db: SQLite usually hands out a connection even
// when opening fails.
Standing OpenAndSetUp(const std::filesystem::path& file, sqlite3*& db) {
  db = nullptr;
  const int opened =
      sqlite3_open_v2(file.c_str(), &db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr);
  if (opened != SQLITE_OK) {
    std::error_code error;
    return std::filesystem::exists(file, error) ? Standing::Damaged : Standing::Unopenable;
  }
  sqlite3_busy_timeout(db, BusyTimeoutMs);
  // SQLite reads the file lazily, so one that is no database passes the open and fails here. A new
  // file has version 0.
  const auto version = Number(db, "PRAGMA user_version");
  if (!version) return Standing::Damaged;
  // Comes before the statements that change the database, so a newer one is set aside without this
  // code's schema.
  if (*version > HistorySchemaVersion) return Standing::Newer;
  if (!IntegrityHolds(db)) return Standing::Damaged;
  // A kill at any moment leaves the last committed game in the write-ahead log, which the next
  // opening takes in.
  Statement wal(db, "PRAGMA journal_mode=WAL");
  if (!wal.Ok() || sqlite3_step(*wal) != SQLITE_ROW) return Standing::Unopenable;
  // The index fits BestGame, which fixes relaxations and sorts by score. The version is written
  // last, after the table and index exist.
  if (!Execute(db, "PRAGMA synchronous=FULL") || !Execute(db, CreateTable) ||
      !Execute(db, "CREATE INDEX IF NOT EXISTS games_by_score ON games(relaxations, score)") ||
      !Execute(db, "PRAGMA user_version=1"))
    return Standing::Unopenable;
  return Standing::Good;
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
  // The database goes first: if this rename fails, nothing has moved yet. Failures with the two
  // side files are ignored.
  std::filesystem::rename(file, aside, error);
  if (error) return false;
  // The log and the index of the log belong with the file they were written for.
  for (const char* part : {"-wal", "-shm"}) {
    // The suffix goes after the whole new name, because SQLite looks for a log under the
    // database's name plus "-wal".
    std::filesystem::path from = file, to = aside;
    from += part;
    to += part;
    if (std::filesystem::exists(from, error)) std::filesystem::rename(from, to, error);
  }
  return true;
}

// The pattern must contain "%s"; without it find returns npos and replace throws.
std::string Filled(const char* pattern, const std::string& name) {
  std::string text = pattern;
  text.replace(text.find("%s"), 2, name);
  return text;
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

GameHistory::Opened GameHistory::Open(const std::filesystem::path& file) {
  sqlite3* db = nullptr;
  Standing standing = OpenAndSetUp(file, db);
  std::string notice;
  if (standing == Standing::Damaged || standing == Standing::Newer) {
    // Lets go of the file and its log before they are renamed.
    sqlite3_close(db);
    const std::filesystem::path aside =
        AsideName(file, standing == Standing::Newer ? "newer" : "damaged");
    if (!MoveAside(file, aside)) return {nullptr, NoFolderNotice};
    notice = Filled(standing == Standing::Newer ? NewerNotice : DamagedNotice,
                    aside.filename().string());
    // Tried once more only; a second failure of whatever kind ends below with no history.
    standing = OpenAndSetUp(file, db);
  }
  if (standing != Standing::Good) {
    sqlite3_close(db);
    // If the old file was already renamed, that notice is kept, so the player still learns its new
    // name.
    return {nullptr, notice.empty() ? NoFolderNotice : notice};
  }
  return {std::unique_ptr<GameHistory>(new GameHistory(db, file)), notice};
}

GameHistory::~GameHistory() {
  sqlite3_close(db_);
}

// The id is left out, so SQLite assigns it. Returns false if the row could not be stored.
bool GameHistory::Add(const HistoryEntry& e, const std::vector<std::uint8_t>& replay) {
  Statement insert(db_,
                   "INSERT INTO games (played_at, mode, relaxations, score, rises, biggest_pop,"
                   " duration_ms, ending, replay) VALUES (?1, ?2, ?3, ?4, ?5, ?6, ?7, ?8, ?9)");
  if (!insert.Ok()) return false;
  sqlite3_stmt* s = *insert;
  sqlite3_bind_text(s, 1, e.PlayedAt.c_str(), -1, SQLITE_TRANSIENT);
  sqlite3_bind_int(s, 2, static_cast<int>(e.Mode));
  sqlite3_bind_int(s, 3, RuleBits(e.Relaxations));
  sqlite3_bind_int(s, 4, e.Score);
  sqlite3_bind_int(s, 5, e.Rises);
  sqlite3_bind_int(s, 6, e.BiggestPop);
  // Bound as 64 bits, because an unsigned duration such as 3000000000 does not fit a signed int.
  sqlite3_bind_int64(s, 7, e.DurationMs);
  sqlite3_bind_int(s, 8, static_cast<int>(e.Ending));
  // An empty vector may give a null pointer, which SQLite binds as NULL; the NOT NULL column then
  // refuses the row.
  sqlite3_bind_blob(s, 9, replay.data(), static_cast<int>(replay.size()), SQLITE_TRANSIENT);
  return sqlite3_step(s) == SQLITE_DONE;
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
