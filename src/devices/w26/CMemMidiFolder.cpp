#include "CMemMidiFolder.h"

#include "CMidiFile.h"
#include "CK34Prefs.h"
#include "CW26Device.h"

namespace VELMO_NS {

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

uchar CMemMidiFolder::Expand(uchar expand) {
  CNode::Expand(expand);
  if (!mpChild && expand) {
    BuildFolderList();
    return 1;
  }
  return 0;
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
  for (uint32_t code : {uint32_t(eNodeMidiFile), FileTypeCode(".MID"), FileTypeCode(".mid"), FileTypeCode(".SET"), FileTypeCode(".set"), FileTypeCode("MIDI"), FileTypeCode("Midi")})
    if (type == code) return 1;
  return 0;
}

CNode* CMemMidiFolder::CreateFolderItem(std::string name, unsigned long handle) { return new CMidiFile(mpDevice, std::move(name), handle); }

}  // namespace VELMO_NS
