/*
 * Keeps which keyboard places and which pad controls serve each action, and turns a press of one
 * into the game key that the game polls. Keys and buttons are held in separate lists, but adding
 * to either obeys one rule: an item may serve several actions only when one game key serves them
 * all, because a press yields a single game key. A press goes from the place to the actions that
 * hold it, and from those to the game key they share. Settings go from text through names to
 * places and controls, and then through the same add check into a fresh binding.
 */
#include "platform/key_binding.h"

#include <algorithm>
#include <charconv>
#include <span>
#include <string_view>

#include "platform/key_state.h"
#include "platform/keys.h"
#include "platform/language.h"

namespace {

// The places of the keys the game names, on a pc105 keyboard.
constexpr KeyPlace PlaceEscape = 9;
constexpr KeyPlace PlaceP = 33;
constexpr KeyPlace PlaceAt = 34;  // right of P: [ on a US layout, @ on a Japanese one
constexpr KeyPlace PlaceReturn = 36;
constexpr KeyPlace PlaceSemicolon = 47;
constexpr KeyPlace PlaceColon = 48;    // ' on a US layout
constexpr KeyPlace PlaceBracket = 51;  // \ on a US layout, ] on a Japanese one
constexpr KeyPlace PlaceZ = 52;
constexpr KeyPlace PlaceSpace = 65;
constexpr KeyPlace PlaceKeypad8 = 80;
constexpr KeyPlace PlaceKeypad4 = 83;
constexpr KeyPlace PlaceKeypad5 = 84;
constexpr KeyPlace PlaceKeypad6 = 85;
constexpr KeyPlace PlaceKeypad2 = 88;
constexpr KeyPlace PlaceF11 = 95;
constexpr KeyPlace PlaceKeypadEnter = 104;
constexpr KeyPlace PlaceHome = 110;
constexpr KeyPlace PlaceUp = 111;
constexpr KeyPlace PlaceLeft = 113;
constexpr KeyPlace PlaceRight = 114;
constexpr KeyPlace PlaceEnd = 115;
constexpr KeyPlace PlaceDown = 116;
// Places are accepted from 1 up to this one; 0 is kept to mean that there is no place.
constexpr KeyPlace LargestPlace = 255;
// A place with no name in the table is written with this before its number: place 92 becomes
// code92, and reads back as 92.
constexpr const char* CodePrefix = "code";

// Pairs a place with the name that settings store and that captions start from. Renaming a row
// makes entries written with the old name unreadable.
struct NamedPlace {
  KeyPlace Place;
  const char* Name;
};

// The names of a US layout (X11's key symbols), by place.
constexpr NamedPlace PlaceNames[] = {
    {9, "Escape"},
    {10, "1"},
    {11, "2"},
    {12, "3"},
    {13, "4"},
    {14, "5"},
    {15, "6"},
    {16, "7"},
    {17, "8"},
    {18, "9"},
    {19, "0"},
    {20, "minus"},
    {21, "equal"},
    {22, "BackSpace"},
    {23, "Tab"},
    {24, "Q"},
    {25, "W"},
    {26, "E"},
    {27, "R"},
    {28, "T"},
    {29, "Y"},
    {30, "U"},
    {31, "I"},
    {32, "O"},
    {33, "P"},
    {34, "bracketleft"},
    {35, "bracketright"},
    {36, "Return"},
    {37, "Control_L"},
    {38, "A"},
    {39, "S"},
    {40, "D"},
    {41, "F"},
    {42, "G"},
    {43, "H"},
    {44, "J"},
    {45, "K"},
    {46, "L"},
    {47, "semicolon"},
    {48, "apostrophe"},
    {49, "grave"},
    {50, "Shift_L"},
    {51, "backslash"},
    {52, "Z"},
    {53, "X"},
    {54, "C"},
    {55, "V"},
    {56, "B"},
    {57, "N"},
    {58, "M"},
    {59, "comma"},
    {60, "period"},
    {61, "slash"},
    {62, "Shift_R"},
    {63, "KP_Multiply"},
    {64, "Alt_L"},
    {65, "space"},
    {66, "Caps_Lock"},
    {67, "F1"},
    {68, "F2"},
    {69, "F3"},
    {70, "F4"},
    {71, "F5"},
    {72, "F6"},
    {73, "F7"},
    {74, "F8"},
    {75, "F9"},
    {76, "F10"},
    {77, "Num_Lock"},
    {78, "Scroll_Lock"},
    {79, "KP_7"},
    {80, "KP_8"},
    {81, "KP_9"},
    {82, "KP_Subtract"},
    {83, "KP_4"},
    {84, "KP_5"},
    {85, "KP_6"},
    {86, "KP_Add"},
    {87, "KP_1"},
    {88, "KP_2"},
    {89, "KP_3"},
    {90, "KP_0"},
    {91, "KP_Decimal"},
    {94, "less"},
    {95, "F11"},
    {96, "F12"},
    {97, "Ro"},
    {100, "Henkan"},
    {101, "Hiragana_Katakana"},
    {102, "Muhenkan"},
    {104, "KP_Enter"},
    {105, "Control_R"},
    {106, "KP_Divide"},
    {107, "Print"},
    {108, "Alt_R"},
    {110, "Home"},
    {111, "Up"},
    {112, "Prior"},
    {113, "Left"},
    {114, "Right"},
    {115, "End"},
    {116, "Down"},
    {117, "Next"},
    {118, "Insert"},
    {119, "Delete"},
    {132, "Yen"},
    {133, "Super_L"},
    {134, "Super_R"},
    {135, "Menu"},
};

// The Qt keys of a US layout, by place (Qt::Key values: letters and digits are their ASCII).
struct QtPlace {
  int QtKey;
  KeyPlace Place;
};
constexpr int QtKeyEscape = 0x01000000;
constexpr int QtKeyReturn = 0x01000004;
constexpr int QtKeyEnter = 0x01000005;
constexpr int QtKeyHome = 0x01000010;
constexpr int QtKeyEnd = 0x01000011;
constexpr int QtKeyLeft = 0x01000012;
constexpr int QtKeyUp = 0x01000013;
constexpr int QtKeyRight = 0x01000014;
constexpr int QtKeyDown = 0x01000015;
constexpr int QtKeyClear = 0x0100000b;
constexpr int QtKeyF1 = 0x01000030;
constexpr int QtKeySpace = 0x20;
// Several Qt keys may lead to one place: [ and @ are both the key right of P. For ] the row gives
// place 51, where a Japanese layout has it. Letters, digits and function keys have no rows, as
// PlaceOfQtKey finds them by name.
constexpr QtPlace QtPlaces[] = {
    {QtKeyEscape, PlaceEscape}, {QtKeyReturn, PlaceReturn}, {QtKeyEnter, PlaceReturn},
    {QtKeyHome, PlaceHome},     {QtKeyEnd, PlaceEnd},       {QtKeyLeft, PlaceLeft},
    {QtKeyUp, PlaceUp},         {QtKeyRight, PlaceRight},   {QtKeyDown, PlaceDown},
    {QtKeySpace, PlaceSpace},   {';', PlaceSemicolon},      {'[', PlaceAt},
    {'\'', PlaceColon},         {'\\', PlaceBracket},       {'@', PlaceAt},
    {':', PlaceColon},          {']', PlaceBracket},
};
// A keypad key comes as a digit with Num Lock on and as an arrow or Clear with it off, so both
// forms lead to one place. The arrows and Enter also stand in the table above with other places,
// so the two tables cannot be merged.
constexpr QtPlace KeypadPlaces[] = {
    {'8', PlaceKeypad8},
    {QtKeyUp, PlaceKeypad8},
    {'4', PlaceKeypad4},
    {QtKeyLeft, PlaceKeypad4},
    {'6', PlaceKeypad6},
    {QtKeyRight, PlaceKeypad6},
    {'2', PlaceKeypad2},
    {QtKeyDown, PlaceKeypad2},
    {'5', PlaceKeypad5},
    {QtKeyClear, PlaceKeypad5},
    {QtKeyEnter, PlaceKeypadEnter},
};

// The game keys each action is polled as, the one a newly bound key presses first.
constexpr int LeftGameKeys[] = {VK_LEFT, VK_NUMPAD4, VK_OEM_PLUS};
constexpr int UpGameKeys[] = {VK_UP, VK_NUMPAD8, VK_OEM_3};
constexpr int RightGameKeys[] = {VK_RIGHT, VK_NUMPAD6, VK_OEM_6};
constexpr int DownGameKeys[] = {VK_DOWN, VK_NUMPAD2, VK_NUMPAD5, VK_OEM_1};
constexpr int PushGameKeys[] = {VK_SPACE};
constexpr int LiftGameKeys[] = {VK_Z, VK_X, VK_C, VK_V, VK_B, VK_N, VK_M};
// A key of its own for pausing is Escape, which also leaves a replay, rather than Enter, which
// also chooses.
constexpr int PauseGameKeys[] = {VK_ESCAPE, VK_P, VK_RETURN};
// A key of its own for choosing is Enter, which every screen of the game takes; Space is taken
// by the menus only.
constexpr int ChooseGameKeys[] = {VK_RETURN, VK_SPACE};

// FastRise is polled as Down is. FullScreen has no game keys, so a key bound to it presses nothing
// in the game and cannot serve a second action.
std::span<const int> GameKeysOf(GameAction action) {
  switch (action) {
    case GameAction::Left:
      return LeftGameKeys;
    case GameAction::Up:
      return UpGameKeys;
    case GameAction::Right:
      return RightGameKeys;
    case GameAction::Down:
    case GameAction::FastRise:
      return DownGameKeys;
    case GameAction::Push:
      return PushGameKeys;
    case GameAction::Lift:
      return LiftGameKeys;
    case GameAction::Pause:
      return PauseGameKeys;
    case GameAction::Choose:
      return ChooseGameKeys;
    case GameAction::FullScreen:
      break;
  }
  return {};
}

// The game key each key of the game's own binding has always pressed.
struct UsualKey {
  KeyPlace Place;
  int GameKey;
};
// Keeps the places of one action apart: the left arrow presses VK_LEFT and keypad 4 presses
// VK_NUMPAD4, though both are bound to Left. The sums rely on Z to M having consecutive places, 52
// to 58.
constexpr UsualKey UsualKeys[] = {
    {PlaceLeft, VK_LEFT},
    {PlaceKeypad4, VK_NUMPAD4},
    {PlaceSemicolon, VK_OEM_PLUS},
    {PlaceUp, VK_UP},
    {PlaceKeypad8, VK_NUMPAD8},
    {PlaceAt, VK_OEM_3},
    {PlaceRight, VK_RIGHT},
    {PlaceKeypad6, VK_NUMPAD6},
    {PlaceBracket, VK_OEM_6},
    {PlaceDown, VK_DOWN},
    {PlaceKeypad2, VK_NUMPAD2},
    {PlaceKeypad5, VK_NUMPAD5},
    {PlaceColon, VK_OEM_1},
    {PlaceSpace, VK_SPACE},
    {PlaceZ, VK_Z},
    {PlaceZ + 1, VK_X},
    {PlaceZ + 2, VK_C},
    {PlaceZ + 3, VK_V},
    {PlaceZ + 4, VK_B},
    {PlaceZ + 5, VK_N},
    {PlaceZ + 6, VK_M},
    {PlaceReturn, VK_RETURN},
    {PlaceKeypadEnter, VK_RETURN},
    {PlaceEscape, VK_ESCAPE},
    {PlaceP, VK_P},
};

// Gives 0 for a place with no usual game key, which makes SharedGameKey choose from the action's
// list instead.
int UsualGameKey(KeyPlace place) {
  for (const UsualKey& k : UsualKeys)
    if (k.Place == place) return k.GameKey;
  return 0;
}

// The D-pad and the left stick give the same game key for a direction, while East and West give
// different ones, though both lift by default. A control that gets 0 here, such as North, can
// still be bound and then takes a key from its action's list.
int UsualGameKey(PadControl control) {
  switch (control) {
    case PadControl::DpadLeft:
    case PadControl::StickLeft:
      return VK_LEFT;
    case PadControl::DpadUp:
    case PadControl::StickUp:
      return VK_UP;
    case PadControl::DpadRight:
    case PadControl::StickRight:
      return VK_RIGHT;
    case PadControl::DpadDown:
    case PadControl::StickDown:
      return VK_DOWN;
    case PadControl::South:
      return VK_SPACE;
    case PadControl::East:
      return VK_X;
    case PadControl::West:
      return VK_Z;
    case PadControl::Start:
      return VK_RETURN;
    case PadControl::Back:
      return VK_ESCAPE;
    default:
      return 0;
  }
}

struct PadNames {
  PadControl Control;
  const char* Name;
  const char* Caption;
};
// Rows must follow the order of PadControl's values, because ControlName and ControlCaption use
// the value as the index. The second column is what settings store, the third what is shown.
constexpr PadNames PadControlNames[] = {
    {PadControl::DpadLeft, "DpadLeft", Drawn("Help", "十字キー左")},
    {PadControl::DpadUp, "DpadUp", Drawn("Help", "十字キー上")},
    {PadControl::DpadRight, "DpadRight", Drawn("Help", "十字キー右")},
    {PadControl::DpadDown, "DpadDown", Drawn("Help", "十字キー下")},
    {PadControl::StickLeft, "StickLeft", Drawn("Help", "左スティック左")},
    {PadControl::StickUp, "StickUp", Drawn("Help", "左スティック上")},
    {PadControl::StickRight, "StickRight", Drawn("Help", "左スティック右")},
    {PadControl::StickDown, "StickDown", Drawn("Help", "左スティック下")},
    {PadControl::South, "South", "A"},
    {PadControl::East, "East", "B"},
    {PadControl::West, "West", "X"},
    {PadControl::Start, "Start", "Start"},
    {PadControl::Back, "Back", "Back"},
    {PadControl::North, "North", "Y"},
    {PadControl::LeftShoulder, "LeftShoulder", "LB"},
    {PadControl::RightShoulder, "RightShoulder", "RB"},
    {PadControl::LeftStickPress, "LeftStickPress", Drawn("Help", "左スティック押し込み")},
    {PadControl::RightStickPress, "RightStickPress", Drawn("Help", "右スティック押し込み")},
};

struct ActionText {
  const char* Name;
  const char* Setting;
};
// Rows must follow the order of GameAction's values, because they are reached by index. The second
// column becomes part of a settings key, so changing it makes entries under the old name go
// unread.
constexpr ActionText ActionTexts[GameActionCount] = {
    {Drawn("Help", "左"), "Left"},
    {Drawn("Help", "上"), "Up"},
    {Drawn("Help", "右"), "Right"},
    {Drawn("Help", "下"), "Down"},
    {Drawn("Help", "ブロックを押す"), "Push"},
    {Drawn("Help", "持ち上げる"), "Lift"},
    {Drawn("Help", "一時停止"), "Pause"},
    {Drawn("Help", "決定"), "Choose"},
    {Drawn("Help", "せり上げ"), "FastRise"},
    {Drawn("Help", "全画面"), "FullScreen"},
};

constexpr int Index(GameAction action) {
  return static_cast<int>(action);
}

// Whether one game key serves every action of the list; the full screen's keys stand alone.
bool ShareAGameKey(std::span<const GameAction> actions) {
  // One action alone has nothing to clash with. FullScreen needs this early answer, since its
  // empty list would make the search below fail.
  if (actions.size() <= 1) return true;
  // A key common to all must also be in the first action's list, so only that one is walked. Push
  // with Choose finds VK_SPACE and Pause with Choose finds VK_RETURN, but Push with Pause finds
  // nothing.
  for (const int vk : GameKeysOf(actions.front())) {
    if (std::all_of(actions.begin(), actions.end(), [vk](GameAction a) {
          const auto keys = GameKeysOf(a);
          return std::find(keys.begin(), keys.end(), vk) != keys.end();
        }))
      return true;
  }
  return false;
}

// The game key that serves every action of the list: the one the key has always pressed when it
// does, else the first of the first action's.
int SharedGameKey(std::span<const GameAction> actions, int usual) {
  // No action holds the item; front() below needs at least one.
  if (actions.empty()) return 0;
  auto servesAll = [&actions](int vk) {
    return std::all_of(actions.begin(), actions.end(), [vk](GameAction a) {
      const auto keys = GameKeysOf(a);
      return std::find(keys.begin(), keys.end(), vk) != keys.end();
    });
  };
  // Z bound to Lift goes on pressing VK_Z, but once moved to Left it presses VK_LEFT, because VK_Z
  // is not among Left's game keys. The South button, held by Push and Choose, gives VK_SPACE for
  // both.
  if (usual != 0 && servesAll(usual)) return usual;
  for (const int vk : GameKeysOf(actions.front()))
    if (servesAll(vk)) return vk;
  // Reached for FullScreen, whose list of game keys is empty.
  return 0;
}

// The actions whose own lists hold the item; せり上げ is counted as 下.
template <typename T>
std::vector<GameAction> Holders(const std::array<std::vector<T>, GameActionCount>& lists, T item) {
  std::vector<GameAction> holders;
  for (int a = 0; a < GameActionCount; ++a) {
    // Its own slot is never filled, since Slot sends it to that of Down.
    if (static_cast<GameAction>(a) == GameAction::FastRise) continue;
    if (std::find(lists[a].begin(), lists[a].end(), item) != lists[a].end())
      holders.push_back(static_cast<GameAction>(a));
  }
  return holders;
}

// Adds the item to the list of one slot, or refuses and leaves the lists as they were. An empty
// result means that the item is bound, also when it already was. The slot must come from Slot, so
// that FastRise lands in the list of Down.
template <typename T>
BindResult Add(std::array<std::vector<T>, GameActionCount>& lists, int slot, T item) {
  std::vector<T>& list = lists[slot];
  if (std::find(list.begin(), list.end(), item) != list.end()) return std::nullopt;
  std::vector<GameAction> holders = Holders(lists, item);
  const auto self = static_cast<GameAction>(slot);
  // Pairs are checked first so that the refusal can name the action that clashes. Space offered to
  // Pause is refused because of Push, although Choose, which holds it too, shares VK_RETURN with
  // Pause.
  for (const GameAction holder : holders) {
    const GameAction pair[] = {self, holder};
    if (!ShareAGameKey(pair)) return BindRefusal{BindRefusal::Why::TakenByAnother, holder};
  }
  // Two by two, actions could agree on different game keys, but a press yields only one, so the
  // whole set must share one as well.
  holders.push_back(self);
  if (!ShareAGameKey(holders))
    return BindRefusal{BindRefusal::Why::TakenByAnother, holders.front()};
  list.push_back(item);
  return std::nullopt;
}

std::vector<std::string> Words(const std::string& text) {
  std::vector<std::string> words;
  std::string word;
  // The added space ends the last word, which would otherwise be lost. Runs of separators give no
  // empty words, and a blank text gives no words.
  for (const char c : text + " ") {
    if (c == ' ' || c == ',' || c == '\t') {
      if (!word.empty()) words.push_back(word);
      word.clear();
    } else {
      word.push_back(c);
    }
  }
  return words;
}

// Takes a decimal number from 1 to 255 that fills the whole text. An empty text, 0, 256 and
// trailing characters as in 92x give nothing.
std::optional<KeyPlace> Number(const std::string& text) {
  KeyPlace place = 0;
  const char* end = text.data() + text.size();
  const auto [at, error] = std::from_chars(text.data(), end, place);
  if (error != std::errc() || at != end || place == 0 || place > LargestPlace) return {};
  return place;
}

// Ignores case for ASCII letters only, whatever the locale, so an entry may say space or SPACE.
// The sizes are compared first because this form of std::equal would read past the end of a
// shorter second string.
bool SameName(const std::string& a, const char* b) {
  const std::string other = b;
  return a.size() == other.size() &&
         std::equal(a.begin(), a.end(), other.begin(), [](char x, char y) {
           auto lower = [](char c) {
             return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
           };
           return lower(x) == lower(y);
         });
}

struct ShownName {
  const char* Symbol;
  const char* Shown;
};
// Rows for names whose shown form differs from the name. KP_Left and its like are the keypad's
// symbols with Num Lock off, shown by the digit of the same key.
constexpr ShownName ShownNames[] = {
    {"space", "Space"},    {"Return", "Enter"},  {"KP_Enter", "KP Enter"},
    {"minus", "-"},        {"equal", "="},       {"bracketleft", "["},
    {"bracketright", "]"}, {"semicolon", ";"},   {"apostrophe", "'"},
    {"grave", "`"},        {"backslash", "\\"},  {"comma", ","},
    {"period", "."},       {"slash", "/"},       {"less", "<"},
    {"Prior", "PageUp"},   {"Next", "PageDown"}, {"KP_Left", "KP 4"},
    {"KP_Up", "KP 8"},     {"KP_Right", "KP 6"}, {"KP_Down", "KP 2"},
    {"KP_Begin", "KP 5"},  {"KP_Home", "KP 7"},  {"KP_End", "KP 1"},
    {"KP_Prior", "KP 9"},  {"KP_Next", "KP 3"},  {"KP_Insert", "KP 0"},
    {"KP_Delete", "KP ."}, {"at", "@"},          {"colon", ":"},
};
constexpr std::string_view KeypadPrefix = "KP_";

}  // namespace

