/*
 * Gives a program's node its identity; section 0x14 and eIntMsgProgramRenamed set it apart from
 * the other item classes.
 */
#include "CProgram.h"

namespace VELMO_NS {

CProgram::CProgram(CW26Device* device, std::string name, unsigned long handle) : CMemItem(device, std::move(name), handle) {
  SetNodeType(eNodeProgram);
  mSection = 0x14;
  SetCapabilityBits(kCapRename | kCapDelete | kCapUpload);
  SetIconID(20014);
  mRenameMsgType = eIntMsgProgramRenamed;
}

CProgram::~CProgram() = default;

}  // namespace VELMO_NS
