// What plays while a replay shows, in the menu bar's corner and in the window's title.
#pragma once

#include <functional>
#include <string>

class QMainWindow;

// Puts a label in the corner of `window`'s menu bar; the function returned shows a status there
// and in the title, and an empty one takes both back to the game's name alone.
std::function<void(const std::string&)> ReplayStatusIn(QMainWindow& window);
