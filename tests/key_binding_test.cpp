// The player's keys: what a bound key presses, what a change refuses, and what the settings file
// keeps of them, a damaged entry falling back to the game's own keys for its action alone.
#include "platform/key_binding.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <map>
#include <string>
#include <vector>

#include "frontend/command_line.h"
#include "host/kept_keys.h"
#include "host/settings_file.h"
#include "platform/keys.h"
#include "presentation/translations.h"
#include "tests/test_support.h"

namespace {

// Places of a pc105 keyboard.
constexpr KeyPlace Escape = 9;
constexpr KeyPlace Q = 24;
constexpr KeyPlace W = 25;
constexpr KeyPlace A = 38;
constexpr KeyPlace S = 39;
constexpr KeyPlace D = 40;
constexpr KeyPlace Return = 36;
constexpr KeyPlace Semicolon = 47;
constexpr KeyPlace Z = 52;
constexpr KeyPlace V = 55;
constexpr KeyPlace Space = 65;
constexpr KeyPlace F11 = 95;
constexpr KeyPlace Left = 113;
constexpr KeyPlace Down = 116;
constexpr KeyPlace Home = 110;

}  // namespace

// The game's own binding presses, from every key, the game key that key has always pressed:
// shared keys included, so kept games and every screen see what they always saw.
TEST(KeyBinding, TheGamesOwnKeysPressTheGameKeysTheyAlwaysPressed) {
  const KeyBinding own;
  struct Case {
    KeyPlace place;
    int vk;
  };
  const Case cases[] = {
      {Left, VK_LEFT},
      {83, VK_NUMPAD4},
      {Semicolon, VK_OEM_PLUS},
      {34, VK_OEM_3},
      {51, VK_OEM_6},
      {48, VK_OEM_1},
      {84, VK_NUMPAD5},
      {Down, VK_DOWN},
      {Space, VK_SPACE},
      {Return, VK_RETURN},
      {104, VK_RETURN},
      {Escape, VK_ESCAPE},
      {33, VK_P},
      {Z, VK_Z},
      {V, VK_V},
      {58, VK_M},
      {Home, VK_HOME},
      {115, VK_END},
      {A, 0},
      {F11, 0},
  };
  for (const Case& c : cases) EXPECT_EQ(own.GameKeyOf(c.place), c.vk) << PlaceName(c.place);
  EXPECT_TRUE(own.TogglesFullScreen(F11));
  const std::pair<PadControl, int> pads[] = {
      {PadControl::DpadLeft, VK_LEFT}, {PadControl::StickDown, VK_DOWN},
      {PadControl::South, VK_SPACE},   {PadControl::East, VK_X},
      {PadControl::West, VK_Z},        {PadControl::Start, VK_RETURN},
      {PadControl::Back, VK_ESCAPE},   {PadControl::North, 0},
  };
  for (const auto& [control, vk] : pads)
    EXPECT_EQ(own.GameKeyOf(control), vk) << ControlName(control);
}

// A key given to an action presses that action's game key, and one the action no longer holds
// presses nothing; a key that leaves a shared place keeps only what is left.
TEST(KeyBinding, AReboundKeyPressesItsNewActionsGameKey) {
  KeyBinding keys;
  ASSERT_FALSE(keys.AddKey(GameAction::Left, A));
  ASSERT_FALSE(keys.RemoveKey(GameAction::Left, Left));
  EXPECT_EQ(keys.GameKeyOf(A), VK_LEFT);
  EXPECT_EQ(keys.GameKeyOf(Left), 0) << "the arrow no longer steers";
  // A lift key moved to 右 presses Right, not the letter it was.
  ASSERT_FALSE(keys.RemoveKey(GameAction::Lift, V));
  ASSERT_FALSE(keys.AddKey(GameAction::Right, V));
  EXPECT_EQ(keys.GameKeyOf(V), VK_RIGHT);
  // Space taken from 押す still chooses; Enter taken from 決定 still pauses.
  ASSERT_FALSE(keys.AddKey(GameAction::Push, Q));
  ASSERT_FALSE(keys.RemoveKey(GameAction::Push, Space));
  EXPECT_EQ(keys.GameKeyOf(Space), VK_SPACE);
  EXPECT_EQ(keys.GameKeyOf(Q), VK_SPACE);
  // A key of its own for choosing is Enter, which every screen takes; for pausing, Escape.
  ASSERT_FALSE(keys.AddKey(GameAction::Choose, S));
  EXPECT_EQ(keys.GameKeyOf(S), VK_RETURN);
  ASSERT_FALSE(keys.AddKey(GameAction::Pause, W));
  EXPECT_EQ(keys.GameKeyOf(W), VK_ESCAPE);
  // A pad's button goes the same way.
  ASSERT_FALSE(keys.AddButton(GameAction::Lift, PadControl::North));
  EXPECT_EQ(keys.GameKeyOf(PadControl::North), VK_Z);
  ASSERT_FALSE(keys.AddButton(GameAction::FullScreen, PadControl::RightStickPress));
  EXPECT_TRUE(keys.TogglesFullScreen(PadControl::RightStickPress));
  EXPECT_EQ(keys.GameKeyOf(PadControl::RightStickPress), 0);
}

