// Where the record file lives, and a ranked game of an installed copy that survives a restart.
#include "host/record_place.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <string>

#include "frontend/restart.h"
#include "frontend/runner.h"
#include "game/record_telling.h"
#include "host/own_folder.h"
#include "host/settings_file.h"
#include "platform/keys.h"
#include "presentation/form.h"
#include "records/record_file.h"
#include "tests/scripted_platform.h"
#include "tests/test_support.h"

namespace fs = std::filesystem;

namespace {

const fs::path RecordName = fs::u8path(RecordFileName);
// Serves as both user and group id in the chown below; it only has to differ from the user running
// the tests.
constexpr uid_t Nobody = 65534;

// In octal, Private is 0700 and OpenToAll is 0755.
constexpr fs::perms Private = fs::perms::owner_all;
constexpr fs::perms OpenToAll = fs::perms::owner_all | fs::perms::group_read |
                                fs::perms::group_exec | fs::perms::others_read |
                                fs::perms::others_exec;

// Reads the entry itself without following a link, so a test that wants the mode of a link's
// target must name the target.
fs::perms PermissionsOf(const fs::path& at) {
  return fs::symlink_status(at).permissions();
}

// Runs `action` under `mask` in place of the process's umask.
void UnderUmask(mode_t mask, const std::function<void()>& action) {
  // The umask belongs to the whole process, and umask() returns the old one as it sets the new, so
  // it is put back before other code creates files.
  const mode_t before = ::umask(mask);
  action();
  ::umask(before);
}

}  // namespace

TEST(RecordPlace, BesideTheProgramWhenItsFolderTakesFilesElseInTheDataFolderNeverRelative) {
  // `besideItself` is the answer the probe gives, so the choice is tested without touching a disk.
  // `expected` is a folder; the file name is added in the check.
  struct Case {
    const char* name;
    fs::path program;
    fs::path data;
    bool besideItself;
    fs::path expected;
  };
  const fs::path data = "/home/player/.local/share/poromuni";
  // The program's folder wins when it is absolute and the probe agrees. Otherwise the data folder
  // is taken, provided it is absolute too. If neither qualifies, an absolute program folder is
  // used after all, and with nothing known the path stays empty. The bytes \xff\xfe are not valid
  // UTF-8 and must come through unchanged.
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
    const fs::path chosen =
        ChooseRecordFilePath(c.program, c.data, [&c](const fs::path&) { return c.besideItself; });
    // Joining the name to an empty folder would give a bare, relative file name, so the empty case
    // expects an empty path.
    EXPECT_EQ(chosen, c.expected.empty() ? fs::path() : c.expected / RecordName);
  }
}

TEST(RecordPlace, AnInstalledCopyIsKnownByTheMenuEntryInItsPrefix) {
  const fs::path prefix = FreshTempFolder("prefix");
  ASSERT_FALSE(prefix.empty());
  fs::create_directories(prefix / "bin");
  // The same folder is asked about before and after the menu entry is written, so the entry alone
  // accounts for the changed answer.
  EXPECT_TRUE(KeepsRecordsBesideItself(prefix / "bin")) << "a folder of the player's own";
  fs::create_directories(prefix / "share/applications");
  std::ofstream(prefix / "share/applications" / (std::string(POROMUNI_APP_ID) + ".desktop"))
      << "[Desktop Entry]\n";
  EXPECT_TRUE(InstalledCopy(prefix / "bin"));
  EXPECT_FALSE(KeepsRecordsBesideItself(prefix / "bin")) << "installed under that prefix";
  fs::remove_all(prefix);
}

TEST(RecordPlace, TheProgramFolderIsTheFolderOfTheRunningProgramFile) {
  // On Linux /proc/self/exe is a link to the running executable; canonical() resolves it to the
  // real file.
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
  // Both runs work out their path through this, as a real start would. The probe says no, so
  // /usr/bin is never written and `data` is chosen.
  const auto installedPath = [&] {
    return ChooseRecordFilePath("/usr/bin", data, [](const fs::path&) { return false; });
  };
  constexpr std::uint32_t Start = 100000;
  {
    // This scope ends the first run: its form and platform are gone before the second starts, so
    // the table can reach the second only through the file.
    ScriptedPlatform sys(Start);
    Form1 form(sys);
    sys.OnMenuCommand = [&form](MenuCommand c) { HandleMenuCommand(form, c); };
    form.Records.Path = installedPath();
    // A table of weak games, so that a few fast rises enter it.
    for (int k = 0; k < RecordCount; ++k) {
      // Scores go 100, 90, 80 and so on down, so a game of 450 takes first place and pushes the
      // 100 to second.
      form.State.FreeRecords.Score[k] = 100 - 10 * k;
      form.State.FreeRecords.Scrolls[k] = 50;
    }
    // The weak table is on disk before play begins. Finding 450 in the file later therefore proves
    // that the game's own result was saved.
    SaveRecordsAndTell(form);
    // Fixed rows, then Down held: every fast rise scores 50 until the ninth loses.
    sys.TapAt(Start + 1600, VK_DOWN);
    sys.TapAt(Start + 2000, VK_SPACE);
    sys.PressAt(Start + 4500, VK_DOWN);
    sys.ReleaseAt(Start + 8000, VK_DOWN);
    sys.TapAt(Start + 10000, VK_RETURN);
    sys.TapAt(Start + 14000, VK_SPACE);
    // The screen loop is ended from outside: at this tick the platform throws QuitSignal, as if
    // the player had closed the game.
    sys.StopAt = Start + 17000;
    EXPECT_THROW(RunScreens(form), QuitSignal);
    EXPECT_TRUE(sys.messages.empty());
  }
  ScriptedPlatform sys(Start);
  Form1 restarted(sys);
  restarted.Records.Path = installedPath();
  LoadRecordsAndTell(restarted);
  EXPECT_TRUE(sys.messages.empty());
  // Nine fast rises at 50 each make 450, the losing ninth included.
  EXPECT_EQ(restarted.State.FreeRecords.Score[0], 9 * 50);
  EXPECT_EQ(restarted.State.FreeRecords.Score[1], 100);
  EXPECT_EQ(restarted.Records.Path.parent_path(), data);
  fs::remove_all(root);
}

