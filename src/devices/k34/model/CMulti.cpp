/*
 * Represents one multi of the unit: its name, program number, parts and editor, and the commands
 * to delete, rename, save and activate it. Requests name the multi by mIndex; answers are either
 * read from the message by the method that asked or stored by OnReply and OnDone. Part objects are
 * made late: until activation or the editor needs them, only mPartCount is known. Deleting and
 * renaming act on the unit's current multi, so they select this one first. Saving writes the multi
 * and then, if asked, the programs its parts name, which it reads afresh from the unit.
 */
#include "model/CMulti.h"

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <filesystem>

#include "framework/CBusyCursor.h"
#include "framework/CFile.h"
#include "disks/CExtFile.h"
#include "model/CFolderNode.h"
#include "framework/CHub.h"
#include "framework/CInternalMsg.h"
#include "model/CK34OSConnect.h"
#include "model/CMF60.h"
#include "model/CMemMltFolder.h"
#include "model/EditorWindows.h"
#include "model/CMultiPart.h"
#include "model/CProgram.h"
#include "framework/COSConnect.h"
#include "framework/CSaveDestination.h"
#include "framework/CVelmoException.h"
#include "framework/DebugLog.h"
#include "framework/CSaveFile.h"
#include "platform/SaveNames.h"
#include "devices/common/model/CSelectedItems.h"

namespace VELMO_NS {

namespace {
bool CaseInsensitiveEqual(const std::string& a, const std::string& b) {
  // The sizes are compared first because std::equal takes its length from a alone and would
  // otherwise read past a shorter b. The casts matter too: std::tolower is undefined for a
  // negative char.
  return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
           return std::tolower(static_cast<unsigned char>(x)) == std::tolower(static_cast<unsigned char>(y));
         });
}
// Can be null, so the callers test it before use.
COSConnect* OSC() { return CHub::mpOSConnect; }
// Most parts a multi of the unit has (the part-count reply is one byte, value + 1).
constexpr unsigned kMaxParts = 128;

}  // namespace

CMulti::CMulti(CK34Device* master) : CK34Device(master) {
  mName = "--";
  mNodeType = eNodeMulti;
  mCaps = kCapRename | kCapDelete | kCapUpload;  // 11
  mIconID = 144;
}

CMulti::~CMulti() {
  // The folder drops its reference first, while this object is still whole. The editor goes next,
  // before the parts it was opened on.
  if (auto* folder = dynamic_cast<CMemMltFolder*>(mpParent)) folder->ForgetMulti(this);
  delete mpEditorCreator;
  mpEditorCreator = nullptr;
  DeleteParts();
}

uint32_t CMulti::GetFileType() { return FileTypeCode(".nvm"); }

void CMulti::SetIndex(unsigned short index) {
  mIndex = index;
  // Each part holds its own copy of the multi number, which must follow when a deletion elsewhere
  // renumbers this multi.
  for (CMultiPart* part : mParts) part->SetMultiNumber(index);
}

uchar CMulti::PostInit() {
  // The index must be set before this call; with kNoItemIndex the sync returns at once and the
  // multi keeps the name "--".
  SyncDataWithDevice();
  return 1;
}

uchar CMulti::Expand(uchar expand) {
  CNode::Expand(expand);
  return !mpChild && expand ? 1 : 0;
}

// ---- Reading ----

bool CMulti::ReadPartCount(unsigned short* count) {
  CVelmoMsg msg(this, 80, 0);
  if (!SendK34Request(this, msg, [&](uint8_t* b, size_t c) { return mSysExBuilder.MakeGetPartCountMsg(b, c, mIndex); }))
    return false;
  // The unit sends the count less one: a byte of 0 means 1 part, 127 means 128 parts, and 128 is
  // refused.
  const auto value = CNorvQ7750SysEx::ReadByte(ReplyIn(&msg), kSecMulti, 0x44);
  // A byte beyond what the unit can hold is no part count.
  if (!value || *value + 1u > kMaxParts) return false;
  *count = static_cast<unsigned short>(*value + 1);
  return true;
}

