/*
 * Builds the parameters of one part, reads them from the unit in one exchange and carries single
 * edits both ways. An edit arrives in OnParameterChange, which sends the value or reads it back
 * and then, when asked, broadcasts it through the multi. OnBroadcast in the other lists picks up
 * changes from the same group and stores them, which sends them for that part in turn. This works
 * only while the list's listener group agrees with the Group parameter, so both the full read and
 * a confirmed Group edit set it.
 */
#include "model/CMultiPartParamList.h"

#include "model/CMulti.h"
#include "model/CMultiPart.h"
#include "model/CW26Device.h"
#include "protocol/CW26Msg.h"
#include "protocol/CW26SysEx.h"
#include "framework/CNoteParameter.h"
#include "framework/CPanParameter.h"
#include "framework/CProgNumParameter.h"
#include "framework/CTuningParameter.h"
#include "framework/CdbParameter.h"
#include "framework/ValueNames.h"

namespace VELMO_NS {

namespace {

// CreateParameters picks names by position and hands out pointers into this array, so a new order
// here relabels the parameters.
std::string sPartParamNames[] = {"Chan",     "Mute",   "Solo",    "Level",   "Output",   "Balance",  "FX Chan",
                                 "FX Level", "Tuning", "Lo Note", "Hi Note", "Priority", "Prog Num", "Group"};

// How a grouped part follows a change of another part of its group.
enum class Link { None, Absolute, Relative };

// Mute, solo, key range, priority, program number and group fall to None: they stay with the part
// they were changed on.
Link LinkOf(uint32_t item) {
  switch (item) {
    case CMultiPartParamList::kItemChan:
    case CMultiPartParamList::kItemOutput:
    case CMultiPartParamList::kItemFXChan: return Link::Absolute;
    case CMultiPartParamList::kItemLevel:
    case CMultiPartParamList::kItemBalance:
    case CMultiPartParamList::kItemFXLevel:
    case CMultiPartParamList::kItemTuning: return Link::Relative;
    default: return Link::None;
  }
}

// Values are unsigned 32-bit numbers until the unit sends its own; a parameter whose range
// goes below 0 starts signed so that a negative value is held (and sent) as one.
CParamVal Zero(short minimum) { return minimum < 0 ? CParamVal(int32_t(0)) : CParamVal(uint32_t(0)); }

}  // namespace

// The list starts outside any group, so it follows no other part until a read or a confirmed Group
// edit gives it one.
CMultiPartParamList::CMultiPartParamList(CMultiPart* part) : CParameterList(kListID), mpPart(part) {
  SetGroup(kNoGroup);
  CreateParameters();
}

CMultiPartParamList::~CMultiPartParamList() = default;

CIntParameter* CMultiPartParamList::Find(unsigned char item) const {
  return CIntParameter::FindParameterByID(GetParameterList(), kSection, item);
}

// Destroying the old set first lets this run again without doubling the list. Each parameter gets
// the part as its callback context, which is how the static OnParameterChange finds the multi and
// the part index.
unsigned char CMultiPartParamList::CreateParameters() {
  DestroyParameters();
  void* ctx = mpPart;
  auto cb = &OnParameterChange;
  auto plain = [&](int n, short lo, short hi, unsigned char item, CValueNames names = nullptr) {
    AddParameter(new CIntParameter(Zero(lo), &sPartParamNames[n], lo, hi, kSection, item, cb, ctx, nullptr, names));
  };
  auto level = [&](int n, short lo, short hi, unsigned char item) {
    AddParameter(
        new CdbParameter(Zero(lo), &sPartParamNames[n], lo, hi, kSection, item, cb, ctx, nullptr, nullptr, 255));
  };
  plain(0, 0, 31, kItemChan);
  plain(1, 0, 1, kItemMute);
  plain(2, 0, 1, kItemSolo);
  // The minimum of -600 makes Zero start this value signed, while the 0..31 channel above starts
  // unsigned.
  level(3, -600, 60, kItemLevel);
  plain(4, 0, 14, kItemOutput);
  AddParameter(new CPanParameter(Zero(0), &sPartParamNames[5], 0, 100, kSection, kItemBalance, cb, ctx, nullptr));
  plain(6, 0, 7, kItemFXChan);
  level(7, -400, 60, kItemFXLevel);
  AddParameter(
      new CTuningParameter(Zero(-3600), &sPartParamNames[8], -3600, 3600, kSection, kItemTuning, cb, ctx, nullptr));
  AddParameter(new CNoteParameter(Zero(0), &sPartParamNames[9], 0, 127, kSection, kItemLoNote, cb, ctx, nullptr));
  AddParameter(new CNoteParameter(Zero(0), &sPartParamNames[10], 0, 127, kSection, kItemHiNote, cb, ctx, nullptr));
  plain(11, 0, 3, kItemPriority, CValueNames(sLowNormHighHoldNames));
  AddParameter(new CProgNumParameter(Zero(0), &sPartParamNames[12], 0, 128, kSection, kItemProgNum, cb, ctx, nullptr));
  plain(13, 0, 128, kItemGroup);
  return 1;
}

// A reply other than 'R' leaves the parameters as they were, and the result is 1 in that case too.
unsigned char CMultiPartParamList::ReadFromDevice() {
  CMulti* multi = mpPart ? mpPart->GetMulti() : nullptr;
  CW26Device* device = multi ? multi->GetDevice() : nullptr;
  if (!device || !GetParameterList()) return 1;
  {
    CW26Msg msg(device->GetMaster(), mpPart, 256);
    msg.SetDataLen(CW26SysEx::MakeGetParamListMsg(msg.GetData(), GetParameterList(), multi->GetHandle(),
                                                  CW26SysEx::eTypeByte, mpPart->GetPartIndex()));
    msg.Send();
    if (msg.GetReplyStatus() == 'R') msg.FillParameters(GetParameterList());
  }
  // Group 0 is no group; Group n is group n - 1.
  if (CIntParameter* group = Find(kItemGroup))
    SetGroup(static_cast<unsigned short>(static_cast<unsigned char>(*group) - 1));
  return 1;
}

void CMultiPartParamList::OnParameterChange(CIntParameter* param, void* context, unsigned char sync,
                                            unsigned char adjust) {
  auto* part = static_cast<CMultiPart*>(context);
  CMulti* multi = part ? part->GetMulti() : nullptr;
  if (!param || !multi) return;
  if (CW26Device* device = multi->GetDevice()) {
    CW26Device* master = device->GetMaster();
    const uint32_t handle = multi->GetHandle();
    const unsigned short index = part->GetPartIndex();
    // Reads the value back from the unit; the part's editor hears of it when `tell` is set.
    auto readBack = [&](bool tell) {
      CW26Msg msg(master, part, 80);
      msg.SetDataLen(CW26SysEx::MakeGetParamMsg(msg.GetData(), param, handle, CW26SysEx::eTypeByte, index));
      msg.SetChange(kSection, uchar(param->GetItemID()));
      msg.Send();
      // A refused read, a reply without a value or one of type eTypeRest keeps the parameter's
      // present value.
      const SW26Value* v = msg.GetReplyStatus() == 'R' ? msg.GetNextValue() : nullptr;
      if (v && v->mType != CW26SysEx::eTypeRest) param->SetValueDirect(CW26Msg::ToParamValFor(*v, param));
      if (tell) msg.NotifyTarget();
    };
    if (sync) {
      readBack(false);
    } else {
      // The status is copied out because the set message ends with its block, before the
      // follow-ups below start exchanges of their own.
      uchar status = 0;
      {
        CW26Msg msg(master, part, 80);
        msg.SetDataLen(CW26SysEx::MakeSetParamMsg(msg.GetData(), param, handle, CW26SysEx::eTypeByte, index));
        msg.Send();
        status = msg.GetReplyStatus();
      }
      // Only a set confirmed with 'D' marks the multi as modified and has follow-ups.
      if (status == 'D') {
        multi->SetModified(1);
        switch (param->GetItemID()) {
          case kItemMute:
          case kItemSolo:
            // The unit may change other parts' states too.
            multi->ReadPartStates();
            break;
          case kItemLoNote:
          case kItemHiNote:
            // The unit may adjust the key range.
            readBack(true);
            break;
          case kItemGroup:
            part->SetListGroup(static_cast<unsigned short>(static_cast<unsigned char>(*param) - 1));
            break;
          default: break;
        }
      }
    }
  }
  if (adjust) {
    // The message carries the list first and the parameter second; OnBroadcast casts them back in
    // that order without a check.
    CMsg msg(part->GetPartList(), param);
    multi->BroadcastToParts(&msg);
  }
}

void CMultiPartParamList::OnBroadcast(CMsg* msg) {
  if (!msg) return;
  auto* source = static_cast<CMultiPartParamList*>(msg->GetFirst());
  auto* changed = static_cast<CIntParameter*>(msg->GetSecond());
  if (!source || !changed || source == this) return;
  // Without the kNoGroup test two ungrouped parts would match, since both hold 0xFFFF.
  if (source->GetGroup() == kNoGroup || source->GetGroup() != GetGroup()) return;
  const Link link = LinkOf(changed->GetItemID());
  if (link == Link::None) return;
  CIntParameter* mine = Find(static_cast<unsigned char>(changed->GetItemID()));
  if (!mine) return;
  // Stored with notification and without adjust: this part's own callback sends the value
  // and does not pass it on again.
  mine->SetValueFromParameter(changed, link == Link::Absolute ? 1 : 0);
}

}  // namespace VELMO_NS
