/*
 * Turns PC key events into panel key messages for the device behind the view's node. Key events
 * become virtual key codes, which PanelKeyCode translates and HandleKeyPress sends together with
 * the modifier word. The surface made by CreateSurfaces is touched here just for its Shift LED, so
 * keys can arrive before it exists.
 */
#include "editors/CW26FrontPanelFrame.h"

#include <QKeyEvent>

#include "editors/CFrontPanelCreator.h"
#include "editors/CW26FrontPanelSurface.h"
#include "protocol/CW26Msg.h"
#include "protocol/CW26SysEx.h"
#include "framework/DebugLog.h"
#include "devices/common/editors/EditorWindowFactory.h"
#include "devices/common/editors/PanelKeys.h"
#include "framework/CNode.h"

namespace VELMO_NS {

VELMO_EDITOR_WINDOW_WITH(CW26FrontPanelFrame, CFrontPanelCreator);

CW26FrontPanelFrame::CW26FrontPanelFrame(CFrontPanelCreator* creator) : CFrontPanelFrameBase(creator) {}

CW26FrontPanelFrame::~CW26FrontPanelFrame() = default;

bool CW26FrontPanelFrame::CreateSurfaces() {
  PrepareView();
  // The surface takes the frame's size as it is at this moment, so the frame must have its final
  // size before this call.
  const CRect bounds(0, 0, width(), height());
  mpSurface = new CW26FrontPanelSurface(&mView, bounds);
  mView.AddSurface(mpSurface);
  return true;
}

// Letters, digits and the first six function keys are computed from their ranges, the rest come
// from the switch. A virtual letter code is the capital's ASCII code, so A without Shift gives
// 0x41 + 0x20 = 0x61. Digits ignore Shift, the keypad's 5 gives 0x35 like the main one, and F3
// gives 0x203.
uint32_t CW26FrontPanelFrame::PanelKeyCode(UINT vk, bool shift) {
  using namespace panelkeys;
  if (vk >= 'A' && vk <= 'Z') return shift ? vk : vk + 0x20;
  if (vk >= '0' && vk <= '9') return vk;
  if (vk >= kNumpad0 && vk <= kNumpad0 + 9) return '0' + (vk - kNumpad0);
  if (vk >= kF1 && vk <= kF1 + 5) return 0x201 + (vk - kF1);
  switch (vk) {
    case VK_BACK: return 0x08;
    case VK_TAB: return 0x09;
    case VK_RETURN: return 0x0D;
    case VK_ESCAPE: return 0x1B;
    case VK_SPACE: return 0x20;
    case VK_DELETE: return 0x7F;
    case VK_ADD:
    case kOemPlus: return 0x2B;
    case VK_SUBTRACT:
    case kOemMinus: return 0x2D;
    case VK_DECIMAL:
    case kOemPeriod: return 0x2E;
    case VK_LEFT: return 0x101;
    case VK_RIGHT: return 0x102;
    case VK_UP: return 0x103;
    case VK_DOWN: return 0x104;
    case VK_INSERT: return 0x110;
    case VK_HOME: return 0x120;
    case VK_END: return 0x121;
    case VK_PRIOR: return 0x122;
    case VK_NEXT: return 0x123;
    case VK_F12: return 0x20C;
    case VK_SHIFT: return 0x301;
    case VK_CONTROL: return 0x302;
    case VK_MENU: return 0x303;
    case kPause: return 0x305;
    default: return 0;
  }
}

// Shift with Alt gives 1 | 4 = 5.
uint32_t CW26FrontPanelFrame::ModifierWord(bool shift, bool ctrl, bool alt) {
  return (shift ? 1u : 0u) | (ctrl ? 2u : 0u) | (alt ? 4u : 0u);
}

void CW26FrontPanelFrame::HandleKeyPress(UINT key, UINT, UINT flags, int down) {
  const Qt::KeyboardModifiers mods = panelkeys::CurrentModifiers();
  const bool shift = mods.testFlag(Qt::ShiftModifier);
  // Set before the returns below, so the LED follows the PC's Shift key even for keys that send
  // nothing.
  if (mpSurface) mpSurface->SetShiftLED(shift);
  DebugLog::Out("keypress : %s %X %s\n", down ? "down" : "  up", key, shift ? "shift" : "");
  CNode* node = mView.GetNode();
  if (!node) return;
  if (down && (flags & panelkeys::kRepeatFlag)) return;  // auto-repeat
  const uint32_t code = PanelKeyCode(key, shift);
  // Code 0 means no panel key, so an unmapped key ends here without a message.
  if (!code) return;
  CNode* device = node->GetDeviceNode();
  if (!device) return;
  const uint32_t modifiers = ModifierWord(shift, mods.testFlag(Qt::ControlModifier), mods.testFlag(Qt::AltModifier));
  CW26Msg msg(device, device, 80);
  msg.SetDataLen(CW26SysEx::MakePanelKeyMsg(msg.GetData(), code, modifiers, down ? 1 : 0, 0));
  msg.Send();
}

void CW26FrontPanelFrame::keyPressEvent(QKeyEvent* e) {
  const UINT vk = panelkeys::VirtualKeyOf(*e);
  // The key-downs of F6 and F10 never reach an editor; their releases do.
  if (vk && vk != VK_F6 && vk != VK_F10) HandleKeyPress(vk, 1, e->isAutoRepeat() ? panelkeys::kRepeatFlag : 0u, 1);
  // A held key is remembered once, at its first press, and not again for each repeat.
  if (!e->isAutoRepeat()) RememberPress(*e, vk);
  e->accept();
}

}  // namespace VELMO_NS
