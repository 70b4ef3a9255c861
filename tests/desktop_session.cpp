#include "tests/desktop_session.h"

#include "records/record_file.h"
// After the game's headers: the X headers define names that they use.
#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/extensions/XTest.h>
#include <fcntl.h>
#include <signal.h>
#include <sys/file.h>
#include <sys/prctl.h>
#include <sys/resource.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <thread>
#include <utility>

extern char** environ;

namespace fs = std::filesystem;

namespace {

// The server repeats a held key quickly, so that a held key repeats many times in every check.
constexpr const char* RepeatDelayMs = "150";
constexpr const char* RepeatsPerSecond = "100";

constexpr int FieldLeft = 5;
constexpr int FieldWidth = 320;
constexpr int CellSize = 40;
constexpr int ScreenHeight = 555;
constexpr std::uint32_t PlayBackColour = 0x0000C0;
constexpr std::uint32_t PausePanelColour = 0x001155;
constexpr std::uint32_t IntroOutline = 0x770000;  // of "READY?" and "GO!!"

void Stop(pid_t pid) {
  if (pid <= 0) return;
  ::kill(pid, SIGKILL);
  ::waitpid(pid, nullptr, 0);
}

std::vector<char*> Pointers(std::vector<std::string>& strings) {
  std::vector<char*> out;
  for (std::string& s : strings) out.push_back(s.data());
  out.push_back(nullptr);
  return out;
}

std::int64_t CardinalProperty(Display* d, XWindowId w, const char* name) {
  const Atom atom = XInternAtom(d, name, True);
  if (atom == None) return -1;
  Atom type = None;
  int format = 0;
  unsigned long count = 0;
  unsigned long after = 0;
  unsigned char* data = nullptr;
  std::int64_t value = -1;
  if (XGetWindowProperty(d, w, atom, 0, 1, False, AnyPropertyType, &type, &format, &count, &after,
                         &data) == Success &&
      data != nullptr && count == 1 && format == 32)
    value = static_cast<std::int64_t>(*reinterpret_cast<unsigned long*>(data));
  if (data != nullptr) XFree(data);
  return value;
}

// Every window in the tree below `root`, depth first.
void CollectWindows(Display* d, XWindowId root, std::vector<XWindowId>& out) {
  Window rootReturn = 0;
  Window parent = 0;
  Window* children = nullptr;
  unsigned count = 0;
  if (!XQueryTree(d, root, &rootReturn, &parent, &children, &count)) return;
  for (unsigned i = 0; i < count; ++i) {
    out.push_back(children[i]);
    CollectWindows(d, children[i], out);
  }
  if (children != nullptr) XFree(children);
}

bool Viewable(Display* d, XWindowId w, bool* overrideRedirect = nullptr) {
  XWindowAttributes a;
  if (!XGetWindowAttributes(d, w, &a)) return false;
  if (overrideRedirect != nullptr) *overrideRedirect = a.override_redirect;
  return a.map_state == IsViewable;
}

// The picture of a part of the screen, clipped to the screen; empty when nothing of it is on it.
Shot ScreenPart(Display* d, int x, int y, int width, int height) {
  const Screen* screen = DefaultScreenOfDisplay(d);
  const int left = std::max(x, 0);
  const int top = std::max(y, 0);
  const int right = std::min(x + width, WidthOfScreen(screen));
  const int bottom = std::min(y + height, HeightOfScreen(screen));
  Shot shot;
  if (right <= left || bottom <= top) return shot;
  XImage* image = XGetImage(d, DefaultRootWindow(d), left, top, static_cast<unsigned>(right - left),
                            static_cast<unsigned>(bottom - top), AllPlanes, ZPixmap);
  if (image == nullptr) return shot;
  shot.width = right - left;
  shot.height = bottom - top;
  shot.rootX = left;
  shot.rootY = top;
  for (int row = 0; row < shot.height; ++row)
    for (int col = 0; col < shot.width; ++col)
      shot.pixels.push_back(XGetPixel(image, col, row) & 0xFFFFFF);
  XDestroyImage(image);
  return shot;
}

// Where the pointer's picture shows when the pointer stands at a place: a little left of and
// above it, and further right and down.
Shot PointerPlace(Display* d, int rootX, int rootY) {
  constexpr int Before = 4;
  constexpr int Width = 24;
  constexpr int Height = 28;
  return ScreenPart(d, rootX - Before, rootY - Before, Width, Height);
}

bool PointerAt(Display* d, int rootX, int rootY) {
  Window root = 0;
  Window child = 0;
  int x = 0;
  int y = 0;
  int winX = 0;
  int winY = 0;
  unsigned mask = 0;
  return XQueryPointer(d, DefaultRootWindow(d), &root, &child, &x, &y, &winX, &winY, &mask) &&
         x == rootX && y == rootY;
}

}  // namespace

// One set of busy loops for the whole machine, however many tests ask for it side by side: the
// first to take the lock spins, and the others find the machine busy already and take over when
// it ends. Loops of every test that asked would starve the rest of the run instead.
BusyMachine::BusyMachine()
    : keeper_([this] {
        // Read-only, so that a lock file another user's run left serves this one too.
        const int lock =
            ::open("/tmp/poromuni-tests-busy-machine.lock", O_RDONLY | O_CREAT | O_CLOEXEC, 0666);
        bool spinning = false;
        while (!stop_.load()) {
          if (!spinning && lock >= 0 && ::flock(lock, LOCK_EX | LOCK_NB) == 0) {
            spinning = true;
            const unsigned cores = std::max(1u, std::thread::hardware_concurrency());
            for (unsigned i = 0; i <= cores; ++i)
              spinners_.emplace_back([this] {
                ::setpriority(PRIO_PROCESS, static_cast<id_t>(::syscall(SYS_gettid)), 5);
                while (!stop_.load(std::memory_order_relaxed)) {
                }
              });
          }
          std::this_thread::sleep_for(std::chrono::milliseconds(20));
        }
        for (std::thread& spinner : spinners_) spinner.join();
        if (lock >= 0) ::close(lock);
      }) {}

