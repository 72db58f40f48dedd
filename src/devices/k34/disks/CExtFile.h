#pragma once
// A file on one of the unit's disks: its index in its folder's file list, its size, its kind
// by extension, and the operations that stay on the disk (delete, rename, audition).
#include <cstdint>
#include <string>

#include "disks/CExtNode.h"

namespace VELMO_NS {

class CExtFolder;

class CExtFile : public CExtNode {
 public:
  static constexpr uint32_t kCaps = 0x440B;
  static constexpr uint32_t kIcon = 10034;

  CExtFile(CK34Device* device, uint16_t index, CExtDrive* drive);
  ~CExtFile() override;

  uchar DeleteDeviceItem() override;
  void Rename(std::string name) override;
  std::string GetMenuItemText(unsigned short index) override;
  unsigned short GetMenuItemFlags(unsigned short index, uchar fromEditor) override;
  short GetDefaultMenuItem() override;
  std::string GetDataString(unsigned short column) override;
  uchar OnMenuCommand(unsigned short index) override;
  uchar PostInit() override;
  uint32_t GetIconID(uchar state) override;
  void SetSelected(uchar selected) override;
  uchar CanDelete() override;
  uchar CanUpload() override;
  uchar CanAudition() override;
  void StartAudition() override;
  void EndAudition() override;
  CNode* GetDeviceNode() override;
  void SetName(std::string name) override;

  // ---- Transfers ----
  // The file into an open computer file; false when it did not arrive whole.
  uchar Upload(CFile* file) override;
  // This file dropped on a memory node: the unit loads it (see the .cpp).
  void OnDropped(DropData* drop) override;
  // Into the computer folder of `data`, through a part file; true when saved or skipped.
  bool SaveToPC(SaveToData* data);
  void SaveNodeTo(SaveToData* data) override { SaveToPC(data); }

  // File kinds by extension (compared exactly, case included).
  bool IsSampleFile();
  bool IsProgramFile();
  bool HasDependents();

  uint16_t GetIndex() const { return mIndex; }
  uint32_t GetSize() const { return mSize; }
  CExtFolder* GetParentFolder() const;

 private:
  // Fields after CExtNode's, in order.
  uint16_t mIndex = 0;
  uint32_t mSize = 0;
};

}  // namespace VELMO_NS
