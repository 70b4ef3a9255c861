#include "shell/window_placement.h"

#include <QEvent>
#include <QGuiApplication>
#include <QScreen>
#include <QWidget>
#include <algorithm>
#include <cmath>

namespace {

int Half(int length) {
  return static_cast<int>(std::nearbyint(length / 2.0));
}

bool Framed(const QWidget& window) {
  return window.frameGeometry().size() != window.size();
}

void MoveToCentre(QWidget& window) {
  window.move(CentredTopLeft(AvailableAreaOf(window), window.frameGeometry().size()));
}

// Lives on the window until the desktop has framed it, then centres it once more and goes.
class CentreOnceFramed : public QObject {
 public:
  explicit CentreOnceFramed(QWidget& window) : QObject(&window), window_(window) {
    setObjectName(Name);
    window.installEventFilter(this);
  }
  static constexpr const char* Name = "CentreOnceFramed";

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override {
    const bool moved = event->type() == QEvent::Move;
    if (watched == &window_ && moved && Framed(window_)) {
      window_.removeEventFilter(this);
      MoveToCentre(window_);
      deleteLater();
    }
    return false;
  }

 private:
  QWidget& window_;
};

}  // namespace

QPoint CentredTopLeft(const QRect& available, const QSize& outer) {
  const int left = available.left() + Half(available.width() - outer.width());
  const int top = available.top() + Half(available.height() - outer.height());
  return {std::max(left, available.left()), std::max(top, available.top())};
}

QRect AvailableAreaOf(const QWidget& window) {
  const QScreen* screen = window.screen();
  if (screen == nullptr) screen = QGuiApplication::primaryScreen();
  return screen != nullptr ? screen->availableGeometry() : QRect();
}

void CentreOnScreen(QWidget& window) {
  MoveToCentre(window);
  const bool waiting =
      window.findChild<QObject*>(CentreOnceFramed::Name, Qt::FindDirectChildrenOnly) != nullptr;
  if (!Framed(window) && !waiting) new CentreOnceFramed(window);
}
