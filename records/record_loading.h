// Loading and saving the record tables of the game's window, with the message boxes that tell
// the player about a new or reset record file.
#pragma once

class Form1;

// Writes both tables to the window's record file; see SaveRecords in record_file.h.
void SaveRecords(Form1& form);
// Replaces the tables from the record file, or, when it is missing or fails validation, tells the
// player, restores the defaults and writes a new file. Tables marked unsaved are kept instead and
// saved again.
void LoadRecords(Form1& form);
