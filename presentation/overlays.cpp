#include "presentation/overlays.h"

#include <cmath>
#include <string>

#include "presentation/form.h"

namespace {

constexpr double NoticeFontSize = 24;
constexpr int FieldPenWidth = 2;
constexpr double PopScoreFontSize = 50;
constexpr double PopCountFontSize = 25;
constexpr Rgb PopCountColour = 0x888888;
constexpr int PopTextInset = 2;
constexpr int PopScoreBaseY = 155;
constexpr int PopCountBaseY = 132;  // the count floats 23 px above the score
constexpr float PopRiseEnd = 40;

// Bigger pops float in warmer colours, from plain blue to full red.
Rgb PopColour(int blocks) {
  if (blocks < 20) return 0x0000FF;
  if (blocks < 25) return 0x9977FF;
  if (blocks < 35) return 0xAA77CC;
  if (blocks < 45) return 0xCC7799;
  if (blocks < 50) return 0xFFAAAA;
  if (blocks < 55) return 0xFF5555;
  return 0xFF0000;
}

// The leading decimal number of a text, 0 when it has none.
int LeadingNumber(const std::string& text) {
  int n = 0;
  for (char c : text) {
    if (c < '0' || c > '9') break;
    n = n * 10 + (c - '0');
  }
  return n;
}

void PrintAtPen(Surface& s, double x, double y, const std::string& text) {
  s.CurrentX = x;
  s.CurrentY = y;
  PrintAt(s, text);
}

}  // namespace

void DrawNoticeBox(Form1& f) {
  const GameState& s = f.State;
  if (!s.NoticeShown) return;
  Surface& field = f.FIELD;
  field.Font.Size = NoticeFontSize;
  field.DrawWidth = 1;
  FillBox(field, s.NoticeLeft, s.NoticeTop, s.NoticeWidth, s.NoticeHeight, Black);
  FillBox(field, s.NoticeLeft + 1, s.NoticeTop + 1, s.NoticeWidth - 2, s.NoticeHeight - 2, White);
  field.ForeColor = Black;
  PrintAtPen(field, s.NoticeLeft + 2, s.NoticeTop + 2, s.NoticeText);
  field.DrawWidth = FieldPenWidth;
}

void DrawPopTexts(Form1& f) {
  GameState& s = f.State;
  Surface& field = f.FIELD;
  for (int k = 0; k < PopSlotCount; ++k) {
    PopText& score = s.PopScoreText[k];
    PopText& count = s.PopCountText[k];
    if (!score.Active) continue;
    field.ForeColor = PopColour(LeadingNumber(count.Text));
    field.Font.Size = PopScoreFontSize;
    PrintAtPen(field, score.X + PopTextInset, score.Y + PopTextInset, score.Text);
    field.ForeColor = PopCountColour;
    field.Font.Size = PopCountFontSize;
    PrintAtPen(field, count.X + PopTextInset, count.Y + PopTextInset, count.Text + "poped!");
    field.ForeColor = Black;
    // The texts are drawn where the previous pass put them; they float faster and faster.
    const float r = s.PopRise[k];
    const int d = static_cast<int>(std::floor(static_cast<double>(r) * r / 10.0));
    score.Y = static_cast<std::int16_t>(PopScoreBaseY - d);
    count.Y = static_cast<std::int16_t>(PopCountBaseY - d);
    if (r >= PopRiseEnd) {
      score.Active = false;
      count.Active = false;
      s.PopRise[k] = 0;
    }
  }
}