// The table comes before the prefix rule, so KP_Left shows as KP 4 and not as KP Left. KP_7 has no
// row and becomes KP 7, while F5 or code92 fits neither rule and is shown as it is.
std::string ShownKeyName(const std::string& symbolName) {
  for (const ShownName& n : ShownNames)
    if (symbolName == n.Symbol) return n.Shown;
  if (symbolName.starts_with(KeypadPrefix)) return "KP " + symbolName.substr(KeypadPrefix.size());
  return symbolName;
}

std::string PlaceCaption(KeyPlace place) {
  return ShownKeyName(PlaceName(place));
}

const char* ActionName(GameAction action) {
  return ActionTexts[Index(action)].Name;
}

// For places from 1 to 255 the result is a name that PlaceNamed turns back into the same place.
std::string PlaceName(KeyPlace place) {
  for (const NamedPlace& p : PlaceNames)
    if (p.Place == place) return p.Name;
  return CodePrefix + std::to_string(place);
}

// Names are tried before numbers, so a bare 9 is the digit key at place 18, while code9 is place
// 9, Escape. A bare number that is no name, such as 92, is taken as a place. The prefix, unlike
// the names, must be in lower case.
std::optional<KeyPlace> PlaceNamed(const std::string& name) {
  for (const NamedPlace& p : PlaceNames)
    if (SameName(name, p.Name)) return p.Place;
  const std::string prefix = CodePrefix;
  if (name.starts_with(prefix)) return Number(name.substr(prefix.size()));
  return Number(name);
}

