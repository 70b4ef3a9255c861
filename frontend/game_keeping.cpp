/*
 * Follows the player from title to title: an idle action waits while the title shows, a recording
 * runs from GameStarts to GameEnds, and the finished replay goes to the history. GameStarts must
 * come before GameEnds, since the entry takes its time from startedAt_. What the history has to
 * tell is passed on after it is opened or added to. The idle action plays the best kept game, or
 * the shipped demo, through Watch.
 */
#include "frontend/game_keeping.h"

#include <cstdio>

#include "frontend/replay_run.h"
#include "presentation/form.h"

void ReportOnStandardError(const std::string& line) {
  std::fprintf(stderr, "poromuni: %s\n", line.c_str());
}

void GameKeeper::TitleStarts(Form1& f) {
  TellOfHistory(false);
  seam_.SetIdleAction(
      DemoIdleMs, [this, &f] { RunDemo(f); }, [&f] { return f.TitleMenuWaits; });
}

void GameKeeper::TitleEnds(Form1&) {
  seam_.SetIdleAction(0, nullptr);
}

void GameKeeper::GameStarts(Form1& f) {
  startedAt_ = LocalTimeNow();
  seam_.StartRecording(HeaderForGameOf(f));
}

void GameKeeper::GameEnds(Form1& f, GameEnding ending) {
  // Without a running recording there is nothing to finish, and lastKept_ keeps the game before.
  if (!seam_.Recording()) return;
  const Replay kept = seam_.FinishRecording(ending, FinalStateOf(f.State));
  // Encoded before the history is looked at, so that LastKept has the game even without one.
  lastKept_ = EncodeReplay(kept);
  if (history_ == nullptr) return;
  HistoryEntry entry;
  entry.PlayedAt = startedAt_;
  entry.Mode = kept.Header.Mode;
  entry.Relaxations = kept.Header.Relaxations;
  entry.Score = kept.End.Final.Score;
  entry.Rises = kept.End.Final.Rises;
  entry.BiggestPop = kept.End.Final.BiggestPop;
  entry.DurationMs = kept.End.DurationMs;
  entry.Ending = ending;
  // Read before Keep, which may open the history; comparing afterwards shows whether this game
  // opened it.
  const bool wasOpen = history_->History() != nullptr;
  history_->Keep(entry, lastKept_, ending == GameEnding::Closed);
  TellOfHistory(ending == GameEnding::Closed);
  if (!wasOpen && history_->History() != nullptr && HistoryOpened) HistoryOpened();
}

GameHistory* GameKeeper::NeededHistory() {
  if (history_ == nullptr) return nullptr;
  const bool wasOpen = history_->History() != nullptr;
  GameHistory* history = history_->NeededHistory();
  TellOfHistory(false);
  if (!wasOpen && history != nullptr && HistoryOpened) HistoryOpened();
  return history;
}

void GameKeeper::TellOfHistory(bool closing) {
  if (history_ == nullptr) return;
  for (HistoryTelling& telling : history_->TakeTellings()) {
    if (!telling.Line.empty() && ReportLine) ReportLine(telling.Line);
    if (telling.Notice.empty()) continue;
    // The deferred call owns its text, since it runs after this loop is over.
    if (closing)
      seam_.ShowMessage(telling.Notice);
    else
      seam_.RunAtNextPump(
          [this, notice = std::move(telling.Notice)] { seam_.ShowMessage(notice); });
  }
}

bool GameKeeper::Watch(Form1& f, const Replay& replay, bool demo) {
  ViewerOptions options;
  options.Demo = demo;
  options.ShowStatus = ShowStatus;
  Machine& live = seam_.Live();
  // Any key of the keyboard and any button of a pad ends a demo, the game's keys or not.
  if (demo)
    options.KeyPressedSince = [&live, downs = live.KeyDowns()] { return live.KeyDowns() != downs; };
  const bool closed = WatchReplay(f, seam_, replay, options);
  if (ShowStatus) ShowStatus("");
  // The key that ended a demo only ends it: the title sees it neither as pressed nor as held.
  if (demo) live.IgnoreHeldKeys();
  return closed;
}

void GameKeeper::RunDemo(Form1& f) {
  std::vector<std::uint8_t> bytes = ShippedDemo;
  // The shipped bytes stand unless there is a history, it has a best game and that game's replay
  // can be had.
  if (const GameHistory* history = NeededHistory()) {
    if (const auto best = history->BestGame()) {
      if (auto kept = history->ReplayOf(*best)) bytes = std::move(*kept);
    }
  }
  const auto decoded = DecodeReplay(bytes);
  if (!std::holds_alternative<Replay>(decoded)) return;
  // Watching turns the window's closing into a return value, so the quit is asked for here.
  if (Watch(f, std::get<Replay>(decoded), true)) f.Sys.RequestQuit();
}
