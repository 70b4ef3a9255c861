#include "presentation/field_pass.h"

#include <QRegion>
#include <algorithm>
#include <string>
#include <vector>

#include "platform/language.h"
#include "presentation/field_drawing.h"
#include "presentation/form.h"
#include "presentation/overlays.h"
#include "presentation/text_and_waits.h"

namespace {

constexpr std::int32_t CountdownRows = 10;
constexpr double CountdownSize = 20;
constexpr Rgb CountdownOutline = 0xAAAAFF;

// The rows left to rise in the last stretch of a 200-row game.
void DrawCountdown(Surface& field, const GameState& s) {
  if (s.Mode != GameMode::Scroll200 || s.ScrollCount <= ScrollGoal - CountdownRows ||
      s.ScrollCount >= ScrollGoal)
    return;
  field.Font = {CountdownSize, false, false};
  field.Mode = DrawMode::Normal;
  PrintOutlined(
      field, 30, 130,
      Filled(Drawn("Screen", "あと%1Scroll"), {std::to_string(ScrollGoal - s.ScrollCount)}),
      CountdownOutline, Black);
}

// Draws the whole picture of the pass (each part only where the field's clip lets it).
void DrawPicture(Form1& f, const GameState& found, const GameState& left) {
  Surface& field = f.FIELD;
  const FieldCanvas canvas = CanvasOf(f);
  DrawFieldOn(canvas, found);
  // The texts over the field are set in the plain black pen.
  field.Font.Bold = false;
  field.ForeColor = Black;
  DrawNoticeBox(field, found);
  DrawPopTexts(field, found);
  DrawCarried(canvas, left);
  DrawCountdown(field, left);
}

// A few boxes are drawn one by one; beyond that, the box around them all at once.
constexpr int MostBoxesApart = 8;

// The boxes to draw anew, few enough that drawing the picture once for each costs little.
std::vector<QRect> FewBoxes(const std::vector<QRect>& boxes) {
  if (boxes.size() <= 1) return boxes;
  QRect around;
  for (const QRect& box : boxes) around |= box;
  if (boxes.size() > 4 * MostBoxesApart) return {around};
  QRegion region;
  for (const QRect& box : boxes) region += box;
  if (region.rectCount() > MostBoxesApart) return {around};
  return {region.begin(), region.end()};
}

// The rows the field rose since the picture was drawn, while its picture can move with them.
int RowsRisen(const GameState& shown, const GameState& found) {
  const std::int32_t rows = found.ScrollCount - shown.ScrollCount;
  return rows > 0 && rows < FieldRows ? rows : 0;
}

}  // namespace

void FieldPass::Draw(Form1& f, const GameState& found, const GameState& left) {
  Surface& field = f.FIELD;
  if (drawn_ && field.DrawnSoFar() == drawnTo_ && found == shown_) return;
  // What else drew on the field since this pass last did.
  const QRect drawnElsewhere = drawn_ ? field.DrawnSince(drawnTo_) : QRect();
  // A field that rose moves its picture up with it, so that the parts of the picture are
  // compared with those drawn a few rows lower before: only what the rise changed is drawn anew.
  const int risenPixels = drawn_ ? RowsRisen(shown_, found) * CellHeight : 0;
  const int scrolled = risenPixels > 0 && field.ScrollsExactly(risenPixels) ? risenPixels : 0;
  field.ScrollUp(scrolled);
  const QRect touched = drawnElsewhere.translated(0, -scrolled) & field.Bounds();
  // The parts of the picture are noted first, without drawing; each box where it can differ
  // from what the field shows is then drawn anew, starting from the same pen.
  const Surface::Pen pen = field.SavedPen();
  const auto noteParts = [&](QPoint shift) {
    parts_.clear();
    field.RestorePen(pen);
    field.NoteInto(&parts_, shift);
    DrawPicture(f, found, left);
    field.NoteInto(nullptr);
  };
  noteParts(QPoint(0, scrolled));
  std::vector<QRect> stale;
  if (drawn_) {
    stale = WhereTheyDiffer(shownParts_, parts_);
    for (QRect& box : stale) box.translate(0, -scrolled);
    if (!touched.isEmpty()) stale.push_back(touched);
    // The strip that the rise uncovered shows the back colour until it is drawn.
    const QRect all = field.Bounds();
    if (scrolled != 0) stale.push_back(QRect(0, all.height() - scrolled, all.width(), scrolled));
  } else {
    stale.push_back(field.Bounds());
  }
  for (const QRect& box : FewBoxes(stale)) {
    field.RestorePen(pen);
    field.SetClip(box);
    DrawPicture(f, found, left);
  }
  field.ClearClip();
  // The parts are kept as drawn where the field stands now, for the next pass to compare with.
  if (scrolled != 0) noteParts(QPoint());
  std::swap(shownParts_, parts_);
  shown_ = found;
  drawn_ = true;
  drawnTo_ = field.DrawnSoFar();
}
