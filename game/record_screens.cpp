#include "game/record_screens.h"

#include <string>

#include "game/record_loading.h"
#include "platform/keys.h"
#include "presentation/form.h"
#include "presentation/text_and_waits.h"
#include "records/record_file.h"

namespace {

constexpr Rgb OutlineGrey = 0x999999;
constexpr Rgb FaceWhite = 0xFFFFFF;
constexpr int FirstRowY = 100;
constexpr int RowStep = 35;
constexpr double RowTextSize = 18;
constexpr std::uint32_t MarkOnMs = 500;
constexpr std::uint32_t MarkOffMs = 350;
constexpr std::int32_t SettleMs = 180;

bool SpaceDown(Form1& f) {
  return f.Sys.GetAsyncKeyState(VK_SPACE) != 0;
}

void WaitForSpaceUp(Form1& f) {
  PumpWhileDown(f.Sys, [&f] { return SpaceDown(f); });
}

// Numbers are written with the blank that stands where a minus sign would be.
std::string Signed(std::int32_t value) {
  return value < 0 ? std::to_string(value) : " " + std::to_string(value);
}

int RowY(int k) {
  return FirstRowY + RowStep * k;
}

void Outlined(Surface& s, double size, int x, int y, const std::string& text) {
  s.Font.Size = size;
  PrintOutlined(s, static_cast<std::int16_t>(x), static_cast<std::int16_t>(y), text, OutlineGrey,
                FaceWhite);
}

// "1st" to "3rd" stand further right than the blank-led " 4th" to " 9th"; "10th" has its own x.
void Ordinal(Surface& s, int k, int tenthX) {
  static constexpr const char* Podium[] = {"1st", "2nd", "3rd"};
  if (k < 3) {
    Outlined(s, RowTextSize, 10, RowY(k), Podium[k]);
  } else if (k < 9) {
    Outlined(s, RowTextSize, 2, RowY(k), " " + std::to_string(k + 1) + "th");
  } else {
    Outlined(s, RowTextSize, tenthX, RowY(k), "10th");
  }
}

void TypeLabel(Surface& s, int k, std::uint8_t type) {
  if (type > 1) return;
  s.Font.Size = type == 0 ? 7 : 10;
  s.Font.Bold = true;
  s.ForeColor = FaceWhite;
  s.CurrentX = 278;
  s.CurrentY = 108 + RowStep * k;
  PrintAt(s, type == 0 ? "ランダム" : "固定");
  s.Font.Size = RowTextSize;
  s.Font.Bold = false;
}

void DrawFreeTable(Form1& f) {
  Surface& s = f.KIROKU;
  const FreeRecordTable& t = f.State.FreeRecords;
  Outlined(s, 25, 25, 20, "フリーモードの記録");
  Outlined(s, 15, 57, 75, "score");
  Outlined(s, 15, 168, 75, "scroll");
  Outlined(s, 15, 225, 63, "high");
  Outlined(s, 15, 220, 75, "poped");
  Outlined(s, 15, 280, 75, "type");
  for (int k = 0; k < RecordCount; ++k) {
    Ordinal(s, k, -1);
    Outlined(s, RowTextSize, 50, RowY(k), Signed(t.Score[k]));
    Outlined(s, RowTextSize, 160, RowY(k), Signed(t.Scrolls[k]));
    Outlined(s, RowTextSize, 225, RowY(k), Signed(t.High[k]));
    TypeLabel(s, k, t.Type[k]);
  }
  Outlined(s, 16, 50, 480, "Spaceキーを押して下さい。");
}

void DrawScrollTable(Form1& f) {
  Surface& s = f.KIROKU;
  const ScrollRecordTable& t = f.State.ScrollRecords;
  Outlined(s, 19, 10, 20, "200スクロールモードの記録");
  Outlined(s, 15, 57, 75, "score");
  Outlined(s, 15, 225, 63, "high");
  Outlined(s, 15, 220, 75, "poped");
  for (int k = 0; k < RecordCount; ++k) {
    Ordinal(s, k, 1);
    Outlined(s, RowTextSize, 50, RowY(k), Signed(t.Score[k]));
    Outlined(s, RowTextSize, 225, RowY(k), Signed(t.High[k]));
  }
  Outlined(s, 16, 50, 480, "Spaceキーを押して下さい。");
}

// The frame around row h − 1, drawn with the surface's 2-px pen and no fill.
void MarkRow(Surface& s, std::int16_t h, Rgb colour) {
  s.Fill = FillStyle::Transparent;
  FrameBox(s, 1, 65 + RowStep * h, 316, 28, colour);
  s.Fill = FillStyle::Solid;
}

// A Space reading only cuts the wait short; the screen ends at the reading after it.
void WaitForSpaceOrPast(Form1& f, std::uint32_t ms) {
  const std::uint32_t start = f.Sys.GetTickCount();
  do {
    f.Sys.PumpEvents();
  } while (f.Sys.GetTickCount() - start <= ms && !SpaceDown(f));
}

void WaitWithBlinkingMark(Form1& f, std::int16_t h) {
  for (;;) {
    f.Sys.PumpEvents();
    if (SpaceDown(f)) return;
    if (h != 0) MarkRow(f.KIROKU, h, White);
    WaitForSpaceOrPast(f, MarkOnMs);
    if (h != 0) MarkRow(f.KIROKU, h, Black);
    WaitForSpaceOrPast(f, MarkOffMs);
  }
}

void BeginTable(Form1& f) {
  // The Space press that opened the screen must not end it.
  WaitForSpaceUp(f);
  f.KIROKU.SetBackColor(Black);
  ClearSurface(f.KIROKU);
}

}  // namespace

