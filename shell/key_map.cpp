/*
 * Resolves a key's codes to its place, then asks the binding which game key that place presses.
 */
#include "shell/key_map.h"

KeyPlace PlaceOfKey(int qtKey, bool keypad, std::uint32_t scanCode) {
  return scanCode != 0 ? scanCode : PlaceOfQtKey(qtKey, keypad);
}

int VirtualKeyFor(int qtKey, bool keypad, std::uint32_t scanCode, const KeyBinding& binding) {
  return binding.GameKeyOf(PlaceOfKey(qtKey, keypad, scanCode));
}
