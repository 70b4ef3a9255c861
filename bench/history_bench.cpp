// How long the history window takes to open over a player's kept games: made, shown and drawn
// once, in the toolkit's offscreen window system. The time is the wall clock's; the processor
// time is the whole program's, the toolkit's threads included.
#include <benchmark/benchmark.h>

#include <QApplication>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>

#include "history/game_history.h"
#include "shell/history_window.h"
#include "tests/filled_history.h"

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
