// The game's texts in the player's language, through the toolkit's translations: the game's own,
// built into the program from one translation file per language, and the toolkit's own texts
// (the buttons of a message box, the file dialog) from those the system has.
#pragma once

#include "platform/language.h"

// From now on the game speaks `language`: `Said` and `Shown` give its texts in it, and once the
// application exists every widget hears of the change as the toolkit tells one (a language
// change event). False when the language's translation could not be loaded: the game then goes
// on in Japanese, its own.
bool SpeakLanguage(Language language);
