// The older family's disk nodes fed with whatever a unit might answer: drive selections,
// folder and file counts, name lists, file sizes, and the results of renames, deletions and
// new folders. Input: one scenario byte, then replies, each [length][bytes]; every request
// takes the next one, and once they run out the unit answers nothing. The tree must stay
// consistent (every child knows its parent, no file numbered past its listing) and nothing
// may be read or freed wrongly, whatever the replies hold. Then the unit's drives are listed
// again: a drive listed again is kept (found by its handle), the others go. Last, a disk file
// is saved to the computer (as a drag renders it and as Save to PC copies it, each transfer
// answered from the input too: its status, then the file's bytes) and loaded into memory, and
// the unit is asked to look for its disks again; a file kept on the computer holds what a whole
// transfer brought.
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <filesystem>
#include <string>

#include "disks/CExtDrive.h"
#include "disks/CExtFile.h"
#include "disks/CExtFolder.h"
#include "framework/CHub.h"
#include "model/CK34Device.h"
#include "framework/COSConnect.h"
#include "framework/CVelmoException.h"
#include "framework/CSaveFile.h"
#include "framework/CVelmoMsg.h"
#include "fuzz/FuzzProcess.h"
#include "fuzz/FuzzUnit.h"

using namespace k34;

namespace {

uint32_t Callback(e_VelmoAppCallBackMsg, void*, void*) { return 0; }

void Check(CNode* folder, unsigned depth) {
  if (!folder || depth > 64) return;
  auto* f = dynamic_cast<CExtFolder*>(folder);
  for (CNode* n = folder->GetChild(); n; n = n->GetSibling()) {
    if (n->GetParent() != folder) __builtin_trap();
    if (auto* file = dynamic_cast<CExtFile*>(n); file && f && file->GetIndex() >= f->GetFileCount()) __builtin_trap();
    Check(n, depth + 1);
  }
}

CExtFolder* FirstFolder(CNode* parent) {
  for (CNode* n = parent ? parent->GetChild() : nullptr; n; n = n->GetSibling())
    if (auto* f = dynamic_cast<CExtFolder*>(n)) return f;
  return nullptr;
}
CExtFile* FirstFile(CNode* parent) {
  for (CNode* n = parent ? parent->GetChild() : nullptr; n; n = n->GetSibling())
    if (auto* f = dynamic_cast<CExtFile*>(n)) return f;
  return nullptr;
}

// The first disk file of the tree, drives and their folders looked through in turn.
CExtFile* AnyFile(CNode* node, int depth = 0) {
  for (CNode* n = node->GetChild(); n && depth < 4; n = n->GetSibling()) {
    if (auto* file = dynamic_cast<CExtFile*>(n)) return file;
    if (CExtFile* below = AnyFile(n, depth + 1)) return below;
  }
  return nullptr;
}

// A disk file saved to the computer, as a drag renders it and as Save to PC copies it, then
// loaded into the unit's memory without and with the items it depends on.
void Fetch(fuzz::FuzzUnit* unit, CExtFile* file) {
  fuzz::CheckSavedFiles(fuzz::SaveDiskFileToPC(file), unit->LastTransfer().whole);
  file->SetSelected(1);
  file->OnMenuCommand(CExtNode::kMenuLoad);
  file->OnMenuCommand(CExtNode::kMenuLoadWithDependents);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 1) return 0;
  const uint8_t scenario = data[0];
  CHub hub(&Callback, nullptr);
  auto* unit = fuzz::Attach(hub, new fuzz::FuzzUnit(data + 1, size - 1, false));
  CExtDrive* drive = fuzz::AddDrive(unit, 300, (scenario & 0x80) ? 2 : 5);
  try {
    drive->Expand(1);
    if (CExtFolder* sub = FirstFolder(drive)) {
      sub->Expand(1);
      if (scenario & 1) sub->Rename("Renamed");
      sub->UpdateChildren(0);  // the listing read again over what the first one made
    }
    if (scenario & 2) drive->Update(nullptr, 0);
    if (scenario & 4)
      if (CExtFile* file = FirstFile(drive)) file->Rename("NEW.WAV");  // deletes the file node
    if (scenario & 8)
      if (CExtFile* file = FirstFile(drive)) {
        file->StartAudition();
        file->EndAudition();
      }
    if (scenario & 16)
      if (CNode* first = drive->GetChild()) {
        first->SetSelected(1);
        if (first->GetSibling()) first->GetSibling()->SetSelected(1);
        first->OnMenuCommand(CExtNode::kMenuDelete);  // rebuilds the drive, first among them
      }
    if (scenario & 32) drive->CreateFolderNamed("Loops");
    if (scenario & 64) drive->OnMenuCommand(CExtDrive::kDriveMenuEject);
    drive->MakeNewFolderName();
    if (CExtFolder* sub = FirstFolder(drive))
      if (CExtFolder* deeper = FirstFolder(sub)) deeper->Select();
  } catch (CVelmoException&) {
  }
  Check(drive, 0);
  unit->SetExpandFlag();
  try {
    unit->DoScanDisks();
  } catch (CVelmoException&) {
  }
  for (CNode* n = unit->GetChild(); n; n = n->GetSibling()) {
    if (n->GetParent() != unit) __builtin_trap();
    Check(n, 0);
  }
  try {
    CExtFile* file = AnyFile(unit);
    if (!file) {
      // None left from the listings: a file in a folder of a drive of the unit's.
      CExtDrive* again = fuzz::AddDrive(unit, 301);
      auto* folder = new CExtFolder(unit, 1, again);
      again->AddChild(folder);
      file = new CExtFile(unit, 0, again);
      file->SetName("KICK.WAV");
      folder->AddChild(file);
    }
    Fetch(unit, file);
    unit->UpdateDiskList();
  } catch (CVelmoException&) {
  }
  return 0;
}
