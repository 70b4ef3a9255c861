/*
 * Answers the help and version questions of a command line and refuses arguments that neither the
 * game nor its toolkit takes. AnswerCommandLine walks the arguments, asking ToolkitArguments how
 * many to step over for a toolkit option, and prints an answer only once the whole line has
 * passed. The help is put together from Usage and KeysHelp, which takes a ready-made line while an
 * action has its own keys and otherwise composes one from the names of the bound keys. Nothing is
 * kept between calls: the text depends on the arguments, the binding and the language spoken.
 */
#include "frontend/command_line.h"

#include <algorithm>
#include <iterator>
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
  // Pads to the meaning column but leaves at least one space after a long option: "-h, --help"
  // makes 12 characters with the indent and is filled to 19, while an option of 17 characters
  // makes 19 and grows to 20.
  line.resize(std::max(line.size() + 1, MeaningColumn), ' ');
  for (char c : meaning) {
    line += c;
    // A translation may break its lines where it likes; the indent goes in after each break, so
    // the strings themselves carry none.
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

void Print(std::FILE* to, const std::string& text) {
  // fputs rather than a printf call, because translations and file names may hold a percent sign.
  std::fputs(text.c_str(), to);
}

constexpr const char* KeysHeading = Drawn("Help", "キー:");
// Each line of the keys as the game has them: the keys first, the explanation from a column on.
constexpr const char* OwnDirections = Drawn("Help", "  矢印キー、テンキー、@ ; : ]   ");
constexpr const char* OwnPush = Drawn("Help", "  Space を押しながら方向        ");
constexpr const char* OwnLift = Drawn("Help", "  Z X C V B N M を押している間  ");
constexpr const char* OwnFastRise = Drawn("Help", "  一番下の段で Down             ");
constexpr const char* OwnPause = Drawn("Help", "  Enter、Escape か P            ");
// Has no words to translate, only a key's name and the padding.
constexpr const char* OwnFullScreen = "  F11                           ";
// The same lines with the keys as bound, %1 standing for their names.
constexpr const char* BoundPush = Drawn("Help", "%1 を押しながら方向");
constexpr const char* BoundLift = Drawn("Help", "%1 を押している間");
constexpr const char* BoundFastRise = Drawn("Help", "一番下の段で %1");
constexpr const char* NamesBetween = Drawn("Help", "、");
constexpr const char* MovesText = Drawn("Help", "カーソルを動かす");
constexpr const char* PushText = Drawn("Help", "カーソルの下の塊を 1 マス押す");
constexpr const char* LiftText =
    Drawn("Help", "塊を持ち上げる (Shift Chance を 1 つ使う)。離すと置く");
constexpr const char* FastRiseText = Drawn("Help", "すぐにせり上げる (1 段 50 点)");
constexpr const char* PauseText = Drawn("Help", "ポーズ");
constexpr const char* FullScreenText = Drawn("Help", "全画面と元の大きさを切り替える");
// The pads' two lines as the game has them.
constexpr const char* OwnPads[] = {
    Drawn("Help",
          "ゲームコントローラー: 十字キーか左スティックで動かし、A で押す (Space)、X と B "
          "で持ち上げる"),
    Drawn("Help", "(Z と X)、Start でポーズ (Enter)、Back は Escape。")};
constexpr const char* BoundPads = Drawn("Help", "ゲームコントローラー:");
// One action's buttons in that line: its name, then theirs.
constexpr const char* PadAction = Drawn("Help", " %1 %2。");
constexpr const char* NoButton = Drawn("Help", "なし");
// The ready-made lines above carry their own spaces up to this column, in terminal columns and not
// bytes. Changing the number means padding those strings anew, or the bound lines will no longer
// stand under them.
constexpr std::size_t ExplanationColumn = 32;

// The constants above stay in Japanese; the translation is looked up here, each time a line is put
// together.
std::string Help(const char* japanese) {
  return Said("Help", japanese);
}

// How many columns a terminal gives the text: two for each wide (non-ASCII) letter.
std::size_t Columns(const std::string& text) {
  std::size_t columns = 0;
  for (const char c : text) {
    // Where char is signed, the bytes of a wide letter are negative and would pass the test below
    // as ASCII.
    const auto byte = static_cast<unsigned char>(c);
    if (byte < 0x80) {
      ++columns;
    } else if ((byte & 0xC0) != 0x80) {
      // The first byte of a UTF-8 letter counts for the whole letter, and its continuation bytes
      // (10xxxxxx) add nothing: "Aを" is four bytes and three columns.
      columns += 2;
    }
  }
  return columns;
}

std::string KeyColumn(const std::string& keys) {
  std::string line = "  " + keys;
  constexpr std::size_t Gap = 2;
  // Keys too long for the column push their explanation to the right, with two spaces between.
  // "F11" takes 5 columns with its indent and gets 27 spaces; a line of 31 columns gets 2 and ends
  // at 33.
  line.append(std::max(ExplanationColumn, Columns(line) + Gap) - Columns(line), ' ');
  return line;
}

// An action with no keys gives an empty string here, whereas ButtonNames puts a word in its place.
std::string KeyNames(const KeyBinding& keys, GameAction action, const std::string& between = " ") {
  std::string names;
  for (const KeyPlace place : keys.Keys(action))
    names += (names.empty() ? "" : between) + PlaceCaption(place);
  return names;
}

std::string ButtonNames(const KeyBinding& keys, GameAction action) {
  std::string names;
  for (const PadControl control : keys.Buttons(action))
    names += (names.empty() ? "" : Help(NamesBetween)) + Help(ControlCaption(control));
  return names.empty() ? Help(NoButton) : names;
}

constexpr GameAction Directions[] = {GameAction::Left, GameAction::Up, GameAction::Right,
                                     GameAction::Down};
// The order here is the order of the actions in the composed pads' line.
constexpr GameAction PadActions[] = {GameAction::Left,  GameAction::Up,     GameAction::Right,
                                     GameAction::Down,  GameAction::Push,   GameAction::Lift,
                                     GameAction::Pause, GameAction::Choose, GameAction::FullScreen};

// The four directions share one line, so a single rebound direction is enough to have all four
// spelled out with their keys.
std::string DirectionsLine(const KeyBinding& keys) {
  const bool own = std::all_of(std::begin(Directions), std::end(Directions),
                               [&keys](GameAction a) { return keys.HasOwnKeys(a); });
  if (own) return Help(OwnDirections) + Help(MovesText) + "\n";
  std::string names;
  for (const GameAction a : Directions)
    names += (names.empty() ? "" : " / ") + Help(ActionName(a)) + " " + KeyNames(keys, a);
  return KeyColumn(names) + Help(MovesText) + "\n";
}

// Only the bound text goes through KeyColumn, since the own text is already padded. The caller
// builds the bound text in either case.
std::string Line(const KeyBinding& keys, GameAction action, const char* own,
                 const std::string& bound, const char* text) {
  return (keys.HasOwnKeys(action) ? Help(own) : KeyColumn(bound)) + Help(text) + "\n";
}

std::string PadsHelp(const KeyBinding& keys) {
  // The ready-made text names the buttons of several actions at once, so it holds only while every
  // action listed has its own buttons.
  if (std::all_of(std::begin(PadActions), std::end(PadActions),
                  [&keys](GameAction a) { return keys.HasOwnButtons(a); }))
    return "\n" + Help(OwnPads[0]) + "\n" + Help(OwnPads[1]) + "\n";
  std::string text = "\n" + Help(BoundPads);
  for (const GameAction a : PadActions)
    text += Filled(Help(PadAction), {Help(ActionName(a)), ButtonNames(keys, a)});
  return text + "\n";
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
  // "--platform" becomes "-platform". A bare "--" is left as it is, matches no option and ends up
  // refused.
  if (option.size() > 2 && option.substr(0, 2) == "--") option.remove_prefix(1);
  return option;
}

bool Among(std::string_view option, const auto& names) {
  return std::find(std::begin(names), std::end(names), option) != std::end(names);
}

}  // namespace

