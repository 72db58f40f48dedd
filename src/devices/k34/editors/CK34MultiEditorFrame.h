#pragma once
// The mixer window of one multi of an older-family unit: one strip per part, side by side. The
// strips are not bound to parameters: each copies its part's values in and sends every change
// through the part's setters, one message each. Replies for the four values that gang groups
// spread move the matching control of every strip they reach.
#include "devices/common/editors/CMultiEditorFrameBase.h"
#include "devices/common/editors/CMultiStripBase.h"

class CVelmoMsg;

namespace VELMO_NS {

class CMulti;
class CMultiPart;
class CK34MultiEditorFrame;

class CK34MultiEditorSurface : public CMultiStripBase {
 public:
  static constexpr int kHeight = 672;
  enum : UINT {
    kLevel = 1,
    kSolo,
    kMute,
    kPan,
    kOutput,
    kFXLevel,
    kFineTune,
    kTranspose,
    kFXChan,
    kChan,
    kLoNote,
    kHiNote,
    kGroup,
    kLED,
    kPicker
  };

  CK34MultiEditorSurface(CK34MultiEditorFrame* frame, CSurfaceContainer* container, CRect bounds, UINT bitmapId,
                         unsigned partIndex);

  bool CreateControls() override;
  // Copies the part's values into the controls.
  void UpdateFromNode() override;
  void OnControlChange(UINT id, int value) override;

  // The part's UI callback: a reply for one of the ganged values sets that one control.
  static uint32_t OnPartMessage(CVelmoMsg* msg, void* strip);
};

class CK34MultiEditorFrame : public CMultiEditorFrameBase {
 public:
  static constexpr int kStripWidth = CMultiStripBase::kStripWidth;
  static constexpr int kScrollHeight = 521;
  static constexpr UINT kStripBitmap = 13000;

  CK34MultiEditorFrame() = default;

  bool CreateSurfaces() override;
  // Remakes the strips when the part count changed, then every strip copies its part again.
  void UpdateFromNode() override;
  void OnActive(bool active) override;

  // The unit's part activity block (one byte per part the multi can have).
  using CMultiEditorFrameBase::SetPartLEDs;
  void SetPartLEDs(const uint8_t* activity) { SetPartLEDs(activity, kMaxActivity); }
  static constexpr size_t kMaxActivity = 128;
  // The multi's UI callback: re-titles after the current multi was renamed.
  static uint32_t OnMultiMessage(CVelmoMsg* msg, void* frame);

 protected:
  CMultiStripBase* NewStrip(unsigned short part) override;
  void AssignProgram(size_t strip, const std::string& name) override;
  void AfterDrop() override { UpdateFromNode(); }
};

}  // namespace VELMO_NS
