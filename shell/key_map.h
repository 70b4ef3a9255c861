// Which virtual key a key of the keyboard is. The four punctuation keys of the play controls
// and the seven lift keys are found by their place on the keyboard, so that they form an
// inverted T and a row on every layout.
#pragma once

#include <cstdint>

// qtKey is a Qt::Key; keypad is true for keys of the numeric keypad; scanCode is the X11 key
// code (evdev code + 8), or 0 when unknown. Returns 0 for keys the game does not use.
int VirtualKeyFor(int qtKey, bool keypad, std::uint32_t scanCode);
