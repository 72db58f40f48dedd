#include "devices/common/editors/PanelKeys.h"

#include <QGuiApplication>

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

Qt::KeyboardModifiers CurrentModifiers() {
  if (Source()) return Source()();
  return QGuiApplication::queryKeyboardModifiers();
}

void SetModifierSource(std::function<Qt::KeyboardModifiers()> source) { Source() = std::move(source); }

}  // namespace panelkeys
}  // namespace VELMO_NS