KeyPlace PlaceOfQtKey(int qtKey, bool keypad) {
  // A keypad key never falls through to the other lookups. Otherwise keypad 7, which has no row,
  // would be taken for the 7 of the top row; it gives 0 instead.
  if (keypad) {
    for (const QtPlace& p : KeypadPlaces)
      if (p.QtKey == qtKey) return p.Place;
    return 0;
  }
  for (const QtPlace& p : QtPlaces)
    if (p.QtKey == qtKey) return p.Place;
  // Letters, digits and the function keys by the names of their places.
  if ((qtKey >= 'A' && qtKey <= 'Z') || (qtKey >= '0' && qtKey <= '9'))
    return PlaceNamed(std::string(1, static_cast<char>(qtKey))).value_or(0);
  // F1 to F12 have consecutive Qt values: 0x0100003a is ten past F1, so it becomes F11 and place
  // 95.
  constexpr int FunctionKeys = 12;
  if (qtKey >= QtKeyF1 && qtKey < QtKeyF1 + FunctionKeys)
    return PlaceNamed("F" + std::to_string(qtKey - QtKeyF1 + 1)).value_or(0);
  return 0;
}

const char* ControlName(PadControl control) {
  return PadControlNames[static_cast<int>(control)].Name;
}

const char* ControlCaption(PadControl control) {
  return PadControlNames[static_cast<int>(control)].Caption;
}

