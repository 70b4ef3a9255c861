#include "shell/replay_status.h"

#include <QEvent>
#include <QLabel>
#include <QMainWindow>
#include <QMenuBar>
#include <QPointer>

#include "frontend/window_requests.h"
#include "platform/language.h"

namespace {

// How far the full-screen caption stands from the screen's corner.
constexpr int CaptionInset = 8;
constexpr char CaptionStyle[] =
    "QLabel { color: white; background: rgba(0, 0, 0, 170); padding: 3px 8px;"
    " border-radius: 4px; font-size: 15px; font-weight: bold; }";

// The caption follows the window in and out of full screen, also while the status stays.
class FullScreenCaption : public QObject {
 public:
  explicit FullScreenCaption(QMainWindow& window) : QObject(&window), window_(window) {
    label_ = new QLabel(&window);
    label_->setObjectName(QStringLiteral("fullScreenCaption"));
    label_->setStyleSheet(QString::fromLatin1(CaptionStyle));
    label_->setAttribute(Qt::WA_TransparentForMouseEvents);
    label_->hide();
    window.installEventFilter(this);
  }
  void Show(const QString& text) {
    text_ = text;
    Place();
  }

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override {
    if (watched == &window_ &&
        (event->type() == QEvent::WindowStateChange || event->type() == QEvent::Resize))
      Place();
    return false;
  }

 private:
  void Place() {
    if (label_ == nullptr) return;
    if (!window_.isFullScreen() || text_.isEmpty()) {
      label_->hide();
      return;
    }
    if (label_->text() != text_) {
      label_->setText(text_);
      label_->adjustSize();
    }
    label_->move(CaptionInset, CaptionInset);
    label_->raise();
    label_->show();
  }
  QMainWindow& window_;
  QPointer<QLabel> label_;
  QString text_;
};

// The corner of the menu bar, the title and the caption, told anew at a change of language.
class WatchingCorner : public QObject {
 public:
  explicit WatchingCorner(QMainWindow& window)
      : QObject(&window),
        window_(window),
        label_(new QLabel),
        caption_(new FullScreenCaption(window)) {
    window.menuBar()->setCornerWidget(label_, Qt::TopRightCorner);
    window.installEventFilter(this);
  }
  void Show(const std::string& status) {
    status_ = status;
    const QString shown = QString::fromStdString(Shown(status));
    label_->setText(shown);
    label_->adjustSize();
    window_.menuBar()->adjustSize();
    window_.setWindowTitle(QString::fromStdString(WindowTitleWith(Shown(status))));
    caption_->Show(shown);
  }

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override {
    if (watched != &window_ || event->type() != QEvent::LanguageChange) return false;
    // With nothing watched only the title has words; the corner stays as it is laid out.
    if (status_.empty()) {
      window_.setWindowTitle(QString::fromStdString(WindowTitleWith("")));
    } else {
      Show(status_);
    }
    return false;
  }

 private:
  QMainWindow& window_;
  QLabel* label_;
  FullScreenCaption* caption_;
  std::string status_;
};

}  // namespace

std::function<void(const std::string&)> ReplayStatusIn(QMainWindow& window) {
  auto* corner = new WatchingCorner(window);
  return [corner](const std::string& status) { corner->Show(status); };
}
