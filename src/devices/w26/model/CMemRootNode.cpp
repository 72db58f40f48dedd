/*
 * Runs the top node of a unit's memory: it builds the folders below it, offers commands that reach
 * across them, decides which drops it takes and shows the unit's counts and free memory. The
 * folders do not exist until the first expansion, so code that looks one up has to cope with null.
 * The figures are fetched by SyncDataWithDevice and then served from fields, without asking the
 * unit again. Menu commands either send a system query for the whole unit or go through the
 * folders one by one.
 */
#include "model/CMemRootNode.h"

#include <cstdio>

#include "disks/CExtFolder.h"
#include "model/CFolderNode.h"
#include "model/CMemMidiFolder.h"
#include "model/CMemMltFolder.h"
#include "model/CMemPrgFolder.h"
#include "model/CMemSmpFolder.h"
#include "framework/CSaveDestination.h"
#include "model/CW26Device.h"
#include "protocol/CW26Msg.h"
#include "protocol/CW26SysEx.h"
#include "model/W26Module.h"
#include "framework/CHub.h"
#include "framework/COSConnect.h"
#include "platform/Profile.h"
#include "devices/common/model/DiskNodeDrop.h"
#include "devices/common/model/MemoryFolders.h"

namespace VELMO_NS {

namespace {

// Pairs of label and pattern list, each ended by a zero byte. The written zero at the end and the
// literal's own terminator together form the double zero that closes the list, so a new pair must
// keep its trailing \0.
const char kFilter[] =
    "K34 Files (*.nvm;*.nvp;*.wav)\0*.nvm;*.nvp;*.wav\0"
    "Multi Files (*.nvm)\0*.nvm\0"
    "Program Files (*.nvp)\0*.nvp\0"
    "Sample Files (*.wav)\0*.wav\0"
    "Misc Files (*.mid;*.asc;*.set;*.cfg;*.ins)\0*.mid;*.asc;*.set;*.cfg;*.ins\0"
    "All Files (*.*)\0*.*\0";
// The same list with one more group, for the model that IsRVT7740 reports.
const char kFilterRVT[] =
    "K34 Files (*.nvm;*.nvp;*.wav)\0*.nvm;*.nvp;*.wav\0"
    "Multi Files (*.nvm)\0*.nvm\0"
    "Program Files (*.nvp)\0*.nvp\0"
    "Sample Files (*.wav)\0*.wav\0"
    "RVT7720 (*.pgm;*.snd;*.aps;*.all;*.seq)\0*.pgm;*.snd;*.aps;*.all;*.seq\0"
    "Misc Files (*.mid;*.asc;*.set;*.cfg;*.ins)\0*.mid;*.asc;*.set;*.cfg;*.ins\0"
    "All Files (*.*)\0*.*\0";

// Accepted whether or not the root is expanded. File type codes and node types share one table
// because CanAcceptDropType receives both as plain numbers.
const uint32_t kAlways[] = {
    FileTypeCode(".asc"), FileTypeCode(".ASC"), FileTypeCode(".cfg"), FileTypeCode(".CFG"), FileTypeCode(".mid"),
    FileTypeCode(".MID"), FileTypeCode(".wav"), FileTypeCode(".WAV"), FileTypeCode(".QXP"), FileTypeCode("Midi"),
    FileTypeCode("MIDI"), FileTypeCode("AIFF"), FileTypeCode("AIFC"), FileTypeCode("MPEG"), FileTypeCode("WAVE"),
    FileTypeCode("Sd2f"), FileTypeCode("fold"), FileTypeCode("Q7SC"), FileTypeCode("Q7ST"), eNodeSample,
    eNodeMidiFile,        eNodeScene,
};
// Accepted only while the root is expanded.
const uint32_t kWhenExpanded[] = {
    FileTypeCode(".nvp"), FileTypeCode(".NVP"), FileTypeCode(".nvm"), FileTypeCode(".NVM"),
    FileTypeCode(".ins"), FileTypeCode(".INS"), FileTypeCode("SCin"), FileTypeCode("K34M"),
    FileTypeCode("K34P"), eNodeProgram,         eNodeMulti,
};
const uint32_t kModel2Only[] = {FileTypeCode(".PGM"), FileTypeCode(".SND"), FileTypeCode(".SEQ"), FileTypeCode(".ALL"),
                                FileTypeCode(".APS")};

// The table's length is deduced from the array, so entries can be added without keeping a count in
// step.
template <size_t N>
bool In(const uint32_t (&table)[N], uint32_t v) {
  for (uint32_t t : table)
    if (t == v) return true;
  return false;
}

// The memory folders in the order the tree shows them (the MIDI files folder only when it is
// shown).
constexpr SMemoryFolder<CW26Device> kFolders[] = {{eNodeMultisFolder, MakeMemoryFolder<CMemMltFolder>},
                                                  {eNodeProgramsFolder, MakeMemoryFolder<CMemPrgFolder>},
                                                  {eNodeSamplesFolder, MakeMemoryFolder<CMemSmpFolder>},
                                                  {eNodeMidiFilesFolder, MakeMemoryFolder<CMemMidiFolder>}};
// The order they read their lists in: samples first, so that the programs and multis read
// after them can name what is already there.
constexpr e_VelmoNodeType kReadOrder[] = {eNodeSamplesFolder, eNodeProgramsFolder, eNodeMultisFolder,
                                          eNodeMidiFilesFolder};

// The format must take exactly one integer. "%d%%" with 42 gives "42%".
std::string Number(const char* format, unsigned value) {
  char text[32];
  std::snprintf(text, sizeof text, format, value);
  return text;
}

}  // namespace

CMemRootNode::CMemRootNode(CW26Device* device) : mpDevice(device) {
  SetName("Memory");
  SetNodeType(eNodeMemRoot);
  SetCapabilityBits(kCapExpand | kCapDisclosure | kCapUploadDir | kCapSearchSubFolders);
  SetIconID(142);
  mpResourceModule = PluginResourceModule();
}

CMemRootNode::~CMemRootNode() = default;

CNode* CMemRootNode::GetDeviceNode() { return mpDevice; }

// Gives null when the folder was not made or is not a CFolderNode; the menu commands test for that
// before each use.
CFolderNode* CMemRootNode::Folder(e_VelmoNodeType type) {
  return dynamic_cast<CFolderNode*>(CNode::FindFirstNode(type, mpChild));
}

void CMemRootNode::OnDropped(DropData* data) {
  if (!data || !data->mpTarget) return;
  const e_VelmoNodeType type = data->mpTarget->GetNodeType();
  // Only a folder or drive on a disk can take the memory; a drop on any other node is ignored
  // without a message.
  if (type != eNodeExtFolder && type != eNodeExtDrive) return;
  auto* folder = dynamic_cast<CExtFolder*>(data->mpTarget);
  if (!folder) return;
  if (CNode::mpHub && CHub::mpOSConnect) CHub::mpOSConnect->OnStatusText("Saving memory");
  folder->SaveFolderToDisk(CExtFolder::kKindAll, data->mFlag, data->mMove);
}

uchar CMemRootNode::Expand(uchar expand) {
  if (mpDevice && mpDevice->IsRVT7740()) {
    // The pad-based model creates its MIDI folder only once the preference was saved as on.
    mShowMidiFolder = 0;
    velmo::Profile& profile = velmo::Profile::App();
    // The default of 20 serves as the mark for "no entry yet", since the stored settings are 0 and
    // 1. With no entry, 0 is written and the folder stays hidden; a stored 1 shows it, and any
    // other value keeps it hidden.
    const int32_t value = profile.GetInt(mpDevice->GetName(), "Show midi folder", 20);
    if (value == 20) profile.WriteInt(mpDevice->GetName(), "Show midi folder", 0);
    else if (value == 1) mShowMidiFolder = 1;
  }
  // The base changes the expanded state on every call, while the folders are made once: a
  // collapse, or an expansion with children already present, ends with 0. The answer 1 means that
  // folders were made in this call.
  CNode::Expand(expand);
  if (mpChild || !expand) return 0;

  // The last argument names the folder to leave out; eNodeNone leaves out none.
  MakeMemoryFolders(this, mpDevice, kFolders, kReadOrder, mShowMidiFolder ? eNodeNone : eNodeMidiFilesFolder);
  TreeChanged();
  return 1;
}

uchar CMemRootNode::LoadFile(VelmoDownloadData* data, uchar loadDependants, uchar flag) {
  return mpDevice ? mpDevice->LoadFile(data, loadDependants, flag) : 0;
}

namespace {

// The folders the tag commands go through, in this order.
constexpr e_VelmoNodeType kTaggedFolders[] = {eNodeMultisFolder, eNodeProgramsFolder, eNodeSamplesFolder};

}  // namespace

// A command's index is its place in this table. Text, flags and action are all looked up here, so
// moving a line moves the three together.
constinit const ItemMenuLine<CMemRootNode> CMemRootNode::kMenu[] = {
    {.text = "Refresh", .flags = MenuAlways<CMemRootNode>, .run = [](CMemRootNode& r) { r.Update(&r, 1); }},
    {.text = "Delete All",
     .flags = MenuAlways<CMemRootNode>,
     .run =
         [](CMemRootNode& r) {
           // One query covers the whole unit, so this works even when the folders were never made.
           if (!r.Confirmed()) return;
           Callback(eCBOperationConfirmed, nullptr);
           r.SystemQuery(24, false, 0);
         }},
    kRootSaveLine<CMemRootNode>,
    kRootLoadLine<CMemRootNode>,
    {.text = "-"},
    {.text = "Purge Unused Items",
     .flags = MenuAlways<CMemRootNode>,
     .run =
         [](CMemRootNode& r) {
           if (!r.Confirmed()) return;
           // The purge takes two queries, the first with 1 and the second with 0; the same values
           // select programs and then samples in the tagging command below.
           r.SystemQuery(25, true, 1);
           r.SystemQuery(25, true, 0);
         }},
    {.text = "Tag Unused Items",
     .flags = MenuAlways<CMemRootNode>,
     .run =
         [](CMemRootNode& r) {
           // Old tags are cleared before the unit is asked, so that they do not mix with those it
           // sets now.
           for (e_VelmoNodeType t : kTaggedFolders)
             if (CFolderNode* f = r.Folder(t)) f->UntagItems(0);
           // A folder is read again only after the unit answered 'D' to its own query; if one
           // query fails, the other is still sent and handled by itself.
           if (r.SystemQuery(26, true, 1) == 'D')
             if (CFolderNode* f = r.Folder(eNodeProgramsFolder)) f->UpdateFolder(0);
           if (r.SystemQuery(26, true, 0) == 'D')
             if (CFolderNode* f = r.Folder(eNodeSamplesFolder)) f->UpdateFolder(0);
         }},
    {.text = "Untag all Items",
     .flags = MenuWhenExpanded<CMemRootNode>,
     .run =
         [](CMemRootNode& r) {
           for (e_VelmoNodeType t : kTaggedFolders)
             if (CFolderNode* f = r.Folder(t)) f->UntagItems(1);
         }},
    {.text = "Delete Tagged Items",
     .flags = MenuWhenExpanded<CMemRootNode>,
     .run =
         [](CMemRootNode& r) {
           if (!r.Confirmed()) return;
           // One confirmation covers the three folders. Multis go first, then the programs they
           // refer to, then the samples those play.
           for (e_VelmoNodeType t : kTaggedFolders)
             if (CFolderNode* f = r.Folder(t)) f->DeleteTaggedItems();
         }},
};

std::string CMemRootNode::GetMenuItemText(unsigned short index) { return MenuText<CMemRootNode>(kMenu, *this, index); }

unsigned short CMemRootNode::GetMenuItemFlags(unsigned short index, uchar fromEditor) {
  return MenuFlags<CMemRootNode>(kMenu, *this, index, fromEditor != 0);
}

std::string CMemRootNode::GetDataHeaders(unsigned short) { return {}; }

// Columns 0 to 4 show the values of the last SyncDataWithDevice; an unknown column gives an empty
// text.
std::string CMemRootNode::GetDataString(unsigned short column) {
  switch (column) {
    case 0: return Number("%d", mSampleCount);
    case 1: return Number("%d", mMultiCount);
    case 2: return Number("%d", mProgramCount);
    case 3: return Number("%d%%", mSampleMemFree);
    case 4: return Number("%d%%", mCPUMemFree);
    case 1000: return "-";
    default: return {};
  }
}

// Without a connection to ask through, the answer is no, so the commands that delete or purge do
// not run.
bool CMemRootNode::Confirmed() {
  return CHub::mpOSConnect && CHub::mpOSConnect->GetConfirmation("Are you sure you want to do this ?");
}

// Returns the unit's reply status, or 0 when there is no device. Without withByte the value of
// byte is ignored. The target of first is written only on 'R' with a value, so a caller's old
// figure survives a failed query.
uchar CMemRootNode::SystemQuery(uint32_t command, bool withByte, uchar byte, uchar* first) {
  if (!mpDevice) return 0;
  CW26Msg msg(mpDevice->GetMaster(), this, 80);
  msg.SetDataLen(withByte ? CW26SysEx::MakeSystemQueryMsg(msg.GetData(), command, CW26SysEx::eTypeByte, byte)
                          : CW26SysEx::MakeSystemQueryMsg(msg.GetData(), command, CW26SysEx::eTypeNone, 0));
  msg.Send();
  const uchar status = msg.GetReplyStatus();
  if (first && status == 'R')
    if (const SW26Value* v = msg.GetNextValue()) *first = v->Byte();
  return status;
}

// On false the count is left untouched, so the caller must check the answer before using it.
bool CMemRootNode::ReadCount(uchar section, uint32_t* count) {
  if (!mpDevice) return false;
  CW26Msg msg(mpDevice->GetMaster(), this, 80);
  msg.SetDataLen(CW26SysEx::MakeGetItemCountMsg(msg.GetData(), section));
  msg.Send();
  const SW26Value* v = msg.GetReplyStatus() == 'R' ? msg.GetNextValue() : nullptr;
  if (!v) return false;
  *count = v->Get32();
  return true;
}

uchar CMemRootNode::OnMenuCommand(unsigned short index) { return MenuRun<CMemRootNode>(kMenu, *this, index); }

uchar CMemRootNode::PostInit() {
  SyncDataWithDevice();
  return 1;
}

// The tables are tried in turn and the first that holds the type decides. On a collapsed root a
// ".wav" is accepted from the first table, while a ".nvp" is refused by the second.
uchar CMemRootNode::CanAcceptDropType(uint32_t type) {
  if (In(kAlways, type)) return 1;
  if (In(kWhenExpanded, type)) return IsExpanded() ? 1 : 0;
  if (In(kModel2Only, type)) return (mpDevice && mpDevice->IsRVT7740()) ? 1 : 0;
  return 0;
}

uchar CMemRootNode::CanAcceptNodeDrop(CNode* node, eWindowDropType) {
  return IsExpanded() && IsDiskNodeOfSameUnit(this, node) ? 1 : 0;
}

// Each figure is fetched by its own request and replaced only if that request succeeds, so one
// failure leaves the others up to date. The sections 0x14 and 0x18 are those of the programs and
// multis folders.
void CMemRootNode::SyncDataWithDevice() {
  uint32_t count = 0;
  if (ReadCount(0x14, &count)) mProgramCount = count;
  if (ReadCount(0x18, &count)) mMultiCount = count;
  if (ReadCount(0x1C, &count)) mSampleCount = count;
  SystemQuery(16, false, 0, &mSampleMemFree);
  SystemQuery(17, false, 0, &mCPUMemFree);
}

// The result contains zero bytes inside the text; copying it as an ordinary string would keep just
// the first label.
const char* CMemRootNode::GetLoadFilterStr() { return (mpDevice && mpDevice->IsRVT7740()) ? kFilterRVT : kFilter; }

// Null can mean either that the folder does not exist yet or that it holds no item of that name.
CNode* CMemRootNode::FindItem(std::string name, e_VelmoNodeType folderType) {
  CNode* folder = CNode::FindFirstNode(folderType, this);
  return folder ? folder->GetChildItemByName(std::move(name)) : nullptr;
}

CNode* CMemRootNode::FindItemForFile(const std::string& fileName, e_VelmoNodeType folderType) {
  // The extension is removed through a pointer, so a copy is handed over and fileName stays whole
  // for the second search.
  std::string copy = fileName;
  CNode* item = FindItem(COSConnect::RemoveExtensionFromFileName(&copy), folderType);
  // MIDI files may be listed with their extension: "Song.mid" is looked up as "Song" and then as
  // "Song.mid". In the other folders "Kick.wav" is looked up as "Kick" alone.
  if (!item && folderType == eNodeMidiFilesFolder) item = FindItem(fileName, folderType);
  return item;
}

}  // namespace VELMO_NS
