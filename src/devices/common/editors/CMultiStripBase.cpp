/*
 * Ties a strip to its part by index: each access goes through the frame to the current multi, so
 * attaching, detaching and drawing keep working after parts are rebuilt, provided the frame
 * outlives the strip.
 */
#include "devices/common/editors/CMultiStripBase.h"

#include "controls/CComCtrls.h"
#include "controls/CFontManager.h"
#include "controls/CLEDCtrl.h"
#include "devices/common/editors/CMultiEditorFrameBase.h"
#include "editors/EditorTraits.h"
#include "controls/CSurfaceContainer.h"
#include "framework/CNode.h"

namespace VELMO_NS {

// The index counts from 0 and the label from 1: part 0 shows "1".
CMultiStripBase::CMultiStripBase(CMultiEditorFrameBase* frame, CSurfaceContainer* container, CRect bounds,
                                 UINT bitmapId, unsigned partIndex, int labelTop)
    : CControlSurface(container, bounds, bitmapId, true),
      mpFrame(frame),
      mPartIndex(partIndex),
      mLabel(std::to_string(partIndex + 1)),
      mLabelTop(labelTop) {}

CMultiStripBase::~CMultiStripBase() { DetachFromPart(); }

CMultiPart* CMultiStripBase::GetPart() const {
  CMulti* multi = mpFrame ? mpFrame->GetMulti() : nullptr;
  // The range check comes before the cast, which would turn 65536 into part 0.
  return multi && mPartIndex <= 0xFFFF ? multi->GetPart(static_cast<unsigned short>(mPartIndex)) : nullptr;
}

CNode* CMultiStripBase::PartNode() const { return GetPart(); }

void CMultiStripBase::AttachToPart(VelmoUICallback callback) {
  if (CNode* part = PartNode()) part->AttachUICallback(callback, this);
}

void CMultiStripBase::DetachFromPart() {
  CNode* part = PartNode();
  // The part holds one callback, so it is cleared only while its context is still this strip; a
  // newer owner keeps its own.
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
