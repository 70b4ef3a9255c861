// The player's own keys and pad buttons for each of the game's actions.
//
// A key is bound by its place on the keyboard (its X11 key code, the evdev code + 8), so that a
// binding means the same under every layout. Whatever a key or a button is bound to, it reaches
// the game as one of the game's own keys, the one the game polls for its action: the rules, the
// repeats, the kept games and their replays see only those, and a kept game plays the same under
// any binding.
//
// The game polls some keys for more than one action: Space pushes and chooses, Enter chooses and
// pauses. A key may stand on several actions as long as one game key serves them all; so the
// game's own binding holds, and a key on 左 and on 持ち上げる together is refused. せり上げ is
// 下 pressed in the bottom row: its keys are the keys of 下.
#pragma once

#include <array>
#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <vector>

enum class GameAction : std::uint8_t {
  Left,
  Up,
  Right,
  Down,
  Push,
  Lift,
  Pause,
  Choose,
  FastRise,
  FullScreen,
};
constexpr int GameActionCount = static_cast<int>(GameAction::FullScreen) + 1;

// What a pad can press, each one physical key of the key poll.
enum class PadControl : std::uint8_t {
  DpadLeft,
  DpadUp,
  DpadRight,
  DpadDown,
  StickLeft,
  StickUp,
  StickRight,
  StickDown,
  South,
  East,
  West,
  Start,
  Back,
  North,
  LeftShoulder,
  RightShoulder,
  LeftStickPress,
  RightStickPress,
};
constexpr int PadControlCount = static_cast<int>(PadControl::RightStickPress) + 1;

// A key's place on the keyboard: its X11 key code.
using KeyPlace = std::uint32_t;

// The action's name as the player reads it (左, ブロックを押す, ...).
const char* ActionName(GameAction action);
// The name a key's place has on a US layout ("Left", "KP_4", "semicolon", "Z"), which the
// settings file uses; "code123" for a place without one.
std::string PlaceName(KeyPlace place);
// A key symbol's name as the player reads it: "Space", "Enter", "[", "KP 4".
std::string ShownKeyName(const std::string& symbolName);
// The name a US layout shows for the place, as the player reads it.
std::string PlaceCaption(KeyPlace place);
// The place of such a name, or of "code123" or a bare number; none for anything else.
std::optional<KeyPlace> PlaceNamed(const std::string& name);
// The place a Qt key stands on with a US layout, for a keyboard that gives no key codes; 0 when
// the game knows none. keypad is true for keys of the numeric keypad.
KeyPlace PlaceOfQtKey(int qtKey, bool keypad);
// A pad control's name in the settings file ("South", "DpadLeft") and as the player reads it.
const char* ControlName(PadControl control);
const char* ControlCaption(PadControl control);
std::optional<PadControl> ControlNamed(const std::string& name);

// Why a change of the binding was refused.
struct BindRefusal {
  enum class Why : std::uint8_t { TakenByAnother, LastKey };
  Why Reason;
  GameAction Owner;  // the action that holds the key (TakenByAnother) or would lose it (LastKey)
};
using BindResult = std::optional<BindRefusal>;  // none when the change was made

class KeyBinding {
 public:
  KeyBinding();  // the game's own keys and buttons

  const std::vector<KeyPlace>& Keys(GameAction action) const;
  const std::vector<PadControl>& Buttons(GameAction action) const;

  BindResult AddKey(GameAction action, KeyPlace place);
  BindResult RemoveKey(GameAction action, KeyPlace place);
  BindResult AddButton(GameAction action, PadControl control);
  BindResult RemoveButton(GameAction action, PadControl control);
  // The action's keys, or buttons, as the game has them.
  void RestoreKeys(GameAction action);
  void RestoreButtons(GameAction action);
  void RestoreDefaults() { *this = KeyBinding(); }
  bool HasOwnKeys(GameAction action) const;     // the game's own keys for the action
  bool HasOwnButtons(GameAction action) const;  // and its own buttons

  // The game's own key a physical key or a pad's control presses; 0 for one bound to nothing
  // the game polls (and for the full screen's keys, which the window takes).
  int GameKeyOf(KeyPlace place) const;
  int GameKeyOf(PadControl control) const;
  bool TogglesFullScreen(KeyPlace place) const;
  bool TogglesFullScreen(PadControl control) const;

  bool operator==(const KeyBinding&) const = default;

 private:
  friend KeyBinding BindingFromSettings(const std::map<std::string, std::string>& values,
                                        std::vector<std::string>* faults);
  // せり上げ keeps no keys of its own: it reads and changes those of 下.
  static int Slot(GameAction action);
  std::array<std::vector<KeyPlace>, GameActionCount> keys_;
  std::array<std::vector<PadControl>, GameActionCount> buttons_;
};

class KeyState;

// A key of the keyboard at `place` goes down or up in the key poll as the game key the binding
// makes of it; `physicalKey` is the keyboard's code for it (0 when it gave none). One that
// presses nothing the game polls counts among the key downs, unless it is the keyboard
// repeating it; one is let go under whatever it went down as.
void PressBoundKey(KeyState& keys, const KeyBinding& binding, KeyPlace place,
                   std::uint32_t physicalKey, bool repeat = false);
void ReleaseBoundKey(KeyState& keys, const KeyBinding& binding, KeyPlace place,
                     std::uint32_t physicalKey);

// The settings file's keys for an action: "Keys/Left", "Buttons/Left", ...
std::string KeysSettingName(GameAction action);
std::string ButtonsSettingName(GameAction action);
// The value kept for an action's keys or buttons: names separated by spaces.
std::string KeysSettingValue(const KeyBinding& binding, GameAction action);
std::string ButtonsSettingValue(const KeyBinding& binding, GameAction action);

// The binding kept in a settings file's values. An action whose entry names an unknown key, a
// key another action holds, or nothing at all keeps the game's own keys, and each such entry is
// told in `faults` (the setting's name and what is wrong with it).
KeyBinding BindingFromSettings(const std::map<std::string, std::string>& values,
                               std::vector<std::string>* faults = nullptr);
