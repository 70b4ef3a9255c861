// The game's window on a real X server: a field that creeps up shows on the screen exactly as the
// field's picture at its new height, while only the strip that the move uncovers is painted; the
// cells that a pass changes go straight to the screen, through memory shared with the server;
// the toolkit's repaints go to the server inside the requests.
#include <gtest/gtest.h>

#include <QApplication>
#include <QEvent>
#include <QPaintEvent>
#include <QScreen>
#include <QString>
#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "frontend/title_screen.h"
#include "platform/key_state.h"
#include "presentation/form.h"
#include "presentation/surface.h"
#include "shell/game_window.h"
#include "shell/screen_widget.h"
#include "shell/x11_image_transfer.h"
#include "tests/desktop_session.h"
#include "tests/scripted_platform.h"
#include "tests/test_support.h"

namespace {

DesktopOptions Options() {
  DesktopOptions options;
  options.windowManager = false;
  options.screen = "2048x1800x24";  // holds the window at 3×
  return options;
}

// One X server and one application for the whole run.
struct XApplication {
  XApplication() : session(Options()) {
    if (!session.Fault().empty()) return;
    setenv("DISPLAY", session.DisplayName().c_str(), 1);
    setenv("QT_QPA_PLATFORM", "xcb", 1);
    static int argc = 1;
    static char name[] = "desktop_screen_test";
    static char* argv[] = {name, nullptr};
    app = std::make_unique<QApplication>(argc, argv);
  }
  DesktopSession session;
  std::unique_ptr<QApplication> app;
};

XApplication& X() {
  static XApplication x;
  return x;
}

// Counts the pixels that the widget's paint events cover.
class PaintedArea : public QObject {
 public:
  long long pixels = 0;