bool CMulti::ReadPartProgramName(unsigned short part, std::string* name) {
  CVelmoMsg msg(this, 80, 0);
  if (!SendK34Request(
          this, msg, [&](uint8_t* b, size_t c) { return mSysExBuilder.MakeGetPartProgramNameMsg(b, c, mIndex, part); }))
    return false;
  const COlderReply r = ReplyIn(&msg);
  if (!r.Answers(COlderReply::kData, kSecMulti, 0x45)) return false;
  const auto first = r.Byte(0);
  if (!first) return false;
  // A zero first byte is a valid answer with an empty name: the method still returns true, and the
  // callers skip that part. False is kept for a request or reply that failed.
  name->clear();
  if (*first != 0)
    if (auto text = r.Name(0)) *name = *text;
  return true;
}

void CMulti::SyncDataWithDevice() {
  if (mIndex == kNoItemIndex) return;
  CVelmoMsg msg(this, 80, 1);
  // Each request stands alone. If the count cannot be read, the known count goes on to
  // UpdateParts, and a failed program number leaves the old one in place.
  unsigned short count = mPartCount;
  if (SendK34Request(this, msg,
                     [&](uint8_t* b, size_t c) { return mSysExBuilder.MakeGetPartCountMsg(b, c, mIndex); })) {
    const auto value = CNorvQ7750SysEx::ReadByte(ReplyIn(&msg), kSecMulti, 0x44);
    if (value && *value + 1u <= kMaxParts) count = static_cast<unsigned short>(*value + 1);
  }
  if (SendK34Request(this, msg,
                     [&](uint8_t* b, size_t c) { return mSysExBuilder.MakeGetMultiProgNumMsg(b, c, mIndex); })) {
    // A multi without a program number is stored as 0, which the list shows as "OFF".
    if (auto prog = CNorvQ7750SysEx::ReadProgNum(ReplyIn(&msg), kSecMulti, 0x41))
      mProgNum = prog->present ? static_cast<unsigned short>(prog->number) : 0;
  }
  // The name is not read here: OnReply stores it under 0x43. It is asked for before the status
  // line so that the line can show the fresh name.
  SendK34Request(this, msg, [&](uint8_t* b, size_t c) { return mSysExBuilder.MakeGetMultiNameMsg(b, c, mIndex); });
  K34StatusText("Initialising multi : " + mName);
  UpdateParts(count);
  K34StatusText("");
}

void CMulti::RequestNameFromDevice() {
  if (mIndex == kNoItemIndex) return;
  CVelmoMsg msg(this, 80, 1);
  AskK34Name(this, mName, msg, [&](uint8_t* b, size_t c) { return mSysExBuilder.MakeGetMultiNameMsg(b, c, mIndex); });
}

uchar CMulti::OnReply(CVelmoMsg* msg) {
  const COlderReply r = ReplyIn(msg);
  // Both section codes are accepted for a multi; a reply from any other section belongs to another
  // node.
  if (r.Section() != kSecMultis && r.Section() != kSecMulti) VELMO_THROW(eNVErrUnhandledMessage, eNVLevelError);
  switch (r.Op()) {
    case 0x43:
      if (auto name = r.Name(0)) mName = *name;
      break;
    case 0x48: {
      // One byte per part, only for the parts there are and the bytes the reply holds.
      const auto status = CNorvQ7750SysEx::ReadPartStatus(r, mParts.size());
      for (size_t i = 0; i < status.size(); ++i) {
        // Bit 1 is solo and bit 0 is mute: a byte of 2 gives solo on and mute off, 3 gives both
        // on. Parts beyond the end of the reply keep their state.
        mParts[i]->SetSoloField((status[i] >> 1) & 1);
        mParts[i]->SetMuteField(status[i] & 1);
      }
      if (mpEditorCreator) mpEditorCreator->UpdateFromNode();
      break;
    }
    // The program number and part count are taken from the message by the methods that asked, so
    // there is nothing to store.
    case 0x41:
    case 0x44: break;
    default: VELMO_THROW(eNVErrUnhandledMessage, eNVLevelError);
  }
  return 1;
}

