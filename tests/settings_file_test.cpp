// The settings file: read only when it is a regular file, never waited on, never replaced when it
// cannot be used, and the window keeping the player's choice in memory meanwhile.
#include "host/settings_file.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QAction>
#include <QApplication>
#include <QSettings>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <string>

#include "platform/key_state.h"
#include "presentation/form.h"
#include "shell/game_window.h"
#include "shell/view_size.h"
#include "tests/scripted_platform.h"
#include "tests/test_support.h"

namespace fs = std::filesystem;

namespace {

// A hang in open ends the test run instead of holding it for ever.
constexpr unsigned HangGuardSeconds = 20;

struct ConfigFolder {
  ConfigFolder() {
    fs::create_directories(root / "poromuni");
    ::alarm(HangGuardSeconds);
  }
  ~ConfigFolder() { ::alarm(0); }
  fs::path file() const { return root / "poromuni" / "poromuni.conf"; }
  void Write(const std::string& text) const { std::ofstream(file(), std::ios::binary) << text; }
  std::string Text() const {
    std::ifstream in(file(), std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
  }
  TempFolder root{"settings"};
};

// Counts occurrences that do not overlap, since the search resumes after each match: "abab" is
// found once in "ababab". The text looked for must not be empty, or the search would not move on.
int Mentions(const std::string& text, const std::string& what) {
  int count = 0;
  for (std::size_t at = 0; (at = text.find(what, at)) != std::string::npos; at += what.size())
    ++count;
  return count;
}

}  // namespace

// What may stand where the settings file belongs, and what the game does with each: read what it
// can, and replace nothing it could not use.
TEST(SettingsFile, NothingInTheFilesPlaceIsWaitedOnAndWhatCannotBeUsedIsLeftAsItIs) {
  struct Case {
    const char* name;
    std::function<void(const ConfigFolder&)> plant;
    bool readable;
    std::string viewScale;  // as read; "" for none
  };
  const Case cases[] = {
      {"a FIFO", [](auto& c) { ASSERT_EQ(::mkfifo(c.file().c_str(), 0600), 0); }, false, ""},
      {"a folder", [](auto& c) { fs::create_directory(c.file()); }, false, ""},
      {"a file far larger than any settings",
       [](auto& c) { c.Write("[General]\nViewScale=2\n" + std::string(1 << 20, ';')); }, false, ""},
      {"a file the player made read-only",
       [](auto& c) {
         c.Write("[General]\nViewScale=2\n");
         fs::permissions(c.file(), fs::perms::owner_read | fs::perms::group_read);
       },
       true, "2"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ConfigFolder config;
    c.plant(config);
    const fs::file_status planted = fs::symlink_status(config.file());
    const std::string before = fs::is_regular_file(planted) ? config.Text() : "";
    testing::internal::CaptureStderr();
    const SettingsRead read = ReadSettings(config.file());
    const std::string told = testing::internal::GetCapturedStderr();
    EXPECT_EQ(read.Usable, c.readable);
    EXPECT_EQ(read.Values.count("ViewScale") ? read.Values.at("ViewScale") : "", c.viewScale);
    EXPECT_EQ(Mentions(told, "設定「"), c.readable ? 0 : 1) << told;
    if (!c.readable) {
      EXPECT_NE(told.find(config.file().string()), std::string::npos) << told;
    }

    EXPECT_FALSE(WriteSetting("ViewScale", "3", config.file()));
    EXPECT_EQ(fs::symlink_status(config.file()).type(), planted.type());
    EXPECT_EQ(fs::symlink_status(config.file()).permissions(), planted.permissions());
    if (fs::is_regular_file(planted)) {
      EXPECT_EQ(config.Text(), before);
    }
  }
}

// Compares the whole file after the write, then reads it back through both ReadSettings and
// QSettings, which finds the keys of [General] without a group prefix.
TEST(SettingsFile, AChoiceReplacesItsOwnLineAndKeepsEveryOtherAsTheToolkitReadsIt) {
  struct Case {
    const char* name;
    std::string before;
    std::string after;
  };
  // ViewScale under [Pad] is a different setting and keeps its 9. A missing key goes directly
  // below the [General] header, a missing section goes to the top of the file, and a last line
  // without a line end gains one.
  const Case cases[] = {
      {"no file yet", "", "[General]\nViewScale=3\n"},
      {"the key among others", "[General]\nSound=on\nViewScale=1\n\n[Pad]\nViewScale=9\n",
       "[General]\nSound=on\nViewScale=3\n\n[Pad]\nViewScale=9\n"},
      {"the key only in another section", "[Pad]\nViewScale=9\n",
       "[General]\nViewScale=3\n[Pad]\nViewScale=9\n"},
      {"a general section without the key", "; the player's note\n[General]\nSound=off",
       "; the player's note\n[General]\nViewScale=3\nSound=off\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ConfigFolder config;
    // Empty text plants no file at all, so WriteSetting has to create it.
    if (!c.before.empty()) config.Write(c.before);
    EXPECT_TRUE(WriteSetting("ViewScale", "3", config.file()));
    EXPECT_EQ(config.Text(), c.after);
    EXPECT_EQ(ReadSettings(config.file()).Values.at("ViewScale"), "3");
    const QSettings toolkit(QString::fromStdString(config.file().string()), QSettings::IniFormat);
    EXPECT_EQ(toolkit.value("ViewScale").toInt(), 3);
  }
}

// A key of another section, "Keys/Left", is that section's line as the toolkit names it: set in
// its own section, made at the end when there is none, and read back under the same name.
TEST(SettingsFile, AKeyOfAnotherSectionIsSetInThatSection) {
  struct Case {
    const char* name;
    std::string before;
    std::string after;
  };
  const Case cases[] = {
      {"no file yet", "", "[Keys]\nLeft=A\n"},
      {"beside the general section", "[General]\nLeft=9\n", "[General]\nLeft=9\n[Keys]\nLeft=A\n"},
      {"the line replaced in its section", "[Keys]\nUp=W\nLeft=Left\n[Buttons]\nLeft=East\n",
       "[Keys]\nUp=W\nLeft=A\n[Buttons]\nLeft=East\n"},
      {"added to its section", "[Buttons]\nLeft=East\n[Keys]\nUp=W\n",
       "[Buttons]\nLeft=East\n[Keys]\nLeft=A\nUp=W\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ConfigFolder config;
    if (!c.before.empty()) config.Write(c.before);
    EXPECT_TRUE(WriteSetting("Keys/Left", "A", config.file()));
    EXPECT_EQ(config.Text(), c.after);
    const SettingsRead read = ReadSettings(config.file());
    EXPECT_EQ(read.Values.at("Keys/Left"), "A");
    EXPECT_EQ(read.Values.count("Left"), c.before.starts_with("[General]") ? 1u : 0u);
    const QSettings toolkit(QString::fromStdString(config.file().string()), QSettings::IniFormat);
    EXPECT_EQ(toolkit.value("Keys/Left").toString(), QStringLiteral("A"));
  }
}

// The real window with a FIFO as its settings file: it opens, the player's choice of size holds
// for the run, the FIFO stays and the player is told once.
TEST(SettingsFile, TheWindowOpensBesideAFifoAndKeepsThePlayersChoiceForTheRun) {
  ConfigFolder config;
  ASSERT_EQ(::mkfifo(config.file().c_str(), 0600), 0);
  ::setenv("XDG_CONFIG_HOME", config.root.Path().c_str(), 1);
  // A screen that holds the window at 2倍.
  const fs::path screen = config.root / "screen.json";
  std::ofstream(screen) << R"({"screens": [{"name": "wqhd", "x": 0, "y": 0, "width": 2560,
                               "height": 1440, "logicalDpi": 96, "dpr": 1}]})";
  ::setenv("QT_QPA_PLATFORM", ("offscreen:configfile=" + screen.string()).c_str(), 1);
  static int argc = 1;
  static char name[] = "settings_file_test";
  static char* argv[] = {name, nullptr};
  QApplication app(argc, argv);
  ScriptedPlatform sys{0};
  Form1 form{sys};
  KeyState keys;
  testing::internal::CaptureStderr();
  {
    GameWindow window(
        form, keys, [](MenuCommand) {}, [] {});
    window.show();
    QAction* twice = nullptr;
    for (QAction* action : window.findChildren<QAction*>())
      if (action->text() == QStringLiteral("2倍")) twice = action;
    ASSERT_NE(twice, nullptr);
    twice->trigger();
    EXPECT_EQ(window.centralWidget()->size(), QSize(ClientWidth, ClientHeight) * 2);
    EXPECT_TRUE(twice->isChecked());
  }
  const std::string told = testing::internal::GetCapturedStderr();
  EXPECT_EQ(Mentions(told, "設定「"), 1) << told;
  EXPECT_TRUE(fs::is_fifo(fs::symlink_status(config.file())));
}
