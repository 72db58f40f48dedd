#include "model/CW26Device.h"

#include "devices/common/model/ThemeFolders.h"
#include "controls/CContainerFrame.h"

#include "framework/CBusyCursor.h"
#include "model/CModMatrixData.h"

#include <algorithm>
#include <cstdio>
#include <vector>

#include "disks/CExtDrive.h"
#include "disks/CExtNode.h"
#include "model/CFolderNode.h"
#include "model/EditorWindows.h"
#include "model/CK34OSConnect.h"
#include "model/CK34Prefs.h"
#include "model/CMemMltFolder.h"
#include "model/CMemPrgFolder.h"
#include "model/CMemRootNode.h"
#include "model/CMulti.h"
#include "model/CProgram.h"
#include "model/CPad.h"
#include "protocol/CTransferErrorReporter.h"
#include "protocol/CUSBConnect.h"
#include "devices/common/protocol/SentFileNames.h"
#include "devices/common/protocol/SendableFile.h"
#include "model/W26Module.h"
#include "model/W26Themes.h"
#include "devices/common/imports/CSampleCellFile.h"
#include "devices/common/imports/CVOTAProgramFile.h"
#include "devices/common/model/KeygroupLimitTexts.h"
#include "framework/CHub.h"
#include "framework/CInternalMsg.h"
#include "framework/COSConnect.h"
#include "framework/CSampleLengthParameter.h"
#include "framework/CVelmoException.h"
#include "framework/CVelmoMsg.h"
#include "framework/DebugLog.h"
#include "framework/ValueNames.h"
#include "platform/ResourceModule.h"

