/*
 * Represents one part by mirroring what the unit holds for its index: the program name and the
 * part's parameter list. The index and the multi have to be set before PostInit, which creates the
 * list and does the first read. Later changes go to the unit first, and the shown name follows its
 * answer.
 */
#include "model/CMultiPart.h"

#include <vector>

#include "model/CFolderNode.h"
#include "model/CMulti.h"
#include "model/CMultiPartParamList.h"
#include "model/CW26Device.h"
#include "protocol/CW26Msg.h"
#include "protocol/CW26SysEx.h"
#include "model/W26Module.h"
#include "framework/CInternalMsg.h"

namespace VELMO_NS {

CMultiPart::CMultiPart(CW26Device* device) : mpDevice(device) {
  SetCapabilityBits(kCapRename | kCapDelete);
  SetNodeType(eNodeMultiPart);
  SetIconID(20008);
  mpResourceModule = PluginResourceModule();
}

CMultiPart::~CMultiPart() {
  delete mpPartList;
  mpPartList = nullptr;
}

CNode* CMultiPart::GetDeviceNode() { return mpDevice; }

uchar CMultiPart::PostInit() {
  if (!mpPartList) mpPartList = new CMultiPartParamList(this);
  Refresh();
  return 1;
}

void CMultiPart::Refresh() {
  ReadProgramName();
  if (mpPartList) mpPartList->ReadFromDevice();
}

std::string CMultiPart::ProgramDisplayName(CW26Device* device, const std::string& name) {
  CFolderNode* programs = device ? device->GetFolderNodeFromType(eNodeProgramsFolder) : nullptr;
  if (programs && programs->FindItemByName(name)) return name;
  return "?" + name;
}

void CMultiPart::ReadProgramName() {
  // Cleared first, so a missing device or a failed read leaves an empty name rather than an
  // outdated one.
  SetName(std::string());
  if (!mpDevice) return;
  std::string name;
  {
    CW26Msg msg(mpDevice->GetMaster(), this, 128);
    msg.SetDataLen(CW26SysEx::MakeGetMultiPartValueMsg(msg.GetData(), CMulti::kItemPartProgram, mPartIndex,
                                                       CW26SysEx::kCurrentItem));
    msg.Send();
    const SW26Value* v = msg.GetReplyStatus() == 'R' ? msg.GetNextValue() : nullptr;
    // Copied out because v belongs to msg, which ends with this block.
    if (v && v->mType == CW26SysEx::eTypeString) name = v->mText;
  }
  if (!name.empty()) name = ProgramDisplayName(mpDevice, name);
  SetName(name);
}

void CMultiPart::SetProgramName(std::string name) {
  SetName(std::string());
  if (mpDevice && mpMulti) {
    // The builder may change the text it is given (bytes the frame cannot carry).
    std::vector<char> text(name.begin(), name.end());
    text.push_back('\0');
    uchar status = 0;
    {
      CW26Msg msg(mpDevice->GetMaster(), this, 128 + static_cast<uint32_t>(name.size()));
      msg.SetDataLen(CW26SysEx::MakeSetMultiPartValueMsg(msg.GetData(), CMulti::kItemPartProgram, mPartIndex,
                                                         CW26SysEx::eTypeString, text.data(), mpMulti->GetHandle()));
      msg.Send();
      status = msg.GetReplyStatus();
    }
    // Uses text, not name, so the part shows what was actually sent if the builder altered it.
    // Without a 'D' the name stays empty.
    if (status == 'D') SetName(text.data());
  }
  if (mpPartList) mpPartList->ReadFromDevice();
}

CIntParameter* CMultiPart::GetParameter(unsigned char item) const {
  return mpPartList ? mpPartList->Find(item) : nullptr;
}

// Falls back to 0 while the list does not exist or has no channel item.
uint32_t CMultiPart::GetMidiChannel() const {
  CIntParameter* chan = GetParameter(CMultiPartParamList::kItemChan);
  return chan ? static_cast<uint32_t>(*chan) : 0;
}

// Does nothing before PostInit has made the list.
void CMultiPart::SetMute(uchar mute) {
  if (CIntParameter* p = GetParameter(CMultiPartParamList::kItemMute)) p->SetValueDirect(CParamVal(mute));
}

void CMultiPart::SetSolo(uchar solo) {
  if (CIntParameter* p = GetParameter(CMultiPartParamList::kItemSolo)) p->SetValueDirect(CParamVal(solo));
}

void CMultiPart::SetListGroup(unsigned short group) {
  if (mpPartList) mpPartList->SetGroup(group);
}

uchar CMultiPart::OnBroadcastMessage(CInternalMsg* msg) {
  if (!msg) return 0;
  if (msg->GetType() == eIntMsgProgramRenamed) {
    auto** names = static_cast<std::string**>(msg->GetData());
    // Compares with the name as shown, so a part showing "?Bass" does not match a rename of
    // "Bass".
    if (names && names[0] && names[1] && mName == *names[0]) {
      SetName(*names[1]);
      // Replaces the name just set with the unit's own answer, including the "?" when the program
      // is not found.
      ReadProgramName();
    }
  } else if (msg->GetType() == eIntMsgProgramListChanged) {
    ReadProgramName();
  }
  return 0;
}

}  // namespace VELMO_NS
