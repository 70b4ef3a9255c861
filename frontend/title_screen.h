// The title screen: logo, rule notice, records and the six-item menu.
#pragma once

class Form1;

enum class TitleChoice { Play, BackToTitle };

// Puts the cells, the labels and their captions as every title screen starts them.
void ResetTitleControls(Form1& form);
// Runs the title screen; on Play the game screen is set up and the mode stored, ready for
// StartGame. BackToTitle follows the how-to-play page, which ends in a restart.
TitleChoice TitleScreen(Form1& form);
// Shows the game's controls and sets the side panel up for a game in the state's mode.
void SetUpGameScreen(Form1& form);
