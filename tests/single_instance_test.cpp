// Real copies of the game started side by side: a later copy ends only once the running copy has
// come to the front, nothing left or planted in the folders locks the player out, the meeting
// socket stands up to callers that flood it or hold on to it, and every folder name is bytes.
#include <fcntl.h>
#include <grp.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <signal.h>
#include <sys/file.h>
#include <sys/resource.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <optional>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

#include "host/runtime_folder.h"
#include "records/record_file.h"
#include "shell/copy_meeting.h"
#include "shell/single_copy.h"
#include "tests/test_support.h"

namespace fs = std::filesystem;
using namespace std::chrono_literals;

namespace {

constexpr uid_t Nobody = 65534;
// A copy still running this long after it began to play has opened its window.
constexpr auto SettleTime = 1500ms;
// Only a copy that hangs takes this long to decide, however loaded the machine is.
constexpr auto DecidingGuard = 30s;

// One started copy of the program, its standard error collected.
class Copy {
 public:
  // Starts `program` with exactly `environment` (bytes, as the system passes them); `beforeExec`
  // runs in the child, for limits.
  Copy(const fs::path& program, const std::vector<std::string>& environment,
       const std::function<void()>& beforeExec = {}, bool asNobody = false,
       const std::vector<std::string>& arguments = {}) {
    int pipeFds[2];
    if (::pipe2(pipeFds, O_CLOEXEC) != 0) return;
    pid_ = ::fork();
    if (pid_ == 0) {
      ::dup2(pipeFds[1], STDERR_FILENO);
      if (beforeExec) beforeExec();
      std::vector<char*> env;
      for (const std::string& entry : environment) env.push_back(const_cast<char*>(entry.c_str()));
      env.push_back(nullptr);
      std::string path = program.native();
      std::vector<std::string> args = {path};
      if (asNobody && ::geteuid() == 0)
        args = {"/usr/bin/setpriv", "--reuid=65534", "--regid=65534", "--clear-groups", "--", path};
      args.insert(args.end(), arguments.begin(), arguments.end());
      std::vector<char*> argv;
      for (std::string& arg : args) argv.push_back(arg.data());
      argv.push_back(nullptr);
      ::execve(argv[0], argv.data(), env.data());
      ::_exit(127);
    }
    ::close(pipeFds[1]);
    err_ = pipeFds[0];
    ::fcntl(err_, F_SETFL, O_NONBLOCK);
  }
  ~Copy() {
    Kill();
    if (err_ >= 0) ::close(err_);
  }

  pid_t Pid() const { return pid_; }
  // The exit status once the copy has ended within `within`, or none while it still runs.
  std::optional<int> EndsWithin(std::chrono::milliseconds within) {
    const auto until = std::chrono::steady_clock::now() + within;
    do {
      Drain();
      if (status_) return status_;
      int status = 0;
      if (::waitpid(pid_, &status, WNOHANG) == pid_) {
        status_ = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
        Drain();
        return status_;
      }
      std::this_thread::sleep_for(20ms);
    } while (std::chrono::steady_clock::now() < until);
    return std::nullopt;
  }
  // The exit status of a copy that ends, however long a loaded machine makes it take.
  std::optional<int> Ends() { return EndsWithin(DecidingGuard); }
  // True once the copy has decided to play and still runs a while later: it holds its folder,
  // as a copy that plays does wherever it can, or it has said why it plays without.
  bool Plays() {
    WaitFor(
        [this] { return HoldsCopyLock(pid_) || !Errors().empty() || EndsWithin(0ms).has_value(); });
    return !EndsWithin(SettleTime).has_value();
  }
  void Kill() {
    if (pid_ <= 0 || status_) return;
    ::kill(pid_, SIGKILL);
    int status = 0;
    ::waitpid(pid_, &status, 0);
    status_ = -1;
  }
  const std::string& Errors() {
    Drain();
    return errors_;
  }

 private:
  void Drain() {
    char buffer[4096];
    for (ssize_t n; (n = ::read(err_, buffer, sizeof buffer)) > 0;)
      errors_.append(buffer, static_cast<std::size_t>(n));
  }
  // Polls `done` every 20 ms until it holds, for at most DecidingGuard.
  static void WaitFor(const std::function<bool()>& done) {
    for (const auto until = std::chrono::steady_clock::now() + DecidingGuard;
         !done() && std::chrono::steady_clock::now() < until;)
      std::this_thread::sleep_for(20ms);
  }
  pid_t pid_ = -1;
  int err_ = -1;
  std::optional<int> status_;
  std::string errors_;
};

// A folder tree of its own: copies of the program in folders named as the case asks, a home, a
// private runtime folder and a settings folder.
struct Sandbox {
  Sandbox() : root(FreshTempFolder("copies")) {
    fs::permissions(root, fs::perms::owner_all | fs::perms::others_read | fs::perms::others_exec);
    for (const fs::path& folder : {home(), runtime()}) fs::create_directories(folder);
    fs::permissions(runtime(), fs::perms::owner_all);
  }
  ~Sandbox() {
    std::error_code ignored;
    fs::remove_all(root, ignored);
  }
  fs::path home() const { return root / "home"; }
  fs::path runtime() const { return root / "run"; }

