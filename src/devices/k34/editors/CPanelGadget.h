#pragma once
// A rectangle drawn inside the front-panel window: the base of what the panel can show in
// place of its display (its game).
#include "controls/ControlTypes.h"

namespace VELMO_NS {

class CK34FrontPanelFrame;

class CPanelGadget {
 public:
  CPanelGadget(CRect bounds, CK34FrontPanelFrame* owner) : mBounds(bounds), mpOwner(owner) {}
  virtual ~CPanelGadget() = default;
  CPanelGadget(const CPanelGadget&) = delete;
  CPanelGadget& operator=(const CPanelGadget&) = delete;

  // One key-down (a virtual key).
  virtual void OnKey(UINT virtualKey) { (void)virtualKey; }
  // A white 3-D frame around the bounds.
  virtual void Draw(CDC* dc);
  // One tick of the owner's timer.
  virtual void Step() {}

  CRect GetBounds() const { return mBounds; }
  CK34FrontPanelFrame* GetOwner() const { return mpOwner; }

 protected:
  CRect mBounds;
  CK34FrontPanelFrame* mpOwner = nullptr;
};

}  // namespace VELMO_NS
