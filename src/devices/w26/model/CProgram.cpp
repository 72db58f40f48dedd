/*
 * Represents one program in the unit's memory, with its own parameters, keygroup data, editor,
 * menu and file transfers. Requests go through the device's master, where 'R' answers a read with
 * a value and 'D' confirms a change. PostInit creates the parameters and syncs them; keygroup data
 * is added only by LoadProgramData, which then runs the same sync. Adding or deleting keygroups is
 * followed by SyncKeygroups, so that the stored count and data match the unit again. Saving writes
 * the program file first and then, if wanted, the samples its zones name.
 */
#include "model/CProgram.h"

#include <algorithm>
#include <cstdio>
#include <memory>

#include "framework/CBusyCursor.h"
#include "disks/CExtFile.h"
#include "disks/CExtFolder.h"
#include "model/CFolderNode.h"
#include "model/CK34OSConnect.h"
#include "model/CModMatrixData.h"
#include "model/CMulti.h"
#include "model/CPad.h"
#include "model/CProgramData.h"
#include "model/EditorWindows.h"
#include "model/CSample.h"
#include "devices/common/model/NotSavedFiles.h"
#include "framework/CSaveDestination.h"
#include "model/CW26Device.h"
#include "protocol/CW26Msg.h"
#include "protocol/CW26SysEx.h"
#include "framework/CFile.h"
#include "framework/CSaveFile.h"
#include "framework/CHub.h"
#include "framework/CInternalMsg.h"
#include "framework/CIntParameter.h"
#include "framework/COSConnect.h"
#include "framework/CProgNumParameter.h"
#include "framework/CVelmoException.h"
#include "framework/CVelmoMsg.h"
#include "framework/DebugLog.h"
#include "framework/ValueNames.h"
#include "platform/SaveNames.h"
#include "devices/common/model/CSelectedItems.h"

