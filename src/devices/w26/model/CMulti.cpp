/*
 * Keeps a multi and its parts in step with the unit through request messages, and saves it to the
 * PC or the unit's disk. A refresh asks for the part count, reads the multi's own parameters, then
 * rebuilds or refreshes the part objects. Commands that add or delete parts leave local state
 * alone until the unit answers 'D', then run that same refresh. mPartCount can be above zero while
 * mParts is still empty, so code that reaches a part has to test the array, not the count.
 */
#include "model/CMulti.h"

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <new>

#include "framework/CBusyCursor.h"
#include "disks/CExtFile.h"
#include "disks/CExtFolder.h"
#include "model/CFolderNode.h"
#include "model/CK34OSConnect.h"
#include "model/CMemMltFolder.h"
#include "model/EditorWindows.h"
#include "model/CMultiParamList.h"
#include "model/CMultiPart.h"
#include "model/CMultiPartParamList.h"
#include "model/CProgram.h"
#include "framework/CSaveDestination.h"
#include "model/CW26Device.h"
#include "protocol/CW26Msg.h"
#include "protocol/CW26SysEx.h"
#include "framework/CFile.h"
#include "framework/CSaveFile.h"
#include "framework/CHub.h"
#include "framework/CInternalMsg.h"
#include "framework/COSConnect.h"
#include "framework/CVelmoException.h"
#include "framework/CVelmoMsg.h"
#include "framework/DebugLog.h"
#include "platform/SaveNames.h"
#include "devices/common/model/CSelectedItems.h"

