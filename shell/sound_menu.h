// The menu's 効果音 items (on, off and the volume) and the settings file's memory of them.
#pragma once

#include <functional>

#include "platform/sound_choice.h"

class QMenu;

// Adds the 効果音 submenu to `menu`, before its last separator, showing `initial`; every choice
// the player makes is remembered and handed to `chosen`.
void AddSoundMenu(QMenu& menu, const SoundChoice& initial,
                  std::function<void(const SoundChoice&)> chosen);

// The choice from the settings file beside the view size; sounds on at full volume when none.
SoundChoice RememberedSoundChoice();
void RememberSoundChoice(const SoundChoice& choice);
