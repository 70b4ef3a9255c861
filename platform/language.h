// The player's language. The game's texts are written in Japanese, as the game was made; each
// reaches the player in the language chosen, through the translator that the window installs.
// The game keeps, compares and records its texts in Japanese, so the language never reaches the
// rules, a kept game, the record file or the pictures that replays compare.
#pragma once

#include <functional>
#include <initializer_list>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

enum class Language : unsigned char { Japanese, English };

// The language a locale's name chooses at the first start: Japanese for ja_* and for C and
// POSIX (the game's own language where the system names none), English for every other.
Language LanguageOfLocale(std::string_view localeName);
// The name the settings file keeps for a language ("ja", "en"), and back; nothing for a name
// that is none of the game's languages.
std::string_view CodeOf(Language language);
bool LanguageOfCode(std::string_view code, Language& language);

// The context of every text that the game shows on its screens: printed on a surface, set in one
// of the form's boxes or asked in a message box. Those are given in the player's language where
// they are shown (see Shown), so the game keeps them in Japanese and a change of language can show
// them anew.
inline constexpr const char* ScreenContext = "Screen";

// Marks a text for the translation tools where the code writes it; the text itself is what the
// game keeps. A text of the screens is marked in the context "Screen" and translated where it is
// shown (Shown); a text kept in a constant to be said later, in its own context, is said with Said
// in that context.
constexpr const char* Drawn(const char* /*context*/, const char* japanese) {
  return japanese;
}

// A text of `context` in the player's language, for a text used where it is said (a line on
// standard error, the command line's help): Japanese when no translation is installed or has it.
std::string Said(const char* context, const char* japanese);

// A text of the screens as the player reads it. Each line (lines are parted by '\r' or '\n') is
// looked up whole, and then with each run of digits standing for %1, %2 …, so that a text with a
// count or a score in it finds its translation; a line with no translation (a folder, a number)
// stays as it is.
std::string Shown(std::string_view japanese);

// The text with %1, %2 … replaced by the values, in the order given.
std::string Filled(std::string_view text, std::initializer_list<std::string_view> values);

// Looks a text up in a context: the translation, or nothing when there is none.
using Translator = std::function<std::string(const char* context, const std::string& source)>;

// The language now spoken, and how: the window installs the translator of the language it chose
// (Japanese needs none) and what must live as long as it is spoken. Each change counts one more,
// so that whatever keeps shown texts knows them stale.
void Speak(Language language, Translator translator,
           std::vector<std::shared_ptr<const void>> kept = {});
Language SpokenLanguage();
unsigned LanguageChanges();
