#pragma once
// One file in a folder of a unit's disk, as the folder's listing reports it: its index in the
// folder's file list, its name and its size.
#include <cstdint>
#include <string>

#include "CExtNode.h"

namespace VELMO_NS {

class CExtFile : public CExtNode {
 public:
  enum : uint32_t { kIconFile = 20034 };
  static constexpr uint32_t kFileCaps = 0x440B;

  CExtFile(CW26Device* device, unsigned short handle, CExtDrive* drive);

  // ---- CNode ----
  std::string GetDataString(unsigned short column) override;
  uchar PostInit() override { return 1; }
  uchar CanAudition() override { return 0; }
  // Stores the name and notes whether its extension is one of a program kind.
  void SetName(std::string name) override;

  uchar IsProgramKind() const { return mProgramKind; }
  unsigned short GetHandle() const { return mHandle; }
  uint32_t GetSize() const { return mSize; }
  void SetSize(uint32_t size) { mSize = size; }

 private:
  unsigned short mHandle = 0;
  uint32_t mSize = 0;
  uchar mProgramKind = 0;
};

}  // namespace VELMO_NS
