/*
 * Supplies the table that describes the programs folder to CFolderNode, and adds creating
 * programs, purging and telling the device's other nodes that the program list changed. Creating
 * takes up to two requests: the first makes the program and brings back its handle, the second
 * uses that handle to set the program type. Neither creating nor purging touches the child nodes
 * here.
 */
#include "model/CMemPrgFolder.h"

#include <cstdio>
#include <cstring>
#include <memory>
#include <vector>

#include "disks/CExtFolder.h"
#include "model/CProgram.h"
#include "model/CW26Device.h"
#include "protocol/CW26Msg.h"
#include "protocol/CW26SysEx.h"
#include "framework/CHub.h"
#include "framework/CInternalMsg.h"
#include "framework/COSConnect.h"
#include "framework/DebugLog.h"

namespace VELMO_NS {

namespace {

// Comparing the sizes first keeps a name from matching a longer one that merely starts with it.
bool SameNoCase(const std::string& a, const std::string& b) {
  return a.size() == b.size() && strncasecmp(a.c_str(), b.c_str(), a.size()) == 0;
}

constexpr uint32_t kDropFiles[] = {FileTypeCode(".NVP"), FileTypeCode(".nvp"), FileTypeCode("K34P")};
const char* const kHeaders[] = {"Keygroups", "Prog Num", "Type"};
// Sorted by name (1) to begin with, or by type (7).
constinit const ItemMenuLine<CFolderNode> kMenu[] = {
    kFolderRefreshLine,
    kFolderDeleteAllLine,
    kFolderSaveLine,
    {.text = "Create Program ...",
     .flags = MenuAlways<CFolderNode>,
     .run = [](CFolderNode& f) { static_cast<CMemPrgFolder&>(f).CreateProgramFromMenu(); }},
    {.text = "Purge",
     .flags = MenuAlways<CFolderNode>,
     .run = [](CFolderNode& f) { static_cast<CMemPrgFolder&>(f).PurgeFromMenu(); }},
    {.text = "-"},
    {.text = "Sort Alphabetically", .flags = MenuSortTicked<CFolderNode, 1>, .run = MenuSortBy<CFolderNode, 1>},
    {.text = "Sort By Type", .flags = MenuSortTicked<CFolderNode, 7>, .run = MenuSortBy<CFolderNode, 7>},
};

const CFolderNode::ListKind kPrograms = {
    .name = "Programs",
    .nodeType = eNodeProgramsFolder,
    .section = 0x14,
    .capabilities = CNode::kCapExpand | CNode::kCapDisclosure | CNode::kCapUpdateChildren | CNode::kCapUploadDir |
                    CNode::kCapSearchSubFolders | CNode::kCapShowTagModifiedIcons | CNode::kCapUpdateDuringLoadWithDeps,
    .icon = 145,
    .openIcon = 20012,
    .fileType = 4,
    .itemType = eNodeProgram,
    .dropFiles = kDropFiles,
    .diskKind = CExtFolder::kKindPrograms,
    .saveStatus = "Saving program folder",
    .headers = kHeaders,
    .menu = kMenu,
    .sortMode = 1,
    .makeItem = &CFolderNode::MakeItem<CProgram>};

}  // namespace

CMemPrgFolder::CMemPrgFolder(CW26Device* device) : CFolderNode(device, kPrograms) {}

CMemPrgFolder::~CMemPrgFolder() = default;

// The message carries no data, so a receiver learns that the list changed but not which program
// did.
void CMemPrgFolder::OnFolderChanged() {
  if (!mpDevice) return;
  CInternalMsg changed(eIntMsgProgramListChanged, nullptr);
  mpDevice->BroadcastMessageToChildren(&changed);
}

std::string CMemPrgFolder::MakeUniqueName() {
  const std::string base = "New Program  ";
  for (unsigned n = 1;; ++n) {
    std::string candidate = base;
    const std::string digits = std::to_string(n);
    // The digits end at the 14th character, over the base's last characters.
    const size_t end = 14;
    // Counts back from position 14, so the number stays right-aligned: 1 starts at 13 and gives
    // "New Program  1", 12 starts at 12 and gives "New Program 12", 1000 starts at 10 and gives
    // "New Progra1000".
    const size_t start = digits.size() < end ? end - digits.size() : 0;
    candidate.resize(std::max(candidate.size(), end), ' ');
    candidate.replace(start, end - start, digits.substr(digits.size() - (end - start)));
    bool taken = false;
    for (CNode* c = mpChild; c && !taken; c = c->GetSibling()) taken = SameNoCase(c->GetName(), candidate);
    if (!taken) return candidate;
  }
}

uint32_t CMemPrgFolder::CreateProgram(SNewProgramData* data) {
  if (!mpDevice || !mpDevice->GetMaster() || !data || !COSConnect::IsValidName(data->mName)) return 0;
  // Stays 0 unless the unit answers with a handle, and 0 is also what the caller gets on failure.
  // The value is read inside the block, while the message it came from still exists.
  uint32_t handle = 0;
  {
    // The name goes as the unit keeps names; the builder may change bytes the frame cannot
    // carry.
    std::string name = data->mName.substr(0, CMemItem::kMaxNameLength);
    std::vector<char> text(name.begin(), name.end());
    text.push_back('\0');
    // Limits the count at the top only; a count of 0 goes to the unit as it is.
    const unsigned short count = std::min<unsigned short>(data->mNumKeygroups, CProgram::kMaxKeygroups);
    CW26Msg msg(mpDevice->GetMaster(), this, 128);
    msg.SetDataLen(CW26SysEx::MakeNewProgramMsg(msg.GetData(), count, text.data()));
    msg.Send();
    // Success here is 'R' with a 28-bit value, not the plain 'D' of requests that return nothing.
    // Any other status or value type leaves the handle at 0.
    const SW26Value* v = msg.GetReplyStatus() == 'R' ? msg.GetNextValue() : nullptr;
    if (v && v->mType == CW26SysEx::eType28) handle = v->Get32();
  }
  // Neither "no item" nor the none-handle is a program the unit made.
  if (handle == kNoCurrentItem) handle = 0;
  // Needs the handle from the first request, so it cannot be sent earlier or merged with it. Types
  // other than 1 send nothing more. The reply is not examined: the program exists by now, and its
  // handle is returned either way.
  if (handle && data->mProgramType == 1) {
    CW26Msg msg(mpDevice->GetMaster(), this, 80);
    msg.SetDataLen(
        CW26SysEx::MakeSetProgramValueMsg(msg.GetData(), 3, CW26SysEx::eTypeByte, 1, CW26SysEx::eTypeNone, 0, handle));
    msg.Send();
  }
  return handle;
}

// Command 0x19 is the 25 that the memory root sends for its own purge; the root sends it with 1
// and then with 0, this folder with 1 alone.
void CMemPrgFolder::Purge() {
  if (!mpDevice || !mpDevice->GetMaster()) return;
  CW26Msg msg(mpDevice->GetMaster(), this, 80);
  msg.SetDataLen(CW26SysEx::MakeSystemQueryMsg(msg.GetData(), 0x19, CW26SysEx::eTypeByte, 1));
  msg.Send();
}

void CMemPrgFolder::CreateProgramFromMenu() {
  CK34OSConnect* dialogs = mpDevice ? mpDevice->GetK34OSConnect() : nullptr;
  if (!dialogs) return;
  SNewProgramData data;
  data.mName = MakeUniqueName();
  // The dialog opens with one keygroup and a name that is free in this folder; the user's changes
  // come back in data.
  data.mNumKeygroups = 1;
  if (dialogs->DoNewProgramDialog(&data)) CreateProgram(&data);
}

void CMemPrgFolder::PurgeFromMenu() {
  if (!Confirmed()) return;
  // Reported after the user agreed and before the request goes out; a refusal returns above
  // without either.
  Callback(eCBOperationConfirmed, nullptr);
  Purge();
}

}  // namespace VELMO_NS
