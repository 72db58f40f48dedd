/*
 * Represents one program in the unit's memory and turns menu commands, drops and edits into
 * requests to the unit. mIndex addresses the program, and kNoItemIndex marks one that is no longer
 * there. The unit reads the name, renames and deletes on its current program, so those paths
 * select this program first and stop if that fails. Name and keygroup count come back through
 * OnReply while a request runs, and the calling method then judges the message status. The
 * keygroup data is made on first use and the editor shows it, so the two are refreshed together
 * and the editor is destroyed first.
 */
#include "model/CProgram.h"

#include <strings.h>
#include <cstring>

#include <algorithm>
#include <cstdio>
#include <memory>
#include <vector>

#include "controls/CContainerFrame.h"
#include "framework/CBusyCursor.h"
#include "framework/CFile.h"
#include "model/CFolderNode.h"
#include "framework/CHub.h"
#include "framework/CInternalMsg.h"
#include "model/CK34OSConnect.h"
#include "model/CKeygroupData.h"
#include "model/CMulti.h"
#include "framework/COSConnect.h"
#include "framework/CSaveDestination.h"
#include "framework/DebugLog.h"
#include "model/CMemPrgFolder.h"
#include "model/CProgramData.h"
#include "model/EditorWindows.h"
#include "model/CSample.h"
#include "disks/CExtFile.h"
#include "framework/CVelmoException.h"
#include "model/ItemRename.h"
#include "platform/SaveNames.h"
#include "devices/common/model/CSelectedItems.h"
#include "devices/common/model/NotSavedFiles.h"

