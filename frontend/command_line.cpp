#include "frontend/command_line.h"

#include <algorithm>
#include <string_view>

namespace {

constexpr int UsageError = 2;
constexpr std::string_view VerifyOption = "--verify";
constexpr const char* Usage =
    "Usage: poromuni [-h | --help | -v | --version | FILE | --verify FILE]\n"
    "                [toolkit options such as -platform xcb]\n"
    "ぽろむに, a puzzle game for the keyboard or a game controller. Started without options,\n"
    "it opens its window.\n"
    "  -h, --help       show this help and exit\n"
    "  -v, --version    show the version and exit\n"
    "  FILE             open the window and play the replay FILE (.poromuni-replay)\n"
    "  --verify FILE    play the replay FILE again with no window, print its mode, score,\n"
    "                   rises and biggest pop, and exit non-zero when it is damaged or does\n"
    "                   not play\n"
    "  -platform NAME   the window system: xcb (X11) or wayland; the desktop's own when left out\n";
constexpr const char* Keys =
    "\nKeys:\n"
    "  arrow keys, numeric keypad, @ ; : ]   move the cursor\n"
    "  Space held + a direction              push the lump under the cursor one cell\n"
    "  Z X C V B N M held                    lift the lump (one Shift Chance); release to put it\n"
    "                                        down\n"
    "  Down in the bottom row                make the field rise at once, 50 points a row\n"
    "  Enter, Escape or P                    pause\n"
    "  F11                                   full screen, and back\n"
    "\nA game controller: the pad or the left stick moves, A pushes (Space), X and B lift\n"
    "(Z and X), Start pauses (Enter), Back is Escape.\n";

// The toolkit's standard options that take a value in the next argument, and those that stand
// alone.
constexpr std::string_view ToolkitOptionsWithValue[] = {
    "-platform",    "-platformpluginpath", "-platformtheme", "-plugin",  "-qwindowgeometry",
    "-qwindowicon", "-qwindowtitle",       "-session",       "-display", "-geometry",
    "-style",       "-stylesheet",         "-name",          "-title",   "-visual"};
constexpr std::string_view ToolkitFlags[] = {"-reverse", "-widgetcount", "-sync", "-nograb",
                                             "-dograb"};

// The toolkit takes its options with one dash or two, and a value also after "=".
std::string_view WithOneDash(std::string_view option) {
  if (option.size() > 2 && option.substr(0, 2) == "--") option.remove_prefix(1);
  return option;
}

bool Among(std::string_view option, const auto& names) {
  return std::find(std::begin(names), std::end(names), option) != std::end(names);
}

}  // namespace

int ToolkitArguments(int argc, const char* const* argv, int i) {
  std::string_view option = WithOneDash(argv[i]);
  if (Among(option, ToolkitFlags)) return 1;
  if (const auto equals = option.find('='); equals != std::string_view::npos) {
    option = option.substr(0, equals);
    return Among(option, ToolkitOptionsWithValue) || option == "-qmljsdebugger" ? 1 : 0;
  }
  return Among(option, ToolkitOptionsWithValue) && i + 1 < argc ? 2 : 0;
}

namespace {

bool IsHelp(std::string_view option) {
  return option == "--help" || option == "-h";
}
bool IsVersion(std::string_view option) {
  return option == "--version" || option == "-v";
}

int Refuse(std::FILE* err, const char* what) {
  std::fprintf(err, "poromuni: unknown option \"%s\"\n%s", what, Usage);
  return UsageError;
}

int RefuseWithoutFile(std::FILE* err, std::string_view option) {
  std::fprintf(err, "poromuni: option \"%.*s\" needs a FILE\n%s", static_cast<int>(option.size()),
               option.data(), Usage);
  return UsageError;
}

}  // namespace

std::optional<int> AnswerCommandLine(int argc, const char* const* argv, std::FILE* out,
                                     std::FILE* err,
                                     const std::function<std::string()>& recordFile) {
  std::optional<std::string_view> question;
  for (int i = 1; i < argc;) {
    const std::string_view option = argv[i];
    if ((IsHelp(option) || IsVersion(option)) && !question) {
      question = option;
      ++i;
      continue;
    }
    // A replay to watch, or to check: the window code reads them (see ReplayCommandOf).
    if (option == VerifyOption) {
      if (i + 1 == argc) return RefuseWithoutFile(err, option);
      i += 2;
      continue;
    }
    if (!option.empty() && option.front() != '-') {
      ++i;
      continue;
    }
    const int taken = ToolkitArguments(argc, argv, i);
    if (taken == 0) return Refuse(err, argv[i]);
    i += taken;
  }
  if (!question) return std::nullopt;
  if (IsVersion(*question)) {
    std::fprintf(out, "poromuni %s\n", POROMUNI_VERSION);
    return 0;
  }
  std::fputs(Usage, out);
  std::fputs(Keys, out);
  const std::string records = recordFile ? recordFile() : std::string();
  if (records.empty()) {
    std::fputs(
        "\nNo folder takes the record file: the records are kept only while the game "
        "runs.\n",
        out);
  } else {
    std::fprintf(out, "\nThe records are kept in %s\n", records.c_str());
  }
  return 0;
}
