// How long the history window takes to open over a player's kept games: made, shown and drawn
// once, in the toolkit's offscreen window system. The time is the wall clock's; the processor
// time is the whole program's, the toolkit's threads included.
#include <benchmark/benchmark.h>
#include <sqlite3.h>

#include <QApplication>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>

#include "history/game_history.h"
#include "shell/history_window.h"

namespace {

void EnsureWidgets() {
  if (QCoreApplication::instance() != nullptr) return;
  setenv("QT_QPA_PLATFORM", "offscreen", 0);
  // The offscreen window system says at every showing that it keeps no size hints; the rest of
  // what the toolkit says goes through.
  static const QtMessageHandler toolkit = qInstallMessageHandler(nullptr);
  qInstallMessageHandler([](QtMsgType type, const QMessageLogContext& where, const QString& text) {
    if (text.contains(QStringLiteral("does not support propagateSizeHints"))) return;
    toolkit(type, where, text);
  });
  static int argc = 1;
  static char name[] = "history_bench";
  static char* argv[] = {name, nullptr};
  // Left to the end of the process, as the window tests do: made away with among the other
  // statics at the exit, it would outlive parts of the toolkit that it still needs.
  new QApplication(argc, argv);
}

// A history folder filled with `games` games in one transaction, of every mode, scores climbing
// with noise, each with a one-byte replay (the window reads no replay until one is watched).
class FilledHistory {
 public:
  explicit FilledHistory(int games) {
    char pattern[] = "/tmp/poromuni-history-bench-XXXXXX";
    folder_ = mkdtemp(pattern);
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
      const std::string when =
          "2026-12-" + std::to_string(10 + n % 12) + " 10:" + std::to_string(10 + n % 50) + ":00";
      sqlite3_bind_text(insert, 1, when.c_str(), -1, SQLITE_TRANSIENT);
      sqlite3_bind_int(insert, 2, n % 3);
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
  ~FilledHistory() {
    opened_.History.reset();
    std::filesystem::remove_all(folder_);
  }
  FilledHistory(const FilledHistory&) = delete;
  FilledHistory& operator=(const FilledHistory&) = delete;
  std::filesystem::path File() const { return folder_ / HistoryFileName; }
  GameHistory* History() { return opened_.History.get(); }

 private:
  std::filesystem::path folder_;
  GameHistory::Opened opened_;
};

// The window opened from the menu bar over `range(0)` kept games: made (which reads the whole
// history), shown and drawn by one turn of the event loop. Closing it is not timed.
void BM_OpenHistoryWindow(benchmark::State& bench) {
  EnsureWidgets();
  FilledHistory filled(static_cast<int>(bench.range(0)));
  if (filled.History() == nullptr ||
      filled.History()->Entries().size() != static_cast<std::size_t>(bench.range(0))) {
    bench.SkipWithError("the history was not filled");
    return;
  }
  for (auto _ : bench) {
    auto window = std::make_unique<HistoryWindow>(*filled.History(), [](std::int64_t) {});
    window->show();
    QApplication::processEvents();
    bench.PauseTiming();
    window.reset();
    QApplication::processEvents();
    bench.ResumeTiming();
  }
  bench.counters["games"] = static_cast<double>(bench.range(0));
}
BENCHMARK(BM_OpenHistoryWindow)
    ->Arg(3)
    ->Arg(10'000)
    ->Arg(100'000)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime()
    ->MeasureProcessCPUTime();

}  // namespace

BENCHMARK_MAIN();
