// Shared helpers of the tests: a headless Qt application, and fields written as pictures.
#pragma once

#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "playfield/game_state.h"
#include "replay/replay_file.h"

// Makes sure a Qt application exists (offscreen), for tests that draw or use fonts.
void EnsureQtApp();

// Builds a field from up to 16 rows of 8 characters, top row first: '.' empty, '#' a block,
// a digit 3..9 a fading cell with that value. Missing rows at the top are empty; the rows are
// bottom-aligned so a picture can show just the lowest rows. Every group of touching blocks,
// the bottom row's included, carries one label (1, 2, ... in scan order) and its size.
GameState FieldFromPicture(const std::vector<std::string>& rows);
// A fixed-rows game over `field` (its bottom rows) with the cursor at (col, row) and three Shift
// Chances; pushes leave the field where it is (the MoveDan rule), so a held push keeps pushing.
GameState PushableField(const std::vector<std::string>& field, int col, int row);
// A field of a fixed-rows game with three Shift Chances and the cursor at (cursorCol, cursorRow).
GameState FixedRowsField(const std::vector<std::string>& rows, int cursorCol = 0,
                         int cursorRow = 0);
// The picture's rows at the top of the field, empty rows below.
std::vector<std::string> AtTop(std::vector<std::string> rows);
// The inverse: one string per row, '#' for a block, '.' for empty, '*' for a fading cell.
std::vector<std::string> PictureOf(const GameState& state);
// Gives the lump of `start` the label, following touching blocks down to row `lastRow`.
void FloodLabel(GameState& state, int start, std::uint8_t label, int lastRow = FieldRows - 1);
// The grids, the labels and the lump sizes are the same.
bool SameGrid(const GameState& a, const GameState& b);
// Checks the label invariants; returns an empty string when they hold, else what is wrong.
std::string LabelInvariantFault(const GameState& state);

// The case's name as the name of a parameterised test: pass as the last argument of
// INSTANTIATE_TEST_SUITE_P for cases with a `name` field.
struct ParamName {
  template <typename Info>
  std::string operator()(const Info& info) const {
    return std::string(info.param.name);
  }
};

// A new folder of this run's own in the temporary folder, named after `what`. One that cannot
// be made throws, so that the test ends there saying why instead of working in a folder named "".
// The caller removes it.
std::filesystem::path FreshTempFolder(const std::string& what);

// A FreshTempFolder that goes, with everything in it, when the object does.
class TempFolder {
 public:
  explicit TempFolder(const std::string& what = "test");
  ~TempFolder();
  TempFolder(const TempFolder&) = delete;
  TempFolder& operator=(const TempFolder&) = delete;
  const std::string& Path() const { return path_; }
  std::filesystem::path operator/(const std::filesystem::path& inside) const {
    return std::filesystem::path(path_) / inside;
  }

 private:
  std::string path_;
};

// True while the process holds a lock of the kind that a copy of the game takes for its record
// folder once it plays, as the system lists its locks (looking there takes no lock itself).
bool HoldsCopyLock(int pid);

class Form1;
class QImage;

// Pixels that differ by more than antialiasing noise, or -1 when the sizes differ. The toolkit's
// edges of large glyphs come out a few shades apart depending on what was printed before, so
// only a clear difference counts: a text one pixel off, or in another colour.
int Mismatches(const QImage& a, const QImage& b);

// Points the form's record file into a fresh temporary directory that holds a valid file with
// the default tables, so that title screens load silently; removes the directory again.
class ScratchRecords {
 public:
  explicit ScratchRecords(Form1& form);
  ~ScratchRecords();
  ScratchRecords(const ScratchRecords&) = delete;
  ScratchRecords& operator=(const ScratchRecords&) = delete;

 private:
  std::string dir_;
};

class ScriptedPlatform;

// A game of `header`'s mode and relaxations, kept under its rules version, played through a seam
// from its start: `script` schedules
// the keys and the end on the scripted machine from the tick the game starts at; the game is
// kept until it ends or the window closed it. Needs the Qt application (EnsureQtApp).
Replay KeptScriptedGame(const ReplayHeader& header,
                        const std::function<void(ScriptedPlatform&, std::uint32_t start)>& script);
// Two seconds of a free game with one press, kept through a seam until the window closed it.
// Needs the Qt application (EnsureQtApp).
Replay KeptShortGame();
// A free game with fixed rows that never ends, played for `durationMs` with a key every 150 ms on
// average (drawn from `seed`), kept through a seam until the window closed it. Needs the Qt
// application (EnsureQtApp).
Replay KeptPlayedGame(std::uint32_t durationMs, unsigned seed = 7);
