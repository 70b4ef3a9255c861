/*
 * Supplies the tests with three kinds of material: fields drawn as text, temporary folders, and
 * recorded games. Field builders start from FieldFromPicture, which fills cells, floods labels
 * over touching blocks and then counts sizes; PictureOf, SameGrid and LabelInvariantFault look at
 * a state without changing it. FreshTempFolder makes the directories that TempFolder and
 * ScratchRecords remove on destruction. The short and the random game both go through
 * KeptScriptedGame, which prepares a form, lets a script schedule input, records through a seam
 * and returns the finished replay.
 */
#include "tests/test_support.h"

#include <unistd.h>

#include <QGuiApplication>
#include <QImage>
#include <cerrno>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <random>
#include <sstream>
#include <system_error>

#include "frontend/replay_run.h"
#include "frontend/runner.h"
#include "game/game_loop.h"
#include "game/record_telling.h"
#include "platform/keys.h"
#include "playfield/labels.h"
#include "playfield/rising.h"
#include "presentation/form.h"
#include "records/record_file.h"
#include "replay/seam_platform.h"
#include "tests/scripted_platform.h"

void EnsureQtApp() {
  if (QCoreApplication::instance() != nullptr) return;
  // The 0 leaves a platform already set in the environment alone. This has to come before the
  // application is constructed, since Qt picks its platform plugin then.
  setenv("QT_QPA_PLATFORM", "offscreen", 0);
  // QGuiApplication keeps a reference to argc and uses argv for its whole life, so these are
  // static like the application itself.
  static int argc = 1;
  static char name[] = "poromuni_tests";
  static char* argv[] = {name, nullptr};
  static std::unique_ptr<QGuiApplication> app = std::make_unique<QGuiApplication>(argc, argv);
}

GameState PushableField(const std::vector<std::string>& field, int col, int row) {
  GameState fresh = FieldFromPicture(field);
  fresh.Mode = GameMode::FixedFree;
  fresh.CursorCol = static_cast<std::int16_t>(col);
  fresh.CursorRow = static_cast<std::int16_t>(row);
  fresh.ShiftChanceCaption = "3";
  fresh.Rules.MoveDan = true;
  return fresh;
}

GameState FieldFromPicture(const std::vector<std::string>& rows) {
  GameState s;
  // Bottom alignment: with 16 rows in the field, a picture of 3 gives 13, so its first string
  // lands in row 13 and its last in row 15.
  const int first = FieldRows - static_cast<int>(rows.size());
  for (int r = 0; r < static_cast<int>(rows.size()); ++r) {
    for (int c = 0; c < FieldCols && c < static_cast<int>(rows[r].size()); ++c) {
      const char ch = rows[r][c];
      const int i = CellIndex(c, first + r);
      // '7' is stored as the number 7. Any other character, the digits 0 to 2 included, leaves the
      // cell as a new GameState has it.
      if (ch == '#')
        s.Cell[i] = CellBlock;
      else if (ch >= '3' && ch <= '9')
        s.Cell[i] = static_cast<std::uint8_t>(ch - '0');
    }
  }
  // Each group of touching blocks gets the next label, found by a flood fill.
  std::uint8_t next = 1;
  for (int start = 0; start < FieldCellCount; ++start) {
    // Blocks reached by an earlier flood already carry a label and are passed over, so each start
    // found here opens a new group. Once the LabelCount labels are used up, further groups keep
    // label 0.
    if (s.Cell[start] != CellBlock || s.LumpOf[start] != 0 || next > LabelCount) continue;
    FloodLabel(s, start, next);
    ++next;
  }
  CountLumpSizes(s);
  return s;
}

// Walks the group with an explicit stack. A cell is labelled when it is pushed, not when it is
// popped, so none is pushed twice and the loop ends. Cells with another label are not entered or
// overwritten. LumpSize is left as it was, so a caller that needs sizes must count them
// afterwards.
void FloodLabel(GameState& state, int start, std::uint8_t label, int lastRow) {
  std::vector<int> todo{start};
  state.LumpOf[start] = label;
  while (!todo.empty()) {
    const int i = todo.back();
    todo.pop_back();
    const int col = i % FieldCols;
    const int row = i / FieldCols;
    const int steps[4][2] = {{1, 0}, {-1, 0}, {0, 1}, {0, -1}};
    for (const auto& step : steps) {
      const int c = col + step[0];
      const int r = row + step[1];
      // The column test must come before the index is formed: with 8 columns, the cell right of
      // index 7 would otherwise be taken as index 8, the start of the next row.
      if (c < 0 || c >= FieldCols || r < 0 || r > lastRow) continue;
      const int n = CellIndex(c, r);
      if (state.Cell[n] == CellBlock && state.LumpOf[n] == 0) {
        state.LumpOf[n] = label;
        todo.push_back(n);
      }
    }
  }
}

