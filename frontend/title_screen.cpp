#include "frontend/title_screen.h"

#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "game/game_loop.h"
#include "game/how_to_play.h"
#include "game/record_screens.h"
#include "game/record_telling.h"
#include "platform/key_groups.h"
#include "platform/keys.h"
#include "platform/language.h"
#include "playfield/pop_texts.h"
#include "presentation/arrow_menu.h"
#include "presentation/form.h"
#include "presentation/text_and_waits.h"
#include "records/record_file.h"

namespace {

constexpr const char* DisplayWarningFirstLine =
    Drawn("Screen", "画面のプロパティの設定の詳細で、ディスプレイのフォントサイズを");
constexpr const char* DisplayWarningSecondLine =
    Drawn("Screen", "「小さいフォント」にして起動すると、本ゲームは適切に表示されます。");
// An inch is 1440 twips, so 96 dots per inch gives 1440 / 96 = 15; at 120 dots per inch the value
// is 12 and the warning shows.
constexpr double LaidOutTwipsPerPixel = 15.0;

constexpr const char* RuleNotice = Drawn("Screen", "ルールを変更している為､得点は入りません。");
constexpr Rgb RuleNoticeColour = 0xFF88AA;
constexpr std::int16_t RuleNoticeMs = 500;

constexpr std::int16_t LogoFrameMs = 30;
constexpr int LogoAcceleration = 3;

constexpr int MenuItemCount = 6;
constexpr const char* MenuItems[MenuItemCount] = {
    Drawn("Screen", "フリーモード（ランダム）"),
    Drawn("Screen", "フリーモード（固定）"),
    Drawn("Screen", "200スクロールモード"),
    Drawn("Screen", "動かし方"),
    Drawn("Screen", "記録を見る"),
    Drawn("Screen", "おしまい"),
};
constexpr int HowToPlayItem = 3;
constexpr int RecordsItem = 4;
constexpr int QuitItem = 5;
constexpr double MenuFontSize = 15;
constexpr Rgb MenuColour = 0x6666AA;
constexpr int MenuLeft = 150;
constexpr int MenuTop = 350;
constexpr int MenuPitch = 25;

constexpr std::int16_t SlideSteps = 25;
constexpr std::int16_t DriftPeriod = 80;
constexpr int ArrowColumnLeft = 120;
constexpr int ArrowColumnTop = 345;
constexpr int ArrowColumnWidth = 30;
constexpr int ArrowColumnHeight = 150;
constexpr Rgb ArrowOutline = 0x7777FF;
constexpr Rgb ArrowFace = 0xFFFFFF;

// The logo rises from below the window, a little faster each frame, and then settles higher up.
void SlideLogoIn(Form1& f) {
  Picture& logo = f.INTRO;
  const int scaleWidth = f.Window.ScaleWidth();
  const int scaleHeight = f.Window.ScaleHeight();
  logo.Visible = true;
  f.News.Tell({GameEvent::Logo});
  logo.Top = scaleHeight;
  logo.Left = RoundToInt16(scaleWidth / 2.0 - logo.Width() / 2.0);
  const std::int16_t stop = RoundToInt16(scaleHeight / 2.0 - logo.Height() / 3.0);
  std::int16_t y = RoundToInt16(scaleHeight);
  int step = 0;
  while (y >= stop) {
    logo.Top = y;
    step += LogoAcceleration;
    Wait(f.Sys, LogoFrameMs);
    y = static_cast<std::int16_t>(y - (step + 1));
  }
  logo.Top = RoundToInt16(0.3 * scaleHeight - 0.3 * logo.Height());
}

void PrintRuleNotice(Form1& f) {
  Surface& w = f.Window;
  w.CurrentX = 0.1 * w.ScaleWidth();
  w.CurrentY = 0.5 * w.ScaleHeight();
  w.Font.Bold = true;
  w.ForeColor = RuleNoticeColour;
  PrintAt(w, RuleNotice);
  Wait(f.Sys, RuleNoticeMs);
}

void PrintMenuItems(Surface& w) {
  w.Font.Bold = true;
  w.ForeColor = MenuColour;
  w.Font.Size = MenuFontSize;
  for (int i = 0; i < MenuItemCount; ++i) {
    w.CurrentX = MenuLeft;
    w.CurrentY = MenuTop + MenuPitch * i;
    PrintAt(w, MenuItems[i]);
  }
}

void ShowBothRecordTables(Form1& f) {
  f.TitleMenuWaits = false;
  f.KIROKU.Left = RoundToInt16(f.Window.ScaleWidth() / 2.0 - f.KIROKU.ScaleWidth() / 2.0);
  ShowRecordsFor(f, RecordsView::Both, 0);
  f.Sys.GetAsyncKeyState(VK_RETURN);
  f.KIROKU.Left = f.FIELD.Left;
  f.TitleMenuWaits = true;
}

enum class MenuOutcome { Play, HowToPlay };

// The menu waits for the player from its first pass until it is left, however it is left.
class MenuWaiting {
 public:
  explicit MenuWaiting(Form1& f) : f_(f) { f_.TitleMenuWaits = true; }
  ~MenuWaiting() { f_.TitleMenuWaits = false; }
  MenuWaiting(const MenuWaiting&) = delete;
  MenuWaiting& operator=(const MenuWaiting&) = delete;

