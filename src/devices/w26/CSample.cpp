/*
 * Gives a sample's node its identity; it shares section 0x1C with the samples folder and adds
 * kCapAudition to its capabilities.
 */
#include "CSample.h"

namespace VELMO_NS {

CSample::CSample(CW26Device* device, std::string name, unsigned long handle) : CMemItem(device, std::move(name), handle) {
  SetNodeType(eNodeSample);
  mSection = 0x1C;
  SetCapabilityBits(kCapRename | kCapDelete | kCapUpload | kCapAudition);
  SetIconID(20009);
  mRenameMsgType = eIntMsgSampleRenamed;
}

CSample::~CSample() = default;

}  // namespace VELMO_NS
