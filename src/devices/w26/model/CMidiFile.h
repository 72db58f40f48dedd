#pragma once
// A MIDI file in a unit's memory. Its contents are never looked into: it is deleted,
// renamed and saved as an opaque file, onto the unit's disks or to the computer.
#include "model/CMemItem.h"
#include "devices/common/model/ItemMenu.h"

namespace VELMO_NS {

class CMidiFile : public CMemItem {
 public:
  CMidiFile(CW26Device* device, std::string name, unsigned long handle);
  ~CMidiFile() override;

  // ---- CNode ----
  void OnDropped(DropData* data) override;
  // Fetches the file from the unit into `file`; 1 only when it arrived whole.
  uchar Upload(CFile* file) override;
  std::string GetMenuItemText(unsigned short index) override;
  unsigned short GetMenuItemFlags(unsigned short index, uchar fromEditor) override;
  short GetDefaultMenuItem() override;
  uchar OnMenuCommand(unsigned short index) override;
  uchar PostInit() override;
  uchar CanAcceptDropType(uint32_t) override { return 0; }
  uint32_t GetFileType() override;
  void SyncDataWithDevice() override;

 private:
  // The item's context menu, line by line.
  static const ItemMenuLine<CMidiFile> kMenu[];
};

}  // namespace VELMO_NS
