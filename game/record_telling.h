// Loading and saving the record tables of the game's window, with the message boxes that tell
// the player about a new or reset record file.
#pragma once

class Form1;

// Writes both tables to the window's record file; when the save fails, the tables stay in
// memory, marked unsaved, and the player is told once per run.
void SaveRecordsAndTell(Form1& form);
// Replaces the tables from the record file, or, when it is missing or fails validation, restores
// the defaults, writes a new file and tells the player. Tables marked unsaved are kept instead
// and saved again. A file that cannot be read is left alone, the tables stay in memory and the
// player is told once per run.
void LoadRecordsAndTell(Form1& form);
