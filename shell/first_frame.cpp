#include "shell/first_frame.h"

#include <QEvent>
#include <QTimer>
#include <utility>

namespace {

// Watches the widget's paints until the first one, then hands `then` to the event loop and
// goes: a paint is drawn and sent to the screen before the loop takes its next event.
class FirstPaintWatch : public QObject {
 public:
  FirstPaintWatch(QWidget& widget, std::function<void()> then)
      : QObject(&widget), then_(std::move(then)) {
    widget.installEventFilter(this);
  }

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override {
    if (event->type() == QEvent::Paint && then_) {
      watched->removeEventFilter(this);
      QTimer::singleShot(0, watched, std::exchange(then_, nullptr));
      deleteLater();
    }
    return false;
  }

 private:
  std::function<void()> then_;
};

}  // namespace

void AfterFirstFrame(QWidget& widget, std::function<void()> then) {
  new FirstPaintWatch(widget, std::move(then));
}
