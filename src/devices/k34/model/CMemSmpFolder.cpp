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
}

uchar CMemSmpFolder::Expand(uchar expand) { return ExpandList<CSample>(expand, kSamples); }

unsigned short CMemSmpFolder::GetNumItemsInFolder() { return ReadItemCount(kSamples); }

std::string CMemSmpFolder::GetIndexedFolderItemName(unsigned short index) {
  return CSample::ShownName(
      RequestItemName([&](uint8_t* b, size_t c) { return mSysExBuilder.MakeGetSampleNameMsg(b, c, index); },
                      kSecSamples, 0x11),
      index);
}

CNode* CMemSmpFolder::CreateFolderItem() { return new CSample(GetMaster()); }

uchar CMemSmpFolder::OnReply(CVelmoMsg* msg) {
  const COlderReply r = ReplyIn(msg);
  if (TakeCountReply(r, kSamples) || (r.Section() == kSecSamples && r.Op() == 0x11)) return 1;
  VELMO_THROW(eNVErrUnhandledMessage, eNVLevelError);
}

std::string CMemSmpFolder::GetMenuItemText(unsigned short index) {
  switch (index) {
    case 3: return "-";
    case 4: return "Sort By Index";
    case 5: return "Sort Alphabetically";
    case 6: return "Sort By Size";
    case 7: return "Sort By Sample Rate";
    default: return ListMenuText(index);
  }
}

namespace {
// Sort mode of the menu items 4 to 7.
constexpr short kSortModes[4] = {0, 1, 3, 5};
}  // namespace

unsigned short CMemSmpFolder::GetMenuItemFlags(unsigned short index, uchar) {
  switch (index) {
    case 4:
    case 5:
    case 6:
    case 7: return mQuickSortMode == kSortModes[index - 4] ? 3 : 2;
    default: return ListMenuFlags(index);
  }
}

uchar CMemSmpFolder::OnMenuCommand(unsigned short index) {
  if (ListMenuCommand(index, kSamples)) return 1;
  switch (index) {
    case 4:
    case 5:
    case 6:
    case 7:
      mQuickSortMode = kSortModes[index - 4];
      Callback(eCBSortList, this);
      break;
    default: break;
  }
  return 1;
}

std::string CMemSmpFolder::GetDataHeaders(unsigned short column) {
  static const char* const kHeaders[] = {"Mode", "Length", "Rate", "Pitch", "Semi", "Fine", "Type"};
  return column < std::size(kHeaders) ? kHeaders[column] : "";
}

void CMemSmpFolder::OnFolderChanged() {
  CK34Device* master = GetMaster();
  if (!master) return;
  CInternalMsg msg(eIntMsgSampleListChanged, nullptr);
  master->BroadcastMessageToChildren(&msg);
}

}  // namespace VELMO_NS
