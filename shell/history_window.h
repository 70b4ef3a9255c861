// The history window, opened from the menu bar: every kept game in a table that sorts by any
// column, the best game of each mode, the total time played, and a plot of the scores over the
// games with the best so far; the selected game can be watched or exported as a replay file.
#pragma once

#include <QWidget>
#include <functional>
#include <vector>

#include "history/game_history.h"

class QKeyEvent;
class QLabel;
class QTableView;
class HistoryModel;
class ScorePlot;

class HistoryWindow : public QWidget {
 public:
  // `watch` plays the replay of the game with that id in the game's window.
  HistoryWindow(GameHistory& history, std::function<void(std::int64_t)> watch);
  // Reads the history anew and shows it.
  void Reload();

 protected:
  // Escape closes the window, as it leaves the game's own screens.
  void keyPressEvent(QKeyEvent* event) override;

 private:
  std::int64_t SelectedId() const;
  void Export();
  GameHistory& history_;
  std::function<void(std::int64_t)> watch_;
  HistoryModel* model_;
  QTableView* table_;
  QLabel* summary_;
  ScorePlot* plot_;
};

// The summary line: games, total time played and the best score of each mode.
QString HistorySummary(const std::vector<HistoryEntry>& entries);