  // A copy of the program in `folderName` (bytes) under the root.
  fs::path Program(const std::string& folderName = "game") const {
    const fs::path folder = root / folderName;
    fs::create_directories(folder);
    std::error_code ignored;
    fs::copy_file(POROMUNI_BINARY, folder / "poromuni", ignored);
    return folder / "poromuni";
  }
  std::vector<std::string> Environment(const std::vector<std::string>& more = {}) const {
    std::vector<std::string> env = {
        "QT_QPA_PLATFORM=offscreen", "PATH=/usr/bin:/bin", "HOME=" + home().native(),
        "XDG_RUNTIME_DIR=" + runtime().native(), "XDG_CONFIG_HOME=" + (home() / "config").native()};
    for (const std::string& entry : more) {
      const std::string name = entry.substr(0, entry.find('=') + 1);
      std::erase_if(env, [&name](const std::string& e) { return e.rfind(name, 0) == 0; });
      if (entry.back() != '=') env.push_back(entry);  // "NAME=" removes the variable
    }
    return env;
  }

  fs::path root;
};

// A copy that started earlier stands in for the test: it holds the folder's lock and, as asked,
// listens at the meeting place and answers or not.
struct StandIn {
  enum class Listening { Nobody, Silently, Answering };
  StandIn(const fs::path& folder, const fs::path& runtime, Listening listening) {
    lock = ::open(LockPlace(runtime, fs::canonical(folder)).c_str(), O_RDONLY | O_CREAT | O_CLOEXEC,
                  0600);
    EXPECT_EQ(::flock(lock, LOCK_EX | LOCK_NB), 0);
    if (listening == Listening::Nobody) return;
    const fs::path place = MeetingPlace(runtime, fs::canonical(folder));
    listener = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    std::strcpy(address.sun_path, place.c_str());
    EXPECT_EQ(::bind(listener, reinterpret_cast<sockaddr*>(&address), sizeof address), 0);
    EXPECT_EQ(::listen(listener, 8), 0);
    answering = listening == Listening::Answering;
    server = std::thread([this] {
      for (;;) {
        const int caller = ::accept(listener, nullptr, nullptr);
        if (caller < 0) return;
        char request[6];
        if (::recv(caller, request, sizeof request, MSG_WAITALL) == 6 && answering)
          ::send(caller, "shown\n", 6, MSG_NOSIGNAL);
        ::close(caller);
      }
    });
  }
  ~StandIn() {
    if (listener >= 0) {
      ::shutdown(listener, SHUT_RDWR);
      server.join();
      ::close(listener);
    }
    ::close(lock);
  }
  int lock = -1;
  int listener = -1;
  bool answering = false;
  std::thread server;
};

long ResidentKiB(pid_t pid) {
  std::ifstream status("/proc/" + std::to_string(pid) + "/status");
  for (std::string line; std::getline(status, line);)
    if (line.rfind("VmRSS:", 0) == 0) return std::stol(line.substr(6));
  return -1;
}

int OpenDescriptors(pid_t pid) {
  std::error_code ignored;
  int count = 0;
  for (auto it = fs::directory_iterator("/proc/" + std::to_string(pid) + "/fd", ignored);
       it != fs::directory_iterator(); it.increment(ignored))
    ++count;
  return count;
}

int Connect(const fs::path& place) {
  const int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
  sockaddr_un address{};
  address.sun_family = AF_UNIX;
  std::strcpy(address.sun_path, place.c_str());
  if (::connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0 &&
      errno != EINPROGRESS) {
    ::close(fd);
    return -1;
  }
  return fd;
}

// Another user of the machine (nobody, when the tests run as root; otherwise another program of
// the player's) who opens `target` and takes the lock on it that a copy would, holding it until
// the object goes.
class Intruder {
 public:
  explicit Intruder(const fs::path& target) {
    int ready[2];
    if (::pipe2(ready, O_CLOEXEC) != 0) return;
    const char* path = target.c_str();
    pid_ = ::fork();
    if (pid_ == 0) {
      if (::geteuid() == 0 &&
          (::setgroups(0, nullptr) != 0 || ::setgid(Nobody) != 0 || ::setuid(Nobody) != 0))
        ::_exit(127);
      const int fd = ::open(path, O_RDONLY | O_CLOEXEC);
      const char held = fd >= 0 && ::flock(fd, LOCK_EX | LOCK_NB) == 0 ? 'y' : 'n';
      (void)!::write(ready[1], &held, 1);
      for (;;) ::pause();
    }
    ::close(ready[1]);
    char held = 'n';
    holds_ = ::read(ready[0], &held, 1) == 1 && held == 'y';
    ::close(ready[0]);
  }
  ~Intruder() {
    if (pid_ <= 0) return;
    ::kill(pid_, SIGKILL);
    ::waitpid(pid_, nullptr, 0);
  }
  Intruder(const Intruder&) = delete;
  Intruder& operator=(const Intruder&) = delete;
  bool Holds() const { return holds_; }

