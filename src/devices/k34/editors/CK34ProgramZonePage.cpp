/*
 * Shows and edits one zone of the current keygroup. The base page serves the plain rows of the
 * table, while the code here makes, fills and answers the custom ones: zone selector, sample
 * picker, loop mode and velocity switch. An update first copies the zone's sample name, and the
 * base then sets the controls and calls UpdateCustom. The name is resolved to a sample node on
 * each use, and that node decides which loop list is in force. The name must therefore be current
 * before a loop mode is translated, and list and translation must agree on whether the sample is
 * virtual.
 */
#include "editors/CK34ProgramZonePage.h"

#include <QWidget>

#include <algorithm>

#include "controls/CAniPushButton.h"
#include "controls/CFolderListCombo.h"
#include "framework/CHub.h"
#include "model/CKeygroupData.h"
#include "model/CProgram.h"
#include "model/CProgramData.h"
#include "model/CSample.h"
#include "controls/CSurfaceContainer.h"
#include "controls/CZoneGroupCtrl.h"

namespace VELMO_NS {

// The position in this list is the stored loop mode for a sample that is not virtual, so
// reordering the entries would change what is sent.
const char* const CK34ProgramZonePage::sLoopModes[7] = {"NO LOOPING",  "ONE SHOT",     "LOOP IN REL", "LOOP TILL REL",
                                                        "LIR->RETRIG", "PLAY->RETRIG", "AS SAMPLE"};
// Entry by entry this must match kVirtualModes: index 2 is PLAY->RETRIG here and stored mode 5
// there.
const char* const CK34ProgramZonePage::sVirtualLoopModes[4] = {"NO LOOPING", "ONE SHOT", "PLAY->RETRIG", "AS SAMPLE"};
const char* const CK34ProgramZonePage::sOutputs[25] = {
    "MULTI", "1-2", "3-4", "5-6", "7-8", "9-10", "11-12", "13-14", "15-16", "1",  "2",  "3", "4",
    "5",     "6",   "7",   "8",   "9",   "10",   "11",    "12",    "13",    "14", "15", "16"};

namespace {
constexpr auto Pot = EPageCtrl::kPot;
constexpr auto Button = EPageCtrl::kButton;
constexpr auto Custom = EPageCtrl::kCustom;
// The custom controls that name no parameter.
enum : int { kZoneSelector = 1, kSampleCombo };
using enum EK34Param;
// Loop modes a virtual sample can have, by combo index.
constexpr int kVirtualModes[4] = {0, 1, 5, 6};
// The memory type that makes CurrentIsVirtual choose the short loop list.
constexpr uint32_t kVirtualMemory = 1;
}  // namespace

// Each custom row carries either a tag or a parameter, and MakeCustom and OnCustomChange tell the
// rows apart by that alone. The order is free as far as lookups go, but the size is repeated in
// the class declaration.
const SPageRow CK34ProgramZonePage::kRows[13] = {
    {.kind = Custom, .rect = {140, 4, 188, 15}, .tag = kZoneSelector},
    {.kind = Pot, .rect = {18, 39, 46, 67}, .low = -36, .high = 36, .param = EK34Param::kZoneSemitone},
    {.kind = Pot, .rect = {61, 39, 89, 67}, .low = -50, .high = 50, .param = EK34Param::kZoneFineTune},
    {.kind = Pot, .rect = {104, 39, 132, 67}, .low = -100, .high = 100, .param = EK34Param::kZoneLevel},
    {.kind = EPageCtrl::kPan, .rect = {147, 39, 175, 67}, .low = 14, .high = 114, .param = EK34Param::kZonePan},
    {.kind = Custom, .rect = {17, 101, 142, 117}, .tag = kSampleCombo},
    {.kind = Button, .rect = {149, 96, 176, 123}, .bitmap = 13559, .param = EK34Param::kZonePlay},
    {.kind = Custom, .rect = {18, 141, 94, 152}, .param = EK34Param::kZoneLoopMode},
    {.kind = EPageCtrl::kCombo,
     .rect = {104, 141, 180, 152},
     .entries = sOutputs,
     .count = 25,
     .param = EK34Param::kZoneOutput},
    {.kind = Pot, .rect = {18, 178, 46, 206}, .low = -9999, .high = 9999, .param = EK34Param::kZoneStartOffset},
    {.kind = Pot, .rect = {61, 178, 89, 206}, .low = -100, .high = 100, .param = EK34Param::kZoneVelocityToLevel},
    {.kind = Button, .rect = {107, 178, 134, 205}, .bitmap = 13560, .param = EK34Param::kZoneVelocityFade},
    // What the velocity switch shows also depends on the velocity fade and the keygroup's flags.
    {.kind = Custom, .rect = {149, 178, 176, 205}, .bitmap = 13561, .param = EK34Param::kZoneVelocitySwitch},
};

// The last argument says the page needs a current keygroup, since a zone exists only within one.
CK34ProgramZonePage::CK34ProgramZonePage(CSurfaceContainer* container, CRect rect, UINT bitmapId, CProgram* program)
    : CK34ProgramPage(container, rect, bitmapId, program, kRows, true) {}

// For a virtual sample the index is the mode's place in kVirtualModes, so mode 5 gives 2 and mode
// 6 gives 3. Otherwise mode and index are the same number, and one beyond the list is left for
// CPageCombo to show as unknown.
int CK34ProgramZonePage::LoopModeToIndex(int mode, bool isVirtual) {
  if (!isVirtual) return mode;
  for (int i = 0; i < 4; ++i)
    if (kVirtualModes[i] == mode) return i;
  return -1;  // 2 to 4 have no entry: the combo shows "?", never another mode's text
}

// The inverse of LoopModeToIndex: with a virtual sample index 2 becomes mode 5. An index outside 0
// to 3 passes through unchanged, which also keeps the table from being read out of bounds.
int CK34ProgramZonePage::IndexToLoopMode(int index, bool isVirtual) {
  return isVirtual && index >= 0 && index < 4 ? kVirtualModes[index] : index;
}

CNode* CK34ProgramZonePage::SamplesFolder() const { return mpProgram ? mpProgram->GetRelativeFolder() : nullptr; }

// An empty name means the zone has no sample and is not looked up. The cast gives null when the
// node of that name is something other than a sample, so callers need only one null test.
CSample* CK34ProgramZonePage::SampleNamed(const std::string& name) const {
  CNode* folder = SamplesFolder();
  if (!folder || name.empty()) return nullptr;
  return dynamic_cast<CSample*>(folder->GetChildItemByName(name));
}

// A name without a sample node counts as not virtual, which selects the full list and the
// untranslated modes.
bool CK34ProgramZonePage::CurrentIsVirtual() const {
  const CSample* sample = GetCurrentSample();
  return sample && sample->GetMemoryType() == kVirtualMemory;
}

// Tags start at 1, so a row left at the default tag 0 falls through the first switch and is
// recognised by its parameter in the second.
CControl* CK34ProgramZonePage::MakeCustom(const SPageRow& row) {
  switch (row.tag) {
    case kZoneSelector: return new CZoneGroupCtrl(row.rect);
    case kSampleCombo: {
      CNode* device = mpProgram ? mpProgram->GetDeviceNode() : nullptr;
      return new CSampleFolderListCombo(row.rect, CNode::FindFirstNode(eNodeSamplesFolder, device), kFieldColours);
    }
    default: break;
  }
  switch (row.param) {
    case kZoneLoopMode: {
      // The combo starts with the full list, and SetLoopEntries exchanges it once the zone's
      // sample is known. The cast only satisfies the char** parameter.
      auto* combo = new CPageCombo(row.rect, const_cast<char**>(sLoopModes), 7, true, 0);
      combo->SetBitmapID(kComboBitmap);
      return combo;
    }
    case kZoneVelocitySwitch: return new CAniPushButton(row.rect, row.bitmap, row.frame, true, true);
    default: return nullptr;
  }
}

// Without a sample node nothing makes the zone's sample virtual: the full list, whose entries
// are the modes themselves, as the value is read and sent then. The short list of a virtual
// sample shown before would name other modes than those sent.
void CK34ProgramZonePage::SetLoopEntries() {
  auto* combo = dynamic_cast<CCombo*>(Control(kZoneLoopMode));
  if (!combo) return;
  if (CurrentIsVirtual()) combo->SetMenuStrs(const_cast<char**>(sVirtualLoopModes), 4);
  else combo->SetMenuStrs(const_cast<char**>(sLoopModes), 7);
}

void CK34ProgramZonePage::UpdateFromNode() {
  // The sample node is looked up before the controls are set: the loop list depends on it.
  if (CKeygroupData* kg = CanShow() ? CurrentKeygroup() : nullptr) mSampleName = kg->GetZoneSampleName(ZoneIndex());
  // The base calls UpdateCustom from here, which reads mSampleName through CurrentIsVirtual, so
  // this has to follow the assignment above.
  CK34ProgramPage::UpdateFromNode();
}

void CK34ProgramZonePage::UpdateCustom() {
  CKeygroupData* kg = CurrentKeygroup();
  if (!kg) return;
  const int zone = ZoneIndex();
  if (CControl* c = Tagged(kZoneSelector)) c->SetValue(zone);
  if (CControl* c = Tagged(kSampleCombo)) c->SetValue(kg->GetZoneSampleName(zone));
  // The entries go in before the index is set, because the index has meaning only within its list:
  // mode 6 of a virtual sample is index 3, which the full list would show as LOOP TILL REL.
  SetLoopEntries();
  if (CControl* c = Control(kZoneLoopMode))
    c->SetValue(LoopModeToIndex(kg->GetZoneParam(TypeOf(kZoneLoopMode), zone), CurrentIsVirtual()));
  // The button shows 0 only when the velocity fade is 0 and either the keygroup flag or the switch
  // itself is set. With fade 0, flag 0 and switch 1 it shows 0; with fade 1 it shows 1 whatever
  // the other two hold.
  const bool off = kg->GetZoneParam(TypeOf(kZoneVelocityFade), zone) == 0 &&
                   (kg->GetZoneParam(TypeOf(kZoneKeygroupFlag), zone) != 0 ||
                    kg->GetZoneParam(TypeOf(kZoneVelocitySwitch), zone) != 0);
  if (CControl* c = Control(kZoneVelocitySwitch)) c->SetValue(off ? 0 : 1);
}

// Rows with a parameter are settled in the first switch. The tagged rows name none and go on to
// the second.
void CK34ProgramZonePage::OnCustomChange(const SPageRow& row, int value) {
  switch (row.param) {
    case kZoneLoopMode:
      // The index is translated with the same virtual test that chose the entries, so the mode
      // sent is the one whose text was picked.
      if (CProgramData* data = Data())
        data->Set(kZoneLoopMode, IndexToLoopMode(value, CurrentIsVirtual()), ZoneIndex());
      return;
    case kZoneVelocitySwitch:
      // The button is inverted, so a shown 1 is sent as 0 and a shown 0 as 1.
      if (CProgramData* data = Data()) data->Set(kZoneVelocitySwitch, value ? 0 : 1, ZoneIndex());
      return;
    default: break;
  }
  switch (row.tag) {
    case kZoneSelector:
      // The selector counts from 0 and mCurrentZone from 1: a value of 3 is stored as 4, and
      // ZoneIndex gives 3 again. The clamp keeps ZoneIndex within 0 to 3.
      mCurrentZone = std::clamp(value, 0, 3) + 1;
      // The zone rows all address ZoneIndex, so a new zone means reading the whole page again.
      UpdateFromNode();
      if (CSurfaceContainer* view = GetContainer()) view->viewport()->repaint();
      return;
    case kSampleCombo: break;
    default: return;
  }
  // The sample picker.
  CProgramData* data = Data();
  // Values 0 to 4 of the picker are commands, and those from 5 on are samples from the folder.
  switch (value) {
    case 0:
      if (CNode* folder = SamplesFolder(); folder && CNode::mpHub) CNode::mpHub->DoCallback(eCBSearchInNode, folder);
      return;
    case 1:
      if (!data) return;
      // An empty name takes the sample out of the zone. The update after it refreshes mSampleName
      // and the loop list.
      mpProgram->SetZoneSampleName("", ZoneIndex(), data->GetCurrentKeygroup());
      UpdateFromNode();
      return;
    case 2:
      // The node is looked up at the moment of the command, so when the folder no longer holds the
      // sample nothing happens. The next two commands work the same way.
      if (CSample* sample = GetCurrentSample()) sample->AuditionWithStopDlg();
      return;
    case 3:
      if (CSample* sample = GetCurrentSample()) sample->EditInSampleEditor();
      return;
    case 4:
      if (CSample* sample = GetCurrentSample()) sample->ShowProperties();
      return;
    default: break;
  }
  if (value < 5 || !data) return;
  auto* combo = dynamic_cast<CSampleFolderListCombo*>(Tagged(kSampleCombo));
  if (!combo) return;
  // The combo supplies the name itself, so the picked value is never converted to a position in
  // the folder.
  const std::string name = combo->GetSampleName();
  mpProgram->SetZoneSampleName(name, ZoneIndex(), data->GetCurrentKeygroup());
  // The name is stored before the loop entries are chosen, because CurrentIsVirtual resolves this
  // very member and would otherwise judge the previous sample.
  mSampleName = name;
  if (auto* loop = dynamic_cast<CCombo*>(Control(kZoneLoopMode))) {
    if (CurrentIsVirtual()) loop->SetMenuStrs(const_cast<char**>(sVirtualLoopModes), 4);
    else loop->SetMenuStrs(const_cast<char**>(sLoopModes), 7);
  }
}

}  // namespace VELMO_NS
