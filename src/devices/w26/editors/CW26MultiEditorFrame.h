#pragma once
// The mixer window of one multi of a newer-family unit: one strip per part, side by side, each
// with its part's controls bound to the part's parameters, so that every move is sent to the
// unit at once. The strips are rebuilt when the multi's part count changes.
#include "devices/common/editors/CMultiEditorFrameBase.h"
#include "devices/common/editors/CMultiStripBase.h"

class CVelmoMsg;

namespace VELMO_NS {

class CMulti;
class CMultiPart;
class CW26MultiEditorFrame;

// One part strip.
class CW26MultiEditorSurface : public CMultiStripBase {
 public:
  static constexpr int kHeight = 563;
  // Control ids of the strip.
  enum : UINT {
    kLevel = 1,
    kSolo,
    kMute,
    kBalance,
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
    kPicker,
    kPriority,
    kProgNum
  };

  CW26MultiEditorSurface(CW26MultiEditorFrame* frame, CSurfaceContainer* container, CRect bounds, UINT bitmapId,
                         unsigned partIndex);

  bool CreateControls() override;
  void OnControlChange(UINT id, int value) override;

  // Every control re-reads its parameter; the picker shows the part's program.
  void Refresh();
  // The part's UI callback: refreshes the controls of the item that the reply names.
  static uint32_t OnPartMessage(CVelmoMsg* msg, void* strip);

 private:
  bool mBuilt = false;
};

class CW26MultiEditorFrame : public CMultiEditorFrameBase {
 public:
  static constexpr int kStripWidth = CMultiStripBase::kStripWidth;
  static constexpr int kHeight = CW26MultiEditorSurface::kHeight;
  static constexpr UINT kStripBitmap = 13000;

  CW26MultiEditorFrame() = default;

  bool CreateSurfaces() override;
  void OnActive(bool active) override;

  // Rebuilds the strips when the part count changed, then refreshes every strip.
  virtual void Rebuild();
  // The creator's block of activity bytes (one per part the multi can have).
  using CMultiEditorFrameBase::SetPartLEDs;
  void SetPartLEDs(const unsigned char* activity) { SetPartLEDs(activity, kMaxActivity); }
  static constexpr size_t kMaxActivity = 128;
  // The multi's UI callback: re-titles on a rename, rebuilds after the part count was read.
  static uint32_t OnMultiMessage(CVelmoMsg* msg, void* frame);

  // The largest client size for `parts` strips (strips plus scroll bars).
  static CSize MaxClientSize(unsigned parts);

 protected:
  CMultiStripBase* NewStrip(unsigned short part) override;
  void NoteContextPart(unsigned short strip) override;
  void AssignProgram(size_t strip, const std::string& name) override;
  void AfterDrop() override { Rebuild(); }
};

}  // namespace VELMO_NS