std::optional<PadControl> ControlNamed(const std::string& name) {
  for (const PadNames& p : PadControlNames)
    if (SameName(name, p.Name)) return p.Control;
  return {};
}

// Fills in the game's own binding, which the Restore methods copy from and the HasOwn methods
// compare with. The lists are set without the check in Add, so they must keep its rule themselves:
// Space serves Push and Choose through VK_SPACE, and Return serves Pause and Choose through
// VK_RETURN. FullScreen starts with no button.
KeyBinding::KeyBinding() {
  using enum GameAction;
  using enum PadControl;
  keys_[Index(Left)] = {PlaceLeft, PlaceKeypad4, PlaceSemicolon};
  keys_[Index(Up)] = {PlaceUp, PlaceKeypad8, PlaceAt};
  keys_[Index(Right)] = {PlaceRight, PlaceKeypad6, PlaceBracket};
  keys_[Index(Down)] = {PlaceDown, PlaceKeypad2, PlaceKeypad5, PlaceColon};
  keys_[Index(Push)] = {PlaceSpace};
  // Seven places from 52 to 58, the letters Z to M of the bottom row.
  for (KeyPlace p = PlaceZ; p < PlaceZ + 7; ++p) keys_[Index(Lift)].push_back(p);
  keys_[Index(Pause)] = {PlaceReturn, PlaceKeypadEnter, PlaceEscape, PlaceP};
  keys_[Index(Choose)] = {PlaceSpace, PlaceReturn, PlaceKeypadEnter};
  keys_[Index(FullScreen)] = {PlaceF11};
  buttons_[Index(Left)] = {DpadLeft, StickLeft};
  buttons_[Index(Up)] = {DpadUp, StickUp};
  buttons_[Index(Right)] = {DpadRight, StickRight};
  buttons_[Index(Down)] = {DpadDown, StickDown};
  buttons_[Index(Push)] = {South};
  buttons_[Index(Lift)] = {East, West};
  buttons_[Index(Pause)] = {Start, Back};
  buttons_[Index(Choose)] = {South, Start};
}

