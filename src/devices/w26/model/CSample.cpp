#include "model/CSample.h"

#include "framework/CSaveDestination.h"

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <optional>
#include <system_error>
#include <vector>

#include "disks/CExtFolder.h"
#include "model/CK34OSConnect.h"
#include "model/CProgram.h"
#include "model/CProgramData.h"
#include "model/EditorWindows.h"
#include "model/CSampleParamList.h"
#include "model/CW26Device.h"
#include "protocol/CW26Msg.h"
#include "protocol/CW26SysEx.h"
#include "framework/CFile.h"
#include "framework/CSaveFile.h"
#include "framework/CHub.h"
#include "framework/CInternalMsg.h"
#include "framework/COSConnect.h"
#include "framework/CSampleLengthParameter.h"
#include "framework/CVelmoException.h"
#include "framework/CVelmoMsg.h"
#include "framework/DebugLog.h"
#include "platform/SaveNames.h"
#include "devices/common/model/CSelectedItems.h"

namespace VELMO_NS {

namespace {

// Item ids of the list columns, in column order.
const uint8_t kColumns[] = {CSampleParamList::kLoopMode, CSampleParamList::kLength, CSampleParamList::kRate,
                            CSampleParamList::kPitch,    CSampleParamList::kTune,   CSampleParamList::kType,
                            CSampleParamList::kBitDepth};

// Internal message after which a sample declines to pass a broadcast on.
constexpr uint32_t kIntMsgStopAtSamples = 16;

COSConnect* OS() { return CHub::mpOSConnect; }

int Sign(int64_t v) { return v < 0 ? -1 : (v > 0 ? 1 : 0); }

}  // namespace

CSample::CSample(CW26Device* device, std::string name, unsigned long handle)
    : CMemItem(device, std::move(name), handle) {
  SetNodeType(eNodeSample);
  mSection = 0x1C;
  SetCapabilityBits(kCapRename | kCapDelete | kCapUpload | kCapAudition);
  SetIconID(kIconMono);
  mRenameMsgType = eIntMsgSampleRenamed;
}

CSample::~CSample() {
  delete mpEditor;
  delete mpParams;
}

// ---- Parameters ----

void CSample::SyncDataWithDevice() {
  if (mpParams) {
    mpParams->ReadFromDevice();
  } else {
    // Read through the shared list, which starts from this sample's values (a failed read
    // leaves them as they were), and keep what it read.
    CSampleParamList& shared = CSampleParamList::Shared();
    shared.SetSample(this);
    shared.LoadValues(mHaveValues ? &mValues : nullptr);
    shared.ReadFromDevice();
    shared.StoreValues(mValues);
    shared.SetSample(nullptr);
    mHaveValues = true;
  }
  if (GetNumChannels() > 1) SetIconID(kIconMultiChannel);
  if (mpEditor && mpEditor->IsShown()) mpEditor->UpdateFromNode();
}

CSampleParamList* CSample::GetParamList() {
  static_assert(std::tuple_size_v<CSampleParamList::Values> == std::tuple_size_v<decltype(mValues)>,
                "a sample keeps one value per setting");
  if (!mpParams) {
    mpParams = new CSampleParamList(this);
    mpParams->CreateParameters();
    if (mHaveValues) mpParams->LoadValues(&mValues);
  }
  return mpParams;
}

uchar CSample::PostInit() {
  SyncDataWithDevice();
  return 1;
}

std::optional<CParamVal> CSample::Value(uint8_t item) const {
  if (mpParams) {
    const CIntParameter* p = mpParams->Find(item);
    if (p) return p->GetParamVal();
    return std::nullopt;
  }
  const size_t index = CSampleParamList::IndexOf(item);
  if (!mHaveValues || index >= mValues.size()) return std::nullopt;
  return mValues[index];
}

uchar CSample::GetNumChannels() const {
  const std::optional<CParamVal> v = Value(CSampleParamList::kNumChannels);
  return v ? static_cast<unsigned char>(*v) : 0;
}

uchar CSample::GetBitDepth() const {
  const std::optional<CParamVal> v = Value(CSampleParamList::kBitDepth);
  return v ? static_cast<unsigned char>(*v) : 0;
}

uint32_t CSample::GetLength() const {
  const std::optional<CParamVal> v = Value(CSampleParamList::kLength);
  return v ? static_cast<uint32_t>(*v) : 0;
}

uint32_t CSample::GetRate() const {
  const std::optional<CParamVal> v = Value(CSampleParamList::kRate);
  return v ? static_cast<uint32_t>(v->Get32bits()) : 0;
}

uchar CSample::GetPitch() const {
  const std::optional<CParamVal> v = Value(CSampleParamList::kPitch);
  return v ? static_cast<unsigned char>(*v) : 0;
}

float CSample::GetDuration() const {
  const uint32_t rate = GetRate();
  return rate ? static_cast<float>(static_cast<double>(GetLength()) / rate) : 0.0f;
}

uint32_t CSample::GetFileSize() const {
  const uint32_t channels = GetNumChannels();
  if (channels == 0) return 0;
  // A 24-bit sample's frames take three bytes a sample: counted as two, the size expected
  // falls short of the file the unit sends, and the transfer refuses its last blocks. A depth
  // up to 16 bits, or none reported, counts two.
  const uint32_t bits = GetBitDepth();
  const uint64_t sampleBytes = bits > 16 ? (bits + 7) / 8 : 2;
  // Worked out in 64 bits: a length the unit reports must not wrap into a small size, which
  // would make the transfer refuse the sample's real blocks.
  const uint64_t size = kWavHeaderSize + sampleBytes * channels * GetLength();
  return size <= 0xFFFFFFFFull ? static_cast<uint32_t>(size) : 0;
}

std::string CSample::GetDataString(unsigned short column) {
  if (column >= sizeof kColumns) return std::string();
  if (mpParams) return mpParams->GetParamValString(CSampleParamList::kSection, kColumns[column]);
  if (!mHaveValues) return std::string();
  // Shown by the shared list, given this sample's values.
  CSampleParamList& shared = CSampleParamList::Shared();
  shared.LoadValues(&mValues);
  return shared.GetParamValString(CSampleParamList::kSection, kColumns[column]);
}

// ---- Transfers ----

uchar CSample::Upload(CFile* file) {
  // A sample that did not arrive whole stays as it was, modified mark included.
  return UploadWhole(file, 5, GetFileSize());
}

std::string CSample::SaveFilePath(const std::string& folder) {
  // Two items whose names make the same file name in one save keep both files.
  return velmo::DistinctSavePath(CK34OSConnect::MakeFilePath(folder, GetName(), eNodeSample), this);
}

uchar CSample::SaveToFolder(SaveToData* data) {
  if (!data || !data->mpPath) return 0;
  const std::string path = SaveFilePath(*data->mpPath);
  if (OS() && OS()->NotTriedWithLostUnit(this, path)) return 0;
  ThrowIfStopped("CWSample", 490);
  if (OS() && !OS()->DoOverwriteFile(path, data->mWarnOverwrite)) return 1;

  // A failed or cancelled transfer leaves an earlier file of that name as it was.
  const bool ok = SaveThrough(path, [this](CFile& file) { return Upload(&file) != 0; });
  if (!ok) ReportTransferFailure(this, path);
  return ok ? 1 : 0;
}

uint32_t CSample::GetFileType() { return FileTypeCode(".wav"); }

// ---- Audition and editors ----

void CSample::StartAudition() {
  if (!mpDevice) return;
  CW26Msg msg(mpDevice->GetMaster(), this, 80);
  msg.SetDataLen(
      CW26SysEx::MakeSampleFolderMsg(msg.GetData(), 0x40, CW26SysEx::eTypeByte, 127, CW26SysEx::eTypeNone, 0, mHandle));
  msg.Send();
}

void CSample::EndAudition() {
  if (!mpDevice) return;
  CW26Msg msg(mpDevice->GetMaster(), this, 80);
  msg.SetDataLen(
      CW26SysEx::MakeSampleFolderMsg(msg.GetData(), 0x41, CW26SysEx::eTypeNone, 0, CW26SysEx::eTypeNone, 0, mHandle));
  msg.Send();
}

void CSample::ShowEditor() {
  if (!mpEditor)
    if (CEditorWindows* windows = CEditorWindows::Required()) mpEditor = windows->NewSampleEditor().release();
  if (mpEditor) mpEditor->Show(this, true);
}

void CSample::AuditionWithStopButton() {
  StartAudition();
  CK34OSConnect* services = mpDevice ? mpDevice->GetK34OSConnect() : nullptr;
  if (services) services->DoStopDialog(this);
  else EndAudition();
}

void CSample::EditInSampleEditor() {
  if (OS()) OS()->EditNode(this);
}

// ---- Menu ----

constinit const ItemMenuLine<CSample> CSample::kMenu[] = {
    {.text = "Refresh", .flags = MenuAlways<CSample>, .run = MenuRefresh<CSample>},
    {.text = "Delete", .flags = MenuAlways<CSample>, .run = MenuDelete<CSample>},
    {.text = "Rename", .batchText = "Batch Rename ...", .flags = MenuAlways<CSample>, .run = MenuRename<CSample>},
    {.text = "Save to PC ...", .flags = MenuAlways<CSample>, .run = MenuSaveSelected<CSample>},
    {.text = "-"},
    {.text = "Edit",
     .flags = MenuAlone<CSample>,
     .run =
         [](CSample& s) {
           if (s.mpDevice && s.mpDevice->IsDemoMode()) return;
           s.EditInSampleEditor();
         },
     .isDefault = true},
    {.text = "Audition ...", .flags = MenuAlone<CSample>, .run = [](CSample& s) { s.AuditionWithStopButton(); }},
    {.text = "Properties ...", .flags = MenuAlways<CSample>, .run = [](CSample& s) { s.ShowEditor(); }},
};

std::string CSample::GetMenuItemText(unsigned short index) { return MenuText<CSample>(kMenu, *this, index); }

unsigned short CSample::GetMenuItemFlags(unsigned short index, uchar fromEditor) {
  return MenuFlags<CSample>(kMenu, *this, index, fromEditor != 0);
}

short CSample::GetDefaultMenuItem() { return MenuDefault<CSample>(kMenu); }

uchar CSample::OnMenuCommand(unsigned short index) { return MenuRun<CSample>(kMenu, *this, index); }

uchar CSample::OnBroadcastMessage(CInternalMsg* msg) { return (msg && msg->GetType() == kIntMsgStopAtSamples) ? 0 : 1; }

// ---- Sorting ----

int32_t CSample::QSCompareNodes(CNode* node) {
  auto* other = dynamic_cast<CSample*>(node);
  if (!other || !GetParent()) return 0;
  switch (GetParent()->GetQuickSortMode()) {
    case 1: return Sign(CK34OSConnect::CompareNames(mName.c_str(), other->mName.c_str()));
    case 2: return Sign(CK34OSConnect::CompareNames(other->mName.c_str(), mName.c_str()));
    case 3:
      if (CSampleLengthParameter::GetDisplayTime()) {
        const float a = GetDuration(), b = other->GetDuration();
        return a < b ? -1 : (a > b ? 1 : 0);
      }
      return Sign(int64_t(GetLength()) - int64_t(other->GetLength()));
    case 4:
    case 5: return Sign(int64_t(GetRate()) - int64_t(other->GetRate()));
    case 6: return Sign(int(GetPitch()) - int(other->GetPitch()));
    default: return 0;
  }
}

// ---- Drops ----

void CSample::OnDropped(DropData* drop) {
  if (!drop || !drop->mpTarget) return;
  CNode* target = drop->mpTarget;
  if (target->GetDeviceNode() != GetDeviceNode()) return;
  const e_VelmoNodeType type = target->GetNodeType();
  if (type == eNodeExtFolder || type == eNodeExtDrive) {
    if (OS()) OS()->OnStatusText("Saving sample : " + mName);
    if (auto* folder = dynamic_cast<CExtFolder*>(target))
      folder->SaveItemToDisk(CExtFolder::kKindSamples, mHandle, mName, drop->mFlag, drop->mMove);
    return;
  }
  // From a program or pad editor: keygroup number, zone, note, use-existing flag. The
  // program's entry points do the work, and only once the program was opened for editing.
  if (type == eNodeProgram && drop->mpDetails) {
    auto* program = dynamic_cast<CProgram*>(target);
    if (!program) return;
    const auto* details = static_cast<const uint8_t*>(drop->mpDetails);
    const uint8_t keygroup = details[0], zone = details[1], note = details[2], useExisting = details[3];
    if (note != 0) program->AddKeygroupForSample(mName, note, useExisting);
    else if (zone <= 3) program->AssignSampleToKeygroup(mName, zone, keygroup);
  }
}

}  // namespace VELMO_NS
