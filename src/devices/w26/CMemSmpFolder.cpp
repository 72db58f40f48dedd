#include "CMemSmpFolder.h"

#include "CSample.h"
#include "CW26Device.h"

namespace VELMO_NS {

CMemSmpFolder::CMemSmpFolder(CW26Device* device) : CFolderNode(device) {
  SetName("Samples");
  SetNodeType(eNodeSamplesFolder);
  mSection = 0x1C;
  SetCapabilityBits(kCapExpand | kCapDisclosure | kCapUpdateChildren | kCapUploadDir | kCapSearchSubFolders | kCapShowTagModifiedIcons);
  SetIconID(147);
}

CMemSmpFolder::~CMemSmpFolder() = default;

uchar CMemSmpFolder::Expand(uchar expand) {
  CNode::Expand(expand);
  if (!mpChild && expand) {
    BuildFolderList();
    return 1;
  }
  return 0;
}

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

uchar CMemSmpFolder::CanAcceptDropType(uint32_t type) {
  for (uint32_t code : {uint32_t(eNodeSample), FileTypeCode(".WAV"), FileTypeCode(".wav")})
    if (type == code) return 1;
  return 0;
}

CNode* CMemSmpFolder::CreateFolderItem(std::string name, unsigned long handle) { return new CSample(mpDevice, std::move(name), handle); }

}  // namespace VELMO_NS