uchar CMulti::OnDone(CVelmoMsg* msg) {
  const COlderReply r = ReplyIn(msg);
  if (!r.Valid()) return 0;
  // mName changes only when the unit confirms, and takes the name Rename left in mPendingName
  // before sending.
  if ((r.Section() == kSecMultis || r.Section() == kSecMulti) && r.Op() == 0x30) {
    // The name as the unit stores it, so that the list and the unit keep matching.
    mName = CNorvQ7750SysEx::UnitName(mPendingName);
    RefreshView();
    if (mpMasterDevice) mpMasterDevice->SyncMF60Editor(this);
  }
  return 1;
}

// ---- Parts ----

CMultiPart* CMulti::GetPart(unsigned short i) const {
  // mPartCount can be known before any part exists, and can differ from the list while MakeParts
  // is still filling it, so all three conditions are needed.
  if (!mPartsMade || i >= mPartCount || i >= mParts.size()) return nullptr;
  return mParts[i];
}

void CMulti::DeleteParts() {
  // The groups point at the parts: they go first.
  mGroups.fill(nullptr);
  for (CMultiPart* part : mParts) delete part;
  mParts.clear();
  // mPartCount stays as it was, so the parts can be made again from it later.
  mPartsMade = false;
}

void CMulti::UpdateParts(unsigned short count) {
  // Parts nobody has needed yet are not created by a mere refresh; only the count is remembered.
  if (!mPartsMade) {
    mPartCount = count;
    return;
  }
  CBusyCursor busy;
  CVelmoMsg msg(this, 80, 1);
  SendK34Request(this, msg, [&](uint8_t* b, size_t c) { return mSysExBuilder.MakeGetMultiNameMsg(b, c, mIndex); });
  // With an unchanged count the part objects are kept and refreshed in place. A different count
  // replaces all of them, so part pointers must not be held across this call.
  if (count == mPartCount) {
    for (CMultiPart* part : mParts) part->Refresh();
    if (mpEditorCreator) mpEditorCreator->UpdateFromNode();
  } else {
    MakeParts(count);
  }
}

void CMulti::MakeParts(unsigned short count) {
  const unsigned n = std::min<unsigned>(count, kMaxParts);
  // A count of zero changes nothing: parts already made stay as they are.
  if (n == 0) return;
  CBusyCursor busy;
  DeleteParts();
  mParts.reserve(n);
  mPartsMade = true;
  CVelmoMsg msg(this, 80, 1);
  // The multi is made current on the unit before its parts start to load.
  SendK34Request(this, msg, [&](uint8_t* b, size_t c) { return mSysExBuilder.MakeSelectMultiMsg(b, c, mIndex); });
  for (unsigned i = 0; i < n; ++i) {
    auto* part = new CMultiPart(GetMaster());
    mParts.push_back(part);
    part->SetIndex(static_cast<unsigned short>(i));
    part->SetMultiNumber(mIndex);
    part->SetOwner(this);
    // Comes last, so that the part already has its index, multi number and owner when it
    // initialises.
    part->PostInit();
  }
  mPartCount = static_cast<unsigned short>(n);
  RefreshView();
  SetExpandFlag();
}

void CMulti::SetActive(bool active) {
  const uchar value = active ? 1 : 0;
  // Returning on an unchanged value spares the unit a needless load of the parts.
  if (value == mActive) return;
  mActive = value;
  if (!mPartsMade) MakeParts(mPartCount);
  if (mpEditorCreator) mpEditorCreator->SetActive(active);
}

