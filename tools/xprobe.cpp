// Drives and watches the game on an X display for the measuring scripts (see measure.sh):
//   xprobe taps SECONDS PER_SECOND        taps Right and Left in turn, evenly spaced
//   xprobe hold MS KEY...                 holds the keys (X key names) together for MS
//   xprobe latency WINDOW COUNT           key press to the first changed pixel of WINDOW, looking
//                                         only where the first presses showed first
//   xprobe deadlines TRACE                how late the game's timed steps started (from its trace)
//   xprobe close WINDOW PID               asks WINDOW to close, as its close box does, and times
//                                         until the program PID has ended
//   xprobe firstframe PROGRAM [ARG...]    starts PROGRAM (its output going to standard error) and
//                                         times until its window is mapped and until the window
//                                         shows its first drawn frame; leaves it running
// Keys go in through the XTest extension, as a real keyboard's would; pixels are read back with
// MIT-SHM so that one look at the window costs little.
#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/extensions/XShm.h>
#include <X11/extensions/XTest.h>
#include <sys/ipc.h>
#include <sys/shm.h>
#include <sys/types.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iterator>
#include <map>
#include <optional>
#include <set>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;

double MsSince(Clock::time_point start) {
  return std::chrono::duration<double, std::milli>(Clock::now() - start).count();
}

void SleepMs(double ms) {
  std::this_thread::sleep_for(std::chrono::duration<double, std::milli>(ms));
}

double Quantile(std::vector<double> values, double q) {
  if (values.empty()) return 0.0;
  std::sort(values.begin(), values.end());
  const auto at = static_cast<std::size_t>(q * static_cast<double>(values.size() - 1) + 0.5);
  return values[std::min(at, values.size() - 1)];
}

Display* OpenDisplay() {
  Display* display = XOpenDisplay(nullptr);
  if (display == nullptr) {
    std::fprintf(stderr, "xprobe: cannot open the display\n");
    std::exit(2);
  }
  int event = 0, error = 0, major = 0, minor = 0;
  if (!XTestQueryExtension(display, &event, &error, &major, &minor)) {
    std::fprintf(stderr, "xprobe: the display has no XTest\n");
    std::exit(2);
  }
  return display;
}

void SendKey(Display* display, const char* name, bool down) {
  const KeySym sym = XStringToKeysym(name);
  const KeyCode code = sym == NoSymbol ? 0 : XKeysymToKeycode(display, sym);
  if (code == 0) {
    std::fprintf(stderr, "xprobe: no key named %s\n", name);
    std::exit(2);
  }
  XTestFakeKeyEvent(display, code, down ? True : False, CurrentTime);
  XFlush(display);
}

int Taps(int argc, char** argv) {
  if (argc < 4) return 1;
  const double seconds = std::atof(argv[2]);
  const double perSecond = std::atof(argv[3]);
  Display* display = OpenDisplay();
  const double periodMs = 1000.0 / perSecond;
  const auto start = Clock::now();
  for (int i = 0; MsSince(start) < seconds * 1000.0; ++i) {
    const char* key = i % 2 == 0 ? "Right" : "Left";
    SendKey(display, key, true);
    SleepMs(periodMs / 2);
    SendKey(display, key, false);
    const double next = (i + 1) * periodMs - MsSince(start);
    if (next > 0) SleepMs(next);
  }
  XCloseDisplay(display);
  return 0;
}

int Hold(int argc, char** argv) {
  if (argc < 4) return 1;
  Display* display = OpenDisplay();
  for (int i = 3; i < argc; ++i) {
    SendKey(display, argv[i], true);
    SleepMs(30);  // so that the game sees the keys in the order given
  }
  SleepMs(std::atof(argv[2]));
  for (int i = argc - 1; i >= 3; --i) SendKey(display, argv[i], false);
  XSync(display, False);
  XCloseDisplay(display);
  return 0;
}

// A part of a window, in its pixels.
struct Box {
  int x = 0, y = 0, width = 0, height = 0;
};

Box WholeOf(Display* display, Window window) {
  XWindowAttributes attributes;
  XGetWindowAttributes(display, window, &attributes);
  return {0, 0, attributes.width, attributes.height};
}