// Makes FastRise another name for Down: adding a key to FastRise adds it to Down, and both show
// the same list.
int KeyBinding::Slot(GameAction action) {
  return Index(action == GameAction::FastRise ? GameAction::Down : action);
}

const std::vector<KeyPlace>& KeyBinding::Keys(GameAction action) const {
  return keys_[Slot(action)];
}

const std::vector<PadControl>& KeyBinding::Buttons(GameAction action) const {
  return buttons_[Slot(action)];
}

BindResult KeyBinding::AddKey(GameAction action, KeyPlace place) {
  return Add(keys_, Slot(action), place);
}

BindResult KeyBinding::AddButton(GameAction action, PadControl control) {
  return Add(buttons_, Slot(action), control);
}

// Refuses to take an action's last key, so a removal never leaves an action without one. Removing
// a key that the action does not hold counts as done.
BindResult KeyBinding::RemoveKey(GameAction action, KeyPlace place) {
  std::vector<KeyPlace>& list = keys_[Slot(action)];
  const auto it = std::find(list.begin(), list.end(), place);
  if (it == list.end()) return std::nullopt;
  if (list.size() == 1) return BindRefusal{BindRefusal::Why::LastKey, action};
  list.erase(it);
  return std::nullopt;
}

// A pad may have no button for an action: the keyboard still has one.
BindResult KeyBinding::RemoveButton(GameAction action, PadControl control) {
  std::erase(buttons_[Slot(action)], control);
  return std::nullopt;
}