void CMulti::OnNotification(const uint8_t* block) {
  if (mpEditorCreator && block) mpEditorCreator->SetPartLEDs(block);
}

CMultiPart* CMulti::GetGroupHead(short group) const {
  // A group number outside the range, such as a negative one for no group, gives null, so loops
  // over the group simply do nothing.
  return group >= 0 && group < CMultiPart::kGroupCount ? mGroups[static_cast<size_t>(group)] : nullptr;
}

uchar CMulti::MovePartToGroup(CMultiPart* part, short oldGroup, short newGroup) {
  if (!part) return 0;
  // Each group is a singly linked list whose head is in mGroups. With A, B, C in group 0, moving B
  // to an empty group 1 links A to C, clears B's link and makes B the head of group 1. An
  // out-of-range old group skips the removal and an out-of-range new group skips the insertion.
  // The part's own group number is not changed here.
  if (oldGroup >= 0 && oldGroup < CMultiPart::kGroupCount) {
    CMultiPart*& head = mGroups[static_cast<size_t>(oldGroup)];
    if (head == part) {
      // The head has no predecessor to relink, so the group's entry itself moves on to the next
      // part.
      head = part->GetNextInGroup();
    } else {
      for (CMultiPart* p = head; p; p = p->GetNextInGroup())
        if (p->GetNextInGroup() == part) {
          p->SetNextInGroup(part->GetNextInGroup());
          break;
        }
    }
    part->SetNextInGroup(nullptr);
  }
  if (newGroup >= 0 && newGroup < CMultiPart::kGroupCount) {
    CMultiPart*& head = mGroups[static_cast<size_t>(newGroup)];
    part->SetNextInGroup(nullptr);
    if (!head) {
      head = part;
    } else {
      // New members go to the end, so the head stays the same while others join.
      CMultiPart* last = head;
      while (last->GetNextInGroup() && last != part) last = last->GetNextInGroup();
      if (last != part) last->SetNextInGroup(part);  // never twice in one list
    }
  }
  return 1;
}

void CMulti::ApplyDeltaToGroup(uint8_t kind, CMultiPart* source, short delta) {
  if (!source) return;
  // The source is left out: in a group A, B, C, a delta of 5 from B is applied to A and C only. A
  // source in no group has no head and affects nobody.
  for (CMultiPart* p = GetGroupHead(source->GetGroup()); p; p = p->GetNextInGroup())
    if (p != source) p->ApplyDelta(kind, delta);
}

void CMulti::RequestPartStatus() {
  if (!mPartsMade) return;
  CBusyCursor busy;
  // The reply has one byte for each part, up to 128, so this message is given 256 where the other
  // requests make do with 80. OnReply spreads the bytes over the parts under 0x48.
  CVelmoMsg msg(this, 256, 1);
  SendK34Request(this, msg, [&](uint8_t* b, size_t c) { return mSysExBuilder.MakeGetAllPartsMsg(b, c, mIndex); });
}

void CMulti::SetPartProgramByName(const std::string& name, unsigned short part) {
  if (CMultiPart* p = GetPart(part)) p->SetProgramByName(name);
}

std::string CMulti::GetFXPresetName(size_t channel) const {
  return channel < kFXChannels ? mFXPresetNames[channel] : std::string();
}

void CMulti::SetFXPresetName(size_t channel, const std::string& name) {
  if (channel >= kFXChannels) return;
  mFXPresetNames[channel] = name;
  // The name and its changed mark are set together, so a channel given the same name again is
  // marked as well.
  mFXPresetChanged[channel] = 1;
}