// One shared-memory picture of a window, or of a part of it, grabbed again on every Look().
class WindowPicture {
 public:
  WindowPicture(Display* display, Window window, Box part)
      : display_(display), window_(window), part_(part) {
    XWindowAttributes attributes;
    XGetWindowAttributes(display, window, &attributes);
    image_ = XShmCreateImage(display, attributes.visual, static_cast<unsigned>(attributes.depth),
                             ZPixmap, nullptr, &shm_, static_cast<unsigned>(part.width),
                             static_cast<unsigned>(part.height));
    shm_.shmid =
        shmget(IPC_PRIVATE, static_cast<std::size_t>(image_->bytes_per_line) * image_->height,
               IPC_CREAT | 0600);
    shm_.shmaddr = image_->data = static_cast<char*>(shmat(shm_.shmid, nullptr, 0));
    shm_.readOnly = False;
    XShmAttach(display, &shm_);
    XSync(display, False);
    shmctl(shm_.shmid, IPC_RMID, nullptr);
  }
  ~WindowPicture() {
    XShmDetach(display_, &shm_);
    XDestroyImage(image_);
    shmdt(shm_.shmaddr);
  }
  // Grabs the window into `pixels`, which keeps its buffer from one look to the next, and
  // returns when the look was asked for: the server takes the picture as it answers, so a change
  // that a look shows happened before then (and after the previous look was asked for).
  Clock::time_point Look(std::vector<std::uint32_t>& pixels) {
    const auto asked = Clock::now();
    XShmGetImage(display_, window_, image_, part_.x, part_.y, AllPlanes);
    const auto width = static_cast<std::size_t>(image_->width);
    pixels.resize(width * static_cast<std::size_t>(image_->height));
    for (int y = 0; y < image_->height; ++y)
      std::memcpy(&pixels[static_cast<std::size_t>(y) * width],
                  image_->data + static_cast<std::size_t>(y) * image_->bytes_per_line, width * 4);
    return asked;
  }

 public:
  int Width() const { return part_.width; }
  const Box& Part() const { return part_; }

 private:
  Display* display_;
  Window window_;
  Box part_;
  XImage* image_ = nullptr;
  XShmSegmentInfo shm_{};
};

// Pixels that change by themselves (the cursor's pulse) are found by watching the window for a
// while before each press; a change anywhere else after the press is the press's doing.
std::vector<std::uint8_t> RestlessPixels(WindowPicture& picture, std::vector<std::uint32_t>& last,
                                         double watchMs) {
  std::vector<std::uint8_t> restless(last.size(), 0);
  std::vector<std::uint32_t> now;
  const auto start = Clock::now();
  while (MsSince(start) < watchMs) {
    picture.Look(now);
    for (std::size_t i = 0; i < now.size(); ++i) restless[i] |= now[i] != last[i] ? 1 : 0;
    last.swap(now);
    SleepMs(1);
  }
  return restless;
}

// The squares of this size that a press changed.
constexpr int TileSize = 32;
using Tiles = std::set<std::pair<int, int>>;

// The tiles of the window in which pixels changed where the window holds still; empty when none
// did.
Tiles ChangedWhereStill(const WindowPicture& picture, const std::vector<std::uint32_t>& now,
                        const std::vector<std::uint32_t>& last,
                        const std::vector<std::uint8_t>& restless) {
  const auto width = static_cast<std::size_t>(picture.Width());
  Tiles changed;
  for (std::size_t p = 0; p < now.size(); ++p) {
    if (restless[p] != 0 || now[p] == last[p]) continue;
    changed.emplace((picture.Part().x + static_cast<int>(p % width)) / TileSize,
                    (picture.Part().y + static_cast<int>(p / width)) / TileSize);
  }
  return changed;
}

