// What plays while a replay shows, in the menu bar's corner and in the window's title, and in
// full screen, where neither shows, in a caption in the window's corner.
#pragma once

#include <functional>
#include <string>

class QMainWindow;

// Puts a label in the corner of `window`'s menu bar; the function returned shows a status there
// and in the title, and an empty one takes both back to the game's name alone. The title, with
// the game's name, follows a change of language. While the window shows full screen, the status
// shows in its top-left corner too: in the margin beside the game's picture when the screen
// leaves one there, over the picture's corner otherwise. The game's own pictures stay as they
// are; the caption is the window's.
std::function<void(const std::string&)> ReplayStatusIn(QMainWindow& window);
