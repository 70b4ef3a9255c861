// Which language the game speaks at a start: the one the player chose, kept in the settings file,
// or else the one the player's locale names.
#pragma once

#include <filesystem>
#include <string>

#include "host/settings_file.h"
#include "platform/language.h"

// The locale the system speaks to the player in, by POSIX's order: LC_ALL, LC_MESSAGES, LANG.
std::string MessagesLocale();

// The settings file's choice when it holds a language of the game's, else the locale's.
Language LanguageOfThisStart(const std::filesystem::path& settings = SettingsFilePath(),
                             const std::string& locale = MessagesLocale());

// Keeps the player's choice for the next start; false when the settings file cannot take it.
bool RememberLanguage(Language language,
                      const std::filesystem::path& settings = SettingsFilePath());
