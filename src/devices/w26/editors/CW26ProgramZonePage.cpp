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
  const int v = p ? p->GetValue().Get32bits() : fallback;
  return static_cast<unsigned char>(std::clamp(v, 0, CW26ProgramZonePage::kMaxVelocity));
}

}  // namespace

CW26ProgramZonePage::CW26ProgramZonePage(CSurfaceContainer* view, CRect bounds, UINT bitmapId, CProgram* program)
    : CW26ProgramPage(view, bounds, bitmapId, program, kZonePage) {}

bool CW26ProgramZonePage::CreateControls() {
  CW26ProgramPage::CreateControls();
  CNode* device = mpProgram ? mpProgram->GetDeviceNode() : nullptr;
  // Only this unit's samples: never a folder of the units after it.
  CNode* samples = device ? CNode::FindFirstNode(eNodeSamplesFolder, device->GetChild()) : nullptr;
  for (int n = 0; n < kZones; ++n) {
    const int y = 72 + 58 * n;
    auto* picker = new CSampleFolderListCombo(CRect(20, y - 15, 112, y - 1), samples, 0);
    AddControl(picker);
    picker->SetBitmapID(13600);
    AddControl(
        new CStripPotControl(CRect(122, y - 35, 164, y + 7), 0, 255, 13830, 37, CRect(127, y, 161, y + 16), true, 0));
    AddControl(
        new CStripPotControl(CRect(165, y - 35, 207, y + 7), 0, 100, 13831, 37, CRect(170, y, 204, y + 16), true, 0));
    AddControl(PlainCombo(CRect(210, y - 15, 266, y - 1), kOutputs, unsigned(std::size(kOutputs))));
    AddControl(new CStripPotControl(CRect(277, y - 35, 319, y + 7), -100, 100, 13832, 37, CRect(282, y, 316, y + 16),
                                    true, 0));
    AddControl(new CStripPotControl(CRect(323, y - 35, 365, y + 7), -9999, 9999, 13832, 37, CRect(328, y, 362, y + 16),
                                    true, 0));
    AddControl(new CAniPushButton(CRect(461, y - 33, 475, y - 19), 13900, 14, true, true));
    auto* semitones = new CStripTransposeControl(CRect(421, y - 35, 463, y + 7), -36, 36, 13832, 37,
                                                 CRect(423, y, 463, y + 16), true, 0);
    AddControl(semitones);
    semitones->Enable(false);
    AddControl(new CContinousEncoder(CRect(428, y - 28, 458, y + 6), 13904, 16, CRect(423, y, 463, y + 16), true));
    AddControl(PlainCombo(CRect(478, y - 15, 534, y - 1), kKeyTracks, unsigned(std::size(kKeyTracks))));
    AddControl(PlainCombo(CRect(534, y - 15, 590, y - 1), kPlaybacks, unsigned(std::size(kPlaybacks))));
  }
  mpXFade = new CW26XFadeCtrl(CRect(620, 164, 696, 212));
  AddControl(mpXFade);                                               // 45
  AddControl(new CAlphaSwitch(CRect(660, 39, 672, 71), 13903, 3));   // 46
  AddControl(new CAlphaSwitch(CRect(660, 88, 672, 120), 13903, 3));  // 47
  UpdateFromNode();
  return true;
}

void CW26ProgramZonePage::ShowVelocities(int zone) {
  CParameterList* list = KeygroupList(16 + unsigned(zone));
  if (!mpXFade || !list) return;
  const zoneXFade* shown = mpXFade->GetZoneData(static_cast<unsigned char>(zone));
  mpXFade->SetValue(static_cast<unsigned char>(zone), Velocity(Find(list, kParamHiVel), shown ? shown->high : 0),
                    Velocity(Find(list, kParamLowVel), shown ? shown->low : 0));
}

