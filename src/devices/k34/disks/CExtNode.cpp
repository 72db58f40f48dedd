#include "disks/CExtNode.h"

#include <cstdio>
#include <memory>

#include "framework/CBusyCursor.h"
#include "framework/CFile.h"
#include "model/CFolderNode.h"
#include "framework/CSaveDestination.h"
#include "framework/CVelmoException.h"

#include "disks/CExtDrive.h"
#include "disks/CExtFile.h"
#include "disks/CExtFolder.h"
#include "framework/CHub.h"
#include "model/CK34Device.h"
#include "model/CK34OSConnect.h"
#include "platform/Paths.h"
#include "framework/COSConnect.h"
#include "model/K34Module.h"
#include "framework/CSaveFile.h"
#include "platform/SaveNames.h"

namespace VELMO_NS {

namespace {
COSConnect* OS() { return CHub::mpOSConnect; }

bool IsWithin(CNode* node, CNode* root) {
  for (CNode* n = node; n; n = n->GetParent())
    if (n == root) return true;
  return false;
}
}  // namespace

CExtNode::CExtNode(CK34Device* device, CExtDrive* drive) : mpDevice(device), mpDrive(drive) {
  mpResourceModule = PluginResourceModule();
  if (device) mDeviceID = device->GetDeviceID();
}

COlderReply CExtNode::ReplyOf(const CVelmoMsg& msg) {
  const unsigned char* reply = msg.GetReply();
  if (!reply) return COlderReply(nullptr, 0, kK34Dialect);
  size_t len = msg.GetDataLen();
  if (reply == msg.GetData() && (len == 0 || len > msg.GetBufferSize())) len = msg.GetBufferSize();
  return COlderReply(reply, len, kK34Dialect);
}

bool CExtNode::SendsExactly(const std::string& name, size_t maxChars) {
  return !name.empty() && EncodeOlderName(name, maxChars) == name;
}

bool CExtNode::IsSafeDiskName(const std::string& name) {
  return !name.empty() && velmo::SafePathComponent(name) == name;
}

void CExtNode::ForgetCurrentWithin(CK34Device* device, CNode* list) {
  if (!device) return;
  for (CNode* n = list; n; n = n->GetSibling()) {
    if (IsWithin(device->GetCurrentDiskFolder(), n)) device->SetCurrentDiskFolder(nullptr);
    if (IsWithin(device->GetCurrentDisk(), n)) device->SetCurrentDisk(nullptr);
  }
}

void CExtNode::ReportError(CVelmoMsg& msg) {
  if (mpDevice && msg.GetStatus() == COlderReply::kError) mpDevice->OnError(&msg);
}

bool CExtNode::ReceiveDiskFile(uint16_t index, uint32_t size, CFile* file) {
  CK34Device* master = mpDevice ? mpDevice->GetMaster() : nullptr;
  if (!master || !file) return false;
  CVelmoMsg msg(this, 80, 0);
  msg.SetKind(15);
  msg.SetDeviceID(mpDevice->GetDeviceID());
  msg.SetDataLen(size);
  msg.SetItemHandle(index);
  msg.SetReply(reinterpret_cast<unsigned char*>(file));
  master->SendIOMessage(&msg, 0);
  return msg.GetStatus() == 'D';
}

bool CExtNode::CopyDiskFileTo(uint16_t index, uint32_t knownSize, const std::string& path) {
  uint32_t size = knownSize;
  CVelmoMsg ask(this, 80, 0);
  if (Send(ask, [&](uint8_t* b, size_t c) { return CK34Device::mSysExBuilder.MakeGetFileInfoMsg(b, c, index); })) {
    if (auto told = CNorvQ7750SysEx::ReadFileSize(ReplyOf(ask))) size = *told;
    else ReportError(ask);
  }
  // The file takes the place of one of its name only once it arrived whole.
  bool ok = false;
  try {
    ok = SaveThrough(path, [&](CFile& file) { return ReceiveDiskFile(index, size, &file); });
  } catch (const CVelmoException& e) {
    if (e.GetCode() != eNVErrOpCancelled) ReportSaveFailure(this, path);
    throw;
  }
  if (!ok) ReportSaveFailure(this, path);
  return ok;
}

void CExtNode::Status(const std::string& text) {
  if (OS()) OS()->OnStatusText(text);
}

uchar CExtNode::CanDelete() { return mpDrive && !mpDrive->IsEjected() && mpDrive->IsWritable() ? 1 : 0; }

uchar CExtNode::CanUpload() {
  if (!mpDrive || mpDrive == this || mpDrive->IsEjected()) return 0;
  const uint8_t format = mpDrive->GetFormat();
  return format >= 1 && format <= 3 ? 1 : 0;
}

uint8_t CExtNode::BuildSummary() {
  mSelectionSummary = 0;
  mpFirstSelected = nullptr;
  CNode* first = mpParent ? mpParent->GetChild() : this;
  for (CNode* n = first; n; n = n->GetSibling()) {
    if (!n->IsSelected()) continue;
    if (!mpFirstSelected) mpFirstSelected = n;
    else mSelectionSummary |= kSumSeveral;
    if (auto* file = dynamic_cast<CExtFile*>(n)) {
      mSelectionSummary |= kSumFile;
      if (file->HasDependents()) mSelectionSummary |= kSumDependants;
    } else if (n->IsFolder()) {
      mSelectionSummary |= kSumFolder;
    }
    if ((mSelectionSummary & (kSumFolder | kSumFile | kSumDependants)) == (kSumFolder | kSumFile | kSumDependants))
      break;
  }
  return mSelectionSummary;
}

void CExtNode::SetSelected(uchar selected) {
  CNode::SetSelected(selected);
  BuildSummary();
}

void CExtNode::BeginMenu() {
  // The summary is made afresh: another sibling's selection may have changed since this
  // node last built it.
  if (BuildSummary() == 0 && !mpFirstSelected) {
    SetSelected(1);
    mSummaryMadeHere = 1;
  }
}

void CExtNode::EndMenu() {
  if (mSummaryMadeHere) {
    mSummaryMadeHere = 0;
    SetSelected(0);
  }
}

void CExtNode::SaveSelectedToPC() {
  CSaveDestination asked(this);
  if (!asked) return;
  SaveToData& data = asked.Data();
  std::string* chosen = data.mpPath;
  const std::string folder = *chosen;
  for (CNode* n = mpParent ? mpParent->GetChild() : this; n; n = n->GetSibling()) {
    // Once the unit is lost, the files left are not tried but named in its box (what its
    // folders hold cannot be known any more).
    const bool lost = OS() && OS()->GetAbortOpFlag() && OS()->IsOfLostUnit(this);
    if (EscapePressed() || (OS() && OS()->GetAbortOpFlag() && !lost)) break;
    if (!n->IsSelected()) continue;
    if (auto* file = dynamic_cast<CExtFile*>(n)) file->SaveToPC(&data);
    else if (auto* sub = dynamic_cast<CExtFolder*>(n); sub && !lost) sub->SaveNodeAndChildrenTo(&data, 0);
    *chosen = folder;
    if (!mpParent) break;
  }
}

void CExtNode::LoadSelected(bool withDependents) {
  CBusyCursor busy;
  auto* parent = dynamic_cast<CExtFolder*>(mpParent);
  if (!parent || !parent->SelectForChild()) return;
  for (CNode* n = parent->GetChild(); n; n = n->GetSibling()) {
    if (EscapePressed()) break;
    if (!n->IsSelected()) continue;
    if (auto* file = dynamic_cast<CExtFile*>(n)) {
      // The folder may have changed under a folder load before: make it current again.
      if (!parent->SelectForChild()) break;
      const std::string name = file->GetName();
      CVelmoMsg msg(file, static_cast<uint32_t>(80 + name.size()), 0);
      if (Send(msg, [&](uint8_t* b, size_t c) {
            return CK34Device::mSysExBuilder.MakeLoadFileMsg(b, c, name, withDependents ? 1 : 0);
          }))
        ReportError(msg);
    } else if (auto* folder = dynamic_cast<CExtFolder*>(n)) {
      folder->LoadToMemory();
    }
  }
  Status("Load Completed");
}

std::string CExtNode::GetMenuItemText(unsigned short index) {
  static const char* const texts[] = {"Refresh", "Delete", "Save to PC ...",   "Load ",       "Load with Dependents",
                                      "-",       "Rename", "Create Subfolder", "Audition ..."};
  return index < std::size(texts) ? texts[index] : "";
}

unsigned short CExtNode::GetMenuItemFlags(unsigned short index, uchar) {
  BeginMenu();
  const bool one = !(mSelectionSummary & kSumSeveral);
  bool on = false;
  switch (index) {
    case kMenuRefresh: on = mSelectionSummary & kSumFolder; break;
    case kMenuDelete: on = mpFirstSelected && mpFirstSelected->CanDelete(); break;
    case kMenuSaveToPC: on = mpFirstSelected && mpFirstSelected->CanUpload(); break;
    case kMenuLoad: on = true; break;
    case kMenuLoadWithDependents: on = mSelectionSummary & kSumDependants; break;
    case kMenuRename: on = CanDelete() && one; break;
    case kMenuCreateSubfolder: on = CanDelete() && (mSelectionSummary & kSumFolder) && one; break;
    case kMenuAudition: {
      auto* file = dynamic_cast<CExtFile*>(mpFirstSelected);
      on = one && file && file->IsSampleFile();
      break;
    }
    default: break;
  }
  EndMenu();
  return on ? 2 : 0;
}

uchar CExtNode::OnMenuCommand(unsigned short index) {
  BeginMenu();
  switch (index) {
    case kMenuRefresh: {
      for (CNode* n = mpParent ? mpParent->GetChild() : this; n; n = n->GetSibling()) {
        if (!n->IsSelected() || !n->IsFolder()) continue;
        if (auto* folder = dynamic_cast<CExtFolder*>(n)) folder->Update(nullptr, 0);
        if (EscapePressed()) break;
      }
      break;
    }
    case kMenuDelete: {
      CNode* parent = mpParent;
      if (OS() && OS()->GetConfirmation("Are you sure you want to do this ?")) {
        for (CNode* n = parent ? parent->GetChild() : this; n; n = n->GetSibling()) {
          if (n->IsSelected() && n->CanDelete()) n->DeleteDeviceItem();
          if (EscapePressed()) break;
        }
      }
      // The parent's children are read again, this node among them: from here on nothing
      // of this node may be used, not even to undo a selection made for the menu.
      if (auto* folder = dynamic_cast<CExtFolder*>(parent)) folder->Update(nullptr, 0);
      else EndMenu();
      return 1;
    }
    case kMenuSaveToPC: SaveSelectedToPC(); break;
    case kMenuLoad:
    case kMenuLoadWithDependents: LoadSelected(index == kMenuLoadWithDependents); break;
    case kMenuRename:
      if (CanDelete() && !(mSelectionSummary & kSumSeveral)) Callback(eCBEditLabel, this);
      break;
    case kMenuCreateSubfolder:
      if (auto* folder = dynamic_cast<CExtFolder*>(this);
          folder && CanDelete() && (mSelectionSummary & kSumFolder) && !(mSelectionSummary & kSumSeveral))
        folder->CreateSubfolder();
      break;
    case kMenuAudition: {
      auto* file = dynamic_cast<CExtFile*>(this);
      if (file && file->IsSampleFile() && !(mSelectionSummary & kSumSeveral)) {
        file->StartAudition();
        if (mpDevice && mpDevice->GetMaster() && mpDevice->GetMaster()->GetK34OSConnect())
          mpDevice->GetMaster()->GetK34OSConnect()->DoFileAuditionStopDlg(this);
        else file->EndAudition();
      }
      break;
    }
    default: break;
  }
  EndMenu();
  return 1;
}

}  // namespace VELMO_NS
