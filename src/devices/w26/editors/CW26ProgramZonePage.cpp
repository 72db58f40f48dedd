/*
 * Shows the four zones of the current keygroup and carries edits between controls and parameters.
 * CreateControls builds the rows once; UpdateFromNode then ties them to the current keygroup's
 * lists and has to run again when another keygroup becomes current. Most controls write their
 * bound parameter themselves, so OnControlChange handles just the crossfade editor, the sample
 * pickers and the tune mode buttons. In the other direction, OnRequestDone refreshes pickers and
 * velocity windows when a request has finished on the unit.
 */
#include "editors/CW26ProgramZonePage.h"

#include <algorithm>

#include "controls/CAlphaSwitch.h"
#include "controls/CAniPushButton.h"
#include "controls/CCombo.h"
#include "controls/CContainerFrame.h"
#include "controls/CContinousEncoder.h"
#include "controls/CFolderListCombo.h"
#include "model/CProgram.h"
#include "model/CProgramData.h"
#include "model/CSample.h"
#include "controls/CStripPotControl.h"
#include "controls/CSurfaceContainer.h"
#include "protocol/CW26Msg.h"
#include "editors/CW26ProgramHeaderSurface.h"
#include "controls/CW26XFadeCtrl.h"
#include "framework/CHub.h"
#include "framework/CIntParameter.h"
#include "framework/CParameterList.h"

