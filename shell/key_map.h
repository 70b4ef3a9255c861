// Which of the game's keys a key of the keyboard is: its place on the keyboard, and what the
// player's binding makes of that place.
#pragma once

#include <cstdint>

#include "platform/key_binding.h"

// qtKey is a Qt::Key; keypad is true for keys of the numeric keypad; scanCode is the X11 key
// code (evdev code + 8), or 0 when unknown, and the key's place is then found by what it is on a
// US layout. Returns 0 for a key the game does not know.
KeyPlace PlaceOfKey(int qtKey, bool keypad, std::uint32_t scanCode);

// The game's own key the key presses under the binding; 0 for keys the game does not use.
int VirtualKeyFor(int qtKey, bool keypad, std::uint32_t scanCode,
                  const KeyBinding& binding = KeyBinding());
