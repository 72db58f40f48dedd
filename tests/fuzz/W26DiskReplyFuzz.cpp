// The disk scan, the drive and folder listings and the refresh of a newer-family device, and
// the changes and transfers of a folder (saves with the overwrite retry, file lookups, the
// copy of a folder to the computer), then a disk file saved to the computer (as a drag renders
// it and as Save to PC copies it) and loaded into memory, and the unit asked to look for its
// disks again, each request answered by the next frame of the input (untrusted bytes): every
// count, name and entry must be read inside the reply, the tree must stay whole, and the
// copy must write nothing outside its destination.
#include <cstddef>
#include <cstdlib>
#include <cstdint>
#include <cstring>
#include <filesystem>
#include <string>

#include "disks/CExtDrive.h"
#include "disks/CExtFile.h"
#include "disks/CExtFolder.h"
#include "model/CW26Device.h"
#include "framework/CVelmoException.h"
#include "framework/CHub.h"
#include "framework/COSConnect.h"
#include "framework/CSaveFile.h"
#include "framework/CVelmoMsg.h"
#include "fuzz/FuzzProcess.h"
#include "fuzz/FuzzUnit.h"

namespace {

// A device whose link answers every request with the next piece of the input: the bytes up
// to and including the next F7 (or the rest), cut to the message's buffer.
class ReplayDevice : public w26::CW26Device {
 public:
  ReplayDevice(const uint8_t* data, size_t size) : mData(data), mSize(size) {}
  void SendIOMessage(CVelmoMsg* msg, uint32_t) override {
    if (!msg || mPos >= mSize) return;
    size_t end = mPos;
    while (end < mSize && mData[end] != 0xF7) ++end;
    if (end < mSize) ++end;
    size_t n = end - mPos;
    if (n > msg->GetBufferSize()) n = msg->GetBufferSize();
    std::memset(msg->GetData(), 0, msg->GetBufferSize());
    std::memcpy(msg->GetData(), mData + mPos, n);
    mPos = end;
    msg->SetReply(msg->GetData());
    msg->SetDataLen(static_cast<uint32_t>(n));
    msg->SetStatus(n > 6 ? msg->GetData()[6] : 0);
  }

 private:
  const uint8_t* mData;
  size_t mSize;
  size_t mPos = 0;
};

void Check(CNode* folder, int depth) {
  if (depth > 64) __builtin_trap();
  for (CNode* n = folder->GetChild(); n; n = n->GetSibling()) {
    if (n->GetParent() != folder) __builtin_trap();
    if (n->GetName().find('\0') != std::string::npos) __builtin_trap();
    Check(n, depth + 1);
  }
}

// The folder is copied into a fresh folder; afterwards nothing but that folder may exist
// beside it, and every file must lie below it.
void Copy(w26::CExtFolder* folder) {
  namespace fs = std::filesystem;
  std::error_code ec;
  static const std::string root = fuzz::Folder() + "/copies";
  const std::string dest = root + "/dest";
  fs::remove_all(dest, ec);
  fs::create_directories(dest, ec);
  std::string path = dest;
  SaveToData data{folder, &path, 0, 0, 0};
  try {
    folder->CopyFolderToPC(folder->GetName(), &data, 0);
  } catch (CVelmoException&) {
  }
  for (fs::directory_iterator it(root, ec), end; !ec && it != end; it.increment(ec))
    if (it->path().filename() != "dest") __builtin_trap();
  fs::remove_all(dest, ec);
}

// The first disk file of the tree, drives and their folders looked through in turn.
w26::CExtFile* FirstFile(CNode* node, int depth = 0) {
  for (CNode* n = node->GetChild(); n && depth < 4; n = n->GetSibling()) {
    if (auto* file = dynamic_cast<w26::CExtFile*>(n)) return file;
    if (w26::CExtFile* below = FirstFile(n, depth + 1)) return below;
  }
  return nullptr;
}

// A disk file saved to the computer (as a drag renders it, then as Save to PC copies it), then
// loaded into the unit's memory, without and with the items it depends on.
void Fetch(w26::CExtFile* file) {
  namespace fs = std::filesystem;
  std::error_code ec;
  // Saves to the computer report through the hub.
  CHub hub([](e_VelmoAppCallBackMsg, void*, void*) -> uint32_t { return 0; }, nullptr);
  CHub::mpOSConnect->SetWarnUser(0);
  const std::string root = fuzz::SaveDiskFileToPC(file);
  file->OnMenuCommand(w26::CExtFile::kMenuLoad);
  file->OnMenuCommand(w26::CExtFile::kMenuLoadWithDependents);
  // The file's name from the unit makes one file in the folder, never a folder or a path.
  for (fs::recursive_directory_iterator it(root, ec), end; !ec && it != end; it.increment(ec))
    if (!it->is_regular_file() || it->path().parent_path() != root) __builtin_trap();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size > 1 << 14) return 0;
  ReplayDevice device(data, size);
  device.SetExpandFlag();
  device.AddChild(new CNode);  // stands for the memory node, which the drives follow
  try {
    device.DoScanDisks();
    for (CNode* n = device.GetChild(); n; n = n->GetSibling()) {
      auto* drive = dynamic_cast<w26::CExtDrive*>(n);
      if (!drive) continue;
      drive->Expand(1);
      for (CNode* c = drive->GetChild(); c; c = c->GetSibling())
        if (auto* folder = dynamic_cast<w26::CExtFolder*>(c)) {
          folder->Expand(1);
          folder->UpdateChildren(0);  // the listing read again over what the first one made
          break;
        }
      drive->Update(drive, 1);
      (void)drive->FindFileIndex("KICK.WAV");
      drive->SaveItemToDisk(2, 0x301, "Piano", 1, 0);
      drive->SaveFolderToDisk(3, 1, 0);
      (void)drive->LoadFolderToMemory();
      Copy(drive);
      (void)drive->GetName();
      (void)drive->GetMenuItemFlags(1, 0);
    }
    // The drives the replies made, taken out of the tree as one list; one picked by its handle
    // (the drive the input's last byte counts to), then all of them put back.
    if (w26::CExtDrive* list = device.ExtractDiskList()) {
      CNode* pick = list;
      for (unsigned k = size ? data[size - 1] : 0; k && pick->GetSibling(); --k) pick = pick->GetSibling();
      const unsigned short handle = static_cast<w26::CExtDrive*>(pick)->GetDriveHandle();
      w26::CExtDrive* picked = w26::CW26Device::ExtractDiskByHandle(handle, &list);
      if (picked && picked->GetDriveHandle() != handle) __builtin_trap();
      if (picked) device.AddChild(picked);
      for (CNode* n = list; n;) {
        CNode* next = n->GetSibling();
        n->SetSibling(nullptr);
        device.AddChild(n);
        n = next;
      }
    }
    if (w26::CExtFile* file = FirstFile(&device)) Fetch(file);
    w26::CExtDrive::ScanDisks(&device);
    device.UpdateDiskList();
  } catch (CVelmoException&) {
    // A node that could not be made is reported with an exception; that is its answer.
  }
  Check(&device, 0);
  return 0;
}