namespace VELMO_NS {

namespace {

// The combos take plain char pointers, so the cast drops the const of the literals. The texts must
// still never be written to.
#define S(x) const_cast<char*>(x)
char* kOutputs[] = {S("MULTI"), S("L-R"), S("1-2"), S("3-4"), S("5-6"), S("7-8"), S("L"), S("R"),
                    S("1"),     S("2"),   S("3"),   S("4"),   S("5"),   S("6"),   S("7"), S("8")};
char* kKeyTracks[] = {S("CONT"), S("TRACK")};
char* kPlaybacks[] = {S("SAMPLE"), S("ONE SHOT"), S("NO LOOP"), S("LOOP")};
#undef S

CCombo* PlainCombo(CRect r, char** items, unsigned count) {
  auto* c = new CCombo(r, items, count, false, 0);
  c->SetOwnerDrawn(false);
  return c;
}

// A velocity as the crossfade editor takes it: whatever the unit sent, within 0..127.
unsigned char Velocity(CIntParameter* p, int fallback) {
  // The fallback counts only when the parameter is missing: ShowVelocities passes the value
  // already on show, so that this end of the window stays where it is.
  const int v = p ? p->GetValue().Get32bits() : fallback;
  return static_cast<unsigned char>(std::clamp(v, 0, CW26ProgramZonePage::kMaxVelocity));
}

using P = EW26Param;

}  // namespace

CW26ProgramZonePage::CW26ProgramZonePage(CSurfaceContainer* view, CRect bounds, UINT bitmapId, CProgram* program)
    : CW26ProgramPage(view, bounds, bitmapId, program, kZonePage) {}

// The order of the AddControl and AddNamed calls fixes the ids listed in the header. The base's
// placeholder takes 0 and each zone takes eleven; the last control of zone 3 is 1 + 33 + 10 = 44,
// which leaves 45 for the crossfade editor.
bool CW26ProgramZonePage::CreateControls() {
  CW26ProgramPage::CreateControls();
  CNode* device = mpProgram ? mpProgram->GetDeviceNode() : nullptr;
  // Only this unit's samples: never a folder of the units after it.
  CNode* samples = device ? CNode::FindFirstNode(eNodeSamplesFolder, device->GetChild()) : nullptr;
  for (int n = 0; n < kZones; ++n) {
    // `y` is the top of the row's value fields: 72, 130, 188 and 246. Everything else in the row
    // is placed relative to it.
    const int y = 72 + 58 * n;
    auto* picker = new CSampleFolderListCombo(CRect(20, y - 15, 112, y - 1), samples, 0);
    AddNamed(picker, P::kZoneSample, n);
    picker->SetBitmapID(13600);
    AddNamed(
        new CStripPotControl(CRect(122, y - 35, 164, y + 7), 0, 255, 13830, 37, CRect(127, y, 161, y + 16), true, 0),
        P::kZoneLevel, n);
    AddNamed(
        new CStripPotControl(CRect(165, y - 35, 207, y + 7), 0, 100, 13831, 37, CRect(170, y, 204, y + 16), true, 0),
        P::kZonePan, n);
    AddNamed(PlainCombo(CRect(210, y - 15, 266, y - 1), kOutputs, unsigned(std::size(kOutputs))), P::kZoneOutput, n);
    AddNamed(
        new CStripPotControl(CRect(277, y - 35, 319, y + 7), -100, 100, 13832, 37, CRect(282, y, 316, y + 16), true, 0),
        P::kZoneFilter, n);
    AddNamed(new CStripPotControl(CRect(323, y - 35, 365, y + 7), -9999, 9999, 13832, 37, CRect(328, y, 362, y + 16),
                                  true, 0),
             P::kZoneModStart, n);
    // Shows no parameter, so it is added without a name and found again by this pointer.
    mTuneMode[n] = new CAniPushButton(CRect(461, y - 33, 475, y - 19), 13900, 14, true, true);
    AddControl(mTuneMode[n]);
    // Pot and encoder share one place and one value field and show the same parameter. Their
    // instances keep them apart: for zone 2 the encoder is instance 2 and the pot instance 6. The
    // pot starts disabled, so that only the encoder is active until SetTuneMode swaps them.
    auto* semitones = new CStripTransposeControl(CRect(421, y - 35, 463, y + 7), -36, 36, 13832, 37,
                                                 CRect(423, y, 463, y + 16), true, 0);
    AddNamed(semitones, P::kZoneTune, kZones + n);
    semitones->Enable(false);
    AddNamed(new CContinousEncoder(CRect(428, y - 28, 458, y + 6), 13904, 16, CRect(423, y, 463, y + 16), true),
             P::kZoneTune, n);
    AddNamed(PlainCombo(CRect(478, y - 15, 534, y - 1), kKeyTracks, unsigned(std::size(kKeyTracks))), P::kZoneKeyTrack,
             n);
    AddNamed(PlainCombo(CRect(534, y - 15, 590, y - 1), kPlaybacks, unsigned(std::size(kPlaybacks))), P::kZonePlayback,
             n);
  }
  mpXFade = new CW26XFadeCtrl(CRect(620, 164, 696, 212));
  AddControl(mpXFade);                                                             // 45
  AddNamed(new CAlphaSwitch(CRect(660, 39, 672, 71), 13903, 3), P::kXFadeOn);      // 46
  AddNamed(new CAlphaSwitch(CRect(660, 88, 672, 120), 13903, 3), P::kXFadeCurve);  // 47
  // Comes last because binding looks the controls up among those already added.
  UpdateFromNode();
  return true;
}

// Zone n's parameters are in list 16 + n. SetValue takes the high end before the low one. A
// velocity of 200 from the unit would be shown as 127.
void CW26ProgramZonePage::ShowVelocities(int zone) {
  CParameterList* list = KeygroupList(16 + unsigned(zone));
  if (!mpXFade || !list) return;
  const zoneXFade* shown = mpXFade->GetZoneData(static_cast<unsigned char>(zone));
  mpXFade->SetValue(static_cast<unsigned char>(zone),
                    Velocity(Find(list, P::kZoneHighVelocity), shown ? shown->high : 0),
                    Velocity(Find(list, P::kZoneLowVelocity), shown ? shown->low : 0));
}

// Painting is held back while the controls are bound one by one, so that no mix of the old and the
// new keygroup appears on screen.
void CW26ProgramZonePage::UpdateFromNode() {
  SetRedraw(false);
  CProgramData* data = mpProgram ? mpProgram->GetProgramData() : nullptr;
  if (data && CurrentKeygroup()) {
    for (int n = 0; n < kZones; ++n) {
      CParameterList* list = KeygroupList(16 + unsigned(n));
      // The sample parameter is fetched from the program data by zone number and not by name from
      // the list, so Bind does not fit here.
      if (CIntParameter* p = data->GetZoneSampleParam(static_cast<unsigned char>(n), CProgramData::kCurrent))
        if (CControl* picker = Control(P::kZoneSample, n)) picker->SetParameter(p, list);
      for (EW26Param param : {P::kZoneLevel, P::kZonePan, P::kZoneOutput, P::kZoneTune, P::kZoneKeyTrack,
                              P::kZonePlayback, P::kZoneFilter, P::kZoneModStart})
        Bind(param, list, n);
      // The semitone pot gets the same parameter as the encoder bound in the loop above.
      Bind(P::kZoneTune, list, kZones + n);
      ShowVelocities(n);
    }
    CParameterList* main = KeygroupList(6);
    Bind(P::kXFadeOn, main);
    Bind(P::kXFadeCurve, main);
    // Runs after all the binding, so that each control reads from its new parameter.
    RereadAll();
  }
  SetRedraw(true);
}

void CW26ProgramZonePage::OnSamplePicker(int zone, int command) {
  auto* picker = dynamic_cast<CSampleFolderListCombo*>(Control(P::kZoneSample, zone));
  CW26ProgramHeaderSurface::RunSamplePickerCommand(mpProgram, picker, zone, command);
}

// Exactly one of the two tune controls is enabled afterwards. The pot re-reads the parameter
// because the encoder may have changed it while the pot was off.
void CW26ProgramZonePage::SetTuneMode(int zone, bool semitones) {
  if (CControl* encoder = Control(P::kZoneTune, zone)) encoder->Enable(!semitones);
  if (CControl* strip = Control(P::kZoneTune, kZones + zone)) {
    strip->Enable(semitones);
    strip->UpdateFromParameter();
  }
  Redraw();
}

// Controls are recognised by pointer and not by id. For a picker, `value` is the command chosen;
// for a tune mode button, 1 means semitones.
void CW26ProgramZonePage::OnControlChange(UINT id, int value) {
  CControl* changed = GetControl(int(id));
  if (!changed) return;
  if (changed == mpXFade) {
    // The change does not say which window was moved, so the velocities of all four zones are
    // written each time.
    for (int n = 0; n < kZones; ++n) {
      CParameterList* list = KeygroupList(16 + unsigned(n));
      const zoneXFade* z = mpXFade->GetZoneData(static_cast<unsigned char>(n));
      if (!z) continue;
      const auto low = static_cast<uint32_t>(std::clamp<int>(z->low, 0, kMaxVelocity));
      const auto high = static_cast<uint32_t>(std::clamp<int>(z->high, 0, kMaxVelocity));
      if (CIntParameter* p = Find(list, P::kZoneLowVelocity)) p->SetIntValue(low, 1, 1);
      if (CIntParameter* p = Find(list, P::kZoneHighVelocity)) p->SetIntValue(high, 1, 1);
    }
    return;
  }
  for (int n = 0; n < kZones; ++n) {
    if (changed == Control(P::kZoneSample, n)) return OnSamplePicker(n, value);
    if (changed == mTuneMode[n]) return SetTuneMode(n, value == 1);
  }
  // Every other control wrote its parameter.
}

// dropZone counts from 1: over the picker of zone 0 it becomes 1.
DROPEFFECT CW26ProgramZonePage::OnDragOver(COleDataObject*, DWORD, CPoint point) {
  for (int n = 0; n < kZones; ++n)
    if (CControl* picker = Control(P::kZoneSample, n); picker && picker->HitTest(point)) {
      dropZone = static_cast<signed char>(n + 1);
      return DROPEFFECT_COPY;
    }
  return DROPEFFECT_NONE;  // off the pickers the zone last found stays
}

bool CW26ProgramZonePage::WindowIsActive() const {
  CContainerFrame* frame = mpContainer ? mpContainer->GetFrame() : nullptr;
  return frame && frame->isActiveWindow();
}

// Only sample and velocity changes in the keygroup section matter here. A sample change makes all
// four pickers re-read, while a velocity change touches only the zone named in the message.
void CW26ProgramZonePage::OnRequestDone(CW26Msg* message) {
  if (!message || message->GetChangeSection() != kSection) return;
  const uchar item = message->GetChangeItem();
  if (item == ItemOf(P::kZoneSample)) {
    for (int n = 0; n < kZones; ++n)
      if (CControl* picker = Control(P::kZoneSample, n)) picker->UpdateFromParameter();
    return;
  }
  if (item != ItemOf(P::kZoneLowVelocity) && item != ItemOf(P::kZoneHighVelocity)) return;
  // Velocities changed from another window show up here; while this window is active the
  // crossfade editor is the one that changed them.
  if (WindowIsActive()) return;
  const uchar zone = message->GetChangeZone();
  // The zone is unsigned, so this one comparison keeps it within 0 to 3.
  if (zone >= kZones) return;
  ShowVelocities(zone);
  if (zone == kZones - 1 && mpXFade) mpXFade->Redraw();
}

}  // namespace VELMO_NS
