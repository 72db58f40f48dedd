#include "devices/common/editors/PanelKeys.h"

#include <QGuiApplication>
#include <QKeyEvent>

#include "controls/CContainerFrame.h"

namespace VELMO_NS {
namespace panelkeys {
namespace {
std::function<Qt::KeyboardModifiers()>& Source() {
  static std::function<Qt::KeyboardModifiers()> source;
  return source;
}
}  // namespace

UINT VirtualKeyOf(int k, Qt::KeyboardModifiers modifiers) {
  const bool keypad = modifiers.testFlag(Qt::KeypadModifier);
  if (keypad) {
    if (k >= Qt::Key_0 && k <= Qt::Key_9) return kNumpad0 + static_cast<UINT>(k - Qt::Key_0);
    switch (k) {
      case Qt::Key_Plus: return VK_ADD;
      case Qt::Key_Minus: return VK_SUBTRACT;
      case Qt::Key_Period:
      case Qt::Key_Comma: return VK_DECIMAL;
      case Qt::Key_Asterisk: return VK_MULTIPLY;
      case Qt::Key_Slash: return VK_DIVIDE;
      default: break;
    }
  } else {
    switch (k) {
      case Qt::Key_Plus:
      case Qt::Key_Equal: return kOemPlus;
      case Qt::Key_Minus: return kOemMinus;
      case Qt::Key_Period: return kOemPeriod;
      case Qt::Key_Comma: return kOemComma;
      default: break;
    }
  }
  if (k == Qt::Key_Pause) return kPause;
  // Shift+Tab comes as a key of its own; on the panel it is the Tab key with Shift held.
  if (k == Qt::Key_Backtab) return VK_TAB;
  return CContainerFrame::VirtualKey(k);
}

UINT DigitRowDigit(const QKeyEvent& e) {
  // The window system's key codes (X and Wayland: the kernel's plus 8) of the digit row: 10 to
  // 18 are the keys 1 to 9, 19 is the 0 key. Without a key code (0) no key is known.
  const quint32 code = e.nativeScanCode();
  if (!e.modifiers().testFlag(Qt::KeypadModifier) && code >= 10 && code <= 19)
    return code == 19 ? UINT('0') : UINT('1' + (code - 10));
  return 0;
}

UINT VirtualKeyOf(const QKeyEvent& e) {
  const UINT byKey = VirtualKeyOf(e.key(), e.modifiers());
  // A character the panel takes as a key of its own ("-" on a French layout's 6 key) stays
  // that key.
  if (byKey && !(byKey >= '0' && byKey <= '9')) return byKey;
  // Without a key code the Qt key decides.
  const UINT digit = DigitRowDigit(e);
  return digit ? digit : byKey;
}

Qt::KeyboardModifiers CurrentModifiers() {
  if (Source()) return Source()();
  return QGuiApplication::queryKeyboardModifiers();
}

void SetModifierSource(std::function<Qt::KeyboardModifiers()> source) { Source() = std::move(source); }

}  // namespace panelkeys
}  // namespace VELMO_NS