void CW26ProgramZonePage::UpdateFromNode() {
  SetRedraw(false);
  CProgramData* data = mpProgram ? mpProgram->GetProgramData() : nullptr;
  if (data && CurrentKeygroup()) {
    for (int n = 0; n < kZones; ++n) {
      CParameterList* list = KeygroupList(16 + unsigned(n));
      if (CIntParameter* p = data->GetZoneSampleParam(static_cast<unsigned char>(n), CProgramData::kCurrent))
        if (CControl* picker = GetControl(int(RowControl(n, kSample)))) picker->SetParameter(p, list);
      const struct {
        UINT which;
        unsigned char item;
      } bindings[] = {{kLevel, 2},    {kPan, 3},      {kOutput, 4}, {kFineTune, 6}, {kSemitoneTune, 6},
                      {kKeyTrack, 7}, {kPlayback, 8}, {kFilter, 5}, {kModStart, 9}};
      for (const auto& b : bindings) Bind(int(RowControl(n, b.which)), list, b.item);
      ShowVelocities(n);
    }
    CParameterList* main = KeygroupList(6);
    Bind(kXFadeOn, main, 9);
    Bind(kXFadeCurve, main, 10);
    RereadAll();
  }
  SetRedraw(true);
}

void CW26ProgramZonePage::OnSamplePicker(int zone, int command) {
  auto* picker = dynamic_cast<CSampleFolderListCombo*>(GetControl(int(RowControl(zone, kSample))));
  CW26ProgramHeaderSurface::RunSamplePickerCommand(mpProgram, picker, zone, command);
}

void CW26ProgramZonePage::SetTuneMode(int zone, bool semitones) {
  if (CControl* encoder = GetControl(int(RowControl(zone, kFineTune)))) encoder->Enable(!semitones);
  if (CControl* strip = GetControl(int(RowControl(zone, kSemitoneTune)))) {
    strip->Enable(semitones);
    strip->UpdateFromParameter();
  }
  Redraw();
}

void CW26ProgramZonePage::OnControlChange(UINT id, int value) {
  if (id == kXFade) {
    if (!mpXFade) return;
    for (int n = 0; n < kZones; ++n) {
      CParameterList* list = KeygroupList(16 + unsigned(n));
      const zoneXFade* z = mpXFade->GetZoneData(static_cast<unsigned char>(n));
      if (!z) continue;
      const auto low = static_cast<uint32_t>(std::clamp<int>(z->low, 0, kMaxVelocity));
      const auto high = static_cast<uint32_t>(std::clamp<int>(z->high, 0, kMaxVelocity));
      if (CIntParameter* p = Find(list, kParamLowVel)) p->SetIntValue(low, 1, 1);
      if (CIntParameter* p = Find(list, kParamHiVel)) p->SetIntValue(high, 1, 1);
    }
    return;
  }
  if (id == 0 || id > RowControl(kZones - 1, kPlayback)) return;
  const int zone = int(id - 1) / int(kRowControls);
  switch ((id - 1) % kRowControls) {
    case kSample: OnSamplePicker(zone, value); return;
    case kTuneMode: SetTuneMode(zone, value == 1); return;
    default: return;  // the control wrote its parameter
  }
}

DROPEFFECT CW26ProgramZonePage::OnDragOver(COleDataObject*, DWORD, CPoint point) {
  for (int n = 0; n < kZones; ++n)
    if (CControl* picker = GetControl(int(RowControl(n, kSample))); picker && picker->HitTest(point)) {
      dropZone = static_cast<signed char>(n + 1);
      return DROPEFFECT_COPY;
    }
  return DROPEFFECT_NONE;  // off the pickers the zone last found stays
}

bool CW26ProgramZonePage::WindowIsActive() const {
  CContainerFrame* frame = mpContainer ? mpContainer->GetFrame() : nullptr;
  return frame && frame->isActiveWindow();
}

void CW26ProgramZonePage::OnRequestDone(CW26Msg* message) {
  if (!message || message->GetChangeSection() != kSection) return;
  const uchar item = message->GetChangeItem();
  if (item == kParamSample) {
    for (int n = 0; n < kZones; ++n)
      if (CControl* picker = GetControl(int(RowControl(n, kSample)))) picker->UpdateFromParameter();
    return;
  }
  if (item != kParamLowVel && item != kParamHiVel) return;
  // Velocities changed from another window show up here; while this window is active the
  // crossfade editor is the one that changed them.
  if (WindowIsActive()) return;
  const uchar zone = message->GetChangeZone();
  if (zone >= kZones) return;
  ShowVelocities(zone);
  if (zone == kZones - 1 && mpXFade) mpXFade->Redraw();
}

}  // namespace VELMO_NS
