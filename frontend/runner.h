#pragma once

class Form1;

// Runs the chain of screens, title → game → end screen → title, until the program ends. A
// restart from any screen unwinds to here, so screens never nest.
void RunScreens(Form1& form);
