/*
 * Stands for the unit's memory as a whole: the parent of the memory folders, a row of figures
 * about them, and a target for drops. PostInit fetches the figures at once, while the folders are
 * made on the first opening. SyncDataWithDevice sends one request per figure, OnReply files each
 * answer in its field and GetDataString prints the fields. Whether the node is open also matters
 * for drops, since some kinds of file are accepted only then.
 */
#include "model/CMemRootNode.h"

#include <cstdio>

#include "model/CFolderNode.h"
#include "framework/CHub.h"
#include "model/CMemMidiFolder.h"
#include "model/CMemMltFolder.h"
#include "model/CMemPrgFolder.h"
#include "model/CMemSceneFolder.h"
#include "model/CMemSmpFolder.h"
#include "framework/COSConnect.h"
#include "framework/CSaveDestination.h"
#include "devices/common/model/DiskNodeDrop.h"
#include "devices/common/model/MemoryFolders.h"

namespace VELMO_NS {

CMemRootNode::CMemRootNode(CK34Device* master) : CK34Device(master) {
  mName = "Memory";
  mNodeType = eNodeMemRoot;
  mCaps = kCapExpand | kCapDisclosure | kCapUploadDir | kCapSearchSubFolders;  // 0x1094
  mIconID = 142;
}

namespace {

// The memory folders in the order the tree shows them.
constexpr SMemoryFolder<CK34Device> kFolders[] = {{eNodeMultisFolder, MakeMemoryFolder<CMemMltFolder>},
                                                  {eNodeProgramsFolder, MakeMemoryFolder<CMemPrgFolder>},
                                                  {eNodeSamplesFolder, MakeMemoryFolder<CMemSmpFolder>},
                                                  {eNodeMidiFilesFolder, MakeMemoryFolder<CMemMidiFolder>},
                                                  {eNodeScenesFolder, MakeMemoryFolder<CMemSceneFolder>}};
// The order they read their lists in: samples first, so that the programs and multis read
// after them can name what is already there.
constexpr e_VelmoNodeType kReadOrder[] = {eNodeSamplesFolder, eNodeProgramsFolder, eNodeMultisFolder,
                                          eNodeMidiFilesFolder, eNodeScenesFolder};

}  // namespace

uchar CMemRootNode::Expand(uchar expand) {
  // The open state follows every call, but the folders are made once; closing keeps them.
  SetBit(mState, kStateExpanded, expand != 0);
  if (mpChild || !expand) return 0;
  MakeMemoryFolders(this, GetMaster(), kFolders, kReadOrder);
  TreeChanged();
  return 1;
}

uchar CMemRootNode::PostInit() {
  SyncDataWithDevice();
  return 1;
}

void CMemRootNode::SyncDataWithDevice() {
  auto& sx = mSysExBuilder;
  // One message serves all five requests in turn. A figure whose request goes unanswered keeps its
  // last value.
  CVelmoMsg msg(this, 80, 1);
  SendK34Request(this, msg, [&](uint8_t* b, size_t c) { return sx.MakeGetProgramCountMsg(b, c); });
  SendK34Request(this, msg, [&](uint8_t* b, size_t c) { return sx.MakeGetMultiCountMsg(b, c); });
  SendK34Request(this, msg, [&](uint8_t* b, size_t c) { return sx.MakeGetSampleCountMsg(b, c); });
  SendK34Request(this, msg, [&](uint8_t* b, size_t c) { return sx.MakeGetFreeWaveMemMsg(b, c); });
  SendK34Request(this, msg, [&](uint8_t* b, size_t c) { return sx.MakeGetFreeCPUMemMsg(b, c); });
}

uchar CMemRootNode::OnReply(CVelmoMsg* msg) {
  // Section and op are both compared, since the program and sample counts share op 0x10. The tests
  // ask whether a value is there, not whether it is nonzero, so a count of 0 is stored. A reply
  // that fits none of them is accepted and ignored, where the folders throw.
  const COlderReply r = ReplyIn(msg);
  // Each value goes only into its own field, and only when the reply really holds it.
  if (auto v = CNorvQ7750SysEx::ReadNumber(r, kSecPrograms, 0x10)) mProgramCount = *v;
  else if (auto m = CNorvQ7750SysEx::ReadNumber(r, kSecMultis, 0x40)) mMultiCount = *m;
  else if (auto s = CNorvQ7750SysEx::ReadNumber(r, kSecSamples, 0x10)) mSampleCount = *s;
  else if (auto w = CNorvQ7750SysEx::ReadByte(r, kSecSystem, 0x30)) mFreeWave = *w;
  else if (auto c = CNorvQ7750SysEx::ReadByte(r, kSecSystem, 0x31)) mFreeCPU = *c;
  return 1;
}

constinit const ItemMenuLine<CMemRootNode> CMemRootNode::kMenu[] = {
    {.text = "Refresh", .flags = MenuAlways<CMemRootNode>, .run = [](CMemRootNode& r) { r.Update(&r, 1); }},
    {.text = "Delete All",
     .flags = MenuAlways<CMemRootNode>,
     .run =
         [](CMemRootNode& r) {
           // The item nodes go when the unit reports the change and the folders are updated.
           COSConnect* os = CHub::mpOSConnect;
           // When there is no interface to ask through, nothing is deleted.
           if (!os || !os->GetConfirmation("Are you sure you want to do this ?")) return;
           CVelmoMsg msg(&r, 80, 1);
           SendK34Request(&r, msg, [](uint8_t* b, size_t c) { return mSysExBuilder.MakeDeleteAllMsg(b, c); });
         }},
    kRootSaveLine<CMemRootNode>,
    kRootLoadLine<CMemRootNode>,
};

// Text, flags and command go through the same table with the same index, so a new line in kMenu
// needs no change in these three methods.
std::string CMemRootNode::GetMenuItemText(unsigned short index) { return MenuText<CMemRootNode>(kMenu, *this, index); }

unsigned short CMemRootNode::GetMenuItemFlags(unsigned short index, uchar fromEditor) {
  return MenuFlags<CMemRootNode>(kMenu, *this, index, fromEditor != 0);
}

uchar CMemRootNode::OnMenuCommand(unsigned short index) { return MenuRun<CMemRootNode>(kMenu, *this, index); }

std::string CMemRootNode::GetDataHeaders(unsigned short) { return ""; }

std::string CMemRootNode::GetDataString(unsigned short column) {
  // Room for the longest case: a negative int of 11 characters, the percent sign and the end mark
  // make 13. Returning text copies it into the std::string before the buffer is gone.
  char text[16];
  switch (column) {
    case 0: std::snprintf(text, sizeof text, "%d", mSampleCount); return text;
    case 1: std::snprintf(text, sizeof text, "%d", mMultiCount); return text;
    case 2: std::snprintf(text, sizeof text, "%d", mProgramCount); return text;
    // The doubled percent sign prints one: 42 becomes 42%.
    case 3: std::snprintf(text, sizeof text, "%d%%", mFreeWave); return text;
    case 4: std::snprintf(text, sizeof text, "%d%%", mFreeCPU); return text;
    case 1000: return "-";
    default: return "";
  }
}

// The label, then its patterns: a list that ends after the label would be read past its end.
const char* CMemRootNode::GetLoadFilterStr() { return "K34 Files (*.nvm;*.nvp;*.wav)\0*.nvm;*.nvp;*.wav\0"; }

uchar CMemRootNode::CanAcceptDropType(uint32_t type) {
  const uchar expanded = IsExpanded() ? 1 : 0;
  // Numbers up to 13 are settled by these three tests; what passes them is compared with the
  // four-character codes below. Type 11 is accepted even while the node is closed, type 13 only
  // while it is open.
  if (type <= 8) return 0;
  if (type == 9 || type == 13) return expanded;
  if (type >= 10 && type <= 12) return 1;
  // Codes are compared whole, so each spelling needs its own entry: .nvp and .NVP are two values.
  // A .nvp file is refused while the node is closed, a .wav file is accepted either way.
  static constexpr uint32_t kWhenExpanded[] = {FileTypeCode(".nvp"), FileTypeCode(".NVP"), FileTypeCode(".nvm"),
                                               FileTypeCode(".NVM"), FileTypeCode(".ins"), FileTypeCode(".INS"),
                                               FileTypeCode("K34M"), FileTypeCode("K34P"), FileTypeCode("SCin")};
  static constexpr uint32_t kAlways[] = {
      FileTypeCode(".wav"), FileTypeCode(".WAV"), FileTypeCode(".mid"), FileTypeCode(".MID"), FileTypeCode(".asc"),
      FileTypeCode(".ASC"), FileTypeCode(".cfg"), FileTypeCode(".CFG"), FileTypeCode(".QXP"), FileTypeCode(".qxp"),
      FileTypeCode(".set"), FileTypeCode(".SET"), FileTypeCode("WAVE"), FileTypeCode("AIFF"), FileTypeCode("AIFC"),
      FileTypeCode("Sd2f"), FileTypeCode("MIDI"), FileTypeCode("Midi"), FileTypeCode("MPEG"), FileTypeCode("DATA"),
      FileTypeCode("fold"), FileTypeCode("Q7SC"), FileTypeCode("Q7ST")};
  for (uint32_t t : kWhenExpanded)
    if (t == type) return expanded;
  for (uint32_t t : kAlways)
    if (t == type) return 1;
  return 0;
}

uchar CMemRootNode::CanAcceptNodeDrop(CNode* node, eWindowDropType) {
  return IsExpanded() && IsDiskNodeOfSameUnit(this, node) ? 1 : 0;
}

CNode* CMemRootNode::GetItemByName(const std::string& name, e_VelmoNodeType folderType) {
  // The name is looked up in one kind of folder only, so a program and a sample of the same name
  // do not get mixed up. A missing folder gives null.
  CNode* folder = FindFirstNode(folderType, mpChild);
  return folder ? folder->GetChildItemByName(name) : nullptr;
}

void CMemRootNode::OnDropped(DropData* drop) { SaveMemoryFolderOnDrop(this, drop, 0, "Saving memory"); }

}  // namespace VELMO_NS
