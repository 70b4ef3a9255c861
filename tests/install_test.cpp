// The installed game: the files `cmake --install` puts under a prefix, what the desktop's own
// validators say of them, and the Debian package built from the same tree.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QColor>
#include <QImage>
#include <QSet>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <set>
#include <string>
#include <vector>

#include "history/game_history.h"
#include "records/record_file.h"
#include "tests/test_support.h"

namespace fs = std::filesystem;

namespace {

const std::string AppId = POROMUNI_APP_ID;
// Drives both the expected file list and the icon test. As the installed tree is compared for
// equality, a size added here must also be installed, and a newly installed size must be added
// here.
constexpr int IconSizes[] = {16, 22, 24, 32, 48, 64, 128, 256};

struct Ran {
  // Stays -1 when the pipe cannot be opened, and is set to -1 when the shell does not exit
  // normally, so neither case passes for success.
  int Status = -1;
  std::string Output;  // standard output and standard error together
};

Ran RunShell(const std::string& command) {
  Ran ran;
  FILE* pipe = ::popen((command + " 2>&1").c_str(), "r");
  if (pipe == nullptr) return ran;
  char buffer[4096];
  // Reads until the pipe is at its end before closing it. Closing earlier could cut the command
  // off while it still has output to write.
  for (std::size_t n; (n = std::fread(buffer, 1, sizeof buffer, pipe)) > 0;)
    ran.Output.append(buffer, n);
  const int status = ::pclose(pipe);
  // pclose gives a wait status, not the exit code: an exit with 3 arrives as 768 on Linux and is
  // unpacked here. A tool the shell cannot find comes back as 127, with the shell's message in
  // Output.
  ran.Status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  return ran;
}

// A file that cannot be opened gives an empty string, so a search in the result then fails the
// test.
std::string TextOf(const fs::path& path) {
  std::ifstream in(path);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

// The files an installed game consists of, relative to its prefix.
std::set<std::string> ExpectedFiles() {
  std::set<std::string> files = {"bin/poromuni",
                                 "share/applications/" + AppId + ".desktop",
                                 "share/metainfo/" + AppId + ".metainfo.xml",
                                 "share/man/man6/poromuni.6.gz",
                                 "share/man/ja/man6/poromuni.6.gz",
                                 "share/mime/packages/" + AppId + ".xml"};
  for (const int size : IconSizes) {
    const std::string grid = std::to_string(size) + "x" + std::to_string(size);
    files.insert("share/icons/hicolor/" + grid + "/apps/" + AppId + ".png");
  }
  return files;
}

// The package keeps the program where Debian keeps its games, with Debian's documents.
std::set<std::string> ExpectedPackageFiles() {
  // Starts from the installed tree, so a file added there is expected in the package too. These
  // paths are relative to /usr, as the others are to the prefix.
  std::set<std::string> files = ExpectedFiles();
  files.erase("bin/poromuni");
  files.insert(
      {"games/poromuni", "share/doc/poromuni/copyright", "share/doc/poromuni/changelog.gz"});
  return files;
}

// The tests share one installed tree, made before the first of them and deleted after the last, so
// a test must leave the tree as it found it. The package is built only when a test asks for it.
class InstallTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    staging = FreshTempFolder("install");
    ASSERT_FALSE(staging.empty());
    const Ran install = RunShell(std::string(CMAKE_COMMAND) + " --install '" POROMUNI_BUILD_DIR +
                                 "' --prefix '" + (staging / "prefix").string() + "'");
    ASSERT_EQ(install.Status, 0) << install.Output;
  }
  static void TearDownTestSuite() { fs::remove_all(staging); }
  static fs::path prefix() { return staging / "prefix"; }