// A key shares actions only where one game key serves them all: the game's own shared keys do,
// and a refusal names the action that holds the key.
TEST(KeyBinding, AKeyAnotherActionHoldsIsRefusedNamingThatAction) {
  struct Case {
    const char* name;
    GameAction action;
    KeyPlace place;
    std::optional<GameAction> owner;  // none when the key is taken
  };
  const Case cases[] = {
      {"an arrow for another direction", GameAction::Right, Left, GameAction::Left},
      {"a lift key for pushing", GameAction::Push, Z, GameAction::Lift},
      {"Space for pausing", GameAction::Pause, Space, GameAction::Push},
      {"Enter for lifting", GameAction::Lift, Return, GameAction::Pause},
      {"the full screen's key for choosing", GameAction::Choose, F11, GameAction::FullScreen},
      {"a steering key for the full screen", GameAction::FullScreen, Semicolon, GameAction::Left},
      {"Escape for choosing too, as Enter does", GameAction::Choose, Escape, std::nullopt},
      {"Space for lifting", GameAction::Lift, Space, GameAction::Push},
      {"a free key", GameAction::Lift, A, std::nullopt},
      {"Space for choosing, as the game has it", GameAction::Choose, Space, std::nullopt},
      {"Escape for pausing again", GameAction::Pause, Escape, std::nullopt},
  };
  for (const Case& c : cases) {
    KeyBinding keys;
    const BindResult result = keys.AddKey(c.action, c.place);
    if (!c.owner) {
      EXPECT_FALSE(result) << c.name;
      continue;
    }
    ASSERT_TRUE(result) << c.name;
    EXPECT_EQ(result->Reason, BindRefusal::Why::TakenByAnother) << c.name;
    EXPECT_EQ(result->Owner, *c.owner) << c.name;
    EXPECT_EQ(keys, KeyBinding()) << c.name << ": nothing changed";
  }
}

// Every action keeps a key: the last one stays. A pad may have no button for an action.
TEST(KeyBinding, TheLastKeyOfAnActionStays) {
  KeyBinding keys;
  const BindResult last = keys.RemoveKey(GameAction::Push, Space);
  ASSERT_TRUE(last);
  EXPECT_EQ(last->Reason, BindRefusal::Why::LastKey);
  EXPECT_EQ(keys.Keys(GameAction::Push), std::vector<KeyPlace>{Space});
  ASSERT_FALSE(keys.AddKey(GameAction::Push, A));
  EXPECT_FALSE(keys.RemoveKey(GameAction::Push, Space)) << "with another key it may go";
  EXPECT_EQ(keys.Keys(GameAction::Push), std::vector<KeyPlace>{A});
  EXPECT_FALSE(keys.RemoveButton(GameAction::Push, PadControl::South));
  EXPECT_TRUE(keys.Buttons(GameAction::Push).empty());
}

// せり上げ is 下 in the bottom row: its keys are those of 下, and giving it one gives 下 one.
TEST(KeyBinding, FastRiseHasTheKeysOfDown) {
  KeyBinding keys;
  EXPECT_EQ(keys.Keys(GameAction::FastRise), keys.Keys(GameAction::Down));
  ASSERT_FALSE(keys.AddKey(GameAction::FastRise, S));
  EXPECT_EQ(keys.GameKeyOf(S), VK_DOWN);
  EXPECT_EQ(keys.Keys(GameAction::Down), keys.Keys(GameAction::FastRise));
}

