#include "presentation/field_pass.h"

#include <string>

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
  PrintOutlined(field, 30, 130, "あと" + std::to_string(ScrollGoal - s.ScrollCount) + "Scroll",
                CountdownOutline, Black);
}

// The cursor's cell with a margin, where the cursor's frame pulses.
QRect CursorCell(const GameState& s) {
  constexpr int Margin = 2;
  return QRect(s.CellWidth * s.CursorCol, s.CellHeight * s.CursorRow, s.CellWidth, s.CellHeight)
      .adjusted(-Margin, -Margin, Margin, Margin);
}

// True when the two differ in the cursor's pulse alone. The pulse changes nothing that the rules
// of a pass read, so neither does what they leave.
bool OnlyThePulseDiffers(const GameState& a, const GameState& b) {
  if (a.BlinkPhase == b.BlinkPhase) return false;
  GameState pulsed = a;
  pulsed.BlinkPhase = b.BlinkPhase;
  return pulsed == b;
}

}  // namespace

void FieldPass::Draw(Form1& f, const GameState& found, const GameState& left) {
  Surface& field = f.FIELD;
  const bool asLeft = drawn_ && field.Touched(Surface::Looker::FieldPass).isEmpty();
  if (asLeft && found == shown_) return;
  // Where the picture can change, it is drawn anew: only in the cursor's cell while it pulses on
  // a still field, else everywhere.
  if (asLeft && OnlyThePulseDiffers(found, shown_)) field.SetClip(CursorCell(found));
  const FieldCanvas canvas = CanvasOf(f);
  DrawFieldOn(canvas, found);
  // The texts over the field are set in the plain black pen.
  field.Font.Bold = false;
  field.ForeColor = Black;
  DrawNoticeBox(field, found);
  DrawPopTexts(field, found);
  DrawCarried(canvas, left);
  DrawCountdown(field, left);
  field.ClearClip();
  field.TakeTouched(Surface::Looker::FieldPass);
  shown_ = found;
  drawn_ = true;
}
