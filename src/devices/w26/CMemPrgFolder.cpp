#include "CMemPrgFolder.h"

#include "CProgram.h"
#include "CW26Device.h"

namespace VELMO_NS {

CMemPrgFolder::CMemPrgFolder(CW26Device* device) : CFolderNode(device) {
  SetName("Programs");
  SetNodeType(eNodeProgramsFolder);
  mSection = 0x14;
  SetCapabilityBits(kCapExpand | kCapDisclosure | kCapUpdateChildren | kCapUploadDir | kCapSearchSubFolders | kCapShowTagModifiedIcons | kCapUpdateDuringLoadWithDeps);
  SetIconID(145);
}

CMemPrgFolder::~CMemPrgFolder() = default;

uchar CMemPrgFolder::Expand(uchar expand) {
  CNode::Expand(expand);
  if (!mpChild && expand) {
    BuildFolderList();
    return 1;
  }
  return 0;
}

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
  for (uint32_t code : {uint32_t(eNodeProgram), FileTypeCode(".NVP"), FileTypeCode(".nvp"), FileTypeCode("K34P")})
    if (type == code) return 1;
  return 0;
}

CNode* CMemPrgFolder::CreateFolderItem(std::string name, unsigned long handle) { return new CProgram(mpDevice, std::move(name), handle); }

}  // namespace VELMO_NS
