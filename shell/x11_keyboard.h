// The X11 server's key auto-repeat, as the game wants it.
#pragma once

// Asks the X server to repeat a held key as further presses only. By default it sends a
// release and a press for every repeat, and the toolkit takes some of those pairs for a real
// release: a held key then reads as let go and pressed anew. Does nothing off X11.
void RequestTrueKeyReleases();