namespace VELMO_NS {

const float CW26Device::REQUIRED_W26_OS = 1.15f;
const float CW26Device::REQUIRED_RVT_OS = 1.16f;
CW26SysEx CW26Device::mW26SysExBuilder;

namespace {

constexpr const char* kSource = "CW26Device";

}  // namespace

// ---------------------------------------------------------------------------------------
// Construction

CW26Device::CW26Device(unsigned char) {
  Init();
  mpMaster = this;
  mpUSBConnect = std::make_unique<CUSBConnect>(this);
  mpUSBConnect->Open();
  mpK34OSConnect = std::make_unique<CK34OSConnect>();
  mpErrorReporter = std::make_unique<CTransferErrorReporter>(this);
}

CW26Device::CW26Device(CW26Device* master) {
  Init();
  mpMaster = master;
}

CW26Device::CW26Device() { Init(); }

void CW26Device::Init() {
  mDemoMode = 0;
  for (uchar& s : mPadSens) s = 0;
  mPadMIDIChan = 1;
  mpCurrentPad = nullptr;
  mPadMode = CPad::ePadChromatic;
  mModel = 0;
  mOSRevision = 0;
  mOSVersion = 100.0f;
  mpProgramTheme.reset();
  mProgramThemeName.clear();
  mStillAlive = 0;
  mBusy = 0;
  mFrontPanelLocked = 0;
  mPendingChanges = 0;
  mNotificationPending = 0;
  mpMultisFolder = nullptr;
  mpActiveDrive = nullptr;
  SetName("w26 - uninitialised");
  SetNodeType(eNodeW26Device);
  SetCapabilityBits(kCapRename | kCapExpand | kCapUpload | kCapDisclosure);
  SetIconID(kIconW2);
  mpResourceModule = PluginResourceModule();
}

CW26Device::~CW26Device() {
  // The memory tree goes first: its nodes still reach the device while they are deleted.
  // What the device owns then goes in this order.
  CNode* child = mpChild;
  mpChild = nullptr;
  delete child;
  mpFrontPanel.reset();
  mpK34OSConnect.reset();
  mpUSBConnect.reset();
  mpErrorReporter.reset();
  mpPrefs.reset();
  CModMatrixData::FreeCatalogue(this);
  mpCurrentPad = nullptr;
  mpPadEditor.reset();
  mpDefaultPad.reset();
  mpChromaticPad.reset();
}

// ---------------------------------------------------------------------------------------
// Messages

uchar CW26Device::SendRequest(CW26Msg& msg, uint32_t length) {
  msg.SetDataLen(length);
  msg.Send();
  return msg.GetReplyStatus();
}

void CW26Device::SendIOMessage(CVelmoMsg* msg, uint32_t) {
  if (mpUSBConnect && msg) mpUSBConnect->SendMessage(msg);
}

void CW26Device::SendMessage(CVelmoMsg* msg) { SendIOMessage(msg, 0); }

void CW26Device::SendMIDIMessage(CVelmoMsg* msg) { CNode::SendIOMessage(msg, 0); }

CNode* CW26Device::RouteMessage(CVelmoMsg* msg) {
  if (!msg) return nullptr;
  if (msg->GetKind() == 13) {
    // A file to be sent to the unit (a sample the external editor changed).
    if (auto* data = reinterpret_cast<VelmoDownloadData*>(msg->GetReply()); data && !data->mpDevice)
      data->mpDevice = this;
    if (mpMaster && mpMaster->mpUSBConnect) mpMaster->mpUSBConnect->SendMessage(msg);
    return nullptr;
  }
  const unsigned char* bytes = msg->GetReply() ? msg->GetReply() : msg->GetData();
  if (bytes && (msg->GetReply() || msg->GetBufferSize() > 6)) msg->SetStatus(bytes[6]);
  CNode* target = msg->GetTarget();
  if (target) target->OnMessage(msg);
  return target;
}

uchar CW26Device::OnMessage(CVelmoMsg* msg) {
  if (!msg || !msg->GetReply()) throw CVelmoException(kSource, __LINE__, eNVErrUnhandledMessage, eNVLevelError);
  HandleByStatus(this, msg);
  return 1;
}

uchar CW26Device::OnReply(CVelmoMsg*) { return 1; }
uchar CW26Device::OnDone(CVelmoMsg*) { return 1; }
uchar CW26Device::OnOK(CVelmoMsg*) { return 1; }

uchar CW26Device::OnError(CW26Msg* msg) {
  if (!msg || !msg->GetReply()) return 0;
  // The code is the two 7-bit bytes after the header; a reply too short to hold them, or
  // with bytes that are no 7-bit data, has no code, which is not the code 0.
  const unsigned char* r = msg->GetReply();
  const bool hasCode = msg->GetReplyLength() >= 9 && r[7] < 0x80 && r[8] < 0x80;
  const uint16_t code = hasCode ? msg->GetErrorCode() : CTransferErrorReporter::kUnknownCode;
  DebugLog::Out(" ***** W26 ERROR number %d\n", static_cast<int>(code));
  if (mpErrorReporter) mpErrorReporter->SetPendingError(code);
  const std::string text = CTransferErrorReporter::GetErrorText(code);
  if (CNode::mpHub && CHub::mpOSConnect) {
    CHub::mpOSConnect->OnStatusText(text);
    // A load that fails on this refusal is reported with the unit's reason; the device then
    // shows no box of its own for it (see OnIdle).
    mRefusalNoted = CHub::mpOSConnect->NoteTransferError(text);
    mRefusalCode = code;
    mRefusalsTakenBefore = CHub::mpOSConnect->TransferErrorsTaken();
  }
  DebugLog::Out(" ***** W26 SYS EX ERROR ->%s\n", text.c_str());
  return 1;
}

uchar CW26Device::OnError(CVelmoMsg* msg) {
  if (!msg || !msg->GetReply()) return 0;
  const unsigned char* r = msg->GetReply();
  // Only bytes the reply holds are read.
  const uint32_t len = msg->GetDataLen();
  DebugLog::Out("***** OLD PROTOCOL ERROR -> %X %X\n", len > 9 ? r[9] : 0, len > 10 ? r[10] : 0);
  return 1;
}

// ---------------------------------------------------------------------------------------
// Start-up

std::string CW26Device::ModelName(uchar model) {
  if (model < kModelCount) return sModelNames[model];
  return "Model " + std::to_string(model);
}

void CW26Device::ChooseIcon() {
  if (mFrontPanelLocked) {
    SetIconID(kIconLocked);
    return;
  }
  switch (mModel) {
    case kModelW6: SetIconID(kIconW6); break;
    case kModelRVT7740: SetIconID(kIconRVT); break;
    default: SetIconID(kIconW2); break;
  }
}

uchar CW26Device::PostInit() {
  CW26Device* master = mpMaster ? mpMaster : this;
  auto request = [&](auto build) -> uchar {
    CW26Msg msg(master, this, 80);
    return SendRequest(msg, build(msg.GetData()));
  };
  // A request whose reply's first value is wanted.
  auto ask = [&](auto build, SW26Value* out) -> bool {
    CW26Msg msg(master, this, 80);
    if (SendRequest(msg, build(msg.GetData())) != 'R') return false;
    const SW26Value* v = msg.GetNextValue();
    if (!v) return false;
    *out = *v;
    return true;
  };
  using S = CW26SysEx;
  const auto none = S::eTypeNone;
  const auto byte = S::eTypeByte;

  // 1-3: start, the display stops following the computer, and the third start-up command.
  if (request([&](uint8_t* b) { return S::MakeSystemCommandMsg(b, 1, byte, 0, none, 0); }) != 'D') return 0;
  request([&](uint8_t* b) { return S::MakeSystemCommandMsg(b, 3, byte, 0, none, 0); });
  request([&](uint8_t* b) { return S::MakeSystemCommandMsg(b, 8, byte, 1, none, 0); });

  SW26Value v;
  // 4-8: lock, name, version, revision, model.
  if (ask([&](uint8_t* b) { return S::MakeGetSystemMsg(b, 0x10); }, &v)) mFrontPanelLocked = v.Byte() ? 1 : 0;
  if (ask([&](uint8_t* b) { return S::MakeGetSystemMsg(b, 1); }, &v) && v.mType == S::eTypeString) SetName(v.mText);
  if (ask([&](uint8_t* b) { return S::MakeSystemQueryMsg(b, 0, none, 0); }, &v))
    mOSVersion = static_cast<float>(v.mBytes[0]) + static_cast<float>(v.mBytes[1]) * 0.01f;
  if (ask([&](uint8_t* b) { return S::MakeSystemQueryMsg(b, 1, none, 0); }, &v)) mOSRevision = v.Byte();
  if (ask([&](uint8_t* b) { return S::MakeSystemQueryMsg(b, 4, none, 0); }, &v)) {
    mModel = v.Byte();
    if (mModel >= kModelCount)
      DebugLog::Out("unit %s reports model %u, which this program does not know\n", GetName().c_str(), mModel);
  }
  if (mModel == kModelRVT7740) SetNodeType(eNodeRVT7740Device);

  // 9: an operating system older than required ends the start; the hub deletes the device.
  if (!mDemoMode) {
    const float required = IsRVT7740() ? REQUIRED_RVT_OS : REQUIRED_W26_OS;
    if (required > mOSVersion) {
      char text[96];
      std::snprintf(text, sizeof text, "You need to upgrade your OS to version %.2f", static_cast<double>(required));
      WarnUser(text, 1);
      PleaseDeleteMe();
      return 0;
    }
  }

  // 10-12: icon, still-alive replies, and two values the unit wants read.
  ChooseIcon();
  if (request([&](uint8_t* b) { return S::MakeSystemCommandMsg(b, 7, byte, 1, none, 0); }) == 'D') {
    mStillAlive = 1;
    if (mpUSBConnect) mpUSBConnect->SetDoingStillAlive(true);
  }
  request([&](uint8_t* b) { return S::MakeGetSystemMsg(b, 3); });
  request([&](uint8_t* b) { return S::MakeGetSystemMsg(b, 4); });

  // 13-15.
  RefreshView();
  Callback(eCBDeviceStarted, this);
  // 14: the editors' looks, as the user last chose them for this unit.
  RestoreProgramTheme(this);
  CSampleLengthParameter::SetDisplayTime(0);
  mpPrefs = std::make_unique<CK34Prefs>(this);
  ReadPrefs();
  // 16: the names the program editors' modulation pages offer.
  CModMatrixData::ReadCatalogue(this);

  // 17: the pad-based model shows its memory and disks at once.
  if (IsRVT7740()) {
    SyncPadExtraData();
    mpCurrentPad = nullptr;
    mpDefaultPad = std::make_unique<CPad>(this, CPad::ePadDefault);
    mpChromaticPad = std::make_unique<CPad>(this, CPad::ePadChromatic);
    SetCurrentPad(nullptr);
    Expand(1);
  }
  CheckCurrents();
  return 1;
}

// ---------------------------------------------------------------------------------------
// Tree

uchar CW26Device::Expand(uchar expand) {
  {
    CBusyCursor busy;
    SetBit(mState, kStateExpanded, expand != 0);
    if (mpChild || !expand) return 0;
    auto* memory = new CMemRootNode(this);
    AddChild(memory);
    memory->Expand(1);
    memory->PostInit();
    memory->SetIntialised(1);
    DoScanDisks();
    TreeChanged();
  }
  CW26Device* master = mpMaster ? mpMaster : this;
  mpMultisFolder = dynamic_cast<CFolderNode*>(CNode::FindFirstNode(eNodeMultisFolder, master->GetChild()));
  return 1;
}

CFolderNode* CW26Device::GetFolderNodeFromType(e_VelmoNodeType type) {
  CW26Device* master = mpMaster ? mpMaster : this;
  return dynamic_cast<CFolderNode*>(CNode::FindFirstNode(type, master->GetChild()));
}

void CW26Device::DoScanDisks() { CExtDrive::ScanDisks(this); }

CExtDrive* CW26Device::ExtractDiskList() {
  CNode* prev = nullptr;
  for (CNode* n = mpChild; n; prev = n, n = n->GetSibling()) {
    auto* first = n->GetNodeType() == eNodeExtDrive ? dynamic_cast<CExtDrive*>(n) : nullptr;
    if (!first) continue;
    CNode* last = first;
    while (CNode* next = last->GetSibling()) {
      if (next->GetNodeType() != eNodeExtDrive || !dynamic_cast<CExtDrive*>(next)) break;
      last = next;
    }
    if (prev) prev->SetSibling(last->GetSibling());
    else mpChild = last->GetSibling();
    last->SetSibling(nullptr);
    return first;
  }
  return nullptr;
}

CExtDrive* CW26Device::ExtractDiskByHandle(unsigned short handle, CExtDrive** list) {
  if (!list) return nullptr;
  CNode* prev = nullptr;
  for (CNode* n = *list; n; prev = n, n = n->GetSibling()) {
    auto* drive = dynamic_cast<CExtDrive*>(n);
    if (!drive || drive->GetDriveHandle() != handle) continue;
    if (prev) prev->SetSibling(n->GetSibling());
    else *list = dynamic_cast<CExtDrive*>(n->GetSibling());
    n->SetSibling(nullptr);
    return drive;
  }
  return nullptr;
}

void CW26Device::UpdateDiskList() {
  // The unit rebuilds its list and then reports a disk change; the next quiet poll scans.
  CVelmoMsg msg(this, 80, 1);
  const int n = CExtNode::SysEx().MakeRescanDisksMsg(msg.GetData(), msg.GetBufferSize());
  if (n <= 0) return;
  msg.SetDataLen(static_cast<uint32_t>(n));
  SendIOMessage(&msg, 0);
}

CFolderNode* CW26Device::GetFolderNodeFromItemType(uchar kind) {
  switch (kind) {
    case eMemItemSample: return GetFolderNodeFromType(eNodeSamplesFolder);
    case eMemItemProgram: return GetFolderNodeFromType(eNodeProgramsFolder);
    case eMemItemMulti: return GetFolderNodeFromType(eNodeMultisFolder);
    case eMemItemMidiFile: return GetFolderNodeFromType(eNodeMidiFilesFolder);
    default: return nullptr;
  }
}

uchar CW26Device::IsItemInMemory(std::string name, e_VelmoNodeType type) {
  e_VelmoNodeType folderType = type;
  switch (type) {
    case eNodeProgram: folderType = eNodeProgramsFolder; break;
    case eNodeSample: folderType = eNodeSamplesFolder; break;
    case eNodeMulti: folderType = eNodeMultisFolder; break;
    default: break;
  }
  CFolderNode* folder = GetFolderNodeFromType(folderType);
  return folder && folder->FindItemByName(name) ? 1 : 0;
}

std::string CW26Device::GetItemDisplayString(std::string name, e_VelmoNodeType type) {
  return IsItemInMemory(name, type) ? name : "?" + name;
}

uchar CW26Device::CheckProgramExists(std::string name) {
  CFolderNode* programs = GetFolderNodeFromType(eNodeProgramsFolder);
  for (CNode* n = programs ? programs->GetChild() : nullptr; n; n = n->GetSibling())
    if (n->GetName() == name) return 1;
  return 0;
}

void CW26Device::AuditionProgramInCurrentMulti(CProgram* program, uchar a, uchar b) {
  auto* multis = dynamic_cast<CMemMltFolder*>(GetFolderNodeFromType(eNodeMultisFolder));
  if (!multis || !program) return;
  if (CMulti* multi = multis->GetCurrentMulti()) multi->AuditionProgram(program, a, b);
  else program->Audition(a, b);
}

namespace {

// Tells the application that a file did not go into the unit (one summary per batch).
void ReportLoadFailure(VelmoDownloadData* data) {
  DebugLog::Out("loading %s failed\n", data->mpPath ? data->mpPath->c_str() : "");
  if (CNode::mpHub) CNode::mpHub->DoCallback(eCBTransferFailed, data);
}

// The memory folders that keep the "existed before the load" marks.
void SetExistMarks(CW26Device* device, bool existed) {
  for (e_VelmoNodeType t : {eNodeProgramsFolder, eNodeSamplesFolder})
    if (CFolderNode* f = device->GetFolderNodeFromType(t)) f->SetItemsExistFlags(existed);
}

}  // namespace

uchar CW26Device::LoadFile(VelmoDownloadData* data, uchar loadDependants, uchar markExisting) {
  if (!data || !data->mpPath) return 0;
  COSConnect* os = CHub::mpOSConnect;
  // The user chose "Abort" earlier in this batch.
  if (os && os->GetAbortOpFlag()) return 0;
  CW26Device* master = mpMaster ? mpMaster : this;

  // The marks come off again however the load ends, so a later load never takes a failed
  // one's marks for its own.
  struct Marks {
    CW26Device* device;
    bool on;
    ~Marks() {
      if (on) SetExistMarks(device, false);
    }
  } marks{this, markExisting != 0};
  if (marks.on) SetExistMarks(this, true);

  const std::string fileName = COSConnect::GetFilenameFromPath(data->mpPath);
  const std::string name = COSConnect::RemoveExtensionFromFileName(data->mpPath);
  CNode* target = data->mpDevice ? data->mpDevice : this;
  const e_VelmoNodeType targetType = target->GetNodeType();
  const bool toDisk = targetType == eNodeExtDrive || targetType == eNodeExtFolder;

  // A file without a name is never sent: the unit would make an item nobody can name.
  if (!COSConnect::IsValidName(name)) {
    ReportLoadFailure(data);
    return 0;
  }
  // Every kind goes to the unit (settings files and the pad model's kinds too): the unit
  // decides what it takes, and a refusal comes back as an error reply.
  const bool hasExtension = fileName.find('.') != std::string::npos;
  std::string nameCopy = fileName;
  const std::string ext = hasExtension ? COSConnect::GetExtensionFromFilename(&nameCopy) : "";
  // Program files of other editors are read here and become a program of their name; onto a
  // disk they go as they are.
  if (!toDisk && (ext == ".QXP" || ext == ".INS")) return ImportProgramFile(data, ext == ".QXP");
  const uint32_t folderType = hasExtension ? CK34OSConnect::GetFileTypeFromExtension(ext) : 0;

  CNode* existing = nullptr;
  bool send = true;
  if (!toDisk) {
    auto* memory = dynamic_cast<CMemRootNode*>(CNode::FindFirstNode(eNodeMemRoot, master->GetChild()));
    // A longer name replaces the item of the name cut as the link sends it: that item is the
    // one to ask about.
    if (memory && folderType != 0)
      existing = memory->FindItemForFile(SentFileName(fileName), static_cast<e_VelmoNodeType>(folderType));
    if (existing) {
      const e_VelmoNodeType type = existing->GetNodeType();
      if ((type == eNodeProgram || type == eNodeSample) && !existing->DidExistBeforeLoad())
        send = false;  // made earlier in this batch, or nothing marked the items
      // A file that is there but cannot go is not asked about: its transfer fails at once with
      // the reason. (A sample a program names that is not beside it is asked about as ever.)
      else if (CheckFileToSend(*data->mpPath, true) != FileToSend::kUnsendable)
        send = os && os->WarnOverwrite("Do you want to overwrite: " + fileName + " ?");
    }
  }

  uchar result = 0;
  uchar kind = eMemItemNone;
  uint32_t handle = 0;
  if (send) {
    CVelmoMsg msg(this, 80, 0);
    msg.SetKind(13);
    msg.SetDeviceID(GetDeviceID());
    msg.SetReply(reinterpret_cast<unsigned char*>(data));
    master->SendIOMessage(&msg, 0);
    // Only a transfer the link finished counts: an error reply, a missing file or a link that
    // sent nothing are all failures.
    if (msg.GetStatus() != 'D') {
      ReportLoadFailure(data);
      return 0;
    }
    result = 1;
    kind = static_cast<uchar>(msg.GetExtra());
    handle = msg.GetItemHandle();
  }

  if (loadDependants) {
    CNode* item = nullptr;
    CFolderNode* folder = send ? GetFolderNodeFromItemType(kind) : nullptr;
    if (folder) {
      if (folder->GetCapabilityBits() & kCapUpdateDuringLoadWithDeps) folder->UpdateFolder(0);
      item = folder->FindItemByHandle(handle);
    } else {
      item = existing;
    }
    if (item) item->LoadDependantFiles(COSConnect::GetPathFromFullPath(data->mpPath));
  }
  return result;
}

CW26Device::eImport CW26Device::CreateProgramFromFile(const std::string& path, unsigned keygroups, size_t inFile) {
  auto* programs = dynamic_cast<CMemPrgFolder*>(GetFolderNodeFromType(eNodeProgramsFolder));
  if (!programs) return eImport::kFailed;
  // The name as the unit will keep it, so an existing program of that name is found.
  std::string copy = path;
  std::string name = COSConnect::RemoveExtensionFromFileName(&copy);
  if (name.size() > CMemItem::kMaxNameLength) name.resize(CMemItem::kMaxNameLength);
  if (!COSConnect::IsValidName(name)) return eImport::kFailed;
  CMemItem* existing = nullptr;
  for (CNode* n = programs->GetChild(); n && !existing; n = n->GetSibling())
    if (n->GetName() == name) existing = dynamic_cast<CMemItem*>(n);
  if (existing) {
    COSConnect* os = CHub::mpOSConnect;
    if (!os || !os->GetConfirmation("Do you want to overwrite the program : " + name)) return eImport::kDeclined;
    // A program the unit kept would stand beside the new one under the same name.
    if (!existing->DeleteDeviceItem()) return eImport::kFailed;
  }
  SNewProgramData program;
  program.mName = name;
  program.mProgramType = 0;
  program.mNumKeygroups = static_cast<unsigned short>(std::clamp<unsigned>(keygroups, 1, CProgram::kMaxKeygroups));
  if (!programs->CreateProgram(&program)) return eImport::kFailed;
  // The program was made, but not whole: without a word the import would seem complete.
  if (inFile > program.mNumKeygroups)
    WarnUser(KeygroupsLeftOutText(name, program.mNumKeygroups, inFile,
                                  inFile > keygroups ? kInstrumentFileLimitReason : kProgramLimitReason),
             0);
  return eImport::kCreated;
}

bool CW26Device::CreateProgramFromVOTAFile(const CVOTAProgramFile* file) {
  if (!file || !file->IsRead()) return false;
  return CreateProgramFromFile(file->GetPath(), file->GetKeygroupCount(), file->GetKeygroupCount()) ==
         eImport::kCreated;
}

bool CW26Device::CreateProgramFromINSFile(const CSampleCellFile* file) {
  if (!file || !file->IsValid()) return false;
  return CreateProgramFromFile(file->GetPath(), file->GetEntryCount(), file->GetKeygroupsInFile()) == eImport::kCreated;
}

uchar CW26Device::ImportProgramFile(VelmoDownloadData* data, bool vota) {
  std::string path = *data->mpPath;
  std::string problem;
  bool read = false;
  eImport result = eImport::kFailed;
  if (vota) {
    CVOTAProgramFile file(path);
    read = file.Read();
    if (read) result = CreateProgramFromFile(path, file.GetKeygroupCount(), file.GetKeygroupCount());
    problem = file.GetProblem();
  } else {
    CSampleCellFile file(path);
    read = file.Read();
    if (read) result = CreateProgramFromFile(path, file.GetEntryCount(), file.GetKeygroupsInFile());
    problem = file.GetProblem();
  }
  if (result == eImport::kCreated) return 1;
  if (result == eImport::kDeclined) return 0;
  if (read) {
    // The file was good; the unit did not make the program.
    ReportLoadFailure(data);
    return 0;
  }
  // Which file and what is wrong with it, under the line the user knows.
  if (problem.empty()) problem = "it cannot be read";
  WarnUser(std::string(vota ? "Invalid VOTA file" : "Invalid instrument file") + "\n\n" +
               COSConnect::GetFilenameFromPath(&path) + ": " + problem,
           0);
  return 0;
}

uchar CW26Device::Upload(CFile* file) {
  if (!mpMaster || !file) return 0;
  CVelmoMsg msg(this, 80, 0);
  msg.SetKind(9);
  msg.SetDeviceID(GetDeviceID());
  msg.SetReply(reinterpret_cast<unsigned char*>(file));
  mpMaster->SendIOMessage(&msg, 0);
  // The link marks a settings file that arrived whole with 'D'.
  return msg.GetStatus() == 'D' ? 1 : 0;
}

void CW26Device::Rename(std::string name) {
  if (!COSConnect::IsValidName(name)) return RefreshView();
  uchar status = 0;
  {
    std::vector<char> text(name.begin(), name.end());
    text.push_back('\0');
    CW26Msg msg(mpMaster ? mpMaster : this, this, 80 + static_cast<uint32_t>(name.size()));
    status = SendRequest(msg, CW26SysEx::MakeSetSystemMsg(msg.GetData(), 1, CW26SysEx::eTypeString, text.data(),
                                                          CW26SysEx::eTypeNone, 0));
    name = text.data();  // as sent
  }
  if (status == 'D') SetName(name);
  RefreshView();
}

// ---------------------------------------------------------------------------------------
// Menu and list

unsigned short CW26Device::TickedWhilePanelShows(CW26Device& d, bool) {
  return !d.IsRVT7740() && d.mpFrontPanel && d.mpFrontPanel->IsShown() ? kMenuTicked : kMenuOn;
}

// The pad-based model has its pad editor where the others have their front panel, and no
// panel lock. "Preferences ..." is ticked with "Show Front Panel ..." while the panel shows.
constinit const ItemMenuLine<CW26Device> CW26Device::kMenu[] = {
    {.text = "Refresh", .flags = MenuAlways<CW26Device>, .run = [](CW26Device& d) { d.Update(&d, 1); }},
    {.text = "Scan disks", .flags = MenuAlways<CW26Device>, .run = [](CW26Device& d) { d.UpdateDiskList(); }},
    {.text = "Preferences ...",
     .flags = TickedWhilePanelShows,
     .run =
         [](CW26Device& d) {
           if (d.mDemoMode) return;
           if (CK34OSConnect* os = d.GetK34OSConnect()) os->DoPropertiesDialog(d.mpPrefs.get(), &d);
           d.DoPrefs();
           d.WritePrefs();
         }},
    {.textOf = [](CW26Device& d) -> std::string { return d.IsRVT7740() ? "Pad Editor..." : "Show Front Panel ..."; },
     .flags = TickedWhilePanelShows,
     .run =
         [](CW26Device& d) {
           if (d.IsRVT7740()) {
             if (!d.mpPadEditor)
               if (CEditorWindows* windows = CEditorWindows::Required()) d.mpPadEditor = windows->NewPadEditor();
             if (!d.mpPadEditor) return;
             d.mpPadEditor->Show(&d, true);
             d.CheckCurrents();
             d.UpdatePadEditor(0);
           } else {
             if (!d.mpFrontPanel)
               if (CEditorWindows* windows = CEditorWindows::Required()) d.mpFrontPanel = windows->NewFrontPanel();
             if (d.mpFrontPanel) d.mpFrontPanel->Show(&d, true);
           }
         }},
    {.textOf = [](CW26Device& d) -> std::string { return d.IsRVT7740() ? "" : "Lock Front Panel"; },
     .flags = [](CW26Device& d,
                 bool) { return d.IsRVT7740()         ? kMenuOff
                                : d.mFrontPanelLocked ? kMenuTicked
                                                      : kMenuOn; },
     .run =
         [](CW26Device& d) {
           if (!d.IsRVT7740()) d.ToggleFrontPanelLock();
         }},
};

std::string CW26Device::GetMenuItemText(unsigned short index) { return MenuText<CW26Device>(kMenu, *this, index); }

unsigned short CW26Device::GetMenuItemFlags(unsigned short index, uchar fromEditor) {
  return MenuFlags<CW26Device>(kMenu, *this, index, fromEditor != 0);
}

uchar CW26Device::OnMenuCommand(unsigned short index) { return MenuRun<CW26Device>(kMenu, *this, index); }

void CW26Device::ToggleFrontPanelLock() {
  const uchar wanted = mFrontPanelLocked ? 0 : 1;
  uchar status = 0;
  {
    CW26Msg msg(mpMaster ? mpMaster : this, this, 80);
    status = SendRequest(
        msg, CW26SysEx::MakeSetSystemMsg(msg.GetData(), 0x10, CW26SysEx::eTypeByte, wanted, CW26SysEx::eTypeNone, 0));
  }
  // The check mark shows the unit's state: the lock changes only when the unit took it.
  if (status != 'D') return;
  mFrontPanelLocked = wanted;
  ChooseIcon();
  TreeChanged();
}

std::string CW26Device::GetDataHeaders(unsigned short column) {
  switch (column) {
    case 0: return "Samples";
    case 1: return "Multi's";
    case 2: return "Programs";
    case 3: return "Wave free";
    case 4: return "CPU free";
    default: return {};
  }
}

std::string CW26Device::GetDataString(unsigned short column) {
  if (column != 0) return {};
  char text[96];
  const std::string model = ModelName(mModel);
  if (mOSRevision != 0 && mOSRevision < 0x3F)
    std::snprintf(text, sizeof text, "%s v%.2f %c", model.c_str(), static_cast<double>(mOSVersion),
                  static_cast<char>(mOSRevision + 0x40));
  else if (mOSRevision != 0)
    std::snprintf(text, sizeof text, "%s v%.2f r%u", model.c_str(), static_cast<double>(mOSVersion), mOSRevision);
  else std::snprintf(text, sizeof text, "%s v%.2f", model.c_str(), static_cast<double>(mOSVersion));
  return text;
}

uchar CW26Device::OnBroadcastMessage(CInternalMsg* msg) {
  if (!msg) return 1;
  if (msg->GetType() == static_cast<e_NVIntMsgTypes>(17)) return 0;
  switch (msg->GetType()) {
    case eIntMsgThemeChanged:
      if (mpFrontPanel) mpFrontPanel->OnResourceHandleChange();
      return 1;
    case eIntMsgDeleteFrontPanel: mpFrontPanel.reset(); return 0;
    default: return 1;
  }
}

uchar CW26Device::IsBusy() {
  CW26Device* master = mpMaster ? mpMaster : this;
  return master->mBusy;
}

void CW26Device::SetDeviceID(uchar id) {
  if (mpMaster == this && mpUSBConnect) mpUSBConnect->SetDeviceID(id);
  CNode::SetDeviceID(id);
}

uchar CW26Device::CanAcceptDropType(uint32_t type) {
  return (type == FileTypeCode(".CFG") || type == FileTypeCode(".cfg")) ? 1 : 0;
}

uint32_t CW26Device::GetFileType() { return FileTypeCode(".cfg"); }

unsigned short CW26Device::GetFreeMem(e_MemType type) {
  CW26Msg msg(mpMaster ? mpMaster : this, this, 80);
  const uint32_t query = type == eMemCPU ? 17 : 16;
  if (SendRequest(msg, CW26SysEx::MakeSystemQueryMsg(msg.GetData(), query, CW26SysEx::eTypeNone, 0)) != 'R') return 0;
  const SW26Value* v = msg.GetNextValue();
  return v ? v->Byte() : 0;
}

// ---------------------------------------------------------------------------------------
// Idle, timers, current items

namespace {

// Where a poll puts part activity when no multis folder takes it.
uint8_t gScratchActivity[CUSBConnect::kNotificationSize];

// Status bits of a poll.
constexpr uint32_t kFolderBits = 0x3F;       // bits 0-5: a memory folder changed
constexpr uint32_t kActivityBits = 0x10FF;   // bits 0-7 and 12: the unit is still changing
constexpr uint32_t kGatheredBits = 0x110FF;  // what is kept until a quiet poll
constexpr uint32_t kNameBit = 0x1000;
constexpr uint32_t kDisksBit = 0x10000;

// The folder each of bits 0-5 stands for (bit 3, scenes, has no folder in this family).
constexpr e_VelmoNodeType kFolderOfBit[6] = {eNodeMultisFolder, eNodeProgramsFolder,  eNodeSamplesFolder,
                                             eNodeScenesFolder, eNodeMidiFilesFolder, eNodeMidiFilesFolder};

}  // namespace

void CW26Device::OnIdle() {
  try {
    RefreshMemoryFolders();
    // A refusal that a failed transfer's summary has shown with its reason is not told twice.
    COSConnect* os = CNode::mpHub ? CHub::mpOSConnect : nullptr;
    if (mRefusalNoted && os && os->TransferErrorsTaken() != mRefusalsTakenBefore && mpErrorReporter &&
        mpErrorReporter->GetPendingError() == mRefusalCode)
      mpErrorReporter->SetPendingError(CTransferErrorReporter::kNone);
    mRefusalNoted = false;
    if (mpErrorReporter) mpErrorReporter->Report();
  } catch (CVelmoException& e) {
    if (CHub::mpOSConnect) CHub::mpOSConnect->OnException(&e);
  }
}

void CW26Device::OnTimer(unsigned short id) {
  if (IsBusy()) return;
  switch (id) {
    case eTimerDeviceFast:
      CheckRefresh();
      if (mNotificationPending) {
        if (CFolderNode* multis = GetFolderNodeFromType(eNodeMultisFolder)) multis->ShowPartActivity();
        mNotificationPending = 0;
      }
      break;
    case eTimerDeviceSlow: CheckCurrents(); break;
    default: break;
  }
}

uchar CW26Device::CheckRefresh() {
  CUSBConnect* link = mpMaster ? mpMaster->mpUSBConnect.get() : mpUSBConnect.get();
  if (!link) return 0;
  // The folder is looked up again for every poll: a pointer kept from the first expansion
  // would outlive a memory tree that was built anew.
  CFolderNode* multis = GetFolderNodeFromType(eNodeMultisFolder);
  mpMultisFolder = multis;
  uint8_t* activity = multis ? multis->GetPartActivityBuffer() : nullptr;
  const uint32_t status = link->Poll(activity ? activity : gScratchActivity);
  if (multis && (status & CUSBConnect::kNotifyFlag)) mNotificationPending = 1;

  uchar changed = 0;
  // Changes are acted on in the first poll after the unit went quiet.
  if (mPendingChanges && !(status & kActivityBits)) {
    for (unsigned bit = 0; bit < 6; ++bit) {
      const uint32_t mask = 1u << bit;
      if (!(mPendingChanges & mask)) continue;
      mPendingChanges &= ~mask;
      if (CFolderNode* folder = GetFolderNodeFromType(kFolderOfBit[bit])) folder->SetRefreshFlag(1);
      changed = 1;
    }
    if (mPendingChanges & kDisksBit) {
      mPendingChanges &= ~kDisksBit;
      DoScanDisks();
    }
    if (mPendingChanges & kNameBit) {
      mPendingChanges &= ~kNameBit;
      std::string name;
      bool got = false;
      {
        CW26Msg msg(mpMaster ? mpMaster : this, this, 80);
        if (SendRequest(msg, CW26SysEx::MakeGetSystemMsg(msg.GetData(), 1)) == 'R')
          if (const SW26Value* v = msg.GetNextValue(); v && v->mType == CW26SysEx::eTypeString) {
            name = v->mText;
            got = true;
          }
      }
      if (got) SetName(name);
      RefreshView();
    }
  }
  mPendingChanges |= status & kGatheredBits;
  static_assert((kFolderBits & ~kGatheredBits) == 0, "folder bits are gathered");
  return changed;
}

void CW26Device::RefreshMemoryFolders() {
  CW26Device* master = mpMaster ? mpMaster : this;
  CNode* memory = CNode::FindFirstNode(eNodeMemRoot, master->GetChild());
  if (!memory || !memory->GetChild()) return;
  bool any = false;
  for (CNode* n = memory->GetChild(); n; n = n->GetSibling()) {
    auto* folder = dynamic_cast<CFolderNode*>(n);
    if (!folder || !folder->DoRefresh()) continue;
    any = true;
    // Cleared first: a re-read that fails is not repeated on every idle pass.
    folder->SetRefreshFlag(0);
    if (folder->CanUpdateChildren()) folder->UpdateFolder(0);
  }
  if (!any) return;
  memory->SyncDataWithDevice();
  TreeChanged();
  RefreshView();
  UpdatePadEditor(1);
}

void CW26Device::SetLCDItemSync(uchar on) {
  CW26Msg msg(mpMaster ? mpMaster : this, this, 80);
  SendRequest(msg,
              CW26SysEx::MakeSystemCommandMsg(msg.GetData(), 3, CW26SysEx::eTypeByte, on, CW26SysEx::eTypeNone, 0));
}

void CW26Device::CheckCurrents() {
  CW26Device* master = mpMaster ? mpMaster : this;
  master->SetLCDItemSync(1);
  if (CFolderNode* multis = GetFolderNodeFromType(eNodeMultisFolder)) multis->SyncCurrentItemWithSampler();
  if (CFolderNode* programs = GetFolderNodeFromType(eNodeProgramsFolder)) programs->SyncCurrentItemWithSampler();
  master->SetLCDItemSync(0);
}

// ---------------------------------------------------------------------------------------
// Preferences and the rest

CK34OSConnect* CW26Device::GetK34OSConnect() const { return mpMaster ? mpMaster->mpK34OSConnect.get() : nullptr; }

void CW26Device::SetDemoMode(uchar on) {
  mDemoMode = on;
  if (mpUSBConnect) mpUSBConnect->SetDemoMode(on != 0);
}

uchar CW26Device::DoProgramEditorsAutoActivate() const {
  return mpPrefs ? mpPrefs->GetValue(CK34Prefs::kProgramEditorsActivate) : 0;
}

uchar CW26Device::DoMultiEditorsAutoActivate() const {
  return mpPrefs ? mpPrefs->GetValue(CK34Prefs::kMultiEditorsActivate) : 0;
}

void CW26Device::ReadPrefs() {
  if (!mpPrefs) return;
  CBaseDevice* master = mpMaster ? mpMaster : this;
  for (size_t i = 0; i < mpPrefs->GetCount(); ++i)
    if (CHub::mpOSConnect) CHub::mpOSConnect->ReadPref(master, mpPrefs->GetPref(i));
  DoPrefs();
}

void CW26Device::WritePrefs() {
  if (!mpPrefs) return;
  CBaseDevice* master = mpMaster ? mpMaster : this;
  for (size_t i = 0; i < mpPrefs->GetCount(); ++i)
    if (CHub::mpOSConnect) CHub::mpOSConnect->WritePref(master, mpPrefs->GetPref(i));
}

void CW26Device::DoPrefs() {
  if (!mpPrefs) return;
  CW26Device* master = mpMaster ? mpMaster : this;
  // 1: the MIDI files folder shows as the preference says.
  if (CNode* midi = CNode::FindFirstNode(eNodeMidiFilesFolder, master->GetChild())) {
    const uchar show = mpPrefs->GetValue(CK34Prefs::kShowMidiFolder) ? 1 : 0;
    if (midi->ShowInBrowser() != show) {
      if (CNode* memory = midi->GetParent()) memory->SetActiveNode(1);
      midi->SetShowInBroswer(show);
      TreeChanged();
    }
  }
  // 2: sample lengths in time or in samples; the samples are listed again in the new form.
  const uchar inTime = mpPrefs->GetValue(CK34Prefs::kSampleLengthInTime);
  if (inTime != CSampleLengthParameter::GetDisplayTime()) {
    CSampleLengthParameter::SetDisplayTime(inTime);
    if (CFolderNode* samples = GetFolderNodeFromType(eNodeSamplesFolder)) samples->UpdateFolder(0);
  }
  // 3-4: the two switches the unit keeps itself.
  {
    CW26Msg msg(master, this, 80);
    SendRequest(
        msg, CW26SysEx::MakeSetSystemMsg(msg.GetData(), 7, CW26SysEx::eTypeByte,
                                         mpPrefs->GetValue(CK34Prefs::kCreateDefaultItems), CW26SysEx::eTypeNone, 0));
  }
  if (IsRVT7740()) {
    CW26Msg msg(master, this, 80);
    SendRequest(msg,
                CW26SysEx::MakeSetSystemMsg(msg.GetData(), 8, CW26SysEx::eTypeByte,
                                            mpPrefs->GetValue(CK34Prefs::kMidiFileFormat1), CW26SysEx::eTypeNone, 0));
  }
}

// ---------------------------------------------------------------------------------------
// Themes

namespace {
// The windows a unit opens, whose pictures are decoded ahead: the pad-based model has its pad
// editor in place of the front panel.
unsigned WindowsOf(const CW26Device* device) {
  return (device->IsRVT7740() ? kPadEditorWindow : kFrontPanelWindow) | kMultiEditorWindow | kProgramEditorWindow |
         kSampleEditorWindow;
}
}  // namespace

void CW26Device::InstallPanelTheme(std::shared_ptr<velmo::ResourceModule> module) {
  // Install first, then let the old pack go: open editors switch before it disappears.
  std::shared_ptr<velmo::ResourceModule> previous = std::move(mpPanelTheme);
  mpPanelTheme = std::move(module);
  SetThemeResource(mpPanelTheme.get());
  WarmPictures(mpPanelTheme, PictureSource::PanelTheme, WindowsOf(this));
}

void CW26Device::SetProgramThemeResource(std::shared_ptr<velmo::ResourceModule> module) {
  std::shared_ptr<velmo::ResourceModule> previous = std::move(mpProgramTheme);
  mpProgramTheme = std::move(module);
  WarmPictures(mpProgramTheme, PictureSource::ProgramTheme, WindowsOf(this));
  // The program theme is this unit's own: its nodes hear of it, the other units do not.
  CInternalMsg msg(eIntMsgProgramThemeChanged, nullptr);
  BroadcastMessageToChildren(&msg);
}

// ---------------------------------------------------------------------------------------
// Pads of the pad-based model

namespace {

constexpr uint32_t kItemPadMode = 0x50;
constexpr uint32_t kItemPadChannel = 0x51;
constexpr uint32_t kItemPadSens = 0x52;
constexpr uchar kPadCount = 16;
constexpr uchar kMaxPadSens = 100;

}  // namespace

uint32_t CW26Device::PadSettingValue(const SW26Value& value) {
  switch (value.mType) {
    case CW26SysEx::eTypeByte:
    case CW26SysEx::eTypeSigned7: return value.mBytes[0];
    case CW26SysEx::eType14:
    case CW26SysEx::eTypeSigned14: return static_cast<uint32_t>(value.mBytes[0] | (value.mBytes[1] << 8));
    case CW26SysEx::eType28:
    case CW26SysEx::eTypeSigned28:
    case CW26SysEx::eType32: return value.Raw();
    default: return 0;
  }
}

template <class Build>
uchar CW26Device::PadRequest(Build build, uint32_t* value) {
  CW26Msg msg(mpMaster ? mpMaster : this, this, 80);
  const uchar status = SendRequest(msg, build(msg.GetData()));
  if (value && status == 'R') {
    const SW26Value* v = msg.GetNextValue();
    if (!v) return 0;
    *value = PadSettingValue(*v);
  }
  return status;
}

CPad* CW26Device::GetCurrentPad() const { return IsRVT7740() ? mpCurrentPad : nullptr; }

void CW26Device::SetCurrentPad(CPad* pad) {
  if (!IsRVT7740() || !mpChromaticPad) return;
  if (pad) {
    mPadMode = CPad::ePadProgram;
    mpCurrentPad = pad;
  } else {
    SyncPadMode();
    mpCurrentPad = mPadMode == CPad::ePadChromatic ? mpChromaticPad.get() : mpDefaultPad.get();
    if (mpCurrentPad) mpCurrentPad->LoadFromDevice();
  }
  if (mpPadEditor) UpdatePadEditor(0);
}

uchar CW26Device::SetPadMode(uint32_t mode) {
  if (!IsRVT7740()) return 0;
  const uchar chromatic = mode == CPad::ePadDefault ? 0 : 1;
  if (PadRequest(
          [&](uint8_t* b) {
            return CW26SysEx::MakeSetSystemMsg(b, kItemPadMode, CW26SysEx::eTypeByte, chromatic, CW26SysEx::eTypeNone,
                                               0);
          },
          nullptr) != 'D')
    return 0;
  // The mode the unit now has: any mode but the default map was sent as the chromatic one.
  mPadMode = chromatic ? CPad::ePadChromatic : CPad::ePadDefault;
  SetCurrentPad(nullptr);
  return 1;
}

void CW26Device::SyncPadMode() {
  if (!IsRVT7740() || !mpPadEditor) return;
  uint32_t value = 0;
  if (PadRequest([](uint8_t* b) { return CW26SysEx::MakeGetSystemMsg(b, kItemPadMode); }, &value) == 'R')
    mPadMode = value ? CPad::ePadChromatic : CPad::ePadDefault;
}

void CW26Device::SyncPadSensitivity() {
  if (!IsRVT7740()) return;
  for (uchar pad = 0; pad < kPadCount; ++pad) {
    uint32_t value = 0;
    const uchar status = PadRequest(
        [&](uint8_t* b) { return CW26SysEx::MakeGetSystemValueMsg(b, kItemPadSens, CW26SysEx::eTypeByte, pad); },
        &value);
    // A sensitivity outside 0..100 is no answer: the pad keeps its own.
    if (status == 'R' && value <= kMaxPadSens) mPadSens[pad] = static_cast<uchar>(value);
  }
}

uchar CW26Device::GetPadSens(uchar pad) const { return IsRVT7740() && pad < kPadCount ? mPadSens[pad] : 0; }

uchar CW26Device::SetPadSens(uchar pad, uchar sensitivity) {
  if (!IsRVT7740() || pad >= kPadCount || sensitivity > kMaxPadSens) return 0;
  if (PadRequest(
          [&](uint8_t* b) {
            return CW26SysEx::MakeSetSystemMsg(b, kItemPadSens, CW26SysEx::eTypeByte, pad, CW26SysEx::eTypeByte,
                                               sensitivity);
          },
          nullptr) == 'D')
    mPadSens[pad] = sensitivity;
  return 1;
}

uchar CW26Device::SetPadMIDIChan(uchar channel) {
  if (!IsRVT7740()) return 0;
  const uchar clamped = std::clamp<uchar>(channel, 1, 16);
  if (PadRequest(
          [&](uint8_t* b) {
            return CW26SysEx::MakeSetSystemMsg(b, kItemPadChannel, CW26SysEx::eTypeByte, clamped - 1,
                                               CW26SysEx::eTypeNone, 0);
          },
          nullptr) != 'D')
    return 0;
  mPadMIDIChan = clamped;
  return 1;
}

void CW26Device::SyncPadMIDIChan() {
  if (!IsRVT7740()) return;
  uint32_t value = 0;
  // A channel outside 0..15 is no answer: the stored one stays.
  if (PadRequest([](uint8_t* b) { return CW26SysEx::MakeGetSystemMsg(b, kItemPadChannel); }, &value) == 'R' &&
      value < 16)
    mPadMIDIChan = static_cast<uchar>(value + 1);
}

void CW26Device::SyncPadExtraData() {
  if (!IsRVT7740()) return;
  SyncPadMIDIChan();
  SyncPadSensitivity();
  SyncPadMode();
}

void CW26Device::UpdatePadEditor(uchar reload) {
  if (!IsRVT7740() || !mpPadEditor) return;
  if (reload && mpCurrentPad) mpCurrentPad->LoadBank(mpPadEditor->GetCurrentBank());
  mpPadEditor->UpdatePads(mpCurrentPad);
}

void CW26Device::CheckPadValid(CProgram* program) {
  if (!IsRVT7740() || !mpCurrentPad || !program) return;
  if (mpCurrentPad->GetMode() == CPad::ePadProgram && mpCurrentPad->GetProgram() == program) SetCurrentPad(nullptr);
}

void CW26Device::ForgetPad(CPad* pad) {
  if (!pad || mpCurrentPad != pad) return;
  mpCurrentPad = pad == mpDefaultPad.get() ? nullptr : mpDefaultPad.get();
  if (mpPadEditor) mpPadEditor->UpdatePads(mpCurrentPad);
}

void CW26Device::ShowEffectsEditor(CMulti*) {}
void CW26Device::SyncEffectsEditor(CMulti*) {}

void CW26Device::SetName(std::string name) {
  const std::string old = GetName();
  CBaseDevice::SetName(std::move(name));
  if (old != GetName()) CContainerFrame::DeviceRenamed(this, old, GetName());
}

}  // namespace VELMO_NS
