#include "game/how_to_play.h"

#include <algorithm>
#include <cstdint>
#include <iterator>
#include <optional>
#include <string>
#include <vector>

#include "platform/key_binding.h"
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

// The keys first, as the game has them; the faces grow lighter down the page.
constexpr PageText OwnKeyTexts[] = {
    {Drawn("Screen", "方向キー"), 46, 130, 0x0000FF},
    {Drawn("Screen", "Spaceキー"), 30, 205, 0x3333FF},
    {Drawn("Screen", "Vキー"), 72, 300, 0x7777FF},
    {Drawn("Screen", "Enterキー"), 35, 385, 0xEEEEFF},
};
// Then their explanations.
constexpr PageText PageTexts[] = {
    {Drawn("Screen", "カーソル移動"), 170, 130, 0x0000FF},
    {Drawn("Screen", "押しながらカーソルを動かすと"), 170, 190, 0x3333FF},
    {Drawn("Screen", "ブロックを動かせる"), 170, 215, 0x5555FF},
    {Drawn("Screen", "押してる間、ブロックを"), 170, 275, 0x7777FF},
    {Drawn("Screen", "持ち上げる"), 170, 300, 0x9999FF},
    {Drawn("Screen", "Shift Chanceの回数だけ"), 170, 325, 0xBBBBFF},
    {Drawn("Screen", "一時停止"), 170, 385, 0xEEEEFF},
};

// The keys' names end left of the explanations' column; a long one is printed smaller.
constexpr int KeysRight = 168;
constexpr int KeysLeft = 2;
constexpr double SmallestTextSize = 9;
constexpr const char* KeySuffix = Drawn("Screen", "キー");
// The key each line names while it is still bound to the line's action.
constexpr KeyPlace SpacePlace = 65;
constexpr KeyPlace VPlace = 55;
constexpr KeyPlace ReturnPlace = 36;
constexpr GameAction Directions[] = {GameAction::Left, GameAction::Up, GameAction::Right,
                                     GameAction::Down};

bool Holds(const KeyBinding& keys, GameAction action, KeyPlace place) {
  const auto& bound = keys.Keys(action);
  return std::find(bound.begin(), bound.end(), place) != bound.end();
}

// The key a line names for an action: the first the player gave it, else the first it has, by
// the name the keyboard's layout gives it.
std::string NamedKey(const Form1& f, GameAction action) {
  const KeyBinding own;
  const auto& keys = f.Keys.Keys(action);
  const auto given = std::find_if(keys.begin(), keys.end(), [&own, action](KeyPlace place) {
    return !Holds(own, action, place);
  });
  return f.KeyName(given != keys.end() ? *given : keys.front());
}

// The page names the game's own key of a line while it is bound, else the player's: none for
// the game's own.
std::optional<std::string> KeyLine(const Form1& f, GameAction action, KeyPlace own) {
  if (Holds(f.Keys, action, own)) return std::nullopt;
  return NamedKey(f, action);
}

std::optional<std::string> DirectionsLine(const Form1& f) {
  if (std::all_of(std::begin(Directions), std::end(Directions),
                  [&f](GameAction a) { return f.Keys.HasOwnKeys(a); }))
    return std::nullopt;
  std::vector<std::string> names;
  for (const GameAction a : Directions) names.push_back(NamedKey(f, a));
  const bool letters =
      std::all_of(names.begin(), names.end(), [](const std::string& n) { return n.size() == 1; });
  std::string line;
  for (const std::string& name : names) line += (line.empty() || letters ? "" : " ") + name;
  return line;
}

constexpr const char* Cut = "…";

// The name with its last letter taken away, the cut shown by "…".
std::string Shortened(std::string name) {
  if (name.ends_with(Cut)) name.resize(name.size() - std::string(Cut).size());
  // Back over one UTF-8 letter: its continuation bytes and its lead byte.
  while (!name.empty() && (static_cast<unsigned char>(name.back()) & 0xC0) == 0x80) name.pop_back();
  if (!name.empty()) name.pop_back();
  return name + Cut;
}

// A key's name, and キー after it, stand where the game's own line stands, centred on the same
// point, as large as the column holds them. The name is the same in every language.
void PrintKeyLine(Surface& surface, const PageText& own, const std::optional<std::string>& name) {
  if (!name) return PrintOutlined(surface, own.X, own.Y, own.Text, TextOutline, own.Face);
  const int centre = own.X + TextAdvance(surface, own.Text) / 2;
  auto width = [&surface](const std::string& key) {
    return TextAdvance(surface, key) + TextAdvance(surface, KeySuffix);
  };
  auto fits = [&width](const std::string& key) { return width(key) <= KeysRight - KeysLeft; };
  while (!fits(*name) && surface.Font.Size > SmallestTextSize) surface.Font.Size -= 1;
  // A name too long even so loses its end.
  std::string shown = *name;
  while (!fits(shown) && shown != Cut) shown = Shortened(shown);
  const int x =
      std::clamp(centre - width(shown) / 2, KeysLeft, std::max(KeysLeft, KeysRight - width(shown)));
  PrintOutlined(surface, static_cast<std::int16_t>(x), own.Y, shown, TextOutline, own.Face);
  PrintOutlined(surface, static_cast<std::int16_t>(x + TextAdvance(surface, shown)), own.Y,
                KeySuffix, TextOutline, own.Face);
  surface.Font.Size = TextSize;
}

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
  const std::optional<std::string> keyLines[] = {
      DirectionsLine(f), KeyLine(f, GameAction::Push, SpacePlace),
      KeyLine(f, GameAction::Lift, VPlace), KeyLine(f, GameAction::Pause, ReturnPlace)};
  for (std::size_t line = 0; line < std::size(keyLines); ++line)
    PrintKeyLine(surface, OwnKeyTexts[line], keyLines[line]);
  for (const PageText& t : PageTexts) PrintOutlined(surface, t.X, t.Y, t.Text, TextOutline, t.Face);

  PumpUntilDown(sys, spaceOrEnter);
  // Returning only after the release leaves the caller no press to act on by mistake.
  PumpWhileDown(sys, spaceOrEnter);
}
