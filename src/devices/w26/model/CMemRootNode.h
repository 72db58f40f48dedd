#pragma once
// The "Memory" node of a unit: the first child of the device node. It holds the memory
// folders (multis, programs, samples and, when shown, MIDI files), shows the unit's item
// counts and free memory, offers the memory-wide commands and accepts files dropped on it.
#include <cstdint>
#include <string>

#include "devices/common/model/ItemMenu.h"
#include "framework/CNode.h"

namespace VELMO_NS {

class CW26Device;
class CFolderNode;

class CMemRootNode : public CNode {
 public:
  explicit CMemRootNode(CW26Device* device);
  ~CMemRootNode() override;

  void OnDropped(DropData* data) override;
  uchar Expand(uchar expand) override;
  uchar LoadFile(VelmoDownloadData* data, uchar loadDependants, uchar flag) override;
  std::string GetMenuItemText(unsigned short index) override;
  unsigned short GetMenuItemFlags(unsigned short index, uchar fromEditor) override;
  std::string GetDataHeaders(unsigned short column) override;
  std::string GetDataString(unsigned short column) override;
  uchar OnMenuCommand(unsigned short index) override;
  uchar PostInit() override;
  uchar CanAcceptDropType(uint32_t type) override;
  uchar CanAcceptNodeDrop(CNode* node, eWindowDropType where) override;
  CNode* GetDeviceNode() override;
  uint32_t GetFileType() override { return 3; }
  void SyncDataWithDevice() override;
  const char* GetLoadFilterStr() override;

  // The node of that name in the first folder of that type below this node; null when either
  // is missing.
  CNode* FindItem(std::string name, e_VelmoNodeType folderType);
  // The item a file of that name would replace: an item of the file's name without its
  // extension, or a MIDI file, which the unit keeps under its whole file name.
  CNode* FindItemForFile(const std::string& fileName, e_VelmoNodeType folderType);

  uint32_t GetSampleCount() const { return mSampleCount; }
  uint32_t GetProgramCount() const { return mProgramCount; }
  uint32_t GetMultiCount() const { return mMultiCount; }
  uchar GetSampleMemFree() const { return mSampleMemFree; }
  uchar GetCPUMemFree() const { return mCPUMemFree; }
  uchar GetShowMidiFolder() const { return mShowMidiFolder; }

 private:
  static const ItemMenuLine<CMemRootNode> kMenu[];

  CFolderNode* Folder(e_VelmoNodeType type);
  // A system query from the device to this node; the status, and the first value's byte.
  uchar SystemQuery(uint32_t command, bool withByte, uchar byte, uchar* first = nullptr);
  // The item count of a folder section; false when no count came back.
  bool ReadCount(uchar section, uint32_t* count);
  bool Confirmed();

  // Fields, in this order.
  uint32_t mSampleCount = 0;
  uint32_t mProgramCount = 0;
  uint32_t mMultiCount = 0;
  uchar mSampleMemFree = 0;
  uchar mCPUMemFree = 0;
  uchar mShowMidiFolder = 1;
  CW26Device* mpDevice = nullptr;
};

}  // namespace VELMO_NS
