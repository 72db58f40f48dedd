/*
 * Displays a pad map on sixteen pads and turns moves of its controls into edits of the map, the
 * keygroup parameters or the device. Data comes in through RefreshAll and RefreshPad, which read
 * the frame's current map for the bank in mBank, and through OnProgramMessage for single finished
 * changes. Edits go out through OnControlChange, which sorts them by control id and passes the
 * zone menu to OnZoneCommand. The ids follow the order in which CreateControls adds the controls,
 * so the two must change together.
 */
#include "editors/CW26PadEditorSurface.h"

#include <algorithm>

#include "controls/CAniPushButton.h"
#include "controls/CButtonBase.h"
#include "controls/CCombo.h"
#include "controls/CEditCtrl.h"
#include "model/CKeygroupData.h"
#include "model/CPad.h"
#include "model/CProgram.h"
#include "model/CProgramData.h"
#include "model/CFolderNode.h"
#include "model/CSample.h"
#include "model/CW26Device.h"
#include "protocol/CW26Msg.h"
#include "editors/CW26PadEditorFrame.h"
#include "controls/CSurfaceContainer.h"
#include "controls/CW26PadXFadeCtrl.h"
#include "framework/CHub.h"
#include "framework/CIntParameter.h"
#include "framework/CParameterList.h"

