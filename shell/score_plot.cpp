/*
 * Plots a game history: a dot for each counted game and a stepped line of the best score so far,
 * per mode, oldest game at the left. A repaint works everything out anew from the vector that Set
 * points it at. The widget's size is divided into areas, the highest score gives a round axis, and
 * one mapping from game and score to a point serves grid lines, dots and best lines, so that they
 * agree. Dots are stamped from a small image to keep long histories cheap.
 */
#include "shell/score_plot.h"

#include <QCoreApplication>
#include <QPainter>
#include <QPainterPath>
#include <algorithm>
#include <array>

#include "game/game_loop.h"
#include "platform/language.h"

namespace {

constexpr int ModeCount = 3;
// Indexed by the numeric value of GameMode, so the order must follow that enum; a mode numbered
// outside the array gets neither dots nor a legend entry.
const std::array<QColor, ModeCount> ModeColours = {
    QColor(0x33, 0x66, 0xCC), QColor(0x22, 0x99, 0x44), QColor(0xCC, 0x44, 0x33)};
constexpr int PlotHeight = 260;
constexpr double LegendHeight = 22;
constexpr double ScaleWidth = 64;
constexpr double CaptionHeight = 22;
constexpr double OuterMargin = 8;
// The data keep this far from the frame: more than the largest dot's half and the best line's.
constexpr double DataInset = 8;
constexpr int MostSteps = 5;
constexpr double TickLength = 4;

// A game's dot, drawn once and stamped at every game.
QImage DotStamp(const QColor& colour, int size) {
  // The extra pixel on each side leaves room for the circle's smoothed rim.
  QImage stamp(size + 2, size + 2, QImage::Format_ARGB32_Premultiplied);
  stamp.fill(Qt::transparent);
  QPainter p(&stamp);
  p.setRenderHint(QPainter::Antialiasing);
  p.setPen(Qt::NoPen);
  p.setBrush(colour);
  p.drawEllipse(QRectF(1, 1, size, size));
  return stamp;
}

// Stamps a dot at each point, once for each pixel that points fall on: games of a long history
// crowd onto the same pixels.
void StampDots(QPainter& p, const QPolygonF& points, const QColor& colour, int size, QSize area) {
  const QImage stamp = DotStamp(colour, size);
  const QPointF centre(stamp.width() / 2.0, stamp.height() / 2.0);
  // One flag per pixel of the area, row by row. The flags last for one call, so a later mode's dot
  // still covers an earlier mode's on the same pixel.
  std::vector<bool> stamped(static_cast<std::size_t>(area.width()) *
                            static_cast<std::size_t>(std::max(0, area.height())));
  for (const QPointF& point : points) {
    const QPoint pixel = point.toPoint();
    if (pixel.x() < 0 || pixel.y() < 0 || pixel.x() >= area.width() || pixel.y() >= area.height())
      continue;
    const std::size_t at = static_cast<std::size_t>(pixel.y()) * area.width() + pixel.x();
    if (stamped[at]) continue;
    stamped[at] = true;
    p.drawImage((point - centre).toPoint(), stamp);
  }
}

}  // namespace

// At 400 by 260 the frame starts at (72, 30) and measures 320 by 200, and the data area inside it
// 304 by 184.
PlotPlaces PlotPlacesIn(QSizeF size) {
  PlotPlaces places;
  const double left = OuterMargin + ScaleWidth;
  const double right = size.width() - OuterMargin;
  const double top = OuterMargin + LegendHeight;
  const double bottom = size.height() - OuterMargin - CaptionHeight;
  places.Legend = QRectF(left, OuterMargin, right - left, LegendHeight);
  places.Frame = QRectF(left, top, std::max(0.0, right - left), std::max(0.0, bottom - top));
  places.Data = places.Frame.adjusted(DataInset, DataInset, -DataInset, -DataInset);
  places.Scale = QRectF(OuterMargin, top, ScaleWidth - TickLength - 4, places.Frame.height());
  places.Caption = QRectF(left, bottom, places.Frame.width(), CaptionHeight);
  return places;
}

// Tries steps 1, 2, 5, 10, 20, 50 and so on, and takes the first that reaches the highest score in
// at most five steps. For 730, step 100 would need eight; 200 needs four, so the axis ends at 800.
ScoreAxis RoundScoreAxis(std::int32_t highest) {
  if (highest <= 0) return {};
  for (std::int64_t decade = 1;; decade *= 10) {
    for (const std::int64_t factor : {1, 2, 5}) {
      const std::int64_t step = factor * decade;
      const std::int64_t steps = (highest + step - 1) / step;
      if (steps <= MostSteps)
        return {static_cast<std::int32_t>(step), static_cast<std::int32_t>(steps * step)};
    }
  }
}