// Presses the key and looks until the window changes where it held still (for up to 200 ms);
// gives the delay from the press to the look that saw it (negative when none did) and the box
// of what that look saw changed.
double PressAndSee(Display* display, WindowPicture& picture, const char* key,
                   std::vector<double>& looks, Tiles& seen) {
  std::vector<std::uint32_t> last, now;
  picture.Look(last);
  const std::vector<std::uint8_t> restless = RestlessPixels(picture, last, 120);
  const auto pressed = Clock::now();
  SendKey(display, key, true);
  double delay = -1;
  while (MsSince(pressed) < 200) {
    const auto asked = picture.Look(now);
    looks.push_back(MsSince(asked));
    seen = ChangedWhereStill(picture, now, last, restless);
    if (!seen.empty()) {
      delay = std::max(0.0, std::chrono::duration<double, std::milli>(asked - pressed).count());
      break;
    }
    // A breath between looks, so that the server is not kept from the game's drawing.
    SleepMs(0.2);
  }
  SleepMs(30);
  SendKey(display, key, false);
  SleepMs(60);
  return delay;
}

int Latency(int argc, char** argv) {
  if (argc < 4) return 1;
  const Window window = std::strtoul(argv[2], nullptr, 0);
  const int count = std::atoi(argv[3]);
  Display* display = OpenDisplay();
  std::vector<double> delays, looks, learningLooks;
  {
    // A look at a large window takes milliseconds, which bounds how finely a delay is known. So
    // the first presses, looking at the whole window, find a square that every press changes
    // in the first look that sees it change at all; the presses that count look only there.
    constexpr int LearningPresses = 4;
    const Box whole = WholeOf(display, window);
    std::optional<Tiles> always;
    {
      WindowPicture picture(display, window, whole);
      for (int i = 0; i < LearningPresses; ++i) {
        Tiles seen;
        if (PressAndSee(display, picture, i % 2 == 0 ? "Right" : "Left", learningLooks, seen) < 0)
          continue;
        if (!always) always = seen;
        Tiles both;
        std::set_intersection(always->begin(), always->end(), seen.begin(), seen.end(),
                              std::inserter(both, both.begin()));
        always = both;
      }
    }
    Box watched = whole;
    if (always && !always->empty()) {
      const auto [col, row] = *always->begin();
      watched = {col * TileSize, row * TileSize, std::min(TileSize, whole.width - col * TileSize),
                 std::min(TileSize, whole.height - row * TileSize)};
    }
    WindowPicture picture(display, window, watched);
    for (int i = 0; i < count; ++i) {
      Tiles seen;
      const double delay =
          PressAndSee(display, picture, i % 2 == 0 ? "Right" : "Left", looks, seen);
      if (delay >= 0) delays.push_back(delay);
    }
  }
  XCloseDisplay(display);
  // How long one look takes bounds how finely the delays are known.
  std::printf("latency n=%zu median=%.2f p95=%.2f look=%.2f ms\n", delays.size(),
              Quantile(delays, 0.5), Quantile(delays, 0.95), Quantile(looks, 0.5));
  return delays.empty() ? 1 : 0;
}

void PrintLateness(const std::string& name, const std::vector<double>& values) {
  std::printf("%s n=%zu median=%.2f p95=%.2f worst=%.2f ms late\n", name.c_str(), values.size(),
              Quantile(values, 0.5), Quantile(values, 0.95),
              *std::max_element(values.begin(), values.end()));
}

// Reads the game's deadline trace: lines "what delay due startUs lateUs". Steps due before the
// loop began (the ones the intro held back) are left out.
int Deadlines(int argc, char** argv) {
  if (argc < 3) return 1;
  std::ifstream in(argv[2]);
  std::map<std::string, std::vector<double>> late;
  std::vector<double> pushStarts;
  long long loopStartUs = -1;
  std::string line;
  while (std::getline(in, line)) {
    std::istringstream fields(line);
    std::string what;
    long long delay = 0, due = 0, startUs = 0, lateUs = 0;
    if (!(fields >> what >> delay >> due >> startUs >> lateUs)) continue;
    if (what == "loop") {
      loopStartUs = startUs;
      pushStarts.clear();
      continue;
    }
    if (loopStartUs < 0 || startUs - lateUs < loopStartUs) continue;
    // Key repeats go by their delay; the creep's interval shrinks as the game goes on.
    const std::string name = what == "repeat" ? what + std::to_string(delay) : what;
    late[name].push_back(static_cast<double>(lateUs) / 1000.0);
    if (what == "repeat" && delay == 136) pushStarts.push_back(static_cast<double>(startUs) / 1e3);
  }
  std::vector<double> all;
  for (const auto& [name, values] : late) {
    PrintLateness(name, values);
    all.insert(all.end(), values.begin(), values.end());
  }
  if (!all.empty()) PrintLateness("steps", all);
  std::vector<double> periods;
  for (std::size_t i = 1; i < pushStarts.size(); ++i) {
    const double period = pushStarts[i] - pushStarts[i - 1];
    if (period < 250) periods.push_back(period);  // one hold: longer gaps are a new press
  }
  if (!periods.empty()) {
    std::printf("push-period n=%zu median=%.2f min=%.2f max=%.2f ms\n", periods.size(),
                Quantile(periods, 0.5), *std::min_element(periods.begin(), periods.end()),
                *std::max_element(periods.begin(), periods.end()));
  }
  return 0;
}