namespace VELMO_NS {

// One value shared by all programs: a sync of any program may replace it, and SetKeygroupEditMode
// tells the sibling programs after changing it.
uchar CProgram::mKeygroupEditMode = 0;

namespace {

constexpr const char* kSource = "CWProgram";
constexpr uint32_t kNone = CW26SysEx::eTypeNone;

std::string sParamNames[4] = {"NumKgps", "ProgNum", "Type", "Genre"};

COSConnect* OS() { return CHub::mpOSConnect; }

// Asks how many keygroups, within what the program still has room for; 0 when none.
unsigned short AskKeygroupCount(CProgram& p) {
  CK34OSConnect* dialogs = p.GetDevice() ? p.GetDevice()->GetK34OSConnect() : nullptr;
  // GetNumKeygroups never returns more than kMaxKeygroups, so the room passed to the dialog cannot
  // fall below 0.
  return dialogs ? dialogs->DoKeygroupCountDialog(CProgram::kMaxKeygroups - p.GetNumKeygroups()) : 0;
}

// The keygroup lines of an editor work on its program's data.
unsigned short InEditorWithData(CProgram& p, bool fromEditor) {
  // Both conditions are needed: the current keygroup is kept in the program data, which stays null
  // until LoadProgramData has run.
  return fromEditor && p.GetProgramData() ? kMenuOn : kMenuOff;
}

void Status(const std::string& text) {
  if (CNode::mpHub && OS()) OS()->OnStatusText(text);
}

}  // namespace

// Only the node's traits are set here. Until CreateParameters has run there is no parameter chain,
// and the getters for count, number and type return 0.
CProgram::CProgram(CW26Device* device, std::string name, unsigned long handle)
    : CMemItem(device, std::move(name), handle) {
  SetNodeType(eNodeProgram);
  mSection = 0x14;
  SetCapabilityBits(kCapRename | kCapDelete | kCapUpload);
  SetIconID(20014);
  mRenameMsgType = eIntMsgProgramRenamed;
}

// The program owns its parameter chain, keygroup data, editor, modulation matrix and pad map.
// Those that were never created are still null, and delete does nothing with null.
CProgram::~CProgram() {
  CIntParameter::DestroyParameterList(mpParams);
  mpParams = nullptr;
  // The device stops using this program's pad map before it goes.
  if (mpDevice) mpDevice->CheckPadValid(this);
  delete mpProgramData;
  delete mpEditor;
  delete mpModMatrix;
  delete mpPad;
}

// ---- Own parameters ----

void CProgram::CreateParameters() {
  // A second call keeps the existing chain and its values, so PostInit can run again without
  // leaking it.
  if (mpParams) return;
  // The keygroup count is the head of the chain. The other three hang from it, and mpParams takes
  // the head once all are linked, so reading, writing and destroying the chain start there.
  auto* count = new CIntParameter(CParamVal(uint32_t(0)), &sParamNames[0], 0, 128, 0x62,
                                  ItemOf(EW26Param::kKeygroupCount), &OnParameterChange, this, nullptr);
  count->AppendParameterToList(new CProgNumParameter(CParamVal(uint32_t(0)), &sParamNames[1], 0, 128, 0x62,
                                                     ItemOf(EW26Param::kProgramNumber), &OnParameterChange, this,
                                                     nullptr));
  count->AppendParameterToList(new CIntParameter(CParamVal(uint32_t(0)), &sParamNames[2], 0, 128, 0x62,
                                                 ItemOf(EW26Param::kProgramType), &OnParameterChange, this, nullptr,
                                                 sProgramTypeNames));
  count->AppendParameterToList(new CIntParameter(CParamVal(mGenre), &sParamNames[3], 0, 0, 0x62,
                                                 ItemOf(EW26Param::kProgramGenre), &OnParameterChange, this, nullptr));
  mpParams = count;
}

CIntParameter* CProgram::Param(EW26Param param) const {
  return CIntParameter::FindParameterByID(mpParams, 0x62, ItemOf(param));
}

// Returns the count last stored, without asking the unit. Callers that need the present one run
// SyncNumKeygroups or ReadParameters first.
unsigned short CProgram::GetNumKeygroups() const {
  CIntParameter* p = Param(EW26Param::kKeygroupCount);
  if (!p) return 0;
  // The count comes from the unit: more than a program can hold is not believed, and a
  // negative one is none.
  const int32_t n = p->GetParamVal().Get32bits();
  if (n < 0) return 0;
  return static_cast<unsigned short>(std::min<int32_t>(n, kMaxKeygroups));
}

unsigned short CProgram::GetProgramNumber() const {
  CIntParameter* p = Param(EW26Param::kProgramNumber);
  return p ? static_cast<unsigned short>(p->GetParamVal().Get32bits()) : 0;
}

// Type 1 is a drum program: it gets a pad map and is barred from the menu lines that delete
// keygroups.
uchar CProgram::GetProgramType() const {
  CIntParameter* p = Param(EW26Param::kProgramType);
  return p ? static_cast<uchar>(p->GetParamVal().Get32bits() & 0xFF) : 0;
}

std::string CProgram::GetGenre() const {
  CIntParameter* p = Param(EW26Param::kProgramGenre);
  return p ? std::string(p->GetText()) : std::string();
}

// Makes one exchange for one parameter: with sync set it fetches the value, otherwise it sends it.
// Nothing happens without a device and its master.
void CProgram::SendParameter(CIntParameter* param, uchar sync, uchar markModified) {
  if (!param || !mpDevice || !mpDevice->GetMaster()) return;
  uchar status = 0;
  {
    CW26Msg msg(mpDevice->GetMaster(), this, 160);
    if (sync) msg.SetDataLen(CW26SysEx::MakeGetParamMsg(msg.GetData(), param, mHandle, kNone, 0));
    else msg.SetDataLen(CW26SysEx::MakeSetParamMsg(msg.GetData(), param, mHandle, kNone, 0));
    msg.SetChange(uchar(param->GetSectionID()), uchar(param->GetItemID()));
    msg.Send();
    status = msg.GetReplyStatus();
    if (sync) {
      const SW26Value* v = status == 'R' ? msg.GetNextValue() : nullptr;
      // A value of type eTypeRest, like a refused read, leaves the parameter unchanged.
      if (v && v->mType != CW26SysEx::eTypeRest) param->SetValueDirect(CW26Msg::ToParamValFor(*v, param));
    }
  }
  // The program counts as modified only when a value was sent, the caller asked for the mark and
  // the unit confirmed; a read never sets it.
  if (!sync && markModified && status == 'D') SetModified(1);
}

void CProgram::ReadParameterChain(CIntParameter* head) {
  if (!head || !mpDevice || !mpDevice->GetMaster()) return;
  // The buffer grows with the chain, by 72 bytes for each parameter on top of 32: the program's
  // own four parameters make 32 + 4 x 72 = 320 bytes.
  CW26Msg msg(mpDevice->GetMaster(), this, 32 + 72 * CIntParameter::CountParameters(head));
  msg.SetDataLen(CW26SysEx::MakeGetParamListMsg(msg.GetData(), head, mHandle, kNone, 0));
  msg.Send();
  if (msg.GetReplyStatus() == 'R') msg.FillParameters(head);
}

// Returns 1 only when the unit confirmed the whole message with 'D'. An empty chain or a missing
// device gives 0 with nothing sent.
uchar CProgram::WriteParameterChain(CIntParameter* head) {
  if (!head || !mpDevice || !mpDevice->GetMaster()) return 0;
  CW26Msg msg(mpDevice->GetMaster(), this, 32 + 72 * CIntParameter::CountParameters(head));
  msg.SetDataLen(CW26SysEx::MakeSetParamListMsg(msg.GetData(), head, mHandle, kNone, 0));
  msg.Send();
  return msg.GetReplyStatus() == 'D' ? 1 : 0;
}

// The context is the program given to each parameter in CreateParameters. The view is refreshed
// after a read and a write alike, whatever the unit answered.
void CProgram::OnParameterChange(CIntParameter* param, void* context, uchar sync, uchar) {
  auto* program = static_cast<CProgram*>(context);
  if (!param || !program || !program->mpDevice) return;
  program->SendParameter(param, sync, 0);
  program->RefreshView();
}

void CProgram::ReadParameters() { ReadParameterChain(mpParams); }

void CProgram::SyncNumKeygroups() {
  // Sample saving and loading call this first, because they loop over as many keygroups as the
  // stored count says.
  if (CIntParameter* p = Param(EW26Param::kKeygroupCount)) p->SyncWithHardware();
}

void CProgram::ReadKeygroupEditMode() {
  if (!mpDevice || !mpDevice->GetMaster()) return;
  // This parameter lives only for the request: it names the section and item for the message
  // builder and has no callback. The answer goes to the shared mKeygroupEditMode.
  CIntParameter mode(CParamVal(uchar(0)), nullptr, 0, 2, 0x61, ItemOf(EW26Param::kEditMode), nullptr, nullptr, nullptr);
  CW26Msg msg(mpDevice->GetMaster(), this, 80);
  msg.SetDataLen(CW26SysEx::MakeGetSubParamMsg(msg.GetData(), &mode, mHandle, 0, kNone, 0));
  msg.Send();
  const SW26Value* v = msg.GetReplyStatus() == 'R' ? msg.GetNextValue() : nullptr;
  if (!v || v->mType == CW26SysEx::eTypeRest) return;
  // Editors index their mode names with it: a mode the program does not know is ignored.
  if (v->Byte() < 3) mKeygroupEditMode = v->Byte();
  else DebugLog::Out("program %s: keygroup edit mode %u ignored\n", mName.c_str(), v->Byte());
}

// A mode above 2 is not sent, and a refusal leaves the shared mode as it was.
void CProgram::SetKeygroupEditMode(uchar mode) {
  if (!mpDevice || !mpDevice->GetMaster() || mode > 2) return;
  CIntParameter temp(CParamVal(mode), nullptr, 0, 2, 0x61, ItemOf(EW26Param::kEditMode), nullptr, nullptr, nullptr);
  uchar status = 0;
  {
    CW26Msg msg(mpDevice->GetMaster(), this, 80);
    msg.SetDataLen(CW26SysEx::MakeSetSubParamMsg(msg.GetData(), &temp, mHandle, 0, kNone, 0));
    msg.SetChange(0x61, ItemOf(EW26Param::kEditMode));
    msg.Send();
    status = msg.GetReplyStatus();
  }
  if (status != 'D') return;
  // The shared mode is set before the broadcast, since the programs that receive it update their
  // editors' mode buttons at once.
  mKeygroupEditMode = mode;
  if (CNode* folder = GetParent()) {
    CInternalMsg changed(eIntMsgKeygroupEditMode, nullptr);
    folder->BroadcastMessageToChildren(&changed);
  }
}

// ---- Life cycle and synchronising ----

uchar CProgram::PostInit() {
  CBusyCursor busy;
  // The parameters must exist before the sync, because ReadParameterChain returns without an
  // exchange when the chain is null. Program data is not created here, so a program that is merely
  // listed does not load its keygroups.
  if (!mpModMatrix) mpModMatrix = new CModMatrixData(this);
  CreateParameters();
  SyncDataWithDevice();
  return 1;
}

// A lighter refresh than SyncDataWithDevice: it reads the program's own parameters and leaves edit
// mode, keygroups and pad map alone.
uchar CProgram::UpdateDataDuringUpdate() {
  ReadParameters();
  return 1;
}

void CProgram::SyncDataWithDevice() {
  {
    CBusyCursor busy;
    Status("Initialising program : " + mName);
    ReadKeygroupEditMode();
    // This has to come before the type test below, which looks at the stored type and would
    // otherwise act on an old one.
    ReadParameters();
    if (mpProgramData) mpProgramData->SyncWithDevice(true);
    Status("");
    RefreshView();
  }
  // Reading the pad map takes one exchange for each of its 96 pads, so it is done for drum
  // programs alone. A map made earlier is kept if the type changes, which is why OnSetCurrent
  // tests the type again before handing it out.
  if (GetProgramType() == 1) {
    if (!mpPad) mpPad = new CPad(this);
    mpPad->LoadFromDevice();
  }
}

void CProgram::SyncKeygroups(uchar refreshCurrent) {
  Status("sync keygroups : " + mName);
  // Reading the parameters first puts the unit's new keygroup count in place before the data is
  // checked. A program without loaded data gets just the new parameters.
  ReadParameters();
  if (mpProgramData) mpProgramData->CheckKeygroupCount(refreshCurrent);
  Status("");
  RefreshView();
}

// Asks the unit for new keygroups, at most as many as still fit: with room for two, a request for
// five sends two. Returns 0 when nothing fits, no device is there or the unit refuses.
uchar CProgram::AddKeygroups(unsigned short count) {
  if (count == 0 || !mpDevice || !mpDevice->GetMaster()) return 0;
  const unsigned short room = static_cast<unsigned short>(kMaxKeygroups - std::min(GetNumKeygroups(), kMaxKeygroups));
  if (count > room) count = room;
  if (count == 0) return 0;
  CW26Msg msg(mpDevice->GetMaster(), this, 80);
  msg.SetDataLen(CW26SysEx::MakeProgramFolderMsg(msg.GetData(), 0x41, CW26SysEx::eTypeByte, count, kNone, 0, mHandle));
  msg.SetChange(0x62, 0x41);
  msg.Send();
  if (msg.GetReplyStatus() != 'D') return 0;
  SyncKeygroups(1);
  RefreshView();
  // The notice comes after the sync, so whoever receives it finds the new keygroups already in the
  // program.
  msg.NotifyTarget();
  return 1;
}

// The index counts from 0, and 0xFFFF stands for the current keygroup. The program data numbers
// that one from 1, with 0 for none: current keygroup 3 goes out as 2, and with 0 nothing is sent.
void CProgram::DeleteKeygroup(unsigned short index) {
  if (!mpDevice || !mpDevice->GetMaster()) return;
  unsigned short wire = index;
  if (index == 0xFFFF) {
    if (!mpProgramData || mpProgramData->GetCurrentKeygroup() == 0) return;
    wire = static_cast<unsigned short>(mpProgramData->GetCurrentKeygroup() - 1);
  }
  // Only a keygroup the program has is named on the wire.
  if (wire >= GetNumKeygroups()) return;
  CW26Msg msg(mpDevice->GetMaster(), this, 80);
  msg.SetDataLen(CW26SysEx::MakeProgramFolderMsg(msg.GetData(), 0x42, CW26SysEx::eTypeByte, wire, kNone, 0, mHandle));
  msg.SetChange(0x62, 0x42);
  msg.Send();
  if (msg.GetReplyStatus() != 'D') return;
  SyncKeygroups(1);
  RefreshView();
  msg.NotifyTarget();
}

// The data object must exist before the sync, which skips keygroups when it is null. On a program
// already loaded the object is kept and read again.
void CProgram::LoadProgramData() {
  // The sync below reads the matrix's routing with its amounts (the program data exists by
  // then), so it is not read on its own first.
  if (!mpProgramData) mpProgramData = new CProgramData(this);
  SyncDataWithDevice();
}

void CProgram::ShowEditor() {
  Status("Getting program data");
  LoadProgramData();
  Status("");
  if (!mpProgramData) throw CVelmoException(kSource, 568, eNVErrCouldntCreateItem, eNVLevelError);
  // The editor is made on first use and kept for later calls. release() passes ownership to the
  // program, whose destructor deletes it; without an editor factory the pointer stays null and no
  // window opens.
  if (!mpEditor)
    if (CEditorWindows* windows = CEditorWindows::Required()) mpEditor = windows->NewProgramEditor().release();
  if (mpEditor) mpEditor->Show(this, true);
}

void CProgram::OnSetCurrent(uchar current) {
  if (mpEditor) mpEditor->SetActive(current != 0);
  // The load comes first because it reads the program type and may create the pad map that the
  // next line hands to the device. A program that is not a drum program passes null, so no earlier
  // program's map stays current.
  if (current && mpDevice && mpDevice->IsRVT7740()) {
    LoadProgramData();
    mpDevice->SetCurrentPad(GetProgramType() == 1 ? mpPad : nullptr);
  }
}

// Sends a note through the master device as a plain message; no reply is examined here.
void CProgram::Audition(uchar note, uchar velocity) {
  if (!mpDevice || !mpDevice->GetMaster()) return;
  CVelmoMsg msg(this, 80, 0);
  msg.SetKind(1);
  msg.SetDeviceID(GetDeviceID());
  msg.SetDataLen(CW26SysEx::MakeNoteMsg(msg.GetData(), note, velocity, 0));
  mpDevice->GetMaster()->SendIOMessage(&msg, 0);
}

// ---- Browser ----

CNode* CProgram::GetRelativeFolder() {
  // The search starts at the device's first child. Without a device the result is null, which the
  // sample routines treat as a failure.
  return mpDevice ? CNode::FindFirstNode(eNodeSamplesFolder, mpDevice->GetChild()) : nullptr;
}

uint32_t CProgram::GetFileType() { return FileTypeCode(".nvp"); }

uchar CProgram::CanAcceptNodeDrop(CNode* node, eWindowDropType where) {
  // Drops are taken only on the editor and only from a node of the same device.
  if (where != eDropOnEditor || !node || node->GetDeviceNode() != GetDeviceNode()) return 0;
  if (node->GetNodeType() == eNodeSample) return 1;
  // A sample file on the unit's disk.
  auto* file = node->GetNodeType() == eNodeExtFile ? dynamic_cast<CExtFile*>(node) : nullptr;
  return file && file->IsSampleFile() ? 1 : 0;
}

void CProgram::OnDropped(DropData* data) {
  // Here the program is the thing dropped and mpTarget is what it landed on, which must belong to
  // the same device. The casts below are checked, so a target whose class does not fit its node
  // type is left alone.
  if (!data || !data->mpTarget || data->mpTarget->GetDeviceNode() != GetDeviceNode()) return;
  CNode* target = data->mpTarget;
  const e_VelmoNodeType type = target->GetNodeType();
  if (type == eNodeExtFolder || type == eNodeExtDrive) {
    Status("Saving program : " + mName);
    if (auto* folder = dynamic_cast<CExtFolder*>(target))
      folder->SaveItemToDisk(CExtFolder::kKindPrograms, mHandle, mName, data->mFlag, data->mMove);
  } else if (type == eNodeMulti && data->mpDetails) {
    // From the multi editor: the part strip the program was dropped on.
    if (auto* multi = dynamic_cast<CMulti*>(target))
      multi->SetPartProgram(mName, *static_cast<const uint16_t*>(data->mpDetails));
  }
}

// Column 0 is the keygroup count, column 1 the program number and column 2 the type's name; others
// are empty. Program number 0 shows as "OFF", 5 as "5".
std::string CProgram::GetDataString(unsigned short column) {
  char buf[16];
  switch (column) {
    case 0: std::snprintf(buf, sizeof buf, "%d", int(GetNumKeygroups())); return buf;
    case 1: {
      const int number = GetProgramNumber() & 0xFF;
      if (number == 0) return "OFF";
      std::snprintf(buf, sizeof buf, "%d", number);
      return buf;
    }
    case 2: {
      CIntParameter* type = Param(EW26Param::kProgramType);
      return type ? std::string(*type) : std::string();
    }
    default: return "";
  }
}

// Mode 1 sorts by name, and mode 2 swaps the two names to reverse that order. Mode 7 puts lower
// types first and treats a node that is no program as type 0: a drum program of type 1 against
// type 0 gives 1 and sorts after it. Any other mode calls the two equal.
int32_t CProgram::QSCompareNodes(CNode* other) {
  if (!other || !GetParent()) return 0;
  switch (GetParent()->GetQuickSortMode()) {
    case 1: return CK34OSConnect::CompareNames(mName.c_str(), other->GetName().c_str());
    case 2: {
      const std::string mine = mName, theirs = other->GetName();
      return CK34OSConnect::CompareNames(theirs.c_str(), mine.c_str());
    }
    case 7: {
      auto* program = dynamic_cast<CProgram*>(other);
      const uchar mine = GetProgramType(), theirs = program ? program->GetProgramType() : 0;
      if (mine == theirs) return 0;
      return theirs < mine ? 1 : -1;
    }
    default: return 0;
  }
}

// A line's position is its menu index, which the text, flags and command methods below share, so
// inserting a line shifts the index of those after it. constinit has the table filled before any
// code runs, so its entries must be constant expressions.
constinit const ItemMenuLine<CProgram> CProgram::kMenu[] = {
    {.text = "Refresh", .flags = MenuAlways<CProgram>, .run = MenuRefresh<CProgram>},
    {.text = "Delete",
     .flags = MenuInBrowser<CProgram>,
     .run = MenuDelete<CProgram, CSelectedItems<CProgram>::kSelectedOnly>},
    {.text = "Rename", .batchText = "Batch Rename ...", .flags = MenuInBrowser<CProgram>, .run = MenuRename<CProgram>},
    {.text = "Save to PC ...",
     .flags = MenuAlways<CProgram>,
     .run =
         [](CProgram& p) {
           CSaveDestination asked(&p);
           if (!asked) return;
           SaveToData& data = asked.Data();
           // The session spans the whole selection, not one program, so that programs whose names
           // give the same file name can be told apart within the save.
           velmo::SaveSession session;
           // The program the menu was opened on counts even when the browser has it unselected
           // (its editor's menu): the dialog asked where that program goes.
           CSelectedItems<CProgram>(&p).Run([&data](CProgram* program) { program->SaveToFolder(&data); });
         }},
    {.text = "-"},
    {.text = "Edit",
     .flags = MenuEditTicked<CProgram, &CProgram::mpEditor>,
     .run = [](CProgram& p) { p.ShowEditor(); },
     .isDefault = true},
    {.text = "Make Active", .flags = MenuAlone<CProgram>, .run = [](CProgram& p) { p.SetCurrentOnSampler(); }},
    {.text = "-"},
    {.text = "Create New Keygroups ...",
     .flags = [](CProgram& p, bool) { return p.GetNumKeygroups() < kMaxKeygroups ? kMenuOn : kMenuOff; },
     .run =
         [](CProgram& p) {
           // A count of 0, which also stands for no dialog, ends the command without a request.
           if (const unsigned short count = AskKeygroupCount(p)) p.AddKeygroups(count);
         }},
    {.text = "Delete Current Keygroup",
     .flags =
         [](CProgram& p, bool fromEditor) {
           // Not on the last keygroup, nor on a drum program.
           if (p.GetNumKeygroups() < 2 || p.GetProgramType() == 1) return kMenuOff;
           return InEditorWithData(p, fromEditor);
         },
     .run =
         [](CProgram& p) {
           if (OS() && OS()->GetConfirmation("Are you sure you want to do this ?")) p.DeleteKeygroup(0xFFFF);
         }},
    {.text = "Copy Current Keygroup",
     .flags = InEditorWithData,
     .run =
         [](CProgram& p) {
           if (p.mpProgramData) p.mpProgramData->CopyKeygroup(0xFFFF);
         }},
    {.text = "Paste Keygroup",
     .flags = [](CProgram& p,
                 bool fromEditor) { return CProgramData::mClipboardFull ? InEditorWithData(p, fromEditor) : kMenuOff; },
     .run =
         [](CProgram& p) {
           // The question comes last in the condition, so the user is asked only when there is
           // data to paste into.
           if (p.mpProgramData && OS() && OS()->GetConfirmation("Are you sure you want to do this ?"))
             p.mpProgramData->PasteKeygroup(0xFFFF);
         }},
    {.text = "Duplicate Keygroup",
     .flags =
         [](CProgram& p, bool fromEditor) {
           return p.GetNumKeygroups() < kMaxKeygroups ? InEditorWithData(p, fromEditor) : kMenuOff;
         },
     .run =
         [](CProgram& p) {
           if (!p.mpProgramData) return;
           // The count is held to 255 before the cast to uchar; 256 would otherwise wrap to 0.
           if (const unsigned short count = AskKeygroupCount(p))
             p.mpProgramData->DuplicateKeygroup(static_cast<uchar>(std::min<unsigned short>(count, 255)), 0xFFFF);
         }},
    {.text = "Delete Blank Keygroups",
     .flags =
         [](CProgram& p, bool) {
           const bool drum = p.GetProgramType() == 1;
           return p.GetNumKeygroups() == 1 || drum ? kMenuOff : kMenuOn;
         },
     .run =
         [](CProgram& p) {
           if (p.mpDevice && p.mpDevice->GetMaster()) {
             CW26Msg msg(p.mpDevice->GetMaster(), &p, 80);
             msg.SetDataLen(CW26SysEx::MakeFolderItemMsg(msg.GetData(), 0x14, 0x43, p.mHandle, kNone, 0));
             msg.Send();
           }
           // The sync follows whatever the reply was, since it reads the count back from the unit
           // and shows what was really removed. The message above has ended with its block by
           // then.
           p.SyncKeygroups(1);
           p.RefreshView();
         }},
    {.text = "-"},
    {.text = "Search ...",
     .flags = MenuInEditor<CProgram>,
     .run = [](CProgram& p) { p.Callback(eCBSearchInNode, p.GetRelativeFolder()); }},
};

std::string CProgram::GetMenuItemText(unsigned short index) { return MenuText<CProgram>(kMenu, *this, index); }

unsigned short CProgram::GetMenuItemFlags(unsigned short index, uchar fromEditor) {
  return MenuFlags<CProgram>(kMenu, *this, index, fromEditor != 0);
}

short CProgram::GetDefaultMenuItem() { return MenuDefault<CProgram>(kMenu); }

uchar CProgram::OnMenuCommand(unsigned short index) { return MenuRun<CProgram>(kMenu, *this, index); }

uchar CProgram::OnBroadcastMessage(CInternalMsg* msg) {
  if (!msg) return 1;
  // The cast to a plain number lets the bare value 11 stand beside the named message types. It is
  // the one type answered with 0.
  switch (static_cast<uint32_t>(msg->GetType())) {
    case eIntMsgSampleRenamed:
    case eIntMsgSampleListChanged:
      // Zones refer to samples by name, so a renamed sample or a changed list makes the zones on
      // show out of date.
      if (mpProgramData) mpProgramData->RequestCurrentZones();
      break;
    case eIntMsgProgramThemeChanged:
      if (mpEditor) mpEditor->OnResourceHandleChange();
      break;
    case eIntMsgKeygroupEditMode:
      if (mpEditor) mpEditor->UpdateSharedModeButtons();
      break;
    case 11: return 0;
    default: break;
  }
  return 1;
}

// ---- Saving and loading ----

uchar CProgram::Upload(CFile* file) {
  // Only a program that arrived whole counts as saved.
  return UploadWhole(file, 6);
}

// Checks for a lost unit and a stopped operation before touching the file. A program file that
// fails ends the save with 0, and its samples are then not tried.
uchar CProgram::SaveToFolder(SaveToData* data) {
  if (!data || !data->mpPath) return 0;
  const std::string path = ProgramFilePath(*data);
  if (OS() && OS()->NotTriedWithLostUnit(this, path)) return 0;
  ThrowIfStopped(kSource, 1033);
  if (!SaveProgramFile(data, path)) return 0;
  if (data->mSaveSamples) return SaveSamplesToFolder(data);
  return 1;
}

void CProgram::SaveNodeTo(SaveToData* data) {
  // A folder save writes the program file the same way (its samples go with the samples).
  if (!data || !data->mpPath) return;
  const std::string path = ProgramFilePath(*data);
  // Unlike SaveToFolder, a stopped operation ends this quietly instead of going through
  // ThrowIfStopped, and no result is returned.
  if (OS() && (OS()->NotTriedWithLostUnit(this, path) || OS()->GetAbortOpFlag())) return;
  SaveProgramFile(data, path);
}

std::string CProgram::ProgramFilePath(const SaveToData& data) {
  // Two items whose names make the same file name in one save keep both files.
  return velmo::DistinctSavePath(CK34OSConnect::MakeFilePath(*data.mpPath, mName, eNodeProgram), this);
}

uchar CProgram::SaveProgramFile(SaveToData* data, const std::string& path) {
  // Declining to overwrite returns 1, not a failure, so SaveToFolder still goes on to the samples
  // when they were asked for.
  if (OS() && !OS()->DoOverwriteFile(path, data->mWarnOverwrite)) return 1;
  // A failed transfer leaves an earlier file of that name as it was.
  const bool ok = SaveThrough(path, [this](CFile& file) { return Upload(&file) != 0; });
  if (!ok) {
    ReportTransferFailure(this, path);
    return 0;
  }
  return 1;
}

// Reads the sample name of each keygroup's four zones, one exchange per zone, so 32 keygroups take
// 128. Names stand in order at keygroup x 4 + zone - 1: keygroup 2, zone 3 is entry 10. Keygroups
// count from 0 on the wire and zones from 1.
std::vector<std::string> CProgram::ZoneSampleNames() {
  std::vector<std::string> names;
  const unsigned short count = GetNumKeygroups();
  if (!mpDevice || !mpDevice->GetMaster()) return names;
  char noText[1] = "";
  CIntParameter temp(CParamVal(noText), nullptr, 0, 0, 0x61, 1, nullptr, nullptr, nullptr);
  for (unsigned short k = 0; k < count; ++k) {
    for (uchar zone = 1; zone <= 4; ++zone) {
      CW26Msg msg(mpDevice->GetMaster(), this, 160);
      msg.SetDataLen(CW26SysEx::MakeGetIndexedParamMsg(msg.GetData(), &temp, mHandle, k, CW26SysEx::eTypeByte, zone));
      msg.Send();
      const SW26Value* v = msg.GetReplyStatus() == 'R' ? msg.GetNextValue() : nullptr;
      // An unanswered zone adds an empty string instead of being left out, which keeps the later
      // entries at their positions.
      names.push_back(v && v->mType == CW26SysEx::eTypeString ? v->mText : std::string());
      // The abort flag is looked at after each exchange, so a long read can be left early with the
      // names gathered so far.
      if (OS() && OS()->GetAbortOpFlag()) return names;
    }
  }
  return names;
}

// Saves the samples the zones name, each once however many zones use it. A program without
// keygroups has nothing to save and returns 1; a missing samples folder returns 0.
uchar CProgram::SaveSamplesToFolder(SaveToData* data) {
  if (!data || !data->mpPath) return 0;
  SyncNumKeygroups();
  if (GetNumKeygroups() == 0) return 1;
  auto* samples = dynamic_cast<CFolderNode*>(GetRelativeFolder());
  if (!samples) return 0;
  // The saved marks say which samples this save already wrote; they never outlive it.
  struct ClearMarks {
    CFolderNode* folder;
    // As a destructor this clears the marks on a normal return and also when an exception leaves a
    // save half done.
    ~ClearMarks() { folder->ClearItemsSavedFlags(); }
  } clear{samples};
  uchar saved = 1;
  const std::vector<std::string> names = ZoneSampleNames();
  for (size_t i = 0; i < names.size(); ++i) {
    if (names[i].empty()) continue;
    auto* sample = dynamic_cast<CSample*>(samples->GetChildItemByName(names[i]));
    // A name with no matching sample in memory is passed over and does not count as a failure.
    if (!sample || sample->IsSaved()) continue;
    // The mark is set before the attempt, so a sample that fails is not tried again for a later
    // zone with the same name.
    sample->SetSaved(1);
    if (sample->SaveToFolder(data)) continue;
    saved = 0;
    // Once the unit is lost the rest are not tried but named, so its box names them all.
    if (OS() && OS()->IsOfLostUnit(this)) continue;
    // Any other failure ends the loop: the report gets the names from i + 1 on, those after the
    // sample that failed.
    ReportSamplesNotSaved<CSample>(samples, names, i + 1, *data->mpPath);
    break;
  }
  return saved;
}

// Walks the zones like ZoneSampleNames but loads each named sample from the folder as soon as its
// name is read. The result is 0 only without a samples folder or device; an abort returns 1.
uchar CProgram::LoadDependantFiles(std::string folder) {
  SyncNumKeygroups();
  if (GetNumKeygroups() == 0) return 1;
  if (!GetRelativeFolder() || !mpDevice) return 0;
  const unsigned short count = GetNumKeygroups();
  char noText[1] = "";
  CIntParameter temp(CParamVal(noText), nullptr, 0, 0, 0x61, 1, nullptr, nullptr, nullptr);
  for (unsigned short k = 0; k < count; ++k) {
    for (uchar zone = 1; zone <= 4; ++zone) {
      std::string name;
      {
        // The request ends with this block, with the name copied out, before LoadFile starts its
        // own traffic with the unit.
        CW26Msg msg(mpDevice->GetMaster(), this, 160);
        msg.SetDataLen(CW26SysEx::MakeGetIndexedParamMsg(msg.GetData(), &temp, mHandle, k, CW26SysEx::eTypeByte, zone));
        msg.Send();
        const SW26Value* v = msg.GetReplyStatus() == 'R' ? msg.GetNextValue() : nullptr;
        if (v && v->mType == CW26SysEx::eTypeString) name = v->mText;
      }
      if (COSConnect::IsValidName(name)) {
        // The name comes from the unit: it becomes one file name inside the folder.
        std::string path = CK34OSConnect::MakeFilePath(folder, name, eNodeSample);
        VelmoDownloadData load;
        // The load data holds a pointer to the local path, so path must stay alive until LoadFile
        // returns.
        load.mpPath = &path;
        load.mpDevice = GetParent();
        load.mFileCount = 0;
        load.mFileIndex = 0;
        mpDevice->LoadFile(&load, 1, 0);
      }
      if (OS() && OS()->GetAbortOpFlag()) return 1;
    }
  }
  return 1;
}

}  // namespace VELMO_NS
