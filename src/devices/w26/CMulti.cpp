/*
 * Gives a multi's node its identity in section 0x18, with eIntMsgNone as its rename message.
 */
#include "CMulti.h"

namespace VELMO_NS {

CMulti::CMulti(CW26Device* device, std::string name, unsigned long handle) : CMemItem(device, std::move(name), handle) {
  SetNodeType(eNodeMulti);
  mSection = 0x18;
  SetCapabilityBits(kCapRename | kCapDelete | kCapUpload);
  SetIconID(144);
  mRenameMsgType = eIntMsgNone;
}

CMulti::~CMulti() = default;

}  // namespace VELMO_NS