// Whether the program has ended: gone, or a zombie that its parent (the shell that started it,
// not this probe) has not waited for yet.
bool Ended(pid_t pid) {
  if (::kill(pid, 0) != 0 && errno == ESRCH) return true;
  std::ifstream stat("/proc/" + std::to_string(pid) + "/stat");
  std::string line;
  if (!std::getline(stat, line)) return true;
  // The state follows the program's name, which is in brackets and may hold anything.
  const auto name = line.rfind(')');
  if (name == std::string::npos || name + 2 >= line.size()) return true;
  const char state = line[name + 2];
  return state == 'Z' || state == 'X';
}

// Set when the server reports an error for a request of ours: the window is gone already.
bool requestFailed = false;

int NoteError(Display*, XErrorEvent*) {
  requestFailed = true;
  return 0;
}

// Sends the window the window manager's WM_DELETE_WINDOW, as a close box does, and looks every
// millisecond, for up to 30 s, whether the program has ended.
int Close(int argc, char** argv) {
  if (argc < 4) return 1;
  const Window window = std::strtoul(argv[2], nullptr, 0);
  const auto pid = static_cast<pid_t>(std::atol(argv[3]));
  if (window == 0 || pid <= 0) return 1;
  if (Ended(pid)) {
    std::fprintf(stderr, "xprobe: program %d ended before its window was closed\n", pid);
    return 2;
  }
  Display* display = OpenDisplay();
  XSetErrorHandler(NoteError);
  XEvent event{};
  event.xclient.type = ClientMessage;
  event.xclient.window = window;
  event.xclient.message_type = XInternAtom(display, "WM_PROTOCOLS", False);
  event.xclient.format = 32;
  event.xclient.data.l[0] = static_cast<long>(XInternAtom(display, "WM_DELETE_WINDOW", False));
  event.xclient.data.l[1] = CurrentTime;
  const auto asked = Clock::now();
  XSendEvent(display, window, False, NoEventMask, &event);
  XSync(display, False);
  if (requestFailed) {
    std::fprintf(stderr, "xprobe: no window %#lx to close\n", window);
    XCloseDisplay(display);
    return 2;
  }
  constexpr double LongestMs = 30000;
  while (!Ended(pid) && MsSince(asked) < LongestMs) SleepMs(1);
  const double ms = MsSince(asked);
  XCloseDisplay(display);
  if (!Ended(pid)) {
    std::fprintf(stderr, "xprobe: program %d still runs %.0f ms after its window was closed\n", pid,
                 ms);
    return 2;
  }
  std::printf("close ms=%.2f\n", ms);
  return 0;
}

// Starts the program with its standard output on standard error; its id, or -1.
pid_t Launch(char** argv) {
  const pid_t pid = fork();
  if (pid == 0) {
    dup2(STDERR_FILENO, STDOUT_FILENO);
    execvp(argv[0], argv);
    std::_Exit(127);
  }
  return pid;
}

