#pragma once
// What the part strips of both families' multi editors share: a 50-pixel column for one part
// of a multi, its activity LED, the part number printed at its foot, and the UI callback it
// attaches to its part. A strip finds its part through the frame's multi by index every time
// it needs it, so a part that the multi rebuilt is never reached through a stale pointer; the
// strip takes its callback off the part when it goes, so a part never calls a deleted strip.
#include <string>

#include "framework/VelmoTypes.h"
#include "controls/CControlSurface.h"

class CLEDCtrl;
class CNode;

namespace VELMO_NS {

class CMultiEditorFrameBase;
class CMultiPart;

class CMultiStripBase : public CControlSurface {
 public:
  static constexpr int kStripWidth = 50;

  // The strip of part `partIndex` in `frame`; `labelTop`: the top of the part number's line in
  // strip coordinates.
  CMultiStripBase(CMultiEditorFrameBase* frame, CSurfaceContainer* container, CRect bounds, UINT bitmapId,
                  unsigned partIndex, int labelTop);
  // Takes the strip's callback off its part.
  ~CMultiStripBase() override;

  // The part number, white on the strip's own background.
  void DrawLabels(CDC* dc) override;
  // Lights the activity LED with an activity byte (nothing before the LED exists).
  void SetLED(unsigned char value);

  // The part of this strip; null when the frame has no multi or the index is out of range.
  CMultiPart* GetPart() const;
  unsigned GetPartIndex() const { return mPartIndex; }
  const std::string& GetLabel() const { return mLabel; }
  CLEDCtrl* GetLED() const { return mpLED; }
  // Whether the strip's part exists (the multi may have fewer parts than strips for a moment).
  bool HasPart() const { return PartNode() != nullptr; }

 protected:
  // The strip's part as a node; null when there is none.
  CNode* PartNode() const;
  // Attaches `callback` with this strip as context to the part (when there is one).
  void AttachToPart(VelmoUICallback callback);
  // Takes this strip's callback off its part, leaving another owner's callback alone.
  void DetachFromPart();

  CMultiEditorFrameBase* mpFrame;
  unsigned mPartIndex;
  std::string mLabel;
  CLEDCtrl* mpLED = nullptr;
  int mLabelTop;
};

}  // namespace VELMO_NS
