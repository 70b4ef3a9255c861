#include "shell/key_map.h"

#include <Qt>
#include <array>

#include "platform/keys.h"

namespace {

// X11 key codes of the keys right of P, right of L, and the two after it.
constexpr std::uint32_t ScanRightOfP = 34;
constexpr std::uint32_t ScanRightOfL = 47;
constexpr std::uint32_t ScanTwoRightOfL = 48;
constexpr std::uint32_t ScanThreeRightOfL = 51;
// The lift keys are the seven letter keys from the one right of the left Shift key on, Z to M
// on a Latin layout.
constexpr std::uint32_t ScanBottomRowFirst = 52;
constexpr std::array<int, 7> BottomRowLetters = {VK_Z, VK_X, VK_C, VK_V, VK_B, VK_N, VK_M};

int KeypadKey(int qtKey) {
  switch (qtKey) {
    case Qt::Key_8:
    case Qt::Key_Up:
      return VK_NUMPAD8;
    case Qt::Key_4:
    case Qt::Key_Left:
      return VK_NUMPAD4;
    case Qt::Key_6:
    case Qt::Key_Right:
      return VK_NUMPAD6;
    case Qt::Key_2:
    case Qt::Key_Down:
      return VK_NUMPAD2;
    case Qt::Key_5:
    case Qt::Key_Clear:
      return VK_NUMPAD5;
    case Qt::Key_Enter:
      return VK_RETURN;
    default:
      return 0;
  }
}

int PlaceKey(std::uint32_t scanCode) {
  if (scanCode >= ScanBottomRowFirst && scanCode < ScanBottomRowFirst + BottomRowLetters.size())
    return BottomRowLetters[scanCode - ScanBottomRowFirst];
  switch (scanCode) {
    case ScanRightOfP:
      return VK_OEM_3;
    case ScanRightOfL:
      return VK_OEM_PLUS;
    case ScanTwoRightOfL:
      return VK_OEM_1;
    case ScanThreeRightOfL:
      return VK_OEM_6;
    default:
      return 0;
  }
}

// The keys that go by what they are, on every layout.
int NamedKey(int qtKey) {
  switch (qtKey) {
    case Qt::Key_Return:
    case Qt::Key_Enter:
      return VK_RETURN;
    case Qt::Key_Space:
      return VK_SPACE;
    case Qt::Key_Left:
      return VK_LEFT;
    case Qt::Key_Up:
      return VK_UP;
    case Qt::Key_Right:
      return VK_RIGHT;
    case Qt::Key_Down:
      return VK_DOWN;
    case Qt::Key_Escape:
      return VK_ESCAPE;
    case Qt::Key_Home:
      return VK_HOME;
    case Qt::Key_End:
      return VK_END;
    case Qt::Key_P:
      return VK_P;
    default:
      return 0;
  }
}

// The lift keys by their letters, for a keyboard that gives no key codes.
int LetterKey(int qtKey) {
  switch (qtKey) {
    case Qt::Key_Z:
      return VK_Z;
    case Qt::Key_X:
      return VK_X;
    case Qt::Key_C:
      return VK_C;
    case Qt::Key_V:
      return VK_V;
    case Qt::Key_B:
      return VK_B;
    case Qt::Key_N:
      return VK_N;
    case Qt::Key_M:
      return VK_M;
    default:
      return 0;
  }
}

}  // namespace

int VirtualKeyFor(int qtKey, bool keypad, std::uint32_t scanCode) {
  if (keypad) return KeypadKey(qtKey);
  if (const int place = PlaceKey(scanCode); place != 0) return place;
  if (const int named = NamedKey(qtKey); named != 0) return named;
  return scanCode == 0 ? LetterKey(qtKey) : 0;
}
