#pragma once
// What the part strips of both families' multi editors share: a 50-pixel column for one part
// of a multi, its activity LED, the part number printed at its foot, and the UI callback it
// attaches to its part. A strip finds its part through the frame's multi by index every time
// it needs it, so a part that the multi rebuilt is never reached through a stale pointer; the
// strip takes its callback off the part when it goes, so a part never calls a deleted strip.
#include <string>

#include "framework/VelmoTypes.h"
#include "CControlSurface.h"

class CLEDCtrl;
class CNode;

namespace VELMO_NS {

class CMultiStripBase : public CControlSurface {
 public:
  static constexpr int kStripWidth = 50;

  // `labelTop`: the top of the part number's line in strip coordinates.
  CMultiStripBase(CSurfaceContainer* container, CRect bounds, UINT bitmapId, unsigned partIndex, int labelTop);
  // Derived strips call DetachFromPart in their destructors (PartNode is theirs).
  ~CMultiStripBase() override = default;

  // The part number, white on the strip's own background.
  void DrawLabels(CDC* dc) override;
  // Lights the activity LED with an activity byte (nothing before the LED exists).
  void SetLED(unsigned char value);

  unsigned GetPartIndex() const { return mPartIndex; }
  const std::string& GetLabel() const { return mLabel; }
  CLEDCtrl* GetLED() const { return mpLED; }
  // Whether the strip's part exists (the multi may have fewer parts than strips for a moment).
  bool HasPart() const { return PartNode() != nullptr; }

 protected:
  // The strip's part as a node, found through the frame's multi; null when there is none.
  virtual CNode* PartNode() const = 0;
  // Attaches `callback` with this strip as context to the part (when there is one).
  void AttachToPart(VelmoUICallback callback);
  // Takes this strip's callback off its part, leaving another owner's callback alone.
  void DetachFromPart();

  unsigned mPartIndex;
  std::string mLabel;
  CLEDCtrl* mpLED = nullptr;
  int mLabelTop;
};

}  // namespace VELMO_NS
