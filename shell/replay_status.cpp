#include "shell/replay_status.h"

#include <QLabel>
#include <QMainWindow>
#include <QMenuBar>

#include "frontend/window_requests.h"

std::function<void(const std::string&)> ReplayStatusIn(QMainWindow& window) {
  auto* status = new QLabel;
  window.menuBar()->setCornerWidget(status, Qt::TopRightCorner);
  return [&window, status](const std::string& text) {
    status->setText(QString::fromStdString(text));
    status->adjustSize();
    window.menuBar()->adjustSize();
    window.setWindowTitle(QString::fromStdString(WindowTitleWith(text)));
  };
}
