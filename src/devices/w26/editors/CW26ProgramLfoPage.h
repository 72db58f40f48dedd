#pragma once
// The LFO page of the newer family's program editor: the two LFOs of the current keygroup,
// LFO 1 on the left from keygroup list 4 and LFO 2, laid out alike 236 pixels further right,
// from list 5. Every control writes its own parameter; the page keeps the waveform pictures in
// step, turns the rate pot into the MIDI clock divider while MIDI sync is on and re-binds
// everything when another keygroup becomes current.
#include "editors/CW26ProgramPage.h"

class CLFOWaveForm;

namespace VELMO_NS {

class CW26ProgramLfoPage : public CW26ProgramPage {
 public:
  // Control ids of LFO 1; LFO 2's are kLfo2Offset higher.
  enum : UINT {
    kDepth = 1,
    kRate = 2,
    kDelay = 3,
    kRetrig = 4,
    kMidiSync = 5,
    kLfoSync = 6,
    kWaveform = 7,
    kPicture = 8,
    kShift = 9,
    kPhase = 10
  };
  static constexpr UINT kLfo2Offset = 10;
  // Parameter ids of section 0x61 in lists 4 and 5.
  static constexpr int kRateMax = 100;
  static constexpr int kClockDivMax = 68;

  CW26ProgramLfoPage(CSurfaceContainer* view, CRect bounds, UINT bitmapId, CProgram* program);

  bool CreateControls() override;
  void UpdateFromNode() override;
  void OnControlChange(UINT id, int value) override;

  // The picture of a waveform value; 0 for a value without one.
  static UINT WaveformBitmap(int waveform);
  CLFOWaveForm* GetWaveformPicture(int lfo) const { return lfo == 0 ? waveform1 : lfo == 1 ? waveform2 : nullptr; }

 private:
  // Binds the rate pot of LFO `lfo` (0 or 1) to the free rate or, with MIDI sync on, to the
  // clock divider of its list.
  void BindRate(int lfo, CParameterList* list, bool midiSync);
  void ShowWaveform(int lfo, int waveform);
  void ShowShift(int lfo);
  void ShowPhase(int lfo);
  // The number LFO `lfo`'s control of that name is bound to; `fallback` when it is unbound.
  int BoundValue(EW26Param param, int lfo, int fallback);

  CLFOWaveForm* waveform1 = nullptr;
  CLFOWaveForm* waveform2 = nullptr;
};

}  // namespace VELMO_NS
