#pragma once
// The "Memory" node of an older-family unit: the first child of the device node. Its first
// expansion creates the unit's five memory folders; it shows the unit's item counts and free
// memory in the list, offers "Refresh", "Delete All", "Save to PC ..." and "Load from PC ..."
// and takes the files and disk entries dropped on it.
#include <cstdint>
#include <string>

#include "model/CK34Device.h"

namespace VELMO_NS {

class CMemRootNode : public CK34Device {
 public:
  explicit CMemRootNode(CK34Device* master);
  CMemRootNode(const CMemRootNode&) = delete;
  CMemRootNode& operator=(const CMemRootNode&) = delete;

  uchar Expand(uchar expand) override;
  uchar PostInit() override;
  void SyncDataWithDevice() override;
  uchar OnReply(CVelmoMsg* msg) override;
  uint32_t GetFileType() override { return 3; }
  std::string GetMenuItemText(unsigned short index) override;
  unsigned short GetMenuItemFlags(unsigned short index, uchar fromEditor) override;
  uchar OnMenuCommand(unsigned short index) override;
  std::string GetDataHeaders(unsigned short column) override;
  std::string GetDataString(unsigned short column) override;
  const char* GetLoadFilterStr() override;
  uchar CanAcceptDropType(uint32_t type) override;
  // Dropped on a disk folder or drive of the same unit: the unit saves it there.
  void OnDropped(DropData* drop) override;
  uchar CanAcceptNodeDrop(CNode* node, eWindowDropType where) override;

  // The item of exactly that name in the first folder of that type at or below this node;
  // null when there is no such folder or item.
  CNode* GetItemByName(const std::string& name, e_VelmoNodeType folderType);

  unsigned short GetSampleCount() const { return mSampleCount; }
  unsigned short GetProgramCount() const { return mProgramCount; }
  unsigned short GetMultiCount() const { return mMultiCount; }
  unsigned short GetFreeWave() const { return mFreeWave; }
  unsigned short GetFreeCPU() const { return mFreeCPU; }

 private:
  static const ItemMenuLine<CMemRootNode> kMenu[];

  // Fields, in this order.
  unsigned short mSampleCount = 0;
  unsigned short mProgramCount = 0;
  unsigned short mMultiCount = 0;
  unsigned short mFreeWave = 0;
  unsigned short mFreeCPU = 0;
};

}  // namespace VELMO_NS
