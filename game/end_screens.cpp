/*
 * Ends a finished game in two ways that share one pattern: wait for Enter to go down and up again,
 * rank the result, and stop there if the rank is 0. A lost game plays a banner over the field in
 * timed steps, while a completed scroll game prints its words on the field itself. Score, mode and
 * record tables all come from the form's state, and a ranked game is saved before its table is
 * shown.
 */
#include "game/end_screens.h"

#include "game/record_screens.h"
#include "game/record_telling.h"
#include "platform/keys.h"
#include "platform/language.h"
#include "playfield/game_state.h"
#include "presentation/field_drawing.h"
#include "presentation/form.h"
#include "presentation/text_and_waits.h"
#include "records/ranking.h"
#include "records/record_file.h"

namespace {

constexpr const char* EnterPrompt = Drawn("Screen", "Enterキーを押してください。");
constexpr std::int32_t BannerStepMs = 20;
constexpr int FirstBannerStep = 15;
constexpr int LastBannerStep = 19;
// The drop stands the banner at n² − H − 104, the exit at n² − H + 151, and the settled banner
// 275 px above the bottom of the window's drawing area, counted from its lower edge.
constexpr int DropOffset = -104;
constexpr int ExitOffset = 151;
constexpr int SettleAboveBottom = 275;

// Any nonzero answer counts, not just the bit for a key held now, so a short tap between two polls
// can still register.
bool EnterDown(Form1& f) {
  return f.Sys.GetAsyncKeyState(VK_RETURN) != 0;
}

void PrintEnterPrompt(Form1& f) {
  f.FIELD.Font.Size = 18;
  PrintOutlined(f.FIELD, 30, 350, EnterPrompt, Black, White);
}

// Without this wait, the press that ends one screen could still be down when the next one starts
// reading Enter.
void WaitForEnterUp(Form1& f) {
  PumpWhileDown(f.Sys, [&f] { return EnterDown(f); });
}

void DropBannerUntilEnter(Form1& f) {
  Picture& banner = f.OVERWORK;
  const int h = banner.Height();
  std::uint32_t lastStep = f.Sys.GetTickCount();
  int n = FirstBannerStep;
  bool dropping = true;
  for (;;) {
    f.Sys.PumpEvents();
    const std::uint32_t now = f.Sys.GetTickCount();
    if (dropping && IsDue(now, lastStep, BannerStepMs)) {
      banner.Top = n * n - h + DropOffset;
      ++n;
      // Steps 15 to 18 put the banner's lower edge at 121, 152, 185 and 220. Step 19 would give
      // 257, but the settled position replaces it before the next pump.
      if (n == LastBannerStep + 1) {
        dropping = false;
        banner.Top = f.Window.ScaleHeight() - h - SettleAboveBottom;
      }
      lastStep = now;
    }
    if (EnterDown(f)) return;
  }
}

void BannerExit(Form1& f) {
  Picture& banner = f.OVERWORK;
  const int h = banner.Height();
  std::uint32_t lastStep = f.Sys.GetTickCount();
  // The exit always begins at step 15, with the lower edge at 376, even if Enter cut the drop
  // short; step 19 ends at 512.
  for (int n = FirstBannerStep; n <= LastBannerStep; ++n) {
    while (!IsDue(f.Sys.GetTickCount(), lastStep, BannerStepMs)) f.Sys.PumpEvents();
    banner.Top = n * n - h + ExitOffset;
    lastStep = f.Sys.GetTickCount();
  }
  banner.Visible = false;
}

// After a table was shown the field comes back white and redrawn, ready for the title screen.
void RestoreField(Form1& f) {
  f.KIROKU.Visible = false;
  f.FIELD.SetBackColor(White);
  DrawFieldOn(f);
  AgeFadingCells(f.State);
}

}  // namespace

void GameOverScreen(Form1& f) {
  GameState& s = f.State;
  Picture& banner = f.OVERWORK;
  banner.Left = 0;
  banner.Top = -banner.Height();
  banner.Visible = true;
  f.News.Tell({GameEvent::GameOver});
  f.FIELD.Top = -CellHeight;
  PrintEnterPrompt(f);
  DropBannerUntilEnter(f);
  WaitForEnterUp(f);
  BannerExit(f);

  std::int16_t newRank = 0;
  if (IsFreeMode(s.Mode)) {
    newRank = RankFreeGame(s.FreeRecords, s.Score, s.ScrollCount, s.BiggestPop,
                           static_cast<std::uint8_t>(s.Mode));
  } else if (s.Mode == GameMode::Scroll200) {
    newRank = RankScrollGame(s.ScrollRecords, s.Score, s.BiggestPop);
  }
  // An unranked game returns with the field still one row up; ResetTitleControls puts its top back
  // to 0.
  if (newRank == 0) return;
  SaveRecordsAndTell(f);
  f.FIELD.Top = 0;
  f.KIROKU.Visible = true;
  f.News.Tell({GameEvent::NewRecord});
  ShowRecordsFor(f, RecordsViewOf(s.Mode), newRank);
  RestoreField(f);
}

void ScrollEndScreen(Form1& f) {
  GameState& s = f.State;
  f.FIELD.Top = 0;
  f.FIELD.Font.Size = 40;
  PrintOutlined(f.FIELD, 5, 150, "SCROLL END", 0x000077, 0x0077FF);
  PrintEnterPrompt(f);
  PumpUntilDown(f.Sys, [&f] { return EnterDown(f); });
  WaitForEnterUp(f);

  const std::int16_t newRank = RankScrollGame(s.ScrollRecords, s.Score, s.BiggestPop);
  if (newRank == 0) return;
  SaveRecordsAndTell(f);
  f.FIELD.Top = 0;
  f.KIROKU.Visible = true;
  f.News.Tell({GameEvent::NewRecord});
  ShowScrollRecords(f, newRank);
  RestoreField(f);
}
