#include "CMemMltFolder.h"

#include "CMulti.h"
#include "CW26Device.h"

namespace VELMO_NS {

CMemMltFolder::CMemMltFolder(CW26Device* device) : CFolderNode(device) {
  SetName("Multis");
  SetNodeType(eNodeMultisFolder);
  mSection = 0x18;
  SetCapabilityBits(kCapExpand | kCapDisclosure | kCapUpdateChildren | kCapUploadDir | kCapSearchSubFolders | kCapShowTagModifiedIcons | kCapUpdateDuringLoadWithDeps);
  SetIconID(143);
}

CMemMltFolder::~CMemMltFolder() = default;

uchar CMemMltFolder::Expand(uchar expand) {
  CNode::Expand(expand);
  if (!mpChild && expand) {
    BuildFolderList();
    return 1;
  }
  return 0;
}

uchar CMemMltFolder::PostInit() {
  // The list is read once; the folder shows collapsed.
  Expand(1);
  Expand(0);
  return 1;
}

uint32_t CMemMltFolder::GetIconID(uchar kind) {
  if (kind == 1) return 143;
  if (kind == 2) return 20013;
  return mIconID;
}

uchar CMemMltFolder::CanAcceptDropType(uint32_t type) {
  for (uint32_t code : {uint32_t(eNodeMulti), FileTypeCode(".NVM"), FileTypeCode(".nvm"), FileTypeCode("K34M")})
    if (type == code) return 1;
  return 0;
}

CNode* CMemMltFolder::CreateFolderItem(std::string name, unsigned long handle) { return new CMulti(mpDevice, std::move(name), handle); }

}  // namespace VELMO_NS
