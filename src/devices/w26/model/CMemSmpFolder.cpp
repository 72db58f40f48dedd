/*
 * Supplies what sets the samples list apart from the general CFolderNode: a menu table and a
 * ListKind description go to the base constructor, and the methods add a change broadcast, a reply
 * check and the purge command. Menu lines receive a CFolderNode, so the purge line casts it down
 * to CMemSmpFolder; that holds because kMenu is reached only through kSamples, and kSamples only
 * through this class's constructor. A purge picked from the menu passes through PurgeFromMenu,
 * since Purge itself does not ask the user.
 */
#include "model/CMemSmpFolder.h"

#include "disks/CExtFolder.h"
#include "model/CSample.h"
#include "model/CW26Device.h"
#include "protocol/CW26Msg.h"
#include "protocol/CW26SysEx.h"
#include "framework/CHub.h"
#include "framework/CInternalMsg.h"
#include "framework/COSConnect.h"
#include "framework/CVelmoException.h"
#include "framework/CVelmoMsg.h"

namespace VELMO_NS {

namespace {

// Sorted by name to begin with.
constinit const ItemMenuLine<CFolderNode> kMenu[] = {
    kFolderRefreshLine,
    kFolderDeleteAllLine,
    kFolderSaveLine,
    {.text = "Purge",
     .flags = MenuAlways<CFolderNode>,
     .run = [](CFolderNode& f) { static_cast<CMemSmpFolder&>(f).PurgeFromMenu(); }},
    {.text = "-"},
    {.text = "Sort Alphabetically",
     .flags = MenuSortTicked<CFolderNode, CMemSmpFolder::kSortName>,
     .run = MenuSortBy<CFolderNode, CMemSmpFolder::kSortName>},
    {.text = "Sort By Size",
     .flags = MenuSortTicked<CFolderNode, CMemSmpFolder::kSortSize>,
     .run = MenuSortBy<CFolderNode, CMemSmpFolder::kSortSize>},
    {.text = "Sort By Pitch",
     .flags = MenuSortTicked<CFolderNode, CMemSmpFolder::kSortPitch>,
     .run = MenuSortBy<CFolderNode, CMemSmpFolder::kSortPitch>},
    {.text = "Sort By Sample Rate",
     .flags = MenuSortTicked<CFolderNode, CMemSmpFolder::kSortRate>,
     .run = MenuSortBy<CFolderNode, CMemSmpFolder::kSortRate>},
};
const char* const kHeaders[] = {"Mode", "Length", "Rate", "Pitch", "Tune", "Type", "Bits"};
constexpr uint32_t kDropFiles[] = {FileTypeCode("AIFF"), FileTypeCode("AIFC"), FileTypeCode(".WAV"),
                                   FileTypeCode(".wav"), FileTypeCode("MPEG"), FileTypeCode("Sd2f"),
                                   FileTypeCode("WAVE")};

const CFolderNode::ListKind kSamples = {.name = "Samples",
                                        .nodeType = eNodeSamplesFolder,
                                        .section = 0x1C,
                                        .capabilities = CNode::kCapExpand | CNode::kCapDisclosure |
                                                        CNode::kCapUpdateChildren | CNode::kCapUploadDir |
                                                        CNode::kCapSearchSubFolders | CNode::kCapShowTagModifiedIcons,
                                        .icon = 147,
                                        .openIcon = 20011,
                                        .fileType = 5,
                                        .itemType = eNodeSample,
                                        .dropFiles = kDropFiles,
                                        .diskKind = CExtFolder::kKindSamples,
                                        .saveStatus = "Saving samples",
                                        .headers = kHeaders,
                                        .menu = kMenu,
                                        .sortMode = CMemSmpFolder::kSortName,
                                        .makeItem = &CFolderNode::MakeItem<CSample>};

}  // namespace

CMemSmpFolder::CMemSmpFolder(CW26Device* device) : CFolderNode(device, kSamples) {}

CMemSmpFolder::~CMemSmpFolder() = default;

// The change is announced to the device's children first; TreeChanged then runs even without a
// device. Should the broadcast reach this folder, its OnBroadcastMessage just returns 1, so it
// cannot lead back here.
void CMemSmpFolder::OnFolderChanged() {
  if (mpDevice) {
    CInternalMsg msg(eIntMsgSampleListChanged, nullptr);
    mpDevice->BroadcastMessageToChildren(&msg);
  }
  TreeChanged();
}

uchar CMemSmpFolder::OnReply(CVelmoMsg* msg) {
  // Index 8 is the highest one read below, hence the minimum of 9 bytes.
  const unsigned char* reply = msg ? msg->GetReply() : nullptr;
  // The routed reply lies in the message's own buffer (at least 80 bytes).
  if (!reply || msg->GetBufferSize() < 9)
    throw CVelmoException("CWMemSmpFolder", 109, eNVErrUnhandledMessage, eNVLevelError);
  if (reply[7] != 14) throw CVelmoException("CWMemSmpFolder", 109, eNVErrUnhandledMessage, eNVLevelError);
  // Bytes 7 and 8 holding 14 and 17 are accepted; 14 and 18 throw with 104, while 15 in byte 7 has
  // already thrown with 109. The folder's own state stays untouched in each case.
  if (reply[8] != 16 && reply[8] != 17)
    throw CVelmoException("CWMemSmpFolder", 104, eNVErrUnhandledMessage, eNVLevelError);
  return 1;
}

void CMemSmpFolder::PurgeFromMenu() {
  if (Confirmed()) Purge();
}

void CMemSmpFolder::Purge() {
  // This callback is made even when there is no device and so nothing to send.
  Callback(eCBOperationConfirmed, nullptr);
  if (!mpDevice) return;
  CW26Msg msg(mpDevice->GetMaster(), this, 80);
  // The builder writes the request into the message's buffer and returns its length, which has to
  // be set before Send. The list itself is not changed here.
  msg.SetDataLen(CW26SysEx::MakeSystemQueryMsg(msg.GetData(), 25, CW26SysEx::eTypeByte, 0));
  msg.Send();
}

}  // namespace VELMO_NS
