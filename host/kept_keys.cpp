#include "host/kept_keys.h"

#include <string>
#include <vector>

KeyBinding RememberedKeyBinding(const std::filesystem::path& path, std::FILE* err) {
  std::vector<std::string> faults;
  KeyBinding binding = BindingFromSettings(ReadSettings(path).Values, &faults);
  for (const std::string& fault : faults)
    std::fprintf(err,
                 "poromuni: 設定「%s」のキーは使えません。この操作はいつものキーで遊びます: %s\n",
                 path.c_str(), fault.c_str());
  return binding;
}

bool RememberKeyBinding(const KeyBinding& binding, const std::filesystem::path& path) {
  bool kept = true;
  for (int a = 0; a < GameActionCount; ++a) {
    const auto action = static_cast<GameAction>(a);
    if (action == GameAction::FastRise) continue;  // kept as 下
    kept = WriteSetting(KeysSettingName(action), KeysSettingValue(binding, action), path) && kept;
    kept = WriteSetting(ButtonsSettingName(action), ButtonsSettingValue(binding, action), path) &&
           kept;
  }
  return kept;
}
