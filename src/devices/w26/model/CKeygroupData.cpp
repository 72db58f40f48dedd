/*
 * Owns a keygroup's setting lists and passes reads, edits and broadcasts to the right one. The
 * constructor creates one list for each id in kListIDs, and SlotOf turns an id back into that
 * position, so a lookup with a foreign id gives null. Note and sample calls work on parameters
 * found in those lists, while modulation amounts are just stored here.
 */
#include "model/CKeygroupData.h"

#include "model/CKeygroupParamList.h"
#include "model/CModMatrixData.h"
#include "model/CProgram.h"
#include "model/EditorWindows.h"
#include "framework/CInternalMsg.h"

namespace VELMO_NS {

// The ids skip 7 and 15, so position and id differ: id 8 sits at position 3. Each id needs a case
// in CKeygroupParamList::Create; without one its slot would be null and OnBroadcast would call
// through it.
const uint32_t CKeygroupData::kListIDs[kListCount] = {4, 5, 6, 8, 9, 10, 11, 12, 13, 14, 16, 17, 18, 19};

namespace {

// Where a list id sits in kListIDs; -1 for an id a keygroup does not hold.
int SlotOf(uint32_t id) {
  for (int i = 0; i < CKeygroupData::kListCount; ++i)
    if (CKeygroupData::kListIDs[i] == id) return i;
  return -1;
}

}  // namespace

CKeygroupData::CKeygroupData(CProgram* program, unsigned char wireIndex) : mpProgram(program), mWireIndex(wireIndex) {
  for (int i = 0; i < kListCount; ++i) mpLists[i] = CKeygroupParamList::Create(this, ParamListID(kListIDs[i]));
  CModMatrixData* matrix = program ? program->GetModMatrix() : nullptr;
  // Sized once, from the matrix as it is now. Without a program or matrix there are no rows, and
  // SetModAmount then ignores every row.
  mModAmounts.assign(matrix ? matrix->GetNumRows() : 0, 0);
}

CKeygroupData::~CKeygroupData() {
  for (CKeygroupParamList*& list : mpLists) {
    delete list;
    list = nullptr;
  }
}

void CKeygroupData::OnBroadcast(CMsg* msg) {
  if (!msg) return;
  auto* internal = dynamic_cast<CInternalMsg*>(msg);
  // An internal message carries the list as its data, another message as its first entry. Either
  // must really be a CParameterList, as the cast does not check.
  auto* list = static_cast<CParameterList*>(internal ? internal->GetData() : msg->GetFirst());
  if (!list) return;
  const int slot = SlotOf(list->GetID());
  if (slot >= 0) mpLists[slot]->OnBroadcast(msg);
}

CParameterList* CKeygroupData::GetParamList(ParamListID id) const {
  const int slot = SlotOf(id);
  return slot >= 0 ? mpLists[slot] : nullptr;
}

void CKeygroupData::UpdateEditor() {
  if (mpProgram && mpProgram->GetEditorWindow()) mpProgram->GetEditorWindow()->UpdateFromNode();
}

void CKeygroupData::RefreshFromDevice() {
  for (uint32_t id : {6u, 8u, 9u, 10u, 11u, 12u, 13u, 14u, 16u, 17u, 18u, 19u, 4u, 5u})
    if (CParameterList* list = GetParamList(ParamListID(id))) list->ReadFromDevice();
  UpdateEditor();
}

void CKeygroupData::RequestAllLists() {
  // Set before the reads and whatever they return, so it marks that the zones were asked for.
  mZonesLoaded = 1;
  for (uint32_t id : {16u, 17u, 18u, 19u})
    if (CParameterList* list = GetParamList(ParamListID(id))) list->ReadFromDevice();
  UpdateEditor();
}

CIntParameter* CKeygroupData::MainParam(EW26Param param) const {
  CParameterList* list = GetParamList(ParamListID(6));
  // 0x61 has to match the value CreateFromTable builds the chains with, or nothing is found.
  return list ? CIntParameter::FindParameterByID(list->GetParameterList(), 0x61, ItemOf(param)) : nullptr;
}

uint32_t CKeygroupData::GetLowNote(unsigned char reread) {
  CIntParameter* p = MainParam(EW26Param::kLowNote);
  // A missing parameter gives 0, which a caller cannot tell from note 0.
  if (!p) return 0;
  if (reread) p->SyncWithHardware();
  return uint32_t(p->GetParamVal().Get32bits());
}

uint32_t CKeygroupData::GetHiNote(unsigned char reread) {
  CIntParameter* p = MainParam(EW26Param::kHighNote);
  if (!p) return 0;
  if (reread) p->SyncWithHardware();
  return uint32_t(p->GetParamVal().Get32bits());
}

void CKeygroupData::SetLowNote(unsigned char note) {
  if (CIntParameter* p = MainParam(EW26Param::kLowNote)) p->SetIntValue(note, 1, 0);
}

void CKeygroupData::SetHiNote(unsigned char note) {
  if (CIntParameter* p = MainParam(EW26Param::kHighNote)) p->SetIntValue(note, 1, 0);
}

void CKeygroupData::SetZoneSampleName(std::string name, unsigned char zone) {
  if (zone > 3) return;
  // The zone lists are ids 16 to 19, so zone 2 uses list 18.
  CParameterList* list = GetParamList(ParamListID(16 + zone));
  CIntParameter* p =
      list ? CIntParameter::FindParameterByID(list->GetParameterList(), 0x61, ItemOf(EW26Param::kZoneSample)) : nullptr;
  if (p) p->SetStringValue(name.c_str(), 1, 1);
}

void CKeygroupData::SetModAmount(unsigned char row, unsigned short amount) {
  // Comes in unsigned but is held signed: 65535 is stored as -1.
  if (row < mModAmounts.size()) mModAmounts[row] = static_cast<short>(amount);
}

short CKeygroupData::GetModAmount(unsigned char row) const { return row < mModAmounts.size() ? mModAmounts[row] : 0; }

}  // namespace VELMO_NS
