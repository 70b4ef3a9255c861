/*
 * Keeps the installed translator in one static state and looks texts up through it. Shown cuts a
 * screen text into lines; ShownLine tries each line whole, then as a pattern whose digit runs
 * FilledIn puts back into the translation. Said makes a single lookup in the context it is given.
 * An empty answer counts as no translation, and the Japanese text is then used.
 */
#include "platform/language.h"

#include <utility>
#include <vector>

namespace {

// What the window installed: the platform's own state, set at start and when the player switches.
struct Speaking {
  Language Now = Language::Japanese;
  Translator Translate;
  std::vector<std::shared_ptr<const void>> Kept;
  unsigned Changes = 0;
};

Speaking& Speech() {
  static Speaking speech;
  return speech;
}

bool IsDigit(char c) {
  return c >= '0' && c <= '9';
}

// A line with nothing but digits, signs, spaces and dots says nothing to translate.
bool OnlyFigures(std::string_view line) {
  for (char c : line)
    if (!IsDigit(c) && c != ' ' && c != '-' && c != '+' && c != '.' && c != ',') return false;
  return true;
}

// The line with each run of digits replaced by %1, %2 …, and the runs in their order.
std::string WithPlaceholders(std::string_view line, std::vector<std::string_view>& runs) {
  std::string pattern;
  std::size_t i = 0;
  while (i < line.size()) {
    if (!IsDigit(line[i])) {
      pattern += line[i++];
      continue;
    }
    const std::size_t start = i;
    while (i < line.size() && IsDigit(line[i])) ++i;
    // The runs are views into the line, so its text must outlive them. "A10 B5" gives the pattern
    // "A%1 B%2" with the runs "10" and "5".
    runs.push_back(line.substr(start, i - start));
    pattern += '%';
    pattern += std::to_string(runs.size());
  }
  return pattern;
}

// The text with %1, %2 … replaced by the values; from the highest number down, so that %1 does
// not take the front of %10.
std::string FilledIn(std::string_view text, const std::vector<std::string_view>& values) {
  std::string filled(text);
  for (std::size_t k = values.size(); k > 0; --k) {
    const std::string mark = "%" + std::to_string(k);
    // The search goes on behind the value just put in, so a value that holds its own mark is not
    // replaced without end.
    for (std::size_t at = filled.find(mark); at != std::string::npos;
         at = filled.find(mark, at + values[k - 1].size()))
      filled.replace(at, mark.size(), values[k - 1]);
  }
  return filled;
}

std::string ShownLine(std::string_view line) {
  const Speaking& speech = Speech();
  if (!speech.Translate || line.empty() || OnlyFigures(line)) return std::string(line);
  const std::string whole(line);
  // The whole line goes first, so a translation made for one exact number wins over the pattern's.
  if (std::string found = speech.Translate(ScreenContext, whole); !found.empty()) return found;
  std::vector<std::string_view> runs;
  const std::string pattern = WithPlaceholders(line, runs);
  // Without digits the pattern is the line itself, which was just looked up.
  if (runs.empty()) return whole;
  const std::string found = speech.Translate(ScreenContext, pattern);
  if (found.empty()) return whole;
  return FilledIn(found, runs);
}

}  // namespace

Language LanguageOfLocale(std::string_view localeName) {
  if (localeName.empty() || localeName == "C" || localeName == "POSIX" ||
      localeName.starts_with("C.") || localeName.starts_with("ja"))
    return Language::Japanese;
  return Language::English;
}

std::string_view CodeOf(Language language) {
  return language == Language::English ? "en" : "ja";
}

bool LanguageOfCode(std::string_view code, Language& language) {
  for (Language each : {Language::Japanese, Language::English}) {
    if (code != CodeOf(each)) continue;
    language = each;
    return true;
  }
  // The caller's language is left as it was.
  return false;
}

std::string Said(const char* context, const char* japanese) {
  const Speaking& speech = Speech();
  if (speech.Translate) {
    if (std::string found = speech.Translate(context, japanese); !found.empty()) return found;
  }
  return japanese;
}

std::string Shown(std::string_view japanese) {
  if (!Speech().Translate) return std::string(japanese);
  std::string shown;
  std::size_t start = 0;
  while (true) {
    const std::size_t end = japanese.find_first_of("\r\n", start);
    // On the last line end is npos, and substr cuts the oversized length to what is left. "\r\n"
    // makes an empty line between its two characters, so both come through unchanged.
    shown += ShownLine(japanese.substr(start, end - start));
    if (end == std::string_view::npos) break;
    shown += japanese[end];
    start = end + 1;
  }
  return shown;
}

std::string Filled(std::string_view text, std::initializer_list<std::string_view> values) {
  return FilledIn(text, std::vector<std::string_view>(values));
}

void Speak(Language language, Translator translator,
           std::vector<std::shared_ptr<const void>> kept) {
  Speaking& speech = Speech();
  speech.Now = language;
  // The old translator goes before the objects kept for it; replacing Kept first could free them
  // while it still refers to them.
  speech.Translate = std::move(translator);
  speech.Kept = std::move(kept);
  ++speech.Changes;
}

Language SpokenLanguage() {
  return Speech().Now;
}

unsigned LanguageChanges() {
  return Speech().Changes;
}
