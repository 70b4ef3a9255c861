#include "frontend/command_line.h"

#include <algorithm>
#include <string>
#include <string_view>

#include "platform/language.h"

namespace {

constexpr int UsageError = 2;
constexpr std::string_view VerifyOption = "--verify";
// Where the options' meanings start in the help, and where a meaning's further lines start.
constexpr std::size_t MeaningColumn = 19;
constexpr std::string_view OptionIndent = "  ";

// One option of the help: the option, then what it does in the language spoken, each further
// line of it under the first.
std::string OptionLine(std::string_view option, const std::string& meaning) {
  std::string line(OptionIndent);
  line += option;
  line.resize(std::max(line.size() + 1, MeaningColumn), ' ');
  for (char c : meaning) {
    line += c;
    if (c == '\n') line.append(MeaningColumn, ' ');
  }
  return line + '\n';
}

std::string Usage() {
  // The usage's second line stands under the first's options, wherever the translation puts them.
  return Said("CommandLine",
              "使い方: poromuni [-h | --help | -v | --version | FILE | --verify FILE]"
              "\n"
              "                 [-platform xcb などツールキットのオプション]") +
         "\n" +
         Said("CommandLine",
              "ぽろむに: "
              "キーボードかゲームコントローラーで遊ぶパズルゲーム。オプションなしで起動すると"
              "\n"
              "ウィンドウを開きます。") +
         "\n" + OptionLine("-h, --help", Said("CommandLine", "この説明を表示して終わる")) +
         OptionLine("-v, --version", Said("CommandLine", "版を表示して終わる")) +
         OptionLine("FILE", Said("CommandLine",
                                 "ウィンドウを開き、リプレイ FILE (.poromuni-replay) を再生する")) +
         OptionLine(
             "--verify FILE",
             Said("CommandLine",
                  "リプレイ FILE をウィンドウなしでもう一度遊び、モード、得点、スクロールと"
                  "\n"
                  "最大消しを表示する。壊れているか記録どおりに進まないときは 0 以外で終わる")) +
         OptionLine("-platform NAME",
                    Said("CommandLine",
                         "ウィンドウシステム: xcb (X11) か wayland。省略するとデスクトップのもの"));
}

std::string Keys() {
  return "\n" + Said("CommandLine", "キー:") + "\n" +
         Said("CommandLine", "  矢印キー、テンキー、@ ; : ]   カーソルを動かす") + "\n" +
         Said("CommandLine", "  Space を押しながら方向        カーソルの下の塊を 1 マス押す") +
         "\n" +
         Said("CommandLine",
              "  Z X C V B N M を押している間  塊を持ち上げる (Shift Chance を 1 "
              "つ使う)。離すと置く") +
         "\n" +
         Said("CommandLine", "  一番下の段で Down             すぐにせり上げる (1 段 50 点)") +
         "\n" + Said("CommandLine", "  Enter、Escape か P            ポーズ") + "\n" +
         Said("CommandLine", "  F11                           全画面と元の大きさを切り替える") +
         "\n\n" +
         Said("CommandLine",
              "ゲームコントローラー: 十字キーか左スティックで動かし、A で押す (Space)、X と B "
              "で持ち上げる"
              "\n"
              "(Z と X)、Start でポーズ (Enter)、Back は Escape。") +
         "\n";
}

void Print(std::FILE* to, const std::string& text) {
  std::fputs(text.c_str(), to);
}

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
  Print(err,
        "poromuni: " + Filled(Said("CommandLine", "「%1」というオプションはありません"), {what}) +
            "\n" + Usage());
  return UsageError;
}

int RefuseWithoutFile(std::FILE* err, std::string_view option) {
  Print(err, "poromuni: " +
                 Filled(Said("CommandLine", "「%1」の後にファイルを指定してください"), {option}) +
                 "\n" + Usage());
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
  Print(out, Usage() + Keys() + "\n");
  const std::string records = recordFile ? recordFile() : std::string();
  if (records.empty()) {
    Print(out,
          Said("CommandLine",
               "得点の記録を置けるフォルダーがないため、記録はゲームを終えるまでしか残りません。") +
              "\n");
  } else {
    Print(out, Filled(Said("CommandLine", "得点の記録: %1"), {records}) + "\n");
  }
  return 0;
}