BusyMachine::~BusyMachine() {
  stop_ = true;
  keeper_.join();
}

void SaveShot(const Shot& shot, const std::string& path) {
  std::ofstream out(path, std::ios::binary);
  out << "P6\n" << shot.width << ' ' << shot.height << "\n255\n";
  for (std::uint32_t p : shot.pixels) {
    const char rgb[3] = {static_cast<char>(p >> 16), static_cast<char>(p >> 8),
                         static_cast<char>(p)};
    out.write(rgb, 3);
  }
}

std::int64_t NowMs() {
  return std::chrono::duration_cast<std::chrono::milliseconds>(
             std::chrono::steady_clock::now().time_since_epoch())
      .count();
}

DesktopOptions On(Server server, DesktopOptions options) {
  options.wayland = server == Server::Wayland;
  return options;
}

DesktopOptions WithScreen(const std::string& screen) {
  DesktopOptions options;
  options.screen = screen;
  return options;
}

DesktopOptions WithLayout(const std::string& layout) {
  DesktopOptions options;
  options.layout = layout;
  return options;
}

const char* NameOf(Server server) {
  return server == Server::X11 ? "X11" : "Wayland";
}

void PrintTo(Server server, std::ostream* os) {
  *os << NameOf(server);
}

bool WaitFor(const std::function<bool()>& done, std::chrono::milliseconds timeout) {
  const auto end = std::chrono::steady_clock::now() + timeout;
  for (;;) {
    if (done()) return true;
    if (std::chrono::steady_clock::now() > end) return false;
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
}

pid_t DesktopSession::Spawn(const std::vector<std::string>& argv,
                            const std::vector<std::string>& extraEnv, int displayFd) {
  std::vector<std::string> env;
  for (char** e = environ; *e != nullptr; ++e) {
    const std::string entry = *e;
    const bool replaced = std::any_of(extraEnv.begin(), extraEnv.end(), [&](const std::string& x) {
      return entry.compare(0, x.find('=') + 1, x, 0, x.find('=') + 1) == 0;
    });
    if (!replaced) env.push_back(entry);
  }
  env.insert(env.end(), extraEnv.begin(), extraEnv.end());
  std::vector<std::string> args = argv;
  std::vector<char*> argp = Pointers(args);
  std::vector<char*> envp = Pointers(env);
  const pid_t parent = ::getpid();
  const pid_t pid = ::fork();
  if (pid != 0) return pid > 0 ? pid : 0;
  // Whatever the test's end, nothing it started outlives it.
  ::prctl(PR_SET_PDEATHSIG, SIGKILL);
  if (::getppid() != parent) ::_exit(127);
  const int null = ::open("/dev/null", O_WRONLY);
  ::dup2(null, 1);
  if (displayFd >= 0) ::dup2(displayFd, 3);
  ::execvpe(argp[0], argp.data(), envp.data());
  ::_exit(127);
}

DesktopSession::DesktopSession(DesktopOptions options) {
  char scratch[] = "/tmp/poromuni-desktop-XXXXXX";
  if (::mkdtemp(scratch) == nullptr) {
    fault_ = "no scratch folder";
    return;
  }
  scratch_ = scratch;

  // Xvfb picks a free display itself and writes its number to the pipe.
  int pipeFds[2];
  if (::pipe(pipeFds) != 0) {
    fault_ = "no pipe";
    return;
  }
  server_ = Spawn(
      {"Xvfb", "-displayfd", "3", "-screen", "0", options.screen, "-nolisten", "tcp", "-noreset"},
      {}, pipeFds[1]);
  ::close(pipeFds[1]);
  std::string number;
  char c = 0;
  while (::read(pipeFds[0], &c, 1) == 1 && c != '\n') number += c;
  ::close(pipeFds[0]);
  if (server_ == 0 || number.empty()) {
    fault_ = "Xvfb did not start";
    return;
  }
  displayName_ = ":" + number;
  // Windows come and go while the tests look at them; a vanished one is simply skipped.
  XSetErrorHandler([](Display*, XErrorEvent*) { return 0; });
  display_ = XOpenDisplay(displayName_.c_str());
  if (display_ == nullptr) {
    fault_ = "cannot open " + displayName_;
    return;
  }
  if (!RunTool({"xset", "r", "on"}) ||
      !RunTool({"xset", "r", "rate", RepeatDelayMs, RepeatsPerSecond})) {
    fault_ = "xset failed";
    return;
  }
  if (!options.layout.empty() && !RunTool({"setxkbmap", options.layout})) {
    fault_ = "setxkbmap failed";
    return;
  }
  if (options.wayland) {
    StartCompositor(options.screen);
    return;
  }
  if (options.windowManager) {
    windowManager_ = Spawn({"openbox"}, {"DISPLAY=" + displayName_});
    const bool managed = WaitFor([this] {
      return CardinalProperty(display_, DefaultRootWindow(display_), "_NET_SUPPORTING_WM_CHECK") >
             0;
    });
    if (!managed) fault_ = "openbox did not start";
  }
}

DesktopSession::~DesktopSession() {
  for (pid_t pid : started_) Stop(pid);
  Stop(compositor_);
  Stop(windowManager_);
  if (display_ != nullptr) XCloseDisplay(display_);
  Stop(server_);
  std::error_code ignored;
  if (!scratch_.empty()) fs::remove_all(scratch_, ignored);
}

void DesktopSession::StartCompositor(const std::string& screen) {
  const std::string runtime = scratch_ + "/wayland";
  fs::create_directories(runtime);
  fs::permissions(runtime, fs::perms::owner_all);
  const std::string config = scratch_ + "/weston.ini";
  // No fading in or out: a window shows and goes at once, as the tests read them.
  std::ofstream(config) << "[core]\nidle-time=0\n[shell]\npanel-position=none\nlocking=false\n"
                        << "background-color=0xff202020\nanimation=none\nclose-animation=none\n"
                        << "startup-animation=none\nfocus-animation=none\n";
  // On its X11 backend the compositor takes the X server's keyboard layout (setxkbmap above) and
  // gives it to its clients.
  const std::string width = screen.substr(0, screen.find('x'));
  const std::string rest = screen.substr(screen.find('x') + 1);
  const std::string height = rest.substr(0, rest.find('x'));
  compositor_ = Spawn(
      {"weston", "--backend=x11-backend.so", "--width=" + width, "--height=" + height,
       "--socket=wayland-poromuni", "--config=" + config, "--log=" + scratch_ + "/weston.log"},
      {"DISPLAY=" + displayName_, "XDG_RUNTIME_DIR=" + runtime});
  waylandSocket_ = runtime + "/wayland-poromuni";
  // The desktop is ready once its output window shows on the X screen.
  const bool up = WaitFor([this] {
    std::vector<XWindowId> all;
    CollectWindows(display_, DefaultRootWindow(display_), all);
    return fs::exists(waylandSocket_) && std::any_of(all.begin(), all.end(), [this](XWindowId w) {
             return Viewable(display_, w);
           });
  });
  // Its output window, under the X pointer from the start, takes the keys that XTest sends. The
  // pointer is not moved before the compositor has taken it up: a motion that comes first leaves
  // the compositor's pointer off where the X pointer is (each move mends that again, see
  // LetCompositorFindThePointer).
  if (!up) fault_ = "weston did not start";
}

bool DesktopSession::RunTool(const std::vector<std::string>& argv) {
  std::vector<std::string> args = argv;
  args.insert(args.begin() + 1, {"-display", displayName_});
  const pid_t pid = Spawn(args, {});
  int status = 0;
  return pid > 0 && ::waitpid(pid, &status, 0) == pid && WIFEXITED(status) &&
         WEXITSTATUS(status) == 0;
}

pid_t DesktopSession::Start(const std::string& program, const std::string& runtimeDir,
                            const std::vector<std::string>& extraEnv,
                            const std::vector<std::string>& arguments) {
  // Settings of its own too: a view size that the player chose must not change what the
  // tests see.
  // It speaks its own language, Japanese, unless the test gives a locale.
  std::vector<std::string> env = {"DISPLAY=" + displayName_,
                                  "QT_QPA_PLATFORM=xcb",
                                  "XDG_RUNTIME_DIR=" + runtimeDir,
                                  "XDG_CONFIG_HOME=" + runtimeDir + "/config",
                                  "LANG=C.UTF-8",
                                  "LC_ALL=",
                                  "LC_MESSAGES="};
  std::vector<std::string> extras = extraEnv;
  // On the compositor the game speaks Wayland only: no X server to fall back to.
  if (!waylandSocket_.empty())
    extras.insert(extras.begin(),
                  {"QT_QPA_PLATFORM=wayland", "WAYLAND_DISPLAY=" + waylandSocket_, "DISPLAY="});
  // A variable given here replaces the one of the same name above.
  for (const std::string& extra : extras) {
    const std::string name = extra.substr(0, extra.find('=') + 1);
    std::erase_if(env, [&](const std::string& e) { return e.compare(0, name.size(), name) == 0; });
    env.push_back(extra);
  }
  std::vector<std::string> argv = {program};
  argv.insert(argv.end(), arguments.begin(), arguments.end());
  const pid_t pid = Spawn(argv, env);
  if (pid > 0) started_.push_back(pid);
  return pid;
}

unsigned DesktopSession::KeycodeOf(const char* keysymName) const {
  return XKeysymToKeycode(display_, XStringToKeysym(keysymName));
}

void DesktopSession::PressKey(unsigned keycode) {
  XTestFakeKeyEvent(display_, keycode, True, CurrentTime);
  XFlush(display_);
}

void DesktopSession::ReleaseKey(unsigned keycode) {
  XTestFakeKeyEvent(display_, keycode, False, CurrentTime);
  XFlush(display_);
}

void DesktopSession::TapKey(unsigned keycode) {
  PressKey(keycode);
  // A tap holds the key down a moment, as a finger does; a press and release in one instant
  // is no key that a player gives.
  std::this_thread::sleep_for(std::chrono::milliseconds(30));
  ReleaseKey(keycode);
}

void DesktopSession::DragFrom(int rootX, int rootY, int toX, int toY) {
  MovePointerTo(rootX, rootY);
  // The pace of a hand on the mouse: a moment before the press, the way in steps, and a moment
  // before the release. Whether the drag took effect is the caller's to see (ResizeGame looks
  // for it and drags again).
  std::this_thread::sleep_for(std::chrono::milliseconds(100));
  XTestFakeButtonEvent(display_, 1, True, CurrentTime);
  XFlush(display_);
  constexpr int Steps = 10;
  for (int step = 1; step <= Steps; ++step) {
    std::this_thread::sleep_for(std::chrono::milliseconds(40));
    XTestFakeMotionEvent(display_, -1, rootX + (toX - rootX) * step / Steps,
                         rootY + (toY - rootY) * step / Steps, CurrentTime);
    XFlush(display_);
  }
  std::this_thread::sleep_for(std::chrono::milliseconds(100));
  XTestFakeButtonEvent(display_, 1, False, CurrentTime);
  XFlush(display_);
}

void DesktopSession::MovePointerTo(int rootX, int rootY) {
  if (!Wayland()) {
    XTestFakeMotionEvent(display_, -1, rootX, rootY, CurrentTime);
    XFlush(display_);
    return;
  }
  const bool moves = !PointerAt(display_, rootX, rootY);
  const Shot before = PointerPlace(display_, rootX, rootY);
  XTestFakeMotionEvent(display_, -1, rootX, rootY, CurrentTime);
  XFlush(display_);
  LetCompositorFindThePointer();
  // The compositor draws the pointer on its output itself, in the picture that the client under
  // it gives on its entry: once the picture shows at the new place, the compositor has taken up
  // the move and the client has answered its entry (a client that answers nothing leaves the
  // pointer unshown).
  if (moves) WaitFor([&] { return PointerPlace(display_, rootX, rootY).pixels != before.pixels; });
}

void DesktopSession::LetCompositorFindThePointer() {
  const Window root = DefaultRootWindow(display_);
  if (XGrabPointer(display_, root, False, 0, GrabModeAsync, GrabModeAsync, None, None,
                   CurrentTime) != GrabSuccess)
    return;
  XSync(display_, False);
  XUngrabPointer(display_, CurrentTime);
  XSync(display_, False);
}

void DesktopSession::ClickAt(int rootX, int rootY) {
  MovePointerTo(rootX, rootY);
  // A hand's pace again: the press a moment after the pointer arrives, the release a moment
  // after the press.
  std::this_thread::sleep_for(std::chrono::milliseconds(50));
  XTestFakeButtonEvent(display_, 1, True, CurrentTime);
  XFlush(display_);
  std::this_thread::sleep_for(std::chrono::milliseconds(30));
  XTestFakeButtonEvent(display_, 1, False, CurrentTime);
  XFlush(display_);
}

GameCopy::GameCopy(DesktopSession& session, const std::string& folder,
                   const std::string& runtimeDir, const std::vector<std::string>& extraEnv,
                   const std::vector<std::string>& arguments)
    : session_(session), folder_(folder) {
  fs::create_directories(folder);
  fs::create_directories(runtimeDir);
  fs::permissions(runtimeDir, fs::perms::owner_all);
  const fs::path program = fs::path(folder) / "poromuni";
  std::error_code ignored;
  // POROMUNI_PROGRAM runs these checks against another build of the game.
  const char* other = std::getenv("POROMUNI_PROGRAM");
  if (!fs::exists(program))
    fs::copy_file(other != nullptr ? other : POROMUNI_BINARY, program, ignored);
  pid_t pid = session.Start(program.string(), runtimeDir, extraEnv, arguments);
  pid_ = pid;
}

GameCopy::~GameCopy() {
  if (pid_ > 0 && !reaped_) {
    ::kill(pid_, SIGKILL);
    ::waitpid(pid_, nullptr, 0);
  }
}

bool GameCopy::Running() {
  if (reaped_) return false;
  int status = 0;
  if (::waitpid(pid_, &status, WNOHANG) == pid_) {
    reaped_ = true;
    exitStatus_ = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
  }
  return !reaped_;
}

bool GameCopy::Ended(std::chrono::milliseconds timeout) {
  return WaitFor([this] { return !Running(); }, timeout);
}

XWindowId GameCopy::FindWindow() {
  Display* d = session_.X();
  std::vector<XWindowId> all;
  CollectWindows(d, DefaultRootWindow(d), all);
  for (XWindowId w : all) {
    bool overrideRedirect = false;
    if (CardinalProperty(d, w, "_NET_WM_PID") == pid_ && Viewable(d, w, &overrideRedirect) &&
        !overrideRedirect) {
      XWindowAttributes a;
      XGetWindowAttributes(d, w, &a);
      if (a.width > 300 && a.height > 300) return window_ = w;
    }
  }
  return 0;
}

WindowBox BoxOf(Display* d, XWindowId window) {
  WindowBox box;
  XWindowAttributes a;
  if (window == 0 || !XGetWindowAttributes(d, window, &a)) return box;
  Window child = 0;
  XTranslateCoordinates(d, window, DefaultRootWindow(d), 0, 0, &box.x, &box.y, &child);
  box.width = a.width;
  box.height = a.height;
  return box;
}

XWindowId DefaultRootWindowOf(Display* d) {
  return DefaultRootWindow(d);
}

Shot TakeShot(Display* d, XWindowId window) {
  Shot shot;
  const WindowBox box = BoxOf(d, window);
  shot.rootX = box.x;
  shot.rootY = box.y;
  if (box.width == 0) return shot;
  XImage* image = XGetImage(d, window, 0, 0, box.width, box.height, AllPlanes, ZPixmap);
  if (image == nullptr) return shot;
  shot.width = box.width;
  shot.height = box.height;
  shot.pixels.resize(static_cast<std::size_t>(box.width) * box.height);
  for (int y = 0; y < box.height; ++y)
    for (int x = 0; x < box.width; ++x)
      shot.pixels[y * box.width + x] = XGetPixel(image, x, y) & 0xFFFFFF;
  XDestroyImage(image);
  return shot;
}

namespace {

// Viewable windows of the process, either those the window manager manages or the others.
int ShownWindows(Display* d, pid_t pid, bool managed) {
  std::vector<XWindowId> all;
  CollectWindows(d, DefaultRootWindow(d), all);
  int shown = 0;
  for (XWindowId w : all) {
    bool overrideRedirect = false;
    if (Viewable(d, w, &overrideRedirect) && overrideRedirect != managed &&
        CardinalProperty(d, w, "_NET_WM_PID") == pid)
      ++shown;
  }
  return shown;
}

}  // namespace

int OpenPopups(Display* d, pid_t pid) {
  return ShownWindows(d, pid, false);
}

int ManagedWindows(Display* d, pid_t pid) {
  return ShownWindows(d, pid, true);
}

XWindowId ActiveWindow(Display* d) {
  const std::int64_t w = CardinalProperty(d, DefaultRootWindow(d), "_NET_ACTIVE_WINDOW");
  return w > 0 ? static_cast<XWindowId>(w) : 0;
}

void MoveAndResize(Display* d, XWindowId window, int x, int y, int width, int height) {
  XMoveResizeWindow(d, window, x, y, static_cast<unsigned>(width), static_cast<unsigned>(height));
  XFlush(d);
}

void AskToClose(Display* d, XWindowId window) {
  XEvent event{};
  event.xclient.type = ClientMessage;
  event.xclient.window = window;
  event.xclient.message_type = XInternAtom(d, "WM_PROTOCOLS", False);
  event.xclient.format = 32;
  event.xclient.data.l[0] = static_cast<long>(XInternAtom(d, "WM_DELETE_WINDOW", False));
  event.xclient.data.l[1] = CurrentTime;
  XSendEvent(d, window, False, NoEventMask, &event);
  XFlush(d);
}

XWindowId ShowOtherWindow(Display* d) {
  const XWindowId w =
      XCreateSimpleWindow(d, DefaultRootWindow(d), 0, 0, 600, 500, 0, 0, WhitePixel(d, 0));
  XMapRaised(d, w);
  XFlush(d);
  WaitFor([&] { return ActiveWindow(d) == w; });
  return w;
}

XWindowId FocusedWindowOf(Display* d, pid_t pid) {
  Window focus = 0;
  int revert = 0;
  XGetInputFocus(d, &focus, &revert);
  const Window root = DefaultRootWindow(d);
  // The focus may be on a window inside the top-level one.
  for (Window w = focus; w != None && w != PointerRoot && w != root;) {
    if (CardinalProperty(d, w, "_NET_WM_PID") == pid) return w;
    Window rootReturn = 0;
    Window parent = 0;
    Window* children = nullptr;
    unsigned count = 0;
    if (!XQueryTree(d, w, &rootReturn, &parent, &children, &count)) return 0;
    if (children != nullptr) XFree(children);
    w = parent;
  }
  return 0;
}

std::string TitleOf(Display* display, XWindowId window) {
  const Atom name = XInternAtom(display, "_NET_WM_NAME", False);
  const Atom utf8 = XInternAtom(display, "UTF8_STRING", False);
  Atom type = 0;
  int format = 0;
  unsigned long count = 0, after = 0;
  unsigned char* data = nullptr;
  std::string title;
  if (XGetWindowProperty(display, window, name, 0, 1024, False, utf8, &type, &format, &count,
                         &after, &data) == Success &&
      data != nullptr) {
    title.assign(reinterpret_cast<char*>(data), count);
    XFree(data);
  }
  return title;
}

bool Framed(Display* d, XWindowId window) {
  const Atom atom = XInternAtom(d, "_NET_FRAME_EXTENTS", True);
  if (atom == None) return false;
  Atom type = None;
  int format = 0;
  unsigned long count = 0;
  unsigned long after = 0;
  unsigned char* data = nullptr;
  const bool told = XGetWindowProperty(d, window, atom, 0, 4, False, AnyPropertyType, &type,
                                       &format, &count, &after, &data) == Success &&
                    data != nullptr && count == 4 && format == 32;
  if (data != nullptr) XFree(data);
  return told;
}

GameView::GameView(Shot picture, double viewScale) : scale(viewScale), shot(std::move(picture)) {
  auto at = [this](int length) { return static_cast<int>(std::lround(length * scale)); };
  for (int y = 0; y < shot.height && y < 200; ++y)
    if (shot.At(2, y) == PlayBackColour) {
      screenTop = y;
      break;
    }
  if (screenTop < 0) return;
  // The field's top-right corner, clear of the menus that hang from the menu bar, is black.
  pauseMenu = shot.At(at(FieldLeft + 240), screenTop + at(400)) == PausePanelColour &&
              shot.At(at(FieldLeft + FieldWidth - 20), screenTop + at(10)) == 0x000000;
  // The cursor is the only square of pure red or pure green on the field.
  int left = 1 << 20;
  int right = -1;
  int top = 1 << 20;
  int bottom = -1;
  int count = 0;
  const int last = std::min(shot.height, screenTop + at(ScreenHeight));
  for (int y = screenTop; y < last; ++y)
    for (int x = at(FieldLeft); x < at(FieldLeft + FieldWidth); ++x) {
      const std::uint32_t p = shot.At(x, y);
      const int r = static_cast<int>(p >> 16);
      const int g = static_cast<int>((p >> 8) & 0xFF);
      const int b = static_cast<int>(p & 0xFF);
      if (p == IntroOutline) intro = true;
      const bool red = r >= 90 && g < 30 && b < 30;
      const bool green = g >= 90 && r < 30 && b < 30;
      if (!red && !green) continue;
      ++count;
      left = std::min(left, x);
      right = std::max(right, x);
      top = std::min(top, y);
      bottom = std::max(bottom, y);
    }
  if (intro || count < 200 * scale * scale || right - left > at(CellSize) ||
      bottom - top > at(CellSize))
    return;
  // The centre in the game's own pixels.
  const double centreX = ((left + right) / 2) / scale - FieldLeft;
  const double centreY = ((top + bottom) / 2 - screenTop) / scale;
  cursorCol = static_cast<int>(centreX / CellSize);
  // The field creeps up by up to 36 px between two rises.
  cursorRow = static_cast<int>((centreY + 18) / CellSize);
  cursorFill = shot.At((left + right) / 2, (top + bottom) / 2);
  // The square stands 6 to 8 px inside its cell; the cell's own picture shows left of it.
  cellUnderCursor = shot.At(left - at(4), (top + bottom) / 2);
}

bool PastTheIntro(const GameView& view) {
  if (view.cursorCol < 0 || view.intro) return false;
  auto at = [&view](int length) { return static_cast<int>(std::lround(length * view.scale)); };
  // The mode's name stands 50 px below the field's top in letters rimmed in black; at the start
  // of a game nothing else is black there, over the empty top rows.
  for (int y = view.screenTop + at(30); y < view.screenTop + at(130); ++y)
    for (int x = at(FieldLeft + 10); x < at(FieldLeft + FieldWidth - 10); ++x)
      if (view.shot.At(x, y) == 0x000000) return false;
  return true;
}

bool TitleMenuShows(const Shot& window) {
  // The items' letters, in the menu's colour of their own.
  constexpr std::uint32_t MenuItemColour = 0x6666AA;
  constexpr long ManyItemPixels = 1000;
  return std::count(window.pixels.begin(), window.pixels.end(), MenuItemColour) >= ManyItemPixels;
}

namespace {

constexpr std::uint32_t TitleWhite = 0xFFFFFF;

// What the compositor shows: the background of its settings where no window is, and around each
// window of the game the frame that the toolkit draws: 3 px at the sides and the bottom and a
// 30-px title bar, whose close box's centre stands 13 px below the frame's top and 16 px left of
// its right edge.
constexpr std::uint32_t CompositorBackground = 0x202020;
constexpr int FrameSide = 3;
constexpr int FrameTitle = 30;
constexpr int FrameBoxesY = 13;
constexpr int FrameCloseFromRight = 16;
// Rows and columns crossing a window hold hundreds of its pixels; the pointer's picture a few.
constexpr int FewestWindowPixels = 100;
// The menu bar above the game's screen is less high than this.
constexpr int MenuBarAtMost = 40;

Shot OutputShot(DesktopSession& session) {
  return TakeShot(session.X(), DefaultRootWindowOf(session.X()));
}

// The box of the compositor's output that its windows cover, or an empty box when none shows.
// A window covering it all leaves no background.
WindowBox CoveredBox(const Shot& output) {
  std::vector<int> rows(output.height), cols(output.width);
  for (int y = 0; y < output.height; ++y)
    for (int x = 0; x < output.width; ++x)
      if (output.At(x, y) != CompositorBackground) {
        ++rows[y];
        ++cols[x];
      }
  auto first = [](const std::vector<int>& counts) {
    const auto at =
        std::find_if(counts.begin(), counts.end(), [](int n) { return n >= FewestWindowPixels; });
    return static_cast<int>(at - counts.begin());
  };
  auto last = [](const std::vector<int>& counts) {
    const auto at =
        std::find_if(counts.rbegin(), counts.rend(), [](int n) { return n >= FewestWindowPixels; });
    return static_cast<int>(counts.rend() - at) - 1;
  };
  WindowBox box;
  box.x = first(cols);
  box.y = first(rows);
  box.width = std::max(0, last(cols) - box.x + 1);
  box.height = std::max(0, last(rows) - box.y + 1);
  return box;
}

// A window covers all when no more than a few of its pixels have the background's colour, as
// the edges of some letters do.
bool CoversAll(const Shot& output) {
  constexpr long FewPixels = 1000;
  return std::count(output.pixels.begin(), output.pixels.end(), CompositorBackground) < FewPixels;
}

// The window's inside on the compositor's output: within its frame, or all of the output when
// it shows full screen.
WindowBox InsideOnOutput(const Shot& output) {
  if (CoversAll(output)) return {0, 0, output.width, output.height};
  const WindowBox frame = CoveredBox(output);
  if (frame.width <= 2 * FrameSide) return {};
  return {frame.x + FrameSide, frame.y + FrameTitle, frame.width - 2 * FrameSide,
          frame.height - FrameTitle - FrameSide};
}

// The first start's message box, drawn in the toolkit's window grey over the game's screen.
bool MessageBoxShows(const Shot& output) {
  constexpr std::uint32_t WindowGrey = 0xEFEFEF;
  constexpr int ManyGreyPixels = 5000;
  const WindowBox inside = InsideOnOutput(output);
  int grey = 0;
  for (int y = inside.y + MenuBarAtMost; y < inside.y + inside.height; ++y)
    for (int x = inside.x; x < inside.x + inside.width; ++x) grey += output.At(x, y) == WindowGrey;
  return grey >= ManyGreyPixels;
}

// True when the toolkit draws the frame around the window's inside as that of the window that
// has the keyboard: its title and buttons black, where on the others they are grey. The pointer,
// drawn over the frame, holds fewer black pixels than those.
bool FrameDrawnActive(const Shot& output, const WindowBox& inside) {
  constexpr int ManyBlackPixels = 50;
  int black = 0;
  for (int y = inside.y - FrameTitle; y < inside.y; ++y)
    for (int x = inside.x; x < inside.x + inside.width; ++x) black += output.At(x, y) == 0x000000;
  return black >= ManyBlackPixels;
}

// The title shows when its white fills much of the output.
bool TitleShows(const Shot& output) {
  constexpr long ManyWhitePixels = 100000;
  return std::count(output.pixels.begin(), output.pixels.end(), TitleWhite) > ManyWhitePixels;
}

// The box of the play screen's back colour, which fills the side panel and the strip left of
// the field. Empty when no game shows.
Shot PlayArea(const Shot& output) {
  int left = output.width, top = output.height, right = -1, bottom = -1, count = 0;
  for (int y = 0; y < output.height; ++y)
    for (int x = 0; x < output.width; ++x) {
      if (output.At(x, y) != PlayBackColour) continue;
      ++count;
      left = std::min(left, x);
      right = std::max(right, x);
      top = std::min(top, y);
      bottom = std::max(bottom, y);
    }
  Shot area;
  constexpr int FewestPanelPixels = 20000;
  if (count < FewestPanelPixels) return area;
  area.width = right - left + 1;
  area.height = bottom - top + 1;
  area.rootX = output.rootX + left;
  area.rootY = output.rootY + top;
  for (int y = top; y <= bottom; ++y)
    for (int x = left; x <= right; ++x) area.pixels.push_back(output.At(x, y));
  return area;
}

}  // namespace

bool ReachTitleMenu(DesktopSession& session, GameCopy& game) {
  Display* d = session.X();
  const unsigned enter = session.KeycodeOf("Return");
  // The first start of a copy creates its record file and says so in a box; Enter answers it.
  // Enter is given once the box has the keyboard, and again only while the box still waits for
  // it: one given after the box was answered would go on to the title menu and start a game.
  std::function<bool()> answered;
  std::function<bool()> boxWaits;
  if (session.Wayland()) {
    // The title's white and a window that is still being painted show the toolkit's grey too,
    // as the box does; the box is there only once the record file is. The title menu's items
    // are written once the box has been answered.
    const fs::path records = fs::path(game.Folder()) / RecordFileName;
    answered = [&session] { return TitleMenuShows(OutputShot(session)); };
    boxWaits = [&session, records] {
      if (!fs::exists(records)) return false;
      const Shot output = OutputShot(session);
      return TitleShows(output) && MessageBoxShows(output) && !TitleMenuShows(output);
    };
  } else {
    if (!WaitFor([&] { return game.FindWindow() != 0; })) return false;
    if (!WaitFor([&] { return ManagedWindows(d, game.Pid()) >= 2; })) return false;
    answered = [d, &game] { return ManagedWindows(d, game.Pid()) == 1; };
    boxWaits = [d, &game] {
      const XWindowId focused = FocusedWindowOf(d, game.Pid());
      return focused != 0 && focused != game.Window() && ManagedWindows(d, game.Pid()) >= 2;
    };
  }
  // On X11 the box's focus tells when it takes the keys; on Wayland a box that shows may take
  // the keyboard a moment later, on a loaded machine after the first Enter.
  for (int attempt = 0; attempt < 4; ++attempt) {
    bool done = false;
    if (!WaitFor([&] {
          done = answered();
          return done || boxWaits();
        }))
      return false;
    if (!done) {
      session.TapKey(enter);
      done = WaitFor(answered, std::chrono::seconds(6));
    }
    // On Wayland the answered box may show a moment longer; the windows are looked at alone.
    if (done)
      return !session.Wayland() || WaitFor([&] { return !MessageBoxShows(OutputShot(session)); });
  }
  return false;
}

Shot GameShot(DesktopSession& session, GameCopy& game) {
  if (!session.Wayland()) return TakeShot(session.X(), game.Window());
  return PlayArea(OutputShot(session));
}

WindowBox GameBox(DesktopSession& session, GameCopy& game) {
  if (!session.Wayland()) return BoxOf(session.X(), game.FindWindow());
  return InsideOnOutput(OutputShot(session));
}

Shot WindowShot(DesktopSession& session, GameCopy& game) {
  if (!session.Wayland()) return TakeShot(session.X(), game.FindWindow());
  const Shot output = OutputShot(session);
  const WindowBox inside = InsideOnOutput(output);
  Shot shot;
  shot.width = inside.width;
  shot.height = inside.height;
  shot.rootX = inside.x;
  shot.rootY = inside.y;
  for (int y = inside.y; y < inside.y + inside.height; ++y)
    for (int x = inside.x; x < inside.x + inside.width; ++x) shot.pixels.push_back(output.At(x, y));
  return shot;
}

bool GameFillsScreen(DesktopSession& session, GameCopy& game) {
  if (session.Wayland()) return CoversAll(OutputShot(session));
  const WindowBox box = BoxOf(session.X(), game.FindWindow());
  const Screen* screen = DefaultScreenOfDisplay(session.X());
  return box.width == WidthOfScreen(screen) && box.height == HeightOfScreen(screen);
}

namespace {
// Where the compositor's frame has the game's close box, in the root's pixels.
std::pair<int, int> CloseBoxOf(DesktopSession& session, GameCopy& game) {
  const WindowBox inside = GameBox(session, game);
  return {inside.x + inside.width + FrameSide - FrameCloseFromRight,
          inside.y - FrameTitle + FrameBoxesY};
}
}  // namespace

void CloseGame(DesktopSession& session, GameCopy& game) {
  if (!session.Wayland()) {
    AskToClose(session.X(), game.Window());
    return;
  }
  const auto [x, y] = CloseBoxOf(session, game);
  session.ClickAt(x, y);
}

void PointAtCloseBox(DesktopSession& session, GameCopy& game) {
  if (!session.Wayland()) return;
  const auto [x, y] = CloseBoxOf(session, game);
  session.MovePointerTo(x, y);
}

void ResizeGame(DesktopSession& session, GameCopy& game, int width, int height) {
  constexpr int Corner = 10;
  if (!session.Wayland()) {
    MoveAndResize(session.X(), game.Window(), Corner, Corner, width, height);
    return;
  }
  // The title bar moves the window, the frame's bottom-right corner sizes it. On a busy machine
  // weston now and then misses a drag (the press lands before the pointer has entered the frame):
  // a drag whose effect does not show is made again.
  constexpr int Tries = 3;
  constexpr auto DragShows = std::chrono::seconds(5);
  for (int attempt = 0; attempt < Tries; ++attempt) {
    const WindowBox before = GameBox(session, game);
    if (before.x != Corner) {
      const int grabX = before.x + before.width / 2;
      const int grabY = before.y - FrameTitle + FrameBoxesY;
      session.DragFrom(grabX, grabY, grabX - before.x + Corner, grabY - before.y + Corner);
      WaitFor([&] { return GameBox(session, game).x == Corner; }, DragShows);
    }
    const WindowBox moved = GameBox(session, game);
    if (moved.width == width && moved.height == height) return;
    const int cornerX = moved.x + moved.width + FrameSide / 2;
    const int cornerY = moved.y + moved.height + FrameSide / 2;
    session.DragFrom(cornerX, cornerY, cornerX + width - moved.width,
                     cornerY + height - moved.height);
    if (WaitFor(
            [&] {
              const WindowBox sized = GameBox(session, game);
              return sized.width == width && sized.height == height;
            },
            DragShows))
      return;
  }
}

bool MenuShows(DesktopSession& session, GameCopy& game) {
  if (!session.Wayland()) return OpenPopups(session.X(), game.Pid()) > 0;
  // An open menu hangs below the menu bar at the window's left: the only neutral greys there are
  // its frame, its separators and the edges of its items' letters.
  const Shot output = OutputShot(session);
  const Shot area = PlayArea(output);
  constexpr int MenuWidth = 200;
  constexpr int MenuHeight = 160;
  constexpr int ManyGreyPixels = 150;
  int grey = 0;
  for (int y = area.rootY; y < area.rootY + MenuHeight; ++y)
    for (int x = area.rootX; x < area.rootX + MenuWidth; ++x) {
      const std::uint32_t p = output.At(x, y);
      const std::uint32_t r = p >> 16, g = (p >> 8) & 0xFF, b = p & 0xFF;
      grey += r == g && g == b && r >= 60 && r <= 235;
    }
  return grey >= ManyGreyPixels;
}

void ClickInGame(DesktopSession& session, GameCopy& game, int x, int y) {
  const WindowBox inside = GameBox(session, game);
  session.ClickAt(inside.x + x, inside.y + y);
}

bool GameHasKeyboard(DesktopSession& session, GameCopy& game) {
  if (!session.Wayland()) {
    // The window found first: the history window is as large.
    const XWindowId window = game.Window() != 0 ? game.Window() : game.FindWindow();
    return window != 0 && FocusedWindowOf(session.X(), game.Pid()) == window;
  }
  const Shot output = OutputShot(session);
  // Full screen leaves no frame to tell by.
  if (CoversAll(output)) return true;
  return FrameDrawnActive(output, InsideOnOutput(output));
}

void TurnAwayAndBack(DesktopSession& session, const std::string& runtimeDir) {
  // Longer than the toolkit waits on X11 for the keyboard to come back before it tells the window
  // it lost it: a glance away and back within that wait is no loss. The player stays away that
  // long on purpose, counted from when the other window has the keyboard.
  constexpr std::chrono::milliseconds AwayFor(1000);
  if (!session.Wayland()) {
    const XWindowId other = ShowOtherWindow(session.X());
    std::this_thread::sleep_for(AwayFor);
    XDestroyWindow(session.X(), other);
    XFlush(session.X());
    return;
  }
  // The compositor gives the keyboard to a window that newly shows, and back to the one below
  // when it goes. The game's window is the only one before: its frame is found there.
  const WindowBox game = InsideOnOutput(OutputShot(session));
  fs::create_directories(runtimeDir);
  const pid_t other = session.Start("weston-simple-shm", runtimeDir);
  WaitFor([&] { return !FrameDrawnActive(OutputShot(session), game); });
  std::this_thread::sleep_for(AwayFor);
  ::kill(other, SIGTERM);
  ::waitpid(other, nullptr, 0);
}

bool PlayFromTitleMenu(DesktopSession& session, GameCopy& game, double scale) {
  const unsigned enter = session.KeycodeOf("Return");
  // Enter on the title menu starts a free game once the menu's items show (the menu reads the
  // keys from then on) and the game's window has the keyboard, which the first start's box
  // hands back a moment after it goes. A press lost all the same is given again until the
  // game's screen shows.
  auto playing = [&] { return GameView(GameShot(session, game), scale).Playing(); };
  auto ready = [&] {
    return TitleMenuShows(WindowShot(session, game)) && GameHasKeyboard(session, game);
  };
  bool shown = false;
  for (int attempt = 0; attempt < 10 && !shown; ++attempt) {
    if (!WaitFor([&] {
          shown = playing();
          return shown || ready();
        }))
      return false;
    if (shown) break;
    session.TapKey(enter);
    shown = WaitFor(playing, std::chrono::seconds(5));
  }
  // The field and its cursor show from the start of the intro, under its texts; the game's keys
  // count only once they are gone.
  return shown && WaitFor([&] { return PastTheIntro(GameView(GameShot(session, game), scale)); });
}

bool StartFreeGame(DesktopSession& session, GameCopy& game, double scale) {
  return ReachTitleMenu(session, game) && PlayFromTitleMenu(session, game, scale);
}
