// The one-page summary of the controls, shown from the title menu and from the pause menu.
#pragma once

class Form1;
class Surface;

// Clears the surface, waits until Space and Enter are up, draws the page and returns once Space
// or Enter has been pressed and released. Leaves the page drawn and the font size at 16.
void HowToPlay(Form1& form, Surface& surface);
