#include "frontend/command_line.h"

#include <string_view>

namespace {

constexpr int UsageError = 2;
constexpr const char* Usage =
    "Usage: poromuni [--help | --version | FILE | --verify FILE]\n"
    "ぽろむに, a keyboard puzzle game. Started without options, it opens its window.\n"
    "  --help     show this help and exit\n"
    "  --version  show the version and exit\n"
    "  FILE       open the window and play the replay FILE (.poromuni-replay)\n"
    "  --verify FILE\n"
    "             play the replay FILE again with no window, print its mode, score, rises\n"
    "             and biggest pop, and exit non-zero when it is damaged or does not play\n";

}  // namespace

std::optional<int> AnswerCommandLine(int argc, const char* const* argv, std::FILE* out,
                                     std::FILE* err) {
  if (argc <= 1) return std::nullopt;
  const std::string_view option = argv[1];
  if (argc == 2 && option == "--help") {
    std::fputs(Usage, out);
    return 0;
  }
  if (argc == 2 && option == "--version") {
    std::fprintf(out, "poromuni %s\n", POROMUNI_VERSION);
    return 0;
  }
  // A known option followed by more is refused for what follows it.
  const bool known = option == "--help" || option == "--version";
  std::fprintf(err, "poromuni: unknown option \"%s\"\n%s", argv[known ? 2 : 1], Usage);
  return UsageError;
}