// Replaces the list with that of a freshly built binding, so the game's own order comes back along
// with its keys.
void KeyBinding::RestoreKeys(GameAction action) {
  keys_[Slot(action)] = KeyBinding().keys_[Slot(action)];
}

void KeyBinding::RestoreButtons(GameAction action) {
  buttons_[Slot(action)] = KeyBinding().buttons_[Slot(action)];
}

// True when the list equals the one the game starts with, not when the player has chosen other
// keys. Order counts: an arrow taken off and added again stands last, and the lists then differ.
bool KeyBinding::HasOwnKeys(GameAction action) const {
  return keys_[Slot(action)] == KeyBinding().keys_[Slot(action)];
}

bool KeyBinding::HasOwnButtons(GameAction action) const {
  return buttons_[Slot(action)] == KeyBinding().buttons_[Slot(action)];
}

// Works from the lists as they are at each call, so a changed binding holds from the next press. A
// FullScreen key gives 0 like an unbound one; TogglesFullScreen tells the two apart.
int KeyBinding::GameKeyOf(KeyPlace place) const {
  const std::vector<GameAction> holders = Holders(keys_, place);
  // Once an action holds Home or End, that action's game key replaces the replay one.
  if (holders.empty()) {
    // Home and End, which no action takes, find a replay's start and end.
    if (place == PlaceHome) return VK_HOME;
    if (place == PlaceEnd) return VK_END;
    return 0;
  }
  return SharedGameKey(holders, UsualGameKey(place));
}

