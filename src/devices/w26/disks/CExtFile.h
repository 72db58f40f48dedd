#pragma once
// One file in a folder of a unit's disk, as the folder's listing reports it: its index in the
// folder's file list, its name and its size. It loads itself into the unit's memory (alone or
// with the items it depends on), copies itself to the computer, is deleted and renamed, and
// when it is dragged onto a program or a multi it becomes a keygroup's sample or a part's
// program.
#include <cstdint>
#include <string>

#include "disks/CExtNode.h"

class CFile;

namespace VELMO_NS {

class CExtFile : public CExtNode {
 public:
  enum : uint32_t { kIconFile = 20034 };
  static constexpr uint32_t kFileCaps = 0x440B;
  // Menu indexes.
  enum : unsigned short {
    kMenuDelete = 0,
    kMenuSaveToPC = 1,
    kMenuLoad = 2,
    kMenuLoadWithDependents = 3,
    kMenuRename = 5
  };

  CExtFile(CW26Device* device, unsigned short handle, CExtDrive* drive);

  // ---- CNode ----
  void OnDropped(DropData* drop) override;
  uchar Upload(CFile* file) override;
  uchar DeleteDeviceItem() override;
  void Rename(std::string name) override;
  std::string GetMenuItemText(unsigned short index) override;
  unsigned short GetMenuItemFlags(unsigned short index, uchar fromEditor) override;
  short GetDefaultMenuItem() override { return kMenuLoadWithDependents; }
  std::string GetDataString(unsigned short column) override;
  uchar OnMenuCommand(unsigned short index) override;
  uchar PostInit() override { return 1; }
  uint32_t GetIconID(uchar kind) override;
  uchar CanAudition() override { return 0; }
  void StartAudition() override;
  void EndAudition() override;
  // Stores the name and notes whether its extension is one of a program kind.
  void SetName(std::string name) override;

  uchar IsProgramKind() const { return mProgramKind; }
  // Whether the extension, exactly as the name carries it, is one of a sample or a program
  // file; the programs and multis accept dropped disk files by them.
  uchar IsSampleFile() const;
  uchar IsProgramFile() const;
  unsigned short GetHandle() const { return mHandle; }
  uint32_t GetSize() const { return mSize; }
  void SetSize(uint32_t size) { mSize = size; }

  // Copies this file into the destination folder (the folder menu's "Save to PC ...").
  // 1 when it was copied or skipped on purpose, 0 when it could not be.
  uchar SaveToPC(SaveToData* destination);

  // The extension as the name carries it (its case kept): from the last '.' of the name, or
  // nothing when the name has no '.'.
  static std::string ExtensionOf(const std::string& name);

  // How copying one file of the unit's current folder to the computer ended.
  // kFetchCancelled: the copy must stop (the disk filled up, the unit went away, Abort);
  // kFetchStopped: the user stopped it with Esc, which is no failure and is not reported.
  enum FetchResult { kFetched, kFetchFailed, kFetchCancelled, kFetchStopped };
  // Asks the unit for the file `name` (of `size` bytes) of its current folder and writes it to
  // `path`. The file arrives under a new hidden name beside `path` and takes its place only
  // once it is whole, so a cut-short copy never leaves a file that looks complete nor loses an
  // earlier one; a failure is reported to the application (one summary per batch, with the
  // system's reason when the computer's side failed). `asker` is the node the transfer
  // is made for.
  static FetchResult FetchToPC(CExtNode* asker, const std::string& name, uint32_t size, const std::string& path);

  // Loads the file into memory; a refusal or a unit that did not answer is reported to the
  // application with its reason (one summary per batch). Whether the file went into memory.
  bool LoadOrReport(bool withDependants);

 private:
  static const ItemMenuLine<CExtFile> kFileMenu[];
  // "Load " and "Load with Dependents": the unit loads the selected files and folders of this
  // file's folder.
  void LoadSelected(bool withDependants);
  // Sends the load-file request for this file; the status.
  uchar SendLoad(bool withDependants);

  unsigned short mHandle = 0;
  uint32_t mSize = 0;
  uchar mProgramKind = 0;
};

}  // namespace VELMO_NS
