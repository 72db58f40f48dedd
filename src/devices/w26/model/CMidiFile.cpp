#include "model/CMidiFile.h"

#include "disks/CExtFolder.h"
#include "model/CW26Device.h"
#include "protocol/CW26Msg.h"
#include "framework/CHub.h"
#include "framework/COSConnect.h"
#include "devices/common/model/CSelectedItems.h"

namespace VELMO_NS {

namespace {

void Status(const std::string& text) {
  if (CNode::mpHub && CHub::mpOSConnect) CHub::mpOSConnect->OnStatusText(text);
}

}  // namespace

CMidiFile::CMidiFile(CW26Device* device, std::string name, unsigned long handle)
    : CMemItem(device, std::move(name), handle) {
  SetNodeType(eNodeMidiFile);
  mSection = 0x28;
  SetCapabilityBits(kCapRename | kCapDelete | kCapUpload);
  SetIconID(20017);
  mRenameMsgType = eIntMsgNone;
}

CMidiFile::~CMidiFile() = default;

void CMidiFile::OnDropped(DropData* data) {
  if (!data || !data->mpTarget) return;
  const e_VelmoNodeType type = data->mpTarget->GetNodeType();
  if (type != eNodeExtFolder && type != eNodeExtDrive) return;
  if (data->mpTarget->GetDeviceNode() != GetDeviceNode()) return;
  auto* folder = dynamic_cast<CExtFolder*>(data->mpTarget);
  if (!folder) return;
  Status("Saving midi file : " + GetName());
  folder->SaveItemToDisk(CExtFolder::kKindMidiFiles, mHandle, GetName(), data->mFlag, data->mMove);
}

uchar CMidiFile::Upload(CFile* file) {
  // A refused or broken transfer, or a link that could not start one, is a failed save.
  return TransferToFile(file, 7) ? 1 : 0;
}

constinit const ItemMenuLine<CMidiFile> CMidiFile::kMenu[] = {
    // The files are deleted on the unit; the nodes stay until the folder is read again after
    // the unit reports the change.
    {.text = "Delete",
     .flags = MenuAlways<CMidiFile>,
     .run = MenuDelete<CMidiFile, CSelectedItems<CMidiFile>::kSelectedOnly>},
    {.text = "Rename", .flags = MenuAlways<CMidiFile>, .run = [](CMidiFile& f) { f.Callback(eCBEditLabel, &f); }},
    // No text, so no menu shows it; the services' editor of the file.
    {.flags = MenuAlways<CMidiFile>,
     .run =
         [](CMidiFile& f) {
           if (CHub::mpOSConnect) CHub::mpOSConnect->EditNode(&f);
         }},
};

std::string CMidiFile::GetMenuItemText(unsigned short index) { return MenuText<CMidiFile>(kMenu, *this, index); }

unsigned short CMidiFile::GetMenuItemFlags(unsigned short index, uchar fromEditor) {
  return MenuFlags<CMidiFile>(kMenu, *this, index, fromEditor != 0);
}

short CMidiFile::GetDefaultMenuItem() { return MenuDefault<CMidiFile>(kMenu); }

uchar CMidiFile::OnMenuCommand(unsigned short index) { return MenuRun<CMidiFile>(kMenu, *this, index); }

uchar CMidiFile::PostInit() {
  SyncDataWithDevice();
  return 1;
}

uint32_t CMidiFile::GetFileType() { return FileTypeCode(".mid"); }

void CMidiFile::SyncDataWithDevice() { Status("Initialising midi file : " + GetName()); }

}  // namespace VELMO_NS