// The program's window as the window manager and the probe see it: a viewable window that
// names the program's id in _NET_WM_PID, found anywhere below the root (a window manager puts
// it in a frame of its own); 0 while there is none.
Window WindowOf(Display* display, Window top, Atom pidAtom, pid_t pid) {
  Window root = 0, parent = 0, *children = nullptr;
  unsigned count = 0;
  if (XQueryTree(display, top, &root, &parent, &children, &count) == 0) return 0;
  Window found = 0;
  for (unsigned i = 0; i < count && found == 0; ++i) {
    Atom type = 0;
    int format = 0;
    unsigned long items = 0, left = 0;
    unsigned char* value = nullptr;
    if (XGetWindowProperty(display, children[i], pidAtom, 0, 1, False, XA_CARDINAL, &type, &format,
                           &items, &left, &value) == Success &&
        value != nullptr && items == 1 && format == 32 &&
        static_cast<pid_t>(*reinterpret_cast<unsigned long*>(value)) == pid) {
      XWindowAttributes attributes;
      if (XGetWindowAttributes(display, children[i], &attributes) != 0 &&
          attributes.map_state == IsViewable)
        found = children[i];
    }
    if (value != nullptr) XFree(value);
    if (found == 0) found = WindowOf(display, children[i], pidAtom, pid);
  }
  if (children != nullptr) XFree(children);
  return found;
}

// A window shows its first drawn frame once most of its middle (below any menu bar, away from
// the edges, where a full screen's picture is) is no longer the black of the server's background
// (the script starts the server with -br): until its program draws, a window shows that black.
bool ShowsAPicture(Display* display, Window window) {
  XWindowAttributes attributes;
  if (XGetWindowAttributes(display, window, &attributes) == 0 || attributes.width < 4 ||
      attributes.height < 4)
    return false;
  const int width = attributes.width / 2, height = attributes.height / 2;
  XImage* image =
      XGetImage(display, window, attributes.width / 4, attributes.height / 4,
                static_cast<unsigned>(width), static_cast<unsigned>(height), AllPlanes, ZPixmap);
  if (image == nullptr) return false;
  constexpr int Step = 4;
  int looked = 0, drawn = 0;
  for (int y = 0; y < height; y += Step)
    for (int x = 0; x < width; x += Step) {
      ++looked;
      if ((XGetPixel(image, x, y) & 0xffffff) != 0) ++drawn;
    }
  XDestroyImage(image);
  return 2 * drawn > looked;
}

// Looks every millisecond, for up to 30 s, first for the program's window and then for its first
// drawn picture; the times are from just before the program was started.
int FirstFrame(int argc, char** argv) {
  if (argc < 3) return 1;
  Display* display = OpenDisplay();
  XSetErrorHandler(NoteError);
  const Atom pidAtom = XInternAtom(display, "_NET_WM_PID", False);
  const auto start = Clock::now();
  const pid_t pid = Launch(argv + 2);
  if (pid < 0) return 2;
  constexpr double LongestMs = 30000;
  Window window = 0;
  double mapped = -1, drawn = -1;
  while (drawn < 0 && MsSince(start) < LongestMs && !Ended(pid)) {
    if (window == 0) {
      window = WindowOf(display, DefaultRootWindow(display), pidAtom, pid);
      if (window != 0) mapped = MsSince(start);
    }
    if (window != 0 && ShowsAPicture(display, window)) drawn = MsSince(start);
    if (drawn < 0) SleepMs(1);
  }
  XCloseDisplay(display);
  if (drawn < 0) {
    std::printf("first-frame pid=%d failed\n", pid);
    return 2;
  }
  std::printf("first-frame pid=%d window=%#lx mapped=%.2f drawn=%.2f ms\n", pid, window, mapped,
              drawn);
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  const std::string mode = argc > 1 ? argv[1] : "";
  int status = 1;
  if (mode == "taps") status = Taps(argc, argv);
  if (mode == "hold") status = Hold(argc, argv);
  if (mode == "latency") status = Latency(argc, argv);
  if (mode == "deadlines") status = Deadlines(argc, argv);
  if (mode == "close") status = Close(argc, argv);
  if (mode == "firstframe") status = FirstFrame(argc, argv);
  if (status == 1 && argc < 3) std::fprintf(stderr, "usage: see the head of tools/xprobe.cpp\n");
  return status;
}