  // The Debian package built from the same tree, made once.
  static fs::path Package() {
    // The static's initialiser runs on the first call and its result is kept, even an empty path
    // after a failed build. Later callers then get the empty path at once and stop at their own
    // assertion. The checks inside are EXPECT because ASSERT cannot return from a lambda that
    // yields a value.
    static fs::path made = [] {
      const fs::path out = staging / "package";
      const Ran cpack = RunShell(std::string(CPACK_COMMAND) + " -G DEB -B '" + out.string() +
                                 "' --config '" POROMUNI_BUILD_DIR "/CPackConfig.cmake'");
      EXPECT_EQ(cpack.Status, 0) << cpack.Output;
      std::vector<fs::path> packages;
      // With an error code the iterator over a missing folder is simply empty instead of throwing,
      // so a failed build is reported by the count below together with cpack's output.
      std::error_code ignored;
      for (const auto& entry : fs::directory_iterator(out, ignored))
        if (entry.path().extension() == ".deb") packages.push_back(entry.path());
      EXPECT_EQ(packages.size(), 1u) << cpack.Output;
      return packages.empty() ? fs::path() : packages[0];
    }();
    return made;
  }

  static inline fs::path staging;
};

}  // namespace

TEST_F(InstallTest, TheTreeHoldsTheProgramItsMenuEntryItsDescriptionAndEveryIconSize) {
  std::set<std::string> found;
  for (const auto& entry : fs::recursive_directory_iterator(prefix()))
    if (entry.is_regular_file()) found.insert(fs::relative(entry.path(), prefix()).string());
  // Equality works both ways: a stray file fails the test just as a missing one does.
  EXPECT_EQ(found, ExpectedFiles());
  const fs::perms program = fs::status(prefix() / "bin/poromuni").permissions();
  EXPECT_NE(program & fs::perms::others_exec, fs::perms::none);
  const Ran version = RunShell((prefix() / "bin/poromuni").string() + " --version");
  // Output includes standard error, so even one extra warning line from the program fails this.
  EXPECT_EQ(version.Output, "poromuni " POROMUNI_VERSION "\n");
}

// A scaled-down picture would blend the bevels into in-between shades; an icon drawn on its own
// grid holds nothing but the block's three colours and the shadow.
TEST_F(InstallTest, EachIconIsDrawnAtItsOwnSize) {
  EnsureQtApp();
  const QSet<QRgb> palette = {0x00000000u, qRgba(0, 0, 0, 200), 0xFF4241FEu, 0xFF96C9FEu,
                              0xFF020182u};
  for (const int size : IconSizes) {
    SCOPED_TRACE(size);
    const std::string grid = std::to_string(size) + "x" + std::to_string(size);
    const QImage icon(QString::fromStdString(
        (prefix() / "share/icons/hicolor" / grid / "apps" / (AppId + ".png")).string()));
    // An icon that could not be loaded has size 0x0 and stops here, before its pixels are read.
    ASSERT_EQ(icon.size(), QSize(size, size));
    // Brings the picture to 0xAARRGGBB with plain alpha, whatever format the PNG loaded as, so
    // pixels compare directly with the palette.
    const QImage pixels = icon.convertToFormat(QImage::Format_ARGB32);
    int strays = 0;
    int faces = 0;
    for (int y = 0; y < size; ++y) {
      for (int x = 0; x < size; ++x) {
        strays += !palette.contains(pixels.pixel(x, y));
        faces += pixels.pixel(x, y) == 0xFF4241FEu;
      }
    }
    EXPECT_EQ(strays, 0);
    // Whole-number division: at size 16 the bound is 25, so at least 26 face pixels are needed.
    EXPECT_GT(faces, size * size / 10) << "three blocks fill a good part of the icon";
  }
}