void CMulti::AuditionProgram(CNode* program, uint8_t note, uint8_t velocity) {
  if (!program || !mPartsMade || !mpMasterDevice) return;
  for (CMultiPart* part : mParts) {
    // A part goes by the name of its program, so the match is by name. Every matching part sounds
    // on its own MIDI channel: two parts with this program on channels 1 and 2 send two notes.
    if (part->GetName() != program->GetName()) continue;
    CVelmoMsg msg(this, 64, 0);
    const int n =
        mSysExBuilder.MakeNoteOnMsg(msg.GetData(), msg.GetBufferSize(), note, velocity, part->GetMidiChannel());
    // A note that could not be built for one part does not silence the remaining ones.
    if (n <= 0) continue;
    msg.SetKind(1);
    msg.SetDataLen(static_cast<uint32_t>(n));
    mpMasterDevice->SendIOMessage(&msg, 0);
  }
}

// ---- Item commands ----

uchar CMulti::DeleteDeviceItem() {
  // The delete command carries no number and removes whatever multi is current, which is why the
  // selection must succeed first.
  const unsigned short index = mIndex;
  CVelmoMsg msg(this, 80, 1);
  if (!SendK34Request(this, msg, [&](uint8_t* b, size_t c) { return mSysExBuilder.MakeSelectMultiMsg(b, c, index); }))
    return 0;
  if (msg.GetStatus() == COlderReply::kError) return 0;  // that multi is not there: delete nothing
  SendK34Request(this, msg, [](uint8_t* b, size_t c) { return mSysExBuilder.MakeDeleteCurrentMultiMsg(b, c); });
  if (msg.GetStatus() != COlderReply::kDone) return 0;
  // Reached only after the unit reported the deletion done. Renumbering after a failed one would
  // make the other items address the wrong multis.
  ShiftIndexesAfterDelete(this, index);
  // With no index, later syncs, renames and uploads return early instead of reaching the multi
  // that now has the old number.
  SetIndex(kNoItemIndex);
  return 1;
}

void CMulti::Rename(std::string name) {
  if (mIndex == kNoItemIndex) return;
  // A name that shows nothing would leave an item nobody can find or tell apart.
  if (!COSConnect::IsValidName(name)) return RefreshView();
  // Must be set before anything is sent, since OnDone takes the confirmed name from here.
  mPendingName = std::move(name);
  CVelmoMsg msg(this, 80, 1);
  const unsigned short index = mIndex;
  if (!SendK34Request(this, msg, [&](uint8_t* b, size_t c) { return mSysExBuilder.MakeSelectMultiMsg(b, c, index); }))
    return;
  // The unit ignores a rename to the same name: a change of case goes through another name.
  if (CaseInsensitiveEqual(mPendingName, mName))
    SendK34Request(this, msg,
                   [](uint8_t* b, size_t c) { return mSysExBuilder.MakeRenameCurrentMultiMsg(b, c, "#B#S#B#H#H#"); });
  // For "Strings" to "STRINGS" this is the second rename. mPendingName held the final name during
  // the first one too, so OnDone does not put the in-between name in the list.
  const std::string pending = mPendingName;
  SendK34Request(this, msg,
                 [&](uint8_t* b, size_t c) { return mSysExBuilder.MakeRenameCurrentMultiMsg(b, c, pending); });
  if (msg.GetStatus() == COlderReply::kError)
    WarnUser("Couldn't rename the multi, possibly due to invalid characters in the name", 0);
  RefreshView();
}

uchar CMulti::Upload(CFile* file) {
  if (!file || !mpMasterDevice || mIndex == kNoItemIndex) return 0;
  CVelmoMsg msg(this, 80, 0);
  msg.SetKind(4);
  msg.SetDeviceID(GetDeviceID());
  msg.SetItemHandle(mIndex);
  // The file travels in the reply pointer: whoever handles a message of kind 4 must treat it as a
  // CFile and not as a byte buffer. The file still belongs to the caller.
  msg.SetReply(reinterpret_cast<unsigned char*>(file));
  mpMasterDevice->SendIOMessage(&msg, 0);
  // Only a multi that arrived whole counts as saved.
  return msg.GetStatus() == COlderReply::kDone ? 1 : 0;
}

