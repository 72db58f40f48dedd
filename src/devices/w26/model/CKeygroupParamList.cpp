/*
 * Maps list ids to their classes and carries reads and writes of these lists to the unit. A
 * subclass hands its table to CreateFromTable, which builds the parameter chain and registers
 * OnParameterChange. After that, a whole-list call sends the full chain, and a single change or
 * sync sends one parameter; Build picks the message form for both. Nothing is sent without a
 * keygroup, its program and that program's device with a master.
 */
#include "model/CKeygroupParamList.h"

#include <algorithm>

#include "model/CKeygroupAmpEnvList.h"
#include "model/CKeygroupData.h"
#include "model/CKeygroupEnvList.h"
#include "model/CKeygroupFilterList.h"
#include "model/CKeygroupFilterSlotList.h"
#include "model/CKeygroupLfoList.h"
#include "model/CKeygroupMainList.h"
#include "model/CProgram.h"
#include "model/CW26Device.h"
#include "protocol/CW26Msg.h"
#include "protocol/CW26SysEx.h"
#include "model/CZoneParamList.h"

namespace VELMO_NS {

// Has to agree with the cases in Create and with CKeygroupData::kListIDs; 7 and 15 are not
// keygroup lists.
bool CKeygroupParamList::IsKeygroupListID(uint32_t id) {
  return (id >= 4 && id <= 6) || (id >= 8 && id <= 14) || (id >= 16 && id <= 19);
}

CKeygroupParamList* CKeygroupParamList::Create(CKeygroupData* keygroup, ParamListID id) {
  switch (static_cast<uint32_t>(id)) {
    case 4:
    // Ids 4 and 5 become LFO index 0 and 1.
    case 5: return new CKeygroupLfoList(keygroup, static_cast<unsigned char>(id - 4), id);
    case 6: return new CKeygroupMainList(keygroup, id);
    case 8: return new CKeygroupFilterList(keygroup, id);
    case 9:
    case 10:
    case 11: return new CKeygroupFilterSlotList(keygroup, id);
    case 12: return new CKeygroupAmpEnvList(keygroup, id);
    case 13:
    case 14: return new CKeygroupEnvList(keygroup, id);
    case 16:
    case 17:
    case 18:
    // Zones count from 1 here, so id 16 gives 1 and id 19 gives 4, while
    // CKeygroupData::SetZoneSampleName counts them from 0.
    case 19: return new CZoneParamList(keygroup, static_cast<unsigned char>(id - 15), id);
    default: return nullptr;
  }
}

CKeygroupParamList::CKeygroupParamList(CKeygroupData* keygroup, ParamListID id)
    : CParameterList(id), mpProgram(keygroup ? keygroup->GetProgram() : nullptr), mpKeygroup(keygroup) {}

CKeygroupParamList::~CKeygroupParamList() = default;

// The base has no table and builds nothing. Subclasses call their own version from their
// constructors, because a virtual call in the base constructor would end up here.
unsigned char CKeygroupParamList::CreateParameters() { return 0; }

unsigned char CKeygroupParamList::CreateFromTable(SW26ParamDesc* table, size_t count, char* textBuffer) {
  // An existing chain is kept, so a second call changes nothing and still returns 1.
  if (!GetParameterList())
    SetParameterList(MakeW26ParamChain(table, count, 0x61, &CKeygroupParamList::OnParameterChange, this, textBuffer));
  return 1;
}

// Messages go out through the device's master, not the device itself. Null when a link is missing,
// which callers take as nothing to send.
CW26Device* CKeygroupParamList::Sender() const {
  CW26Device* device = mpProgram ? mpProgram->GetDevice() : nullptr;
  return device ? device->GetMaster() : nullptr;
}

uint32_t CKeygroupParamList::ChainBufferSize() const {
  // At least what the unit's protocol sizes these requests with (256 bytes for zones and an
  // LFO write), and room for a reply of one value per parameter (a text takes 66 bytes).
  const uint32_t need = 32 + 72 * CIntParameter::CountParameters(GetParameterList());
  return std::max<uint32_t>(mFamily == eFamilyKeygroup ? 80 : 256, need);
}

uint32_t CKeygroupParamList::Build(unsigned char* buf, CIntParameter* first, bool chain, bool set) const {
  // Both pointers are used unchecked. Callers test mpKeygroup themselves, and a non-null Sender()
  // proves that mpProgram is set.
  const uint32_t handle = mpProgram->GetHandle();
  const uint32_t wire = mpKeygroup->GetWireIndex();
  if (mFamily == eFamilyZone) {
    if (set)
      return chain ? CW26SysEx::MakeSetIndexedParamListMsg(buf, first, handle, wire, mArgType, mArgValue)
                   : CW26SysEx::MakeSetIndexedParamMsg(buf, first, handle, wire, mArgType, mArgValue);
    return chain ? CW26SysEx::MakeGetIndexedParamListMsg(buf, first, handle, wire, mArgType, mArgValue)
                 : CW26SysEx::MakeGetIndexedParamMsg(buf, first, handle, wire, mArgType, mArgValue);
  }
  if (set) {
    // For an LFO, just the whole-list write is indexed; its single writes and its reads use the
    // sub-parameter form.
    if (chain && mFamily == eFamilyLfo)
      return CW26SysEx::MakeSetIndexedParamListMsg(buf, first, handle, wire, mArgType, mArgValue);
    return chain ? CW26SysEx::MakeSetSubParamListMsg(buf, first, handle, wire, mArgType, mArgValue)
                 : CW26SysEx::MakeSetSubParamMsg(buf, first, handle, wire, mArgType, mArgValue);
  }
  return chain ? CW26SysEx::MakeGetSubParamListMsg(buf, first, handle, wire, mArgType, mArgValue)
               : CW26SysEx::MakeGetSubParamMsg(buf, first, handle, wire, mArgType, mArgValue);
}

unsigned char CKeygroupParamList::ReadFromDevice() {
  CW26Device* sender = Sender();
  CIntParameter* head = GetParameterList();
  // Returns 1 here and after a failed read too, so the result does not tell whether values
  // arrived.
  if (!sender || !mpKeygroup || !head) return 1;
  CW26Msg msg(sender, mpProgram, ChainBufferSize());
  msg.SetDataLen(Build(msg.GetData(), head, true, false));
  msg.Send();
  // Without an 'R' reply the parameters keep the values they held.
  if (msg.GetReplyStatus() == 'R') msg.FillParameters(head);
  return 1;
}

unsigned char CKeygroupParamList::WriteToDevice() {
  CW26Device* sender = Sender();
  CIntParameter* head = GetParameterList();
  if (!sender || !mpKeygroup || !head) return 0;
  CW26Msg msg(sender, mpProgram, ChainBufferSize());
  msg.SetDataLen(Build(msg.GetData(), head, true, true));
  msg.Send();
  // A write counts as done when the unit answers 'D'; with another status the caller gets 0.
  return msg.GetReplyStatus() == 'D' ? 1 : 0;
}

void CKeygroupParamList::OnParameterChange(CIntParameter* param, void* context, unsigned char sync, unsigned char) {
  auto* list = static_cast<CKeygroupParamList*>(static_cast<CParameterList*>(context));  // set at creation
  if (!param || !list || !list->mpProgram || !list->mpKeygroup) return;
  CW26Device* sender = list->Sender();
  if (!sender) return;
  // A sync asks the unit for this one parameter and returns before the range check and the write
  // below.
  if (sync) {
    CW26Msg msg(sender, list->mpProgram, 160);
    msg.SetDataLen(list->Build(msg.GetData(), param, false, false));
    msg.Send();
    const SW26Value* v = msg.GetReplyStatus() == 'R' ? msg.GetNextValue() : nullptr;
    // A value of type eTypeRest is not stored, so the parameter keeps what it had.
    if (v && v->mType != CW26SysEx::eTypeRest) param->SetValueDirect(CW26Msg::ToParamValFor(*v, param));
    return;
  }
  if (list->mID == 6) {
    // A keygroup's range never turns inside out: the low note stays at or below the high
    // note as held, and the other way round.
    CIntParameter* low = CIntParameter::FindParameterByID(list->GetParameterList(), 0x61, ItemOf(EW26Param::kLowNote));
    CIntParameter* high =
        CIntParameter::FindParameterByID(list->GetParameterList(), 0x61, ItemOf(EW26Param::kHighNote));
    if (low && high) {
      // The changed parameter already holds its new value. With a range of 40 to 60, a low note of
      // 70 is pulled back to 60, and this has to happen before Build so that the unit gets the
      // corrected note.
      const uint32_t lo = uint32_t(low->GetParamVal().Get32bits()), hi = uint32_t(high->GetParamVal().Get32bits());
      if (param == low && lo > hi) low->SetValueDirect(high->GetParamVal());
      if (param == high && hi < lo) high->SetValueDirect(low->GetParamVal());
    }
  }
  uchar status = 0;
  {
    // The status is copied out because the message is destroyed at the end of this block, before
    // the program is marked.
    CW26Msg msg(sender, list->mpProgram, 160);
    msg.SetDataLen(list->Build(msg.GetData(), param, false, true));
    // Notes which parameter of which keygroup the message changes. Zone lists 16 to 19 add zone 0
    // to 3; other lists pass kNoChange.
    msg.SetChange(uchar(param->GetSectionID()), uchar(param->GetItemID()), list->mpKeygroup->GetWireIndex(),
                  list->mFamily == eFamilyZone && uint32_t(list->mID) >= 16 ? uchar(uint32_t(list->mID) - 16)
                                                                            : CW26Msg::kNoChange);
    msg.Send();
    status = msg.GetReplyStatus();
  }
  // The program counts as modified once the unit has confirmed the change, not when the value was
  // set here.
  if (status == 'D') list->mpProgram->SetModified(1);
}

}  // namespace VELMO_NS
