#pragma once
// The small editor of one sample in a newer-family unit's memory: its name, mono or stereo, root
// note, tuning (coarse or fine, one parameter) and loop mode, with its length, rate, bit depth
// and region count, and a button (or the space bar) that plays the sample on the unit while it
// is held. Nothing plays on the computer: playing is a request to the unit.
#include <string>

#include "controls/CContainerFrame.h"
#include "controls/CControlSurface.h"

class CStripTransposeControl;
class CContinousEncoder;
class CVelmoMsg;

namespace VELMO_NS {

class CSample;

class CW26SampleEditorSurface : public CControlSurface {
 public:
  static constexpr int kWidth = 208;
  static constexpr int kHeight = 210;
  enum : UINT {
    kName = 1,
    kMonoStereo,
    kTuneMode,
    kCoarse,
    kFine,
    kRootNote,
    kLoopMode,
    kPlay,
    kLength,
    kRate,
    kBitDepth,
    kRegions
  };

  CW26SampleEditorSurface(CSurfaceContainer* container, CRect bounds, UINT bitmapId, CSample* sample);

  bool CreateControls() override;
  void UpdateFromNode() override;
  void OnControlChange(UINT id, int value) override;

  // Starts (true) or stops (false) playing the sample on the unit; the play button follows.
  void Audition(bool play);
  CSample* GetSample() const { return mpSample; }
  // The name field shows the name the sample has now (after a rename, taken or not).
  void ShowSampleName();

 private:
  CStripTransposeControl* mpTransposePot = nullptr;
  CContinousEncoder* mpTuneEncoder = nullptr;
  CSample* mpSample;
};

class CW26SampleEditorFrame : public CContainerFrame {
 public:
  static constexpr UINT kBackground = 13950;

  CW26SampleEditorFrame() = default;
  ~CW26SampleEditorFrame() override;

  bool CreateSurfaces() override;
  // The sample's values changed: the controls read them again.
  void UpdateFromNode() override;
  void HandleKeyPress(UINT key, UINT repeat, UINT flags, int down) override;
  void OnActive(bool active) override;
  // The sample renamed on its unit: the name field shows the new name.
  void OnNodeRenamed(const CNode* node) override;

  CW26SampleEditorSurface* GetSurface() const { return mpSurface; }
  // The window's title: the sample's name and its unit's.
  static std::string TitleFor(CSample* sample);

 private:
  // A finished request about the sample: a rename, made here or in the browser, shows in the
  // name field and the title at once.
  static uint32_t OnSampleMessage(CVelmoMsg* message, void* context);

  CW26SampleEditorSurface* mpSurface = nullptr;
  CSample* mpSample = nullptr;
};

}  // namespace VELMO_NS
