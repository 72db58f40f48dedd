/*
 * Lays out the controls of two LFOs in one loop and binds them by parameter name and LFO index (0
 * or 1). UpdateFromNode attaches them to the lists of the current keygroup, while OnControlChange
 * handles only changes that affect another control: MIDI sync re-binds the rate pot, and waveform,
 * shift and phase redraw the picture. CreateControls must have stored both pictures before a
 * change is acted on.
 */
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

// The position is the waveform value and also the index into kPictures, so both tables must keep
// the same order and length. The cast only supplies the char* type the combo takes; these literals
// must not be written to.
char* kWaveNames[] = {const_cast<char*>("TRIANGLE"), const_cast<char*>("SINE"),    const_cast<char*>("SQUARE"),
                      const_cast<char*>("SAWUP"),    const_cast<char*>("SAWDOWN"), const_cast<char*>("RANDOM")};

constexpr int kLfoDx = 236;  // LFO 2 lies this far right of LFO 1
using P = EW26Param;

// Shifts sideways only: with dx 236 the depth pot's 36 to 78 becomes 272 to 314 for LFO 2.
CRect Moved(CRect r, int dx) { return CRect(r.left + dx, r.top, r.right + dx, r.bottom); }

}  // namespace

CW26ProgramLfoPage::CW26ProgramLfoPage(CSurfaceContainer* view, CRect bounds, UINT bitmapId, CProgram* program)
    : CW26ProgramPage(view, bounds, bitmapId, program, kLfoPage) {}

// Value 2, SQUARE, gives 13854; -1 or 6 gives 0, which ShowWaveform takes as no picture.
UINT CW26ProgramLfoPage::WaveformBitmap(int waveform) {
  static constexpr UINT kPictures[] = {13853, 13850, 13854, 13851, 13852, 13855};
  return waveform >= 0 && waveform < 6 ? kPictures[waveform] : 0;
}

bool CW26ProgramLfoPage::CreateControls() {
  CW26ProgramPage::CreateControls();
  for (int lfo = 0; lfo < 2; ++lfo) {
    const int dx = kLfoDx * lfo;
    AddNamed(new CStripPotControl(Moved(CRect(36, 165, 78, 207), dx), 0, 100, 13830, 37,
                                  Moved(CRect(41, 200, 75, 216), dx), true, 0),
             P::kLfoDepth, lfo);
    // The rate pot shows the clock divider instead while MIDI sync is on.
    AddNamed(new CStripPotControl(Moved(CRect(98, 165, 140, 207), dx), 0, 100, 13830, 37,
                                  Moved(CRect(103, 200, 137, 216), dx), true, 0),
             P::kLfoRate, lfo);
    AddNamed(new CStripPotControl(Moved(CRect(160, 165, 202, 207), dx), 0, 100, 13830, 37,
                                  Moved(CRect(165, 200, 199, 216), dx), true, 0),
             P::kLfoDelay, lfo);
    AddNamed(new CAniPushButton(Moved(CRect(56, 240, 70, 254), dx), 13900, 14, true, true), P::kLfoRetrigger, lfo);
    AddNamed(new CAniPushButton(Moved(CRect(136, 240, 150, 254), dx), 13900, 14, true, true), P::kLfoMidiSync, lfo);
    AddNamed(new CAniPushButton(Moved(CRect(200, 240, 214, 254), dx), 13900, 14, true, true), P::kLfoSync, lfo);
    auto* combo = new CCombo(Moved(CRect(112, 41, 176, 55), dx), kWaveNames, 6, false, 0);
    AddNamed(combo, P::kLfoWaveform, lfo);
    combo->SetOwnerDrawn(false);
    // Added without a parameter name, since it only displays. It must exist before the shift and
    // phase pots, which take it as their buddy.
    auto* picture = new CLFOWaveForm(Moved(CRect(120, 80, 178, 120), dx));
    AddControl(picture);
    (lfo == 0 ? waveform1 : waveform2) = picture;
    auto* shift = new CStripPotControl(Moved(CRect(74, 76, 100, 103), dx), -50, 50, 13906, 35, CRect(), false, 0);
    AddNamed(shift, P::kLfoShift, lfo);
    shift->SetBuddy(picture);
    auto* phase = new CStripPotControl(Moved(CRect(74, 104, 100, 131), dx), 0, 360, 13906, 35, CRect(), false, 0);
    AddNamed(phase, P::kLfoPhase, lfo);
    phase->SetBuddy(picture);
  }
  // Comes last because binding looks the controls up and drawing needs both pictures.
  UpdateFromNode();
  return true;
}

