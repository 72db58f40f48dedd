/*
 * Keeps one node per program of the unit, with a pointer to the current one, and tells the rest of
 * the unit's tree when the list changes. ExpandList builds the nodes using the count request in
 * kPrograms; SyncCurrentProgram asks which program is current and SetCurrentProgram marks its
 * node. Names are read by way of the unit's selection, so reading one moves it. The pointer refers
 * into the child list, and ForgetProgram must drop it when that program goes.
 */
#include "model/CMemPrgFolder.h"

#include "framework/CBusyCursor.h"
#include "framework/CHub.h"
#include "framework/CInternalMsg.h"
#include "model/CK34OSConnect.h"
#include "framework/COSConnect.h"
#include "model/CProgram.h"
#include "framework/CVelmoException.h"

namespace VELMO_NS {

namespace {
const CFolderNode::ListKind kPrograms = {
    [](uint8_t* b, size_t c) { return CK34Device::mSysExBuilder.MakeGetProgramCountMsg(b, c); }, kSecPrograms, 0x10,
    "Deleting program : "};
}  // namespace

// The number given to the two sort lines is the sort mode: 0 by index, 1 alphabetical, which the
// constructor sets.
constinit const ItemMenuLine<CFolderNode> CMemPrgFolder::kMenu[] = {
    kFolderRefreshLine,
    kFolderDeleteAllLine,
    kFolderSaveLine,
    {.text = "Create Program ...",
     .flags = MenuAlways<CFolderNode>,
     .run = [](CFolderNode& f) { static_cast<CMemPrgFolder&>(f).CreateProgram(); },
     .isDefault = true},
    {.text = "-"},
    {.text = "Sort By Index", .flags = MenuSortTicked<CFolderNode, 0>, .run = MenuSortBy<CFolderNode, 0>},
    {.text = "Sort Alphabetically", .flags = MenuSortTicked<CFolderNode, 1>, .run = MenuSortBy<CFolderNode, 1>},
};

CMemPrgFolder::CMemPrgFolder(CK34Device* master) : CFolderNode(master) {
  mName = "Programs";
  mNodeType = eNodeProgramsFolder;
  mIconID = 145;
  mClosedIconID = 145;
  mOpenIconID = 10012;
  mQuickSortMode = 1;  // alphabetical
  mDropKind = {{eNodeProgram, FileTypeCode(".nvp"), FileTypeCode(".NVP"), FileTypeCode(".qxp"), FileTypeCode(".QXP"),
                FileTypeCode("DATA"), FileTypeCode("K34P")},
               2,
               "Saving program folder"};
  mMenu = kMenu;
  mDeleteStatus = kPrograms.deleteStatus;
}

// The programs are deleted in this body, while the folder is still a CMemPrgFolder and its
// ForgetProgram can be called; the base destructor would be too late.
CMemPrgFolder::~CMemPrgFolder() {
  CNode* children = mpChild;
  mpChild = nullptr;
  delete children;
  mpCurrentProgram = nullptr;
}

uchar CMemPrgFolder::Expand(uchar expand) { return ExpandList<CProgram>(expand, kPrograms); }

unsigned short CMemPrgFolder::GetNumItemsInFolder() { return ReadItemCount(kPrograms); }

std::string CMemPrgFolder::GetIndexedFolderItemName(unsigned short index) {
  CVelmoMsg msg(this, 80, 1);
  // The name is not asked for by number: the program is selected first and the current name read
  // next. This changes the unit's current program.
  SendK34Request(this, msg, [&](uint8_t* b, size_t c) { return mSysExBuilder.MakeSelectProgramMsg(b, c, index); });
  // The name is the current program's: a program the unit could not select has none here.
  if (msg.GetStatus() == COlderReply::kError) VELMO_THROW(eNVErrUnexpectedMessage, eNVLevelError);
  // The message is used again, so the status of the selection has to be tested before this send.
  SendK34Request(this, msg, [](uint8_t* b, size_t c) { return mSysExBuilder.MakeGetCurrentProgramNameMsg(b, c); });
  auto name = CNorvQ7750SysEx::ReadName(ReplyIn(&msg), kSecPrograms, 0x13);
  if (!name) VELMO_THROW(eNVErrUnexpectedMessage, eNVLevelError);
  return *name;
}

CNode* CMemPrgFolder::CreateFolderItem() { return new CProgram(GetMaster()); }

uchar CMemPrgFolder::OnReply(CVelmoMsg* msg) {
  const COlderReply r = ReplyIn(msg);
  // TakeCountReply deals with the count; a name is only let through, because
  // GetIndexedFolderItemName picks it out of its own message.
  if (TakeCountReply(r, kPrograms) || (r.Section() == kSecPrograms && r.Op() == 0x13)) return 1;
  VELMO_THROW(eNVErrUnhandledMessage, eNVLevelError);
}

void CMemPrgFolder::CreateProgram() {
  CK34OSConnect* service = GetK34OSConnect();
  if (!service) return;
  SNewItemData data;
  data.mName = ProposeProgramName();
  data.mCount = 1;
  if (service->DoNewProgramDlg(&data) != 1 || !COSConnect::IsValidName(data.mName)) return;
  CVelmoMsg msg(this, 80, 1);
  SendK34Request(this, msg,
                 [&](uint8_t* b, size_t c) { return mSysExBuilder.MakeNewProgramMsg(b, c, data.mName, data.mCount); });
}

std::string CMemPrgFolder::GetDataHeaders(unsigned short column) {
  switch (column) {
    case 0: return "Keygroups";
    case 1: return "Prog Num";
    default: return "";
  }
}

void CMemPrgFolder::OnFolderChanged() {
  // Everything of the unit that names programs (multi parts above all) re-reads them.
  CK34Device* master = GetMaster();
  if (!master) return;
  CInternalMsg msg(eIntMsgProgramListChanged, nullptr);
  master->BroadcastMessageToChildren(&msg);
}

void CMemPrgFolder::SyncCurrentProgram() {
  CVelmoMsg msg(this, 80, 0);
  if (!SendK34Request(this, msg, [](uint8_t* b, size_t c) { return mSysExBuilder.MakeGetCurrentProgramMsg(b, c); }))
    return;
  // Only a real answer names a program: without one the request's own bytes would.
  if (auto number = CNorvQ7750SysEx::ReadNumber(ReplyIn(&msg), kSecPrograms, 0x12)) SetCurrentProgram(*number);
}

void CMemPrgFolder::SetCurrentProgram(unsigned short number) {
  // Cleared first and set only by a match, so a number without a node leaves no current program.
  mpCurrentProgram = nullptr;
  const int mode = GetPlayMode();
  for (CNode* n = mpChild; n; n = n->GetSibling()) {
    auto* program = dynamic_cast<CProgram*>(n);
    if (!program) continue;
    // In mode 1 with number 7, program 7 gets the flag and the others lose it; in another mode all
    // lose it. Unlike for multis, a repeated number walks the whole list again.
    if (mode == 1 && program->GetIndex() == number) {
      program->SetCurrentFlag(true);
      mpCurrentProgram = program;
    } else {
      program->SetCurrentFlag(false);
    }
  }
}

void CMemPrgFolder::ForgetProgram(CProgram* program) {
  if (program && program == mpCurrentProgram) mpCurrentProgram = nullptr;
}

}  // namespace VELMO_NS