 private:
  Form1& f_;
};

MenuOutcome RunTitleMenu(Form1& f, int& selection) {
  MenuOutcome outcome = MenuOutcome::Play;
  auto choose = [&f, &outcome](int item) {
    if (item < HowToPlayItem) return true;
    if (item == HowToPlayItem) {
      outcome = MenuOutcome::HowToPlay;
      return true;
    }
    if (item == RecordsItem) ShowBothRecordTables(f);
    // Closing the window ends the program at once, with no saving and no question.
    if (item == QuitItem) throw QuitSignal{};
    return false;
  };
  const MenuWaiting waiting(f);
  RunArrowMenu(f.Sys, f.News, {MenuItemCount, SlideSteps, DriftPeriod}, selection, choose, f.Window,
               {ArrowColumnLeft, ArrowColumnTop, ArrowColumnWidth, ArrowColumnHeight, White,
                ArrowColumnLeft, MenuTop, MenuPitch, SlideSteps, ArrowOutline, ArrowFace});
  return outcome;
}

}  // namespace

void SetUpGameScreen(Form1& f) {
  GameState& s = f.State;
  f.Window.SetBackColor(PlayBackColour);
  // Shown before it is wiped, the field makes its view now, before the game's timed steps.
  f.FIELD.Visible = true;
  f.FIELD.SetBackColor(White);
  ShowPanelLabels(f);
  f.MOJI[MojiNoScore].Visible = s.Rules.Any();
  f.Label2[BlockCountShadow].Visible = f.Label2CopyExists;
  ClearPopTexts(s);
  s.NoticeShown = false;
  f.MOJI[MojiModeType].Caption = ModeName(s.Mode);
  f.RecordErase.Visible = false;
  s.PauseLock = false;
  // The window may have lost the keyboard on the title screen; that is no reason to pause.
  f.Sys.TakeFocusLoss();
}

void ResetTitleControls(Form1& f) {
  GameState& s = f.State;
  f.FIELD.Top = 0;
  f.Label3.Caption = "Presented by tolvane";
  f.Label2[BlockCountLabel].Caption = "0";
  f.Label1.Caption = "0";
  s.ShiftChanceCaption = "0";
  f.ScrollLabel.Caption = "0";
  f.CreateLabel2Copy();
  LayoutControls(f);
}

TitleChoice TitleScreen(Form1& f) {
  GameState& s = f.State;
  Platform& sys = f.Sys;
  if (sys.AnotherCopyRunning(f.Records.Path)) throw QuitSignal{};
  sys.GetAsyncKeyState(VK_RETURN);

  ResetTitleControls(f);
  sys.ShowWindow();

  // The game is laid out for 96 dots per inch; the check and the centring belong to start-up
  // only, so a window the player has moved stays where it is.
  if (!f.WindowCentred) {
    if (sys.TwipsPerPixelX() != LaidOutTwipsPerPixel)
      sys.ShowMessage(std::string(DisplayWarningFirstLine) + "\r" + DisplayWarningSecondLine);
    sys.CentreWindow();
    f.WindowCentred = true;
  }

  HideControls(f);
  f.Window.SetBackColor(White);
  SlideLogoIn(f);
  if (s.Rules.Any()) PrintRuleNotice(f);
  for (int vk : UpKeys) sys.GetAsyncKeyState(vk);
  for (int vk : DownKeys) sys.GetAsyncKeyState(vk);
  for (int vk : ChooseKeys) sys.GetAsyncKeyState(vk);
  LoadRecordsAndTell(f);

  // The logo becomes part of the window's picture, so the records screen can return to it.
  PaintTile(f.Window, f.INTRO, f.INTRO.Left, f.INTRO.Top, f.INTRO.Width(), f.INTRO.Height());
  f.INTRO.Visible = false;
  PrintMenuItems(f.Window);

  int selection = static_cast<int>(s.Mode);
  if (RunTitleMenu(f, selection) == MenuOutcome::HowToPlay) {
    HowToPlay(f, f.Window);
    return TitleChoice::BackToTitle;
  }
  s.Mode = static_cast<GameMode>(selection);
  SetUpGameScreen(f);
  return TitleChoice::Play;
}
