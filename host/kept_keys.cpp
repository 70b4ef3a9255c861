/*
 * Carries the key binding between the game and the settings file: a start reads all the settings
 * at once, while keeping writes them one by one, two for each action.
 */
#include "host/kept_keys.h"

#include <string>
#include <vector>

#include "platform/language.h"

KeyBinding RememberedKeyBinding(const std::filesystem::path& path, std::FILE* err) {
  std::vector<std::string> faults;
  KeyBinding binding = BindingFromSettings(ReadSettings(path).Values, &faults);
  for (const std::string& fault : faults)
    std::fprintf(err, "%s\n",
                 Filled(Said("Settings",
                             "poromuni: 設定「%1」のキーは使えません。この操作は"
                             "いつものキーで遊びます: %2"),
                        {path.string(), fault})
                     .c_str());
  return binding;
}

bool RememberKeyBinding(const KeyBinding& binding, const std::filesystem::path& path) {
  bool kept = true;
  for (int a = 0; a < GameActionCount; ++a) {
    const auto action = static_cast<GameAction>(a);
    if (action == GameAction::FastRise) continue;  // kept as 下
    // The write stands before `&& kept`, so one failure does not keep the later settings from
    // being tried, yet still shows in the result.
    kept = WriteSetting(KeysSettingName(action), KeysSettingValue(binding, action), path) && kept;
    kept = WriteSetting(ButtonsSettingName(action), ButtonsSettingValue(binding, action), path) &&
           kept;
  }
  return kept;
}
