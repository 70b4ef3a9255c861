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

namespace {

// The key symbols of Latin-1 are their own code points; those of the rest of Unicode carry it
// under a mark.
constexpr KeySym UnicodeKeySyms = 0x01000000;
constexpr KeySym LatinOneLast = 0xFF;
constexpr KeySym UnicodeLast = 0x0110FFFF;
constexpr KeySym PrintableFirst = 0x21;

std::string Utf8(char32_t c) {
  QString text = QString::fromUcs4(&c, 1).toUpper();
  return text.toStdString();
}

}  // namespace

std::string LayoutNameOfKey(std::uint32_t keyCode) {
  auto* x11 =
      qGuiApp != nullptr ? qGuiApp->nativeInterface<QNativeInterface::QX11Application>() : nullptr;
  if (x11 == nullptr || x11->display() == nullptr || keyCode > 255) return {};
  XkbStateRec state{};
  XkbGetState(x11->display(), XkbUseCoreKbd, &state);
  const KeySym sym =
      XkbKeycodeToKeysym(x11->display(), static_cast<KeyCode>(keyCode), state.group, 0);
  if (sym == NoSymbol) return {};
  if (sym >= PrintableFirst && sym <= LatinOneLast) return Utf8(static_cast<char32_t>(sym));
  if (sym > UnicodeKeySyms && sym <= UnicodeLast)
    return Utf8(static_cast<char32_t>(sym - UnicodeKeySyms));
  const char* name = XKeysymToString(sym);
  return name != nullptr ? name : std::string();
}