RecordsView RecordsViewOf(GameMode mode) {
  return IsFreeMode(mode) ? RecordsView::Free : RecordsView::Scroll200;
}

void ShowRecordsFor(Form1& f, RecordsView view, std::int16_t highlight) {
  f.KIROKU.Visible = true;
  PumpUntilPast(f.Sys, f.Sys.GetTickCount(), SettleMs);
  if (view != RecordsView::Scroll200) ShowFreeRecords(f, highlight);
  if (view != RecordsView::Free) ShowScrollRecords(f, highlight);
  f.KIROKU.Visible = false;
}

void ShowFreeRecords(Form1& f, std::int16_t highlight) {
  BeginTable(f);
  DrawFreeTable(f);
  WaitWithBlinkingMark(f, highlight);
  // The table stays until Space is let go.
  WaitForSpaceUp(f);
  ClearSurface(f.KIROKU);
}

void ShowScrollRecords(Form1& f, std::int16_t highlight) {
  BeginTable(f);
  DrawScrollTable(f);
  WaitWithBlinkingMark(f, highlight);
  // This table goes the moment Space goes down.
  f.KIROKU.Visible = false;
  WaitForSpaceUp(f);
  ClearSurface(f.KIROKU);
}

void RecordEraseClicked(Form1& f) {
  GameState& s = f.State;
  const bool freeMode = IsFreeMode(s.Mode);
  if (!freeMode && s.Mode != GameMode::Scroll200) return;
  if (!f.Sys.AskYesNo(freeMode ? "フリーモードの記録を初期状態に戻しますか？"
                               : "200スクロールモードの記録を初期状態に戻しますか？"))
    return;
  if (freeMode) {
    SetDefaultFreeRecords(s.FreeRecords);
  } else {
    SetDefaultScrollRecords(s.ScrollRecords);
  }
  SaveRecords(f);
  f.FIELD.Visible = false;
  Wait(f.Sys, 10);
  f.FIELD.Visible = true;
  if (freeMode) {
    ShowFreeRecords(f, 0);
  } else {
    ShowScrollRecords(f, 0);
  }
  // The keyboard focus goes back to the field; the game's window keeps it there anyway.
}
