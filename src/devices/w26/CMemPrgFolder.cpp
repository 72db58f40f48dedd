/*
 * Lists the unit's programs and handles creating, purging, sorting and saving them. Menu commands
 * lead either to inherited folder work or to requests built here, and changes to the folder are
 * broadcast to the device's children. Creating a program may take two requests: the first returns
 * the new handle, and the second uses that handle to set the program type.
 */
#include "CMemPrgFolder.h"

#include <cstdio>
#include <cstring>
#include <memory>
#include <vector>

#include "CExtFolder.h"
#include "CProgram.h"
#include "CSaveDestination.h"
#include "CW26Device.h"
#include "CW26Msg.h"
#include "CW26SysEx.h"
#include "framework/CHub.h"
#include "framework/CInternalMsg.h"
#include "framework/COSConnect.h"
#include "framework/DebugLog.h"

namespace VELMO_NS {

namespace {

// May be null, so callers test the result before using it.
COSConnect* OS() { return CHub::mpOSConnect; }

bool SameNoCase(const std::string& a, const std::string& b) {
  // Equal length is required first; otherwise "Pad" would match the start of "Pad 2".
  return a.size() == b.size() && strncasecmp(a.c_str(), b.c_str(), a.size()) == 0;
}

}  // namespace

CMemPrgFolder::CMemPrgFolder(CW26Device* device) : CFolderNode(device) {
  SetName("Programs");
  SetNodeType(eNodeProgramsFolder);
  // Mode 1 is the one the menu calls "Sort Alphabetically", so that entry is marked from the
  // start.
  SetQuickSortMode(1);
  mSection = 0x14;
  SetCapabilityBits(kCapExpand | kCapDisclosure | kCapUpdateChildren | kCapUploadDir | kCapSearchSubFolders |
                    kCapShowTagModifiedIcons | kCapUpdateDuringLoadWithDeps);
  SetIconID(145);
}

CMemPrgFolder::~CMemPrgFolder() = default;

uchar CMemPrgFolder::Expand(uchar expand) { return ExpandList(expand); }

uchar CMemPrgFolder::PostInit() {
  // The list is read once; the folder shows collapsed.
  Expand(1);
  Expand(0);
  return 1;
}

uint32_t CMemPrgFolder::GetIconID(uchar kind) {
  if (kind == 1) return 145;
  if (kind == 2) return 20012;
  return mIconID;
}

uchar CMemPrgFolder::CanAcceptDropType(uint32_t type) {
  // Extensions match exactly, hence one entry for each spelling.
  for (uint32_t code : {uint32_t(eNodeProgram), FileTypeCode(".NVP"), FileTypeCode(".nvp"), FileTypeCode("K34P")})
    if (type == code) return 1;
  return 0;
}

uchar CMemPrgFolder::CanAcceptNodeDrop(CNode* node, eWindowDropType) {
  // Tests for null before asking for the device, and turns away nodes that belong to another unit.
  if (!node || node->GetDeviceNode() != GetDeviceNode()) return 0;
  return node->GetNodeType() == eNodeExtFile || node->GetNodeType() == eNodeExtFolder ? 1 : 0;
}

std::string CMemPrgFolder::GetDataHeaders(unsigned short column) {
  switch (column) {
    case 0: return "Keygroups";
    case 1: return "Prog Num";
    case 2: return "Type";
    default: return "";
  }
}

CNode* CMemPrgFolder::CreateFolderItem(std::string name, unsigned long handle) {
  return new CProgram(mpDevice, std::move(name), handle);
}

void CMemPrgFolder::OnFolderChanged() {
  if (!mpDevice) return;
  // The message lives on the stack, so receivers may use it only while the broadcast runs.
  CInternalMsg changed(eIntMsgProgramListChanged, nullptr);
  mpDevice->BroadcastMessageToChildren(&changed);
}

void CMemPrgFolder::OnDropped(DropData* data) {
  if (!data || !data->mpTarget) return;
  const auto type = data->mpTarget->GetNodeType();
  if (type != eNodeExtFolder && type != eNodeExtDrive) return;
  // The status text appears before the cast, so it is shown even if the target turns out not to be
  // a CExtFolder.
  if (OS()) OS()->OnStatusText("Saving program folder");
  if (auto* folder = dynamic_cast<CExtFolder*>(data->mpTarget))
    folder->SaveFolderToDisk(CExtFolder::kKindPrograms, data->mFlag, data->mMove);
}

std::string CMemPrgFolder::MakeUniqueName() {
  const std::string base = "New Program  ";
  for (unsigned n = 1;; ++n) {
    std::string candidate = base;
    const std::string digits = std::to_string(n);
    // The digits end at the 14th character, over the base's last characters.
    const size_t end = 14;
    const size_t start = digits.size() < end ? end - digits.size() : 0;
    // The base has 13 characters, so one space is added to reach 14 before the digits are laid
    // over the end.
    candidate.resize(std::max(candidate.size(), end), ' ');
    // With 1 the digit lands at index 13, giving "New Program  1"; with 12 it starts at 12, giving
    // "New Program 12"; with 123 it starts at 11, giving "New Program123". The last 14 digits
    // would be kept if there were more.
    candidate.replace(start, end - start, digits.substr(digits.size() - (end - start)));
    bool taken = false;
    for (CNode* c = mpChild; c && !taken; c = c->GetSibling()) taken = SameNoCase(c->GetName(), candidate);
    if (!taken) return candidate;
  }
}

// Returns the handle of the new program, or 0 when the folder has no device or master, when data
// is null, or when the unit returned no usable handle.
uint32_t CMemPrgFolder::CreateProgram(SNewProgramData* data) {
  if (!mpDevice || !mpDevice->GetMaster() || !data) return 0;
  uint32_t handle = 0;
  {
    // The name goes as the unit keeps names; the builder may change bytes the frame cannot
    // carry.
    std::string name = data->mName.substr(0, CMemItem::kMaxNameLength);
    std::vector<char> text(name.begin(), name.end());
    text.push_back('\0');
    // Limits the count only from above; a count of zero is passed on as it is.
    const unsigned short count = std::min<unsigned short>(data->mNumKeygroups, CProgram::kMaxKeygroups);
    CW26Msg msg(mpDevice->GetMaster(), this, 128);
    msg.SetDataLen(CW26SysEx::MakeNewProgramMsg(msg.GetData(), count, text.data()));
    msg.Send();
    const SW26Value* v = msg.GetReplyStatus() == 'R' ? msg.GetNextValue() : nullptr;
    // The handle is taken only from an 'R' reply whose first value has type eType28; otherwise it
    // stays 0.
    if (v && v->mType == CW26SysEx::eType28) handle = v->Get32();
  }
  // Neither "no item" nor the none-handle is a program the unit made.
  if (handle == kNoCurrentItem) handle = 0;
  // The creation request carries just the count and the name, so type 1 needs a second request,
  // which can only follow once the handle is known. Its outcome does not change the returned
  // handle.
  if (handle && data->mProgramType == 1) {
    CW26Msg msg(mpDevice->GetMaster(), this, 80);
    msg.SetDataLen(
        CW26SysEx::MakeSetProgramValueMsg(msg.GetData(), 3, CW26SysEx::eTypeByte, 1, CW26SysEx::eTypeNone, 0, handle));
    msg.Send();
  }
  return handle;
}

// Asks for no confirmation itself; the menu command does that before calling it.
void CMemPrgFolder::Purge() {
  if (!mpDevice || !mpDevice->GetMaster()) return;
  CW26Msg msg(mpDevice->GetMaster(), this, 80);
  msg.SetDataLen(CW26SysEx::MakeSystemQueryMsg(msg.GetData(), 0x19, CW26SysEx::eTypeByte, 1));
  msg.Send();
}

std::string CMemPrgFolder::GetMenuItemText(unsigned short index) {
  switch (index) {
    case 0: return "Refresh";
    case 1: return "Delete All";
    case 2: return "Save to PC ...";
    case 3: return "Create Program ...";
    case 4: return "Purge";
    // A separator: it has no command and its flags are 0, but it takes up index 5, so the sort
    // entries must stay at 6 and 7 in all three menu methods.
    case 5: return "-";
    case 6: return "Sort Alphabetically";
    case 7: return "Sort By Type";
    default: return "";
  }
}

unsigned short CMemPrgFolder::GetMenuItemFlags(unsigned short index, uchar) {
  switch (index) {
    case 0:
    case 3:
    case 4: return 2;
    case 1:
    case 2: return mpChild ? 2 : 0;
    // The sort mode in force answers 3 and the other 2. The modes 1 and 7 have to match those set
    // in OnMenuCommand.
    case 6: return GetQuickSortMode() == 1 ? 3 : 2;
    case 7: return GetQuickSortMode() == 7 ? 3 : 2;
    default: return 0;
  }
}

uchar CMemPrgFolder::OnMenuCommand(unsigned short index) {
  switch (index) {
    case 0: Update(this, 1); break;
    case 1:
      // Nothing is deleted when there is no connection to ask the user through.
      if (OS() && OS()->GetConfirmation("Are you sure you want to do this ?")) DeleteAllItems();
      break;
    case 2: {
      CSaveDestination asked(this);
      if (asked) SaveNodeAndChildrenTo(&asked.Data(), 0);
      break;
    }
    case 3: {
      CK34OSConnect* dialogs = mpDevice ? mpDevice->GetK34OSConnect() : nullptr;
      if (!dialogs) break;
      SNewProgramData data;
      data.mName = MakeUniqueName();
      // The dialog opens with one keygroup and a free name; CreateProgram later limits whatever
      // count comes back.
      data.mNumKeygroups = 1;
      if (dialogs->DoNewProgramDialog(&data)) CreateProgram(&data);
      break;
    }
    case 4:
      if (OS() && OS()->GetConfirmation("Are you sure you want to do this ?")) {
        // Sent only after the user agreed, and before the purge request goes out.
        Callback(eCBOperationConfirmed, nullptr);
        Purge();
      }
      break;
    case 6:
    case 7:
      // Stored before the callback, so a listener that reads the mode while sorting finds the new
      // one.
      SetQuickSortMode(index == 6 ? 1 : 7);
      Callback(eCBSortList, this);
      break;
    default: break;
  }
  return 1;
}

}  // namespace VELMO_NS
