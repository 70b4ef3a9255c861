// The yardstick of a start: a plain Qt window that paints itself and wakes 100 times a second,
// started as the game is, at the size of the game's window at 1× times SCALE or full screen.
//   build/tools/plain_window [SCALE | full]
#include <QApplication>
#include <QLinearGradient>
#include <QPainter>
#include <QTimer>
#include <QWidget>
#include <algorithm>
#include <cstdlib>
#include <cstring>

namespace {

// The game's picture at 1×.
constexpr int BaseWidth = 640;
constexpr int BaseHeight = 480;
constexpr int WakeMs = 10;

class PlainWindow : public QWidget {
 protected:
  void paintEvent(QPaintEvent*) override {
    QPainter painter(this);
    QLinearGradient shade(0, 0, width(), height());
    shade.setColorAt(0, QColor(20, 40, 120));
    shade.setColorAt(1, QColor(200, 120, 40));
    painter.fillRect(rect(), shade);
    painter.setPen(Qt::white);
    painter.drawText(rect(), Qt::AlignCenter, QStringLiteral("plain window %1").arg(++frames_));
  }

 private:
  int frames_ = 0;
};

}  // namespace

int main(int argc, char** argv) {
  QApplication app(argc, argv);
  PlainWindow window;
  window.setWindowTitle(QStringLiteral("plain window"));
  QTimer wake;
  QObject::connect(&wake, &QTimer::timeout, &window, [&window] { window.update(); });
  wake.start(WakeMs);
  if (argc > 1 && std::strcmp(argv[1], "full") == 0) {
    window.showFullScreen();
  } else {
    const int scale = argc > 1 ? std::max(1, std::atoi(argv[1])) : 1;
    window.resize(BaseWidth * scale, BaseHeight * scale);
    window.show();
  }
  return app.exec();
}
