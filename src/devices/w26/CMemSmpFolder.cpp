/*
 * Presents a unit's samples as a folder node and runs the folder's menu, drops and sorting.
 * Expansion is left to CFolderNode's ExpandList, while the item nodes are made here as CSample
 * objects. A menu index is the key shared by the text table, the flags and the command switch. A
 * change of the list is broadcast to the device's children before TreeChanged runs.
 */
#include "CMemSmpFolder.h"

#include "CExtFolder.h"
#include "CSample.h"
#include "CSaveDestination.h"
#include "CW26Device.h"
#include "CW26Msg.h"
#include "CW26SysEx.h"
#include "framework/CHub.h"
#include "framework/CInternalMsg.h"
#include "framework/COSConnect.h"
#include "framework/CVelmoException.h"
#include "framework/CVelmoMsg.h"

namespace VELMO_NS {

namespace {

// The position is the command number: GetMenuItemFlags, OnMenuCommand and kSortModes rely on it,
// so an entry moved or inserted here means changing all three.
const char* const kMenu[] = {"Refresh",      "Delete All",    "Save to PC ...",     "Purge", "-", "Sort Alphabetically",
                             "Sort By Size", "Sort By Pitch", "Sort By Sample Rate"};
constexpr unsigned kMenuCount = sizeof kMenu / sizeof kMenu[0];
// The sort mode of each sort command (menu items 5 to 8).
const short kSortModes[] = {CMemSmpFolder::kSortName, CMemSmpFolder::kSortSize, CMemSmpFolder::kSortPitch,
                            CMemSmpFolder::kSortRate};

const char* const kHeaders[] = {"Mode", "Length", "Rate", "Pitch", "Tune", "Type", "Bits"};
constexpr unsigned kHeaderCount = sizeof kHeaders / sizeof kHeaders[0];

// Without an OS connection nobody can be asked, so the answer is false and the command does not
// run.
bool Confirmed() {
  return CHub::mpOSConnect && CHub::mpOSConnect->GetConfirmation("Are you sure you want to do this ?");
}

}  // namespace

CMemSmpFolder::CMemSmpFolder(CW26Device* device) : CFolderNode(device) {
  SetName("Samples");
  SetNodeType(eNodeSamplesFolder);
  mSection = 0x1C;
  SetCapabilityBits(kCapExpand | kCapDisclosure | kCapUpdateChildren | kCapUploadDir | kCapSearchSubFolders |
                    kCapShowTagModifiedIcons);
  SetQuickSortMode(kSortName);
  SetIconID(147);
}

CMemSmpFolder::~CMemSmpFolder() = default;

uchar CMemSmpFolder::Expand(uchar expand) { return ExpandList(expand); }

uchar CMemSmpFolder::PostInit() {
  // The list is read once; the folder shows collapsed.
  Expand(1);
  Expand(0);
  return 1;
}

uint32_t CMemSmpFolder::GetIconID(uchar kind) {
  if (kind == 1) return 147;
  if (kind == 2) return 20011;
  return mIconID;
}

// The comparison is exact, which is why the upper-case and lower-case WAV extensions are listed
// separately.
uchar CMemSmpFolder::CanAcceptDropType(uint32_t type) {
  for (uint32_t code : {uint32_t(eNodeSample), FileTypeCode("AIFF"), FileTypeCode("AIFC"), FileTypeCode(".WAV"),
                        FileTypeCode(".wav"), FileTypeCode("MPEG"), FileTypeCode("Sd2f"), FileTypeCode("WAVE")})
    if (type == code) return 1;
  return 0;
}

// Takes files and folders of external storage only when they hang under the same device node as
// this folder.
uchar CMemSmpFolder::CanAcceptNodeDrop(CNode* node, eWindowDropType) {
  if (!node) return 0;
  const e_VelmoNodeType type = node->GetNodeType();
  if (type != eNodeExtFile && type != eNodeExtFolder) return 0;
  return node->GetDeviceNode() == GetDeviceNode() ? 1 : 0;
}

// The drop's target is where the samples go: an external folder or drive. Other targets are
// ignored before any status text appears.
void CMemSmpFolder::OnDropped(DropData* drop) {
  if (!drop || !drop->mpTarget) return;
  const e_VelmoNodeType type = drop->mpTarget->GetNodeType();
  if (type != eNodeExtFolder && type != eNodeExtDrive) return;
  if (CHub::mpOSConnect) CHub::mpOSConnect->OnStatusText("Saving samples");
  if (auto* folder = dynamic_cast<CExtFolder*>(drop->mpTarget))
    folder->SaveFolderToDisk(CExtFolder::kKindSamples, drop->mFlag, drop->mMove);
}

CNode* CMemSmpFolder::CreateFolderItem(std::string name, unsigned long handle) {
  return new CSample(mpDevice, std::move(name), handle);
}

void CMemSmpFolder::OnFolderChanged() {
  if (mpDevice) {
    CInternalMsg msg(eIntMsgSampleListChanged, nullptr);
    mpDevice->BroadcastMessageToChildren(&msg);
  }
  TreeChanged();
}

// Byte 8 is the highest one read, hence the minimum size of 9. A reply passes only with 14 in byte
// 7 and 16 or 17 in byte 8; everything else throws, with 104 for a wrong byte 8 and 109 for the
// earlier checks.
uchar CMemSmpFolder::OnReply(CVelmoMsg* msg) {
  const unsigned char* reply = msg ? msg->GetReply() : nullptr;
  // The routed reply lies in the message's own buffer (at least 80 bytes).
  if (!reply || msg->GetBufferSize() < 9)
    throw CVelmoException("CWMemSmpFolder", 109, eNVErrUnhandledMessage, eNVLevelError);
  if (reply[7] != 14) throw CVelmoException("CWMemSmpFolder", 109, eNVErrUnhandledMessage, eNVLevelError);
  if (reply[8] != 16 && reply[8] != 17)
    throw CVelmoException("CWMemSmpFolder", 104, eNVErrUnhandledMessage, eNVLevelError);
  return 1;
}

// ---- Menu ----

std::string CMemSmpFolder::GetMenuItemText(unsigned short index) {
  return index < kMenuCount ? kMenu[index] : std::string();
}

unsigned short CMemSmpFolder::GetMenuItemFlags(unsigned short index, uchar) {
  switch (index) {
    case 0:
    case 3: return 2;
    case 1:
    case 2: return mpChild ? 2 : 0;
    // Sort items start at 5, so index 6 is compared with kSortModes[1], kSortSize; the active mode
    // yields 3, the others 2.
    case 5:
    case 6:
    case 7:
    case 8: return GetQuickSortMode() == kSortModes[index - 5] ? 3 : 2;
    default: return 0;
  }
}

std::string CMemSmpFolder::GetDataHeaders(unsigned short column) {
  return column < kHeaderCount ? kHeaders[column] : std::string();
}

// Returns 1 in every case, also for an unknown index or a declined confirmation, so the result
// does not tell whether anything was done.
uchar CMemSmpFolder::OnMenuCommand(unsigned short index) {
  switch (index) {
    case 0: Update(this, 1); break;
    case 1:
      if (Confirmed()) DeleteAllItems();
      break;
    case 2: {
      CSaveDestination asked(this);
      if (asked) SaveNodeAndChildrenTo(&asked.Data(), 0);
      break;
    }
    case 3:
      if (Confirmed()) Purge();
      break;
    case 5:
    case 6:
    case 7:
    case 8:
      // The mode is stored before the callback so that a sort started by it finds the new one.
      SetQuickSortMode(kSortModes[index - 5]);
      Callback(eCBSortList, this);
      break;
    default: break;
  }
  return 1;
}

// Does not ask for confirmation itself; OnMenuCommand does that first. The callback goes out even
// without a device, but the request needs the device's master. The data length comes from the
// builder and must be set before Send.
void CMemSmpFolder::Purge() {
  Callback(eCBOperationConfirmed, nullptr);
  if (!mpDevice) return;
  CW26Msg msg(mpDevice->GetMaster(), this, 80);
  msg.SetDataLen(CW26SysEx::MakeSystemQueryMsg(msg.GetData(), 25, CW26SysEx::eTypeByte, 0));
  msg.Send();
}

}  // namespace VELMO_NS
