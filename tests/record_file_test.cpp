/*
 * Checks how the score tables are loaded from and saved to the record file, down to single bytes,
 * and what the player is told when that fails. The fixture gives each test a fresh folder and a
 * form whose messages and keys go through a scripted platform. A load reads the file into the
 * form's tables or falls back to defaults, ranking changes the tables in memory, and a save writes
 * them out. Tests that need lost rights, size limits or hangs run the same calls in a forked
 * child, which reports back through pipes as text. A recurring demand is that a failure leaves the
 * old file whole, keeps the tables in memory and is told once.
 */
#include "records/record_file.h"

#include <fcntl.h>
#include <grp.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <bit>
#include <chrono>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <optional>
#include <string>
#include <thread>
#include <tuple>
#include <vector>

#include "game/record_telling.h"
#include "platform/keys.h"
#include "presentation/form.h"
#include "records/ranking.h"
#include "test_support.h"
#include "tests/scripted_platform.h"

namespace fs = std::filesystem;

namespace {

// The expected messages are spelled out here and compared whole, so a change of wording in the
// game has to be repeated in these strings.
const std::string Creating = "ぽろむにの得点の記録を作成します。";
const std::string Resetting =
    "ぽろむにの得点の記録をロードできません。\rぽろむにの得点の記録を初期化します。";

std::string CannotSave(const fs::path& folder) {
  return "ぽろむにの得点の記録を次のフォルダに保存できません。\r" + folder.string() +
         "\r記録はゲームを終了するまでの間だけ残ります。";
}
// A file the player made read-only in a folder that takes files is named, not the folder.
std::string ReadOnly(const fs::path& file) {
  return "ぽろむにの得点の記録のファイルは読み取り専用です。\r" + file.string() +
         "\r書き込みを許可すると次の保存から記録が残ります。それまで記録はゲームを終了するまでの間"
         "だけ残ります。";
}
std::string CannotRead(const fs::path& file) {
  return "ぽろむにの得点の記録を読み込めません。\r" + file.string() +
         "\rこのファイルはそのままにして、今回の記録は保存しません。";
}

using Bytes = std::vector<std::uint8_t>;

std::int32_t Le32(const Bytes& b, int at) {
  // The lowest byte comes first: 0x10, 0x27, 0, 0 gives 16 + 39 * 256 = 10000. The top byte is
  // made unsigned before the shift so that a value of 128 or more does not run into the sign bit
  // of an int.
  return static_cast<std::int32_t>(b[at] | b[at + 1] << 8 | b[at + 2] << 16 |
                                   static_cast<std::uint32_t>(b[at + 3]) << 24);
}

double LeDouble(const Bytes& b, int at) {
  std::uint64_t bits = 0;
  // Starts at the last byte, so each step pushes the earlier ones up and byte 0 ends lowest. The
  // bits are then reinterpreted, not converted, which keeps the double exact.
  for (int i = 7; i >= 0; --i) bits = bits << 8 | b[at + i];
  return std::bit_cast<double>(bits);
}

// Ties references to the columns so that two tables can be compared as tuples; nothing is copied,
// so the result must not outlive the table.
auto Columns(const FreeRecordTable& t) {
  return std::tie(t.Score, t.Scrolls, t.High, t.Type);
}
auto Columns(const ScrollRecordTable& t) {
  return std::tie(t.Score, t.High);
}

struct Tables {
  FreeRecordTable Free;
  ScrollRecordTable Scroll;
};

// Sets just the scores, 10000 down to 1000 in steps of 1000. The other columns keep their initial
// value, which the byte test expects to be 0.
Tables DefaultTables() {
  Tables t;
  for (int k = 0; k < RecordCount; ++k) {
    t.Free.Score[k] = 10000 - 1000 * k;
    t.Scroll.Score[k] = 10000 - 1000 * k;
  }
  return t;
}

// Tables as a few evenings of play leave them, unlike the defaults in every column.
Tables PlayedTables() {
  Tables t;
  for (int k = 0; k < RecordCount; ++k) {
    // The steps are chosen so that each numeric column still falls and stays positive at the last
    // rank: free scores end at 52000 - 4100 * 9 = 15100, scrolls at 201 and the other scores at
    // 8500.
    t.Free.Score[k] = 52000 - 4100 * k;
    t.Free.Scrolls[k] = 480 - 31 * k;
    t.Free.High[k] = static_cast<std::uint8_t>(30 - k);
    t.Free.Type[k] = static_cast<std::uint8_t>(k % 2);
    t.Scroll.Score[k] = 31000 - 2500 * k;
    t.Scroll.High[k] = static_cast<std::uint8_t>(25 - 2 * k);
  }
  return t;
}

// Includes the check value computed from these tables, so a test that wants a mismatch has to
// alter the bytes afterwards.
Bytes Encoded(const Tables& t) {
  const auto bytes = EncodeRecords(t.Free, t.Scroll);
  return Bytes(bytes.begin(), bytes.end());
}

class RecordFileTest : public ::testing::Test {
 protected:
  void SetUp() override {
    EnsureQtApp();
    dir = FreshTempFolder("records");
    ASSERT_FALSE(dir.empty());
    form.Records.Path = dir / fs::u8path(RecordFileName);
  }
  void TearDown() override {
    // Some tests take away the folder's write permission, and without it the files inside could
    // not be removed.
    fs::permissions(dir, fs::perms::owner_all);
    fs::remove_all(dir);
  }

