#include "frontend/command_line.h"

#include <algorithm>
#include <string_view>

namespace {

constexpr int UsageError = 2;
constexpr std::string_view VerifyOption = "--verify";
constexpr const char* Usage =
    "使い方: poromuni [-h | --help | -v | --version | FILE | --verify FILE]\n"
    "                 [-platform xcb などツールキットのオプション]\n"
    "ぽろむに: キーボードかゲームコントローラーで遊ぶパズルゲーム。オプションなしで起動すると\n"
    "ウィンドウを開きます。\n"
    "  -h, --help       この説明を表示して終わる\n"
    "  -v, --version    版を表示して終わる\n"
    "  FILE             ウィンドウを開き、リプレイ FILE (.poromuni-replay) を再生する\n"
    "  --verify FILE    リプレイ FILE をウィンドウなしでもう一度遊び、モード、得点、スクロールと\n"
    "                   最大消しを表示する。壊れているか記録どおりに進まないときは 0 以外で終わる\n"
    "  -platform NAME   ウィンドウシステム: xcb (X11) か wayland。省略するとデスクトップのもの\n";
constexpr const char* Keys =
    "\nキー:\n"
    "  矢印キー、テンキー、@ ; : ]   カーソルを動かす\n"
    "  Space を押しながら方向        カーソルの下の塊を 1 マス押す\n"
    "  Z X C V B N M を押している間  塊を持ち上げる (Shift Chance を 1 つ使う)。離すと置く\n"
    "  一番下の段で Down             すぐにせり上げる (1 段 50 点)\n"
    "  Enter、Escape か P            ポーズ\n"
    "  F11                           全画面と元の大きさを切り替える\n"
    "\nゲームコントローラー: 十字キーか左スティックで動かし、A で押す (Space)、X と B "
    "で持ち上げる\n"
    "(Z と X)、Start でポーズ (Enter)、Back は Escape。\n";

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
  std::fprintf(err, "poromuni: 「%s」というオプションはありません\n%s", what, Usage);
  return UsageError;
}

int RefuseWithoutFile(std::FILE* err, std::string_view option) {
  std::fprintf(err, "poromuni: 「%.*s」の後にファイルを指定してください\n%s",
               static_cast<int>(option.size()), option.data(), Usage);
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
        "\n得点の記録を置けるフォルダーがないため、記録はゲームを終えるまでしか残りません。\n",
        out);
  } else {
    std::fprintf(out, "\n得点の記録: %s\n", records.c_str());
  }
  return 0;
}