namespace VELMO_NS {

namespace {

// May be null, so callers test the result before using it.
COSConnect* OS() { return CHub::mpOSConnect; }

void StatusText(const std::string& text) {
  if (CNode::mpHub && OS()) OS()->OnStatusText(text);
}

}  // namespace

CMulti::CMulti(CW26Device* device, std::string name, unsigned long handle) : CMemItem(device, std::move(name), handle) {
  SetNodeType(eNodeMulti);
  mSection = 0x18;
  SetCapabilityBits(kCapRename | kCapDelete | kCapUpload);
  SetIconID(144);
  mRenameMsgType = eIntMsgNone;
}

// The folder is told first, while the multi is still whole; the editor creator then goes before
// the parameter list and the parts.
CMulti::~CMulti() {
  if (CMemMltFolder* folder = Folder()) folder->ForgetCurrentMulti(this);
  delete mpEditorCreator;
  mpEditorCreator = nullptr;
  delete mpMultiList;
  mpMultiList = nullptr;
  DeleteParts();
}

// Null when the multi has no parent or when the parent is some other kind of node.
CMemMltFolder* CMulti::Folder() const { return dynamic_cast<CMemMltFolder*>(GetParent()); }

// ---- Parts ----

CMultiPart* CMulti::GetPart(unsigned short index) const {
  // Both limits are needed. Before the parts are built mPartCount may be 16 with mParts empty:
  // index 3 passes the first test and is stopped by the second.
  if (index >= mPartCount || index >= mParts.size()) return nullptr;
  return mParts[index];
}

void CMulti::SetPartProgram(std::string name, unsigned short index) {
  if (CMultiPart* part = GetPart(index)) part->SetProgramName(std::move(name));
}

void CMulti::BroadcastToParts(CMsg* msg) {
  // A part's change may reach the unit and come back; the array does not change meanwhile.
  for (CMultiPart* part : mParts)
    if (part && part->GetPartList()) part->GetPartList()->OnBroadcast(msg);
}

// The swap empties mParts before the first delete, so code reached from a part's destructor finds
// no parts instead of dangling pointers. mPartCount is left as it was.
void CMulti::DeleteParts() {
  std::vector<CMultiPart*> parts;
  parts.swap(mParts);
  for (CMultiPart* part : parts) delete part;
}

// Replaces the whole part array, so earlier CMultiPart pointers become invalid. A count of 0
// returns before anything is deleted, and mPartCount changes once all the new parts are built.
void CMulti::CreateParts(unsigned count) {
  CBusyCursor busy;
  if (count > kMaxParts) {
    DebugLog::Out("multi %s: %u parts asked, %u built\n", mName.c_str(), count, kMaxParts);
    count = kMaxParts;
  }
  if (count == 0) return;
  DeleteParts();
  try {
    // With the room reserved, push_back cannot throw between the creation of a part and its entry
    // into the array that owns it.
    mParts.reserve(count);
    for (unsigned i = 0; i < count; ++i) {
      auto* part = new CMultiPart(mpDevice);
      mParts.push_back(part);
      // Index and multi are set before PostInit because PostInit already asks the unit for the
      // program of the part with this index.
      part->SetIndex(static_cast<unsigned short>(i));
      part->SetMulti(this);
      part->PostInit();
    }
  } catch (std::bad_alloc&) {
    throw CVelmoException("CWMulti", 256, eNVErrUnhandledMessage, eNVLevelError);
  }
  mPartCount = static_cast<unsigned short>(count);
  RefreshView();
  SetExpandFlag();
}

// Takes over a count from the unit. Without part objects it just stores the number, which keeps
// building them lazy; with parts, a different count rebuilds them all and an equal one reads each
// part again. A count of 200 is treated as 128.
void CMulti::SetPartCount(unsigned count) {
  if (count > kMaxParts) count = kMaxParts;
  if (mParts.empty()) {
    mPartCount = static_cast<unsigned short>(count);
    return;
  }
  CBusyCursor busy;
  SyncNameWithSampler();
  if (count != mPartCount) CreateParts(count);
  else
    for (CMultiPart* part : mParts) part->Refresh();
  if (mpEditorCreator) mpEditorCreator->UpdateFromNode();
}

// On failure *count is left untouched, which lets SyncDataWithDevice preset it with the old count
// and ignore the result.
bool CMulti::ReadPartCount(unsigned* count) {
  if (!mpDevice) return false;
  CW26Msg msg(mpDevice->GetMaster(), this, 80);
  msg.SetDataLen(CW26SysEx::MakeGetMultiValueMsg(msg.GetData(), kItemPartCount, mHandle));
  msg.Send();
  // Values are taken from an 'R' reply alone; with another status v stays null and the read fails.
  const SW26Value* v = msg.GetReplyStatus() == 'R' ? msg.GetNextValue() : nullptr;
  if (!v || v->mType > CW26SysEx::eType32) return false;
  uint32_t n = v->Get32();
  if (n > kMaxParts) {
    DebugLog::Out("multi %s: the unit reports %u parts, %u are used\n", mName.c_str(), n, kMaxParts);
    n = kMaxParts;
  }
  *count = n;
  return true;
}

// Addressed with kCurrentItem and not with mHandle, so the name belongs to this multi only while
// it is the unit's current one. It needs no part objects.
bool CMulti::ReadPartProgramName(unsigned part, std::string* name) {
  if (!mpDevice) return false;
  CW26Msg msg(mpDevice->GetMaster(), this, 128);
  msg.SetDataLen(CW26SysEx::MakeGetMultiPartValueMsg(msg.GetData(), kItemPartProgram, part, CW26SysEx::kCurrentItem));
  msg.Send();
  const SW26Value* v = msg.GetReplyStatus() == 'R' ? msg.GetNextValue() : nullptr;
  if (!v || v->mType != CW26SysEx::eTypeString) return false;
  *name = v->mText;
  return true;
}

// Nothing is adjusted locally: after a 'D' the new count comes from the unit itself, and after
// another status the multi stays as it is.
void CMulti::ChangeParts(CW26Msg& msg) {
  msg.Send();
  if (msg.GetReplyStatus() != 'D') return;
  SyncDataWithDevice();
  RefreshView();
}

void CMulti::AddParts(unsigned n) {
  if (!mpDevice || n == 0) return;
  // The request carries the new total, not the increase. With 120 parts and n = 20 the sum 140 is
  // cut to 128; with 128 parts already there the total does not grow and nothing is sent.
  const unsigned total = std::min<unsigned>(mPartCount + n, kMaxParts);
  if (total <= mPartCount) return;
  CW26Msg msg(mpDevice->GetMaster(), this, 80);
  msg.SetDataLen(CW26SysEx::MakeSetMultiValueMsg(msg.GetData(), kItemPartCount, CW26SysEx::eType14, total,
                                                 CW26SysEx::eTypeNone, 0, mHandle));
  ChangeParts(msg);
}

void CMulti::DeletePart(uchar index) {
  // Only a part the multi has: the unit would take any other byte as some other part.
  if (!mpDevice || index >= mPartCount) return;
  CW26Msg msg(mpDevice->GetMaster(), this, 80);
  msg.SetDataLen(CW26SysEx::MakeFolderItemMsg(msg.GetData(), CW26SysEx::eSecMultis, kItemDeletePart, mHandle,
                                              CW26SysEx::eTypeByte, index));
  ChangeParts(msg);
}

void CMulti::DeleteBlankParts() {
  if (!mpDevice) return;
  CW26Msg msg(mpDevice->GetMaster(), this, 80);
  msg.SetDataLen(CW26SysEx::MakeFolderItemMsg(msg.GetData(), CW26SysEx::eSecMultis, kItemDeleteBlankParts, mHandle,
                                              CW26SysEx::eTypeNone, 0));
  ChangeParts(msg);
}

// Stops at the shorter of the two lengths, so with no parts built it does nothing. A state byte of
// 3 sets both Solo and Mute, 2 sets Solo and clears Mute, 0 clears both.
void CMulti::ApplyPartStates(const uint8_t* states, size_t count) {
  count = std::min(count, mParts.size());
  for (size_t i = 0; i < count; ++i) {
    mParts[i]->SetSolo((states[i] & 2) ? 1 : 0);
    mParts[i]->SetMute((states[i] & 1) ? 1 : 0);
  }
}

// Takes the next value from the message, so it has to run before other code has consumed that
// value. The bytes are copied and may outlive msg.
std::vector<uint8_t> CMulti::PartStatesOf(CW26Msg& msg) {
  const SW26Value* v = msg.GetReplyStatus() == 'R' ? msg.GetNextValue() : nullptr;
  if (!v || v->mType != CW26SysEx::eTypeRest || !msg.GetReply()) return {};
  // The rest of the reply, up to its closing F7, as the reader measured it inside the reply.
  const uint32_t begin = 7 + v->mRestOffset;
  // Tested before the subtraction below, which is unsigned and would wrap to a huge count. With a
  // reply length of 30, mRestOffset 5 and mRestLen 20, begin is 12 and 18 bytes are copied.
  if (begin > msg.GetReplyLength()) return {};
  const uint32_t count = std::min<uint32_t>(v->mRestLen, msg.GetReplyLength() - begin);
  const uint8_t* states = msg.GetReply() + begin;
  return std::vector<uint8_t>(states, states + count);
}

// The parts get their new states before NotifyTarget, so whoever is notified finds Mute and Solo
// already set. Without a usable reply the parts keep their states and the notification still goes
// out.
void CMulti::ReadPartStates() {
  if (!mpDevice) return;
  CBusyCursor busy;
  CW26Msg msg(mpDevice->GetMaster(), this, 256);
  msg.SetDataLen(CW26SysEx::MakeGetMultiValueMsg(msg.GetData(), kItemPartStates, mHandle));
  msg.SetChange(0x63, kItemPartStates);
  msg.Send();
  const std::vector<uint8_t> states = PartStatesOf(msg);
  ApplyPartStates(states.data(), states.size());
  msg.NotifyTarget();
}

void CMulti::SetPartLEDs(const unsigned char* activity) {
  if (mpEditorCreator) mpEditorCreator->SetPartLEDs(activity);
}

// Sends the note once for each part that plays the program, on that part's own channel. The match
// is on the name as the part shows it, so a part showing "?Bass" is not played for a program
// called "Bass". Nothing is sent while the parts are not built.
void CMulti::AuditionProgram(CProgram* program, uchar note, uchar velocity) {
  if (!program || !mpDevice) return;
  const std::string name = program->GetName();
  for (CMultiPart* part : mParts) {
    if (part->GetName() != name) continue;
    CW26Msg msg(mpDevice->GetMaster(), this, 80);
    msg.SetKind(1);
    msg.SetDeviceID(GetDeviceID());
    msg.SetDataLen(CW26SysEx::MakeNoteMsg(msg.GetData(), note, velocity, part->GetMidiChannel()));
    msg.Send();
  }
}

// ---- Refresh ----

void CMulti::SyncDataWithDevice() {
  // Starts from the known count, so a failed read keeps it instead of dropping to zero.
  unsigned count = mPartCount;
  ReadPartCount(&count);
  StatusText("Initialising multi : " + mName);
  // Read before SetPartCount, because that call ends by updating the editor, which should then
  // find fresh multi parameters as well as fresh parts.
  if (mpMultiList) mpMultiList->ReadFromDevice();
  SetPartCount(count);
  StatusText("");
}

uchar CMulti::UpdateDataDuringUpdate() {
  SyncDataWithDevice();
  return 1;
}

// The list has to exist before the sync, which skips the multi's parameters without it. A second
// call keeps the list and just reads again.
uchar CMulti::PostInit() {
  if (!mpMultiList) mpMultiList = new CMultiParamList(this);
  SyncDataWithDevice();
  return 1;
}

// Answers 1 when expansion was asked for but the node has no child. Parts do not count as
// children, as they live in mParts.
uchar CMulti::Expand(uchar expand) {
  CNode::Expand(expand);
  return (!mpChild && expand) ? 1 : 0;
}

// Builds the parts the first time the multi becomes current, from the count stored by the last
// refresh. Parts that already exist are not read again here.
void CMulti::OnSetCurrent(uchar current) {
  if (mParts.empty() && current) CreateParts(mPartCount);
  if (mpEditorCreator) mpEditorCreator->SetActive(current != 0);
}

// ---- Menus ----

constinit const ItemMenuLine<CMulti> CMulti::kMenu[] = {
    {.text = "Refresh",
     .flags = MenuAlways<CMulti>,
     // A multi refreshes itself alone, whatever else is selected.
     .run = MenuRefresh<CMulti, CSelectedItems<CMulti>::kClickedOnly>},
    {.text = "Delete", .flags = MenuInBrowser<CMulti>, .run = MenuDelete<CMulti>},
    {.text = "Rename", .batchText = "Batch Rename ...", .flags = MenuInBrowser<CMulti>, .run = MenuRename<CMulti>},
    {.text = "Save to PC ...",
     .flags = MenuAlways<CMulti>,
     .run =
         [](CMulti& m) {
           CSaveDestination asked(&m);
           if (!asked) return;
           SaveToData& data = asked.Data();
           if (OS()) OS()->SetOverwriteFlag();
           // Declared ahead of the run so that it lasts until the whole selection is saved, making
           // all these multis one save.
           velmo::SaveSession session;
           CSelectedItems<CMulti>(&m).Run([&data](CMulti* multi) { multi->SaveToFolder(&data); });
         }},
    {.text = "-"},
    {.text = "Edit",
     .flags = MenuEditTicked<CMulti, &CMulti::mpEditorCreator>,
     .run =
         [](CMulti& m) {
           if (!m.mpEditorCreator) {
             CEditorWindows* windows = CEditorWindows::Required();
             if (!windows) return;
             // The multi's settings and part count first, then the parts, each read once: parts
             // made first were read again by the settings' refresh (twice the requests on opening).
             const bool noParts = m.mParts.empty();
             m.SyncDataWithDevice();
             // With no parts, SetPartCount returned after storing the count, so the name sync and
             // the building it skipped are done here. If parts existed, the sync above has already
             // refreshed them.
             if (noParts && m.mParts.empty()) {
               m.SyncNameWithSampler();
               m.CreateParts(m.mPartCount);
             }
             // The multi takes ownership of the creator and deletes it in its destructor; a later
             // "Edit" shows the same one again.
             m.mpEditorCreator = windows->NewMultiEditor().release();
           }
           m.mpEditorCreator->Show(&m, true);
         },
     .isDefault = true},
    {.text = "Make Active", .flags = MenuAlone<CMulti>, .run = [](CMulti& m) { m.SetCurrentOnSampler(); }},
    {.text = "-"},
    {.text = "Create Parts",
     .flags = [](CMulti& m, bool) { return m.mPartCount < kMaxParts ? kMenuOn : kMenuOff; },
     .run =
         [](CMulti& m) {
           CK34OSConnect* dialogs = m.mpDevice ? m.mpDevice->GetK34OSConnect() : nullptr;
           if (!dialogs || m.mPartCount >= kMaxParts) return;
           // The dialog is given the room that is left, for example 8 when the multi has 120
           // parts.
           const unsigned n = dialogs->DoMultiPartsCountDialog(static_cast<int>(kMaxParts - m.mPartCount));
           if (n > 0) m.AddParts(n);
         }},
    {.text = "Delete Blank Parts", .flags = MenuAlways<CMulti>, .run = [](CMulti& m) { m.DeleteBlankParts(); }},
    // Names the part the editor shows; none while it shows no part.
    {.textOf = [](CMulti& m) -> std::string {
       if (m.mCurrentPart == kNoPart) return std::string();
       char text[32];
       // mCurrentPart counts from 0 and the text from 1, so part 0 reads "Delete Part 1".
       std::snprintf(text, sizeof text, "%s %d", "Delete Part", m.mCurrentPart + 1);
       return text;
     },
     .flags = [](CMulti& m, bool) { return m.mPartCount > 1 ? kMenuOn : kMenuOff; },
     .run =
         [](CMulti& m) {
           // The bound matters because DeletePart takes one byte: 256 would be cast to 0 and
           // delete the first part.
           if (m.mCurrentPart != kNoPart && m.mCurrentPart < 256) m.DeletePart(static_cast<uchar>(m.mCurrentPart));
         }},
};

std::string CMulti::GetMenuItemText(unsigned short index) { return MenuText<CMulti>(kMenu, *this, index); }

unsigned short CMulti::GetMenuItemFlags(unsigned short index, uchar fromEditor) {
  return MenuFlags<CMulti>(kMenu, *this, index, fromEditor != 0);
}

short CMulti::GetDefaultMenuItem() { return MenuDefault<CMulti>(kMenu); }

uchar CMulti::OnMenuCommand(unsigned short index) { return MenuRun<CMulti>(kMenu, *this, index); }

// ---- List columns, folders, drops ----

std::string CMulti::GetDataString(unsigned short column) {
  char text[16];
  switch (column) {
    case 0: std::snprintf(text, sizeof text, "%d", mPartCount); return text;
    case 1: {
      if (!mpMultiList) return std::string();
      CIntParameter* p = CIntParameter::FindParameterByID(mpMultiList->GetParameterList(), CMultiParamList::kSection,
                                                          CMultiParamList::kItemProgNum);
      if (!p) return std::string();
      const int value = static_cast<int>(static_cast<uint32_t>(*p));
      if (value == 0) return "OFF";
      std::snprintf(text, sizeof text, "%03d", value);
      return text;
    }
    default: return std::string();
  }
}

CNode* CMulti::GetRelativeFolder() { return mpDevice ? mpDevice->GetFolderNodeFromType(eNodeProgramsFolder) : nullptr; }

uint32_t CMulti::GetFileType() { return FileTypeCode(".nvm"); }

// Accepts drops on the editor alone, and only from the same unit.
uchar CMulti::CanAcceptNodeDrop(CNode* node, eWindowDropType where) {
  if (!node || where != eDropOnEditor || node->GetDeviceNode() != GetDeviceNode()) return 0;
  if (node->GetNodeType() == eNodeProgram) return 1;
  // A program file on the unit's disk, told by its extension.
  auto* file = node->GetNodeType() == eNodeExtFile ? dynamic_cast<CExtFile*>(node) : nullptr;
  return file && file->IsProgramFile() ? 1 : 0;
}

// Here the multi is the item that was dragged and mpTarget is the node it landed on. The target
// must be a folder or drive of the same unit; other targets are ignored without a message.
void CMulti::OnDropped(DropData* data) {
  if (!data || !data->mpTarget || data->mpTarget->GetDeviceNode() != GetDeviceNode()) return;
  const e_VelmoNodeType type = data->mpTarget->GetNodeType();
  if (type != eNodeExtFolder && type != eNodeExtDrive) return;
  auto* folder = dynamic_cast<CExtFolder*>(data->mpTarget);
  if (!folder) return;
  StatusText("Saving multi : " + mName);
  folder->SaveItemToDisk(CExtFolder::kKindMultis, mHandle, mName, data->mFlag, data->mMove);
}

uchar CMulti::OnBroadcastMessage(CInternalMsg* msg) {
  if (!msg) return 1;
  // Parts come first: on a rename they take the new program name before the editor below is
  // updated from them.
  for (CMultiPart* part : mParts) part->OnBroadcastMessage(msg);
  if (mpEditorCreator) {
    if (msg->GetType() == eIntMsgProgramRenamed) mpEditorCreator->UpdateFromNode();
    if (msg->GetType() == eIntMsgThemeChanged) mpEditorCreator->OnResourceHandleChange();
  }
  return msg->GetType() == 10 ? 0 : 1;
}

uchar CMulti::OnEffectsChanged(CVelmoMsg* msg) {
  // Nine bytes are the least that can be examined, as d[8] is the last one read. A message that is
  // long enough answers 1 even when its bytes do not match and nothing is refreshed.
  if (!msg || !msg->GetData() || msg->GetBufferSize() < 9) return 0;
  const unsigned char* d = msg->GetData();
  if ((d[7] == 0x0C || d[7] == 0x2C) && d[8] == 0x30) {
    RefreshView();
    if (mpDevice) mpDevice->SyncEffectsEditor(this);
  }
  return 1;
}

// ---- Transfers ----

uchar CMulti::Upload(CFile* file) {
  // Only a multi that arrived whole is saved: otherwise it keeps its modified mark.
  return UploadWhole(file, 4);
}

uchar CMulti::SaveToFolder(SaveToData* data) {
  if (!data || !data->mpPath) return 0;
  // Two items whose names make the same file name in one save keep both files.
  const std::string path = velmo::DistinctSavePath(CK34OSConnect::MakeFilePath(*data->mpPath, mName, eNodeMulti), this);
  if (OS() && OS()->NotTriedWithLostUnit(this, path)) return 0;
  // Checked before the file is touched, so a stop at this point leaves the disk unchanged.
  ThrowIfStopped("CWMulti", 830);
  // Tells the application that this file could not be written.
  auto reportFailure = [&] {
    std::string failed = path;
    VelmoDownloadData report;
    report.mpPath = &failed;
    report.mpDevice = mpDevice;
    DebugLog::Out("Saving %s failed\n", path.c_str());
    Callback(eCBTransferFailed, &report);
  };
  // Declining to overwrite is not a failure: the multi's file is skipped, but its programs are
  // still saved when asked. Without an OS connection the file is written with no question.
  if (!OS() || OS()->DoOverwriteFile(path, data->mWarnOverwrite)) {
    // A failed or cancelled transfer leaves an earlier file of that name as it was.
    bool ok = false;
    try {
      ok = SaveThrough(path, [this](CFile& file) { return Upload(&file) != 0; });
    } catch (CVelmoException& e) {
      // A cancel is not reported as a failed file, yet both cases are thrown on so that the caller
      // learns of them.
      if (e.GetCode() != eNVErrOpCancelled) reportFailure();
      throw;
    }
    if (!ok) {
      reportFailure();
      return 0;
    }
  }
  if (data->mSavePrograms) return SaveProgramsToFolder(data);
  return 1;
}

// Reads the program names from the unit, so it works without part objects. A multi whose count is
// 0 or cannot be read counts as success, and the first program that fails ends the loop.
uchar CMulti::SaveProgramsToFolder(SaveToData* data) {
  unsigned count = 0;
  if (!ReadPartCount(&count) || count == 0) return 1;
  auto* programs = dynamic_cast<CFolderNode*>(GetRelativeFolder());
  if (!programs) return 0;
  uchar result = 1;
  for (unsigned p = 0; p < count && result; ++p) {
    std::string name;
    if (!ReadPartProgramName(p, &name) || name.empty()) continue;
    auto* program = dynamic_cast<CProgram*>(programs->GetChildItemByName(name));
    // Several parts may play one program. If parts 0 and 3 both name "Bass", the flag set at part
    // 0 makes part 3 skip it.
    if (!program || program->IsSaved()) continue;
    // The program's own save, which also saves its samples when asked.
    if (!program->SaveToFolder(data)) result = 0;
    program->SetSaved(1);
  }
  // The flags serve this one multi; left set, they would make the next save skip these programs.
  programs->ClearItemsSavedFlags();
  return result;
}

// Loads the program file of each part from the folder. It answers 1 even when loading is aborted
// or a program does not load.
uchar CMulti::LoadDependantFiles(std::string folder) {
  unsigned count = 0;
  if (!ReadPartCount(&count) || count == 0) return 1;
  std::string previous;
  for (unsigned p = 0; p < count; ++p) {
    std::string name;
    if (!ReadPartProgramName(p, &name)) name.clear();
    // Only a direct repeat is skipped: for parts naming A, A, B, A the file of A is loaded twice,
    // at the first and the last part.
    if (name != previous && COSConnect::IsValidName(name) && mpDevice) {
      // The name comes from the unit: MakeFilePath keeps it inside the folder.
      std::string path = CK34OSConnect::MakeFilePath(folder, name, eNodeProgram);
      VelmoDownloadData load;
      load.mpPath = &path;
      load.mpDevice = GetParent();
      mpDevice->LoadFile(&load, 1, 0);
    }
    previous = name;
    // Tested after each part, so an abort lets the current load return and then ends the loop.
    if (OS() && OS()->GetAbortOpFlag()) break;
  }
  return 1;
}

}  // namespace VELMO_NS
