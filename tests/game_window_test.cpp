// The real window: where it goes on the screen, the view size and its settings file, and the
// picture behind a message box.
#include "shell/game_window.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <QApplication>
#include <QFontInfo>
#include <QKeyEvent>
#include <QLabel>
#include <QMainWindow>
#include <QMenuBar>
#include <QMessageBox>
#include <QScreen>
#include <QSettings>
#include <QTimer>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <ostream>
#include <string>
#include <variant>
#include <vector>

#include "frontend/replay_run.h"
#include "frontend/title_screen.h"
#include "presentation/form.h"
#include "presentation/translations.h"
#include "records/record_file.h"
#include "replay/seam_platform.h"
#include "shell/first_frame.h"
#include "shell/qt_machine.h"
#include "shell/replay_status.h"
#include "shell/screen_widget.h"
#include "shell/sound_menu.h"
#include "shell/spoken_texts.h"
#include "shell/view_size.h"
#include "shell/window_placement.h"
#include "tests/scripted_platform.h"
#include "tests/test_support.h"

namespace {

// A widget application whose settings go into a folder of this run's own, set before anything
// reads a setting.
struct WidgetAppReady {
  WidgetAppReady() {
    if (QCoreApplication::instance() != nullptr) return;
    // A screen that holds the window at 2倍 but not at 3倍.
    const auto config = FreshTempFolder("screen") / "screen.json";
    std::ofstream(config) << R"({"screens": [{"name": "wqhd", "x": 0, "y": 0, "width": 2560,
                               "height": 1440, "logicalDpi": 96, "dpr": 1}]})";
    setenv("QT_QPA_PLATFORM", ("offscreen:configfile=" + config.string()).c_str(), 1);
    setenv("XDG_CONFIG_HOME", FreshTempFolder("config").c_str(), 1);
    static int argc = 1;
    static char name[] = "game_window_test";
    static char* argv[] = {name, nullptr};
    // Left to the end of the process: taken down by the exit handlers after the input devices
    // that a message box registers, it crashes.
    new QApplication(argc, argv);
  }
};

struct PlaceCase {
  const char* name;
  QRect available;
  QSize outer;
  QPoint topLeft;
  QPoint shift = {};  // a later copy's window opens this far from the centre
};

void PrintTo(const PlaceCase& c, std::ostream* os) {
  *os << c.name;
}

class Placement : public ::testing::TestWithParam<PlaceCase> {};

TEST_P(Placement, CentresOnTheFreeAreaWithTheTopLeftKeptOnIt) {
  const PlaceCase& c = GetParam();
  EXPECT_EQ(CentredTopLeft(c.available, c.outer, c.shift), c.topLeft);
}

const PlaceCase PlaceCases[] = {
    {"FullHdWithAPanelBelow", {0, 0, 1920, 1040}, {480, 600}, {720, 220}},
    {"PanelAbove", {0, 32, 1920, 1048}, {480, 600}, {720, 256}},
    {"SecondScreenOnTheRight", {1920, 0, 2560, 1440}, {480, 600}, {2960, 420}},
    // Twice the size on a 1080-px screen scaled by two: 540 logical pixels high, the window
    // taller; its title and menu bar stay on the screen.
    {"TallerThanTheScreen", {0, 0, 960, 540}, {480, 600}, {240, 0}},
    {"TallerThanTheScreenBelowAPanel", {0, 27, 960, 513}, {480, 600}, {240, 27}},
    {"WiderThanTheScreen", {100, 0, 400, 700}, {480, 600}, {100, 50}},
    // Halves round to even.
    {"HalfRoundsDown", {0, 0, 1001, 1001}, {480, 600}, {260, 200}},
    {"HalfRoundsUp", {0, 0, 1003, 1003}, {480, 600}, {262, 202}},
    // A second copy's window, down and to the right, as far as the whole window stays on.
    {"Shifted", {0, 0, 1920, 1040}, {480, 600}, {768, 268}, {48, 48}},
    {"ShiftedToTheScreensEdge", {0, 0, 1366, 728}, {480, 600}, {886, 128}, {480, 480}},
    {"TallerThanTheScreenShiftsOnlySideways", {0, 0, 960, 540}, {480, 600}, {288, 0}, {48, 48}},
};

