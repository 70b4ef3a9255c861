// The history window's plot: the scores over the games, oldest first, one colour per mode, each
// with its best-so-far line. The data stay inside a margin of the frame, so that the first and
// the last game and the best score show whole; the score axis is ticked at round scores; the
// legend stands above the frame, clear of the data.
#pragma once

#include <QPointF>
#include <QRectF>
#include <QSizeF>
#include <QWidget>
#include <cstddef>
#include <cstdint>
#include <vector>

#include "history/game_history.h"

// Where the parts of the plot go in a widget of a size.
struct PlotPlaces {
  QRectF Legend;   // above the frame: the modes' colours and what the marks mean
  QRectF Frame;    // drawn around the data
  QRectF Data;     // inside the frame, where the points fall
  QRectF Scale;    // left of the frame: the score at each tick
  QRectF Caption;  // below the frame: what runs along it
};
PlotPlaces PlotPlacesIn(QSizeF size);

// The score axis: ticks at 0, Step, 2 Step … Top, at most five steps, Top the highest score or
// the next tick above it.
struct ScoreAxis {
  std::int32_t Step = 1;
  std::int32_t Top = 1;
  bool operator==(const ScoreAxis&) const = default;
};
ScoreAxis RoundScoreAxis(std::int32_t highest);

// Where the score of the game at `index` of `count` goes.
QPointF PointOf(const PlotPlaces& places, const ScoreAxis& axis, std::size_t index,
                std::size_t count, std::int32_t score);
// How large a game's dot is drawn: smaller as the games crowd, so that a hundred thousand stay
// apart enough to read.
int DotSizeFor(std::size_t games);

class ScorePlot : public QWidget {
 public:
  ScorePlot();
  // The games to plot, oldest first; they must outlive the plot or the next Set.
  void Set(const std::vector<HistoryEntry>* entries);

 protected:
  void paintEvent(QPaintEvent*) override;

 private:
  const std::vector<HistoryEntry>* entries_ = nullptr;
};