// Answers how many arguments the toolkit option at i takes up, or 0 if it is none: "-sync" takes
// 1, "-platform=xcb" 1 and "-platform xcb" 2. The index must be below argc.
int ToolkitArguments(int argc, const char* const* argv, int i) {
  std::string_view option = WithOneDash(argv[i]);
  if (Among(option, ToolkitFlags)) return 1;
  if (const auto equals = option.find('='); equals != std::string_view::npos) {
    option = option.substr(0, equals);
    // "-qmljsdebugger" is known only with "=", so it is named here and not in the list, which
    // would also let it take the next argument.
    return Among(option, ToolkitOptionsWithValue) || option == "-qmljsdebugger" ? 1 : 0;
  }
  // An option still lacking its value at the end of the line counts as unknown.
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

// Answers nothing when the program should go on to its window, 0 when a question was answered, and
// UsageError after a refusal, which goes to err with the usage. A question is held until the loop
// ends, so "--help --bogus" is refused without printing the help.
std::optional<int> AnswerCommandLine(int argc, const char* const* argv, std::FILE* out,
                                     std::FILE* err, const std::function<std::string()>& recordFile,
                                     const KeyBinding& keys) {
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
      // The file is stepped over unread, so its name may begin with a dash.
      i += 2;
      continue;
    }
    // The test for emptiness must come first, as front() on an empty view is undefined. An empty
    // argument falls through and is refused.
    if (!option.empty() && option.front() != '-') {
      ++i;
      continue;
    }
    const int taken = ToolkitArguments(argc, argv, i);
    if (taken == 0) return Refuse(err, argv[i]);
    // One or two by now; a zero would keep the loop on the same argument for ever.
    i += taken;
  }
  if (!question) return std::nullopt;
  if (IsVersion(*question)) {
    std::fprintf(out, "poromuni %s\n", POROMUNI_VERSION);
    return 0;
  }
  Print(out, Usage() + KeysHelp(keys) + "\n");
  // Calling an empty std::function throws, so without one the help says the same as when there is
  // no folder for the records.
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

std::string KeysHelp(const KeyBinding& keys) {
  using enum GameAction;
  // Puts the names of the action's keys, separated by spaces, in place of %1 in the translated
  // line, so each translation decides where they stand.
  auto bound = [&keys](const char* line, GameAction action) {
    return Filled(Help(line), {KeyNames(keys, action)});
  };
  return "\n" + Help(KeysHeading) + "\n" + DirectionsLine(keys) +
         Line(keys, Push, OwnPush, bound(BoundPush, Push), PushText) +
         Line(keys, Lift, OwnLift, bound(BoundLift, Lift), LiftText) +
         Line(keys, FastRise, OwnFastRise, bound(BoundFastRise, Down), FastRiseText) +
         Line(keys, Pause, OwnPause, KeyNames(keys, Pause, Help(NamesBetween)), PauseText) +
         Line(keys, FullScreen, OwnFullScreen, KeyNames(keys, FullScreen), FullScreenText) +
         PadsHelp(keys);
}
