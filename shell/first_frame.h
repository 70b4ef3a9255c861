// The moment a widget has shown its first frame: whatever the start can leave until then (the
// pads, the sound device) waits for it, so that the title is on the screen first.
#pragma once

#include <QWidget>
#include <functional>

// Calls `then` once, from the event loop just after `widget` has painted for the first time (so
// after that frame went to the screen).
void AfterFirstFrame(QWidget& widget, std::function<void()> then);