INSTANTIATE_TEST_SUITE_P(Window, Placement, ::testing::ValuesIn(PlaceCases), ParamName());

struct FitCase {
  const char* name;
  int scale;
  QRect available;
  bool fits;
};

void PrintTo(const FitCase& c, std::ostream* os) {
  *os << c.name;
}

class ViewScaleFit : public ::testing::TestWithParam<FitCase> {};

TEST_P(ViewScaleFit, CountsTheFrameAndTheMenuBar) {
  const FitCase& c = GetParam();
  const QSize chrome(6, 45);  // borders, caption and menu bar
  EXPECT_EQ(ViewScaleFits(c.scale, {ClientWidth, ClientHeight}, chrome, c.available), c.fits);
}

const FitCase FitCases[] = {
    {"OnceOnAnySmallScreen", 1, {0, 0, 1024, 700}, true},
    {"TwiceNotOnFullHd", 2, {0, 0, 1920, 1040}, false},
    {"TwiceOnWqhd", 2, {0, 0, 2560, 1400}, true},
    {"ThriceNotOnWqhd", 3, {0, 0, 2560, 1400}, false},
    {"ThriceOn4k", 3, {0, 0, 3840, 2120}, true},
    {"ThriceJustFits", 3, {0, 0, 3 * ClientWidth + 6, 3 * ClientHeight + 45}, true},
    {"ThriceOnePixelShort", 3, {0, 0, 3 * ClientWidth + 6, 3 * ClientHeight + 44}, false},
};

INSTANTIATE_TEST_SUITE_P(Window, ViewScaleFit, ::testing::ValuesIn(FitCases), ParamName());

// A kept size opens as it was where it fits, else at the largest size that does.
TEST(ViewScaleFit, AKeptSizeGivesWayToTheLargestThatFits) {
  struct Case {
    int kept;
    QRect available;
    int opens;
  };
  const QSize chrome(6, 45);
  const Case cases[] = {
      {3, {0, 0, 1366, 728}, 1},  {2, {0, 0, 1366, 728}, 1},  {3, {0, 0, 1920, 1040}, 1},
      {3, {0, 0, 2560, 1400}, 2}, {3, {0, 0, 3840, 2120}, 3}, {2, {0, 0, 3840, 2120}, 2},
      {1, {0, 0, 800, 500}, 1},   {9, {0, 0, 3840, 2120}, 3},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(LargestFittingViewScale(c.kept, {ClientWidth, ClientHeight}, chrome, c.available),
              c.opens)
        << c.kept << " on " << c.available.width() << " x " << c.available.height();
  }
}

class WindowTest : public ::testing::Test {
 protected:
  WindowTest() { QSettings("poromuni", "poromuni").clear(); }
  ~WindowTest() override { QSettings("poromuni", "poromuni").clear(); }
  WidgetAppReady qt;
};

TEST_F(WindowTest,
       TheSettingsFileHoldsOnlyTheViewSizeAndFullScreenAndIsReadBackWithinTheOfferedSizes) {
  EXPECT_EQ(RememberedViewScale(), 1) << "without a settings file the game shows at 1×";
  RememberViewScale(2);
  EXPECT_EQ(RememberedViewScale(), 2);
  RememberFullScreen(true);
  EXPECT_TRUE(RememberedFullScreen());
  const QSettings settings("poromuni", "poromuni");
  EXPECT_EQ(settings.allKeys(), (QStringList{"FullScreen", "ViewScale"}));
  EXPECT_TRUE(settings.fileName().startsWith(qEnvironmentVariable("XDG_CONFIG_HOME")))
      << settings.fileName().toStdString();
  for (int stored : {0, -3, 7}) {
    RememberViewScale(stored);
    EXPECT_GE(RememberedViewScale(), SmallestViewScale);
    EXPECT_LE(RememberedViewScale(), LargestViewScale);
  }
}

