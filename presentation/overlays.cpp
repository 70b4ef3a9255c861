/*
 * Draws the notice box and the floating pop texts over a field that is already painted, reading
 * the game state without changing it. Each painter sets the font and drawing mode it needs and
 * afterwards restores only part of the pen. The Form1 versions pass the form's own field and state
 * to the Surface versions.
 */
#include "presentation/overlays.h"

#include <string>

#include "platform/language.h"
#include "playfield/pop_texts.h"
#include "presentation/form.h"

namespace {

constexpr double NoticeFontSize = 24;
// Must match the DrawWidth that Form1's constructor gives the field, because DrawNoticeBox puts
// this width back.
constexpr int FieldPenWidth = 2;
constexpr double PopScoreFontSize = 50;
constexpr double PopCountFontSize = 25;
constexpr Rgb PopCountColour = 0x888888;
constexpr int PopTextInset = 2;

// Bigger pops float in warmer colours, from plain blue to full red.
Rgb PopColour(int blocks) {
  // Each bound belongs to the next colour: 19 blocks give 0x0000FF, 20 give 0x9977FF.
  if (blocks < 20) return 0x0000FF;
  if (blocks < 25) return 0x9977FF;
  if (blocks < 35) return 0xAA77CC;
  if (blocks < 45) return 0xCC7799;
  if (blocks < 50) return 0xFFAAAA;
  if (blocks < 55) return 0xFF5555;
  return 0xFF0000;
}

void PrintAtPen(Surface& s, double x, double y, const std::string& text) {
  s.CurrentX = x;
  s.CurrentY = y;
  PrintAt(s, text);
}

}  // namespace

void DrawNoticeBox(Surface& field, const GameState& s) {
  if (!s.NoticeShown) return;
  field.Font = {NoticeFontSize, false, false};
  field.Mode = DrawMode::Normal;
  // With a 2-pixel pen both boxes would reach one pixel further up and left.
  field.DrawWidth = 1;
  FillBox(field, s.NoticeLeft, s.NoticeTop, s.NoticeWidth, s.NoticeHeight, Black);
  // The white box is inset by 1 on each side, which leaves a black border one pixel wide.
  FillBox(field, s.NoticeLeft + 1, s.NoticeTop + 1, s.NoticeWidth - 2, s.NoticeHeight - 2, White);
  field.ForeColor = Black;
  PrintAtPen(field, s.NoticeLeft + 2, s.NoticeTop + 2, s.NoticeText);
  field.DrawWidth = FieldPenWidth;
}

void DrawPopTexts(Surface& field, const GameState& s) {
  // The texts are drawn where the previous pass put them.
  for (int k = 0; k < PopSlotCount; ++k) {
    const PopText& score = s.PopScoreText[k];
    const PopText& count = s.PopCountText[k];
    // The score's flag decides for both texts of the slot.
    if (!score.Active) continue;
    // The colour comes from the block count, so the count's text has to begin with its number.
    field.ForeColor = PopColour(LeadingNumber(count.Text));
    field.Mode = DrawMode::Normal;
    field.Font = {PopScoreFontSize, false, false};
    PrintAtPen(field, score.X + PopTextInset, score.Y + PopTextInset, score.Text);
    field.ForeColor = PopCountColour;
    field.Font.Size = PopCountFontSize;
    PrintAtPen(field, count.X + PopTextInset, count.Y + PopTextInset,
               Filled(Drawn("Screen", "%1poped!"), {count.Text}));
    field.ForeColor = Black;
  }
}

void DrawNoticeBox(Form1& f) {
  DrawNoticeBox(f.FIELD, f.State);
}
void DrawPopTexts(Form1& f) {
  DrawPopTexts(f.FIELD, f.State);
}
