#include "model/CMidiFile.h"

#include "model/CFolderNode.h"

namespace VELMO_NS {

namespace {
const SSequenceItemKind kKind{eNodeMidiFile,
                              10017,
                              "Initialising midi file : ",
                              kSecMidi,
                              0x11,
                              0x09,
                              7,
                              FileTypeCode(".mid"),
                              "Couldn't rename the midifile, possibly due to invalid characters in the name"};
}  // namespace

CMidiFile::CMidiFile(CK34Device* master) : CSequenceItem(master, kKind) {}

int CMidiFile::BuildNameRequest(uint8_t* buffer, size_t capacity, unsigned short index) {
  return mSysExBuilder.MakeGetMidiFileNameMsg(buffer, capacity, index);
}

bool CMidiFile::DeleteOnUnit(CVelmoMsg& msg, unsigned short index) {
  // Deleting acts on the unit's current item: an item that could not be selected is not there.
  return ActOnSelected(
      msg, false, [&](uint8_t* b, size_t c) { return mSysExBuilder.MakeSelectMidiFileMsg(b, c, index); },
      [](uint8_t* b, size_t c) { return mSysExBuilder.MakeDeleteCurrentMidiFileMsg(b, c); });
}

bool CMidiFile::RenameOnUnit(CVelmoMsg& msg, unsigned short index, const std::string& name) {
  // Renaming acts on the unit's current item: when this one could not be selected, no other
  // item is renamed.
  return ActOnSelected(
      msg, true, [&](uint8_t* b, size_t c) { return mSysExBuilder.MakeSelectMidiFileMsg(b, c, index); },
      [&](uint8_t* b, size_t c) { return mSysExBuilder.MakeRenameCurrentMidiFileMsg(b, c, name); });
}

void CMidiFile::ShiftFollowing(unsigned short deleted) { ShiftIndexesAfterDelete(this, deleted); }

}  // namespace VELMO_NS
