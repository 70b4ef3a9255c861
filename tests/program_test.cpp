// The real program, started as a player would: what its command line answers, and where a copy
// keeps its records depending on the folder it lies in.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QCoreApplication>
#include <QProcess>
#include <QProcessEnvironment>
#include <QStringList>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <thread>

#include "game/game_loop.h"
#include "platform/language.h"
#include "presentation/translations.h"
#include "records/record_file.h"
#include "replay/replay_file.h"
#include "tests/test_support.h"

namespace fs = std::filesystem;

namespace {

constexpr uid_t Nobody = 65534;

QCoreApplication& App() {
  static int argc = 1;
  static char name[] = "program_test";
  static char* argv[] = {name, nullptr};
  static QCoreApplication app(argc, argv);
  return app;
}

// The game speaks its own language, Japanese, to the tests unless a test asks for another.
void SpeakTheGamesOwnLanguage(QProcessEnvironment& environment) {
  for (const char* name : {"LC_ALL", "LC_MESSAGES"}) environment.remove(QString::fromLatin1(name));
  environment.insert("LANG", "C.UTF-8");
}

struct Finished {
  int Status = -1;
  std::string Out;
  std::string Err;
};

// Runs the program with no display at all, so that any attempt to open a window fails loudly.
Finished RunWithoutDisplay(const QStringList& args) {
  App();
  QProcess process;
  QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
  for (const char* name : {"DISPLAY", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM"})
    environment.remove(QString::fromLatin1(name));
  SpeakTheGamesOwnLanguage(environment);
  process.setProcessEnvironment(environment);
  process.start(QStringLiteral(POROMUNI_BINARY), args);
  if (!process.waitForFinished(10000)) {
    process.kill();
    process.waitForFinished();
    return {};
  }
  return {process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1,
          process.readAllStandardOutput().toStdString(),
          process.readAllStandardError().toStdString()};
}

}  // namespace

TEST(CommandLine, QuestionsAreAnsweredWithoutAWindowAndAnythingElseIsRefused) {
  struct Case {
    QStringList args;
    int status;
    const char* out;  // the start of standard output ("" for none)
    const char* err;  // a piece of standard error ("" for none)
  };
  const Case cases[] = {
      {{"--help"}, 0, "使い方: poromuni", ""},
      {{"-h"}, 0, "使い方: poromuni", ""},
      {{"--version"}, 0, "poromuni " POROMUNI_VERSION "\n", ""},
      {{"-v"}, 0, "poromuni " POROMUNI_VERSION "\n", ""},
      // The toolkit's own options go on to the toolkit, before or after a question.
      {{"-platform", "xcb", "--version"}, 0, "poromuni " POROMUNI_VERSION "\n", ""},
      {{"--help", "--platform=wayland", "-reverse"}, 0, "使い方: poromuni", ""},
      {{"--fullscreen"}, 2, "", "「--fullscreen」というオプションはありません\n使い方: poromuni"},
      {{"records.sav"}, 2, "", "リプレイのファイル「records.sav」がありません"},
      {{"--verify"}, 2, "", "「--verify」の後にファイルを指定してください\n使い方: poromuni"},
      {{"--help", "--verify"},
       2,
       "",
       "「--verify」の後にファイルを指定してください\n使い方: poromuni"},
      {{"--verify", "/no/such.poromuni-replay"},
       1,
       "",
       "/no/such.poromuni-replay: ファイルを読めません。"},
      {{"--verify", "/etc/passwd"}, 1, "", "これはぽろむにのリプレイではありません。"},
      {{"-platform", "offscreen", "--verify", "/etc/passwd"},
       1,
       "",
       "これはぽろむにのリプレイではありません。"},
      {{"-platform"}, 2, "", "「-platform」というオプションはありません"},
      {{"--help", "--now"}, 2, "", "「--now」というオプションはありません"},
      {{"--help", "--version"}, 2, "", "「--version」というオプションはありません"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.args.join(' ').toStdString());
    const Finished run = RunWithoutDisplay(c.args);
    EXPECT_EQ(run.Status, c.status) << run.Err;
    EXPECT_EQ(run.Out.rfind(c.out, 0), 0u) << run.Out;
    if (*c.out == '\0') {
      EXPECT_EQ(run.Out, "");
    }
    if (*c.err == '\0') {
      EXPECT_EQ(run.Err, "");
    } else {
      EXPECT_NE(run.Err.find(c.err), std::string::npos) << run.Err;
    }
  }
}

TEST(CommandLine, TheHelpListsTheKeysAndWhereTheRecordsAre) {
  const Finished run = RunWithoutDisplay({QStringLiteral("--help")});
  ASSERT_EQ(run.Status, 0);
  for (const char* key : {"矢印キー", "Space", "Z X C V B N M", "Down", "Escape", "F11",
                          "ゲームコントローラー", "Start", "左スティック"})
    EXPECT_NE(run.Out.find(key), std::string::npos) << key << " in\n" << run.Out;
  // The build's folder takes files, so the records are beside the program.
  const fs::path records = fs::path(POROMUNI_BINARY).parent_path() / RecordFileName;
  EXPECT_NE(run.Out.find(records.string()), std::string::npos) << run.Out;
}

namespace {

// A copy of the program in a folder of its own, started by a player who owns only a home and a
// runtime folder, from a working folder of its own.
struct PlayerSandbox {
  explicit PlayerSandbox(const std::string& programFolderName) {
    root = FreshTempFolder("place");
    if (root.empty()) return;
    fs::permissions(root, fs::perms::owner_all | fs::perms::group_read | fs::perms::group_exec |
                              fs::perms::others_read | fs::perms::others_exec);
    programFolder = root / programFolderName;
    for (const fs::path& folder : {programFolder, home(), runtime(), working()})
      fs::create_directories(folder);
    fs::copy_file(POROMUNI_BINARY, programFolder / "poromuni");
    for (const fs::path& folder : {home(), runtime(), working()}) GiveToPlayer(folder);
    fs::permissions(runtime(), fs::perms::owner_all);
  }
  ~PlayerSandbox() {
    std::error_code ignored;
    fs::remove_all(root, ignored);
  }

  fs::path home() const { return root / "home"; }
  fs::path runtime() const { return root / "run"; }
  fs::path working() const { return root / "work"; }
  fs::path dataFolder() const { return home() / ".local" / "share" / "poromuni"; }

  // As root the player is a nobody-like user, since root writes in any folder; otherwise the
  // player is the one running the tests and a folder is closed by its mode alone.
  static bool AsOtherUser() { return ::geteuid() == 0; }
  static void GiveToPlayer(const fs::path& folder) {
    if (AsOtherUser()) {
      EXPECT_EQ(::chown(folder.c_str(), Nobody, Nobody), 0);
    }
  }
  void CloseProgramFolder() const {
    fs::permissions(programFolder, fs::perms::owner_read | fs::perms::owner_exec |
                                       fs::perms::group_read | fs::perms::group_exec |
                                       fs::perms::others_read | fs::perms::others_exec);
  }

  // Starts the program as the player, with `args` and with `extra` in its environment.
  std::unique_ptr<QProcess> Start(const QStringList& args = {},
                                  const QProcessEnvironment& extra = {}) const {
    App();
    auto game = std::make_unique<QProcess>();
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    for (const char* name : {"XDG_DATA_HOME", "XDG_CONFIG_HOME", "XDG_CACHE_HOME"})
      environment.remove(QString::fromLatin1(name));
    environment.insert("QT_QPA_PLATFORM", "offscreen");
    environment.insert("HOME", QString::fromStdString(home().string()));
    environment.insert("XDG_RUNTIME_DIR", QString::fromStdString(runtime().string()));
    SpeakTheGamesOwnLanguage(environment);
    environment.insert(extra);
    game->setProcessEnvironment(environment);
    game->setWorkingDirectory(QString::fromStdString(working().string()));
    // Started through a link in another folder, as from a menu or a folder on the PATH: the
    // records follow the program file itself. The link's name also carries a folder name that
    // no text encoding could pass on.
    const fs::path link = root / "launcher";
    fs::create_symlink(programFolder / "poromuni", link, ignored);
    const QString program = QString::fromStdString(link.string());
    if (AsOtherUser()) {
      game->start(
          "setpriv",
          QStringList{"--reuid=65534", "--regid=65534", "--clear-groups", "--", program} + args);
    } else {
      game->start(program, args);
    }
    return game;
  }

  // Starts the program and waits until a record file appears in one of `places`; gives the place
  // or an empty path after a while.
  fs::path StartAndFindRecords(const std::vector<fs::path>& places) const {
    const std::unique_ptr<QProcess> game = Start();
    fs::path found;
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    while (found.empty() && std::chrono::steady_clock::now() < deadline &&
           game->state() != QProcess::NotRunning) {
      game->waitForFinished(50);
      for (const fs::path& place : places)
        if (fs::file_size(place / fs::u8path(RecordFileName), ignored) == RecordFileSize)
          found = place;
    }
    game->kill();
    game->waitForFinished(5000);
    return found;
  }

  fs::path root;
  fs::path programFolder;
  mutable std::error_code ignored;
};

}  // namespace

TEST(RecordPlace, ACopyKeepsItsRecordsBesideItWhenItsFolderTakesThemElseInTheHomeFolder) {
  struct Case {
    const char* name;
    std::string folderName;
    bool playerMayWrite;
    bool installed;  // the prefix holds the menu entry, as `cmake --install` leaves it
    bool besideProgram;
  };
  const Case cases[] = {
      {"a folder of the player's own", "games", true, false, true},
      {"an installed game's folder", "opt/poromuni", false, false, false},
      {"installed under a prefix the player owns", "local/bin", true, true, false},
      {"a folder named in no known encoding", "sp\xff\xfeil", true, false, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    PlayerSandbox sandbox(c.folderName);
    ASSERT_FALSE(sandbox.root.empty());
    if (c.installed) {
      const fs::path entries = sandbox.programFolder.parent_path() / "share" / "applications";
      fs::create_directories(entries);
      std::ofstream(entries / (std::string(POROMUNI_APP_ID) + ".desktop")) << "[Desktop Entry]\n";
    }
    if (c.playerMayWrite) {
      PlayerSandbox::GiveToPlayer(sandbox.programFolder);
    } else {
      sandbox.CloseProgramFolder();
    }
    const fs::path expected = c.besideProgram ? sandbox.programFolder : sandbox.dataFolder();
    const fs::path found = sandbox.StartAndFindRecords(
        {sandbox.programFolder, sandbox.dataFolder(), sandbox.working()});
    EXPECT_EQ(found, expected);
    EXPECT_FALSE(fs::exists(sandbox.working() / fs::u8path(RecordFileName)))
        << "never in the folder it was started from";
  }
}

// A FIFO where the settings file belongs is not waited on: the game reaches its title screen,
// which makes the record file, and the FIFO stays.
TEST(RecordPlace, AFifoAsTheSettingsFileDoesNotHoldTheGameUp) {
  PlayerSandbox sandbox("games");
  ASSERT_FALSE(sandbox.root.empty());
  PlayerSandbox::GiveToPlayer(sandbox.programFolder);
  const fs::path settings = sandbox.home() / ".config" / "poromuni" / "poromuni.conf";
  fs::create_directories(settings.parent_path());
  ASSERT_EQ(::mkfifo(settings.c_str(), 0666), 0);
  for (fs::path folder = settings.parent_path(); folder != sandbox.home();
       folder = folder.parent_path())
    PlayerSandbox::GiveToPlayer(folder);
  EXPECT_EQ(sandbox.StartAndFindRecords({sandbox.programFolder}), sandbox.programFolder);
  EXPECT_TRUE(fs::is_fifo(fs::symlink_status(settings)));
}

namespace {

// Only a copy that hangs takes this long to answer or to reach its title, however loaded the
// machine is.
constexpr int HangGuardMs = 120000;
constexpr int PollMs = 50;
// Far more than any replay file, kept as a file with holes that takes no room on the disk.
constexpr std::uintmax_t FarLargerThanAnyReplay = std::uintmax_t{1} << 30;
constexpr const char* Unreadable = "ファイルを読めません。";

// What may stand at the path of a replay that the player names, and what follows the path in the
// line that tells the player why it is not played.
struct PlantedReplay {
  const char* name;
  std::function<fs::path(const fs::path& folder)> plant;  // gives the path to name
  std::string told;
  bool failingDisk = false;  // every read of the file fails with an I/O error
};

fs::path WriteReplay(const fs::path& file) {
  const std::vector<std::uint8_t> bytes = EncodeReplay(Replay{});
  std::ofstream(file, std::ios::binary)
      .write(reinterpret_cast<const char*>(bytes.data()),
             static_cast<std::streamsize>(bytes.size()));
  return file;
}

// The folder that the player may not enter; opened again when the case is done, so that it can
// be removed.
constexpr const char* ClosedFolder = "closed";

std::vector<PlantedReplay> PlantedReplays() {
  const std::string unreadable = Unreadable;
  return {
      {"a symbolic link loop",
       [](const fs::path& folder) {
         fs::create_symlink(folder / "loop-b.poromuni-replay", folder / "loop-a.poromuni-replay");
         fs::create_symlink(folder / "loop-a.poromuni-replay", folder / "loop-b.poromuni-replay");
         return folder / "loop-a.poromuni-replay";
       },
       unreadable + "シンボリックリンクが輪になっています。"},
      {"a replay in a folder the player may not enter",
       [](const fs::path& folder) {
         fs::create_directory(folder / ClosedFolder);
         const fs::path file = WriteReplay(folder / ClosedFolder / "game.poromuni-replay");
         fs::permissions(folder / ClosedFolder, fs::perms::none);
         return file;
       },
       unreadable + "ファイルかそのフォルダを開く許可がありません。"},
      {"a folder",
       [](const fs::path& folder) {
         fs::create_directory(folder / "folder.poromuni-replay");
         return folder / "folder.poromuni-replay";
       },
       unreadable + "ファイルではなくフォルダです。"},
      {"a FIFO",
       [](const fs::path& folder) {
         const fs::path fifo = folder / "fifo.poromuni-replay";
         EXPECT_EQ(::mkfifo(fifo.c_str(), 0666), 0);
         return fifo;
       },
       unreadable + "ファイルではなくパイプです。"},
      {"a device", [](const fs::path&) { return fs::path("/dev/zero"); },
       unreadable + "ファイルではなくデバイスです。"},
      {"a file far larger than any replay",
       [](const fs::path& folder) {
         const fs::path file = folder / "large.poromuni-replay";
         std::ofstream{file};
         fs::resize_file(file, FarLargerThanAnyReplay);
         return file;
       },
       unreadable + "リプレイのファイルにしては大きすぎます。"},
      {"a replay on a failing disk",
       [](const fs::path& folder) { return WriteReplay(folder / "failing.poromuni-replay"); },
       unreadable + "読んでいる途中でエラーが起きました。", true},
      // Refuses reads of most sizes, though the system calls it a regular file.
      {"the program's page map", [](const fs::path&) { return fs::path("/proc/self/pagemap"); },
       unreadable},
  };
}

QProcessEnvironment FailingDisk(const fs::path& file) {
  QProcessEnvironment environment;
  environment.insert("LD_PRELOAD", EIO_SHIM);
  environment.insert("POROMUNI_EIO_FILE", QString::fromStdString(file.string()));
#ifdef POROMUNI_SANITIZED
  // The sanitizers' runtime wants to come first among the libraries, and the one that fails the
  // reads stands before it; nothing that the sanitizers watch is changed by that.
  environment.insert("ASAN_OPTIONS",
                     qEnvironmentVariable("ASAN_OPTIONS") + ":verify_asan_link_order=0");
#endif
  return environment;
}

// A sandbox whose program folder is the player's, so that a copy started there may play, and
// whose closed folder is opened again at its end.
struct GameSandbox : PlayerSandbox {
  GameSandbox() : PlayerSandbox("games") {
    if (!root.empty()) GiveToPlayer(programFolder);
  }
  ~GameSandbox() { fs::permissions(root / ClosedFolder, fs::perms::owner_all, ignored); }

  // Starts the program with `args` and gives how it ended; -1 as the status when it hung or a
  // signal ended it.
  Finished Run(const QStringList& args, const QProcessEnvironment& extra) const {
    const std::unique_ptr<QProcess> game = Start(args, extra);
    if (!game->waitForFinished(HangGuardMs)) {
      game->kill();
      game->waitForFinished();
      return {};
    }
    return {game->exitStatus() == QProcess::NormalExit ? game->exitCode() : -1,
            game->readAllStandardOutput().toStdString(),
            game->readAllStandardError().toStdString()};
  }

  // Starts the program with `args` and waits until it plays, holding its record folder; ends it
  // then and gives what it told on standard error, or nothing when it ended or hung first.
  std::optional<std::string> Plays(const QStringList& args,
                                   const QProcessEnvironment& extra = {}) const {
    const std::unique_ptr<QProcess> game = Start(args, extra);
    bool plays = false;
    for (int waited = 0; !plays && waited < HangGuardMs && game->state() != QProcess::NotRunning;
         waited += PollMs) {
      game->waitForFinished(PollMs);
      plays = HoldsCopyLock(static_cast<int>(game->processId()));
    }
    const bool ended = game->state() == QProcess::NotRunning;
    game->kill();
    game->waitForFinished();
    const std::string errors = game->readAllStandardError().toStdString();
    if (plays) return errors;
    ADD_FAILURE() << "the game " << (ended ? "ended" : "hung") << " before it played, "
                  << (game->exitStatus() == QProcess::CrashExit ? "on signal " : "with status ")
                  << game->exitCode() << ":\n"
                  << errors;
    return std::nullopt;
  }
};

QString Arg(const fs::path& path) {
  return QString::fromStdString(path.string());
}

}  // namespace

// `poromuni --verify FILE` tells in one line why whatever stands at FILE is no replay, and ends
// with 1.
TEST(NamedReplay, ACheckTellsWhyAFileCannotBeReadAndEndsWith1) {
  GameSandbox sandbox;
  ASSERT_FALSE(sandbox.root.empty());
  for (const PlantedReplay& c : PlantedReplays()) {
    SCOPED_TRACE(c.name);
    const fs::path file = c.plant(sandbox.root);
    const Finished run = sandbox.Run({"--verify", Arg(file)},
                                     c.failingDisk ? FailingDisk(file) : QProcessEnvironment{});
    EXPECT_EQ(run.Status, 1) << run.Err;
    EXPECT_EQ(run.Out, "");
    EXPECT_NE(run.Err.find("poromuni: " + file.string() + ": " + c.told), std::string::npos)
        << run.Err;
  }
}

// `poromuni FILE` tells the same line on standard error and in a box over its window, and the
// game plays on.
TEST(NamedReplay, TheWindowTellsWhyAFileCannotBeReadAndPlaysOn) {
  GameSandbox sandbox;
  ASSERT_FALSE(sandbox.root.empty());
  for (const PlantedReplay& c : PlantedReplays()) {
    SCOPED_TRACE(c.name);
    const fs::path file = c.plant(sandbox.root);
    const auto errors =
        sandbox.Plays({Arg(file)}, c.failingDisk ? FailingDisk(file) : QProcessEnvironment{});
    if (!errors) continue;
    EXPECT_NE(errors->find("poromuni: " + file.string() + ": " + c.told), std::string::npos)
        << *errors;
  }
}

// The window and the sounds both read the settings; a file that cannot be used is told of once.
TEST(Settings, AnUnusableSettingsFileIsToldOfOncePerStart) {
  GameSandbox sandbox;
  ASSERT_FALSE(sandbox.root.empty());
  const fs::path settings = sandbox.home() / ".config" / "poromuni" / "poromuni.conf";
  fs::create_directories(settings);
  const auto errors = sandbox.Plays({});
  ASSERT_TRUE(errors);
  const std::string told = "設定「";
  EXPECT_NE(errors->find(told), std::string::npos) << *errors;
  EXPECT_EQ(errors->find(told), errors->rfind(told)) << *errors;
  EXPECT_TRUE(fs::is_directory(settings));
}

namespace {

// What a start says in each of the game's languages.
struct Speech {
  const char* usage;
  const char* keys;
  const char* records;
  const char* unknownOption;
  const char* unreadable;
  std::vector<std::string> report;  // of the shipped demo, after its mode's line
  const char* modeLine;             // before the mode's name as the screens show it
};

const Speech& SpeechOf(Language language) {
  static const Speech japanese{"使い方: poromuni [",
                               "\nキー:\n",
                               "\n得点の記録: ",
                               "poromuni: 「--now」というオプションはありません\n使い方: poromuni",
                               ": ファイルを読めません。そのファイルはありません。\n",
                               {"得点: 50", "スクロール: 8", "最大消し: 0"},
                               "モード: "};
  static const Speech english{"Usage: poromuni [",
                              "\nKeys:\n",
                              "\nScore records: ",
                              "poromuni: there is no option “--now”\nUsage: poromuni",
                              ": The file cannot be read. There is no such file.\n",
                              {"Score: 50", "Rises: 8", "Biggest pop: 0"},
                              "Mode: "};
  return language == Language::English ? english : japanese;
}

std::vector<std::string> LinesOf(const std::string& text) {
  std::vector<std::string> lines;
  std::size_t start = 0;
  for (std::size_t end; (end = text.find('\n', start)) != std::string::npos; start = end + 1)
    lines.push_back(text.substr(start, end - start));
  return lines;
}

}  // namespace

// The command line answers in the language of the start: the settings file's choice, else the
// locale's by POSIX's order (LC_ALL, LC_MESSAGES, LANG), Japanese for C and for ja_*.
TEST(CommandLine, AnswersInTheLanguageOfTheStart) {
  struct Case {
    const char* why;
    std::vector<std::pair<const char*, const char*>> environment;
    const char* kept;  // the settings file's Language, or nullptr for no settings file
    Language spoken;
  };
  const Case cases[] = {
      {"an English locale", {{"LANG", "en_US.UTF-8"}}, nullptr, Language::English},
      {"a Japanese locale", {{"LANG", "ja_JP.UTF-8"}}, nullptr, Language::Japanese},
      {"the C locale", {{"LANG", "C"}}, nullptr, Language::Japanese},
      {"another language's locale", {{"LANG", "de_DE.UTF-8"}}, nullptr, Language::English},
      {"LC_ALL over LANG",
       {{"LANG", "ja_JP.UTF-8"}, {"LC_ALL", "en_GB.UTF-8"}},
       nullptr,
       Language::English},
      {"LC_ALL=C over LANG",
       {{"LANG", "en_US.UTF-8"}, {"LC_ALL", "C"}},
       nullptr,
       Language::Japanese},
      {"LC_MESSAGES over LANG",
       {{"LANG", "en_US.UTF-8"}, {"LC_MESSAGES", "ja_JP.UTF-8"}},
       nullptr,
       Language::Japanese},
      {"the player's English over a Japanese locale",
       {{"LANG", "ja_JP.UTF-8"}},
       "en",
       Language::English},
      {"the player's Japanese over an English locale",
       {{"LANG", "en_US.UTF-8"}},
       "ja",
       Language::Japanese},
  };
  const fs::path demo = POROMUNI_SOURCE_DIR "/assets/demo.poromuni-replay";
  for (const Case& c : cases) {
    SCOPED_TRACE(c.why);
    GameSandbox sandbox;
    ASSERT_FALSE(sandbox.root.empty());
    if (c.kept != nullptr) {
      const fs::path settings = sandbox.home() / ".config" / "poromuni" / "poromuni.conf";
      fs::create_directories(settings.parent_path());
      std::ofstream(settings) << "[General]\nLanguage=" << c.kept << "\n";
      fs::permissions(settings.parent_path().parent_path(), fs::perms::all);
      fs::permissions(settings.parent_path(), fs::perms::all);
    }
    QProcessEnvironment environment;
    for (const auto& [name, value] : c.environment)
      environment.insert(QString::fromLatin1(name), QString::fromLatin1(value));
    const Speech& said = SpeechOf(c.spoken);

    const Finished help = sandbox.Run({"--help"}, environment);
    EXPECT_EQ(help.Status, 0);
    EXPECT_EQ(help.Out.rfind(said.usage, 0), 0u) << help.Out;
    EXPECT_NE(help.Out.find(said.keys), std::string::npos) << help.Out;
    EXPECT_NE(help.Out.find(said.records), std::string::npos) << help.Out;

    const Finished refused = sandbox.Run({"--now"}, environment);
    EXPECT_EQ(refused.Status, 2);
    EXPECT_NE(refused.Err.find(said.unknownOption), std::string::npos) << refused.Err;

    const Finished missing = sandbox.Run({"--verify", "/no/such.poromuni-replay"}, environment);
    EXPECT_EQ(missing.Status, 1);
    EXPECT_NE(missing.Err.find(said.unreadable), std::string::npos) << missing.Err;

    const Finished checked = sandbox.Run({"--verify", Arg(demo)}, environment);
    EXPECT_EQ(checked.Status, 0) << checked.Err;
    const std::vector<std::string> report = LinesOf(checked.Out);
    ASSERT_EQ(report.size(), 4u) << checked.Out;
    App();
    SpeakLanguage(c.spoken);
    EXPECT_EQ(report[0], said.modeLine + Shown(ModeName(GameMode::FixedFree)));
    SpeakLanguage(Language::Japanese);
    EXPECT_EQ(std::vector<std::string>(report.begin() + 1, report.end()), said.report);
  }
}
