/*
 * Presents the samples in the unit's memory as a folder on top of the shared folder code. The
 * kSamples record ties together the count request, its reply codes and the delete text for
 * expansion, counting and replies. When the folder changes, it passes the news on through the
 * device node, so that other nodes can update what they show of the sample list.
 */
#include "model/CMemSmpFolder.h"

#include <iterator>

#include "framework/CBusyCursor.h"
#include "framework/CHub.h"
#include "framework/CInternalMsg.h"
#include "model/CSample.h"
#include "framework/CVelmoException.h"

namespace VELMO_NS {

namespace {
const CFolderNode::ListKind kSamples = {
    [](uint8_t* b, size_t c) { return CK34Device::mSysExBuilder.MakeGetSampleCountMsg(b, c); }, kSecSamples, 0x10,
    "Deleting sample : "};
}  // namespace

// The sort lines' orders: by index, by name, by size, by sample rate.
constinit const ItemMenuLine<CFolderNode> CMemSmpFolder::kMenu[] = {
    kFolderRefreshLine,
    kFolderDeleteAllLine,
    kFolderSaveLine,
    {.text = "-"},
    {.text = "Sort By Index", .flags = MenuSortTicked<CFolderNode, 0>, .run = MenuSortBy<CFolderNode, 0>},
    {.text = "Sort Alphabetically", .flags = MenuSortTicked<CFolderNode, 1>, .run = MenuSortBy<CFolderNode, 1>},
    {.text = "Sort By Size", .flags = MenuSortTicked<CFolderNode, 3>, .run = MenuSortBy<CFolderNode, 3>},
    {.text = "Sort By Sample Rate", .flags = MenuSortTicked<CFolderNode, 5>, .run = MenuSortBy<CFolderNode, 5>},
};

CMemSmpFolder::CMemSmpFolder(CK34Device* master) : CFolderNode(master) {
  mName = "Samples";
  mNodeType = eNodeSamplesFolder;
  mIconID = 147;
  mClosedIconID = 147;
  mOpenIconID = 10011;
  mQuickSortMode = 1;  // alphabetical
  mDropKind = {{eNodeSample, FileTypeCode(".wav"), FileTypeCode(".WAV"), FileTypeCode("AIFF"), FileTypeCode("AIFC"),
                FileTypeCode("MPEG"), FileTypeCode("Sd2f"), FileTypeCode("WAVE")},
               3,
               "Saving samples"};
  mMenu = kMenu;
  mDeleteStatus = kSamples.deleteStatus;
}

uchar CMemSmpFolder::Expand(uchar expand) { return ExpandList<CSample>(expand, kSamples); }

unsigned short CMemSmpFolder::GetNumItemsInFolder() { return ReadItemCount(kSamples); }

// The index goes in twice: once to ask the unit for the name, once to CSample::ShownName, which
// turns the answer into the text to show.
std::string CMemSmpFolder::GetIndexedFolderItemName(unsigned short index) {
  return CSample::ShownName(
      RequestItemName([&](uint8_t* b, size_t c) { return mSysExBuilder.MakeGetSampleNameMsg(b, c, index); },
                      kSecSamples, 0x11),
      index);
}

CNode* CMemSmpFolder::CreateFolderItem() { return new CSample(GetMaster()); }

uchar CMemSmpFolder::OnReply(CVelmoMsg* msg) {
  const COlderReply r = ReplyIn(msg);
  // The count reply is tried first. A name reply (0x11) needs no work here, as RequestItemName
  // returns the name to its caller.
  if (TakeCountReply(r, kSamples) || (r.Section() == kSecSamples && r.Op() == 0x11)) return 1;
  VELMO_THROW(eNVErrUnhandledMessage, eNVLevelError);
}

std::string CMemSmpFolder::GetDataHeaders(unsigned short column) {
  static const char* const kHeaders[] = {"Mode", "Length", "Rate", "Pitch", "Semi", "Fine", "Type"};
  // Columns 0 to 6 have a header; from 7 on the text is empty.
  return column < std::size(kHeaders) ? kHeaders[column] : "";
}

void CMemSmpFolder::OnFolderChanged() {
  CK34Device* master = GetMaster();
  // Without a device node there is nobody to tell. The message lives on the stack, so a receiver
  // must not keep its address after the broadcast.
  if (!master) return;
  CInternalMsg msg(eIntMsgSampleListChanged, nullptr);
  master->BroadcastMessageToChildren(&msg);
}

}  // namespace VELMO_NS
