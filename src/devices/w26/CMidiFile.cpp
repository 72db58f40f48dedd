/*
 * Gives a MIDI file's node its identity; eIntMsgNone is set as rename message, where programs and
 * samples have their own.
 */
#include "CMidiFile.h"

namespace VELMO_NS {

CMidiFile::CMidiFile(CW26Device* device, std::string name, unsigned long handle) : CMemItem(device, std::move(name), handle) {
  SetNodeType(eNodeMidiFile);
  mSection = 0x28;
  SetCapabilityBits(kCapRename | kCapDelete | kCapUpload);
  SetIconID(20017);
  mRenameMsgType = eIntMsgNone;
}

CMidiFile::~CMidiFile() = default;

}  // namespace VELMO_NS
