#include "CK34FrontPanelFrame.h"

#include <QAction>
#include <QKeyEvent>
#include <QMenu>
#include <filesystem>

#include "CButtonBase.h"
#include "CDIB.h"
#include "CFrontPanelCreator.h"
#include "CK34Device.h"
#include "CK34FrontPanelSurface.h"
#include "CScreenGrabCtrl.h"
#include "CSnakeGame.h"
#include "DebugLog.h"
#include "K34Module.h"
#include "devices/common/editors/EditorWindowFactory.h"
#include "devices/common/editors/PanelKeys.h"
#include "devices/common/editors/PanelThemeMenu.h"
#include "platform/ResourceModule.h"

namespace VELMO_NS {

VELMO_EDITOR_WINDOW_WITH(CK34FrontPanelFrame, CFrontPanelCreator);

namespace {
constexpr COLORREF kKeyColour = 0xFF00FF;
constexpr COLORREF kKeyTolerance = 0x000100;

CK34FrontPanelFrame::MenuRunner& Runner() {
  static CK34FrontPanelFrame::MenuRunner runner;
  return runner;
}
std::function<int()>& GameRandom() {
  static std::function<int()> random;
  return random;
}
// The character a key types, as the unit takes characters: none for keys that type nothing
// (Delete sends its own character from its key).
int TypedCharacter(const QKeyEvent* e) {
  if (e->key() == Qt::Key_Delete) return -1;
  const QString text = e->text();
  if (text.size() != 1) return -1;
  const char16_t c = text[0].unicode();
  if (c == 0x08 || c == 0x09 || c == 0x0D || c == 0x1B || (c >= 0x20 && c < 0x7F)) return c;
  return -1;
}
}  // namespace

void CK34FrontPanelFrame::SetMenuRunner(MenuRunner runner) { Runner() = std::move(runner); }
void CK34FrontPanelFrame::SetGameRandom(std::function<int()> random) { GameRandom() = std::move(random); }

CK34FrontPanelFrame::CK34FrontPanelFrame(CFrontPanelCreator* creator) : mpCreator(creator) {
  // The panel reopens where it was closed, whatever the "Save editor positions" option says.
  SetSavePlacement(true);
}

CK34FrontPanelFrame::~CK34FrontPanelFrame() {
  KillTimer(kGameTimer);
  mpGame.reset();
  DetachFromNode();
}

void CK34FrontPanelFrame::DetachFromNode() {
  if (mpAttached && mpAttached->GetUICallbackContext() == this) mpAttached->AttachUICallback(nullptr, nullptr);
  mpAttached = nullptr;
}

bool CK34FrontPanelFrame::CreateSurfaces() {
  // The panel is exactly its skin: nothing scrolls.
  mView.setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  mView.setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  if (CNode* node = GetNode()) {
    DetachFromNode();
    node->AttachUICallback(&CK34FrontPanelFrame::UICallback, this);
    mpAttached = node;
  }
  mpSurface = new CK34FrontPanelSurface(&mView, CRect(0, 0, width(), height()));
  mView.AddSurface(mpSurface);
  return true;
}

void CK34FrontPanelFrame::OnResourceHandleChange() {
  CContainerFrame::OnResourceHandleChange();
  QRegion region;
  if (velmo::ResourceModule* module = mView.GetResourceHandle())
    region = CDIB::BitmapToRegion(module->Image(12020), kKeyColour, kKeyTolerance);
  if (region.isEmpty()) clearMask();
  else setMask(region);
  update();
}

void CK34FrontPanelFrame::OnWindowClose() {
  if (mpCreator) mpCreator->OnWindowClosed();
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

void CK34FrontPanelFrame::keyReleaseEvent(QKeyEvent* e) {
  if (!e->isAutoRepeat()) {
    const UINT vk = panelkeys::VirtualKeyOf(e->key(), e->modifiers());
    if (vk) HandleKeyPress(vk, 1, 0xC000, 0);
  }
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

std::vector<CK34FrontPanelFrame::ThemeItem> CK34FrontPanelFrame::ThemeMenu(const std::vector<std::string>& paths) {
  return PanelThemeMenu(paths, kThemeCommandBase);
}

void CK34FrontPanelFrame::OnRightClick(UINT, CPoint point) {
  const std::vector<ThemeItem> items = ThemeMenu(PanelThemePaths());
  const CPoint client = point - mView.GetDeviceScrollPosition();
  const QPoint global = mView.viewport()->mapToGlobal(QPoint(client.x, client.y));
  mThemeCount = static_cast<unsigned>(items.size());
  if (const UINT chosen = RunPanelThemeMenu(this, items, global, Runner())) OnCommand(chosen, 0);
  mThemeCount = 0;
}

bool CK34FrontPanelFrame::OnCommand(UINT id, int code) {
  if (code == 0 && id >= kThemeCommandBase && id < kThemeCommandBase + mThemeCount) {
    const int index = static_cast<int>(id - kThemeCommandBase);
    mThemeCount = 0;
    SelectPanelTheme(index, dynamic_cast<CK34Device*>(GetNode()));
  }
  mThemeCount = 0;
  return true;
}

uint32_t CK34FrontPanelFrame::UICallback(CVelmoMsg* msg, void* context) {
  return RetitleOnNameChange(msg, static_cast<CK34FrontPanelFrame*>(context));
}

}  // namespace VELMO_NS