QAction* MenuItem(QWidget& window, const QString& caption) {
  for (QAction* action : window.findChildren<QAction*>()) {
    if (action->text() == caption) return action;
  }
  return nullptr;
}

class ViewSizeMenu : public WindowTest {
 protected:
  std::unique_ptr<GameWindow> OpenWindow() {
    auto window = std::make_unique<GameWindow>(
        form, keys, [](MenuCommand) {}, [] {});
    window->show();
    return window;
  }
  QSize Client(GameWindow& window) { return window.centralWidget()->size(); }
  void ShowsTheWholePictureAfterEachChange(int widerBy);

  ScriptedPlatform sys{0};
  Form1 form{sys};
  KeyState keys;
};

// What waits for the window's first frame waits while the window is hidden and runs once, from
// the event loop, after the screen has painted; later paints run it no more.
TEST_F(ViewSizeMenu, WhatWaitsForTheFirstFrameRunsOnceAfterTheScreenFirstPainted) {
  GameWindow window(
      form, keys, [](MenuCommand) {}, [] {});
  int ran = 0;
  AfterFirstFrame(*window.centralWidget(), [&] { ++ran; });
  for (int i = 0; i < 5; ++i) QApplication::processEvents();
  EXPECT_EQ(ran, 0) << "a hidden window has shown nothing";
  window.show();
  for (int i = 0; i < 50 && ran == 0; ++i) QApplication::processEvents();
  EXPECT_EQ(ran, 1);
  window.centralWidget()->repaint();
  for (int i = 0; i < 5; ++i) QApplication::processEvents();
  EXPECT_EQ(ran, 1);
}

TEST_F(ViewSizeMenu, TheRememberedSizeShowsTheWholeGameEnlargedAndAChoiceIsRemembered) {
  RememberViewScale(2);
  auto window = OpenWindow();
  EXPECT_EQ(Client(*window), QSize(ClientWidth, ClientHeight) * 2);
  EXPECT_EQ(form.FIELD.ViewImage().size(), form.FIELD.Image().size() * 2);
  EXPECT_EQ(form.FIELD.Image().size(), QSize(320, 680)) << "the game's pictures stay at 1×";

  QAction* once = MenuItem(*window, QStringLiteral("等倍"));
  ASSERT_NE(once, nullptr);
  once->trigger();
  EXPECT_EQ(Client(*window), QSize(ClientWidth, ClientHeight));
  EXPECT_EQ(RememberedViewScale(), 1);
  EXPECT_TRUE(once->isChecked());
}

// A menu bar can turn out taller once its menus are laid out (a font that a name falls back to
// is taller): the window still opens showing the game at the kept scale exactly, not a pixel
// short of it, which would draw every picture a hair smaller and twice over.
TEST_F(ViewSizeMenu, AMenuBarTallerThanItFirstSaidStillOpensAtTheKeptScale) {
  for (const int scale : {1, 2}) {
    SCOPED_TRACE(scale);
    RememberViewScale(scale);
    GameWindow window(
        form, keys, [](MenuCommand) {}, [] {});
    QFont taller = window.menuBar()->font();
    taller.setPixelSize(QFontInfo(taller).pixelSize() + 9);
    window.menuBar()->setFont(taller);
    window.show();
    QCoreApplication::processEvents();
    EXPECT_EQ(Client(window), QSize(ClientWidth, ClientHeight) * scale);
    EXPECT_EQ(form.FIELD.ViewScale(), scale);
  }
}