// A control that no action holds gives 0; there is no counterpart here to Home and End.
int KeyBinding::GameKeyOf(PadControl control) const {
  return SharedGameKey(Holders(buttons_, control), UsualGameKey(control));
}

bool KeyBinding::TogglesFullScreen(KeyPlace place) const {
  const auto& list = keys_[Index(GameAction::FullScreen)];
  return std::find(list.begin(), list.end(), place) != list.end();
}

bool KeyBinding::TogglesFullScreen(PadControl control) const {
  const auto& list = buttons_[Index(GameAction::FullScreen)];
  return std::find(list.begin(), list.end(), control) != list.end();
}

// Presses of a bound key are handed on even when they are repeats, while a key with no game key is
// reported on its first press only, so holding it down counts once.
void PressBoundKey(KeyState& keys, const KeyBinding& binding, KeyPlace place,
                   std::uint32_t physicalKey, bool repeat) {
  const int vk = binding.GameKeyOf(place);
  if (vk == 0) {
    if (!repeat) keys.PressUnused();
    return;
  }
  keys.Press(vk, physicalKey);
}

// Looks the game key up in the binding as it stands at the release, and hands on 0 when there is
// none. Two places can press one game key, as Return and the keypad's Enter do, so the physical
// key goes along.
void ReleaseBoundKey(KeyState& keys, const KeyBinding& binding, KeyPlace place,
                     std::uint32_t physicalKey) {
  keys.Release(binding.GameKeyOf(place), physicalKey);
}

// Gives a name of the "Section/key" form that the settings file uses, such as Keys/Left.
std::string KeysSettingName(GameAction action) {
  return std::string("Keys/") + ActionTexts[Index(action)].Setting;
}

std::string ButtonsSettingName(GameAction action) {
  return std::string("Buttons/") + ActionTexts[Index(action)].Setting;
}

// Joins the names with single spaces, at which Words splits them again, so the order survives a
// round trip. The default for Left is "Left KP_4 semicolon".
std::string KeysSettingValue(const KeyBinding& binding, GameAction action) {
  std::string value;
  for (const KeyPlace place : binding.Keys(action))
    value += (value.empty() ? "" : " ") + PlaceName(place);
  return value;
}

