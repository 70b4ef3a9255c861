// Makes a folder as a player's copy of the game leaves it after many games: the record file with
// the first tables and a history of GAMES kept games, each with the replay in REPLAY (the shipped
// demo by default), in one transaction, for the start measurements of measure.sh.
//   build/tools/make_history FOLDER GAMES [REPLAY]
#include <sqlite3.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "history/game_history.h"
#include "records/record_file.h"

namespace {

bool WriteFirstRecords(const std::filesystem::path& folder) {
  FreeRecordTable free;
  ScrollRecordTable scroll;
  SetDefaultFreeRecords(free);
  SetDefaultScrollRecords(scroll);
  const auto bytes = EncodeRecords(free, scroll);
  std::ofstream out(folder / RecordFileName, std::ios::binary);
  out.write(reinterpret_cast<const char*>(bytes.data()),
            static_cast<std::streamsize>(bytes.size()));
  return static_cast<bool>(out);
}

std::vector<char> ReadBytes(const char* path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// The history's own opening makes its tables; the games then go in as fast as SQLite takes them,
// played on twelve days, of every mode, scores climbing with some noise.
bool FillHistory(const std::filesystem::path& file, int games, const std::vector<char>& replay) {
  if (GameHistory::Open(file).History == nullptr) return false;
  sqlite3* db = nullptr;
  if (sqlite3_open(file.c_str(), &db) != SQLITE_OK) return false;
  sqlite3_exec(db, "BEGIN", nullptr, nullptr, nullptr);
  sqlite3_stmt* insert = nullptr;
  sqlite3_prepare_v2(db,
                     "INSERT INTO games (played_at, mode, relaxations, score, rises, biggest_pop,"
                     " duration_ms, ending, replay) VALUES (?1, ?2, 0, ?3, ?4, ?5, ?6, 0, ?7)",
                     -1, &insert, nullptr);
  for (int n = 0; n < games; ++n) {
    char when[32];
    std::snprintf(when, sizeof when, "2026-12-%02d %02d:%02d:00", 10 + n % 12, 10 + n / 60 % 12,
                  n % 60);
    sqlite3_bind_text(insert, 1, when, -1, SQLITE_TRANSIENT);
    sqlite3_bind_int(insert, 2, n % 3);
    sqlite3_bind_int(insert, 3, 10 * (n % 997) + n / 100);
    sqlite3_bind_int(insert, 4, 20 + n % 180);
    sqlite3_bind_int(insert, 5, 10 + n % 20);
    sqlite3_bind_int(insert, 6, 60000 + 997 * n % 600000);
    sqlite3_bind_blob(insert, 7, replay.data(), static_cast<int>(replay.size()), SQLITE_STATIC);
    if (sqlite3_step(insert) != SQLITE_DONE) break;
    sqlite3_reset(insert);
  }
  sqlite3_finalize(insert);
  const bool committed = sqlite3_exec(db, "COMMIT", nullptr, nullptr, nullptr) == SQLITE_OK;
  // Folded, as a game that closed normally leaves it.
  sqlite3_wal_checkpoint_v2(db, nullptr, SQLITE_CHECKPOINT_TRUNCATE, nullptr, nullptr);
  sqlite3_close(db);
  return committed;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 3 || argc > 4) {
    std::fputs("usage: make_history FOLDER GAMES [REPLAY]\n", stderr);
    return 2;
  }
  const std::filesystem::path folder = argv[1];
  const int games = std::atoi(argv[2]);
  const std::vector<char> replay = ReadBytes(argc == 4 ? argv[3] : POROMUNI_DEMO_REPLAY);
  std::error_code error;
  std::filesystem::create_directories(folder, error);
  if (replay.empty() || !WriteFirstRecords(folder) ||
      !FillHistory(folder / HistoryFileName, games, replay)) {
    std::fprintf(stderr, "make_history: cannot fill %s\n", folder.c_str());
    return 1;
  }
  return 0;
}