TEST_F(ViewSizeMenu, ThriceIsNeitherOfferedNorUsedWhereItDoesNotFit) {
  const QRect screen = QGuiApplication::primaryScreen()->availableGeometry();
  ASSERT_LT(screen.height(), 3 * ClientHeight) << "the test screen is too large for this test";
  RememberViewScale(3);
  auto window = OpenWindow();
  EXPECT_EQ(Client(*window), QSize(ClientWidth, ClientHeight) * 2);
  QAction* thrice = MenuItem(*window, QStringLiteral("3倍"));
  ASSERT_NE(thrice, nullptr);
  QMenu* sizes = qobject_cast<QMenu*>(thrice->parent());
  ASSERT_NE(sizes, nullptr);
  emit sizes->aboutToShow();
  EXPECT_FALSE(thrice->isVisible());
  EXPECT_TRUE(MenuItem(*window, QStringLiteral("2倍"))->isVisible());
}

// What the screen shows of the window, and the game's picture as it is now, painted afresh.
struct Pictures {
  QImage shown;
  QImage current;
};

Pictures PicturesOf(GameWindow& window, Form1& form) {
  const QImage shown = window.screen()->grabWindow(window.winId()).toImage();
  ScreenWidget fresh(form);
  fresh.resize(window.centralWidget()->size());
  return {shown.copy(window.centralWidget()->geometry()).convertToFormat(QImage::Format_RGB32),
          fresh.grab().toImage().convertToFormat(QImage::Format_RGB32)};
}

TEST_F(WindowTest, TheFirstStartsMessageBoxOpensInFrontOfTheCurrentPicture) {
  const auto runtime = FreshTempFolder("runtime");
  setenv("XDG_RUNTIME_DIR", runtime.c_str(), 1);
  const auto records = FreshTempFolder("records");
  QtMachine machine;
  SeamPlatform platform(machine);
  Form1 form(platform);
  form.Records.Path = records / std::filesystem::u8path(RecordFileName);
  GameWindow window(
      form, machine.Keys(), [](MenuCommand) {}, [&machine] { machine.ReportClose(); });
  machine.AttachWindow(&window, GameTitle, [&window] { window.RefreshIfChanged(); });

  std::vector<std::string> boxes;
  std::vector<int> staleCounts;
  QTimer watch;
  QObject::connect(&watch, &QTimer::timeout, [&] {
    auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
    if (box == nullptr) return;
    const Pictures pictures = PicturesOf(window, form);
    boxes.push_back(box->text().toStdString());
    staleCounts.push_back(Mismatches(pictures.shown, pictures.current));
    box->accept();
    // Past the record file's box the title menu runs; the test is over there.
    if (box->text().contains(QStringLiteral("作成します"))) platform.RequestQuit();
  });
  watch.start(5);
  try {
    TitleScreen(form);
  } catch (const QuitSignal&) {
  }
  std::filesystem::remove_all(records);
  std::filesystem::remove_all(runtime);

  ASSERT_FALSE(boxes.empty());
  EXPECT_EQ(boxes.back(), "ぽろむにの得点の記録を作成します。");
  for (std::size_t i = 0; i < boxes.size(); ++i)
    EXPECT_EQ(staleCounts[i], 0) << "behind \"" << boxes[i] << "\"";
}

// The window repaints only what changed: a label's old and new place, the field's changed rows,
// what was drawn on the window's own image. After every change, what the screen shows is what a
// fresh painting of the game shows, also in a window wider than the picture, where the window's
// back colour shows beside it.
TEST_F(ViewSizeMenu, WhatTheWindowShowsAfterEachChangeIsTheWholeCurrentPicture) {
  for (const int widerBy : {0, 60}) {
    SCOPED_TRACE(widerBy);
    ShowsTheWholePictureAfterEachChange(widerBy);
  }
}