// The value is empty when the action has no button, and BindingFromSettings reads that back as a
// choice of none, not as a fault.
std::string ButtonsSettingValue(const KeyBinding& binding, GameAction action) {
  std::string value;
  for (const PadControl control : binding.Buttons(action))
    value += (value.empty() ? "" : " ") + std::string(ControlName(control));
  return value;
}

namespace {

// The keys or buttons an entry names, with no check against the other actions; none when it
// names nothing or something unknown.
template <typename T, typename Find>
std::optional<std::vector<T>> Named(const std::string& value, Find find) {
  std::vector<T> items;
  for (const std::string& word : Words(value)) {
    const std::optional<T> item = find(word);
    if (!item) return {};
    // A repeated word counts once, at the place where it first stood.
    if (std::find(items.begin(), items.end(), *item) == items.end()) items.push_back(*item);
  }
  // A value with no words gives an empty list rather than no list, which lets the caller accept it
  // for buttons and refuse it for keys.
  return items;
}

}  // namespace

// Reads each entry by itself first, then tries all the readable ones together. An action without a
// usable entry keeps the game's own list. Each entry that is dropped is added to faults as
// name=value, unless faults is null.
KeyBinding BindingFromSettings(const std::map<std::string, std::string>& values,
                               std::vector<std::string>* faults) {
  auto tell = [faults](const std::string& name, const std::string& value) {
    if (faults != nullptr) faults->push_back(name + "=" + value);
  };
  // An empty optional means that the game's own list stands; a list that is present replaces it,
  // even one with nothing in it.
  std::array<std::optional<std::vector<KeyPlace>>, GameActionCount> keys;
  std::array<std::optional<std::vector<PadControl>>, GameActionCount> buttons;
  for (int a = 0; a < GameActionCount; ++a) {
    const auto action = static_cast<GameAction>(a);
    if (action == GameAction::FastRise) continue;  // its keys are kept as those of 下
    if (const auto entry = values.find(KeysSettingName(action)); entry != values.end()) {
      keys[a] = Named<KeyPlace>(entry->second, PlaceNamed);
      if (!keys[a] || keys[a]->empty()) {
        // Left in place, an empty list would clear the game's own keys below and leave the action
        // with none.
        keys[a].reset();
        tell(entry->first, entry->second);
      }
    }
    if (const auto entry = values.find(ButtonsSettingName(action)); entry != values.end()) {
      buttons[a] = Named<PadControl>(entry->second, ControlNamed);
      if (!buttons[a]) tell(entry->first, entry->second);
    }
  }
  // Each action takes its entry unless it clashes with another's; one that does keeps the
  // game's own keys, which may clash with a third's entry in turn, until none does.
  for (;;) {
    // Each round starts afresh and either returns or drops one entry, so the loop ends. With
    // Keys/Up=P and Keys/Pause=Left, the first round drops the Pause entry, because Left holds
    // that arrow. Pause then has P again, so the second round drops the Up entry, and the third
    // finds no clash.
    KeyBinding trial;
    // All lists with an entry are emptied before anything is added. Otherwise entries that swap
    // the keys of Left and Right would be refused because of each other's default keys.
    for (int a = 0; a < GameActionCount; ++a) {
      if (keys[a]) trial.keys_[a].clear();
      if (buttons[a]) trial.buttons_[a].clear();
    }
    bool clashed = false;
    for (int a = 0; a < GameActionCount && !clashed; ++a) {
      const auto action = static_cast<GameAction>(a);
      for (const KeyPlace place : keys[a].value_or(std::vector<KeyPlace>{})) {
        // An empty result means that the key was added.
        if (!trial.AddKey(action, place)) continue;
        // The lookup with at() finds its entry, because a list is present only where one was read
        // from values.
        tell(KeysSettingName(action), values.at(KeysSettingName(action)));
        keys[a].reset();
        clashed = true;
        break;
      }
      // The walk is over the copy that value_or makes, so resetting the entry inside the loop does
      // not disturb it.
      for (const PadControl control : buttons[a].value_or(std::vector<PadControl>{})) {
        // After a clash, in the keys above or in an earlier button, the rest is passed over, so
        // that a round drops a single entry.
        if (clashed || !trial.AddButton(action, control)) continue;
        tell(ButtonsSettingName(action), values.at(ButtonsSettingName(action)));
        buttons[a].reset();
        clashed = true;
      }
    }
    // With no clash, each remaining entry went in whole, and trial is the finished binding.
    if (!clashed) return trial;
  }
}
