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

}  // namespace

void FieldPass::Draw(Form1& f, const GameState& found, const GameState& left) {
  Surface& field = f.FIELD;
  if (drawn_ && found == shown_ && field.Touched(Surface::Looker::FieldPass).isEmpty()) return;
  const FieldCanvas canvas = CanvasOf(f);
  DrawFieldOn(canvas, found);
  // The texts over the field are set in the plain black pen.
  field.Font.Bold = false;
  field.ForeColor = Black;
  DrawNoticeBox(field, found);
  DrawPopTexts(field, found);
  DrawCarried(canvas, left);
  DrawCountdown(field, left);
  field.TakeTouched(Surface::Looker::FieldPass);
  shown_ = found;
  drawn_ = true;
}