void ViewSizeMenu::ShowsTheWholePictureAfterEachChange(int widerBy) {
  SetUpGameScreen(form);
  auto window = OpenWindow();
  window->resize(window->size() + QSize(widerBy, 0));
  QCoreApplication::processEvents();
  window->RefreshIfChanged();
  struct Change {
    const char* what;
    std::function<void()> make;
  };
  const std::vector<Change> changes = {
      {"a long score", [&] { form.SCORELABEL.Caption = "1234567"; }},
      {"a short score again", [&] { form.SCORELABEL.Caption = "5"; }},
      {"a wide count", [&] { form.Label2[0].Caption = "128"; }},
      {"a narrow count", [&] { form.Label2[0].Caption = "1"; }},
      {"a hidden label", [&] { form.ShiftChance.Visible = false; }},
      {"a label shown again", [&] { form.ShiftChance.Visible = true; }},
      {"a recoloured label", [&] { form.ScrollLabel.ForeColor = 0xFF0000; }},
      {"a block in one row", [&] { FillBox(form.FIELD, 80, 400, 40, 40, 0x0000FF); }},
      {"blocks far apart",
       [&] {
         FillBox(form.FIELD, 0, 0, 40, 40, 0x00FF00);
         FillBox(form.FIELD, 280, 520, 40, 40, 0xFF00FF);
       }},
      {"a label and a block together",
       [&] {
         form.SCORELABEL.Caption = "98765";
         FillBox(form.FIELD, 160, 200, 40, 40, 0x000000);
       }},
      {"the field moved", [&] { form.FIELD.Top = -20; }},
      {"the field moved back", [&] { form.FIELD.Top = 0; }},
      {"the game-over banner shown", [&] { form.OVERWORK.Visible = true; }},
      {"the game-over banner gone", [&] { form.OVERWORK.Visible = false; }},
      {"the records' surface shown", [&] { form.KIROKU.Visible = true; }},
      {"the records' surface gone", [&] { form.KIROKU.Visible = false; }},
      {"the title logo shown", [&] { form.INTRO.Visible = true; }},
      {"a box on the window's own image", [&] { FillBox(form.Window, 20, 300, 60, 30, 0xFF0000); }},
      {"the window wiped to another colour", [&] { form.Window.SetBackColor(0x00AA00); }},
  };
  for (const Change& change : changes) {
    change.make();
    window->RefreshIfChanged();
    const Pictures pictures = PicturesOf(*window, form);
    EXPECT_EQ(Mismatches(pictures.shown, pictures.current), 0) << "after " << change.what;
  }
}

}  // namespace

namespace {

// Every item of the menu bar in its order, each submenu's items after its own name, as the
// player reads them; separators are left out.
QStringList MenuTexts(const QList<QAction*>& actions) {
  QStringList texts;
  for (const QAction* action : actions) {
    if (action->isSeparator()) continue;
    texts << action->text();
    if (action->menu() != nullptr) texts << MenuTexts(action->menu()->actions());
  }
  return texts;
}

struct MenuLanguageCase {
  Language spoken;
  QStringList texts;
  QString title;  // with nothing playing, then while a replay plays
  QString watchingTitle;
};

// Japanese last, so that the tests after this one see the game's own language.
const MenuLanguageCase MenuLanguageCases[] = {
    {Language::English,
     {"Menu",
      "Restart",
      "Rule Changes",
      "No Rise from Pushing Blocks",
      "Unlimited Shift Chances",
      "No Game Over",
      "Clear All of the Above",
      "View Size",
      "1×",
      "2×",
      "3×",
      "言語 / Language",
      "日本語",
      "English",
      "Full Screen",
      "Key Settings",
      "Sound Effects",
      "On",
      "Off",
      "Volume 25%",
      "Volume 50%",
      "Volume 75%",
      "Volume 100%",
      "Quit",
      "History"},
     "Poromuni",
     "Poromuni — Replay ×2 0:05 / 1:00"},
    {Language::Japanese,
     {"ﾒﾆｭｰ",
      "最初から始める",
      "ルール変更",
      "ブロックを動かしても上がらない",
      "Shift Chanceを無制限に使える",
      "ゲームオーバーにならない",
      "上記を全て解除する",
      "表示サイズ",
      "等倍",
      "2倍",
      "3倍",
      "言語 / Language",
      "日本語",
      "English",
      "全画面",
      "キー設定",
      "効果音",
      "鳴らす",
      "鳴らさない",
      "音量 25%",
      "音量 50%",
      "音量 75%",
      "音量 100%",
      "おしまい",
      "履歴"},
     "ぽろむに",
     "ぽろむに — Replay ×2 0:05 / 1:00"},
};

}  // namespace

