// Where the record file lives, and a ranked game of an installed copy that survives a restart.
#include "shell/record_place.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "frontend/restart.h"
#include "frontend/runner.h"
#include "game/record_loading.h"
#include "platform/keys.h"
#include "presentation/form.h"
#include "records/record_file.h"
#include "tests/scripted_platform.h"
#include "tests/test_support.h"

namespace fs = std::filesystem;

namespace {

// u8path reads the name as UTF-8 whatever the locale, so the expected paths carry the same bytes
// everywhere.
const fs::path RecordName = fs::u8path(RecordFileName);

}  // namespace

// The program's folder wins when it is absolute and takes files. Otherwise an absolute data folder
// is used, and without one the program's folder again, even if it takes no files.
TEST(RecordPlace, BesideTheProgramWhenItsFolderTakesFilesElseInTheDataFolderNeverRelative) {
  struct Case {
    const char* name;
    fs::path program;
    fs::path data;
    bool besideItself;
    fs::path expected;
  };
  const fs::path data = "/home/player/.local/share/poromuni";
  const Case cases[] = {
      {"a folder the player writes", "/home/player/games", data, true, "/home/player/games"},
      {"an installed game", "/usr/bin", data, false, data},
      {"installed, no data folder", "/usr/bin", "", false, "/usr/bin"},
      {"a name in no known encoding", "/srv/sp\xff\xfe", data, true, "/srv/sp\xff\xfe"},
      {"a relative folder", "build", data, true, data},
      {"no program folder known", "", data, true, data},
      {"nothing known", "", "", true, ""},
      {"a relative data folder", "/usr/bin", "share", false, "/usr/bin"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // The write check is passed in as a function, so a case can name /usr/bin and fix the answer
    // without touching the real folder.
    const fs::path chosen =
        ChooseRecordFilePath(c.program, c.data, [&c](const fs::path&) { return c.besideItself; });
    // An empty folder must give an empty path. Joining it with the name would give a bare relative
    // file name, which would land in whatever folder the game was started from.
    EXPECT_EQ(chosen, c.expected.empty() ? fs::path() : c.expected / RecordName);
  }
}

// The same bin folder is asked twice, before and after the .desktop file appears under
// share/applications, so only that file can change the answer.
TEST(RecordPlace, AnInstalledCopyIsKnownByTheMenuEntryInItsPrefix) {
  const fs::path prefix = FreshTempFolder("prefix");
  ASSERT_FALSE(prefix.empty());
  fs::create_directories(prefix / "bin");
  EXPECT_TRUE(KeepsRecordsBesideItself(prefix / "bin")) << "a folder of the player's own";
  fs::create_directories(prefix / "share/applications");
  std::ofstream(prefix / "share/applications" / (std::string(POROMUNI_APP_ID) + ".desktop"))
      << "[Desktop Entry]\n";
  EXPECT_TRUE(InstalledCopy(prefix / "bin"));
  EXPECT_FALSE(KeepsRecordsBesideItself(prefix / "bin")) << "installed under that prefix";
  fs::remove_all(prefix);
}

TEST(RecordPlace, TheProgramFolderIsTheFolderOfTheRunningProgramFile) {
  EXPECT_EQ(ProgramFolder(), fs::canonical("/proc/self/exe").parent_path());
}

// An installed copy: its folder takes no files, so its records live in the player's data folder,
// where a game ranked in one run is there at the next start.
TEST(RecordPlace, AGameRankedByAnInstalledCopySurvivesARestart) {
  EnsureQtApp();
  const fs::path root = FreshTempFolder("installed");
  ASSERT_FALSE(root.empty());
  const fs::path data = root / "share" / "poromuni";
  fs::create_directories(data);
  // Both runs work out the path through this call, as two separate starts would, instead of
  // sharing one stored path.
  const auto installedPath = [&] {
    return ChooseRecordFilePath("/usr/bin", data, [](const fs::path&) { return false; });
  };
  constexpr std::uint32_t Start = 100000;
  {
    ScriptedPlatform sys(Start);
    Form1 form(sys);
    sys.OnMenuCommand = [&form](MenuCommand c) { HandleMenuCommand(form, c); };
    form.Records.Path = installedPath();
    // A table of weak games, so that a few fast rises enter it.
    for (int k = 0; k < RecordCount; ++k) {
      // Scores fall by 10 a row from 100, so a game of 450 points goes in at the top and pushes
      // 100 to the second row.
      form.State.FreeRecords.Score[k] = 100 - 10 * k;
      form.State.FreeRecords.Scrolls[k] = 50;
    }
    // Needs Records.Path, which is why the path is set first.
    SaveRecords(form);
    // Fixed rows, then Down held: every fast rise scores 50 until the ninth loses.
    sys.TapAt(Start + 1600, VK_DOWN);
    sys.TapAt(Start + 2000, VK_SPACE);
    sys.PressAt(Start + 4500, VK_DOWN);
    sys.ReleaseAt(Start + 8000, VK_DOWN);
    sys.TapAt(Start + 10000, VK_RETURN);
    sys.TapAt(Start + 14000, VK_SPACE);
    sys.StopAt = Start + 17000;
    // The run ends by the QuitSignal raised at StopAt, not by a normal return.
    EXPECT_THROW(RunScreens(form), QuitSignal);
    EXPECT_TRUE(sys.messages.empty());
  }
  // The first platform and form are gone with their block, so the score can reach this form only
  // through the file.
  ScriptedPlatform sys(Start);
  Form1 restarted(sys);
  restarted.Records.Path = installedPath();
  LoadRecords(restarted);
  EXPECT_TRUE(sys.messages.empty());
  EXPECT_EQ(restarted.State.FreeRecords.Score[0], 9 * 50);
  EXPECT_EQ(restarted.State.FreeRecords.Score[1], 100);
  EXPECT_EQ(restarted.Records.Path.parent_path(), data);
  fs::remove_all(root);
}