TEST(KeyBinding, RestoringGivesBackTheGamesOwn) {
  KeyBinding keys;
  ASSERT_FALSE(keys.RemoveKey(GameAction::Lift, Z));
  ASSERT_FALSE(keys.AddKey(GameAction::Left, Z));
  ASSERT_FALSE(keys.AddButton(GameAction::Pause, PadControl::North));
  EXPECT_FALSE(keys.HasOwnKeys(GameAction::Left));
  EXPECT_FALSE(keys.HasOwnButtons(GameAction::Pause));
  keys.RestoreDefaults();
  EXPECT_EQ(keys, KeyBinding());
  EXPECT_EQ(keys.GameKeyOf(Z), VK_Z);
}

// The settings file's entries, as the game writes them and as a player may edit them: each
// action whose entry cannot be used keeps the game's own keys, and the others keep theirs.
TEST(KeySettings, EntriesAreReadAndABadOneFallsBackForItsActionOnly) {
  struct Case {
    const char* name;
    std::map<std::string, std::string> values;
    std::map<GameAction, std::vector<KeyPlace>> keys;  // the actions that take the entry
    int faults;
  };
  const std::vector<KeyPlace> ownLeft = KeyBinding().Keys(GameAction::Left);
  const std::vector<KeyPlace> ownPush = KeyBinding().Keys(GameAction::Push);
  const Case cases[] = {
      {"names, any case, commas", {{"Keys/Left", "a, Left"}}, {{GameAction::Left, {A, Left}}}, 0},
      {"codes", {{"Keys/Left", "code38 113"}}, {{GameAction::Left, {A, Left}}}, 0},
      {"an unknown name",
       {{"Keys/Left", "A Banana"}, {"Keys/Up", "W"}},
       {{GameAction::Left, ownLeft}, {GameAction::Up, {W}}},
       1},
      {"nothing",
       {{"Keys/Left", ""}, {"Keys/Up", "W"}},
       {{GameAction::Left, ownLeft}, {GameAction::Up, {W}}},
       1},
      {"a key of another action",
       {{"Keys/Left", "A"}, {"Keys/Right", "D A"}},
       {{GameAction::Left, {A}}, {GameAction::Right, KeyBinding().Keys(GameAction::Right)}},
       1},
      {"a key another's entry frees",
       {{"Keys/Left", "space"}, {"Keys/Push", "Q"}, {"Keys/Choose", "Return"}},
       {{GameAction::Left, {Space}}, {GameAction::Push, {Q}}},
       0},
      {"a key the game's own keys of another action hold",
       {{"Keys/Push", "Z"}},
       {{GameAction::Push, ownPush}},
       1},
      {"a code off the keyboard", {{"Keys/Left", "code999"}}, {{GameAction::Left, ownLeft}}, 1},
  };
  for (const Case& c : cases) {
    std::vector<std::string> faults;
    const KeyBinding keys = BindingFromSettings(c.values, &faults);
    for (const auto& [action, places] : c.keys)
      EXPECT_EQ(keys.Keys(action), places) << c.name << ": " << ActionName(action);
    EXPECT_EQ(static_cast<int>(faults.size()), c.faults) << c.name;
    EXPECT_TRUE(keys.HasOwnKeys(GameAction::Lift)) << c.name << ": the others keep theirs";
  }
  // Buttons the same way; none at all is a pad without one for the action.
  const KeyBinding pads = BindingFromSettings(
      {{"Buttons/Lift", "North"}, {"Buttons/Push", "Wiggle"}, {"Buttons/Pause", ""}});
  EXPECT_EQ(pads.Buttons(GameAction::Lift), std::vector<PadControl>{PadControl::North});
  EXPECT_TRUE(pads.HasOwnButtons(GameAction::Push));
  EXPECT_TRUE(pads.Buttons(GameAction::Pause).empty());
}