 protected:
  bool eventFilter(QObject*, QEvent* event) override {
    if (event->type() == QEvent::Paint) {
      for (const QRect& box : static_cast<QPaintEvent*>(event)->region())
        pixels += static_cast<long long>(box.width()) * box.height();
    }
    return false;
  }
};

// Handles the toolkit's events until `stale` counts no pixel that differs, and answers the count
// it gave last: a loaded machine brings the server's exposures and the paints late, never not.
int SettledStale(const std::function<int()>& stale) {
  int left = 0;
  WaitFor(
      [&] {
        QCoreApplication::processEvents();
        left = stale();
        return left == 0;
      },
      std::chrono::seconds(10));
  return left;
}

int Round(double v) {
  return static_cast<int>(std::lround(v));
}

// Rows of different colours, so that a picture shifted by a pixel shows it everywhere.
void StripedRows(Surface& field, int from, int to) {
  for (int y = from; y < to; y += 4) {
    const Rgb colour = static_cast<Rgb>((y * 2654435761u) >> 8) & 0xFFFFFF;
    FillBox(field, 0, y, field.ScaleWidth(), 4, colour);
  }
}
void StripedField(Surface& field) {
  StripedRows(field, 0, field.ScaleHeight());
}

// How many of the pixels of the field's column on the screen differ from the field's picture
// at its height.
int FieldMismatches(ScreenWidget& widget, const Form1& form, double scale) {
  const QImage shown =
      widget.screen()->grabWindow(widget.winId()).toImage().convertToFormat(QImage::Format_RGB32);
  const QImage& view = form.FIELD.ViewImage();
  const QPoint offset = widget.Fit().Offset;
  const int left = Round(form.FIELD.Left * scale) + offset.x();
  const int top = Round(form.FIELD.Top * scale) + offset.y();
  const int bottom = Round(ClientHeight * scale) + offset.y();
  int count = 0;
  for (int y = 0; y < bottom; ++y) {
    for (int x = 0; x < view.width(); ++x)
      count += (shown.pixel(left + x, y) & 0xFFFFFF) != (view.pixel(x, y - top) & 0xFFFFFF);
  }
  return count;
}

// At whole scales and at one between them, as full screen on 1920 × 1080 shows the game.
class CreepOnX : public testing::TestWithParam<double> {};

TEST_P(CreepOnX, TheFieldShowsAtEachHeightAndACreepAlonePaintsOnlyTheUncoveredStrip) {
  XApplication& x = X();
  ASSERT_TRUE(x.session.Fault().empty()) << x.session.Fault();
  const double scale = GetParam();
  ScriptedPlatform sys{0};
  Form1 form{sys};
  form.FIELD.Visible = true;
  StripedField(form.FIELD);
  ScreenWidget widget(form);
  // Between whole scales, the game full screen on 1920 × 1080, centred across.
  widget.resize(scale == std::floor(scale) ? QSize(ClientWidth, ClientHeight) * scale
                                           : QSize(1920, 1080));
  widget.show();
  ASSERT_TRUE(WaitFor([&] {
    QCoreApplication::processEvents();
    return widget.isVisible() && std::abs(widget.Fit().Scale - scale) < 0.01;
  }));
  PaintedArea painted;
  widget.installEventFilter(&painted);
  const auto settle = [&] {
    widget.RefreshIfChanged();
    QCoreApplication::processEvents();
    QCoreApplication::processEvents();
  };
  settle();
  ASSERT_EQ(SettledStale([&] { return FieldMismatches(widget, form, scale); }), 0)
      << "before the creep";

  // Nine creeps of 4 px, drawing in the field now and then, and the drop back with a new row.
  for (int step = 1; step <= 10; ++step) {
    const bool drawsToo = step % 3 == 0;
    if (drawsToo) FillBox(form.FIELD, 120, 200 + 40 * step, 40, 40, 0x0000FF);
    if (step == 10) StripedField(form.FIELD);
    form.FIELD.Top = step == 10 ? 0 : -4 * step;
    painted.pixels = 0;
    settle();
    EXPECT_EQ(SettledStale([&] { return FieldMismatches(widget, form, scale); }), 0)
        << "after creep " << step;
    if (!drawsToo && step != 10) {
      EXPECT_LE(painted.pixels, std::ceil(4 * scale) * form.FIELD.ViewImage().width())
          << "creep " << step << " paints more than the strip it uncovers";
    }
  }

  // A row rising at once (a push, a fast rise) moves the pixels up within the field, and a rise
  // at the end of a creep does it as the field drops back: on the screen the picture moves up
  // by the row, or by the creep's 4 px, and only the strip that uncovers is painted.
  struct Rise {
    const char* what;
    int topBefore, topAfter;
    int uncovered;  // rows of the game's pixels
  };
  for (const Rise& rise :
       {Rise{"a row at once", -12, -12, 40}, Rise{"a creep's last", -36, 0, 4}}) {
    form.FIELD.Top = rise.topBefore;
    settle();
    form.FIELD.ScrollUp(40);
    StripedRows(form.FIELD, form.FIELD.ScaleHeight() - 40, form.FIELD.ScaleHeight());
    form.FIELD.Top = rise.topAfter;
    painted.pixels = 0;
    settle();
    EXPECT_EQ(SettledStale([&] { return FieldMismatches(widget, form, scale); }), 0) << rise.what;
    EXPECT_LE(painted.pixels, std::ceil(rise.uncovered * scale) * form.FIELD.ViewImage().width())
        << rise.what << " paints more than the strip it uncovers";
  }
}

// A game in play at 1倍 and 2倍, in the window with its menu bar. After every change the screen
// shows what a painting of the game shows now; the passes that change the window in place (the
// cursor's pulse and step, a label, the banner) send it straight to the screen, with no paint,
// and what the toolkit paints, scrolls or shows again from its own copy of the window afterwards
// is current.
class InPlayOnX : public testing::TestWithParam<int> {};

TEST_P(InPlayOnX, TheScreenShowsTheCurrentPictureAndChangesInPlaceGoStraightToIt) {
  XApplication& x = X();
  ASSERT_TRUE(x.session.Fault().empty()) << x.session.Fault();
  const int scale = GetParam();
  ScriptedPlatform sys{0};
  Form1 form{sys};
  SetUpGameScreen(form);
  StripedField(form.FIELD);
  KeyState keys;
  GameWindow window(
      form, keys, [](MenuCommand) {}, [] {});
  window.show();
  QWidget& screen = *window.centralWidget();
  window.resize(window.size() + screen.size() * (scale - 1));
  ASSERT_TRUE(WaitFor([&] {
    QCoreApplication::processEvents();
    return window.isVisible() && screen.size() == QSize(ClientWidth, ClientHeight) * scale;
  }));
  PaintedArea painted;
  screen.installEventFilter(&painted);
  const auto settle = [&] {
    painted.pixels = 0;
    window.RefreshIfChanged();
    for (int i = 0; i < 3; ++i) QCoreApplication::processEvents();
  };
  // What the screen shows of the game, and how many of its pixels differ from a painting of it.
  const auto staleOnScreen = [&] {
    const QImage shown = window.screen()
                             ->grabWindow(window.winId())
                             .toImage()
                             .copy(screen.geometry())
                             .convertToFormat(QImage::Format_RGB32);
    return Mismatches(shown, screen.grab().toImage().convertToFormat(QImage::Format_RGB32));
  };
  // Another window over the cell at (120, 360) comes and goes: the server asks for that part of
  // the game's window again.
  const auto coverAndUncover = [&] {
    QWidget cover;
    cover.setWindowFlags(Qt::X11BypassWindowManagerHint | Qt::FramelessWindowHint);
    cover.setGeometry(QRect(screen.mapToGlobal(QPoint(100, 340) * scale), QSize(80, 80) * scale));
    cover.show();
    WaitFor([&] {
      QCoreApplication::processEvents();
      return cover.windowHandle() != nullptr && cover.windowHandle()->isExposed();
    });
    cover.hide();
    const auto until = NowMs() + 300;
    WaitFor([&] {
      QCoreApplication::processEvents();
      return NowMs() > until;
    });
  };
  settle();
  ASSERT_EQ(SettledStale(staleOnScreen), 0) << "before the game";

  struct Change {
    const char* what;
    std::function<void()> make;
    bool straight;  // goes to the screen without a paint
  };
  const auto cell = [&](int col, int row, Rgb colour) {
    FillBox(form.FIELD, 40 * col, 40 * row, 40, 40, colour);
  };
  const std::vector<Change> changes = {
      {"the cursor's pulse", [&] { cell(3, 9, 0xC00000); }, true},
      {"the cursor's step", [&] { cell(3, 9, White), cell(4, 9, 0xC00000); }, true},
      {"cells far apart", [&] { cell(0, 0, 0x0000FF), cell(7, 16, 0x00FF00); }, true},
      {"the whole field anew", [&] { StripedField(form.FIELD); }, true},
      {"a label with a cell", [&] { form.SCORELABEL.Caption = "120", cell(4, 9, White); }, true},
      {"a label shorter", [&] { form.SCORELABEL.Caption = "7"; }, true},
      {"a cell again", [&] { cell(2, 8, 0xC00000); }, true},
      {"a creep after it", [&] { form.FIELD.Top = -4; }, false},
      {"a cell of the crept field", [&] { cell(2, 9, 0xC00000); }, true},
      {"a row at once after it",
       [&] {
         form.FIELD.ScrollUp(40);
         StripedRows(form.FIELD, form.FIELD.ScaleHeight() - 40, form.FIELD.ScaleHeight());
       },
       false},
      {"the game-over banner over cells",
       [&] { form.OVERWORK.Visible = true, cell(5, 5, 0x0000FF); }, true},
      {"a cell under the banner", [&] { cell(4, 6, 0x00FF00); }, true},
      {"the banner gone", [&] { form.OVERWORK.Visible = false; }, true},
      {"the cell under a window that comes and goes", [&] { cell(3, 9, 0x00C000); }, true},
      {"the window gone from over it", coverAndUncover, false},
  };
  for (const Change& change : changes) {
    change.make();
    settle();
    if (change.straight) {
      EXPECT_EQ(painted.pixels, 0) << change.what << " was painted";
    }
    EXPECT_EQ(SettledStale(staleOnScreen), 0) << "after " << change.what;
  }
}

INSTANTIATE_TEST_SUITE_P(Scales, InPlayOnX, testing::Values(1, 2),
                         [](const testing::TestParamInfo<int>& info) {
                           return std::to_string(info.param) + "x";
                         });

// Shared memory with the server shows in the process as mappings; `name` is what the memory's
// maker called it.
bool SharesMemoryNamed(const std::string& name) {
  std::ifstream maps("/proc/self/maps");
  std::string line;
  while (std::getline(maps, line)) {
    if (line.find(name) != std::string::npos) return true;
  }
  return false;
}

// The toolkit's repaints go through memory shared with the server, not through a copy of the
// window's pixels that the toolkit would keep for its requests (as large as the window at 3×).
TEST(PicturesOnX, TheToolkitsRepaintsShareMemoryWithTheServer) {
  XApplication& x = X();
  ASSERT_TRUE(x.session.Fault().empty()) << x.session.Fault();
  ScriptedPlatform sys{0};
  Form1 form{sys};
  form.FIELD.Visible = true;
  ScreenWidget widget(form);
  widget.show();
  ASSERT_TRUE(WaitFor([&] {
    QCoreApplication::processEvents();
    return widget.isVisible();
  }));
  widget.update();
  FillBox(form.FIELD, 0, 0, 40, 40, 0x0000FF);
  widget.RefreshIfChanged();
  QCoreApplication::processEvents();
  EXPECT_TRUE(SharesMemoryNamed("memfd:xorg") || SharesMemoryNamed("SYSV"));
}

// A picture of its own for each put: rows of different colours, another set for each `seed`.
QImage TilePicture(QSize size, int seed) {
  QImage tile(size, QImage::Format_RGB32);
  for (int y = 0; y < size.height(); ++y) {
    const auto colour = static_cast<QRgb>(((y + 1) * 2654435761u + seed * 40503u) >> 8);
    for (int x = 0; x < size.width(); ++x)
      tile.setPixel(x, y, colour ^ static_cast<QRgb>(x * 0x010101));
  }
  return tile;
}

// Puts sent one after another, faster than the server may read them, many times the memory
// that they pass through: every place on the screen shows the last picture put there, and so
// does a put too large for that memory.
TEST(PicturesOnX, PutsInARowEachShowWhatWasPut) {
  XApplication& x = X();
  ASSERT_TRUE(x.session.Fault().empty()) << x.session.Fault();
  constexpr int Side = 128;
  constexpr int Across = 6;
  QWidget target;
  target.setWindowFlags(Qt::X11BypassWindowManagerHint | Qt::FramelessWindowHint);
  target.setGeometry(0, 0, Side * Across, Side * Across);
  target.show();
  ASSERT_TRUE(WaitFor([&] {
    QCoreApplication::processEvents();
    return target.windowHandle() != nullptr && target.windowHandle()->isExposed();
  }));
  QCoreApplication::processEvents();
  const auto window = static_cast<std::uint32_t>(target.winId());
  WindowImagePut put;
  ASSERT_TRUE(put.Fits(window));
  const auto shown = [&] {
    return target.screen()
        ->grabWindow(target.winId())
        .toImage()
        .convertToFormat(QImage::Format_RGB32);
  };

  // Each round puts a new picture at every place: 36 × 64 KiB a round, eight rounds.
  QImage expected(Side * Across, Side * Across, QImage::Format_RGB32);
  for (int round = 0; round < 8; ++round) {
    for (int place = 0; place < Across * Across; ++place) {
      const QPoint at(place % Across * Side, place / Across * Side);
      // A part of a larger picture, as the game puts a cell of its field.
      const QImage picture = TilePicture(QSize(Side + 8, Side + 8), round * 100 + place);
      put.Put(window, picture, QRect(QPoint(4, 4), QSize(Side, Side)), at);
      for (int y = 0; y < Side; ++y)
        for (int x = 0; x < Side; ++x)
          expected.setPixel(at.x() + x, at.y() + y, picture.pixel(x + 4, y + 4));
    }
  }
  put.Flush();
  EXPECT_EQ(Mismatches(shown(), expected), 0) << "after rounds of tiles";
  EXPECT_TRUE(SharesMemoryNamed("memfd:poromuni-window"));

  const QImage whole = TilePicture(expected.size(), 7);
  put.Put(window, whole, whole.rect(), QPoint());
  const QImage tile = TilePicture(QSize(Side, Side), 8);
  put.Put(window, tile, tile.rect(), QPoint(Side, Side));
  put.Flush();
  QImage both = whole;
  for (int y = 0; y < Side; ++y)
    for (int x = 0; x < Side; ++x) both.setPixel(Side + x, Side + y, tile.pixel(x, y));
  EXPECT_EQ(Mismatches(shown(), both), 0) << "after a put of the whole window and a tile over it";
}

INSTANTIATE_TEST_SUITE_P(Scales, CreepOnX, testing::Values(1.0, 2.0, 3.0, 1080.0 / ClientHeight),
                         [](const testing::TestParamInfo<double>& info) {
                           std::string name = QString::number(info.param).toStdString() + "x";
                           std::replace(name.begin(), name.end(), '.', '_');
                           return name;
                         });

}  // namespace
