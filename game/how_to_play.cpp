#include "game/how_to_play.h"

#include <cstdint>

#include "platform/keys.h"
#include "platform/language.h"
#include "presentation/form.h"
#include "presentation/text_and_waits.h"

namespace {

constexpr double HeadingSize = 26;
constexpr double TextSize = 16;
constexpr Rgb HeadingOutline = 0x000000;
constexpr Rgb HeadingFace = 0xFFFFFF;
constexpr Rgb TextOutline = 0x000099;

struct PageText {
  const char* Text;
  std::int16_t X;
  std::int16_t Y;
  Rgb Face;
};

// The keys first, then their explanations; the faces grow lighter down the page.
constexpr PageText PageTexts[] = {
    {Drawn("Screen", "方向キー"), 46, 130, 0x0000FF},
    {Drawn("Screen", "Spaceキー"), 30, 205, 0x3333FF},
    {Drawn("Screen", "Vキー"), 72, 300, 0x7777FF},
    {Drawn("Screen", "Enterキー"), 35, 385, 0xEEEEFF},
    {Drawn("Screen", "カーソル移動"), 170, 130, 0x0000FF},
    {Drawn("Screen", "押しながらカーソルを動かすと"), 170, 190, 0x3333FF},
    {Drawn("Screen", "ブロックを動かせる"), 170, 215, 0x5555FF},
    {Drawn("Screen", "押してる間、ブロックを"), 170, 275, 0x7777FF},
    {Drawn("Screen", "持ち上げる"), 170, 300, 0x9999FF},
    {Drawn("Screen", "Shift Chanceの回数だけ"), 170, 325, 0xBBBBFF},
    {Drawn("Screen", "一時停止"), 170, 385, 0xEEEEFF},
};

// Both keys are polled on every pass, so neither keeps a stale press for later.
bool SpaceOrEnterPressed(Platform& sys) {
  const bool space = sys.GetAsyncKeyState(VK_SPACE) != 0;
  const bool enter = sys.GetAsyncKeyState(VK_RETURN) != 0;
  return space || enter;
}

}  // namespace

void HowToPlay(Form1& f, Surface& surface) {
  Platform& sys = f.Sys;
  ClearSurface(surface);
  // The key that chose this page is still down: the page appears only once it is let go.
  auto spaceOrEnter = [&sys] { return SpaceOrEnterPressed(sys); };
  PumpWhileDown(sys, spaceOrEnter);

  surface.Font.Size = HeadingSize;
  PrintOutlined(surface, 145, 40, Drawn("Screen", "操作の説明"), HeadingOutline, HeadingFace);
  surface.Font.Size = TextSize;
  for (const PageText& t : PageTexts) PrintOutlined(surface, t.X, t.Y, t.Text, TextOutline, t.Face);

  PumpUntilDown(sys, spaceOrEnter);
  // Returning only after the release leaves the caller no press to act on by mistake.
  PumpWhileDown(sys, spaceOrEnter);
}