bool SameGrid(const GameState& a, const GameState& b) {
  return a.Cell == b.Cell && a.LumpOf == b.LumpOf && a.LumpSize == b.LumpSize;
}

std::filesystem::path FreshTempFolder(const std::string& what) {
  std::string pattern =
      (std::filesystem::temp_directory_path() / ("poromuni-" + what + "-XXXXXX")).string();
  // mkdtemp replaces the X's in place, so after success the pattern itself is the path of the new
  // folder.
  if (::mkdtemp(pattern.data()) == nullptr)
    throw std::system_error(errno, std::generic_category(), "cannot make the folder " + pattern);
  return pattern;
}

// Matches on the process alone, not on the locked file, so any exclusive flock the process holds
// counts. If the list cannot be opened, the loop does not run and the answer is false.
bool HoldsCopyLock(int pid) {
  std::ifstream locks("/proc/locks");
  const std::string owner = std::to_string(pid);
  for (std::string line; std::getline(locks, line);) {
    std::istringstream fields(line);
    const std::vector<std::string> words{std::istream_iterator<std::string>(fields), {}};
    // "N: FLOCK ADVISORY WRITE PID MAJOR:MINOR:INODE START END"; a waiter's line has "->".
    if (words.size() >= 5 && words[1] == "FLOCK" && words[3] == "WRITE" && words[4] == owner)
      return true;
  }
  return false;
}

TempFolder::TempFolder(const std::string& what) : path_(FreshTempFolder(what).string()) {}

TempFolder::~TempFolder() {
  // The error_code overload keeps a failed removal from throwing out of the destructor.
  std::error_code ignored;
  std::filesystem::remove_all(path_, ignored);
}

GameState FixedRowsField(const std::vector<std::string>& rows, int cursorCol, int cursorRow) {
  GameState state = FieldFromPicture(rows);
  state.Mode = GameMode::FixedFree;
  SeedRowSeed(state, 0.0);
  state.ShiftChanceCaption = "3";
  state.CursorCol = static_cast<std::int16_t>(cursorCol);
  state.CursorRow = static_cast<std::int16_t>(cursorRow);
  return state;
}

std::vector<std::string> AtTop(std::vector<std::string> rows) {
  // Padding to the full height makes FieldFromPicture's bottom alignment start at row 0. A picture
  // taller than the field loses its lowest rows.
  rows.resize(FieldRows, "........");
  return rows;
}

std::vector<std::string> PictureOf(const GameState& s) {
  std::vector<std::string> rows;
  for (int r = 0; r < FieldRows; ++r) {
    std::string row;
    for (int c = 0; c < FieldCols; ++c) {
      const int v = s.Cell[CellIndex(c, r)];
      // Fading values all become '*', so a picture with such cells does not rebuild the same state
      // through FieldFromPicture.
      row += v == CellEmpty ? '.' : v == CellBlock ? '#' : '*';
    }
    rows.push_back(row);
  }
  return rows;
}

// Reports the first fault met. A block with label 0 is accepted, and so are two separate groups
// sharing one label.
std::string LabelInvariantFault(const GameState& s) {
  std::array<int, LabelCount + 1> counts{};
  for (int i = 0; i < FieldCellCount; ++i) {
    // Has to precede the counting below, which uses the label as an index into counts.
    if (s.LumpOf[i] > LabelCount) return "label out of range at " + std::to_string(i);
    if (s.Cell[i] != CellBlock && s.LumpOf[i] != 0)
      return "non-block with a label at " + std::to_string(i);
    if (s.LumpOf[i] != 0) ++counts[s.LumpOf[i]];
  }
  if (s.LumpSize[0] != 0) return "LumpSize[0] is not 0";
  for (int k = 1; k <= LabelCount; ++k) {
    if (s.LumpSize[k] != counts[k]) return "size of label " + std::to_string(k) + " is wrong";
  }
  for (int c = 0; c < FieldCols; ++c) {
    for (int r = 0; r < FieldRows; ++r) {
      const int a = s.LumpOf[CellIndex(c, r)];
      if (a == 0) continue;
      // Looking only right and down still meets each touching pair once, from its left or upper
      // cell.
      if (c + 1 < FieldCols) {
        const int b = s.LumpOf[CellIndex(c + 1, r)];
        if (b != 0 && b != a) return "touching blocks apart at " + std::to_string(CellIndex(c, r));
      }
      if (r + 1 < FieldRows) {
        const int b = s.LumpOf[CellIndex(c, r + 1)];
        if (b != 0 && b != a) return "touching blocks apart at " + std::to_string(CellIndex(c, r));
      }
    }
  }
  return "";
}

