// A private X desktop for tests that play the real program: its own Xvfb with the server's key
// auto-repeat on, optionally a window manager and a second keyboard layout, copies of the game
// in folders of their own, keys and clicks sent through XTest, and the window read back as
// pixels, as a player would see it.
#pragma once

#include <sys/types.h>

#include <atomic>
#include <chrono>
#include <cstdint>
#include <functional>
#include <ostream>
#include <string>
#include <thread>
#include <vector>

#include "tests/test_support.h"

using Display = struct _XDisplay;
using XWindowId = unsigned long;

struct DesktopOptions {
  bool windowManager = true;
  // Runs the game on a Wayland compositor (weston, on its X11 backend inside this X server, so
  // that it takes XTest keys) instead of on the X server itself; no X window manager then.
  bool wayland = false;
  std::string layout;  // an xkb layout such as "ru"; empty keeps the server's default
  std::string screen = "1024x768x24";  // the X screen's width, height and depth
};

// The display server the game runs on, for the tests that run on both.
enum class Server { X11, Wayland };
// The options with the game on that server.
DesktopOptions On(Server server, DesktopOptions options = {});
// The default options but for the X screen's size, or for the keyboard layout.
DesktopOptions WithScreen(const std::string& screen);
DesktopOptions WithLayout(const std::string& layout);
void PrintTo(Server server, std::ostream* os);
// A test's name part for the server.
const char* NameOf(Server server);

// Polls `done` until it holds or `timeout` passes; true when it held. Every check of these tests
// waits this way, so a slow machine only makes them slower.
bool WaitFor(const std::function<bool()>& done,
             std::chrono::milliseconds timeout = std::chrono::seconds(20));

// Milliseconds on a monotonic clock.
std::int64_t NowMs();

// Keeps every core of the machine busy at a lower priority while it lives, as a player's
// desktop often is: the X server's repeats then reach the game unevenly, and a game that reads
// a repeat as a release and a new press shows it.
class BusyMachine {
 public:
  BusyMachine();
  ~BusyMachine();
  BusyMachine(const BusyMachine&) = delete;
  BusyMachine& operator=(const BusyMachine&) = delete;

 private:
  std::atomic<bool> stop_{false};
  std::vector<std::thread> spinners_;
  std::thread keeper_;  // starts the loops once the machine-wide lock is this object's
};

class DesktopSession {
 public:
  explicit DesktopSession(DesktopOptions options = {});
  ~DesktopSession();
  DesktopSession(const DesktopSession&) = delete;
  DesktopSession& operator=(const DesktopSession&) = delete;

  // Empty when the session is up, else what went wrong.
  const std::string& Fault() const { return fault_; }
  Display* X() const { return display_; }
  // True when the game runs on the Wayland compositor, whose output is an X window here.
  bool Wayland() const { return !waylandSocket_.empty(); }
  // The X display's name, as DISPLAY takes it.
  const std::string& DisplayName() const { return displayName_; }

  // Runs a tool of the X desktop against this display and waits for it; true when it succeeded.
  bool RunTool(const std::vector<std::string>& argv);

  // Starts a program with this display, a fresh runtime directory, and the given folder as its
  // working directory; returns its process id.
  pid_t Start(const std::string& program, const std::string& runtimeDir,
              const std::vector<std::string>& extraEnv = {},
              const std::vector<std::string>& arguments = {});

  void PressKey(unsigned keycode);
  void ReleaseKey(unsigned keycode);
  void TapKey(unsigned keycode);
  unsigned KeycodeOf(const char* keysymName) const;
  void ClickAt(int rootX, int rootY);
  // On Wayland, returns once the compositor shows the pointer at its new place.
  void MovePointerTo(int rootX, int rootY);
  // Presses the pointer's button at one place and lets it go at another, moving in steps.
  void DragFrom(int rootX, int rootY, int toX, int toY);