// The folders the game makes for itself are the player's alone whatever the umask, and a folder
// of the player's that others may enter is closed to them; another user's folder is left be.
TEST(OwnFolder, IsMadeOrKeptForThePlayerAlone) {
  // `before` prepares what stands at the path, `isFolder` is the answer KeepOwnFolder must give,
  // and `expected` is the mode found afterwards.
  struct Case {
    const char* name;
    std::function<void(const fs::path& folder)> before;
    bool isFolder;
    fs::perms expected;
  };
  // The mode is set in a second step because the one given at creation is cut by the umask.
  const auto folderWith = [](fs::perms mode) {
    return [mode](const fs::path& at) {
      fs::create_directories(at);
      fs::permissions(at, mode);
    };
  };
  // Only root can give a folder away. For other users that case keeps a folder of their own, which
  // must then end up private.
  const bool root = ::geteuid() == 0;
  // Modes are compared whole, so the shared folder must lose its set-gid bit as well as its group
  // access: 2770 becomes 0700. The read-only folder stays 0500, since it is closed to others
  // already and the owner's choice is kept.
  const Case cases[] = {
      {"missing, and the folders above it", [](const fs::path&) {}, true, Private},
      {"the player's, open to every user", folderWith(OpenToAll), true, Private},
      {"the player's, shared with its group and new files given the group's",
       folderWith(fs::perms::owner_all | fs::perms::group_all | fs::perms::set_gid), true, Private},
      {"the player's, already private", folderWith(Private), true, Private},
      {"the player's, which the player made read-only",
       folderWith(fs::perms::owner_read | fs::perms::owner_exec), true,
       fs::perms::owner_read | fs::perms::owner_exec},
      {"another user's, open to every user",
       [&](const fs::path& at) {
         folderWith(OpenToAll)(at);
         if (root) {
           EXPECT_EQ(::chown(at.c_str(), Nobody, Nobody), 0);
         }
       },
       true, root ? OpenToAll : Private},
      {"a file",
       [](const fs::path& at) {
         fs::create_directories(at.parent_path());
         std::ofstream(at) << "x";
         fs::permissions(at, fs::perms::owner_read | fs::perms::others_read);
       },
       false, fs::perms::owner_read | fs::perms::others_read},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TempFolder sandbox("own-folder");
    const fs::path folder = sandbox / "a/b/poromuni";
    c.before(folder);
    bool kept = false;
    // This mask takes away even the owner's write bit: a plain mkdir would give 0777 & ~0277 =
    // 0500. Reaching 0700 shows that the mode does not depend on the umask.
    UnderUmask(0277, [&] { kept = KeepOwnFolder(folder); });
    EXPECT_EQ(kept, c.isFolder);
    EXPECT_EQ(PermissionsOf(folder), c.expected);
  }
}

TEST(OwnFolder, TheFoldersOnTheWayThatItMakesArePrivateAndALinkIsFollowedToThePlayersFolder) {
  TempFolder root("own-folder");
  fs::create_directories(root / "target");
  fs::permissions(root / "target", OpenToAll);
  fs::create_directory_symlink(root / "target", root / "link");
  // Under 022 a plain mkdir would leave 0755, open to other users, on each level of the way.
  UnderUmask(022, [&] {
    EXPECT_TRUE(KeepOwnFolder(root / "made/on/the/way/poromuni"));
    EXPECT_TRUE(KeepOwnFolder(root / "link"));
  });
  for (const char* made :
       {"made", "made/on", "made/on/the", "made/on/the/way", "made/on/the/way/poromuni", "target"})
    EXPECT_EQ(PermissionsOf(root / made), Private) << made;
  // The link must still be a link: its target is closed, but the link is not replaced by a folder.
  EXPECT_TRUE(fs::is_symlink(root / "link"));
}

// The settings' folder is one the game makes for itself.
TEST(OwnFolder, TheSettingsFolderIsMadeForThePlayerAlone) {
  TempFolder root("settings-folder");
  UnderUmask(022, [&] {
    EXPECT_TRUE(WriteSetting("sound", "off", root / "config/poromuni/poromuni.conf"));
  });
  // Neither folder exists beforehand, so writing one setting has to create both, each with its own
  // private mode.
  EXPECT_EQ(PermissionsOf(root / "config"), Private);
  EXPECT_EQ(PermissionsOf(root / "config/poromuni"), Private);
}
