#pragma once
// A folder on one of the unit's disks (and, through CExtDrive, a drive's top level). It makes
// itself the unit's current folder before each request, lists its sub-folders and files when
// expanded, re-reads them on a refresh (keeping which sub-folders were open), and creates,
// renames and deletes folders on the disk.
#include <cstdint>
#include <string>
#include <vector>

#include "disks/CExtNode.h"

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
  size_t GetMaxNameLength() override { return kNameLimit; }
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

  // ---- Transfers ----
  // This folder dropped on a memory node: the unit loads the whole folder.
  void OnDropped(DropData* drop) override;
  uchar CanAcceptNodeDrop(CNode* node, eWindowDropType where) override;
  uchar CanAcceptDropType(uint32_t type) override;
  // A computer file dropped on this folder (asks before replacing a file of that name).
  uchar LoadFile(VelmoDownloadData* data, uchar refresh, uchar flag) override;
  // Kind 16 (a computer folder copied onto the disk) creates and answers its sub-folder.
  CNode* RouteMessage(CVelmoMsg* msg) override;
  // This folder and everything below it into the computer folder of `data`.
  void SaveNodeAndChildrenTo(SaveToData* data, uchar flag) override;
  // The unit loads the folder into its memory; false on an error.
  bool LoadToMemory();
  // A memory item (kind 1 multi, 2 program, 3 sample, 4 MIDI file, 5 set list, 6 scene) or
  // a whole memory folder (kind 0 the whole memory) saved into this folder by the unit.
  void SaveMemoryItem(unsigned kind, unsigned number, const std::string& name, uchar overwriteValue, uchar move);
  void SaveMemoryFolder(unsigned kind, uchar move);
  // The index of the named file in this folder, or -1.
  int FindFile(const std::string& name);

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
  // Saves the unit's current folder (this one) with its sub-folders into `folder` on the
  // computer; `depth` counts the levels below the first. Throws code 20 when cancelled.
  bool SaveCurrentFolderContents(std::string& folder, SaveToData* data, unsigned depth);
  // The names of the current folder's files (op 0x22) or sub-folders (op 0x12).
  std::vector<std::string> ListNames(unsigned countOp, unsigned listOp);
  // Asks the unit to make folder `name` in the current folder (selected before); false, with
  // the unit's error told, when it did not.
  bool SendCreateFolder(const std::string& name);

  // Fields after CExtNode's, in order.
  uint16_t mIndex = 0;
  uint16_t mFileCount = 0;
  uint16_t mFolderCount = 0;
  CNode* mpRefreshRoot = nullptr;
};

}  // namespace VELMO_NS
