// The X11 server's key auto-repeat, as the game wants it.
#pragma once

#include <cstdint>
#include <string>

// Asks the X server to repeat a held key as further presses only. By default it sends a
// release and a press for every repeat, and the toolkit takes some of those pairs for a real
// release: a held key then reads as let go and pressed anew. Does nothing off X11.
void RequestTrueKeyReleases();

// What the keyboard's layout of the moment prints on the key at an X11 key code ("Я", "@"), or
// X11's name of its key symbol ("Left"); empty off X11 or for a key code with no symbol.
std::string LayoutNameOfKey(std::uint32_t keyCode);