namespace VELMO_NS {

namespace {

constexpr const char* kConfirm = "Are you sure you want to do this ?";

// The result can be null, so callers test it before use.
COSConnect* OS() { return CHub::mpOSConnect; }

// Asks how many keygroups to add, within what the program still has room for; 0 when none.
unsigned short AskKeygroupCount(CProgram& p) {
  const size_t count = p.GetKeygroupCount();
  // A full program gets 0 without a dialog being opened.
  if (count >= CProgram::kMaxKeygroups) return 0;
  CK34OSConnect* services = p.GetK34OSConnect();
  if (!services) return 0;
  const unsigned short n = services->DoKeygroupCountDlg(static_cast<short>(CProgram::kMaxKeygroups - count));
  // An answer above the free room counts as none; it is not cut down to fit.
  return n <= CProgram::kMaxKeygroups - count ? n : 0;
}

}  // namespace

CProgram::CProgram(CK34Device* master) : CK34Device(master) {
  // Placeholder until the unit's name has been read.
  mName = "--";
  mNodeType = eNodeProgram;
  mCaps = kCapRename | kCapDelete | kCapUpload;  // 11
  mIconID = 10014;
}

CProgram::~CProgram() {
  // The editor goes first: it shows the program data.
  delete mpEditorCreator;
  mpEditorCreator = nullptr;
  mpData.reset();
  // The cast gives null for a missing parent or another kind of folder, and then nobody is told.
  if (auto* folder = dynamic_cast<CMemPrgFolder*>(mpParent)) folder->ForgetProgram(this);
}

uchar CProgram::PostInit() {
  CBusyCursor busy;
  SyncDataWithDevice();
  return 1;
}

// Reads name, keygroup count and program number in turn. A request that fails leaves its old value
// in place and does not stop the ones after it.
void CProgram::SyncDataWithDevice() {
  CBusyCursor busy;
  RequestNameFromDevice();
  K34StatusText("Initialising program : " + mName);
  const unsigned short index = mIndex;
  if (index != kNoItemIndex) {
    CVelmoMsg msg(this, 128, 1);
    if (SendK34Request(this, msg,
                       [&](uint8_t* b, size_t c) { return mSysExBuilder.MakeGetKeygroupCountMsg(b, c, index); }) &&
        msg.GetStatus() == COlderReply::kData) {
      // OnReply has already stored the new keygroup count by now, so the data object is brought in
      // line with it before the editor redraws.
      if (mpData) mpData->SyncFromUnit();
      if (mpEditorCreator) mpEditorCreator->UpdateFromNode();
    }
    // An entry marked as not present is stored as 0, which GetDataString shows as "OFF". An
    // unreadable reply keeps the old number.
    if (SendK34Request(this, msg, [&](uint8_t* b, size_t c) { return mSysExBuilder.MakeGetProgNumMsg(b, c, index); }))
      if (auto prog = CNorvQ7750SysEx::ReadProgNum(ReplyIn(&msg), kSecProgramRecords, 0))
        mProgNum = prog->present ? static_cast<unsigned short>(prog->number) : 0;
  }
  K34StatusText("");
  RefreshView();
}

// As a side effect this program becomes the unit's current one. RenameCurrent and the delete
// request rely on the same kind of selection.
void CProgram::RequestNameFromDevice() {
  const unsigned short index = mIndex;
  if (index == kNoItemIndex) return;
  CVelmoMsg msg(this, 80, 1);
  if (!SendK34Request(this, msg, [&](uint8_t* b, size_t c) { return mSysExBuilder.MakeSelectProgramMsg(b, c, index); }))
    return;
  // The name comes from the unit's current program: when this one could not be selected,
  // that would be another program's name.
  if (msg.GetStatus() == COlderReply::kError) return;
  AskK34Name(this, mName, msg, [](uint8_t* b, size_t c) { return mSysExBuilder.MakeGetCurrentProgramNameMsg(b, c); });
}

uchar CProgram::OnReply(CVelmoMsg* msg) {
  const COlderReply r = ReplyIn(msg);
  switch (r.Section()) {
    case kSecPrograms:
    case kSecProgram:
      // Op 0x13 with the name and op 0x14 with the keygroup count are the two replies that change
      // the node; the others listed here are only accepted, so that they do not throw.
      if (r.Op() == 0x13)
        if (auto name = r.Name(0)) mName = *name;
      // The count is taken from a data reply only, so another status cannot overwrite it with an
      // unrelated byte.
      if (r.Op() == 0x14 && r.IsData())
        if (auto count = r.Byte(0)) SetKeygroupCount(*count);
      return 1;
    case kSecZoneRecords:
    case kSecKeygroupRecords: return 1;
    case kSecProgramRecords:
      // These ops are read by the method that sent the request or need no handling here; any other
      // op in this section throws.
      switch (r.Op()) {
        case 0x11:
        case 0x28:
        case 0x38:
        case 0x48:
        case 0x60: return 1;
        default: break;
      }
      break;
    default: break;
  }
  VELMO_THROW(eNVErrUnhandledMessage, eNVLevelError);
}

// Nothing is stored on a completed command. The method that sent it checks the status and re-reads
// what it needs.
uchar CProgram::OnDone(CVelmoMsg* msg) {
  const COlderReply r = ReplyIn(msg);
  if (!r.Valid()) return 0;
  switch (r.Section()) {
    case kSecPrograms:
    case kSecProgram:
    case kSecZoneRecords:
    case kSecKeygroupRecords: return 1;
    default: VELMO_THROW(eNVErrUnhandledMessage, eNVLevelError);
  }
}

uint32_t CProgram::GetFileType() { return FileTypeCode(".nvp"); }

std::string CProgram::GetDataString(unsigned short column) {
  switch (column) {
    case 0: return std::to_string(mKeygroupCount);
    // 0 stands for no program number.
    case 1: return mProgNum ? std::to_string(mProgNum) : "OFF";
    default: return "";
  }
}

uchar CProgram::OnBroadcastMessage(CInternalMsg* msg) {
  if (!msg) return 0;
  switch (msg->GetType()) {
    case eIntMsgSampleRenamed:
    case eIntMsgSampleListChanged:
      // Zones refer to samples by name, so a rename or a changed list can alter what the current
      // keygroup shows.
      if (mpData) mpData->RefreshCurrentKeygroup();
      break;
    case eIntMsgProgramThemeChanged:
      if (mpEditorCreator) mpEditorCreator->OnResourceHandleChange();
      break;
    default: break;
  }
  return 0;
}

void CProgram::SetCurrentFlag(bool on) {
  // The flag is only a local record of the unit's current program. SetCurrentOnSampler reads it to
  // decide whether a selection is needed.
  mCurrent = on ? 1 : 0;
  if (mpEditorCreator) mpEditorCreator->SetActive(on);
}

void CProgram::OpenEditor() {
  K34StatusText("Getting program data");
  // Existing data may be out of date and is read again; otherwise the data object is made now.
  if (mpData) SyncDataWithDevice();
  else GetProgramData();
  K34StatusText("");
  if (!mpData) VELMO_THROW(eNVErrCouldntCreateItem, eNVLevelError);
  // The editor is made once and used again on later calls. release() hands ownership to this
  // object, whose destructor deletes it.
  if (!mpEditorCreator)
    if (CEditorWindows* windows = CEditorWindows::Required()) mpEditorCreator = windows->NewProgramEditor().release();
  if (!mpEditorCreator) return;
  mpEditorCreator->Show(this, true);
}

// ---- Keygroups ----

void CProgram::SyncKeygroups(bool refreshCurrent) {
  // A lighter pass than SyncDataWithDevice: the program number is not read, and the data object
  // only adapts to the new keygroup count, with refreshCurrent passed on to it.
  RequestNameFromDevice();
  K34StatusText("sync keygroups : " + mName);
  const unsigned short index = mIndex;
  CVelmoMsg msg(this, 128, 1);
  if (index != kNoItemIndex &&
      SendK34Request(this, msg,
                     [&](uint8_t* b, size_t c) { return mSysExBuilder.MakeGetKeygroupCountMsg(b, c, index); }) &&
      msg.GetStatus() == COlderReply::kData && mpData)
    mpData->UpdateKeygroupCount(refreshCurrent);
  // The editor redraws even when the count could not be read, since the name may have changed.
  if (mpEditorCreator) mpEditorCreator->UpdateFromNode();
  K34StatusText("");
  RefreshView();
}

bool CProgram::CreateKeygroups(uint8_t count) {
  if (count == 0 || mIndex == kNoItemIndex) return false;
  // Never more than the unit holds: a larger count is refused before anything is sent.
  if (mKeygroupCount + static_cast<size_t>(count) > kMaxKeygroups) return false;
  const unsigned short index = mIndex;
  CVelmoMsg msg(this, 80, 1);
  if (!SendK34Request(this, msg, [&](uint8_t* b, size_t c) {
        // Parameter 0x0B carries one byte, the number of keygroups to add.
        return mSysExBuilder.MakeItemParamMsg(b, c, index, 0x0B, &count, 1);
      }))
    return false;
  if (msg.GetStatus() != COlderReply::kDone) return false;
  // The new total is read from the unit, not added up here, so the count matches what was really
  // created.
  SyncKeygroups(false);
  return true;
}

// The index is 0-based, and 255 stands for the keygroup currently shown. Without program data
// nothing is deleted, even for an explicit index.
void CProgram::DeleteKeygroup(uint8_t index) {
  if (!mpData || mIndex == kNoItemIndex) return;
  uint8_t k = index;
  if (index == 255) {
    const unsigned short current = mpData->GetCurrentKeygroup();  // 1-based, 0 for none
    if (current == 0 || current > kMaxKeygroups) return;
    // The data object counts from 1 and the unit from 0: current keygroup 3 is sent as 2.
    k = static_cast<uint8_t>(current - 1);
  }
  if (k >= mKeygroupCount) return;  // no such keygroup on the unit
  const unsigned short program = mIndex;
  CVelmoMsg msg(this, 80, 1);
  if (!SendK34Request(this, msg,
                      [&](uint8_t* b, size_t c) { return mSysExBuilder.MakeItemParamMsg(b, c, program, 0x0C, &k, 1); }))
    return;
  // A full read follows a successful delete, so that count, keygroup data and editor agree again.
  if (msg.GetStatus() == COlderReply::kDone) SyncDataWithDevice();
}

bool CProgram::SetProgNum(long value) {
  // Only 0 to 127 is accepted; anything else is refused before a message is built.
  if (mIndex == kNoItemIndex || value < 0 || value > 0x7F) return false;
  const unsigned short index = mIndex;
  CVelmoMsg msg(this, 128, 0);
  if (!SendK34Request(this, msg,
                      [&](uint8_t* b, size_t c) { return mSysExBuilder.MakeSetProgNumMsg(b, c, index, value); }))
    return false;
  if (msg.GetStatus() != COlderReply::kDone) return false;
  // Stored only once the unit confirmed it, so a refused change leaves the old number showing.
  mProgNum = static_cast<unsigned short>(value);
  return true;
}

void CProgram::SetCurrentOnSampler() {
  CK34Device* master = GetMaster();
  if (!master || mIndex == kNoItemIndex) return;
  // Brings name and keygroup count up to date before the program becomes the active one.
  SyncKeygroups(false);
  int mode = master->GetPlayMode();
  // A unit already in program mode with this program current has nothing to change: no
  // bracket around an empty group.
  if (mode != 1 || !mCurrent) {
    // The value 1 opens a group of requests and 0 closes it; the mode change and the selection go
    // in between.
    CVelmoMsg msg(this, 80, 1);
    SendK34Request(this, msg, [](uint8_t* b, size_t c) { return mSysExBuilder.MakeRequestBracketMsg(b, c, 1); });
    // -1 records that the mode could not be set, so the check at the end does not take program
    // mode for granted.
    if (mode != 1) mode = master->SetPlayMode(1) ? 1 : -1;
    const unsigned short index = mIndex;
    if (!mCurrent)
      SendK34Request(this, msg, [&](uint8_t* b, size_t c) { return mSysExBuilder.MakeSelectProgramMsg(b, c, index); });
    // Sent whatever happened to the requests before it, so a failure does not leave the group
    // open.
    SendK34Request(this, msg, [](uint8_t* b, size_t c) { return mSysExBuilder.MakeRequestBracketMsg(b, c, 0); });
  }
  // The play mode is known when the unit was or has just been put in program mode: the check
  // need not ask again.
  master->CheckCurrents(mode == 1 ? 1 : -1);
}

// ---- Rename ----

bool CProgram::RenameCurrent(const std::string& name) {
  // The request carries no program number: the caller must have selected this program first, or
  // another one is renamed.
  CVelmoMsg msg(this, 80, 1);
  if (!SendK34Request(this, msg,
                      [&](uint8_t* b, size_t c) { return mSysExBuilder.MakeRenameCurrentProgramMsg(b, c, name); }))
    return false;
  return msg.GetStatus() == COlderReply::kDone;
}

void CProgram::Rename(std::string name) {
  if (mIndex == kNoItemIndex) return;
  // A name that shows nothing would leave an item nobody can find or tell apart.
  if (!COSConnect::IsValidName(name)) return RefreshView();
  // The unit stores the name encoded and cut: the node shows it the same way.
  mPendingName = CNorvQ7750SysEx::UnitName(name);
  const unsigned short index = mIndex;
  CVelmoMsg msg(this, 80, 1);
  if (!SendK34Request(this, msg, [&](uint8_t* b, size_t c) { return mSysExBuilder.MakeSelectProgramMsg(b, c, index); }))
    return;
  // Kept because the announcement and the open windows need both names after the change.
  const std::string oldName = mName;
  if (RenameSelectedItem(msg, oldName, mPendingName, [this](const std::string& n) { return RenameCurrent(n); })) {
    // Multi parts that play this program compare their name with the old one and take over the new
    // one, so both are passed.
    AnnounceItemRename(this, eIntMsgProgramRenamed, oldName, mPendingName);
    mName = mPendingName;
    // The editor retitled itself on the unit's reply, before the name was taken: it follows now.
    CContainerFrame::NodeRenamed(this, oldName, mName);
  } else {
    // mName was not touched, so the redraw below brings the old name back.
    WarnUser("Couldn't rename the program, possibly due to invalid characters in the name", 0);
  }
  RefreshView();
}

// ---- Saving to the computer ----

uchar CProgram::Upload(CFile* file) {
  CK34Device* master = GetMaster();
  if (!master || !file || mIndex == kNoItemIndex) return 0;
  CVelmoMsg msg(this, 80, 0);
  msg.SetKind(6);
  msg.SetDeviceID(GetDeviceID());
  msg.SetItemHandle(mIndex);
  // The reply field carries the file object here, not a byte buffer, so the file must stay open
  // until SendIOMessage returns.
  msg.SetReply(reinterpret_cast<unsigned char*>(file));
  master->SendIOMessage(&msg, 0);
  // Only a program that arrived whole counts as saved.
  return msg.GetStatus() == COlderReply::kDone ? 1 : 0;
}

// Writes the program file and, when asked, the samples its zones use. 1 means nothing failed,
// which includes a file the user chose not to overwrite.
uchar CProgram::SaveToPC(SaveToData* data) {
  if (!data || !data->mpPath) return 0;
  // The name from the unit becomes one safe file name inside the destination folder.
  // Two items whose names make the same file name in one save keep both files.
  const std::string path =
      velmo::DistinctSavePath(CK34OSConnect::MakeFilePath(*data->mpPath, mName, eNodeProgram), this);
  // Once the unit is known to be lost, the item is not tried and counts as not saved.
  if (OS() && OS()->NotTriedWithLostUnit(this, path)) return 0;
  // A cancel throws where a failure returns 0, so it ends the whole run over the selected programs
  // and not just this one.
  if ((OS() && OS()->GetAbortOpFlag()) || EscapePressed()) VELMO_THROW(eNVErrOpCancelled, eNVLevelError);
  // Keeping the existing program file does not skip its samples, which may still be missing in the
  // folder.
  if (OS() && !OS()->DoOverwriteFile(path, data->mWarnOverwrite)) return data->mSaveSamples ? SaveZoneSamples(data) : 1;
  // The samples are not tried when the program file itself failed.
  if (!SaveItemFile(this, path)) return 0;
  return data->mSaveSamples ? SaveZoneSamples(data) : 1;
}

// ---- Menu ----

constinit const ItemMenuLine<CProgram> CProgram::kMenu[] = {
    {.text = "Refresh", .flags = MenuAlways<CProgram>, .run = MenuRefresh<CProgram>},
    {.text = "Delete", .flags = MenuInBrowser<CProgram>, .run = MenuDelete<CProgram>},
    {.text = "Rename", .batchText = "Batch Rename ...", .flags = MenuInBrowser<CProgram>, .run = MenuRename<CProgram>},
    {.text = "Save to PC ...",
     .flags = MenuAlways<CProgram>,
     .run =
         [](CProgram& p) {
           CSaveDestination asked(&p, 0, 1);
           if (!asked) return;
           SaveToData& data = asked.Data();
           // One session spans all the selected programs, so two of them with the same file name
           // are recognised as belonging to one save.
           velmo::SaveSession session;
           CSelectedItems<CProgram>(&p).Run([&data](CProgram* program) { program->SaveToPC(&data); });
         }},
    {.text = "-"},
    {.text = "Edit",
     .flags = MenuEditTicked<CProgram, &CProgram::mpEditorCreator>,
     .run = [](CProgram& p) { p.OpenEditor(); }},
    {.text = "Make Active", .flags = MenuAlone<CProgram>, .run = [](CProgram& p) { p.SetCurrentOnSampler(); }},
    {.text = "-"},
    {.text = "Create New Keygroups ...",
     .flags = [](CProgram& p, bool) { return p.mKeygroupCount < kMaxKeygroups ? kMenuOn : kMenuOff; },
     .run =
         [](CProgram& p) {
           if (const unsigned short n = AskKeygroupCount(p)) p.CreateKeygroups(static_cast<uint8_t>(n));
         }},
    {.text = "Delete Current Keygroup",
     .flags = [](CProgram& p, bool fromEditor) { return fromEditor && p.mpData ? kMenuOn : kMenuOff; },
     .run =
         [](CProgram& p) {
           // 255 makes DeleteKeygroup take the keygroup shown in the editor.
           if (p.mpData && OS() && OS()->GetConfirmation(kConfirm)) p.DeleteKeygroup(255);
         }},
    {.text = "Copy Current Keygroup",
     .flags = [](CProgram& p, bool fromEditor) { return fromEditor && p.mpData ? kMenuOn : kMenuOff; },
     .run =
         [](CProgram& p) {
           if (p.mpData) p.mpData->CopyKeygroup(CProgramData::kCurrent);
         }},
    {.text = "Paste Keygroup",
     .flags =
         [](CProgram& p, bool fromEditor) {
           return fromEditor && p.mpData && CKeygroupData::IsClipboardFull() ? kMenuOn : kMenuOff;
         },
     .run =
         [](CProgram& p) {
           // The conditions are tested again because the clipboard or the data may have changed
           // since the menu was drawn. The confirmation comes last, so nobody is asked about a
           // paste that cannot happen.
           if (p.mpData && CKeygroupData::IsClipboardFull() && OS() && OS()->GetConfirmation(kConfirm))
             p.mpData->PasteKeygroup(CProgramData::kCurrent);
         }},
    {.text = "Duplicate Keygroup",
     .flags =
         [](CProgram& p, bool fromEditor) {
           return fromEditor && p.mpData && p.mKeygroupCount < kMaxKeygroups ? kMenuOn : kMenuOff;
         },
     .run =
         [](CProgram& p) {
           if (!p.mpData) return;
           // The number of copies is limited to the free room, and 0 leaves the program alone.
           if (const unsigned short n = AskKeygroupCount(p)) p.mpData->DuplicateKeygroup(n, CProgramData::kCurrent);
         }},
    {.text = "-"},
    {.text = "Search ...",
     .flags = MenuInEditor<CProgram>,
     .run = [](CProgram& p) { p.Callback(eCBSearchInNode, CNode::FindFirstNode(eNodeSamplesFolder, p.GetMaster())); }},
};

std::string CProgram::GetMenuItemText(unsigned short index) { return MenuText<CProgram>(kMenu, *this, index); }

unsigned short CProgram::GetMenuItemFlags(unsigned short index, uchar fromEditor) {
  return MenuFlags<CProgram>(kMenu, *this, index, fromEditor != 0);
}

short CProgram::GetDefaultMenuItem() { return MenuDefault<CProgram>(kMenu); }

uchar CProgram::OnMenuCommand(unsigned short index) { return MenuRun<CProgram>(kMenu, *this, index); }

// ---- Samples of the zones ----

CNode* CProgram::GetRelativeFolder() { return CNode::FindFirstNode(eNodeSamplesFolder, GetMaster()); }

uchar CProgram::CanAcceptNodeDrop(CNode* node, eWindowDropType where) {
  // Zones can only use samples of the same unit, so nodes of another device are refused, as is a
  // drop anywhere but on the editor.
  if (!node || where != eDropOnEditor || node->GetDeviceNode() != GetDeviceNode()) return 0;
  if (node->GetNodeType() == eNodeSample) return 1;
  // A file on one of the unit's disks is accepted too, provided it is a sample file.
  auto* file = dynamic_cast<CExtFile*>(node);
  return file && file->IsSampleFile() ? 1 : 0;
}

void CProgram::SetZoneSampleName(std::string_view name, int zone, int keygroup) {
  // Without program data there are no zones to change, and the call does nothing.
  if (mpData) mpData->SetZoneSampleName(name, zone, keygroup);
}

void CProgram::AddKeygroupForSample(std::string_view name, int note, bool useExisting) {
  if (mpData) mpData->AddKeygroupForSample(name, note, useExisting);
}

// Asks the unit directly, so it works without program data or an editor. The names come in
// keygroup order, then zone order, and a sample used by several zones appears several times.
std::vector<std::string> CProgram::ZoneSampleNames() {
  std::vector<std::string> names;
  if (mIndex == kNoItemIndex) return names;
  const unsigned short index = mIndex;
  CVelmoMsg msg(this, 80, 0);
  if (!SendK34Request(this, msg,
                      [&](uint8_t* b, size_t c) { return mSysExBuilder.MakeGetKeygroupCountMsg(b, c, index); }))
    return names;
  const auto count = CNorvQ7750SysEx::ReadByte(ReplyIn(&msg), kSecProgram, 0x14);
  // The count comes from the unit: never more keygroups than a program can hold.
  if (!count || *count > kMaxKeygroups) return names;
  // Keygroups and zones are both counted from 1 in this request. A program with 3 keygroups takes
  // 12 requests, four for each keygroup.
  for (unsigned k = 1; k <= *count; ++k)
    for (unsigned j = 1; j <= 4; ++j) {
      if (!SendK34Request(this, msg, [&](uint8_t* b, size_t c) {
            return mSysExBuilder.MakeZoneSampleNameRequestMsg(b, c, index, k, j);
          }))
        continue;
      const COlderReply r = ReplyIn(&msg);
      // An unusable reply skips this zone only, so one bad answer does not lose the names of the
      // others.
      if (!r.Valid() || r.Status() != COlderReply::kData || r.Section() != kSecZoneRecords) continue;
      const auto first = r.Byte(0);
      // A leading zero byte marks a zone without a sample.
      if (!first || *first == 0) continue;
      // A name the unit marks with a leading "?" is the rest of the text.
      auto name = r.Name(*first == '?' ? 1 : 0);
      // For example, "?KICK" is listed as "KICK", and a lone "?" is dropped as empty.
      if (name && !name->empty()) names.push_back(*name);
    }
  return names;
}

uchar CProgram::LoadDependantFiles(std::string folder) {
  CK34Device* master = GetMaster();
  if (!master) return 1;
  for (const std::string& name : ZoneSampleNames()) {
    // The name comes from the unit: it only ever names one file inside the folder.
    if (!COSConnect::IsValidName(name)) continue;
    std::string path = CK34OSConnect::MakeFilePath(folder, name, eNodeSample);
    VelmoDownloadData load;
    // The request only points at the path, which lives for this round of the loop.
    load.mpPath = &path;
    load.mpDevice = mpParent;
    master->LoadDependantFile(&load);
  }
  return 1;
}

// Saves the samples named by the zones beside the program file. Returns 0 if a sample failed, and
// 1 when there was nothing to save.
uchar CProgram::SaveZoneSamples(SaveToData* data) {
  auto* folder = dynamic_cast<CFolderNode*>(GetRelativeFolder());
  if (!folder) return 1;
  // The saved marks last for this save only, however it ends (a cancel throws): a mark left
  // behind would make the next save skip that sample.
  struct ClearMarks {
    CFolderNode* folder;
    ~ClearMarks() { folder->ClearItemsSavedFlags(); }
  } clearMarks{folder};
  uchar saved = 1;
  const std::vector<std::string> names = ZoneSampleNames();
  for (size_t i = 0; i < names.size(); ++i) {
    auto* sample = dynamic_cast<CSample*>(folder->GetChildItemByName(names[i]));
    // A sample used by several zones is saved once.
    if (!sample || sample->IsSaved()) continue;
    // Marked before the attempt, so a sample that fails is not tried again for a later zone that
    // uses it.
    sample->SetSaved(1);
    if (sample->SaveTo(data)) continue;
    saved = 0;
    // Once the unit is lost the rest are not tried but named, so its box names them all.
    if (OS() && OS()->IsOfLostUnit(this)) continue;
    // The list starts after the sample that failed: with a failure at position 2 of 6, positions 3
    // to 5 are reported.
    ReportSamplesNotSaved<CSample>(folder, names, i + 1, *data->mpPath);
    break;
  }
  return saved;
}

void CProgram::SetKeygroupCount(unsigned short count) {
  // The count is a byte from the unit and could exceed the limit; holding it at the maximum keeps
  // the free-room subtractions from going below zero.
  mKeygroupCount = static_cast<unsigned short>(std::min<size_t>(count, kMaxKeygroups));
}

bool CProgram::ImportVOTAFile(const CVOTAProgramFile& file) {
  CBusyCursor busy;
  // The data object is made here if the program was never opened in an editor.
  if (CProgramData* data = GetProgramData()) data->ImportVOTAProgram(file);
  return true;
}

CProgramData* CProgram::GetProgramData() {
  // The object stays with this program; callers get a borrowed pointer that ends with it.
  if (!mpData) mpData = std::make_unique<CProgramData>(this);
  return mpData.get();
}

uchar CProgram::DeleteDeviceItem() {
  const unsigned short index = mIndex;
  CVelmoMsg msg(this, 80, 1);
  if (!SendK34Request(this, msg, [&](uint8_t* b, size_t c) { return mSysExBuilder.MakeSelectProgramMsg(b, c, index); }))
    return 0;
  if (msg.GetStatus() == COlderReply::kError) return 0;  // that program is not there: delete nothing
  // The delete request names no program and acts on the current one, which is why the selection
  // above must have worked. The message is used again, so the status checked next belongs to the
  // delete.
  SendK34Request(this, msg, [](uint8_t* b, size_t c) { return mSysExBuilder.MakeDeleteCurrentProgramMsg(b, c); });
  if (msg.GetStatus() != COlderReply::kDone) return 0;
  // The other programs' numbers are adjusted with the old index, before this node gives up its
  // own.
  ShiftIndexesAfterDelete(this, index);
  // From here on, methods that check for kNoItemIndex send nothing for this node.
  mIndex = kNoItemIndex;
  return 1;
}

int32_t CProgram::QSCompareNodes(CNode* other) {
  auto* program = dynamic_cast<CProgram*>(other);
  if (!program || !mpParent) return 0;
  // Mode 0 sorts by number on the unit, 1 by name upwards and 2 by name downwards, both ignoring
  // case. Other modes and other kinds of node compare as equal.
  switch (mpParent->GetQuickSortMode()) {
    // Widened before subtracting so that the result can be negative: 2 against 5 gives -3.
    case 0: return static_cast<int32_t>(mIndex) - static_cast<int32_t>(program->mIndex);
    case 1: return strcasecmp(mName.c_str(), program->mName.c_str());
    case 2: return strcasecmp(program->mName.c_str(), mName.c_str());
    default: return 0;
  }
}

void CProgram::PlayNote(uint8_t note, uint8_t velocity) {
  CK34Device* master = GetMaster();
  if (!master) return;
  CVelmoMsg msg(this, 64, 0);
  // The builder writes straight into the message buffer and answers the length; zero or less means
  // there is nothing to send. No program number goes into the message.
  const int n = mSysExBuilder.MakeNoteOnMsg(msg.GetData(), msg.GetBufferSize(), note, velocity, 1);
  if (n <= 0) return;
  msg.SetKind(1);
  msg.SetDataLen(static_cast<uint32_t>(n));
  master->SendIOMessage(&msg, 0);
}

void CProgram::OnDropped(DropData* drop) {
  // A drop onto another unit is ignored, since the program exists only in this unit's memory.
  if (!drop || !drop->mpTarget || drop->mpTarget->GetDeviceNode() != GetDeviceNode()) return;
  if (drop->mpTarget->GetNodeType() == eNodeMulti) {
    auto* multi = dynamic_cast<CMulti*>(drop->mpTarget);
    if (!multi || !drop->mpDetails) return;
    uint16_t part = 0;
    // The details point at raw bytes holding the part number; copying them works whatever their
    // alignment.
    std::memcpy(&part, drop->mpDetails, sizeof part);
    multi->SetPartProgramByName(mName, part);
    return;
  }
  // Any other target on the same unit is left to the shared helper, which gets this program's
  // number.
  SaveMemoryItemOnDrop(this, drop, 2, mIndex, "Saving program : ");
}

}  // namespace VELMO_NS
