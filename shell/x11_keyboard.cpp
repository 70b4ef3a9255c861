#include "shell/x11_keyboard.h"

#include <QGuiApplication>

// After the Qt headers: Xlib's macros would clash with Qt's names.
#include <X11/XKBlib.h>

void RequestTrueKeyReleases() {
  auto* x11 =
      qGuiApp != nullptr ? qGuiApp->nativeInterface<QNativeInterface::QX11Application>() : nullptr;
  if (x11 == nullptr || x11->display() == nullptr) return;
  // The setting belongs to the toolkit's own connection, the one its key events come through.
  Bool supported = False;
  XkbSetDetectableAutoRepeat(x11->display(), True, &supported);
}