TEST_F(InstallTest, TheDesktopValidatorsAcceptTheMenuEntryAndTheDescription) {
  struct Case {
    // The command with its options, placed unquoted before the file name. `--no-net` keeps the
    // verdict independent of the network.
    const char* validator;
    std::string file;
  };
  const Case cases[] = {
      {"desktop-file-validate", "share/applications/" + AppId + ".desktop"},
      {"appstreamcli validate --no-net --explain", "share/metainfo/" + AppId + ".metainfo.xml"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.validator);
    const Ran verdict =
        RunShell(std::string(c.validator) + " '" + (prefix() / c.file).string() + "'");
    EXPECT_EQ(verdict.Status, 0) << verdict.Output;
  }
  const std::string entry = TextOf(prefix() / "share/applications" / (AppId + ".desktop"));
  // The newlines put around each text make it match a whole line, so "Name=Poromuni" is not
  // satisfied by a longer key that ends the same way.
  for (const std::string& line : std::vector<std::string>{
           "Name=Poromuni", "Name[ja]=ぽろむに", "Exec=poromuni %f",
           "MimeType=application/x-poromuni-replay;", "Icon=" + AppId, "Terminal=false"})
    EXPECT_NE(entry.find("\n" + line + "\n"), std::string::npos) << line;
  EXPECT_NE(entry.find("\nCategories=Game;"), std::string::npos);
  EXPECT_NE(entry.find("\nComment[ja]="), std::string::npos);
}

TEST_F(InstallTest, TheDebianPackageHoldsTheTreeUnderUsrAndNamesItsDependencies) {
  const fs::path package = Package();
  ASSERT_FALSE(package.empty());
  const std::string architecture = RunShell("dpkg --print-architecture").Output;
  EXPECT_EQ(
      package.filename().string(),
      "poromuni_" POROMUNI_VERSION "_" + architecture.substr(0, architecture.size() - 1) + ".deb");
  const std::vector<fs::path> packages = {package};

  const Ran contents = RunShell("dpkg-deb -c '" + packages[0].string() + "'");
  ASSERT_EQ(contents.Status, 0) << contents.Output;
  std::set<std::string> files;
  for (std::size_t at = 0; (at = contents.Output.find(" ./usr/", at)) != std::string::npos;) {
    const std::size_t end = contents.Output.find('\n', at);
    const std::string name = contents.Output.substr(at + 7, end - at - 7);
    if (!name.empty() && name.back() != '/') files.insert(name);
    at = end;
  }
  EXPECT_EQ(files, ExpectedPackageFiles());

  const Ran info = RunShell("dpkg-deb -I '" + packages[0].string() + "'");
  ASSERT_EQ(info.Status, 0) << info.Output;
  for (const char* field : {"Package: poromuni\n", "Version: " POROMUNI_VERSION "\n",
                            "Section: games\n", "Architecture: "})
    EXPECT_NE(info.Output.find(field), std::string::npos) << field << info.Output;
  const std::size_t depends = info.Output.find("Depends: ");
  ASSERT_NE(depends, std::string::npos) << info.Output;
  const std::string line = info.Output.substr(depends, info.Output.find('\n', depends) - depends);
  // Found by shlibdeps from the program's own links, and the two it needs at run time besides.
  for (const char* package :
       {"libc6 (>=", "libstdc++6", "libqt6core6 (>=", "libqt6gui6 (>=", "libqt6widgets6 (>=",
        "qt6-qpa-plugins", "fonts-horai-umefont", "qt6-translations-l10n"})
    EXPECT_NE(line.find(package), std::string::npos) << package << " in " << line;
  // A Wayland desktop runs the game natively with the toolkit's Wayland plugin.
  EXPECT_NE(info.Output.find("Recommends: qt6-wayland\n"), std::string::npos) << info.Output;
}