 private:
  void StartCompositor(const std::string& screen);
  // The compositor follows the X pointer by its motions from where it last entered the output;
  // one that it took up late is off by the difference for good. A pointer grab taken and given
  // back makes it leave and enter again at the pointer's place.
  void LetCompositorFindThePointer();
  pid_t Spawn(const std::vector<std::string>& argv, const std::vector<std::string>& extraEnv,
              int displayFd = -1);
  std::string scratch_;
  std::string displayName_;
  Display* display_ = nullptr;
  pid_t server_ = 0;
  pid_t windowManager_ = 0;
  pid_t compositor_ = 0;
  std::string waylandSocket_;  // the compositor's socket, an absolute path; empty on X11
  std::vector<pid_t> started_;
  std::string fault_;
};

// A copy of the game in a folder of its own (so its record file stays out of the build), run in
// a session with a runtime directory of its own unless it shares one.
class GameCopy {
 public:
  GameCopy(DesktopSession& session, const std::string& folder, const std::string& runtimeDir,
           const std::vector<std::string>& extraEnv = {},
           const std::vector<std::string>& arguments = {});
  ~GameCopy();
  GameCopy(const GameCopy&) = delete;
  GameCopy& operator=(const GameCopy&) = delete;

  pid_t Pid() const { return pid_; }
  // The folder that the copy runs from, where its record file is.
  const std::string& Folder() const { return folder_; }
  bool Running();
  // Waits for the game's process to end; true when it did within the timeout.
  bool Ended(std::chrono::milliseconds timeout);
  // The exit status of a copy that has ended (128 + the signal for one that was killed), or -1.
  int ExitStatus() const { return exitStatus_; }
  // The game's top-level window once it is shown, or 0.
  XWindowId FindWindow();
  XWindowId Window() const { return window_; }

 private:
  DesktopSession& session_;
  std::string folder_;
  pid_t pid_ = 0;
  XWindowId window_ = 0;
  bool reaped_ = false;
  int exitStatus_ = -1;
};

// One picture of a window's inside, as 0xRRGGBB values.
struct Shot {
  int width = 0;
  int height = 0;
  int rootX = 0;  // where the window's top-left corner is on the screen
  int rootY = 0;
  std::vector<std::uint32_t> pixels;
  std::uint32_t At(int x, int y) const {
    return x >= 0 && y >= 0 && x < width && y < height ? pixels[y * width + x] : 0xFFFFFFFFu;
  }
};
Shot TakeShot(Display* display, XWindowId window);
// The X screen's root window, whose picture is the whole screen.
XWindowId DefaultRootWindowOf(Display* display);
// Where a window's inside is on the screen and how large it is, also where it reaches past the
// screen (which leaves no picture to take).
struct WindowBox {
  int x = 0;
  int y = 0;
  int width = 0;
  int height = 0;
};
WindowBox BoxOf(Display* display, XWindowId window);
// Writes the picture as a PPM file, to look at when a check fails.
void SaveShot(const Shot& shot, const std::string& path);

// Viewable top-level windows that the window manager does not manage (menus, tooltips) and that
// belong to the process.
int OpenPopups(Display* display, pid_t pid);
// The window that the window manager reports as active.
XWindowId ActiveWindow(Display* display);
// Asks the window manager to move and resize a window, as the player dragging its frame does.
void MoveAndResize(Display* display, XWindowId window, int x, int y, int width, int height);
// Asks a window to close, as its close box does: the window manager's WM_DELETE_WINDOW message.
void AskToClose(Display* display, XWindowId window);
// Maps a plain window of the test's own and waits until the window manager makes it active.
XWindowId ShowOtherWindow(Display* display);
// The top-level window of the process that has the X keyboard focus, or 0 when none of its
// windows has it.
XWindowId FocusedWindowOf(Display* display, pid_t pid);
// The window's title as the window manager reads it.
std::string TitleOf(Display* display, XWindowId window);
// True once the window manager has framed the window: it has told the window its frame's
// extents.
bool Framed(Display* display, XWindowId window);

