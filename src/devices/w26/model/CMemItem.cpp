#include "model/CMemItem.h"

#include <memory>
#include <vector>

#include "model/CFolderNode.h"
#include "model/CW26Device.h"
#include "protocol/CW26Msg.h"
#include "protocol/CW26SysEx.h"
#include "model/W26Module.h"
#include "framework/CFile.h"
#include "framework/CHub.h"
#include "framework/CInternalMsg.h"
#include "framework/COSConnect.h"
#include "framework/CVelmoException.h"

namespace VELMO_NS {

CMemItem::CMemItem(CW26Device* device, std::string name, unsigned long handle)
    : mpDevice(device), mHandle(static_cast<uint32_t>(handle)) {
  mpResourceModule = PluginResourceModule();
  SetName(std::move(name));
}

CMemItem::~CMemItem() = default;

CNode* CMemItem::GetDeviceNode() { return mpDevice; }

uchar CMemItem::DeleteDeviceItem() {
  if (!mpDevice) return 0;
  CW26Msg msg(mpDevice->GetMaster(), this, 80);
  msg.SetDataLen(CW26SysEx::MakeDeleteItemMsg(msg.GetData(), mSection, mHandle));
  msg.Send();
  return msg.GetReplyStatus() == 'D' ? 1 : 0;
}

void CMemItem::TakeNameAndAnnounce(const std::string& newName) {
  const std::string oldName = mName;
  // The item is named anew before the others hear of it: a multi's part, reading its program
  // again, looks the unit's answer up by name among the programs.
  SetName(newName);
  if (!mpDevice || mRenameMsgType == eIntMsgNone) return;
  std::string names[2] = {oldName, newName};
  std::string* pair[2] = {&names[0], &names[1]};
  CInternalMsg msg(mRenameMsgType, pair);
  mpDevice->BroadcastMessageToChildren(&msg);
}

void CMemItem::Rename(std::string name) {
  if (name == mName) return;
  // A name that shows nothing would leave an item nobody can find or tell apart.
  if (!COSConnect::IsValidName(name)) {
    RefreshView();
    return;
  }
  if (name.size() > kMaxNameLength) name.resize(kMaxNameLength);
  uchar status = 0;
  // The finished request reaches the item's editor when the message goes, after the item
  // took its new name.
  std::unique_ptr<CW26Msg> msg;
  if (mpDevice) {
    // The builder may change the text it is given (bytes the frame cannot carry).
    std::vector<char> text(name.begin(), name.end());
    text.push_back('\0');
    msg = std::make_unique<CW26Msg>(mpDevice->GetMaster(), this, 128);
    msg->SetDataLen(CW26SysEx::MakeRenameItemMsg(msg->GetData(), mSection, mHandle, text.data()));
    msg->SetChange(uchar(mSection), 0x0D);
    msg->Send();
    status = msg->GetReplyStatus();
    // The unit keeps the name as it was sent.
    name = text.data();
  }
  if (status == 'D') TakeNameAndAnnounce(name);
  RefreshView();
}

void CMemItem::OnTagged(uchar tag) {
  if (!mpDevice) return;
  CW26Msg msg(mpDevice->GetMaster(), this, 80);
  msg.SetDataLen(CW26SysEx::MakeTagMsg(msg.GetData(), mSection, mHandle, 0, tag, 0));
  msg.Send();
}

void CMemItem::OnSetCurrent(uchar) {}

void CMemItem::SetCurrentOnSampler() {
  if (auto* folder = dynamic_cast<CFolderNode*>(GetParent())) folder->SetItemCurrentOnSampler(this);
}

void CMemItem::SetCurrentFromHandle(unsigned long handle) {
  mCurrent = handle == mHandle ? 1 : 0;
  RefreshView();
  OnSetCurrent(mCurrent);
}

void CMemItem::SyncNameWithSampler() {
  if (mpDevice) {
    CW26Msg msg(mpDevice->GetMaster(), this, 80);
    msg.SetDataLen(CW26SysEx::MakeGetItemNameMsg(msg.GetData(), mSection, mHandle));
    msg.Send();
    const SW26Value* v = msg.GetReplyStatus() == 'R' ? msg.GetNextValue() : nullptr;
    if (v && v->mType == CW26SysEx::eTypeString) TakeNameAndAnnounce(v->mText);
  }
  RefreshView();
}

uchar CMemItem::UploadWhole(CFile* file, uint8_t kind, uint32_t expectedSize) {
  if (!TransferToFile(file, kind, expectedSize)) return 0;
  SetModified(0);
  return 1;
}

void CMemItem::ThrowIfStopped(const char* source, long line) {
  COSConnect* os = CHub::mpOSConnect;
  if ((os && os->GetAbortOpFlag()) || EscapePressed())
    throw CVelmoException(source, line, eNVErrOpCancelled, eNVLevelError);
}

bool CMemItem::TransferToFile(CFile* file, uint8_t kind, uint32_t expectedSize) {
  CW26Device* master = mpDevice ? mpDevice->GetMaster() : nullptr;
  if (!master || !file) return false;
  CW26Msg msg;
  msg.SetKind(kind);
  msg.SetSender(this);
  msg.SetTarget(this);
  msg.SetDeviceID(GetDeviceID());
  msg.SetItemHandle(mHandle);
  msg.SetReply(reinterpret_cast<unsigned char*>(file));
  msg.SetDataLen(expectedSize);
  master->SendIOMessage(&msg, 0);
  if (msg.GetStatus() != 'D') return false;
  // A unit that ends the transfer before sending anything has not given the item: no item is
  // an empty file, and an empty file kept would pass for a saved one.
  if (file->GetLength() == 0) {
    if (CNode::mpHub && CHub::mpOSConnect)
      CHub::mpOSConnect->NoteTransferError("No data came from the sampler for " + GetName() + ".");
    return false;
  }
  return true;
}

}  // namespace VELMO_NS