// The menu bar, built as the program builds it, speaks the language spoken: every item at once
// when the language changes, and the window's title with it, also while a replay plays.
TEST_F(ViewSizeMenu, EveryItemOfTheMenuBarAndTheTitleFollowAChangeOfLanguageAtOnce) {
  const std::unique_ptr<GameWindow> window = OpenWindow();
  AddSoundMenu(*window->GameMenu(), {}, [](const SoundChoice&) {});
  QAction* history = window->menuBar()->addAction(QString());
  NameInSpokenLanguage(*history, "Menu", "履歴");
  const auto show = ReplayStatusIn(*window);
  for (const MenuLanguageCase& c : MenuLanguageCases) {
    SCOPED_TRACE(CodeOf(c.spoken));
    ASSERT_TRUE(SpeakLanguage(c.spoken));
    QApplication::processEvents();
    EXPECT_EQ(MenuTexts(window->menuBar()->actions()), c.texts);
    EXPECT_EQ(window->windowTitle(), c.title);
    show("Replay ×2 0:05 / 1:00");
    EXPECT_EQ(window->windowTitle(), c.watchingTitle);
    show("");
  }
}

TEST_F(WindowTest, AReplaysStatusShowsInTheMenuBarsCornerAndTheTitleAndGoesWithTheReplay) {
  QMainWindow window;
  window.setWindowTitle(QString::fromUtf8(GameTitle));
  const auto show = ReplayStatusIn(window);
  const auto* corner = qobject_cast<QLabel*>(window.menuBar()->cornerWidget(Qt::TopRightCorner));
  ASSERT_NE(corner, nullptr);
  show("リプレイ ×2 0:05 / 1:00");
  EXPECT_EQ(window.windowTitle(), QString::fromUtf8("ぽろむに — リプレイ ×2 0:05 / 1:00"));
  EXPECT_EQ(corner->text(), QString::fromUtf8("リプレイ ×2 0:05 / 1:00"));
  show("");
  EXPECT_EQ(window.windowTitle(), QString::fromUtf8("ぽろむに"));
  EXPECT_EQ(corner->text(), QString());
}

TEST_F(WindowTest, TheWindowsLostKeyboardWaitsInTheSeamForItsNextLivePumpWhileAReplayPlays) {
  QtMachine machine;
  SeamPlatform seam(machine);
  Form1 form(seam);
  GameWindow window(
      form, machine.Keys(), [](MenuCommand) {}, [] {});
  const Replay kept = KeptShortGame();
  class Deactivating : public ReplayPacer {
   public:
    explicit Deactivating(GameWindow& window) : window_(window) {}
    void BeforePump(std::uint32_t) override {
      QEvent deactivate(QEvent::WindowDeactivate);
      QApplication::sendEvent(&window_, &deactivate);
    }

   private:
    GameWindow& window_;
  } pacer(window);
  const auto run = RunReplay(form, seam, kept, &pacer);
  ASSERT_TRUE(std::holds_alternative<ReplayRun>(run)) << std::get<std::string>(run);
  EXPECT_FALSE(seam.TakeFocusLoss());
  seam.PumpEvents();
  EXPECT_TRUE(seam.TakeFocusLoss()) << "the game after the replay pauses";
}