// What a player sees of a game: where the game's screen starts below the menu bar, the
// cursor's cell, the pause menu. The picture shows the game at the view's scale: 1 at 等倍, or
// the fraction of a scaled desktop.
struct GameView {
  explicit GameView(Shot picture, double scale = 1);
  bool Playing() const { return screenTop >= 0; }
  int screenTop = -1;  // first row of the game's screen inside the window
  int cursorCol = -1;  // -1 when no cursor shows
  int cursorRow = -1;
  std::uint32_t cursorFill = 0;       // the cursor square's colour at its centre
  std::uint32_t cellUnderCursor = 0;  // the colour of the cell's picture beside the square
  bool pauseMenu = false;
  bool intro = false;  // "READY?" or "GO!!" shows
  double scale = 1;
  Shot shot;
};
// True once a game's intro is over and its keys count: the field shows with its cursor, and
// neither READY? nor GO!! nor the mode's name over the field's empty top shows. The intro begins
// with the mode's name over a field that already shows its cursor.
bool PastTheIntro(const GameView& view);
// True while the title menu's items show in the picture of the game's window.
bool TitleMenuShows(const Shot& window);

// Managed top-level windows of the process that show (its window, a message box).
int ManagedWindows(Display* display, pid_t pid);
// Waits for the game's title and answers the first-start message; true once it is answered.
bool ReachTitleMenu(DesktopSession& session, GameCopy& game);
// The rest speaks of the game's window alike on both servers: on X11 through the window's own
// properties and the window manager, on Wayland (where a client's windows are the compositor's)
// from the compositor's output and the frame that the toolkit draws around the window.

// Where the game's window inside (menu bar and game) is on the screen: the whole screen when it
// shows full screen. On Wayland the game's window must be the only one shown.
WindowBox GameBox(DesktopSession& session, GameCopy& game);
// The picture of the game's window inside, placed where GameBox says.
Shot WindowShot(DesktopSession& session, GameCopy& game);
// True when the game's window covers the whole screen.
bool GameFillsScreen(DesktopSession& session, GameCopy& game);
// Closes the game's window as its close box does.
void CloseGame(DesktopSession& session, GameCopy& game);
// Brings the pointer over the close box ahead of CloseGame, where a click closes the window:
// a compositor on a busy machine may take a press for one outside the frame when it comes
// before the pointer's entry has been handled.
void PointAtCloseBox(DesktopSession& session, GameCopy& game);
// Moves the game's window near the screen's top-left corner and gives its inside the size, as
// the player dragging its frame does.
void ResizeGame(DesktopSession& session, GameCopy& game, int width, int height);
// True while a menu of the window's menu bar is open.
bool MenuShows(DesktopSession& session, GameCopy& game);
// Clicks at a place of the game's window inside.
void ClickInGame(DesktopSession& session, GameCopy& game, int x, int y);
// True while the game's window has the keyboard: on X11 its input focus; on Wayland the toolkit
// draws the frame's title and buttons black on the window that has it, grey on the others.
bool GameHasKeyboard(DesktopSession& session, GameCopy& game);
// The player turns to another program: its window comes to the front over the game's and takes
// the keyboard; then it closes, and the game's window shows again.
void TurnAwayAndBack(DesktopSession& session, const std::string& runtimeDir);

// On the title menu, starts a free game with Enter; true once its intro is over and the field
// with its cursor shows. The game shows at the view's scale (see GameView).
bool PlayFromTitleMenu(DesktopSession& session, GameCopy& game, double scale = 1);
// Reaches the title menu and starts a free game there.
bool StartFreeGame(DesktopSession& session, GameCopy& game, double scale = 1);
// The game's screen as the player sees it: its window on X11; on Wayland the part of the
// compositor's output that the play screen fills (empty when no game shows there).
Shot GameShot(DesktopSession& session, GameCopy& game);
