/*
 * Fills the tables that GameHistory::Open makes by writing rows straight through SQLite in one
 * transaction, then closes that connection and opens the history anew for the caller to read.
 */
#include "tests/filled_history.h"

#include <sqlite3.h>

#include <cmath>
#include <string>

FilledHistory::FilledHistory(int games) {
  GameHistory::Open(File());  // makes the tables
  sqlite3* db = nullptr;
  sqlite3_open(File().c_str(), &db);
  sqlite3_exec(db, "BEGIN", nullptr, nullptr, nullptr);
  sqlite3_stmt* insert = nullptr;
  sqlite3_prepare_v2(db,
                     "INSERT INTO games (played_at, mode, relaxations, score, rises, biggest_pop,"
                     " duration_ms, ending, replay) VALUES (?1, ?2, 0, ?3, ?4, ?5, ?6, 0, x'00')",
                     -1, &insert, nullptr);
  for (int n = 0; n < games; ++n) {
    // Days run from 10 to 21 and minutes from 10 to 59, so both keep two digits: n = 13 gives
    // 2026-12-11 10:23:00.
    const std::string when =
        "2026-12-" + std::to_string(10 + n % 12) + " 10:" + std::to_string(10 + n % 50) + ":00";
    sqlite3_bind_text(insert, 1, when.c_str(), -1, SQLITE_TRANSIENT);
    sqlite3_bind_int(insert, 2, n % 3);
    // The sine factor stays between 0.3 and 2.3, so scores swing widely as they climb but never go
    // negative.
    const int score = static_cast<int>(40.0 * n * (1.3 + std::sin(n * 1.7)) + 10 * (n % 3));
    sqlite3_bind_int(insert, 3, score);
    sqlite3_bind_int(insert, 4, 20 + n % 180);
    sqlite3_bind_int(insert, 5, 10 + n % 20);
    sqlite3_bind_int(insert, 6, 60000 + 997 * n % 600000);
    sqlite3_step(insert);
    sqlite3_reset(insert);
  }
  sqlite3_finalize(insert);
  sqlite3_exec(db, "COMMIT", nullptr, nullptr, nullptr);
  sqlite3_close(db);
  opened_ = GameHistory::Open(File());
}

FilledHistory::~FilledHistory() {
  opened_.History.reset();  // the database closes before its folder goes
}
