#include "editors/CW26ProgramLfoPage.h"

#include <algorithm>

#include "controls/CAniPushButton.h"
#include "controls/CCombo.h"
#include "controls/CLFOWaveForm.h"
#include "controls/CStripPotControl.h"
#include "framework/CIntParameter.h"
#include "framework/CParameterList.h"

namespace VELMO_NS {

namespace {

char* kWaveNames[] = {const_cast<char*>("TRIANGLE"), const_cast<char*>("SINE"),    const_cast<char*>("SQUARE"),
                      const_cast<char*>("SAWUP"),    const_cast<char*>("SAWDOWN"), const_cast<char*>("RANDOM")};

constexpr int kLfoDx = 236;  // LFO 2 lies this far right of LFO 1

CRect Moved(CRect r, int dx) { return CRect(r.left + dx, r.top, r.right + dx, r.bottom); }

}  // namespace

CW26ProgramLfoPage::CW26ProgramLfoPage(CSurfaceContainer* view, CRect bounds, UINT bitmapId, CProgram* program)
    : CW26ProgramPage(view, bounds, bitmapId, program, kLfoPage) {}

UINT CW26ProgramLfoPage::WaveformBitmap(int waveform) {
  static constexpr UINT kPictures[] = {13853, 13850, 13854, 13851, 13852, 13855};
  return waveform >= 0 && waveform < 6 ? kPictures[waveform] : 0;
}

bool CW26ProgramLfoPage::CreateControls() {
  CW26ProgramPage::CreateControls();
  for (int lfo = 0; lfo < 2; ++lfo) {
    const int dx = kLfoDx * lfo;
    AddControl(new CStripPotControl(Moved(CRect(36, 165, 78, 207), dx), 0, 100, 13830, 37,
                                    Moved(CRect(41, 200, 75, 216), dx), true, 0));  // depth
    AddControl(new CStripPotControl(Moved(CRect(98, 165, 140, 207), dx), 0, 100, 13830, 37,
                                    Moved(CRect(103, 200, 137, 216), dx), true, 0));  // rate
    AddControl(new CStripPotControl(Moved(CRect(160, 165, 202, 207), dx), 0, 100, 13830, 37,
                                    Moved(CRect(165, 200, 199, 216), dx), true, 0));              // delay
    AddControl(new CAniPushButton(Moved(CRect(56, 240, 70, 254), dx), 13900, 14, true, true));    // retrigger
    AddControl(new CAniPushButton(Moved(CRect(136, 240, 150, 254), dx), 13900, 14, true, true));  // MIDI sync
    AddControl(new CAniPushButton(Moved(CRect(200, 240, 214, 254), dx), 13900, 14, true, true));  // LFO sync
    auto* combo = new CCombo(Moved(CRect(112, 41, 176, 55), dx), kWaveNames, 6, false, 0);
    AddControl(combo);
    combo->SetOwnerDrawn(false);
    auto* picture = new CLFOWaveForm(Moved(CRect(120, 80, 178, 120), dx));
    AddControl(picture);
    (lfo == 0 ? waveform1 : waveform2) = picture;
    auto* shift = new CStripPotControl(Moved(CRect(74, 76, 100, 103), dx), -50, 50, 13906, 35, CRect(), false, 0);
    AddControl(shift);
    shift->SetBuddy(picture);
    auto* phase = new CStripPotControl(Moved(CRect(74, 104, 100, 131), dx), 0, 360, 13906, 35, CRect(), false, 0);
    AddControl(phase);
    phase->SetBuddy(picture);
  }
  UpdateFromNode();
  return true;
}

int CW26ProgramLfoPage::BoundValue(UINT id, int fallback) {
  CControl* c = GetControl(int(id));
  CIntParameter* p = c ? c->GetParameter() : nullptr;
  return p ? p->GetValue().Get32bits() : fallback;
}

void CW26ProgramLfoPage::BindRate(int lfo, CParameterList* list, bool midiSync) {
  auto* pot = dynamic_cast<CStripPotControl*>(GetControl(int(kRate + kLfo2Offset * lfo)));
  if (!pot) return;
  CIntParameter* p = Find(list, midiSync ? kParamClockDiv : kParamRate);
  if (!p) return;
  pot->SetRange(0, midiSync ? kClockDivMax : kRateMax);
  pot->SetParameter(p, list);
  pot->UpdateFromParameter();
}

void CW26ProgramLfoPage::ShowWaveform(int lfo, int waveform) {
  CLFOWaveForm* picture = GetWaveformPicture(lfo);
  // A value without a picture (one the unit sent beyond the six) keeps the one shown.
  if (const UINT bitmap = WaveformBitmap(waveform); picture && bitmap) picture->SetWaveform(bitmap);
}

void CW26ProgramLfoPage::ShowShift(int lfo) {
  CLFOWaveForm* picture = GetWaveformPicture(lfo);
  if (!picture) return;
  const int shift = BoundValue(kShift + kLfo2Offset * lfo, picture->GetShift());
  picture->SetShift(static_cast<unsigned char>(static_cast<signed char>(std::clamp(shift, -50, 50))));
}

void CW26ProgramLfoPage::ShowPhase(int lfo) {
  CLFOWaveForm* picture = GetWaveformPicture(lfo);
  if (!picture) return;
  const int phase = BoundValue(kPhase + kLfo2Offset * lfo, picture->GetPhase());
  picture->SetPhase(static_cast<unsigned short>(std::clamp(phase, 0, 360)));
}

void CW26ProgramLfoPage::UpdateFromNode() {
  SetRedraw(false);
  for (int lfo = 0; lfo < 2; ++lfo) {
    CParameterList* list = KeygroupList(4 + unsigned(lfo));
    if (!list) continue;  // that LFO's controls keep their bindings
    const UINT o = kLfo2Offset * UINT(lfo);
    Bind(int(kDepth + o), list, kParamDepth);
    Bind(int(kMidiSync + o), list, kParamMidiSync);
    Bind(int(kDelay + o), list, kParamDelay);
    Bind(int(kRetrig + o), list, kParamRetrig);
    Bind(int(kLfoSync + o), list, kParamLfoSync);
    Bind(int(kWaveform + o), list, kParamWaveform);
    Bind(int(kShift + o), list, kParamShift);
    Bind(int(kPhase + o), list, kParamPhase);
    CIntParameter* sync = Find(list, kParamMidiSync);
    BindRate(lfo, list, sync && sync->GetValue().Get32bits() == 1);
    if (CIntParameter* wave = Find(list, kParamWaveform)) ShowWaveform(lfo, wave->GetValue().Get32bits());
    ShowShift(lfo);
    ShowPhase(lfo);
  }
  RereadAll();
  SetRedraw(true);
}

void CW26ProgramLfoPage::OnControlChange(UINT id, int value) {
  if (!waveform1 || !waveform2 || id == 0) return;
  const int lfo = id > kLfo2Offset ? 1 : 0;
  switch (id - kLfo2Offset * UINT(lfo)) {
    case kMidiSync: {
      CControl* rate = GetControl(int(kRate + kLfo2Offset * lfo));
      CParameterList* list = KeygroupList(4 + unsigned(lfo));
      if (rate && list) BindRate(lfo, list, value == 1);
      break;
    }
    case kWaveform: ShowWaveform(lfo, value); break;
    case kShift: ShowShift(lfo); break;
    case kPhase: ShowPhase(lfo); break;
    default: break;
  }
}

}  // namespace VELMO_NS
