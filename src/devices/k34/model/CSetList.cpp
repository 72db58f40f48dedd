/*
 * Supplies the set list's requests, texts and numbers to CSequenceItem, whose code drives them;
 * deletion and renaming carry the index in the request itself, so neither goes through
 * ActOnSelected.
 */
#include "model/CSetList.h"

#include "model/CFolderNode.h"

namespace VELMO_NS {

namespace {
// The base keeps only a reference to this, so it must outlive every set list; the values are
// positional and follow the field order of SSequenceItemKind.
const SSequenceItemKind kKind{eNodeSetList,
                              10036,
                              "Initialising set list file : ",
                              kSecMidi,
                              0x21,
                              0x23,
                              10,
                              FileTypeCode(".set"),
                              "Couldn't rename the setlist, possibly due to invalid characters in the name"};
}  // namespace

CSetList::CSetList(CK34Device* master) : CSequenceItem(master, kKind) {}

int CSetList::BuildNameRequest(uint8_t* buffer, size_t capacity, unsigned short index) {
  return mSysExBuilder.MakeGetSetListNameMsg(buffer, capacity, index);
}

// A request that went out is not enough: any status but kDone counts as failure.
bool CSetList::DeleteOnUnit(CVelmoMsg& msg, unsigned short index) {
  return SendK34Request(this, msg,
                        [&](uint8_t* b, size_t c) { return mSysExBuilder.MakeDeleteSetListMsg(b, c, index); }) &&
         msg.GetStatus() == COlderReply::kDone;
}

bool CSetList::RenameOnUnit(CVelmoMsg& msg, unsigned short index, const std::string& name) {
  return SendK34Request(this, msg,
                        [&](uint8_t* b, size_t c) { return mSysExBuilder.MakeRenameSetListMsg(b, c, index, name); }) &&
         msg.GetStatus() == COlderReply::kDone;
}

// Requests address set lists by number, so a stale index would reach the wrong one: after 2 is
// deleted, 3 must become 2.
void CSetList::ShiftFollowing(unsigned short deleted) { ShiftIndexesAfterDelete(this, deleted); }

}  // namespace VELMO_NS
