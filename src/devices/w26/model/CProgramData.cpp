/*
 * Keeps the local model of a program's keygroups in step with the unit and moves whole keygroups
 * between the unit and files. Keygroup numbers start at 1 and go through GetKeygroup or
 * WireIndexOf, which turn them into array or wire positions. A count change ends in
 * SetNumKeygroups, which may destroy keygroup objects, so pointers to them must be fetched again
 * afterwards. Copy, paste, duplicate and load are built on one receive and one send routine, and
 * the sends that append keygroups are followed by SyncWithDevice to bring the model up to date.
 */
#include "model/CProgramData.h"

#include <algorithm>
#include <cstdio>
#include <new>
#include <string>

#include "devices/common/model/KeygroupLimitTexts.h"
#include "model/CKeygroupData.h"
#include "model/W26Params.h"
#include "model/CModMatrixData.h"
#include "model/CProgram.h"
#include "model/EditorWindows.h"
#include "model/CProgramLevelList.h"
#include "model/CProgramVoiceList.h"
#include "model/CW26Device.h"
#include "framework/CaughtException.h"
#include "framework/CFile.h"
#include "framework/CSaveFile.h"
#include "framework/CHub.h"
#include "framework/CIntParameter.h"
#include "framework/CInternalMsg.h"
#include "framework/COSConnect.h"
#include "framework/CVelmoMsg.h"
#include "framework/DebugLog.h"

