#include "devices/common/editors/CFrontPanelFrameBase.h"

#include "controls/CBitmapManager.h"
#include "controls/CComCtrls.h"

#include <QKeyEvent>

#include "controls/CDIB.h"
#include "editors/EditorTraits.h"
#include "devices/common/editors/PanelKeys.h"
#include "framework/CNode.h"
#include "platform/ResourceModule.h"

namespace VELMO_NS {

namespace {
CFrontPanelFrameBase::MenuRunner& Runner() {
  static CFrontPanelFrameBase::MenuRunner runner;
  return runner;
}
}  // namespace

void CFrontPanelFrameBase::SetMenuRunner(MenuRunner runner) { Runner() = std::move(runner); }

CFrontPanelFrameBase::CFrontPanelFrameBase(CFrontPanelCreator* creator) : mpCreator(creator) {
  // The panel reopens where it was closed, whatever the "Save editor positions" option says.
  SetSavePlacement(true);
}

CFrontPanelFrameBase::~CFrontPanelFrameBase() { DetachFromNode(); }

void CFrontPanelFrameBase::DetachFromNode() {
  // No reply may reach a window that is gone: the device forgets our callback.
  if (mpAttached && mpAttached->GetUICallbackContext() == this) mpAttached->AttachUICallback(nullptr, nullptr);
  mpAttached = nullptr;
}

void CFrontPanelFrameBase::PrepareView() {
  // The panel is exactly its skin: nothing scrolls.
  mView.setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  mView.setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  if (CNode* node = GetNode()) {
    DetachFromNode();
    node->AttachUICallback(&CFrontPanelFrameBase::UICallback, this);
    mpAttached = node;
  }
}

void CFrontPanelFrameBase::OnResourceHandleChange() {
  CContainerFrame::OnResourceHandleChange();
  QRegion region;
  if (velmo::ResourceModule* module = mView.GetResourceHandle()) {
    // The skin the view draws is decoded already: its shape comes from the same picture. A skin
    // with an alpha channel is read as its file has it (the cached one is premultiplied).
    CBitmapManager* bm = CComCtrls::GetBitmapManager();
    CDIB* skin = bm ? bm->CreateBitmap(EditorTraits::kPanelSkinBitmap, module, false) : nullptr;
    const QImage picture = skin && !skin->Is32Bit() ? skin->GetBits() : module->Image(EditorTraits::kPanelSkinBitmap);
    if (skin) bm->DeleteBitmap(skin);
    region = CDIB::BitmapToRegion(picture, kKeyColour, kKeyTolerance);
  }
  // A skin without the key colour (or none at all) leaves the window rectangular.
  if (region.isEmpty()) clearMask();
  else setMask(region);
  update();
}

void CFrontPanelFrameBase::OnWindowClose() {
  if (mpCreator) mpCreator->OnWindowClosed();
}

void CFrontPanelFrameBase::RememberPress(const QKeyEvent& e, UINT vk) {
  if (e.nativeScanCode() != 0) mPressedKeys[e.nativeScanCode()] = vk;
}

void CFrontPanelFrameBase::keyReleaseEvent(QKeyEvent* e) {
  if (!e->isAutoRepeat()) {
    // Key code 0 (no key code) is never remembered: such a release is named by the layout.
    UINT vk = 0;
    if (auto pressed = mPressedKeys.find(e->nativeScanCode()); pressed != mPressedKeys.end()) {
      vk = pressed->second;
      mPressedKeys.erase(pressed);
    } else {
      vk = panelkeys::VirtualKeyOf(*e);
    }
    if (vk) HandleKeyPress(vk, 1, 0xC000, 0);
  }
  e->accept();
}

std::vector<CFrontPanelFrameBase::ThemeItem> CFrontPanelFrameBase::ThemeMenu(const std::vector<std::string>& paths) {
  return PanelThemeMenu(paths, kThemeCommandBase);
}

void CFrontPanelFrameBase::OnRightClick(UINT, CPoint point) {
  mThemePaths = PanelThemePaths();
  const std::vector<ThemeItem> items = ThemeMenu(mThemePaths);
  const CPoint client = point - mView.GetDeviceScrollPosition();
  const QPoint global = mView.viewport()->mapToGlobal(QPoint(client.x, client.y));
  if (const UINT chosen = RunPanelThemeMenu(this, items, global, Runner())) OnCommand(chosen, 0);
  mThemePaths.clear();
}

bool CFrontPanelFrameBase::OnCommand(UINT id, int code) {
  if (code == 0 && id >= kThemeCommandBase && id - kThemeCommandBase < mThemePaths.size()) {
    // The pack the menu showed, by its path: one added to or removed from the folders while the
    // menu was open moves the others' places there.
    const std::string path = mThemePaths[id - kThemeCommandBase];
    mThemePaths.clear();
    if (auto* device = dynamic_cast<EditorTraits::Device*>(GetNode())) LoadPanelThemeByName(path, device);
  }
  mThemePaths.clear();
  return true;
}

uint32_t CFrontPanelFrameBase::UICallback(CVelmoMsg* msg, void* context) {
  return RetitleOnNameChange(msg, static_cast<CFrontPanelFrameBase*>(context));
}

}  // namespace VELMO_NS
