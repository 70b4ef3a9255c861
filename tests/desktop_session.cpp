#include "tests/desktop_session.h"

#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/extensions/XTest.h>
#include <fcntl.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/resource.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <thread>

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

}  // namespace

ScratchFolder::ScratchFolder() {
  char scratch[] = "/tmp/poromuni-test-XXXXXX";
  if (::mkdtemp(scratch) != nullptr) path_ = scratch;
}

ScratchFolder::~ScratchFolder() {
  std::error_code ignored;
  if (!path_.empty()) fs::remove_all(path_, ignored);
}

BusyMachine::BusyMachine() {
  const unsigned cores = std::max(1u, std::thread::hardware_concurrency());
  for (unsigned i = 0; i <= cores; ++i)
    spinners_.emplace_back([this] {
      ::setpriority(PRIO_PROCESS, static_cast<id_t>(::syscall(SYS_gettid)), 5);
      while (!stop_.load(std::memory_order_relaxed)) {
      }
    });
}

BusyMachine::~BusyMachine() {
  stop_ = true;
  for (std::thread& spinner : spinners_) spinner.join();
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
  std::ofstream(config) << "[core]\nidle-time=0\n[shell]\npanel-position=none\nlocking=false\n"
                        << "background-color=0xff202020\n";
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
  if (!up) fault_ = "weston did not start";
  // Its output window takes the keys that XTest sends.
  XTestFakeMotionEvent(display_, -1, 10, 10, CurrentTime);
  XFlush(display_);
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
                            const std::vector<std::string>& extraEnv) {
  // Settings of its own too: a view size that the player chose must not change what the
  // tests see.
  std::vector<std::string> env = {"DISPLAY=" + displayName_, "QT_QPA_PLATFORM=xcb",
                                  "XDG_RUNTIME_DIR=" + runtimeDir,
                                  "XDG_CONFIG_HOME=" + runtimeDir + "/config"};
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
  const pid_t pid = Spawn({program}, env);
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
  std::this_thread::sleep_for(std::chrono::milliseconds(30));
  ReleaseKey(keycode);
}

void DesktopSession::ClickAt(int rootX, int rootY) {
  XTestFakeMotionEvent(display_, -1, rootX, rootY, CurrentTime);
  XFlush(display_);
  std::this_thread::sleep_for(std::chrono::milliseconds(50));
  XTestFakeButtonEvent(display_, 1, True, CurrentTime);
  XFlush(display_);
  std::this_thread::sleep_for(std::chrono::milliseconds(30));
  XTestFakeButtonEvent(display_, 1, False, CurrentTime);
  XFlush(display_);
}

GameCopy::GameCopy(DesktopSession& session, const std::string& folder,
                   const std::string& runtimeDir, const std::vector<std::string>& extraEnv)
    : session_(session) {
  fs::create_directories(folder);
  fs::create_directories(runtimeDir);
  fs::permissions(runtimeDir, fs::perms::owner_all);
  const fs::path program = fs::path(folder) / "poromuni";
  std::error_code ignored;
  // POROMUNI_PROGRAM runs these checks against another build of the game.
  const char* other = std::getenv("POROMUNI_PROGRAM");
  if (!fs::exists(program))
    fs::copy_file(other != nullptr ? other : POROMUNI_BINARY, program, ignored);
  pid_t pid = session.Start(program.string(), runtimeDir, extraEnv);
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
  if (::waitpid(pid_, nullptr, WNOHANG) == pid_) reaped_ = true;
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
  WaitFor([&] { return ActiveWindow(d) == w; }, std::chrono::seconds(10));
  return w;
}

GameView::GameView(Shot picture) : shot(std::move(picture)) {
  for (int y = 0; y < shot.height && y < 200; ++y)
    if (shot.At(2, y) == PlayBackColour) {
      screenTop = y;
      break;
    }
  if (screenTop < 0) return;
  pauseMenu = shot.At(FieldLeft + 240, screenTop + 400) == PausePanelColour &&
              shot.At(FieldLeft + 10, screenTop + 10) == 0x000000;
  // The cursor is the only square of pure red or pure green on the field.
  int left = 1 << 20;
  int right = -1;
  int top = 1 << 20;
  int bottom = -1;
  int count = 0;
  const int last = std::min(shot.height, screenTop + ScreenHeight);
  for (int y = screenTop; y < last; ++y)
    for (int x = FieldLeft; x < FieldLeft + FieldWidth; ++x) {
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
  if (intro || count < 200 || right - left > CellSize || bottom - top > CellSize) return;
  const int centreX = (left + right) / 2 - FieldLeft;
  const int centreY = (top + bottom) / 2 - screenTop;
  cursorCol = centreX / CellSize;
  // The field creeps up by up to 36 px between two rises.
  cursorRow = (centreY + 18) / CellSize;
  cursorFill = shot.At((left + right) / 2, (top + bottom) / 2);
  // The square stands 6 to 8 px inside its cell; the cell's own picture shows left of it.
  cellUnderCursor = shot.At(left - 4, (top + bottom) / 2);
}

bool ReachTitleMenu(DesktopSession& session, GameCopy& game) {
  Display* d = session.X();
  if (!WaitFor([&] { return game.FindWindow() != 0; })) return false;
  // The first start of a copy creates its record file and says so in a box; Enter answers it.
  if (!WaitFor([&] { return ManagedWindows(d, game.Pid()) >= 2; })) return false;
  session.TapKey(session.KeycodeOf("Return"));
  return WaitFor([&] { return ManagedWindows(d, game.Pid()) == 1; });
}

namespace {

constexpr std::uint32_t TitleWhite = 0xFFFFFF;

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

// On Wayland the game's windows are the compositor's: the title shows when its white fills
// much of the output, and the first start's box is answered by Enter until a game shows.
bool TitleShows(DesktopSession& session) {
  const Shot output = TakeShot(session.X(), DefaultRootWindowOf(session.X()));
  constexpr long ManyWhitePixels = 100000;
  return std::count(output.pixels.begin(), output.pixels.end(), TitleWhite) > ManyWhitePixels;
}

}  // namespace

Shot GameShot(DesktopSession& session, GameCopy& game) {
  if (!session.Wayland()) return TakeShot(session.X(), game.Window());
  return PlayArea(TakeShot(session.X(), DefaultRootWindowOf(session.X())));
}

bool StartFreeGame(DesktopSession& session, GameCopy& game) {
  if (session.Wayland() ? !WaitFor([&] { return TitleShows(session); })
                        : !ReachTitleMenu(session, game))
    return false;
  const unsigned enter = session.KeycodeOf("Return");
  // Enter on the title menu starts a free game; a press while the menu was not yet polling is
  // lost, so it is given again until the game's screen shows. On Wayland the first of them
  // answers the first start's box.
  auto playing = [&] { return GameView(GameShot(session, game)).Playing(); };
  bool shown = false;
  for (int attempt = 0; attempt < 10 && !shown; ++attempt) {
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    session.TapKey(enter);
    shown = WaitFor(playing, std::chrono::seconds(5));
  }
  // The intro's texts take 2.3 s; the game's keys count only after them.
  std::this_thread::sleep_for(std::chrono::milliseconds(2300));
  return shown && WaitFor([&] {
           const GameView view(GameShot(session, game));
           return view.cursorCol >= 0 && !view.intro;
         });
}