QPointF PointOf(const PlotPlaces& places, const ScoreAxis& axis, std::size_t index,
                std::size_t count, std::int32_t score) {
  const QRectF& data = places.Data;
  // A lone game sits in the middle, which also avoids dividing by zero. Of three games, the second
  // lies halfway along.
  const double along =
      count <= 1 ? 0.5 : static_cast<double>(index) / static_cast<double>(count - 1);
  const double up = static_cast<double>(score) / axis.Top;
  return {data.left() + along * data.width(), data.bottom() - up * data.height()};
}

// The limits are inclusive: 1000 games still get dots of 5, 1001 get 3.
int DotSizeFor(std::size_t games) {
  if (games <= 1000) return 5;
  if (games <= 10000) return 3;
  return 2;
}

ScorePlot::ScorePlot() {
  setMinimumHeight(PlotHeight);
}

// Only the pointer is kept, so the vector must outlive its use here; null draws an empty plot.
// After changing the entries, call this again to have them repainted.
void ScorePlot::Set(const std::vector<HistoryEntry>* entries) {
  entries_ = entries;
  update();
}

void ScorePlot::paintEvent(QPaintEvent*) {
  QPainter p(this);
  p.setRenderHint(QPainter::Antialiasing);
  p.fillRect(rect(), Qt::white);
  const PlotPlaces places = PlotPlacesIn(size());
  std::int32_t highest = 0;
  if (entries_ != nullptr)
    for (const HistoryEntry& e : *entries_) highest = std::max(highest, e.Score);
  const ScoreAxis axis = RoundScoreAxis(highest);
  // The score axis, ticked and labelled at round scores, with faint lines across the data.
  for (std::int32_t score = 0; score <= axis.Top; score += axis.Step) {
    // Only the height is used here, so the index and count are arbitrary.
    const double y = PointOf(places, axis, 0, 1, score).y();
    p.setPen(QColor(0xE4, 0xE4, 0xE4));
    p.drawLine(QPointF(places.Frame.left(), y), QPointF(places.Frame.right(), y));
    p.setPen(Qt::black);
    p.drawLine(QPointF(places.Frame.left() - TickLength, y), QPointF(places.Frame.left(), y));
    p.drawText(QRectF(places.Scale.left(), y - 8, places.Scale.width(), 16),
               Qt::AlignRight | Qt::AlignVCenter, QString::number(score));
  }
  p.setPen(Qt::black);
  p.setBrush(Qt::NoBrush);
  p.drawRect(places.Frame);
  p.drawText(places.Caption, Qt::AlignCenter,
             QCoreApplication::translate("History", "ゲーム (古い順)  ● 得点  ― これまでの最高"));
  // The legend: each mode's name in its colour, in a line above the frame.
  double legendX = places.Legend.left();
  for (int mode = 0; mode < ModeCount; ++mode) {
    const QString name = QString::fromStdString(Shown(ModeName(static_cast<GameMode>(mode))));
    p.setPen(ModeColours[static_cast<std::size_t>(mode)]);
    const QRectF box(legendX, places.Legend.top(), places.Legend.right() - legendX,
                     places.Legend.height());
    p.drawText(box, Qt::AlignLeft | Qt::AlignVCenter, QStringLiteral("■ ") + name);
    legendX += p.fontMetrics().horizontalAdvance(QStringLiteral("■ ") + name) + 16;
  }
  // An empty history keeps its axis, frame and legend. Past this point count is at least 1, which
  // the count - 1 below relies on.
  if (entries_ == nullptr || entries_->empty()) return;
  const std::size_t count = entries_->size();
  const int dot = DotSizeFor(count);
  for (int mode = 0; mode < ModeCount; ++mode) {
    QPainterPath best;
    std::int32_t bestSoFar = -1;
    QPolygonF scores;
    for (std::size_t i = 0; i < count; ++i) {
      const HistoryEntry& e = (*entries_)[i];
      // Skipped games keep their place along the axis, since the index runs over all entries; the
      // modes thus share one time order.
      if (static_cast<int>(e.Mode) != mode || e.Relaxations.Any()) continue;
      const QPointF point = PointOf(places, axis, i, count, e.Score);
      scores << point;
      if (bestSoFar < 0) {
        best.moveTo(point);
        bestSoFar = e.Score;
      } else if (e.Score > bestSoFar) {
        // Runs level at the old best up to this game, then straight up to the new one. Scores 300,
        // 200, 500 give a level line at 300 as far as the third game, then a rise to 500; an equal
        // score adds no corner.
        best.lineTo(PointOf(places, axis, i, count, bestSoFar));
        bestSoFar = e.Score;
        best.lineTo(point);
      }
    }
    if (bestSoFar < 0) continue;
    const QColor colour = ModeColours[static_cast<std::size_t>(mode)];
    StampDots(p, scores, colour, dot, size());
    // Carries the best on to the newest game, even if that one was of another mode.
    best.lineTo(PointOf(places, axis, count - 1, count, bestSoFar));
    p.setPen(QPen(colour, 2));
    p.drawPath(best);
  }
}
