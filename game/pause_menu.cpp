#include "game/pause_menu.h"

#include <cmath>
#include <cstdint>
#include <cstdlib>

#include "game/how_to_play.h"
#include "game/record_screens.h"
#include "platform/key_groups.h"
#include "platform/keys.h"
#include "platform/language.h"
#include "presentation/arrow_menu.h"
#include "presentation/form.h"
#include "presentation/text_and_waits.h"

namespace {

constexpr Rgb Backdrop = 0x000000;
constexpr double TitleSize = 40;
constexpr Rgb TitleOutline = 0x6666FF;
constexpr Rgb TitleFace = 0x0000FF;
constexpr Rgb PanelFrame = 0x7799FF;
constexpr Rgb Panel = 0x001155;
constexpr Rgb CornerSquare = 0xAACCFF;
constexpr double ItemSize = 18;
constexpr Rgb ItemOutline = 0x777777;
constexpr Rgb ItemFace = 0xFFFFFF;
constexpr Rgb ArrowOutline = 0x7777FF;
constexpr Rgb ArrowFace = 0xFFFFFF;

constexpr int ItemCount = 4;
constexpr const char* Items[ItemCount] = {Drawn("Screen", "PAUSEを解除"),
                                          Drawn("Screen", "動かし方"),
                                          Drawn("Screen", "記録を表示"), Drawn("Screen", "やめる")};
constexpr int ResumeItem = 0;
constexpr int HowToPlayItem = 1;
constexpr int RecordsItem = 2;
constexpr int QuitItem = 3;
constexpr int ItemLeft = 100;
constexpr int ItemTop = 280;
constexpr int ItemPitch = 30;

constexpr std::int16_t SlideSteps = 30;
constexpr std::int16_t WigglePeriod = 80;
constexpr int ArrowLeft = 68;
constexpr int ArrowStretch = 95;
constexpr std::int32_t SettleMs = 180;

// The menu is placed in window terms: the field may have crept up by T pixels, so every y is
// drawn T lower on the field to keep the menu still on the screen.
struct MenuLayout {
  Surface& Field;
  int T;
  int W;

  void Corners(double x1, double y1, double x2, double y2, Rgb colour) const {
    FillCorners(Field, x1, y1 - T, x2, y2 - T, colour);
  }
  void Outlined(int x, int y, const char* text, Rgb outline, Rgb face) const {
    PrintOutlined(Field, static_cast<std::int16_t>(x), static_cast<std::int16_t>(y - T), text,
                  outline, face);
  }
};

void DrawPanel(const MenuLayout& m) {
  const int w = m.W;
  m.Corners(50, 265, w - 50, 410, PanelFrame);
  m.Corners(55, 270, w - 55, 405, Panel);
  m.Corners(45, 260, 60, 275, CornerSquare);
  m.Corners(w - 45, 260, w - 60, 275, CornerSquare);
  m.Corners(45, 400, 60, 415, CornerSquare);
  m.Corners(w - 45, 400, w - 60, 415, CornerSquare);
  m.Field.Font.Size = ItemSize;
  for (int i = 0; i < ItemCount; ++i)
    m.Outlined(ItemLeft, ItemTop + ItemPitch * i, Items[i], ItemOutline, ItemFace);
}

// At the far end of its drift a full-width arrow would reach one pixel past the column that is
// cleared before each drawing and leave a trace there; a slightly narrower arrow stays in.
GlidingArrow PauseArrow(const MenuLayout& m) {
  return {ArrowLeft, 275,        32,           120,       Panel,        ArrowLeft, ItemTop,
          ItemPitch, SlideSteps, ArrowOutline, ArrowFace, ArrowStretch, m.T};
}

// The help page needs the whole width of the window; afterwards the records panel goes back
// over the field, black, as the records screens expect it.
void ShowHelpOnRecordsPanel(Form1& f) {
  Surface& panel = f.KIROKU;
  panel.Resize(f.Window.ScaleWidth(), panel.ScaleHeight());
  panel.Left = 0;
  panel.Visible = true;
  panel.SetBackColor(White);
  HowToPlay(f, panel);
  panel.Visible = false;
  panel.SetBackColor(Black);
  panel.Resize(f.FIELD.ScaleWidth(), panel.ScaleHeight());
  panel.Left = f.FIELD.Left;
}

}  // namespace

void PauseMenu(Form1& f) {
  GameState& s = f.State;
  Platform& sys = f.Sys;
  if (s.PauseLock) return;
  s.PauseLock = true;

  Surface& field = f.FIELD;
  const MenuLayout m{field, field.Top, field.ScaleWidth()};
  FillCorners(field, 0, 0, field.ScaleWidth(), field.ScaleHeight(), Backdrop);
  field.Font.Size = TitleSize;
  m.Outlined(80, 140, "PAUSE", TitleOutline, TitleFace);
  // The key that opened the menu must not choose its first item, nor open the menu again once
  // the game goes on.
  PumpWhileDown(sys, [&sys] { return AnyPressed(sys, PauseKeys); });
  DrawPanel(m);

  int choice = ResumeItem;
  auto choose = [&f, &s, &sys](int item) {
    if (item == ResumeItem) return true;
    if (item == HowToPlayItem) ShowHelpOnRecordsPanel(f);
    if (item == RecordsItem) {
      ShowRecordsFor(f, RecordsViewOf(s.Mode), 0);
      sys.GetAsyncKeyState(VK_RETURN);
    }
    if (item == QuitItem) s.QuitRequested = true;
    return item == QuitItem;
  };
  // The menu's moves and choices are heard only while somebody sees them: a watched game
  // running ahead through a pause keeps them quiet.
  struct WhileSeen : HappeningListener {
    explicit WhileSeen(Form1& form) : f(form) {}
    void Hear(const Happening& happening) override {
      if (!f.Sys.PassesUnseen()) f.News.Tell(happening);
    }
    Form1& f;
  } whileSeen(f);
  HappeningChannel news;
  news.Listen(&whileSeen);
  RunArrowMenu(sys, news, {ItemCount, SlideSteps, WigglePeriod}, choice, choose, m.Field,
               PauseArrow(m));

  // The settle keeps the choosing key from acting in the game at once.
  PumpUntilPast(sys, sys.GetTickCount(), SettleMs);
  // A pause key pressed while the menu was open does not pause the game again.
  for (int vk : {VK_ESCAPE, VK_P}) sys.GetAsyncKeyState(vk);
  s.PauseLock = false;
  // A focus loss while the menu was open needs no second pause.
  sys.TakeFocusLoss();
}