int CW26ProgramLfoPage::BoundValue(EW26Param param, int lfo, int fallback) {
  CControl* c = Control(param, lfo);
  CIntParameter* p = c ? c->GetParameter() : nullptr;
  return p ? p->GetValue().Get32bits() : fallback;
}

// A parameter missing from the list returns before the pot is touched, so range and binding stay a
// matching pair.
void CW26ProgramLfoPage::BindRate(int lfo, CParameterList* list, bool midiSync) {
  auto* pot = dynamic_cast<CStripPotControl*>(Control(P::kLfoRate, lfo));
  if (!pot) return;
  CIntParameter* p = Find(list, midiSync ? P::kLfoClockDivision : P::kLfoRate);
  if (!p) return;
  // The range changes before the value is read: a free rate of 90 would not fit the divider's 0 to
  // 68.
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
  const int shift = BoundValue(P::kLfoShift, lfo, picture->GetShift());
  // The signed value travels as a byte, so -50 is passed as 206 and 50 stays 50.
  picture->SetShift(static_cast<unsigned char>(static_cast<signed char>(std::clamp(shift, -50, 50))));
}

void CW26ProgramLfoPage::ShowPhase(int lfo) {
  CLFOWaveForm* picture = GetWaveformPicture(lfo);
  if (!picture) return;
  const int phase = BoundValue(P::kLfoPhase, lfo, picture->GetPhase());
  picture->SetPhase(static_cast<unsigned short>(std::clamp(phase, 0, 360)));
}

void CW26ProgramLfoPage::UpdateFromNode() {
  SetRedraw(false);
  for (int lfo = 0; lfo < 2; ++lfo) {
    // LFO 0 reads list 4 and LFO 1 list 5.
    CParameterList* list = KeygroupList(4 + unsigned(lfo));
    if (!list) continue;  // that LFO's controls keep their bindings
    // The rate is left out here because BindRate has to choose between two parameters for that
    // pot.
    for (EW26Param param : {P::kLfoDepth, P::kLfoMidiSync, P::kLfoDelay, P::kLfoRetrigger, P::kLfoSync, P::kLfoWaveform,
                            P::kLfoShift, P::kLfoPhase})
      Bind(param, list, lfo);
    CIntParameter* sync = Find(list, P::kLfoMidiSync);
    // A list without the sync parameter counts as sync off.
    BindRate(lfo, list, sync && sync->GetValue().Get32bits() == 1);
    if (CIntParameter* wave = Find(list, P::kLfoWaveform)) ShowWaveform(lfo, wave->GetValue().Get32bits());
    // Shift and phase are read through the bound controls, so these calls must follow the Bind
    // loop or they would show the previous keygroup's numbers.
    ShowShift(lfo);
    ShowPhase(lfo);
  }
  RereadAll();
  SetRedraw(true);
}

void CW26ProgramLfoPage::OnControlChange(UINT id, int value) {
  EW26Param param;
  int lfo = 0;
  // Changes that arrive while the controls are still being created, or from an id without a name,
  // are dropped here.
  if (!waveform1 || !waveform2 || !NameOf(id, param, lfo)) return;
  switch (param) {
    case P::kLfoMidiSync:
      if (CParameterList* list = KeygroupList(4 + unsigned(lfo))) BindRate(lfo, list, value == 1);
      break;
    case P::kLfoWaveform: ShowWaveform(lfo, value); break;
    // Shift and phase ignore the passed value and read the bound parameter instead, whereas sync
    // and waveform use the value as passed.
    case P::kLfoShift: ShowShift(lfo); break;
    case P::kLfoPhase: ShowPhase(lfo); break;
    default: break;
  }
}

}  // namespace VELMO_NS