// Every key of the keyboard counts as the player's, also those the game has no use for and the
// modifiers, and Tab reaches the game rather than move the keyboard elsewhere; a key held down
// and repeating goes down once.
TEST_F(WindowTest, EveryKeyOfTheKeyboardGoesDownOnceInTheKeyPollWhetherTheGameUsesItOrNot) {
  ScriptedPlatform machine;
  Form1 form(machine);
  KeyState keys;
  GameWindow window(
      form, keys, [](MenuCommand) {}, [] {});
  window.show();
  QWidget* screen = window.centralWidget();
  struct Key {
    const char* name;
    int qtKey;
    std::uint32_t scanCode;  // the X11 key code
  };
  const Key pressed[] = {
      {"Enter", Qt::Key_Return, 36}, {"Escape", Qt::Key_Escape, 9}, {"q", Qt::Key_Q, 24},
      {"Tab", Qt::Key_Tab, 23},      {"1", Qt::Key_1, 10},          {"a", Qt::Key_A, 38},
      {"Shift", Qt::Key_Shift, 50},  {"Space", Qt::Key_Space, 65},  {"Down", Qt::Key_Down, 116}};
  for (const Key& k : pressed) {
    SCOPED_TRACE(k.name);
    const std::uint64_t before = keys.KeyDowns();
    for (const bool repeat : {false, true}) {
      QKeyEvent press(QEvent::KeyPress, k.qtKey, Qt::NoModifier, k.scanCode, 0, 0, QString(),
                      repeat);
      QApplication::sendEvent(screen, &press);
    }
    QKeyEvent release(QEvent::KeyRelease, k.qtKey, Qt::NoModifier, k.scanCode, 0, 0);
    QApplication::sendEvent(screen, &release);
    EXPECT_EQ(keys.KeyDowns(), before + 1);
  }
}

// In full screen neither the title nor the menu bar shows, so what plays shows in the window's
// corner, beside the game's picture where the screen leaves a margin; the picture is the same
// with it and without it, and the caption goes with the status or with full screen.
TEST_F(WindowTest, InFullScreenWhatPlaysShowsBesideTheGamesPictureAndLeavesThePictureAsItIs) {
  ScriptedPlatform machine;
  Form1 form(machine);
  form.Window.SetBackColor(0x00AA00);
  KeyState keys;
  GameWindow window(
      form, keys, [](MenuCommand) {}, [] {});
  const auto show = ReplayStatusIn(window);
  window.show();
  show("デモ ×1 0:05 / 1:00");
  const auto* caption = window.findChild<QLabel*>(QStringLiteral("fullScreenCaption"));
  ASSERT_NE(caption, nullptr);
  EXPECT_FALSE(caption->isVisible()) << "the title and the menu bar tell it outside full screen";
  MenuItem(window, QStringLiteral("全画面"))->trigger();
  ASSERT_TRUE(window.isFullScreen());
  QApplication::processEvents();
  window.RefreshIfChanged();
  EXPECT_TRUE(caption->isVisible());
  const QImage with = window.grab().toImage().convertToFormat(QImage::Format_RGB32);
  show("");
  EXPECT_FALSE(caption->isVisible());
  const QImage without = window.grab().toImage().convertToFormat(QImage::Format_RGB32);

  const auto* screen = static_cast<const ScreenWidget*>(window.centralWidget());
  const ViewFit& fit = screen->Fit();
  const QRect picture(screen->mapTo(&window, QPoint(0, 0)) + fit.Offset,
                      QSize(ClientWidth, ClientHeight) * fit.Scale);
  ASSERT_EQ(with.size(), without.size());
  ASSERT_TRUE(with.rect().contains(picture));
  int beside = 0;
  int over = 0;
  for (int y = 0; y < with.height(); ++y) {
    for (int x = 0; x < with.width(); ++x) {
      if (with.pixel(x, y) == without.pixel(x, y)) continue;
      ++(picture.contains(x, y) ? over : beside);
    }
  }
  EXPECT_GT(beside, 0) << "no caption shows";
  EXPECT_EQ(over, 0) << "the caption changed the game's picture";
  EXPECT_EQ(Mismatches(with.copy(picture), without.copy(picture)), 0);

  show("デモ ×1 0:06 / 1:00");
  EXPECT_TRUE(caption->isVisible());
  MenuItem(window, QStringLiteral("全画面"))->trigger();
  EXPECT_FALSE(caption->isVisible());
}
