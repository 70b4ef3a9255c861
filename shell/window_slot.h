// Copies of the game from different record folders run side by side; each takes the lowest free
// numbered place in the player's runtime folder and opens its window that many steps from the
// screen's centre, so that a later copy does not open exactly over an earlier one.
#pragma once

#include <QLockFile>
#include <QPoint>
#include <memory>

class WindowSlot {
 public:
  // The step between the windows of two copies, down and to the right.
  static constexpr int Step = 48;
  // The number of places tried; further copies share the last.
  static constexpr int Places = 16;

  // Takes the lowest free place on first use and keeps it while this copy runs (the lock dies
  // with the process). 0 for the first copy.
  int Number();
  // How far from the centre this copy's window opens.
  QPoint Shift() { return QPoint(Step, Step) * Number(); }

 private:
  std::unique_ptr<QLockFile> lock_;
  int number_ = -1;
};
