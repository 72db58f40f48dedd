#include "editors/CK34FrontPanelFrame.h"

#include <QKeyEvent>

#include "controls/CButtonBase.h"
#include "model/CK34Device.h"
#include "editors/CK34FrontPanelSurface.h"
#include "controls/CScreenGrabCtrl.h"
#include "editors/CSnakeGame.h"
#include "framework/DebugLog.h"
#include "model/K34Module.h"
#include "devices/common/editors/EditorWindowFactory.h"
#include "devices/common/editors/PanelKeys.h"

namespace VELMO_NS {

VELMO_EDITOR_WINDOW_WITH(CK34FrontPanelFrame, CFrontPanelCreator);

namespace {
std::function<int()>& GameRandom() {
  static std::function<int()> random;
  return random;
}
// The character a key types, as the unit takes characters: none for keys that type nothing
// (Delete sends its own character from its key). A key of the digit row that types a letter the
// unit has no character for ("é" on a French layout's 2 key) sends its digit: the key would be
// dead otherwise. Keys typing a character the unit takes send that character.
int TypedCharacter(const QKeyEvent* e) {
  if (e->key() == Qt::Key_Delete) return -1;
  const QString text = e->text();
  if (text.size() != 1) return -1;
  const char16_t c = text[0].unicode();
  if (c == 0x08 || c == 0x09 || c == 0x0D || c == 0x1B || (c >= 0x20 && c < 0x7F)) return c;
  if (const UINT digit = panelkeys::DigitRowDigit(*e)) return static_cast<int>(digit);
  return -1;
}
}  // namespace

void CK34FrontPanelFrame::SetGameRandom(std::function<int()> random) { GameRandom() = std::move(random); }

CK34FrontPanelFrame::CK34FrontPanelFrame(CFrontPanelCreator* creator) : CFrontPanelFrameBase(creator) {}

CK34FrontPanelFrame::~CK34FrontPanelFrame() {
  KillTimer(kGameTimer);
  mpGame.reset();
}

bool CK34FrontPanelFrame::CreateSurfaces() {
  PrepareView();
  mpSurface = new CK34FrontPanelSurface(&mView, CRect(0, 0, width(), height()));
  mView.AddSurface(mpSurface);
  return true;
}

CK34FrontPanelFrame::KeyAction CK34FrontPanelFrame::MapKey(UINT vk, bool shift, bool down) {
  using namespace panelkeys;
  if (vk >= kF1 && vk < kF1 + 8) return {KeyAction::kKey, static_cast<int>((shift ? 0x50 : 0x48) + (vk - kF1))};
  if (vk >= kF1 + 8 && vk < kF1 + 16) return {KeyAction::kKey, static_cast<int>(0x50 + (vk - kF1 - 8))};
  if (vk >= kNumpad0 && vk <= kNumpad0 + 9) return {KeyAction::kKey, static_cast<int>(0x48 + (vk - kNumpad0))};
  switch (vk) {
    case 'X': return {KeyAction::kKey, 0x40};
    case 'B': return {KeyAction::kKey, 0x41};
    case 'C': return {KeyAction::kKey, 0x42};
    case 'V': return {KeyAction::kKey, 0x43};
    case 0x5A: return {KeyAction::kKey, 0x44};
    case 'N': return {KeyAction::kKey, 0x45};
    case 'M': return {KeyAction::kKey, 0x46};
    case kOemComma: return {KeyAction::kKey, 0x47};
    case VK_LEFT: return {KeyAction::kKey, 0x64};
    case VK_RIGHT: return {KeyAction::kKey, 0x65};
    case VK_ADD: return down ? KeyAction{KeyAction::kWheel, 1} : KeyAction{};
    case VK_SUBTRACT: return down ? KeyAction{KeyAction::kWheel, -1} : KeyAction{};
    case VK_DELETE: return down ? KeyAction{KeyAction::kChar, 0x7F} : KeyAction{};
    default: return {};
  }
}

void CK34FrontPanelFrame::ToggleGame() {
  if (mpGame) {
    mpGame.reset();
    if (mpSurface) mpSurface->EnableDisplay(true);
    KillTimer(kGameTimer);
  } else {
    mpGame = std::make_unique<CSnakeGame>(kGameRect, this, GameRandom());
    if (mpSurface) {
      mpSurface->EnableDisplay(false);
      mpSurface->Redraw();
    }
    SetTimer(kGameTimer, kGameTickMs);
  }
  mView.viewport()->update();
}

void CK34FrontPanelFrame::HandleKeyPress(UINT key, UINT, UINT, int down) {
  if (key == VK_ESCAPE && !down) {
    ToggleGame();
    return;
  }
  if (mpGame) {
    if (down) mpGame->OnKey(key);
    return;
  }
  CNode* node = mView.GetNode();
  if (!node) return;
  const bool shift = panelkeys::CurrentModifiers().testFlag(Qt::ShiftModifier);
  if (mpSurface && mpSurface->GetShiftKey()) mpSurface->GetShiftKey()->SetState(shift);
  if (key >= panelkeys::kNumpad0 && key <= panelkeys::kNumpad0 + 9) mKeypadDigitHeld = down != 0;
  const KeyAction action = MapKey(key, shift, down != 0);
  auto& sx = CK34Device::mSysExBuilder;
  switch (action.kind) {
    case KeyAction::kKey:
      CK34FrontPanelSurface::SendPanel(node, [&](uint8_t* b, size_t c) {
        return sx.MakePanelKeyMsg(b, c, static_cast<unsigned>(action.value), down ? 1 : 0);
      });
      break;
    case KeyAction::kWheel:
      CK34FrontPanelSurface::SendPanel(node,
                                       [&](uint8_t* b, size_t c) { return sx.MakePanelWheelMsg(b, c, action.value); });
      break;
    case KeyAction::kChar:
      CK34FrontPanelSurface::SendPanel(
          node, [&](uint8_t* b, size_t c) { return sx.MakePanelCharMsg(b, c, static_cast<unsigned>(action.value)); });
      break;
    case KeyAction::kNone: break;
  }
}

void CK34FrontPanelFrame::HandleCharInput(UINT ch, UINT, UINT) {
  if (mpGame) return;
  DebugLog::Out("char input\n");
  // A keypad digit sends its key only; a character past 7 bits would break the message.
  if (mKeypadDigitHeld || !Sendable(ch)) return;
  CK34FrontPanelSurface::SendPanel(
      mView.GetNode(), [&](uint8_t* b, size_t c) { return CK34Device::mSysExBuilder.MakePanelCharMsg(b, c, ch); });
}

void CK34FrontPanelFrame::keyPressEvent(QKeyEvent* e) {
  const UINT vk = panelkeys::VirtualKeyOf(e->key(), e->modifiers());
  // The key-downs of F6 and F10 never reach an editor; their releases do.
  if (vk == VK_F6 || vk == VK_F10) return e->accept();
  if (vk) HandleKeyPress(vk, 1, e->isAutoRepeat() ? panelkeys::kRepeatFlag : 0u, 1);
  const int ch = TypedCharacter(e);
  if (ch >= 0) HandleCharInput(static_cast<UINT>(ch), 1, 0);
  e->accept();
}

void CK34FrontPanelFrame::DoTimer() {
  if (mpGame) mpGame->Step();
}

// The device's tick asks for a picture only when the display's own timer has not read one
// for half a period more than its period (a timer is a little late now and then): the
// display is read once a period, not on both timers.
void CK34FrontPanelFrame::OnTimer() {
  CScreenGrabCtrl* display = mpSurface ? mpSurface->GetDisplay() : nullptr;
  if (display && !display->GrabbedWithin(kDeviceTickSkipMs)) display->OnTimer(0);
}

}  // namespace VELMO_NS