// What Debian's own checker says of the package: no error, no warning, and none of the notes on a
// program built without Debian's hardening or left unstripped.
TEST_F(InstallTest, LintianFindsNothingWrongWithThePackage) {
#ifdef POROMUNI_SANITIZED
  GTEST_SKIP() << "the package is made from the build as it ships, not the sanitizer build";
#endif
  const fs::path package = Package();
  ASSERT_FALSE(package.empty());
  // Lintian leaves out its "I:" notes unless asked for them with `--display-info`.
  const Ran lintian = RunShell("lintian --display-info '" + package.string() + "'");
  std::vector<std::string> tags;
  std::size_t at = 0;
  for (std::size_t end; (end = lintian.Output.find('\n', at)) != std::string::npos; at = end + 1) {
    const std::string line = lintian.Output.substr(at, end - at);
    // `rfind` at position 0 tests whether the line starts with the tag letter; other lines are
    // ignored.
    if (line.rfind("E: ", 0) == 0 || line.rfind("W: ", 0) == 0 || line.rfind("I: ", 0) == 0)
      tags.push_back(line);
  }
  // Compared with an empty list rather than counted, so a failure prints the tags themselves.
  EXPECT_EQ(tags, std::vector<std::string>{}) << lintian.Output;
}

// The manual page comes in English and in Japanese, each shown without a warning at a terminal's
// width and a wide one, and each names the options, keys and files, and how the language is chosen.
TEST_F(InstallTest, TheManualPageInSectionSixNamesTheOptionsKeysAndFiles) {
  struct Case {
    const char* page;
    std::vector<std::string> tells;  // besides what both tell
  };
  const Case cases[] = {
      {"share/man/man6/poromuni.6.gz", {"DESCRIPTION", "LANGUAGE", "言語 / Language"}},
      {"share/man/ja/man6/poromuni.6.gz", {"説明", "言語", "Language"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.page);
    const fs::path page = prefix() / c.page;
    for (const char* width : {"80", "200"}) {
      SCOPED_TRACE(width);
      const Ran shown = RunShell(std::string("LC_ALL=C.UTF-8 MANWIDTH=") + width +
                                 " man --warnings -E UTF-8 -l '" + page.string() + "'");
      EXPECT_EQ(shown.Status, 0) << shown.Output;
      EXPECT_EQ(shown.Output.find("warning"), std::string::npos) << width << shown.Output;
      std::vector<std::string> parts = {"POROMUNI(6)",     "--help",       "--version",
                                        "Z X C V B N M",   RecordFileName, "poromuni.conf",
                                        "XDG_RUNTIME_DIR", "LC_ALL",       "LC_MESSAGES"};
      parts.insert(parts.end(), c.tells.begin(), c.tells.end());
      for (const std::string& part : parts)
        EXPECT_NE(shown.Output.find(part), std::string::npos) << part;
    }
  }
}

// What the package tells of the game, in the manual page, the software centre's description and
// Debian's: the game as it is now, with its controllers, replays, history and demo.
TEST_F(InstallTest, ThePackagesTextsTellEveryWayToPlayAndWhatTheGameKeeps) {
  const fs::path package = Package();
  ASSERT_FALSE(package.empty());
  const std::string manual = RunShell("LC_ALL=C.UTF-8 MANWIDTH=200 man -E UTF-8 -l '" +
                                      (prefix() / "share/man/man6/poromuni.6.gz").string() + "'")
                                 .Output;
  const std::string metainfo = TextOf(prefix() / "share/metainfo" / (AppId + ".metainfo.xml"));
  const std::string debian = RunShell("dpkg-deb -f '" + package.string() + "' Description").Output;
  struct Case {
    const char* text;
    const std::string& in;
    std::vector<std::string> tells;
  };
  const Case cases[] = {
      {"manual page",
       manual,
       {"poromuni FILE", "poromuni --verify FILE", ".poromuni-replay", "F11", "controller", "Start",
        "履歴", "demo", HistoryFileName}},
      {"AppStream description", metainfo, {"<control>gamepad</control>", "controller", "history"}},
      {"Debian description", debian, {"controller", "history"}},
  };
  for (const Case& c : cases) {
    for (const std::string& part : c.tells)
      EXPECT_NE(c.in.find(part), std::string::npos) << c.text << " tells of " << part << c.in;
    EXPECT_EQ(c.in.find("keyboard alone"), std::string::npos) << c.text;
  }
}
