/*
 * Holds a multi's own parameters and carries them to and from the unit. Whole-list reads and
 * writes use one message for both values, while a single edit arrives through the change callback
 * and is sent alone.
 */
#include "model/CMultiParamList.h"

#include "model/CMulti.h"
#include "model/CW26Device.h"
#include "protocol/CW26Msg.h"
#include "protocol/CW26SysEx.h"

namespace VELMO_NS {

namespace {
// The parameters are given the addresses of these strings, so they need static storage.
std::string sMultiParamNames[] = {"Chan", "Prog Num"};
}

// mpMulti is initialised before the body runs, as CreateParameters hands it to each parameter as
// the callback context.
CMultiParamList::CMultiParamList(CMulti* multi) : CParameterList(kListID), mpMulti(multi) { CreateParameters(); }

CMultiParamList::~CMultiParamList() = default;

unsigned char CMultiParamList::CreateParameters() {
  // Clears earlier parameters so that a repeated call does not add them twice.
  DestroyParameters();
  AddParameter(new CIntParameter(CParamVal(uint32_t(0)), &sMultiParamNames[0], 0, 31, kSection, kItemChan,
                                 &OnParameterChange, mpMulti, nullptr));
  AddParameter(new CIntParameter(CParamVal(uint32_t(0)), &sMultiParamNames[1], 0, 128, kSection, kItemProgNum,
                                 &OnParameterChange, mpMulti, nullptr));
  return 1;
}

unsigned char CMultiParamList::ReadFromDevice() {
  CW26Device* device = mpMulti ? mpMulti->GetDevice() : nullptr;
  if (!device || !GetParameterList()) return 1;
  CW26Msg msg(device->GetMaster(), mpMulti, 256);
  msg.SetDataLen(
      CW26SysEx::MakeGetParamListMsg(msg.GetData(), GetParameterList(), mpMulti->GetHandle(), CW26SysEx::eTypeNone, 0));
  msg.Send();
  // Without an 'R' the parameters keep their earlier values; the method answers 1 either way.
  if (msg.GetReplyStatus() == 'R') msg.FillParameters(GetParameterList());
  return 1;
}

unsigned char CMultiParamList::WriteToDevice() {
  CW26Device* device = mpMulti ? mpMulti->GetDevice() : nullptr;
  if (!device || !GetParameterList()) return 1;
  CW26Msg msg(device->GetMaster(), mpMulti, 256);
  msg.SetDataLen(
      CW26SysEx::MakeSetParamListMsg(msg.GetData(), GetParameterList(), mpMulti->GetHandle(), CW26SysEx::eTypeNone, 0));
  msg.Send();
  return 1;
}

// Static, so the multi arrives as the context pointer.
void CMultiParamList::OnParameterChange(CIntParameter* param, void* context, unsigned char, unsigned char) {
  auto* multi = static_cast<CMulti*>(context);
  CW26Device* device = multi ? multi->GetDevice() : nullptr;
  if (!param || !device) return;
  CW26Msg msg(device->GetMaster(), multi, 80);
  msg.SetDataLen(CW26SysEx::MakeSetParamMsg(msg.GetData(), param, multi->GetHandle(), CW26SysEx::eTypeNone, 0));
  msg.Send();
  if (msg.GetReplyStatus() == 'D') multi->SetModified(1);
}

}  // namespace VELMO_NS
