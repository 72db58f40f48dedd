#pragma once
// A folder on one of the unit's disks (and, through CExtDrive, a drive's top level). It makes
// itself the unit's current folder before each request, lists its sub-folders and files when
// expanded, re-reads them on a refresh (keeping which sub-folders were open), and creates,
// renames and deletes folders on the disk.
#include <cstdint>
#include <string>

#include "CExtNode.h"

namespace VELMO_NS {

class CExtFolder : public CExtNode {
 public:
  static constexpr uint32_t kCaps = 0xB3F;
  static constexpr uint32_t kIconClosed = 10032;
  static constexpr uint32_t kIconOpen = 10033;
  // Longest folder name a folder request carries.
  static constexpr size_t kNameLimit = kOlderNameLimit;

  CExtFolder(CK34Device* device, uint16_t index, CExtDrive* drive);
  ~CExtFolder() override;

  void Update(CNode* root, uchar flag) override;
  void UpdateChildren(uchar flag) override;
  uchar Expand(uchar expand) override;
  uchar DeleteDeviceItem() override;
  void Rename(std::string name) override;
  std::string GetMenuItemText(unsigned short index) override;
  unsigned short GetMenuItemFlags(unsigned short index, uchar fromEditor) override;
  std::string GetDataHeaders(unsigned short column) override;
  uchar OnMenuCommand(unsigned short index) override;
  void OnSelected(uchar) override {}
  uchar PostInit() override;
  uchar IsFolder() override { return 1; }
  uint32_t GetIconID(uchar state) override;
  void SetSelected(uchar selected) override;
  uchar CanDelete() override;
  uchar CanUpload() override;
  uchar HasDisclosure() override { return 1; }
  CNode* GetDeviceNode() override;
  // Makes this folder the unit's current folder; true on success.
  virtual bool Select();
  // Select for a request of one of the children: never deletes nodes (the child asking may
  // be one of them), so a drive that cannot be selected or is empty only answers false.
  bool SelectForChild();

  bool ListSubfolders(uint16_t count);
  bool ListFiles(uint16_t count);
  CExtFolder* FindSubfolder(const std::string& name);
  bool GoToParentFolder();
  std::string MakeNewFolderName();
  bool CreateSubfolder();
  bool CreateFolderNamed(const std::string& name);

  uint16_t GetIndex() const { return mIndex; }
  uint16_t GetFileCount() const { return mFileCount; }
  uint16_t GetFolderCount() const { return mFolderCount; }
  void SetExpanded(bool on) { SetBit(mState, kStateExpanded, on); }

 protected:
  // Re-reads `folder` (when it is expanded) and, below it, every expanded sub-folder; `old`
  // is the folder's previous list of children, from which the new sub-folders take their
  // state. False when the folder could not be selected.
  bool RefreshFolder(CExtFolder* folder, CNode* old);
  // Asks a count (op 0x10 folders, 0x20 files); nothing when the unit gave none.
  std::optional<uint16_t> AskCount(unsigned op, bool* error = nullptr);
  // Deletes the children (forgetting a current folder among them).
  void DropChildren();
  // Buffer size for a list of `count` names.
  static uint32_t ListBufferSize(uint16_t count);

  // Fields after CExtNode's, in order.
  uint16_t mIndex = 0;
  uint16_t mFileCount = 0;
  uint16_t mFolderCount = 0;
  CNode* mpRefreshRoot = nullptr;
};

}  // namespace VELMO_NS