 private:
  pid_t pid_ = -1;
  bool holds_ = false;
};

fs::perms PermissionsOf(const fs::path& folder) {
  return fs::symlink_status(folder).permissions();
}

// An installed copy of the program in the sandbox: it keeps its records in the data folder.
fs::path InstalledProgram(const Sandbox& sandbox) {
  const fs::path game = sandbox.Program("prefix/bin");
  const fs::path entries = sandbox.root / "prefix/share/applications";
  fs::create_directories(entries);
  std::ofstream(entries / (std::string(POROMUNI_APP_ID) + ".desktop")) << "[Desktop Entry]\n";
  return game;
}

void UsualUmask() {
  ::umask(022);
}

}  // namespace

TEST(SingleInstance, ASecondCopyEndsAtOnceAndAKilledCopyLeavesNoLockBehind) {
  Sandbox sandbox;
  const fs::path game = sandbox.Program();
  Copy first(game, sandbox.Environment());
  ASSERT_TRUE(first.Plays()) << first.Errors();

  Copy second(game, sandbox.Environment());
  EXPECT_EQ(second.Ends(), 0) << "the second copy brings the first forward and ends";
  EXPECT_EQ(second.Errors(), "");

  first.Kill();  // as in a crash: the program releases nothing itself
  Copy third(game, sandbox.Environment());
  EXPECT_TRUE(third.Plays()) << "a crashed copy does not lock the player out";
  Copy fourth(game, sandbox.Environment());
  EXPECT_EQ(fourth.Ends(), 0) << "the socket the crashed copy left is taken over";
}

// The lock belongs to the record file's folder: two installs of the game play side by side,
// while two starts of one install are one game. Both cases share one runtime folder.
TEST(SingleInstance, CopiesBlockEachOtherOnlyWhenTheyShareTheirFolder) {
  Sandbox sandbox;
  Copy running(sandbox.Program("one"), sandbox.Environment());
  ASSERT_TRUE(running.Plays());
  Copy other(sandbox.Program("two"), sandbox.Environment());
  EXPECT_TRUE(other.Plays()) << "a folder of its own";
  Copy later(sandbox.Program("one"), sandbox.Environment());
  EXPECT_EQ(later.Ends(), 0) << "the same folder";
}