namespace VELMO_NS {

// Static, like the fixed clipboard file name, so a keygroup copied from one program can be pasted
// into another.
unsigned char CProgramData::mClipboardFull = 0;
const char* const CProgramData::kClipboardFile = "kgclipboard.wkg";
const char* const CProgramData::kDuplicateFile = "duptemp.wkg";

namespace {

std::string TempPath(const char* name) {
  return CHub::mpOSConnect ? CHub::mpOSConnect->GetPathToTempFolder(name) : std::string();
}

}  // namespace

CProgramData::CProgramData(CProgram* program) : mpProgram(program) {
  mpLevelList = new CProgramLevelList(program);
  mpVoiceList = new CProgramVoiceList(program);
  SetNumKeygroups(program ? program->GetNumKeygroups() : 0);
}

CProgramData::~CProgramData() {
  delete mpLevelList;
  delete mpVoiceList;
  DeleteKeygroups();
}

void CProgramData::DeleteKeygroups() {
  for (CKeygroupData* k : mKeygroups) delete k;
  mKeygroups.clear();
  mNumKeygroups = 0;
}

void CProgramData::OnBroadcast(CMsg* msg) {
  for (CKeygroupData* k : mKeygroups) k->OnBroadcast(msg);
}

CParameterList* CProgramData::GetParamList(ParamListID id) const {
  if (id == 2) return mpLevelList;
  if (id == 3) return mpVoiceList;
  return nullptr;
}

// Gives null for number 0 and for numbers past the count, so callers test the result. The pointer
// stays valid only until the array shrinks or is destroyed.
CKeygroupData* CProgramData::GetKeygroup(unsigned short number) const {
  if (number == kCurrent) number = mCurrentKeygroup;
  if (number < 1 || number > mNumKeygroups) return nullptr;
  return mKeygroups[number - 1];
}

// Number 0, or a current keygroup of 0 in an empty program, gives -1, which both transfer routines
// refuse. The upper limit is left to them, because a send may address the position just past the
// last keygroup.
int CProgramData::WireIndexOf(unsigned short number) const {
  if (number == kCurrent) number = mCurrentKeygroup;
  return int(number) - 1;
}

void CProgramData::UpdateEditor() {
  if (mpProgram && mpProgram->GetEditorWindow()) mpProgram->GetEditorWindow()->UpdateFromNode();
}

void CProgramData::SetCurrentKeygroup(unsigned short number) {
  if (number == mCurrentKeygroup) return;
  mCurrentKeygroup = number;
  if (number >= 1 && number <= mNumKeygroups) mKeygroups[number - 1]->RefreshFromDevice();
}

// Zones run from 0 to 3 and map to the keygroup's lists 16 to 19, so zone 2 is looked up in list
// 18.
CIntParameter* CProgramData::GetZoneSampleParam(unsigned char zone, unsigned short number) const {
  if (zone > 3) return nullptr;
  CKeygroupData* k = GetKeygroup(number);
  CParameterList* list = k ? k->GetParamList(ParamListID(16 + zone)) : nullptr;
  return list ? CIntParameter::FindParameterByID(list->GetParameterList(), 0x61, ItemOf(EW26Param::kZoneSample))
              : nullptr;
}

void CProgramData::SelectKeygroupForNote(unsigned char note) {
  const unsigned short k = FindKeygroupForNote(note);
  // This test must come before the addition: 0xFFFF + 1 cast back to 16 bits would be 0.
  if (k == 0xFFFF) return;
  SetCurrentKeygroup(static_cast<unsigned short>(k + 1));
  UpdateEditor();
  if (mpProgram) mpProgram->RefreshView();
}

// For program type 1 the note itself is the index, so note 36 means keygroup 37, and the ranges
// are not consulted. Otherwise both ends of a range count as inside, and where ranges overlap the
// lowest keygroup wins.
unsigned short CProgramData::FindKeygroupForNote(unsigned char note) {
  if (mpProgram && mpProgram->GetProgramType() == 1) return note;
  for (unsigned short i = 0; i < mNumKeygroups; ++i) {
    CKeygroupData* k = mKeygroups[i];
    const uint32_t low = k->GetLowNote(1), high = k->GetHiNote(1);
    if (low <= note && note <= high) return i;
  }
  return 0xFFFF;
}

// Growing keeps the existing objects: from 3 to 5 only indexes 3 and 4 are made. Shrinking from 5
// to 3 deletes all five and makes three new ones, because DeleteKeygroups resets the count to 0
// and the loop starts from there.
void CProgramData::SetNumKeygroups(unsigned short count) {
  if (count > kMaxKeygroups) {
    DebugLog::Out("program: %u keygroups asked, %u kept\n", count, kMaxKeygroups);
    count = kMaxKeygroups;
  }
  if (count != mNumKeygroups) {
    if (count < mNumKeygroups) {
      // A smaller program is rebuilt whole: every keygroup is read again on demand.
      DeleteKeygroups();
    }
    try {
      // With the room reserved up front, push_back cannot fail for lack of memory and lose the
      // keygroup just created.
      mKeygroups.reserve(count);
      for (unsigned short i = mNumKeygroups; i < count; ++i)
        mKeygroups.push_back(new CKeygroupData(mpProgram, static_cast<unsigned char>(i)));
    } catch (std::bad_alloc&) {
      // The program keeps the keygroups that could be made.
      DebugLog::Out("program: only %zu keygroups could be made\n", mKeygroups.size());
    }
    // Taken from the array, not from the request, so the count matches the objects even when
    // memory ran out halfway.
    mNumKeygroups = static_cast<unsigned short>(mKeygroups.size());
  }
  // In an empty program the current number becomes 0, for which GetKeygroup gives null.
  if (mCurrentKeygroup > mNumKeygroups) mCurrentKeygroup = mNumKeygroups;
}

void CProgramData::RequestProgramLists() {
  mpLevelList->ReadFromDevice();
  mpVoiceList->ReadFromDevice();
}

// Compares with the count the program last read and does not ask the unit for it; SyncWithDevice
// is the one that can.
void CProgramData::CheckKeygroupCount(unsigned char refreshCurrent) {
  if (mpProgram && mNumKeygroups != mpProgram->GetNumKeygroups()) SetNumKeygroups(mpProgram->GetNumKeygroups());
  if (refreshCurrent)
    if (CKeygroupData* k = GetKeygroup(kCurrent)) k->RefreshFromDevice();
}

void CProgramData::SyncWithDevice(bool countRead) {
  RequestProgramLists();
  if (!mpProgram) return;
  if (!countRead) mpProgram->SyncNumKeygroups();
  // The resize comes before the current keygroup is refreshed, since it can replace that object or
  // lower the current number.
  if (mNumKeygroups != mpProgram->GetNumKeygroups()) SetNumKeygroups(mpProgram->GetNumKeygroups());
  if (CModMatrixData* matrix = mpProgram->GetModMatrix()) matrix->ReadAll(0);
  if (CKeygroupData* k = GetKeygroup(kCurrent)) k->RefreshFromDevice();
}

void CProgramData::RequestCurrentZones() {
  if (CKeygroupData* k = GetKeygroup(kCurrent)) k->RequestAllLists();
}

// Keygroup 0 addresses all keygroups at once; GetModAmount answers for 0 with the first one's
// value. A negative amount is passed on as its 16-bit pattern, so -50 travels as 65486.
void CProgramData::SetModAmount(unsigned char row, unsigned char keygroup, short amount) {
  if (keygroup == 0) {
    for (CKeygroupData* k : mKeygroups) k->SetModAmount(row, static_cast<unsigned short>(amount));
  } else if (keygroup <= mNumKeygroups) {
    mKeygroups[keygroup - 1]->SetModAmount(row, static_cast<unsigned short>(amount));
  }
}

short CProgramData::GetModAmount(unsigned char row, unsigned char keygroup) const {
  if (keygroup == 0) keygroup = 1;
  return keygroup <= mNumKeygroups ? mKeygroups[keygroup - 1]->GetModAmount(row) : 0;
}

// ---- Keygroup files ----

bool CProgramData::ReceiveKeygroupToFile(std::string path, unsigned short number, bool tell) {
  const int wire = WireIndexOf(number);
  CW26Device* device = mpProgram ? mpProgram->GetDevice() : nullptr;
  // Only a keygroup the model already holds can be received, unlike in SendKeygroupFile. The empty
  // path test also covers TempPath having no folder to offer.
  if (!device || !device->GetMaster() || wire < 0 || wire >= mNumKeygroups || path.empty()) return false;
  // The dump takes the file's place only once it arrived whole: a failed one leaves neither
  // a partial keygroup nor a lost earlier file.
  const bool whole = SaveThrough(path, [&](CFile& file) {
    CVelmoMsg msg(mpProgram, 80, 0);
    msg.SetKind(11);
    msg.SetDeviceID(mpProgram->GetDeviceID());
    msg.SetItemHandle(mpProgram->GetHandle());
    msg.SetExtra(wire);
    // The reply pointer carries the CFile itself, not a byte buffer, so the code that handles this
    // message must cast it back to the same type.
    msg.SetReply(reinterpret_cast<unsigned char*>(&file));
    device->GetMaster()->SendIOMessage(&msg, 0);
    return msg.GetStatus() == 'D';
  });
  if (!whole && tell) CNode::ReportTransferFailure(mpProgram, path);
  return whole;
}

// With 5 keygroups, number 6 gives wire index 5 and appends. The model does not grow here, so the
// caller has to sync afterwards.
bool CProgramData::SendKeygroupFile(std::string path, unsigned short number) {
  const int wire = WireIndexOf(number);
  CW26Device* device = mpProgram ? mpProgram->GetDevice() : nullptr;
  if (!device || !device->GetMaster() || wire < 0 || wire > kMaxKeygroups) return false;
  VelmoDownloadData record;
  // The record only points at the local path, and the message only at the record, so both must
  // outlive the send.
  record.mpPath = &path;
  record.mpDevice = mpProgram->GetParent();
  record.mFileCount = 1;
  record.mFileIndex = 0;
  CVelmoMsg msg(mpProgram, 80, 0);
  msg.SetKind(14);
  msg.SetDeviceID(mpProgram->GetDeviceID());
  msg.SetItemHandle(mpProgram->GetHandle());
  msg.SetExtra(wire);
  msg.SetReply(reinterpret_cast<unsigned char*>(&record));
  device->GetMaster()->SendIOMessage(&msg, 0);
  // Done whatever the status, so the model shows what the unit holds even after a failed send. An
  // appended keygroup has no object yet and is skipped.
  if (wire < mNumKeygroups) mKeygroups[wire]->RefreshFromDevice();
  return msg.GetStatus() == 'D';
}

bool CProgramData::CopyKeygroup(unsigned short number) {
  // A failed copy leaves the clipboard as it was, and is told (a scratch folder with no room, a
  // unit that gave up): a copy that seemed to work would have the next paste put back an
  // earlier keygroup.
  if (!ReceiveKeygroupToFile(TempPath(kClipboardFile), number, true)) return false;
  mClipboardFull = 1;
  return true;
}

bool CProgramData::PasteKeygroup(unsigned short number) { return SendKeygroupFile(TempPath(kClipboardFile), number); }

// True as soon as one copy was added, even if fewer than asked for fitted.
bool CProgramData::DuplicateKeygroup(unsigned char copies, unsigned short number) {
  const std::string path = TempPath(kDuplicateFile);
  // Nothing is appended from a dump that failed.
  if (!ReceiveKeygroupToFile(path, number, true)) return false;
  CFile file;
  if (!file.Open(path, CFile::modeRead)) return false;
  return AddKeygroupsFromFile(&file, copies) > 0;
}

unsigned short CProgramData::AddKeygroupsFromFile(CFile* file, unsigned char copies) {
  if (!file) return 0;
  // The path is taken before closing, and the sends work from it alone. A failed close is only
  // logged and does not stop them.
  const std::string path = file->GetFilePath();
  try {
    file->Close();
  } catch (...) {
    LogCaughtException("keygroup file not closed");
  }
  const unsigned short start = mNumKeygroups;
  // Computed as int and capped: with 126 keygroups and 5 copies, 131 becomes 128, so two sends are
  // made.
  const unsigned short end = static_cast<unsigned short>(std::min<int>(start + copies, kMaxKeygroups));
  unsigned short added = 0;
  for (unsigned short wire = start; wire < end; ++wire) {
    // Each send makes the unit append one keygroup; a refused one ends the run.
    if (!SendKeygroupFile(path, static_cast<unsigned short>(wire + 1))) break;
    ++added;
  }
  // Runs even when nothing was added. The model's count stays at its old value during the loop,
  // and this is where it is read again.
  SyncWithDevice();
  UpdateEditor();
  if (mpProgram) mpProgram->RefreshView();
  return added;
}

bool CProgramData::LoadKeygroupFile(CFile* file, unsigned short number) {
  if (!file) return false;
  const std::string path = file->GetFilePath();
  try {
    file->Close();
  } catch (...) {
    LogCaughtException("keygroup file not closed");
  }
  return SendKeygroupFile(path, number);
}

// ---- Samples on keygroups ----

void CProgramData::AssignSampleToKeygroup(std::string name, unsigned char zone, unsigned short number) {
  if (CKeygroupData* k = GetKeygroup(number)) k->SetZoneSampleName(std::move(name), zone);
}

void CProgramData::AddKeygroupForSample(std::string name, unsigned char note, unsigned char useExisting) {
  if (!mpProgram) return;
  unsigned short number = 0;
  if (!useExisting && mpProgram->GetProgramType() != 1) {
    if (mpProgram->GetNumKeygroups() >= kMaxKeygroups) {
      // The program already holds all the keygroups it can: nothing is asked of the unit, but
      // the drop was taken, so the user hears why the sample got no keygroup.
      mpProgram->WarnUser(NoRoomForSampleText(mpProgram->GetName(), kMaxKeygroups, name), 0);
      return;
    }
    // Only a keygroup the unit really added is given the sample: otherwise the program's
    // last existing keygroup would lose its own.
    if (!mpProgram->AddKeygroups(1)) return;
    // Relies on AddKeygroups having already updated this object's count, so that the new last
    // keygroup is the one meant.
    number = mNumKeygroups;
  } else {
    const unsigned short k = FindKeygroupForNote(note);
    if (k == 0xFFFF) return;
    number = static_cast<unsigned short>(k + 1);
  }
  CKeygroupData* k = GetKeygroup(number);
  // The refresh comes first, so the sample and notes are set on top of the unit's values.
  if (k) k->RefreshFromDevice();
  AssignSampleToKeygroup(name, 0, number);
  if (k) {
    // Both ends get the same note, so the keygroup covers a single key. This applies to an
    // existing keygroup too: one spanning 36 to 48 becomes 40 to 40 after a drop on 40.
    k->SetLowNote(note);
    k->SetHiNote(note);
  }
  SetCurrentKeygroup(number);
  UpdateEditor();
  mpProgram->RefreshView();
}

}  // namespace VELMO_NS
