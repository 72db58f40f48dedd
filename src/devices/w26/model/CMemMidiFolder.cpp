#include "model/CMemMidiFolder.h"

#include <algorithm>

#include "disks/CExtFolder.h"
#include "model/CK34Prefs.h"
#include "model/CMidiFile.h"
#include "model/CW26Device.h"
#include "framework/CHub.h"
#include "framework/COSConnect.h"
#include "framework/CVelmoException.h"
#include "framework/CVelmoMsg.h"

namespace VELMO_NS {

namespace {

// The exception keeps the source name the folder has always reported.
[[noreturn]] void Unhandled(long line) {
  throw CVelmoException("CWMemPrgFolder", line, eNVErrUnhandledMessage, eNVLevelError);
}

constexpr uint32_t kDropFiles[] = {FileTypeCode(".MID"), FileTypeCode(".mid"), FileTypeCode(".SET"),
                                   FileTypeCode(".set"), FileTypeCode("MIDI"), FileTypeCode("Midi")};
// "Delete All" and "Save to PC ..." follow the count the unit reported.
unsigned short WhileUnitReportsFiles(CFolderNode& f, bool) { return f.GetNumItemsInFolder() > 0 ? kMenuOn : kMenuOff; }
constinit const ItemMenuLine<CFolderNode> kMenu[] = {
    kFolderRefreshLine,
    {.text = "Delete All", .flags = WhileUnitReportsFiles, .run = kFolderDeleteAllLine.run},
    {.text = "Save to PC ...", .flags = WhileUnitReportsFiles, .run = kFolderSaveLine.run},
};

const CFolderNode::ListKind kMidiFiles = {.name = "MIDI Files",
                                          .nodeType = eNodeMidiFilesFolder,
                                          .section = 0x28,
                                          .capabilities = CNode::kCapExpand | CNode::kCapDisclosure |
                                                          CNode::kCapUpdateChildren | CNode::kCapUploadDir |
                                                          CNode::kCapSearchSubFolders,
                                          .icon = 20016,
                                          .openIcon = 20015,
                                          .fileType = 7,
                                          .itemType = eNodeMidiFile,
                                          .dropFiles = kDropFiles,
                                          .diskKind = CExtFolder::kKindMidiFiles,
                                          .saveStatus = "Saving midi files",
                                          .menu = kMenu,
                                          .makeItem = &CFolderNode::MakeItem<CMidiFile>};

}  // namespace

CMemMidiFolder::CMemMidiFolder(CW26Device* device) : CFolderNode(device, kMidiFiles) {
  // The family's own models show the tag and modified marks.
  if (device && !device->IsRVT7740()) SetCapability(kCapShowTagModifiedIcons, true);
}

CMemMidiFolder::~CMemMidiFolder() = default;

uchar CMemMidiFolder::PostInit() {
  CFolderNode::PostInit();
  // Shown or hidden by the device's preference; shown when there is no table.
  CK34Prefs* prefs = mpDevice ? mpDevice->GetPrefs() : nullptr;
  SetShowInBroswer(prefs ? prefs->GetValue(CK34Prefs::kShowMidiFolder) : 1);
  return 1;
}

uchar CMemMidiFolder::OnReply(CVelmoMsg* msg) {
  // Older-protocol layout: byte 7 the section, byte 8 the operation, then its data. Only
  // bytes the reply holds are looked at.
  const unsigned char* r = msg ? msg->GetReply() : nullptr;
  const uint32_t len = msg ? std::min(msg->GetDataLen(), msg->GetBufferSize()) : 0;
  if (!r || len < 9 || r[7] != 0x16) Unhandled(__LINE__);
  switch (r[8]) {
    case 0x10:
    case 0x11:
    case 0x21: break;
    case 0x20:
      if (len < 11) Unhandled(__LINE__);
      mMidiIndex = static_cast<uint16_t>((r[9] & 0x7F) | ((r[10] & 0x7F) << 7));
      break;
    default: Unhandled(__LINE__);
  }
  return 1;
}

}  // namespace VELMO_NS
