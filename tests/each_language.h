// The game's languages, for the tests that run a screen in each in turn.
#pragma once

#include <ostream>

#include "platform/language.h"
#include "presentation/translations.h"

struct GameLanguage {
  const char* name;
  Language Spoken;
};

inline void PrintTo(const GameLanguage& language, std::ostream* os) {
  *os << language.name;
}

inline constexpr GameLanguage GameLanguages[] = {
    {"Japanese", Language::Japanese},
    {"English", Language::English},
};

// Speaks the language, with its built-in translation, for as long as it lives; after it the game
// speaks Japanese with no translation installed, as every test starts.
class SpeakingIn {
 public:
  explicit SpeakingIn(Language language) : loaded_(SpeakLanguage(language)) {}
  ~SpeakingIn() { Speak(Language::Japanese, nullptr); }
  SpeakingIn(const SpeakingIn&) = delete;
  SpeakingIn& operator=(const SpeakingIn&) = delete;
  // False when the translation could not be loaded (the game would go on in Japanese).
  bool Loaded() const { return loaded_; }

 private:
  bool loaded_;
};
