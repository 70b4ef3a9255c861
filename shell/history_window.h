// The history window, opened from the menu bar: every kept game in a table that sorts by any
// column, the best game of each mode, the total time played, and a plot of the scores over the
// games with the best so far; the selected game can be watched or exported as a replay file.
#pragma once

#include <QWidget>
#include <functional>
#include <vector>

#include "history/game_history.h"

class HistoryKeeping;
class QKeyEvent;
class QLabel;
class QPushButton;
class QTableView;
class HistoryModel;
class ScorePlot;

class HistoryWindow : public QWidget {
 public:
  // `watch` plays the replay of the game with that id in the game's window.
  HistoryWindow(GameHistory& history, std::function<void(std::int64_t)> watch);
  // The window of the history that `keeping` keeps, which shows each game as it goes in, for as
  // long as the window lives; `keeping` must have its history open and outlive the window.
  HistoryWindow(HistoryKeeping& keeping, std::function<void(std::int64_t)> watch);
  ~HistoryWindow() override;
  HistoryWindow(const HistoryWindow&) = delete;
  HistoryWindow& operator=(const HistoryWindow&) = delete;
  // Reads the history anew and shows it, the newest game chosen.
  void Reload();
  // Reads the history anew while the window shows, keeping the game the player chose.
  void ShowAddedGames();

 protected:
  // Escape closes the window, as it leaves the game's own screens.
  void keyPressEvent(QKeyEvent* event) override;
  // A change of language names the window, its columns, buttons, totals and plot anew.
  void changeEvent(QEvent* event) override;

 private:
  void NameParts();
  std::int64_t SelectedId() const;
  void ShowEntries();
  void Choose(std::int64_t id);
  void Export();
  GameHistory& history_;
  HistoryKeeping* followed_ = nullptr;
  std::function<void(std::int64_t)> watch_;
  HistoryModel* model_;
  QTableView* table_;
  QLabel* summary_;
  QPushButton* watchButton_;
  QPushButton* exportButton_;
  ScorePlot* plot_;
};

// The summary line: games, total time played and the best score of each mode.
QString HistorySummary(const std::vector<HistoryEntry>& entries);
