#include "CExtFolder.h"

#include "CW26Device.h"

namespace VELMO_NS {

CNode* CExtNode::GetDeviceNode() { return mpDevice; }

bool CExtFolder::SaveFolderToDisk(unsigned char, unsigned char, unsigned char) { return false; }

bool CExtFolder::SaveItemToDisk(unsigned char, unsigned long, std::string, unsigned char, unsigned char) {
  return false;
}

}  // namespace VELMO_NS
