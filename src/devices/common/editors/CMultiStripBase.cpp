#include "CMultiStripBase.h"

#include "CComCtrls.h"
#include "CFontManager.h"
#include "CLEDCtrl.h"
#include "CSurfaceContainer.h"
#include "framework/CNode.h"

namespace VELMO_NS {

CMultiStripBase::CMultiStripBase(CSurfaceContainer* container, CRect bounds, UINT bitmapId, unsigned partIndex,
                                 int labelTop)
    : CControlSurface(container, bounds, bitmapId, true),
      mPartIndex(partIndex),
      mLabel(std::to_string(partIndex + 1)),
      mLabelTop(labelTop) {}

void CMultiStripBase::AttachToPart(VelmoUICallback callback) {
  if (CNode* part = PartNode()) part->AttachUICallback(callback, this);
}

void CMultiStripBase::DetachFromPart() {
  CNode* part = PartNode();
  if (part && part->GetUICallbackContext() == this) part->AttachUICallback(nullptr, nullptr);
}

void CMultiStripBase::SetLED(unsigned char value) {
  if (mpLED) mpLED->SetValue(static_cast<int>(value));
}

void CMultiStripBase::DrawLabels(CDC* dc) {
  if (!mpContainer || !dc) return;
  CFontManager* fonts = CComCtrls::GetFontManager();
  const CRect r(mBounds.left, mLabelTop, mBounds.right, mLabelTop + 14);
  mpContainer->DrawLabel(dc, r, mLabel, fonts ? fonts->GetNormalFont() : nullptr, 0x660000, 0xFFFFFF, 1, 0, false,
                         false);
}

}  // namespace VELMO_NS
