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

// The window keeps the shift it was last centred with, for the centring once framed.
constexpr const char* ShiftProperty = "poromuniCentreShift";

void MoveToCentre(QWidget& window) {
  window.move(CentredTopLeft(AvailableAreaOf(window), window.frameGeometry().size(),
                             window.property(ShiftProperty).toPoint()));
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

QPoint CentredTopLeft(const QRect& available, const QSize& outer, QPoint shift) {
  const int left = available.left() + Half(available.width() - outer.width());
  const int top = available.top() + Half(available.height() - outer.height());
  // Shifted no further than the window's far edges stay on the area, and never back past the
  // centre.
  const int shiftedLeft =
      std::max(left, std::min(left + shift.x(), available.right() + 1 - outer.width()));
  const int shiftedTop =
      std::max(top, std::min(top + shift.y(), available.bottom() + 1 - outer.height()));
  return {std::max(shiftedLeft, available.left()), std::max(shiftedTop, available.top())};
}

QRect AvailableAreaOf(const QWidget& window) {
  const QScreen* screen = window.screen();
  if (screen == nullptr) screen = QGuiApplication::primaryScreen();
  return screen != nullptr ? screen->availableGeometry() : QRect();
}

void CentreOnScreen(QWidget& window, QPoint shift) {
  // A window that fills the screen stands where it is.
  if (window.isFullScreen() || window.isMaximized()) return;
  window.setProperty(ShiftProperty, shift);
  MoveToCentre(window);
  const bool waiting =
      window.findChild<QObject*>(CentreOnceFramed::Name, Qt::FindDirectChildrenOnly) != nullptr;
  if (!Framed(window) && !waiting) new CentreOnceFramed(window);
}