void CMulti::ReportFailedSave(const std::string& path) {
  // The report needs a pointer to a string it may change, hence the copy. Both live only until
  // Callback returns, so a receiver must not keep the pointers.
  std::string failed = path;
  VelmoDownloadData report;
  report.mpPath = &failed;
  report.mpDevice = mpMasterDevice;
  DebugLog::Out("Saving %s failed\n", path.c_str());
  Callback(eCBTransferFailed, &report);
}

uchar CMulti::SaveTo(SaveToData* data) {
  if (!data || !data->mpPath) return 0;
  // Two items whose names make the same file name in one save keep both files.
  const std::string path = velmo::DistinctSavePath(CK34OSConnect::MakeFilePath(*data->mpPath, mName, eNodeMulti), this);
  if (OSC() && OSC()->NotTriedWithLostUnit(this, path)) return 0;
  // A cancel is thrown and not returned as 0, so that callers can tell it from a save that failed.
  if ((OSC() && OSC()->GetAbortOpFlag()) || EscapePressed()) VELMO_THROW(eNVErrOpCancelled, eNVLevelError);
  // Declining to overwrite skips only the multi file: the programs below are still saved if asked
  // for, and the result counts as success.
  if (!OSC() || OSC()->DoOverwriteFile(path, data->mWarnOverwrite)) {
    // The multi goes into a new file beside the target that takes the target's place only once
    // it arrived whole: a failed or cancelled save leaves no partial file and keeps an older
    // file of that name.
    uchar ok = 0;
    bool cancelled = false;
    try {
      ok = SaveThrough(path, [this](CFile& file) { return Upload(&file) != 0; }) ? 1 : 0;
    } catch (CVelmoException& e) {
      // Only a cancel is passed on, after the handler has ended. Other errors become a failed
      // save, which is reported for this path.
      cancelled = e.GetCode() == eNVErrOpCancelled;
      ok = 0;
    }
    if (cancelled) VELMO_THROW(eNVErrOpCancelled, eNVLevelError);
    if (!ok) {
      ReportFailedSave(path);
      return 0;
    }
  }
  if (data->mSavePrograms) return SaveProgramsTo(data);
  return 1;
}

uchar CMulti::SaveProgramsTo(SaveToData* data) {
  CBusyCursor busy;
  unsigned short count = 0;
  // The multi itself is already dealt with, so an unreadable part count or an absent programs
  // folder is not counted as a failure.
  if (!ReadPartCount(&count)) return 1;
  CNode* programs = GetRelativeFolder();
  if (!programs) return 1;
  // The saved marks last for this save only, however it ends (a cancel throws): a mark left
  // behind would make the next save skip that program.
  struct ClearMarks {
    CNode* folder;
    ~ClearMarks() {
      if (auto* f = dynamic_cast<CFolderNode*>(folder)) f->ClearItemsSavedFlags();
    }
  } clearMarks{programs};
  for (unsigned short p = 0; p < count; ++p) {
    std::string name;
    // Names are read from the unit and not from mParts, so this works for a multi whose parts were
    // never made. Unreadable and empty parts are passed over.
    if (!ReadPartProgramName(p, &name) || name.empty()) continue;
    // Only a program item saves itself as a program file here.
    auto* program = dynamic_cast<CProgram*>(programs->GetChildItemByName(name));
    if (!program || program->IsSaved()) continue;
    // The program's own save (which also saves its samples when asked); the first program
    // that fails ends the save. A program used by several parts is saved once.
    if (!program->SaveToPC(data)) return 0;
    program->SetSaved(1);
  }
  return 1;
}

