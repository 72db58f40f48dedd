/*
 * Holds the controls of one area of a view, owns them and passes painting, timers and resource
 * changes on to them. AddControl ties a control to the surface and gives it an id; CtrlHitTest
 * picks the one a point falls on. When the view goes away first, DetachContainer has to be called
 * so that neither the surface nor its controls reach for it again.
 */
#include "controls/CControlSurface.h"

#include "controls/CBitmapManager.h"
#include "controls/CComCtrls.h"
#include "controls/CControl.h"
#include "controls/CSurfaceContainer.h"

CControlSurface::CControlSurface() = default;

CControlSurface::CControlSurface(CSurfaceContainer* container, CRect bounds, UINT bitmapId, bool visible) {
  if (!container) return;
  mpContainer = container;
  container->RegisterSurface(this);
  mBounds = bounds;
  mVisible = visible;
  mBitmapID = bitmapId;
  if (bitmapId)
    mpBackground = CComCtrls::GetBitmapManager()->CreateBitmap(bitmapId, container->GetResourceHandle(), false);
}

// mpContainer stays set until the end, because each control's destructor goes through this surface
// to tell the container to forget it.
CControlSurface::~CControlSurface() {
  if (mpBackground) CComCtrls::GetBitmapManager()->DeleteBitmap(mpBackground);
  mpBackground = nullptr;
  // Take each control out of the list before deleting it, so nothing can reach a deleted one.
  while (!mControls.empty()) {
    CControl* c = mControls.back();
    mControls.pop_back();
    delete c;
  }
  if (mpContainer) mpContainer->ForgetSurface(this);
}

void CControlSurface::OnPaint(CDC* dc, CRect clip) {
  if (!dc) return;
  if (mpBackground) mpBackground->Draw(dc, mBounds.left, mBounds.top, 0, 0, mBounds.Width(), mBounds.Height());
  // Controls past kPaintedControls are not painted, though they still get timers and hit tests.
  // Later controls paint over earlier ones, with the labels on top.
  const size_t n = std::min<size_t>(mControls.size(), kPaintedControls);
  for (size_t i = 0; i < n; ++i) {
    CControl* c = mControls[i];
    if (c && c->GetBounds().Intersects(clip)) c->OnPaint(dc);
  }
  DrawLabels(dc);
}

bool CControlSurface::CreateControls() { return false; }

void CControlSurface::OnTimer(UINT id) {
  // A control's timer handler may add controls; walk by index.
  for (size_t i = 0; i < mControls.size(); ++i)
    if (mControls[i]) mControls[i]->OnTimer(id);
}

void CControlSurface::UpdateFromNode() {}
void CControlSurface::OnControlChange(UINT, int) {}
void CControlSurface::OnActive(bool) {}
void CControlSurface::DrawLabels(CDC*) {}
bool CControlSurface::OnDrop(COleDataObject*, DWORD, CPoint) { return false; }
DROPEFFECT CControlSurface::OnDragOver(COleDataObject*, DWORD, CPoint) { return DROPEFFECT_NONE; }

void CControlSurface::ClearAllParams() {
  for (CControl* c : mControls)
    if (c) c->ClearParameters();
}

int CControlSurface::AddControl(CControl* control) {
  if (control) {
    const int id = mNextID++;
    // Init must precede PostInit, which can then rely on the surface and the shifted bounds. A
    // null control uses up no id, and the last one given out is returned.
    control->Init(this, static_cast<UINT>(id));
    mControls.push_back(control);
    control->PostInit();
  }
  return mNextID - 1;
}

CControl* CControlSurface::GetControl(int id) {
  // The id is used as the list index, and 0 is refused here, while ControlAt accepts it.
  if (id < 1 || id >= static_cast<int>(mControls.size())) return nullptr;
  return mControls[static_cast<size_t>(id)];
}

CControl* CControlSurface::ControlAt(int index) const {
  if (index < 0 || index >= static_cast<int>(mControls.size())) return nullptr;
  return mControls[static_cast<size_t>(index)];
}

// Where controls overlap, the one added first wins.
CControl* CControlSurface::CtrlHitTest(CPoint point) {
  for (CControl* c : mControls)
    if (c && c->WantsMouse() && c->IsEnabled() && c->HitTest(point)) return c;
  return nullptr;
}

void CControlSurface::Redraw() {
  if (mpContainer) mpContainer->RedrawRect(mBounds);
}

// The container must already hold the new resource handle, since the background is loaded from it
// at once.
void CControlSurface::OnResourceHandleChange() {
  CBitmapManager* bm = CComCtrls::GetBitmapManager();
  if (mpBackground) bm->DeleteBitmap(mpBackground);
  mpBackground = nullptr;
  if (mBitmapID && mpContainer) mpBackground = bm->CreateBitmap(mBitmapID, mpContainer->GetResourceHandle(), false);
  for (size_t i = 0; i < mControls.size(); ++i)
    if (mControls[i]) mControls[i]->OnResourceHandleChange();
}

CNode* CControlSurface::GetNode() const { return mpContainer ? mpContainer->GetNode() : nullptr; }

HINSTANCE CControlSurface::GetResourceHandle() const {
  return mpContainer ? mpContainer->GetResourceHandle() : nullptr;
}

void CControlSurface::DetachContainer() {
  for (CControl* c : mControls)
    if (c) c->DetachFromContainer();
  // With the pointer cleared, the destructor skips ForgetSurface, Redraw does nothing, and GetNode
  // and GetResourceHandle return null.
  mpContainer = nullptr;
}