int Mismatches(const QImage& a, const QImage& b) {
  if (a.size() != b.size()) return -1;
  constexpr int Noise = 40;
  int count = 0;
  for (int y = 0; y < a.height(); ++y) {
    for (int x = 0; x < a.width(); ++x) {
      const QRgb p = a.pixel(x, y);
      const QRgb q = b.pixel(x, y);
      // A pixel counts once however many channels differ. A difference of 40 in a channel still
      // passes and 41 counts; alpha is not compared.
      count += std::abs(qRed(p) - qRed(q)) > Noise || std::abs(qGreen(p) - qGreen(q)) > Noise ||
               std::abs(qBlue(p) - qBlue(q)) > Noise;
    }
  }
  return count;
}

ScratchRecords::ScratchRecords(Form1& form) {
  const auto dir = FreshTempFolder("records");
  dir_ = dir.string();
  form.Records.Path = dir / std::filesystem::u8path(RecordFileName);
  // The form's own tables are set aside while the defaults are written to the file, then put back,
  // so only the record path stays changed.
  FreeRecordTable free = form.State.FreeRecords;
  ScrollRecordTable scroll = form.State.ScrollRecords;
  SetDefaultFreeRecords(form.State.FreeRecords);
  SetDefaultScrollRecords(form.State.ScrollRecords);
  SaveRecordsAndTell(form);
  form.State.FreeRecords = free;
  form.State.ScrollRecords = scroll;
}

ScratchRecords::~ScratchRecords() {
  std::error_code ignored;
  std::filesystem::remove_all(dir_, ignored);
}

// The order matters: the form is prepared before the script reads the clock, and recording begins
// before StartGame so that the game runs inside it.
Replay KeptScriptedGame(const ReplayHeader& header,
                        const std::function<void(ScriptedPlatform&, std::uint32_t start)>& script) {
  ScriptedPlatform sys;
  SeamPlatform seam(sys);
  Form1 form(seam);
  PrepareReplayStart(form, header);
  script(sys, sys.Now());
  ReplayHeader kept = HeaderForGameOf(form);
  // The header taken from the prepared form gets the caller's rules version, so the replay is kept
  // under the one asked for.
  kept.Rules = header.Rules;
  seam.StartRecording(kept);
  // Stays Closed when QuitSignal cuts StartGame short, because the assignment in the try block is
  // then never reached.
  GameEnding ending = GameEnding::Closed;
  try {
    ending = KeptEndingOf(StartGame(form));
  } catch (const QuitSignal&) {
  }
  return seam.FinishRecording(ending, FinalStateOf(form.State));
}

Replay KeptShortGame() {
  ReplayHeader header;
  header.Mode = GameMode::FixedFree;
  return KeptScriptedGame(header, [](ScriptedPlatform& sys, std::uint32_t start) {
    sys.TapAt(start + 500, VK_RIGHT);
    sys.StopAt = start + 2000;
  });
}

Replay KeptPlayedGame(std::uint32_t durationMs, unsigned seed) {
  ReplayHeader header;
  header.Mode = GameMode::FixedFree;
  header.Relaxations.NonGameOver = true;
  return KeptScriptedGame(header, [&](ScriptedPlatform& sys, std::uint32_t start) {
    std::mt19937 random(seed);
    constexpr int Keys[] = {VK_LEFT, VK_RIGHT, VK_UP, VK_DOWN, VK_Z, VK_SPACE};
    constexpr std::uint32_t AfterTheIntro = 2500;
    // Steps run from 50 to 249 ms, about 150 on average. A durationMs of 2500 or less schedules no
    // key at all, only the stop.
    for (std::uint32_t at = start + AfterTheIntro; at < start + durationMs;
         at += 50 + random() % 200)
      sys.TapAt(at, Keys[random() % std::size(Keys)], 20 + random() % 200);
    sys.StopAt = start + durationMs;
  });
}
