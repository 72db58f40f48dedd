#pragma once
// A folder on a unit's disk (and, through the drive class, a drive's top folder): how it is
// opened on the unit (the unit has one current folder, reached from the drive by opening
// folder after folder by name), how its contents are listed into child nodes, and how it is
// read again while keeping what the user had expanded. Also what the memory nodes call when
// they are dropped on a disk: saving memory items onto it.
#include <string>
#include <vector>

#include "disks/CExtNode.h"

namespace VELMO_NS {

class CExtFolder : public CExtNode {
 public:
  // Item kinds saved onto a disk.
  enum : unsigned char { kKindAll = 0, kKindMultis = 1, kKindPrograms = 2, kKindSamples = 3, kKindMidiFiles = 4 };
  enum : uint32_t { kIconClosed = 20032, kIconOpen = 20033 };
  // Capability word of a disk folder.
  static constexpr uint32_t kFolderCaps = 0xB3F;
  // Longest name the unit reports for a folder or file (the reply buffers leave room for it).
  static constexpr size_t kLongestUnitName = 255;

  CExtFolder(CW26Device* device, unsigned short handle, CExtDrive* drive);
  CExtFolder(CW26Device* device, CExtDrive* drive) : CExtFolder(device, 0, drive) {}
  ~CExtFolder() override;

  // ---- CNode ----
  void Update(CNode* node, uchar flag) override;
  void UpdateChildren(uchar flag) override;
  uchar Expand(uchar expand) override;
  std::string GetDataHeaders(unsigned short column) override;
  void OnSelected(uchar selected) override;
  uchar PostInit() override;
  uchar IsFolder() override;
  uint32_t GetIconID(uchar kind) override;
  uchar HasDisclosure() override;

  // Makes this folder the unit's current folder; true on success.
  virtual uchar OnFolderSelected();

  // Read the unit's folder list or file list of the current folder and add one child per
  // entry; false only when the drive cannot be browsed.
  uchar ListFolders(unsigned short count);
  uchar ListFiles(unsigned short count);
  // The first child folder of that name (case ignored), or null.
  CExtFolder* FindChildFolder(const std::string& name);
  // Sends the parent-folder request; true on 'D'.
  uchar GoToParentFolder();
  // A name for a new subfolder that no child folder has.
  std::string MakeNewFolderName();

  unsigned short GetHandle() const { return mHandle; }
  unsigned short GetFileCount() const { return mFileCount; }
  unsigned short GetFolderCount() const { return mFolderCount; }
  // False when the node has no drive or its drive cannot be browsed.
  bool CanBrowse() const;
  // The drive can be browsed and written to.
  bool CanWrite() const;

  // ---- Changes and transfers ----
  void OnDropped(DropData* drop) override;
  CNode* RouteMessage(CVelmoMsg* msg) override;
  uchar LoadFile(VelmoDownloadData* data, uchar loadDependants, uchar flag) override;
  uchar DeleteDeviceItem() override;
  void Rename(std::string name) override;
  size_t GetMaxNameLength() override { return kOlderNameLimit; }
  void SaveNodeAndChildrenTo(SaveToData* data, uchar flag) override;
  uchar CanAcceptDropType(uint32_t type) override;
  uchar CanAcceptNodeDrop(CNode* node, eWindowDropType where) override;

  // The unit saves every memory item of a kind (kKindAll: the whole memory) into this
  // folder. The overwrite argument is not used: the unit is always told to overwrite. True
  // when the unit saved them.
  virtual bool SaveFolderToDisk(unsigned char kind, unsigned char overwrite, unsigned char move);
  // The unit saves one memory item (kind as above, its handle, its name) into this folder;
  // when a file of that name is there the user is asked, and on yes it is saved again with
  // `overwrite`. True when the item was saved.
  virtual bool SaveItemToDisk(unsigned char kind, unsigned long handle, std::string name, unsigned char overwrite,
                              unsigned char move);
  // The unit loads this folder into its memory; false when it could not.
  uchar LoadFolderToMemory();
  // Asks the user for a name and creates the subfolder (true also after Cancel).
  uchar CreateSubfolder();
  // Creates a subfolder of that name without asking.
  uchar CreateNamedSubfolder(std::string name);
  // The index of the file of that name in this folder on the unit; 0xFFFF when there is none.
  unsigned short FindFileIndex(std::string name);
  // Copies the unit's current folder (this folder, opened on the unit) with everything below
  // it into the computer folder *destination->mpPath; `depth` counts the folders above.
  // Throws the cancellation exception when the user pressed Esc or an abort was asked for.
  uchar CopyFolderToPC(std::string name, SaveToData* destination, uchar flag, int depth = 0);

  // Deepest folder the copy to the computer goes into: a unit that lists a folder inside
  // itself cannot make it run for ever.
  static constexpr int kMaxCopyDepth = 64;

 protected:
  // Asks a count (folder-count or file-count operation); the status, the count on 'R'.
  uchar AskCount(unsigned op, unsigned short* count);
  // Re-reads `folder` when it is expanded and, below it, every folder that had been expanded
  // before; `old` holds the folder's previous children, matched by name. False when a folder
  // could not be opened.
  bool RefreshFolder(CExtFolder* folder, CNode* old);
  void DropChildren();
  // The parent-folder request of the copy's walk, which leaves the device's idea of the
  // current folder alone; the status.
  uchar SendParentRaw();
  // The folders from the drive's child down to this one; empty when the folder does not lie
  // below a drive.
  std::vector<CExtFolder*> ChainFromDrive();

  unsigned short mHandle = 0;
  unsigned short mFileCount = 0;
  unsigned short mFolderCount = 0;
};

}  // namespace VELMO_NS
