/*
 * Settles the language by the kept code first and the locale second.
 */
#include "host/language_choice.h"

#include <cstdlib>

namespace {
constexpr const char* LanguageKey = "Language";
}  // namespace

std::string MessagesLocale() {
  for (const char* variable : {"LC_ALL", "LC_MESSAGES", "LANG"}) {
    const char* value = std::getenv(variable);
    // An empty variable counts as unset, and the next one is asked.
    if (value != nullptr && *value != '\0') return value;
  }
  return "";
}

Language LanguageOfThisStart(const std::filesystem::path& settings, const std::string& locale) {
  const SettingsRead read = ReadSettings(settings);
  Language chosen = Language::Japanese;
  // A code that LanguageOfCode refuses falls through to the locale, so the Japanese set above is
  // never the answer by itself.
  if (const auto kept = read.Values.find(LanguageKey);
      kept != read.Values.end() && LanguageOfCode(kept->second, chosen))
    return chosen;
  return LanguageOfLocale(locale);
}

bool RememberLanguage(Language language, const std::filesystem::path& settings) {
  return WriteSetting(LanguageKey, std::string(CodeOf(language)), settings);
}
