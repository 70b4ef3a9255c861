#include "game/record_screens.h"

#include <string>
#include <vector>

#include "game/record_telling.h"
#include "platform/keys.h"
#include "platform/language.h"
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
  PrintAt(s, type == 0 ? Drawn("Screen", "ランダム") : Drawn("Screen", "固定"));
  s.Font.Size = RowTextSize;
  s.Font.Bold = false;
}

// A text at its place and size, as a table's title and headings are printed.
struct PlacedText {
  double Size;
  int X;
  int Y;
  const char* Text;
};

// What a table shows of a record, and where its column stands.
struct RecordColumn {
  int X;
  std::int32_t (*Value)(const GameState& state, int k);
};

// A top-ten table as the records panel shows it.
struct TableDescription {
  std::vector<PlacedText> Headings;  // the title first
  int TenthX;                        // where "10th" stands
  std::vector<RecordColumn> Columns;
  bool ShowsType;         // which of the two free modes each record was played in
  bool GoesAtSpacePress;  // the table goes the moment Space goes down, not when it is let go
};

const TableDescription& DescriptionOf(RecordsView table) {
  static const TableDescription free{
      {{25, 25, 20, Drawn("Screen", "フリーモードの記録")},
       {15, 57, 75, "score"},
       {15, 168, 75, Drawn("Screen", "scroll")},
       {15, 225, 63, "high"},
       {15, 220, 75, Drawn("Screen", "poped")},
       {15, 280, 75, "type"}},
      -1,
      {{50, [](const GameState& s, int k) { return s.FreeRecords.Score[k]; }},
       {160, [](const GameState& s, int k) { return s.FreeRecords.Scrolls[k]; }},
       {225, [](const GameState& s, int k) { return std::int32_t{s.FreeRecords.High[k]}; }}},
      true,
      false};
  static const TableDescription scroll{
      {{19, 10, 20, Drawn("Screen", "200スクロールモードの記録")},
       {15, 57, 75, "score"},
       {15, 225, 63, "high"},
       {15, 220, 75, Drawn("Screen", "poped")}},
      1,
      {{50, [](const GameState& s, int k) { return s.ScrollRecords.Score[k]; }},
       {225, [](const GameState& s, int k) { return std::int32_t{s.ScrollRecords.High[k]}; }}},
      false,
      true};
  return table == RecordsView::Free ? free : scroll;
}

void DrawTable(Form1& f, const TableDescription& table) {
  Surface& s = f.KIROKU;
  for (const PlacedText& heading : table.Headings)
    Outlined(s, heading.Size, heading.X, heading.Y, heading.Text);
  for (int k = 0; k < RecordCount; ++k) {
    Ordinal(s, k, table.TenthX);
    for (const RecordColumn& column : table.Columns)
      Outlined(s, RowTextSize, column.X, RowY(k), Signed(column.Value(f.State, k)));
    if (table.ShowsType) TypeLabel(s, k, f.State.FreeRecords.Type[k]);
  }
  Outlined(s, 16, 50, 480, Drawn("Screen", "Spaceキーを押して下さい。"));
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
  if (view != RecordsView::Scroll200) ShowRecordTable(f, RecordsView::Free, highlight);
  if (view != RecordsView::Free) ShowRecordTable(f, RecordsView::Scroll200, highlight);
  f.KIROKU.Visible = false;
}

void ShowRecordTable(Form1& f, RecordsView table, std::int16_t highlight) {
  const TableDescription& description = DescriptionOf(table);
  BeginTable(f);
  DrawTable(f, description);
  WaitWithBlinkingMark(f, highlight);
  if (description.GoesAtSpacePress) f.KIROKU.Visible = false;
  // Otherwise the table stays until Space is let go.
  WaitForSpaceUp(f);
  ClearSurface(f.KIROKU);
}

void ShowFreeRecords(Form1& f, std::int16_t highlight) {
  ShowRecordTable(f, RecordsView::Free, highlight);
}

void ShowScrollRecords(Form1& f, std::int16_t highlight) {
  ShowRecordTable(f, RecordsView::Scroll200, highlight);
}

void RecordEraseClicked(Form1& f) {
  GameState& s = f.State;
  const bool freeMode = IsFreeMode(s.Mode);
  if (!freeMode && s.Mode != GameMode::Scroll200) return;
  if (!f.Sys.AskYesNo(freeMode
                          ? Drawn("Screen", "フリーモードの記録を初期状態に戻しますか？")
                          : Drawn("Screen", "200スクロールモードの記録を初期状態に戻しますか？")))
    return;
  if (freeMode) {
    SetDefaultFreeRecords(s.FreeRecords);
  } else {
    SetDefaultScrollRecords(s.ScrollRecords);
  }
  SaveRecordsAndTell(f);
  f.FIELD.Visible = false;
  Wait(f.Sys, 10);
  f.FIELD.Visible = true;
  ShowRecordTable(f, RecordsViewOf(s.Mode), 0);
  // The keyboard focus goes back to the field; the game's window keeps it there anyway.
}