// What a kill or another program may leave where copies keep their lock and socket, and where
// older copies kept a lock file beside the program.
TEST(SingleInstance, NothingLeftOrPlantedInTheFoldersLocksThePlayerOut) {
  struct Places {
    fs::path olderLock;  // beside the program
    fs::path lock;       // in the private runtime folder
    fs::path socket;
  };
  struct Case {
    const char* name;
    std::function<void(const Places&)> plant;
    std::function<void(const Places&)> check = {};  // what must be left as it was
  };
  const auto write = [](const fs::path& at, const std::string& text) { std::ofstream(at) << text; };
  const auto text = [](const fs::path& at) {
    std::ifstream in(at);
    return std::string(std::istreambuf_iterator<char>(in), {});
  };
  const Case cases[] = {
      {"an empty lock file", [&](const Places& p) { write(p.olderLock, ""); }},
      {"garbage in the lock file",
       [&](const Places& p) { write(p.olderLock, "\x01\xff garbage\n\n"); }},
      {"another host's lock",
       [&](const Places& p) {
         write(p.olderLock, std::to_string(::getpid()) + "\nporomuni\nelsewhere.example\n");
       }},
      {"a folder as the lock file", [](const Places& p) { fs::create_directory(p.olderLock); }},
      {"a link as the lock file",
       [](const Places& p) { fs::create_symlink("/nonexistent/lock", p.olderLock); }},
      {"a file at the meeting place", [&](const Places& p) { write(p.socket, "not a socket"); }},
      {"garbage in the lock file of the runtime folder",
       [&](const Places& p) { write(p.lock, "\x01\xff garbage\n"); }},
      {"an empty folder at the lock's place",
       [](const Places& p) { fs::create_directory(p.lock); }},
      {"a link at the lock's place, to nowhere",
       [](const Places& p) { fs::create_symlink("/nonexistent/lock", p.lock); }},
      {"a link at the lock's place, to a file of the player's",
       [&](const Places& p) {
         write(p.olderLock, "kept");
         fs::permissions(p.olderLock, fs::perms::owner_read | fs::perms::group_read);
         fs::create_symlink(p.olderLock, p.lock);
       },
       [&](const Places& p) {
         EXPECT_EQ(text(p.olderLock), "kept");
         EXPECT_EQ(fs::status(p.olderLock).permissions(),
                   fs::perms::owner_read | fs::perms::group_read);
       }},
      {"a pipe at the lock's place", [](const Places& p) { ::mkfifo(p.lock.c_str(), 0600); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Sandbox sandbox;
    const fs::path game = sandbox.Program();
    const fs::path folder = fs::canonical(game.parent_path());
    const Places places{folder / ".poromuni.lock", LockPlace(sandbox.runtime(), folder),
                        MeetingPlace(sandbox.runtime(), folder)};
    c.plant(places);
    Copy first(game, sandbox.Environment());
    EXPECT_TRUE(first.Plays()) << first.Errors();
    Copy second(game, sandbox.Environment());
    EXPECT_EQ(second.Ends(), 0) << second.Errors();
    if (c.check) c.check(places);
  }
}

// A copy that finds the folder locked ends without a window only once the running copy has said
// that it came forward; otherwise it plays, and says why.
TEST(SingleInstance, ALaterCopyEndsOnlyOnceTheRunningCopyAnswered) {
  struct Case {
    const char* name;
    StandIn::Listening listening;
    bool ends;
  };
  const Case cases[] = {
      {"nobody listening", StandIn::Listening::Nobody, false},
      {"a copy that reads the request and never answers", StandIn::Listening::Silently, false},
      {"a copy that answers", StandIn::Listening::Answering, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Sandbox sandbox;
    const fs::path game = sandbox.Program();
    StandIn running(game.parent_path(), sandbox.runtime(), c.listening);
    Copy later(game, sandbox.Environment());
    if (c.ends) {
      EXPECT_EQ(later.Ends(), 0);
      EXPECT_EQ(later.Errors(), "");
    } else {
      EXPECT_TRUE(later.Plays()) << later.Errors();
      EXPECT_NE(later.Errors().find("応答がない"), std::string::npos) << later.Errors();
    }
  }
}

// A later copy started with a replay file hands its path to the running copy, which reads the
// file itself: the later copy ends 0 only once the running copy said it plays it, and otherwise
// says why and ends with an error, also when the running copy is of a build that only comes
// forward. The path is the later copy's own, relative to the folder it was started in.
TEST(SingleInstance, ALaterCopyHandsItsReplayFileToTheRunningCopyOrSaysWhyNot) {
  enum class Running { TheGame, AnOlderBuild };
  struct Case {
    const char* name;
    Running running;
    std::function<void(const fs::path&)> make;  // puts what the case needs at the path
    int status;
    const char* said;  // a part of what the later copy says on standard error
  };
  const auto replay = [](const fs::path& at) {
    fs::copy_file(POROMUNI_SOURCE_DIR "/assets/demo.poromuni-replay", at);
  };
  const Case cases[] = {
      {"a kept game", Running::TheGame, replay, 0, ""},
      {"nothing at the path", Running::TheGame, [](const fs::path&) {}, 2, "がありません"},
      {"a folder", Running::TheGame, [](const fs::path& at) { fs::create_directory(at); }, 1,
       "動いているコピーは「"},
      {"a file that is no replay", Running::TheGame,
       [](const fs::path& at) { std::ofstream(at) << "not a game"; }, 1, "動いているコピーは「"},
      {"a running copy that only comes forward", Running::AnOlderBuild, replay, 1, "渡せません"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Sandbox sandbox;
    const fs::path game = sandbox.Program();
    const fs::path downloads = sandbox.root / "downloads";
    fs::create_directories(downloads);
    c.make(downloads / "kept.poromuni-replay");
    std::optional<Copy> running;
    std::optional<StandIn> older;
    if (c.running == Running::TheGame) {
      running.emplace(game, sandbox.Environment());
      ASSERT_TRUE(running->Plays()) << running->Errors();
    } else {
      older.emplace(game.parent_path(), sandbox.runtime(), StandIn::Listening::Answering);
    }
    const std::string folder = downloads.native();
    Copy later(game, sandbox.Environment(), [&folder] { (void)!::chdir(folder.c_str()); }, false,
               {"kept.poromuni-replay"});
    EXPECT_EQ(later.Ends(), c.status) << later.Errors();
    if (c.status == 0) {
      EXPECT_EQ(later.Errors(), "");
    }
    EXPECT_NE(later.Errors().find(c.said), std::string::npos) << later.Errors();
    if (running) {
      EXPECT_FALSE(running->EndsWithin(0ms).has_value()) << running->Errors();
    }
  }
}

// What the running copy answers a caller that sends `request`, until it hangs up.
std::string Exchange(const fs::path& place, const std::string& request) {
  const int fd = Connect(place);
  if (fd < 0) return "no connection";
  std::string heard;
  std::string_view left = request;
  const auto until = std::chrono::steady_clock::now() + DecidingGuard;
  while (std::chrono::steady_clock::now() < until) {
    pollfd entry{fd, static_cast<short>(POLLIN | (left.empty() ? 0 : POLLOUT)), 0};
    if (::poll(&entry, 1, 50) <= 0) continue;
    if ((entry.revents & POLLOUT) != 0) {
      const ssize_t n = ::send(fd, left.data(), left.size(), MSG_NOSIGNAL);
      if (n > 0) left.remove_prefix(static_cast<std::size_t>(n));
      if (n < 0 && errno != EAGAIN) break;
    }
    if ((entry.revents & (POLLIN | POLLHUP)) == 0) continue;
    char buffer[512];
    const ssize_t n = ::recv(fd, buffer, sizeof buffer, 0);
    if (n <= 0) break;
    heard.append(buffer, static_cast<std::size_t>(n));
  }
  ::close(fd);
  return heard;
}

// The running copy takes a replay file's path only whole, from the root and within its bound, and
// reads the file itself: anything else is refused or hung up on, and the copy plays on.
TEST(SingleInstance, TheRunningCopyTakesOnlyABoundedPathFromTheRootAndReadsTheFileItself) {
  using namespace std::string_literals;
  struct Case {
    const char* name;
    std::string request;
    std::string answer;  // what the answer starts with; empty when the caller is hung up on
  };
  Sandbox sandbox;
  const fs::path game = sandbox.Program();
  const fs::path replay = sandbox.root / "kept.poromuni-replay";
  fs::copy_file(POROMUNI_SOURCE_DIR "/assets/demo.poromuni-replay", replay);
  const Case cases[] = {
      {"a path from the root", "watch\n" + replay.native() + "\0"s, "playing\n"},
      {"a path from elsewhere", "watch\nkept.poromuni-replay\0"s, "refused "},
      {"a path to nothing", "watch\n" + (sandbox.root / "nothing").native() + "\0"s, "refused "},
      {"a path past its bound", "watch\n/" + std::string(MaxHandedPathBytes + 10, 'a'), ""},
      {"bytes after the path", "watch\n" + replay.native() + "\0more"s, ""},
      {"an empty path", "watch\n\0"s, ""},
  };
  Copy running(game, sandbox.Environment());
  ASSERT_TRUE(running.Plays()) << running.Errors();
  const fs::path place = MeetingPlace(sandbox.runtime(), fs::canonical(game.parent_path()));
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string heard = Exchange(place, c.request);
    if (c.answer.empty()) {
      EXPECT_EQ(heard, "");
    } else {
      EXPECT_EQ(heard.rfind(c.answer, 0), 0u) << heard;
      EXPECT_EQ(heard.find('\n'), heard.size() - 1) << "one line: " << heard;
    }
  }
  EXPECT_TRUE(AskToComeForward(place, AskingTime)) << "the game still answers";
  EXPECT_FALSE(running.EndsWithin(200ms).has_value()) << running.Errors();
}

// The lock needs nothing of the record file's folder: a folder the player may write in but not
// open still holds one game. Where no lock can be had the game still starts, and says so.
TEST(SingleInstance, AFolderThatCannotBeOpenedKeepsOneGameAndOneWithNoLockStillPlays) {
  {
    SCOPED_TRACE("a record folder the player may not open");
    Sandbox sandbox;
    const fs::path game = sandbox.Program();
    // The player may make files in the folder, so the records stay there, but may not open it.
    fs::permissions(game.parent_path(), fs::perms::owner_write | fs::perms::owner_exec);
    if (::geteuid() == 0) {
      ASSERT_EQ(::chown(game.parent_path().c_str(), Nobody, Nobody), 0);
      for (const fs::path& folder : {sandbox.home(), sandbox.runtime()})
        ASSERT_EQ(::chown(folder.c_str(), Nobody, Nobody), 0);
    }
    Copy first(game, sandbox.Environment(), {}, true);
    ASSERT_TRUE(first.Plays()) << first.Errors();
    EXPECT_TRUE(HoldsCopyLock(first.Pid())) << first.Errors();
    Copy second(game, sandbox.Environment(), {}, true);
    EXPECT_EQ(second.Ends(), 0) << second.Errors();
    EXPECT_TRUE(fs::exists(game.parent_path() / fs::u8path(RecordFileName)));
  }
  {
    SCOPED_TRACE("a folder with something in it where the lock goes");
    Sandbox sandbox;
    const fs::path game = sandbox.Program();
    const fs::path lock = LockPlace(sandbox.runtime(), fs::canonical(game.parent_path()));
    fs::create_directories(lock / "kept");
    Copy first(game, sandbox.Environment());
    EXPECT_TRUE(first.Plays()) << first.Errors();
    EXPECT_NE(first.Errors().find("をロックできません"), std::string::npos) << first.Errors();
    EXPECT_TRUE(fs::exists(lock / "kept")) << "what the player keeps there stays";
  }
}

// Another user who locks the record file's folder, as any user could lock a folder that others
// may open, holds no one up: the copy plays at once, holds its own lock where only the player
// can reach it and brings itself forward for a later start.
TEST(SingleInstance, AnotherUserWhoLocksTheRecordFolderHoldsThePlayerUpNoLonger) {
  struct Case {
    const char* name;
    bool installed;
  };
  const Case cases[] = {{"a copy beside its records", false}, {"an installed copy", true}};
  const fs::perms open = fs::perms::owner_all | fs::perms::group_read | fs::perms::group_exec |
                         fs::perms::others_read | fs::perms::others_exec;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Sandbox sandbox;
    const fs::path game = c.installed ? InstalledProgram(sandbox) : sandbox.Program();
    // As an earlier version made it, open to every user.
    const fs::path data = sandbox.home() / ".local/share/poromuni";
    fs::create_directories(data);
    fs::permissions(data, open);
    const fs::path records = c.installed ? data : game.parent_path();
    Intruder intruder(records);
    ASSERT_TRUE(intruder.Holds()) << "the folder is open to the other user";

    Copy first(game, sandbox.Environment(), UsualUmask);
    ASSERT_TRUE(first.Plays()) << first.Errors();
    EXPECT_EQ(first.Errors().find("応答がない"), std::string::npos) << first.Errors();
    EXPECT_TRUE(HoldsCopyLock(first.Pid()));
    Copy second(game, sandbox.Environment(), UsualUmask);
    EXPECT_EQ(second.Ends(), 0) << second.Errors();
    EXPECT_EQ(second.Errors(), "");
    if (::geteuid() == 0) {
      const fs::path lock = LockPlace(sandbox.runtime(), fs::canonical(records));
      EXPECT_TRUE(fs::is_regular_file(lock));
      EXPECT_FALSE(Intruder(lock).Holds()) << "the other user cannot reach the copy's lock";
      if (c.installed) {
        EXPECT_FALSE(Intruder(data).Holds()) << "the data folder is closed to others";
      }
    }
  }
}

// The folders the game makes for itself are the player's alone under the usual umask, and its
// data folder, made open to others before, is closed to them; another user's folder is left be.
TEST(SingleInstance, TheDataFolderAndTheFoldersOnTheWayAreThePlayersAlone) {
  const fs::perms open = fs::perms::owner_all | fs::perms::group_read | fs::perms::group_exec |
                         fs::perms::others_read | fs::perms::others_exec;
  struct Case {
    const char* name;
    std::function<void(const fs::path& data)> before;
    fs::perms expected;
    bool makesTheWay = false;  // the game makes ~/.local and ~/.local/share too
  };
  const Case cases[] = {
      {"none yet", [](const fs::path&) {}, fs::perms::owner_all, true},
      {"one an earlier version made open to every user",
       [&](const fs::path& data) {
         fs::create_directories(data);
         fs::permissions(data, open);
       },
       fs::perms::owner_all},
      {"one that another user owns",
       [&](const fs::path& data) {
         fs::create_directories(data);
         fs::permissions(data, open);
         if (::geteuid() == 0) {
           EXPECT_EQ(::chown(data.c_str(), Nobody, Nobody), 0);
         }
       },
       ::geteuid() == 0 ? open : fs::perms::owner_all},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Sandbox sandbox;
    const fs::path game = InstalledProgram(sandbox);
    const fs::path data = sandbox.home() / ".local/share/poromuni";
    c.before(data);
    Copy copy(game, sandbox.Environment(), UsualUmask);
    ASSERT_TRUE(copy.Plays()) << copy.Errors();
    EXPECT_EQ(PermissionsOf(data), c.expected);
    EXPECT_TRUE(fs::exists(data / fs::u8path(RecordFileName)));
    if (c.makesTheWay) {
      for (const fs::path& made : {sandbox.home() / ".local", sandbox.home() / ".local/share"})
        EXPECT_EQ(PermissionsOf(made), fs::perms::owner_all) << made;
    }
  }
}

// With a few spare descriptors only, one caller floods the socket and hundreds hold it: the game
// neither grows nor runs out of descriptors, and still answers a later copy.
TEST(SingleInstance, CallersThatFloodOrHoldTheSocketTakeNeitherMemoryNorDescriptors) {
  constexpr rlim_t DescriptorLimit = 32;
  constexpr int Holders = 300;
  constexpr long GrowthLimitKiB = 20 * 1024;
  Sandbox sandbox;
  const fs::path game = sandbox.Program();
  Copy running(game, sandbox.Environment(), [] {
    const rlimit limit{DescriptorLimit, DescriptorLimit};
    ::setrlimit(RLIMIT_NOFILE, &limit);
  });
  ASSERT_TRUE(running.Plays()) << running.Errors();
  const long before = ResidentKiB(running.Pid());
  const fs::path place = MeetingPlace(sandbox.runtime(), fs::canonical(game.parent_path()));

  std::atomic<bool> flooding = true;
  std::thread flood([&] {
    // One caller sending block after block, calling again whenever it is hung up on.
    const std::vector<char> block(1 << 20, 'x');
    int fd = -1;
    while (flooding) {
      if (fd < 0) fd = Connect(place);
      if (fd >= 0 && ::send(fd, block.data(), block.size(), MSG_NOSIGNAL | MSG_DONTWAIT) < 0) {
        if (errno != EAGAIN) {
          ::close(fd);
          fd = -1;
        }
        std::this_thread::sleep_for(1ms);
      }
    }
    if (fd >= 0) ::close(fd);
  });
  std::vector<int> held;
  for (int i = 0; i < Holders; ++i) {
    const int fd = Connect(place);
    if (fd >= 0) held.push_back(fd);
    std::this_thread::sleep_for(2ms);
  }
  long peak = before;
  int peakDescriptors = 0;
  for (auto until = std::chrono::steady_clock::now() + 2500ms;
       std::chrono::steady_clock::now() < until;) {
    peak = std::max(peak, ResidentKiB(running.Pid()));
    peakDescriptors = std::max(peakDescriptors, OpenDescriptors(running.Pid()));
    std::this_thread::sleep_for(50ms);
  }
  flooding = false;
  flood.join();
  std::printf("resident %ld KiB before, %ld KiB at the peak; at most %d descriptors open\n", before,
              peak, peakDescriptors);
  EXPECT_LT(peak - before, GrowthLimitKiB) << before << " KiB before, " << peak << " at the peak";
  EXPECT_LT(peakDescriptors, static_cast<int>(DescriptorLimit));

  EXPECT_TRUE(AskToComeForward(place, AskingTime)) << "the game still answers";
  Copy later(game, sandbox.Environment());
  EXPECT_EQ(later.Ends(), 0) << later.Errors();
  for (const int fd : held) ::close(fd);
  EXPECT_FALSE(running.EndsWithin(200ms).has_value()) << running.Errors();
}

// Folder names that no encoding reads are passed on as the bytes they are.
TEST(SingleInstance, FoldersNamedInNoKnownEncodingKeepTheirOwnLocksAndRecords) {
  {
    SCOPED_TRACE("two folders whose names differ in bytes that are no text");
    Sandbox sandbox;
    Copy one(sandbox.Program("a\xff"), sandbox.Environment());
    ASSERT_TRUE(one.Plays()) << one.Errors();
    Copy two(sandbox.Program("a\xfe"), sandbox.Environment());
    EXPECT_TRUE(two.Plays()) << two.Errors();
    Copy again(sandbox.Program("a\xfe"), sandbox.Environment());
    EXPECT_EQ(again.Ends(), 0);
    // Nothing besides the sandbox's own folders and the two program folders.
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(sandbox.root))
      names.push_back(entry.path().filename().native());
    std::sort(names.begin(), names.end());
    EXPECT_EQ(names, (std::vector<std::string>{"a\xfe", "a\xff", "home", "run"}));
  }
  {
    SCOPED_TRACE("a data folder named in no encoding");
    Sandbox sandbox;
    const fs::path game = sandbox.Program("prefix/bin");
    // An installed copy keeps its records in the player's data folder.
    const fs::path entries = sandbox.root / "prefix/share/applications";
    fs::create_directories(entries);
    std::ofstream(entries / (std::string(POROMUNI_APP_ID) + ".desktop")) << "[Desktop Entry]\n";
    const fs::path data = sandbox.root / "d\xff\xfe";
    Copy copy(game, sandbox.Environment({"XDG_DATA_HOME=" + data.native()}));
    EXPECT_TRUE(copy.Plays()) << copy.Errors();
    EXPECT_TRUE(fs::exists(data / "poromuni" / fs::u8path(RecordFileName)));
  }
}

TEST(RuntimeFolder, OnlyAFolderOfThePlayersOwnThatNoOneElseCanEnterIsUsed) {
  const uid_t player = ::getuid();
  const uid_t other = player == 0 ? Nobody : 0;
  enum class Used { Runtime, First, Second };
  struct Case {
    const char* name;
    std::function<void(const fs::path& runtime, const fs::path& first)> plant;
    bool runtimeSet;
    Used used;
  };
  const auto folder = [](const fs::path& at, fs::perms mode) {
    fs::create_directory(at);
    fs::permissions(at, mode);
  };
  const auto mine = fs::perms::owner_all;
  const Case cases[] = {
      {"the session's private runtime folder", [&](auto& r, auto&) { folder(r, mine); }, true,
       Used::Runtime},
      {"a runtime folder others may enter",
       [&](auto& r, auto&) { folder(r, mine | fs::perms::others_read | fs::perms::others_exec); },
       true, Used::First},
      {"no runtime folder, nothing under /tmp yet", [](auto&, auto&) {}, false, Used::First},
      {"a private folder made by an earlier start", [&](auto&, auto& f) { folder(f, mine); }, false,
       Used::First},
      {"a folder of the player's that others may enter",
       [&](auto&, auto& f) { folder(f, fs::perms::all); }, false, Used::Second},
      {"a folder another user made first",
       [&](auto&, auto& f) {
         folder(f, mine);
         EXPECT_EQ(::chown(f.c_str(), other, other), 0);
       },
       false, Used::Second},
      {"a link to a private folder",
       [&](auto& r, auto& f) {
         folder(r, mine);
         fs::create_directory_symlink(r, f);
       },
       false, Used::Second},
      {"a file", [](auto&, auto& f) { std::ofstream(f) << "x"; }, false, Used::Second},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Sandbox sandbox;
    const fs::path runtime = sandbox.root / "session";
    const fs::path temp = sandbox.root / "tmp";
    fs::create_directory(temp);
    const fs::path first = temp / ("poromuni-" + std::to_string(player));
    c.plant(runtime, first);
    const mode_t umask = ::umask(0077 ^ 0777);  // a folder made now must not take the umask
    const fs::path chosen =
        ChoosePrivateRuntimeFolder(c.runtimeSet ? runtime.c_str() : nullptr, temp, player);
    ::umask(umask);
    const fs::path expected = c.used == Used::Runtime ? runtime
                              : c.used == Used::First ? first
                                                      : fs::path(first.native() + "-1");
    EXPECT_EQ(chosen, expected);
    EXPECT_TRUE(PrivateFolder(chosen, player));
  }
}

// The whole program without a session runtime folder, where another user has taken the folder
// under /tmp first: the copies meet in a private one of their own.
TEST(RuntimeFolder, CopiesMeetInAPrivateFolderWhenAnotherUserTookTheUsualOne) {
  Sandbox sandbox;
  const fs::path temp = sandbox.root / "tmp";
  fs::create_directory(temp);
  fs::permissions(temp, fs::perms::all | fs::perms::sticky_bit);
  const fs::path taken = temp / ("poromuni-" + std::to_string(::getuid()));
  fs::create_directory(taken);
  fs::permissions(taken, fs::perms::all);
  if (::geteuid() == 0) {
    ASSERT_EQ(::chown(taken.c_str(), Nobody, Nobody), 0);
  }
  const std::vector<std::string> env =
      sandbox.Environment({"XDG_RUNTIME_DIR=", "TMPDIR=" + temp.native()});
  const fs::path game = sandbox.Program();
  Copy first(game, env);
  ASSERT_TRUE(first.Plays()) << first.Errors();
  EXPECT_TRUE(fs::is_empty(taken)) << "nothing of the game's in the other user's folder";
  const fs::path own = taken.native() + "-1";
  // A copy that plays makes its meeting place soon, not at once: on a loaded machine it may
  // still be starting when the settle time is over.
  const fs::path meeting = MeetingPlace(own, fs::canonical(game.parent_path()));
  for (int tries = 0; tries < 100 && !fs::is_socket(meeting); ++tries)
    std::this_thread::sleep_for(100ms);
  EXPECT_TRUE(PrivateFolder(own, ::getuid()));
  EXPECT_TRUE(fs::is_socket(meeting));
  Copy second(game, env);
  EXPECT_EQ(second.Ends(), 0);
}