uchar CMulti::LoadDependantFiles(std::string folder) {
  // The result is 1 on every path: a program that does not load leaves the multi file's own load a
  // success.
  if (!mpMasterDevice) return 1;
  unsigned short count = 0;
  if (!ReadPartCount(&count)) return 1;
  for (unsigned short p = 0; p < count; ++p) {
    std::string name;
    if (!ReadPartProgramName(p, &name) || name.empty()) continue;
    // The name comes from the unit: MakeFilePath keeps it one component inside the folder.
    std::string path = CK34OSConnect::MakeFilePath(folder, name, eNodeProgram);
    VelmoDownloadData load;
    load.mpPath = &path;
    load.mpDevice = GetParent();
    load.mFileCount = 0;
    load.mFileIndex = 0;
    // A program the unit breaks off is reported as that program file's failure; the multi
    // file that named it is in.
    mpMasterDevice->LoadDependantFile(&load);
  }
  return 1;
}

void CMulti::SetCurrentOnSampler() {
  if (mIndex == kNoItemIndex) return;
  // Mode 0 is multi mode. From another mode and with this multi inactive, the order is: open the
  // bracket, set mode 0, select the multi, close the bracket, then CheckCurrents(0).
  int mode = GetPlayMode();
  // A unit already in multi mode with this multi active has nothing to change: no bracket
  // around an empty group.
  if (mode != 0 || !mActive) {
    CVelmoMsg msg(this, 80, 0);
    SendK34Request(this, msg, [](uint8_t* b, size_t c) { return mSysExBuilder.MakeRequestBracketMsg(b, c, 1); });
    // If the mode cannot be set, -1 goes to CheckCurrents, so a mode the unit did not take is not
    // passed off as known.
    if (mode != 0) mode = SetPlayMode(0) ? 0 : -1;
    if (!mActive)
      SendK34Request(this, msg, [&](uint8_t* b, size_t c) { return mSysExBuilder.MakeSelectMultiMsg(b, c, mIndex); });
    SendK34Request(this, msg, [](uint8_t* b, size_t c) { return mSysExBuilder.MakeRequestBracketMsg(b, c, 0); });
  }
  // The play mode is known when the unit was or has just been put in multi mode: the check
  // need not ask again.
  if (mpMasterDevice) mpMasterDevice->CheckCurrents(mode);
}

CNode* CMulti::GetRelativeFolder() {
  // The search starts at the device's first child and takes the first programs folder found;
  // callers must allow for null.
  return mpMasterDevice ? CNode::FindFirstNode(eNodeProgramsFolder, mpMasterDevice->GetChild()) : nullptr;
}

uchar CMulti::CanAcceptNodeDrop(CNode* node, eWindowDropType where) {
  // Only drops on the editor count, and only from the same device: a program in its memory or a
  // program file on one of its disks.
  if (!node || where != eDropOnEditor || node->GetDeviceNode() != GetDeviceNode()) return 0;
  if (node->GetNodeType() == eNodeProgram) return 1;
  auto* file = dynamic_cast<CExtFile*>(node);
  return file && file->IsProgramFile() ? 1 : 0;
}

uchar CMulti::OnBroadcastMessage(CInternalMsg* msg) {
  // The parts get the message first, even when no editor is open.
  for (CMultiPart* part : mParts) part->OnBroadcastMessage(msg);
  if (!mpEditorCreator || !msg) return 0;
  switch (msg->GetType()) {
    // The editor shows programs by name, so a rename or a changed list makes its display out of
    // date.
    case eIntMsgProgramRenamed:
    case eIntMsgProgramListChanged: mpEditorCreator->UpdateFromNode(); break;
    case eIntMsgThemeChanged: mpEditorCreator->OnResourceHandleChange(); break;
    default: break;
  }
  return 0;
}

// ---- Menu ----