namespace VELMO_NS {

namespace {

char kDefault[] = "Default";
char kChromatic[] = "Chromatic";
char* kPadModes[] = {kDefault, kChromatic};

// Zones 0 to 3 have the parameter lists 16 to 19. A missing keygroup or list gives null, which
// ValueOr turns into a fallback value.
CIntParameter* ZoneParam(CKeygroupData* keygroup, int zone, EW26Param param) {
  CParameterList* list = keygroup ? keygroup->GetParamList(ParamListID(16 + zone)) : nullptr;
  return list ? CIntParameter::FindParameterByID(list->GetParameterList(), 0x61, ItemOf(param)) : nullptr;
}

int32_t ValueOr(CIntParameter* p, int32_t fallback) { return p ? p->GetParamVal().Get32bits() : fallback; }

}  // namespace

CW26PadEditorSurface::CW26PadEditorSurface(CSurfaceContainer* view, CRect bounds, UINT bitmapId,
                                           CW26PadEditorFrame* frame)
    : CControlSurface(view, bounds, bitmapId, true), mpFrame(frame) {}

CW26PadEditorSurface::~CW26PadEditorSurface() = default;

CW26PadXFadeCtrl* CW26PadEditorSurface::GetPad(UINT id) const {
  // The size test covers calls made before the controls exist, when the id would index past the
  // end.
  if (id < kFirstPad || id > kLastPad || id >= mControls.size()) return nullptr;
  return dynamic_cast<CW26PadXFadeCtrl*>(mControls[id]);
}

bool CW26PadEditorSurface::CreateControls() {
  // This one-pixel button lies outside the visible area and takes index 0, so that the first pad
  // lands on kFirstPad, 1. Without it every id would be off by one.
  AddControl(new CPushButton(CRect(-20, -20, -19, -19), 0, true));
  CW26Device* device = mpFrame ? mpFrame->GetDevice() : nullptr;
  mpSamplesFolder = device ? CNode::FindFirstNode(eNodeSamplesFolder, device->GetChild()) : nullptr;
  for (int i = 0; i < 16; ++i) {
    const int c = i % 4, r = i / 4;
    // Rows count upward from the bottom: pad 0 sits at (8, 285), and pad 5, with c = 1 and r = 1,
    // at (153, 198).
    auto* pad = new CW26PadXFadeCtrl(CRect(8 + 145 * c, 285 - 87 * r, 8 + 145 * c + 143, 285 - 87 * r + 72));
    AddControl(pad);
    pad->SetFolderNode(mpSamplesFolder);
  }
  // The bank buttons follow the pads directly and so get ids 17 to 22; the list after them becomes
  // 23.
  for (int k = 0; k < 6; ++k)
    AddControl(new CAniPushButton(CRect(412 + 31 * k, 7, 427 + 31 * k, 23), kBankBitmap, 16, true, true));
  mpPadMode = new CCombo(CRect(8, 8, 76, 23), kPadModes, 2, false, 0);
  AddControl(mpPadMode);
  mpPadMode->SetOwnerDrawn(false);
  mpPadMode->SetBitmapID(13877);
  // The same column and row arithmetic as for the pads puts each field two pixels below its pad:
  // the pad ends at 285 + 72 = 357 and the field starts at 359. These fields take ids 24 to 39.
  for (int i = 0; i < 16; ++i) {
    const int c = i % 4, r = i / 4;
    // The small style: the percentage centred in the small font, as the channel field shows its
    // number.
    AddControl(new CPadSensEditCtrl(CRect(116 + 145 * c, 359 - 87 * r, 152 + 145 * c, 375 - 87 * r), true, 0, true));
  }
  auto* channel = new CEditCtrl(CRect(324, 8, 351, 23), true, 0, true);
  AddControl(channel);
  channel->SetBitmapID(13890);
  channel->SetDoPopup(false);
  channel->SetMinMax(1, 16);
  AddControl(new CAlphaPushButton(CRect(240, 7, 256, 23), kBankBitmap, true));
  return true;
}

void CW26PadEditorSurface::DrawLabels(CDC* dc) {
  if (!dc || !mpContainer || !mpPadMode || mpPadMode->IsEnabled()) return;
  // Held as unsigned, so a negative selection would turn into a large number and fail the count
  // test.
  const unsigned shown = mpPadMode->GetSelection();
  if (shown >= mpPadMode->GetCount()) return;
  mpContainer->DrawLabel(dc, mpPadMode->GetBounds(), mpPadMode->EntryText(shown), mpPadMode->EntryFont(), 0,
                         kOffListText, 1, 0, false, false);
}

void CW26PadEditorSurface::RefreshAll(CPad* map) {
  // The bank buttons are set before the null test, so they follow mBank even when there is no map.
  for (UINT id = kFirstBank; id <= kLastBank; ++id)
    if (CControl* c = GetControl(int(id))) c->SetValue(id - kFirstBank == mBank ? 1 : 0);
  if (!map) return;
  if (mpPadMode) {
    mpPadMode->Enable(map->GetMode() != CPad::ePadProgram);
    // A program's map also selects the second entry; since the list is then off, DrawLabels writes
    // that entry on the field.
    mpPadMode->SetValue(map->GetMode() != CPad::ePadDefault ? 1 : 0);
  }
  for (UINT id = kFirstPad; id <= kLastPad; ++id) RefreshPad(id);
  if (CW26Device* device = mpFrame ? mpFrame->GetDevice() : nullptr) {
    // The sensitivity fields hold the percentage less 100.
    for (UINT id = kFirstSens; id <= kLastSens; ++id)
      if (CControl* c = GetControl(int(id)))
        c->SetValue(int(device->GetPadSens(static_cast<uchar>(id - kFirstSens))) - 100);
    if (CControl* c = GetControl(kMidiChannel)) c->SetValue(int(device->GetPadMIDIChan()));
  }
  Redraw();
}

void CW26PadEditorSurface::RefreshPad(UINT id) {
  CPad* map = mpFrame ? mpFrame->GetCurrentPad() : nullptr;
  CW26PadXFadeCtrl* pad = GetPad(id);
  if (!map || !pad) return;
  const uchar index = static_cast<uchar>(id - kFirstPad);
  pad->SetNoteValue(map->GetNote(mBank, index), false);
  // Reading the note clears the control's edit flag. If it stayed set, the next velocity move
  // would be taken for a note edit in OnControlChange and would not reach the zones.
  pad->GetNote();  // what the map holds is no edit
  if (map->GetMode() != CPad::ePadProgram) {
    pad->SetZonesGreyed(true);
    return;
  }
  pad->SetZonesGreyed(false);
  if (CKeygroupData* keygroup = map->GetKeygroupForPad(mBank, index, false)) {
    for (int zone = 0; zone < 4; ++zone) {
      // A missing parameter falls back to the full range, 0 to 127.
      const int32_t low = ValueOr(ZoneParam(keygroup, zone, EW26Param::kZoneLowVelocity), 0);
      const int32_t high = ValueOr(ZoneParam(keygroup, zone, EW26Param::kZoneHighVelocity), 127);
      // The high bound is passed before the low one. Clamping comes before the narrowing: 300
      // becomes 127, where a bare cast would give 44.
      pad->SetZoneValue(static_cast<uchar>(zone), static_cast<uchar>(std::clamp(high, 0, 127)),
                        static_cast<uchar>(std::clamp(low, 0, 127)));
      if (CIntParameter* name = ZoneParam(keygroup, zone, EW26Param::kZoneSample))
        pad->SetSampleName(static_cast<uchar>(zone), name->GetText());
    }
  }
  pad->Redraw();
}

void CW26PadEditorSurface::ReloadBank() {
  CPad* map = mpFrame ? mpFrame->GetCurrentPad() : nullptr;
  if (!map) return;
  // Reads just the bank shown; the map has to be loaded before RefreshAll copies it into the
  // controls.
  map->LoadBank(mBank);
  RefreshAll(map);
}

void CW26PadEditorSurface::OnControlChange(UINT id, int value) {
  CPad* map = mpFrame ? mpFrame->GetCurrentPad() : nullptr;
  CW26Device* device = mpFrame ? mpFrame->GetDevice() : nullptr;
  if (id >= kFirstPad && id <= kLastPad) {
    if (!map) return;
    // Values from 2 up are commands of the zone menu; below that the pad reports an edit of its
    // note or of its velocity ranges.
    if (value >= 2) return OnZoneCommand(id, value);
    CW26PadXFadeCtrl* pad = GetPad(id);
    if (!pad) return;
    const uchar index = static_cast<uchar>(id - kFirstPad);
    // Must be asked before GetNote, which clears the flag.
    if (pad->HasNoteValueChanged()) {
      map->SetNote(mBank, index, pad->GetNote());
      // In Chromatic mode all sixteen pads are read again, so that changes SetNote makes to other
      // pads appear too; otherwise the edited pad is enough.
      if (map->GetMode() == CPad::ePadChromatic) RefreshAll(map);
      else RefreshPad(id);
      return;
    }
    if (map->GetMode() != CPad::ePadProgram) return;
    CKeygroupData* keygroup = map->GetKeygroupForPad(mBank, index, false);
    if (!keygroup) return;
    // Nothing here tells which zone moved, so both bounds of all four zones are written.
    for (int zone = 0; zone < 4; ++zone) {
      zoneXFade* z = pad->GetZoneData(static_cast<uchar>(zone));
      if (!z) continue;
      if (CIntParameter* low = ZoneParam(keygroup, zone, EW26Param::kZoneLowVelocity))
        low->SetIntValue(uint32_t(z->low), 1, 1);
      if (CIntParameter* high = ZoneParam(keygroup, zone, EW26Param::kZoneHighVelocity))
        high->SetIntValue(uint32_t(z->high), 1, 1);
    }
    return;
  }
  if (id >= kFirstBank && id <= kLastBank) {
    // Id 19, for example, selects bank 2. The refresh then reads every pad from the new bank.
    mBank = static_cast<unsigned char>(id - kFirstBank);
    RefreshAll(map);
    return;
  }
  if (id == kPadMode) {
    if (!device || device->SetPadMode(value != 0 ? CPad::ePadChromatic : CPad::ePadDefault)) return;
    // Refused: the list already shows the pick, so it goes back to the mode of the map shown.
    if (CPad* shown = mpFrame->GetCurrentPad(); shown && mpPadMode)
      mpPadMode->SetValue(shown->GetMode() != CPad::ePadDefault ? 1 : 0);
    return;
  }
  if (id >= kFirstSens && id <= kLastSens) {
    auto* field = dynamic_cast<CPadSensEditCtrl*>(GetControl(int(id)));
    if (!field || !device) return;
    const uchar pad = static_cast<uchar>(id - kFirstSens);
    // The field holds the percentage less 100.
    const int sens = std::clamp(field->GetValueInt() + 100, 0, 100);
    // A field at -25 is sent as 75. The field is then set from the device again, so it shows the
    // value the device holds and not the one typed.
    device->SetPadSens(pad, static_cast<uchar>(sens));
    field->SetValue(int(device->GetPadSens(pad)) - 100);
    return;
  }
  if (id == kMidiChannel) {
    auto* field = dynamic_cast<CEditCtrl*>(GetControl(int(id)));
    if (!field || !device) return;
    const int channel = std::clamp(field->GetValueInt(), 1, 16);
    if (device->SetPadMIDIChan(static_cast<uchar>(channel))) field->SetValue(int(device->GetPadMIDIChan()));
    return;
  }
  if (id == kReload) {
    // The device's settings are synced first, because RefreshAll at the end of ReloadBank shows
    // them beside the reloaded pads.
    if (device) device->SyncPadExtraData();
    ReloadBank();
  }
}

// Called from OnControlChange once a map was found, which means that mpFrame is not null here.
void CW26PadEditorSurface::OnZoneCommand(UINT id, int value) {
  CPad* map = mpFrame->GetCurrentPad();
  CW26PadXFadeCtrl* pad = GetPad(id);
  CW26Device* device = mpFrame->GetDevice();
  if (!pad) return;
  const uchar zone = pad->GetMenuZone();
  if (zone > 3) return;
  // Keygroups count from 1 and notes from 0, so note 0 plays keygroup 1.
  const unsigned short keygroup = static_cast<unsigned short>(pad->GetNote() + 1);
  CNode* node = pad->GetCurrentSample();
  // Without a current sample in the control, the name shown in the zone is looked up in the unit's
  // samples folder.
  if (!node && device) {
    const zoneXFade* z = pad->GetZoneData(zone);
    if (CNode* folder = device->GetFolderNodeFromType(eNodeSamplesFolder); folder && z)
      node = folder->GetChildItemByName(z->sampleName);
  }
  // A node of another type gives null here, and the sample commands below then do nothing.
  auto* sample = dynamic_cast<CSample*>(node);
  CProgram* program = map ? map->GetProgram() : nullptr;
  if (!program) return;
  CProgramData* data = program->GetProgramData();
  switch (value) {
    case 3:
      if (CNode::mpHub) CNode::mpHub->DoCallback(eCBSearchInNode, program->GetRelativeFolder());
      return;
    case 4:
      if (CIntParameter* p = data ? data->GetZoneSampleParam(zone, keygroup) : nullptr) {
        // A local writable buffer holds the empty name; the refresh afterwards reads the parameter
        // back into the pad.
        char empty[1] = {0};
        p->SetStringValue(empty, 1, 1);
      }
      RefreshPad(id);
      return;
    case 5:
      if (sample) sample->AuditionWithStopButton();
      return;
    case 6:
      if (sample) sample->EditInSampleEditor();
      return;
    case 7:
      if (sample) sample->ShowEditor();
      return;
    // Value 2 and any value above 7 assign the sample to the zone whose menu was opened.
    default:
      if (sample && data) data->AssignSampleToKeygroup(sample->GetName(), zone, keygroup);
      RefreshPad(id);
      return;
  }
}

UINT CW26PadEditorSurface::PadHitTest(CPoint point, HitRecord& record) {
  // Cleared first, so a miss leaves no keygroup or zone from an earlier call.
  record = HitRecord();
  CPad* map = mpFrame ? mpFrame->GetCurrentPad() : nullptr;
  if (!map || map->GetMode() != CPad::ePadProgram) return 0;
  for (UINT id = kFirstPad; id <= kLastPad; ++id) {
    CW26PadXFadeCtrl* pad = GetPad(id);
    if (!pad || !pad->GetBounds().PtInRect(point)) continue;
    const CPoint local = pad->ParentToLocal(point);
    // A point on the pad but outside its zones, such as on the note field, is no hit.
    if (pad->PointToField(local) != CW26PadXFadeCtrl::eZones) continue;
    const int zone = pad->PointToZone(local);
    record.hit = 1;
    record.zone = static_cast<unsigned char>(std::clamp(zone, 0, 3));
    // A pad with note 36 reports keygroup 37, the numbering that AssignSampleToKeygroup is given.
    record.keygroup = static_cast<unsigned char>(map->GetNote(mBank, static_cast<uchar>(id - kFirstPad)) + 1);
    return id;
  }
  return 0;
}

void CW26PadEditorSurface::OnProgramMessage(CW26Msg* message, CPad* map) {
  if (!message || !map || message->GetChangeSection() != 0x61) return;
  const uchar keygroupIndex = message->GetChangeKeygroup();
  const uchar zone = message->GetChangeZone();
  if (zone > 3) return;
  UINT found = 0;
  for (UINT id = kFirstPad; id <= kLastPad && !found; ++id) {
    CW26PadXFadeCtrl* pad = GetPad(id);
    if (!pad) continue;
    // The message counts keygroups from 0, as the pad's note does, so the two are compared without
    // the + 1 used elsewhere. The first match ends the search, and a keygroup on no pad of this
    // bank is ignored.
    if (pad->GetNote() == keygroupIndex) found = id;  // GetNote clears the edit flag as it passes
  }
  if (!found) return;
  CW26PadXFadeCtrl* pad = GetPad(found);
  CKeygroupData* keygroup = map->GetKeygroupForPad(mBank, static_cast<uchar>(found - kFirstPad), false);
  if (!keygroup || !keygroup->GetParamList(ParamListID(16 + zone))) return;
  switch (message->GetChangeItem()) {
    case 1:
      if (CIntParameter* name = ZoneParam(keygroup, zone, EW26Param::kZoneSample))
        pad->SetSampleName(zone, name->GetText());
      pad->Redraw();
      return;
    // SetZoneValue takes both bounds at once, so a change of either one reads both again.
    case 10:
    case 11: {
      const int32_t low = ValueOr(ZoneParam(keygroup, zone, EW26Param::kZoneLowVelocity), 0);
      const int32_t high = ValueOr(ZoneParam(keygroup, zone, EW26Param::kZoneHighVelocity), 127);
      pad->SetZoneValue(zone, static_cast<uchar>(std::clamp(high, 0, 127)),
                        static_cast<uchar>(std::clamp(low, 0, 127)));
      // The redraw waits for zone 3, the last one that OnControlChange writes.
      if (zone == 3) pad->Redraw();
      return;
    }
    default: return;
  }
}

}  // namespace VELMO_NS