  // Gives an empty vector when the file is missing or cannot be opened, so a comparison with
  // expected bytes still fails plainly.
  Bytes FileBytes() const {
    std::ifstream in(form.Records.Path, std::ios::binary);
    return Bytes(std::istreambuf_iterator<char>(in), {});
  }
  void WriteFile(const Bytes& bytes) const {
    std::ofstream out(form.Records.Path, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(bytes.data()),
              static_cast<std::streamsize>(bytes.size()));
  }
  void SetTables(const Tables& t) {
    form.State.FreeRecords = t.Free;
    form.State.ScrollRecords = t.Scroll;
  }
  void ExpectTables(const Tables& t) const {
    EXPECT_EQ(Columns(form.State.FreeRecords), Columns(t.Free));
    EXPECT_EQ(Columns(form.State.ScrollRecords), Columns(t.Scroll));
  }
  // Anything in the folder other than the record file, such as a temporary that a save did not
  // clean up.
  std::vector<fs::path> LeftoverFiles() const {
    std::vector<fs::path> others;
    for (const auto& entry : fs::directory_iterator(dir))
      if (entry.path() != form.Records.Path) others.push_back(entry.path());
    return others;
  }

  fs::path dir;
  // Must stand before form: members are built in the order declared, and form is given this
  // platform when it is built.
  ScriptedPlatform sys;
  Form1 form{sys};
};

TEST_F(RecordFileTest, AMissingFileIsCreatedWithTheDefaultsFieldByField) {
  LoadRecordsAndTell(form);
  EXPECT_EQ(sys.messages, std::vector<std::string>{Creating});
  const Bytes b = FileBytes();
  // Ten ranks of 15 bytes each and an 8-byte double: 10 * 15 + 8 = 158.
  ASSERT_EQ(b.size(), 158u);
  EXPECT_EQ(std::vector<std::uint8_t>(b.begin(), b.begin() + 4),
            (std::vector<std::uint8_t>{0x10, 0x27, 0x00, 0x00}));  // 10000, low byte first
  // Each rank holds one row of both tables side by side: 10 bytes of the free game, then 5 of the
  // 200-scroll game. Rank k starts at 15 * k, and the check value follows at 150.
  for (int k = 0; k < 10; ++k) {
    SCOPED_TRACE("entry " + std::to_string(k));
    EXPECT_EQ(Le32(b, 15 * k), 10000 - 1000 * k);       // free score
    EXPECT_EQ(Le32(b, 15 * k + 4), 0);                  // free scrolls
    EXPECT_EQ(b[15 * k + 8], 0);                        // free high
    EXPECT_EQ(b[15 * k + 9], 0);                        // free type: random rows
    EXPECT_EQ(Le32(b, 15 * k + 10), 10000 - 1000 * k);  // 200-scroll score
    EXPECT_EQ(b[15 * k + 14], 0);                       // 200-scroll high
  }
  const Tables defaults = DefaultTables();
  EXPECT_EQ(LeDouble(b, 150), RecordCheck(defaults.Free, defaults.Scroll));
  ExpectTables(defaults);

  LoadRecordsAndTell(form);
  EXPECT_EQ(sys.messages.size(), 1u) << "the new file loads silently";
  EXPECT_TRUE(LeftoverFiles().empty());
}

TEST_F(RecordFileTest, SavedTablesLoadBackUnchangedAndSilently) {
  Tables t = PlayedTables();
  // Four different bytes show the order on disk. Index 1 starts at offset 15, where 04 03 02 01 is
  // expected. The other values sit at the limits of their column or outside its usual range.
  t.Free.Score[1] = 0x01020304;
  t.Free.Scrolls[2] = INT32_MAX;
  t.Free.High[3] = 255;
  t.Free.Type[4] = 7;
  t.Scroll.Score[5] = 0;
  SetTables(t);
  SaveRecordsAndTell(form);
  const Bytes b = FileBytes();
  ASSERT_EQ(b.size(), 158u);
  EXPECT_EQ(std::vector<std::uint8_t>(b.begin() + 15, b.begin() + 19),
            (std::vector<std::uint8_t>{0x04, 0x03, 0x02, 0x01}));

  // Empties the tables first, so the comparison below can succeed only with values that came from
  // the file.
  SetTables(Tables{});
  LoadRecordsAndTell(form);
  EXPECT_TRUE(sys.messages.empty());
  ExpectTables(t);
  EXPECT_EQ(FileBytes(), b);
}

TEST_F(RecordFileTest, ABadFileIsReportedAndReplacedByTheDefaults) {
  const Bytes good = Encoded(PlayedTables());
  // Changes the tables before encoding, so size and check value are both right and the negative
  // number itself has to be what gets the file rejected.
  auto withNegative = [](auto change) {
    Tables t = PlayedTables();
    change(t);
    return Encoded(t);  // with a check value that matches the negative entry
  };
  struct Case {
    const char* name;
    bool exists;
    Bytes contents;
    std::string message;
  };
  Bytes longer = good;
  longer.push_back(0);
  Bytes changedValue = good;
  // Adds one to the low byte of 13500, which is 0xBC, so the score becomes 13501 without a carry.
  // The check value still belongs to 13500.
  changedValue[15 * 7 + 10] += 1;  // the 200-scroll score of rank 8
  Bytes changedCheck = good;
  // Flips the lowest bit of the double, the smallest change possible, so a comparison with any
  // tolerance would miss it.
  changedCheck[150] ^= 0x01;
  // A file of 0 bytes counts as missing and gets the message for creating one. Any other bad file
  // gets the message for resetting, whether it is too short, too long or inconsistent.
  const Case cases[] = {
      {"missing", false, {}, Creating},
      {"0 bytes", true, {}, Creating},
      {"157 bytes", true, Bytes(good.begin(), good.end() - 1), Resetting},
      {"159 bytes", true, longer, Resetting},
      {"one changed value", true, changedValue, Resetting},
      {"changed check value", true, changedCheck, Resetting},
      {"negative scrolls", true, withNegative([](Tables& t) { t.Free.Scrolls[4] = -1; }),
       Resetting},
      {"negative free score", true, withNegative([](Tables& t) { t.Free.Score[9] = -5; }),
       Resetting},
      {"negative 200-scroll score", true,
       withNegative([](Tables& t) { t.Scroll.Score[0] = INT32_MIN; }), Resetting},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    fs::remove(form.Records.Path);
    if (c.exists) WriteFile(c.contents);
    sys.messages.clear();
    // Non-default tables are put in memory first, so that finding defaults afterwards shows the
    // load replaced them.
    SetTables(PlayedTables());
    LoadRecordsAndTell(form);
    EXPECT_EQ(sys.messages, std::vector<std::string>{c.message});
    ExpectTables(DefaultTables());
    EXPECT_EQ(FileBytes(), Encoded(DefaultTables()));
  }
}

TEST_F(RecordFileTest, AnyTypeAndAnyHighPassValidation) {
  Tables odd = PlayedTables();
  odd.Free.Type[0] = 7;
  odd.Free.Type[9] = 255;
  odd.Free.High[0] = 255;
  odd.Scroll.High[9] = 255;
  // Zero is the lowest score accepted; only negative numbers are rejected.
  odd.Free.Score[9] = 0;
  WriteFile(Encoded(odd));
  LoadRecordsAndTell(form);
  EXPECT_TRUE(sys.messages.empty());
  ExpectTables(odd);
  EXPECT_EQ(FileBytes(), Encoded(odd));
}

TEST_F(RecordFileTest, TheKeyThatClosedTheMessageIsDroppedAndAHeldKeyDoesNotHang) {
  sys.Keys().Press(VK_RETURN);
  sys.Keys().Release(VK_RETURN);  // a press the title menu has not seen yet
  // Waiting until no key is down would never end here, since nothing in the test releases this
  // one.
  sys.Keys().Press(VK_SPACE);     // and a key that stays down
  LoadRecordsAndTell(form);
  EXPECT_EQ(sys.messages, std::vector<std::string>{Creating});
  EXPECT_EQ(sys.pumps, 0u) << "the load does not let the window process events";
  // Zero means not even the mark for "pressed since the last query" is left, so the title menu
  // cannot take the old Return as a fresh choice.
  EXPECT_EQ(sys.GetAsyncKeyState(VK_RETURN), 0);
}

TEST_F(RecordFileTest, ADirectoryInTheFilesPlaceLeavesTheGameRunningOnTheTablesInMemory) {
  // A directory can exist at the path without being readable as a file, which sets this case apart
  // from a missing file.
  fs::create_directory(form.Records.Path);
  ::testing::internal::CaptureStderr();
  LoadRecordsAndTell(form);
  std::string errors = ::testing::internal::GetCapturedStderr();
  EXPECT_EQ(sys.messages, std::vector<std::string>{CannotRead(form.Records.Path)});
  ExpectTables(DefaultTables());
  // Each failure writes one line to standard error, so counting line ends counts attempts. A
  // single line means that the failed read was not followed by a try at saving.
  EXPECT_EQ(std::count(errors.begin(), errors.end(), '\n'), 1) << errors;  // the read, no save
  EXPECT_NE(errors.find(form.Records.Path.string()), std::string::npos) << errors;

  // 12345 beats the default best of 10000 and takes rank 1, giving the tables in memory something
  // that a later reset to defaults would lose.
  ASSERT_EQ(RankFreeGame(form.State.FreeRecords, 12345, 200, 14, 1), 1);
  ::testing::internal::CaptureStderr();
  SaveRecordsAndTell(form);
  LoadRecordsAndTell(form);  // the next title screen
  errors = ::testing::internal::GetCapturedStderr();
  // The save adds no line of its own, because saving stays off while the file cannot be read.
  EXPECT_EQ(std::count(errors.begin(), errors.end(), '\n'), 1) << errors;  // the read again
  EXPECT_EQ(sys.messages.size(), 1u) << "told once";
  EXPECT_EQ(form.State.FreeRecords.Score[0], 12345) << "the ranked game is kept in memory";
  EXPECT_TRUE(fs::is_directory(form.Records.Path));
  EXPECT_TRUE(LeftoverFiles().empty());

  // Once the way is clear, the next title screen saves the tables it kept.
  fs::remove(form.Records.Path);
  LoadRecordsAndTell(form);
  // Built with the same ranking call on fresh defaults, so the file must hold the kept game and
  // not plain defaults. The file was missing at that load, yet no message about creating it is
  // added.
  Tables expected = DefaultTables();
  RankFreeGame(expected.Free, 12345, 200, 14, 1);
  EXPECT_EQ(FileBytes(), Encoded(expected));
  EXPECT_EQ(sys.messages.size(), 1u);
}

// What a child process reported: its result text and its standard error.
struct ChildOutcome {
  // Stays false when the pipes cannot be made, when the child is killed by a signal and when it
  // exits with a code other than 0.
  bool ExitedCleanly = false;
  std::string Result;
  std::string Errors;
};

std::string ReadAll(int fd) {
  std::string text;
  char buffer[4096];
  // Reads until the pipe ends or fails. The end comes only once every write end is closed, which
  // is why the parent closes its own copies before calling this. The descriptor is closed here, so
  // the caller must not use it again.
  for (ssize_t n; (n = ::read(fd, buffer, sizeof buffer)) > 0;) text.append(buffer, n);
  ::close(fd);
  return text;
}

// Runs `body` in a child process, after `prepare` has set up its limits, so that a failure the
// test provokes cannot touch the test process itself.
ChildOutcome RunInChild(const std::function<void()>& prepare,
                        const std::function<std::string()>& body) {
  int result[2];
  int errors[2];
  if (::pipe(result) != 0 || ::pipe(errors) != 0) return {};
  // The child works on a copy of the test's memory, form and platform included. Changes it makes
  // there never reach the parent; only the files, the result text and standard error do.
  const pid_t child = ::fork();
  if (child == 0) {
    ::close(result[0]);
    ::close(errors[0]);
    ::dup2(errors[1], STDERR_FILENO);
    prepare();
    // The result is sent as one string, after the body is done. The child then leaves through
    // _exit, which skips the destructors and exit handlers that belong to the parent.
    const std::string text = body();
    (void)!::write(result[1], text.data(), text.size());
    std::fflush(stderr);
    ::_exit(0);
  }
  ::close(result[1]);
  ::close(errors[1]);
  ChildOutcome outcome;
  outcome.Result = ReadAll(result[0]);
  outcome.Errors = ReadAll(errors[0]);
  int status = 0;
  ::waitpid(child, &status, 0);
  outcome.ExitedCleanly = WIFEXITED(status) && WEXITSTATUS(status) == 0;
  return outcome;
}

// Root writes anywhere, so the child gives up its rights before it meets the read-only directory.
constexpr uid_t Nobody = 65534;
void DropPrivileges() {
  if (::geteuid() != 0) return;
  // The order matters: once the user id is given up, the process may no longer change its groups.
  // If a step fails the child leaves with code 3, which the parent sees as an unclean exit,
  // instead of going on with root's rights.
  if (::setgroups(0, nullptr) != 0 || ::setgid(Nobody) != 0 || ::setuid(Nobody) != 0) ::_exit(3);
}

// Gives a folder to the user the child runs as.
void HandToChild(const fs::path& folder) {
  // Without root the child keeps the user that made the folder, so there is nothing to hand over.
  // ASSERT_EQ returns from this helper only, not from the test calling it.
  if (::geteuid() == 0) {
    ASSERT_EQ(::chown(folder.c_str(), Nobody, Nobody), 0);
  }
}

std::string TextOf(const fs::path& path) {
  std::ifstream in(path);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

// Every message the player saw, each followed by '|'.
std::string Joined(const std::vector<std::string>& messages) {
  std::string told;
  // The mark after each message keeps their number visible in the single string a child sends
  // back. No messages give an empty string.
  for (const std::string& m : messages) told += m + "|";
  return told;
}
std::string Told(const ScriptedPlatform& sys) {
  return Joined(sys.messages);
}

TEST_F(RecordFileTest, AReadOnlyDirectoryLeavesTheGameRunningAndTheOldFileWhole) {
  // Creates the file while the folder is still writable, so that the child finds a good one and
  // only its save can fail.
  LoadRecordsAndTell(form);
  const Bytes before = FileBytes();
  // Reading stays allowed for others because the child may run as a different user and must still
  // reach the file.
  fs::permissions(dir, fs::perms::owner_read | fs::perms::owner_exec | fs::perms::group_read |
                           fs::perms::group_exec | fs::perms::others_read | fs::perms::others_exec);
  sys.messages.clear();
  const ChildOutcome outcome = RunInChild(DropPrivileges, [this] {
    LoadRecordsAndTell(form);
    const int rank = RankFreeGame(form.State.FreeRecords, 20000, 150, 12, 0);
    SaveRecordsAndTell(form);
    LoadRecordsAndTell(form);  // the next title screen
    return Told(sys) + std::to_string(rank) + " " + std::to_string(form.State.FreeRecords.Score[0]);
  });
  ASSERT_TRUE(outcome.ExitedCleanly) << outcome.Errors;
  // The result reads as one message, then rank 1, then the best score: 20000 beats the default
  // 10000 and survives the second load.
  EXPECT_EQ(outcome.Result, CannotSave(dir) + "|1 20000") << "told once, ranked, kept in memory";
  // Two failures are logged although the player is told once, so the log must not be silenced
  // together with the message.
  EXPECT_EQ(std::count(outcome.Errors.begin(), outcome.Errors.end(), '\n'), 2) << outcome.Errors;
  EXPECT_NE(outcome.Errors.find("一時ファイルの作成"), std::string::npos) << outcome.Errors;
  // Shows that the old file is not opened for writing when the temporary file cannot be made.
  EXPECT_EQ(FileBytes(), before);
  EXPECT_TRUE(LeftoverFiles().empty());
}

TEST_F(RecordFileTest, WhenTheFolderTakesNoFileNoSuccessIsClaimedAndThePlayerIsToldOnce) {
  struct Case {
    const char* name;
    // No value means no file at all, while an empty vector means a file of 0 bytes.
    std::optional<Bytes> contents;  // what lies in the folder before it is made read-only
    std::vector<std::string> told;
  };
  const Bytes good = Encoded(PlayedTables());
  // The first two cases must not show the message about creating the file, since none gets
  // created. The third does announce the reset, which happens in memory, and then says that it
  // could not be saved.
  const Case cases[] = {
      {"no file yet", std::nullopt, {CannotSave(dir)}},
      {"an empty file", Bytes{}, {CannotSave(dir)}},
      {"a file of 157 bytes", Bytes(good.begin(), good.end() - 1), {Resetting, CannotSave(dir)}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // The previous case left the folder read-only, and its file could not be removed or replaced
    // like that.
    fs::permissions(dir, fs::perms::owner_all);
    fs::remove(form.Records.Path);
    if (c.contents) WriteFile(*c.contents);
    fs::permissions(dir, fs::perms::owner_read | fs::perms::owner_exec | fs::perms::others_read |
                             fs::perms::others_exec);
    const ChildOutcome outcome = RunInChild(DropPrivileges, [this] {
      LoadRecordsAndTell(form);
      RankFreeGame(form.State.FreeRecords, 20000, 150, 12, 0);
      SaveRecordsAndTell(form);
      LoadRecordsAndTell(form);  // the next title screen
      return Told(sys) + std::to_string(form.State.FreeRecords.Score[0]);
    });
    ASSERT_TRUE(outcome.ExitedCleanly) << outcome.Errors;
    EXPECT_EQ(outcome.Result, Joined(c.told) + "20000");
    EXPECT_EQ(fs::exists(form.Records.Path), c.contents.has_value());
    if (c.contents) {
      // The unusable file has to stay byte for byte as it was, since the defaults could not be put
      // in its place.
      EXPECT_EQ(FileBytes(), *c.contents);
    }
  }
}

// Things planted in the record file's folder, which the game must neither follow, wait on, nor
// destroy. Each case runs a title screen, saves a ranked game and runs the next title screen.
TEST_F(RecordFileTest, NothingPlantedBesideTheFileIsFollowedWaitedOnOrDestroyed) {
  // Lies beside the record folder rather than in it, because the loop empties that folder before
  // each case.
  const fs::path victimFolder = dir.string() + "-victim";
  fs::create_directory(victimFolder);
  const fs::path victim = victimFolder / "diary.txt";
  const std::string temporary = form.Records.Path.string() + ".tmp";
  const auto link = [&victim](const fs::path& at) { fs::create_symlink(victim, at); };
  const auto fifo = [](const fs::path& at) { ASSERT_EQ(::mkfifo(at.c_str(), 0666), 0); };
  const auto junk = [](const fs::path& at) { std::ofstream(at) << "half a save"; };
  const auto unreadable = [this](const fs::path& at) {
    WriteFile(Encoded(PlayedTables()));
    fs::permissions(at, fs::perms::none);
  };
  // Replaced means the save goes through and a regular file with the new game stands at the record
  // name. LeftAsPlanted means that whatever was there keeps its type, permissions and contents.
  enum class Place { Replaced, LeftAsPlanted };
  struct Case {
    const char* name;
    std::function<void()> plant;
    Place record;
    std::vector<std::string> told;
  };
  const fs::path record = form.Records.Path;
  const Case cases[] = {
      {"a link at the old temporary name", [&] { link(temporary); }, Place::Replaced, {}},
      {"a link at a temporary name", [&] { link(temporary + "-0000beef"); }, Place::Replaced, {}},
      {"a FIFO at the temporary name", [&] { fifo(temporary); }, Place::Replaced, {}},
      {"a temporary left by a kill", [&] { junk(temporary + "-7f3a9c01"); }, Place::Replaced, {}},
      {"a FIFO at the record name",
       [&] { fifo(record); },
       Place::LeftAsPlanted,
       {CannotRead(record)}},
      {"a folder at the record name",
       [&] { fs::create_directory(record); },
       Place::LeftAsPlanted,
       {CannotRead(record)}},
      {"a record file the player cannot read",
       [&] { unreadable(record); },
       Place::LeftAsPlanted,
       {CannotRead(record)}},
      {"a record file the player made read-only",
       [&] {
         WriteFile(Encoded(PlayedTables()));
         // Reading for others is needed when the tests run as root: the file then belongs to root
         // while the child is another user.
         fs::permissions(record, fs::perms::owner_read | fs::perms::others_read);
       },
       Place::LeftAsPlanted,
       {ReadOnly(record)}},
  };
  HandToChild(dir);
  HandToChild(victimFolder);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    for (const auto& entry : fs::directory_iterator(dir)) fs::remove_all(entry.path());
    std::ofstream(victim, std::ios::trunc) << "dear diary";
    // The child is given the right to write here, so a write through a planted link would succeed
    // and be noticed, not be stopped by permissions.
    HandToChild(victim);
    if (c.record == Place::Replaced) WriteFile(Encoded(PlayedTables()));
    c.plant();
    // Looks at the entry itself without following a link, and without opening it, which could
    // block on a FIFO.
    const fs::file_status planted = fs::symlink_status(record);
    const ChildOutcome outcome = RunInChild(
        [] {
          DropPrivileges();
          ::alarm(10);  // a hang in open ends the child instead of the test
        },
        [this] {
          LoadRecordsAndTell(form);
          // 123456 is above the best score of both the default and the played tables, so it ranks
          // first whichever of them the load left in memory.
          RankFreeGame(form.State.FreeRecords, 123456, 200, 14, 1);
          SaveRecordsAndTell(form);
          LoadRecordsAndTell(form);
          return Told(sys) + std::to_string(form.State.FreeRecords.Score[0]);
        });
    ASSERT_TRUE(outcome.ExitedCleanly) << outcome.Errors;
    EXPECT_EQ(outcome.Result, Joined(c.told) + "123456") << "the ranked game is kept in memory";
    EXPECT_EQ(TextOf(victim), "dear diary") << "nothing is written through a link";
    if (c.record == Place::Replaced) {
      Tables expectedTables = PlayedTables();
      RankFreeGame(expectedTables.Free, 123456, 200, 14, 1);
      EXPECT_TRUE(fs::is_regular_file(fs::symlink_status(record)));
      EXPECT_EQ(FileBytes(), Encoded(expectedTables));
      // The planted temporaries have to be gone as well, not just the one this save made. The part
      // after << runs only when the check fails, so front() is not called on an empty list.
      EXPECT_TRUE(LeftoverFiles().empty()) << LeftoverFiles().front();
    } else {
      EXPECT_EQ(fs::symlink_status(record).type(), planted.type());
      EXPECT_EQ(fs::symlink_status(record).permissions(), planted.permissions());
      if (fs::is_regular_file(planted)) {
        // The file without any permissions could not be read back for the comparison. Permissions
        // are widened only after they have been compared with the planted ones.
        fs::permissions(record, fs::perms::owner_read, fs::perm_options::add);
        EXPECT_EQ(FileBytes(), Encoded(PlayedTables()));
      }
      EXPECT_TRUE(LeftoverFiles().empty()) << LeftoverFiles().front();
    }
  }
  fs::remove_all(victimFolder);
}

TEST_F(RecordFileTest, ASaveKeepsTheRecordFilesPermissions) {
  // The modes are 0600, 0660 and 0644. Under the common umask 022 a newly made file gets 0644 at
  // most, so the first two come out right only if the save carries the old mode over.
  for (const fs::perms mode : {fs::perms::owner_read | fs::perms::owner_write,
                               fs::perms::owner_read | fs::perms::owner_write |
                                   fs::perms::group_read | fs::perms::group_write,
                               fs::perms::owner_read | fs::perms::owner_write |
                                   fs::perms::group_read | fs::perms::others_read}) {
    SCOPED_TRACE(static_cast<int>(mode));
    WriteFile(Encoded(DefaultTables()));
    fs::permissions(form.Records.Path, mode);
    SetTables(PlayedTables());
    SaveRecordsAndTell(form);
    EXPECT_EQ(FileBytes(), Encoded(PlayedTables()));
    EXPECT_EQ(fs::status(form.Records.Path).permissions(), mode);
  }
  EXPECT_TRUE(sys.messages.empty());
}

TEST_F(RecordFileTest, AFullDiskDuringASaveLeavesTheOldFileWhole) {
  LoadRecordsAndTell(form);
  const Bytes before = FileBytes();
  const ChildOutcome outcome = RunInChild(
      [] {
        // Every write past the 100th byte of a file fails, as on a full disk.
        ::signal(SIGXFSZ, SIG_IGN);
        // The file needs 158 bytes, so a save breaks off partway. The signal is ignored because
        // its default action would end the child; with that, the write returns an error instead.
        // The limit applies to regular files and not to pipes, so the child's report still gets
        // through.
        const rlimit limit{100, 100};
        ::setrlimit(RLIMIT_FSIZE, &limit);
      },
      [this] {
        SetTables(PlayedTables());
        SaveRecordsAndTell(form);
        return std::string(form.Records.RecordsUnsaved ? "unsaved" : "saved");
      });
  ASSERT_TRUE(outcome.ExitedCleanly) << outcome.Errors;
  EXPECT_EQ(outcome.Result, "unsaved");
  EXPECT_EQ(std::count(outcome.Errors.begin(), outcome.Errors.end(), '\n'), 1) << outcome.Errors;
  // The log names the writing of the temporary file as the step that failed, so the record file
  // itself had not been touched yet.
  EXPECT_NE(outcome.Errors.find("一時ファイルへの書き込み"), std::string::npos) << outcome.Errors;
  EXPECT_EQ(FileBytes(), before);
  EXPECT_TRUE(LeftoverFiles().empty());
}

TEST_F(RecordFileTest, AKillDuringASaveLeavesEitherTheOldOrTheNewFile) {
  const Tables a = DefaultTables();
  const Tables b = PlayedTables();
  SetTables(a);
  // A complete file exists before the first child starts, so even a kill before any save finishes
  // must leave a readable one.
  SaveRecordsAndTell(form);
  for (int attempt = 0; attempt < 12; ++attempt) {
    SCOPED_TRACE("attempt " + std::to_string(attempt));
    const pid_t child = ::fork();
    if (child == 0) {
      // Never ends by itself. Taking turns between two tables makes each save change the contents,
      // beginning with the one not yet in the file.
      for (int i = 0;; ++i) {
        SetTables(i % 2 == 0 ? b : a);
        SaveRecordsAndTell(form);
      }
    }
    // The delay grows from 700 to 700 + 1300 * 11 = 15000 microseconds, so that the kills land at
    // different moments of a save.
    std::this_thread::sleep_for(std::chrono::microseconds(700 + 1300 * attempt));
    ::kill(child, SIGKILL);
    ::waitpid(child, nullptr, 0);
    const Bytes now = FileBytes();
    // A mixture of the two, a short file or an empty one would equal neither encoding.
    EXPECT_TRUE(now == Encoded(a) || now == Encoded(b));
  }
  SetTables(Tables{});
  // After all the kills the file must still pass every check of a normal load, without a message
  // about resetting.
  LoadRecordsAndTell(form);
  EXPECT_TRUE(sys.messages.empty());
}

}  // namespace