// What the game writes, it reads back as it was, in sections a player can read and edit; a
// damaged entry is told on standard error, naming it.
TEST(KeySettings, AKeptBindingComesBackAndADamagedEntryIsTold) {
  TempFolder folder{"keys"};
  const std::filesystem::path file = folder.Path() + "/poromuni.conf";
  KeyBinding keys;
  ASSERT_FALSE(keys.RemoveKey(GameAction::Lift, A));
  ASSERT_FALSE(keys.AddKey(GameAction::Left, A));
  ASSERT_FALSE(keys.AddButton(GameAction::Lift, PadControl::North));
  ASSERT_FALSE(keys.AddKey(GameAction::FullScreen, 96));
  ASSERT_TRUE(WriteSetting("ViewScale", "2", file));
  ASSERT_TRUE(RememberKeyBinding(keys, file));
  std::FILE* quiet = std::tmpfile();
  EXPECT_EQ(RememberedKeyBinding(file, quiet), keys);
  EXPECT_EQ(std::ftell(quiet), 0) << "nothing to tell";
  std::fclose(quiet);

  const SettingsRead read = ReadSettings(file);
  EXPECT_EQ(read.Values.at("ViewScale"), "2") << "the other settings stay";
  EXPECT_EQ(read.Values.at("Keys/Left"), "Left KP_4 semicolon A");
  EXPECT_EQ(read.Values.at("Buttons/Lift"), "East West North");
  EXPECT_EQ(read.Values.at("Keys/FullScreen"), "F11 F12");

  ASSERT_TRUE(WriteSetting("Keys/Up", "Left", file));  // 左 holds it
  std::FILE* err = std::tmpfile();
  const KeyBinding damaged = RememberedKeyBinding(file, err);
  EXPECT_TRUE(damaged.HasOwnKeys(GameAction::Up));
  EXPECT_EQ(damaged.Keys(GameAction::Left), keys.Keys(GameAction::Left));
  std::rewind(err);
  char told[512] = {};
  const std::size_t size = std::fread(told, 1, sizeof told - 1, err);
  std::fclose(err);
  const std::string text(told, size);
  EXPECT_NE(text.find("Up=Left"), std::string::npos) << text;
  EXPECT_EQ(text.find('\n'), text.size() - 1) << "told once: " << text;
}

// The help names the keys as bound, and the game's own as it always has.
TEST(KeySettings, TheHelpNamesTheKeysAsBound) {
  const std::string own = KeysHelp(KeyBinding());
  for (const char* part : {"矢印キー、テンキー、@ ; : ]", "Space を押しながら方向",
                           "Z X C V B N M を押している間", "Enter、Escape か P", "F11"})
    EXPECT_NE(own.find(part), std::string::npos) << part << " in\n" << own;
  KeyBinding keys;
  ASSERT_FALSE(keys.AddKey(GameAction::Left, A));
  ASSERT_FALSE(keys.AddKey(GameAction::Push, Q));
  ASSERT_FALSE(keys.RemoveKey(GameAction::Push, Space));
  ASSERT_FALSE(keys.RemoveButton(GameAction::Lift, PadControl::East));
  const std::string bound = KeysHelp(keys);
  for (const char* part :
       {"左 Left KP 4 ; A", "Q を押しながら方向", "Z X C V B N M", "持ち上げる X。"})
    EXPECT_NE(bound.find(part), std::string::npos) << part << " in\n" << bound;
  EXPECT_EQ(bound.find("矢印キー"), std::string::npos) << bound;
  EXPECT_EQ(bound.find("Space を押しながら"), std::string::npos) << bound;
}

// In English the help's keys keep their columns and name the bound keys the same way.
TEST(KeySettings, TheHelpSpeaksEnglishToo) {
  EnsureQtApp();
  ASSERT_TRUE(SpeakLanguage(Language::English));
  KeyBinding keys;
  ASSERT_FALSE(keys.AddKey(GameAction::Push, 24));
  const std::string own = KeysHelp(KeyBinding());
  const std::string bound = KeysHelp(keys);
  ASSERT_TRUE(SpeakLanguage(Language::Japanese));
  EXPECT_NE(own.find("  Arrow keys, keypad, @ ; : ]   move the cursor\n"), std::string::npos)
      << own;
  EXPECT_NE(bound.find("  Space Q held with a direction  push the lump"), std::string::npos)
      << bound;
  EXPECT_EQ(own.find("キー"), std::string::npos) << own;
}