constinit const ItemMenuLine<CMulti> CMulti::kMenu[] = {
    {.text = "Refresh",
     .flags = MenuAlways<CMulti>,
     // A multi refreshes itself alone, whatever else is selected.
     .run = MenuRefresh<CMulti, CSelectedItems<CMulti>::kClickedOnly>},
    {.text = "Delete",
     .flags = MenuInBrowser<CMulti>,
     .run = MenuDelete<CMulti, CSelectedItems<CMulti>::kSelectedOnly>},
    {.text = "Rename", .batchText = "Batch Rename ...", .flags = MenuInBrowser<CMulti>, .run = MenuRename<CMulti>},
    {.text = "Save to PC ...", .flags = MenuAlways<CMulti>, .run = [](CMulti& m) { m.SaveSelectedToPC(); }},
    {.text = "-"},
    {.text = "Edit",
     .flags = MenuEditTicked<CMulti, &CMulti::mpEditorCreator>,
     .run =
         [](CMulti& m) {
           if (!m.mpEditorCreator) {
             CEditorWindows* windows = CEditorWindows::Required();
             if (!windows) return;
             // The parts have to exist before the editor is shown, as it displays them.
             if (!m.mPartsMade) m.MakeParts(m.mPartCount);
             // From here the multi owns the editor, and its destructor deletes it. The editor is
             // made once; later Edit commands show the same one again.
             m.mpEditorCreator = windows->NewMultiEditor().release();
             // A new editor has missed earlier calls of SetActive, so it is given the present
             // state.
             m.mpEditorCreator->SetActive(m.mActive != 0);
           }
           m.mpEditorCreator->Show(&m, true);
         },
     .isDefault = true},
    {.text = "Make Active", .flags = MenuAlone<CMulti>, .run = [](CMulti& m) { m.SetCurrentOnSampler(); }},
    // Hidden on a unit that reports its effects board missing.
    {.textOf = [](CMulti& m) -> std::string {
       CMF60* board = m.mpMasterDevice ? m.mpMasterDevice->GetMF60() : nullptr;
       // An empty text hides the line. With no device or no board object nothing is known to be
       // missing, so the line stays.
       return board && !board->IsBoardPresent() ? "" : "Effects ...";
     },
     .flags = MenuAlways<CMulti>,
     .run =
         [](CMulti& m) {
           // The multi is made current before the effects editor opens on it.
           m.SetCurrentOnSampler();
           if (m.mpMasterDevice) m.mpMasterDevice->ShowEffectsEditor(&m);
         }},
};

// Text, flags, default item and command all go by the position in kMenu, so a line can be moved or
// added there without touching these methods.
std::string CMulti::GetMenuItemText(unsigned short index) { return MenuText<CMulti>(kMenu, *this, index); }

unsigned short CMulti::GetMenuItemFlags(unsigned short index, uchar fromEditor) {
  return MenuFlags<CMulti>(kMenu, *this, index, fromEditor != 0);
}

short CMulti::GetDefaultMenuItem() { return MenuDefault<CMulti>(kMenu); }

uchar CMulti::OnMenuCommand(unsigned short index) { return MenuRun<CMulti>(kMenu, *this, index); }

std::string CMulti::GetDataString(unsigned short column) {
  switch (column) {
    // Known from the unit even while no part objects exist.
    case 0: return std::to_string(mPartCount);
    case 1: return mProgNum ? std::to_string(mProgNum) : "OFF";
    default: return "";
  }
}

void CMulti::SaveSelectedToPC() {
  CSaveDestination asked(this, 1, 1);
  if (!asked) return;
  SaveToData& data = asked.Data();
  // Set once for the whole batch and not for each multi, so that an answer about overwriting can
  // hold for the files that follow.
  if (OSC()) OSC()->SetOverwriteFlag();
  // Must enclose the whole run: DistinctSavePath keeps equal file names apart within one save,
  // which here covers all selected multis.
  velmo::SaveSession session;
  CSelectedItems<CMulti>(this).Run([&data](CMulti* multi) { multi->SaveTo(&data); });
}

void CMulti::OnDropped(DropData* drop) { SaveMemoryItemOnDrop(this, drop, 1, mIndex, "Saving multi : "); }

}  // namespace VELMO_NS
