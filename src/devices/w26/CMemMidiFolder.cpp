/*
 * Lists the unit's MIDI files as child nodes and routes the folder's actions to others: refresh,
 * delete and save to the computer go to inherited methods, and a drop on a disk goes to the target
 * folder. PostInit fills the list once by opening and closing the folder. Replies of the older
 * protocol arrive separately in OnReply, which keeps one index from them and throws on anything it
 * does not know.
 */
#include "CMemMidiFolder.h"

#include <algorithm>

#include "CExtFolder.h"
#include "CK34Prefs.h"
#include "CMidiFile.h"
#include "CSaveDestination.h"
#include "CW26Device.h"
#include "framework/CHub.h"
#include "framework/COSConnect.h"
#include "framework/CVelmoException.h"
#include "framework/CVelmoMsg.h"

namespace VELMO_NS {

namespace {

// The exception keeps the source name the folder has always reported.
[[noreturn]] void Unhandled(long line) {
  // The line comes from the caller's __LINE__, so the exception tells which check in OnReply
  // failed.
  throw CVelmoException("CWMemPrgFolder", line, eNVErrUnhandledMessage, eNVLevelError);
}

}  // namespace

CMemMidiFolder::CMemMidiFolder(CW26Device* device) : CFolderNode(device) {
  SetName("MIDI Files");
  SetNodeType(eNodeMidiFilesFolder);
  mSection = 0x28;
  SetCapabilityBits(kCapExpand | kCapDisclosure | kCapUpdateChildren | kCapUploadDir | kCapSearchSubFolders);
  SetIconID(20016);
  // The family's own models show the tag and modified marks.
  if (device && !device->IsRVT7740()) SetCapability(kCapShowTagModifiedIcons, true);
}

CMemMidiFolder::~CMemMidiFolder() = default;

void CMemMidiFolder::OnDropped(DropData* data) {
  if (!data || !data->mpTarget) return;
  const e_VelmoNodeType type = data->mpTarget->GetNodeType();
  // Both tests must pass: the node type limits targets to disk folders and drives, and the cast
  // below proves that the object really has the save method.
  if (type != eNodeExtFolder && type != eNodeExtDrive) return;
  auto* folder = dynamic_cast<CExtFolder*>(data->mpTarget);
  if (!folder) return;
  if (CNode::mpHub && CHub::mpOSConnect) CHub::mpOSConnect->OnStatusText("Saving midi files");
  folder->SaveFolderToDisk(CExtFolder::kKindMidiFiles, data->mFlag, data->mMove);
}

uchar CMemMidiFolder::Expand(uchar expand) { return ExpandList(expand); }

std::string CMemMidiFolder::GetMenuItemText(unsigned short index) {
  switch (index) {
    case 0: return "Refresh";
    case 1: return "Delete All";
    case 2: return "Save to PC ...";
    default: return {};
  }
}

unsigned short CMemMidiFolder::GetMenuItemFlags(unsigned short index, uchar) {
  switch (index) {
    case 0: return 2;
    case 1:
    // Deleting and saving need at least one item, so an empty folder answers 0 for both.
    case 2: return GetNumItemsInFolder() > 0 ? 2 : 0;
    default: return 0;
  }
}

uchar CMemMidiFolder::OnMenuCommand(unsigned short index) {
  switch (index) {
    case 0: Update(this, 1); break;
    case 1:
      // Without a connection to ask the user through, nothing is deleted.
      if (CHub::mpOSConnect && CHub::mpOSConnect->GetConfirmation("Are you sure you want to do this ?"))
        DeleteAllItems();
      break;
    case 2: {
      CSaveDestination asked(this);
      // Nothing is saved when the destination object tests false. Its data is passed by address,
      // so it has to live until the save returns.
      if (asked) SaveNodeAndChildrenTo(&asked.Data(), 0);
      break;
    }
    default: break;
  }
  return 1;
}

uchar CMemMidiFolder::PostInit() {
  // The list is read once; the folder shows collapsed.
  Expand(1);
  Expand(0);
  // Shown or hidden by the device's preference; shown when there is no table.
  CK34Prefs* prefs = mpDevice ? mpDevice->GetPrefs() : nullptr;
  SetShowInBroswer(prefs ? prefs->GetValue(CK34Prefs::kShowMidiFolder) : 1);
  return 1;
}

uint32_t CMemMidiFolder::GetIconID(uchar kind) {
  if (kind == 1) return 20016;
  if (kind == 2) return 20015;
  return mIconID;
}

uchar CMemMidiFolder::CanAcceptDropType(uint32_t type) {
  // A node type and file type codes share one number here. The comparison is exact, so each
  // accepted spelling needs its own entry.
  for (uint32_t code : {uint32_t(eNodeMidiFile), FileTypeCode(".MID"), FileTypeCode(".mid"), FileTypeCode(".SET"),
                        FileTypeCode(".set"), FileTypeCode("MIDI"), FileTypeCode("Midi")})
    if (type == code) return 1;
  return 0;
}

uchar CMemMidiFolder::CanAcceptNodeDrop(CNode* node, eWindowDropType) {
  if (!node) return 0;
  const e_VelmoNodeType type = node->GetNodeType();
  if (type != eNodeExtFile && type != eNodeExtFolder) return 0;
  // Only disk items of the same unit are accepted; a file on another unit's disk is refused.
  return node->GetDeviceNode() == GetDeviceNode() ? 1 : 0;
}

CNode* CMemMidiFolder::CreateFolderItem(std::string name, unsigned long handle) {
  return new CMidiFile(mpDevice, std::move(name), handle);
}

uchar CMemMidiFolder::OnReply(CVelmoMsg* msg) {
  // Older-protocol layout: byte 7 the section, byte 8 the operation, then its data. Only
  // bytes the reply holds are looked at.
  const unsigned char* r = msg ? msg->GetReply() : nullptr;
  // The stated data length may exceed the buffer, so the smaller of the two bounds every read
  // below.
  const uint32_t len = msg ? std::min(msg->GetDataLen(), msg->GetBufferSize()) : 0;
  // Nine bytes are needed before bytes 7 and 8 may be read, which is why the length is tested
  // ahead of the section.
  if (!r || len < 9 || r[7] != 0x16) Unhandled(__LINE__);
  switch (r[8]) {
    case 0x10:
    case 0x11:
    case 0x21: break;
    case 0x20:
      if (len < 11) Unhandled(__LINE__);
      // Two 7-bit halves, low half first: bytes 0x05 and 0x02 give 5 + 2 * 128 = 261.
      mMidiIndex = static_cast<uint16_t>((r[9] & 0x7F) | ((r[10] & 0x7F) << 7));
      break;
    default: Unhandled(__LINE__);
  }
  return 1;
}

}  // namespace VELMO_NS
