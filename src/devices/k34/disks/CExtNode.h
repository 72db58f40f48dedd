#pragma once
// The common base of everything on one of the unit's disks: drives, folders and files. It
// keeps the device and drive the node lies on, the summary of which siblings are selected
// (the context menu of files and folders is built from it), and the request helpers that all
// disk nodes share.
#include <cstdint>
#include <string>

#include "devices/common/model/ItemMenu.h"
#include "model/CK34Device.h"
#include "framework/CNode.h"
#include "framework/CVelmoMsg.h"
#include "model/K34Request.h"
#include "devices/common/protocol/OlderProtocolSysEx.h"

class CFile;

namespace VELMO_NS {

class CExtDrive;

class CExtNode : public CNode {
 public:
  // Bits of the selection summary.
  enum : uint8_t {
    kSumSeveral = 0x01,     // several siblings are selected
    kSumFolder = 0x02,      // a selected sibling is a folder
    kSumFile = 0x04,        // a selected sibling is a file
    kSumDependants = 0x08,  // a selected file has dependants
  };
  // Menu indexes of files and folders.
  enum : unsigned short {
    kMenuRefresh = 0,
    kMenuDelete = 1,
    kMenuSaveToPC = 2,
    kMenuLoad = 3,
    kMenuLoadWithDependents = 4,
    kMenuSeparator = 5,
    kMenuRename = 6,
    kMenuCreateSubfolder = 7,
    kMenuAudition = 8,
  };

  CExtNode(CK34Device* device, CExtDrive* drive);

  std::string GetMenuItemText(unsigned short index) override;
  unsigned short GetMenuItemFlags(unsigned short index, uchar fromEditor) override;
  uchar OnMenuCommand(unsigned short index) override;
  void SetSelected(uchar selected) override;
  uchar CanDelete() override;
  uchar CanUpload() override;

  CK34Device* GetDevice() const { return mpDevice; }
  CExtDrive* GetDrive() const { return mpDrive; }
  uint8_t GetSelectionSummary() const { return mSelectionSummary; }
  CNode* GetFirstSelected() const { return mpFirstSelected; }

  // The reply of a request, seen only within the bytes that belong to it.
  static COlderReply ReplyOf(const CVelmoMsg& msg);
  // Whether the unit receives this name exactly as it stands (nothing replaced, nothing
  // cut). A request that deletes or renames must name its item exactly, or it would act on
  // another item whose name shares the encoded form.
  static bool SendsExactly(const std::string& name, size_t maxChars);
  // Forgets the device's current drive and folder when they lie in `list` (a chain of
  // siblings about to be deleted), so that nothing later compares with a freed node.
  // A name typed for the disk (rename, new folder) is usable when it is one safe path
  // component: not empty, not "." or "..", no separator and no control character.
  static bool IsSafeDiskName(const std::string& name);
  static void ForgetCurrentWithin(CK34Device* device, CNode* list);

 protected:
  // Builds with `build` into `msg` and sends it through the device; false when the builder
  // refused or there is no device (then nothing was sent and the status is 0).
  template <typename F>
  bool Send(CVelmoMsg& msg, F build);
  // An 'E' reply goes to the device, which shows the unit's error text.
  void ReportError(CVelmoMsg& msg);
  void Status(const std::string& text);
  // Copies file `index` of the unit's current folder into `path` on the computer (through a
  // new file beside it, so a failed copy leaves no partial file and an older file as it was);
  // `knownSize` is used when the unit does not tell the size. A failure is reported to the
  // application's summary of failed saves; a framework exception passes on.
  bool CopyDiskFileTo(uint16_t index, uint32_t knownSize, const std::string& path);
  // Sends a kind-15 transfer of file `index` (of `size` bytes) into the open file.
  bool ReceiveDiskFile(uint16_t index, uint32_t size, CFile* file);
  // The selection summary over the parent's children.
  uint8_t BuildSummary();
  // Menu "Save to PC ...": the selected files and folders of this node's folder, into a
  // computer folder the user chooses.
  void SaveSelectedToPC();
  // Menu "Load " and "Load with Dependents": the unit loads the selected files and folders.
  void LoadSelected(bool withDependents);
  // Selects this node for the menu when nothing is selected (and undoes it afterwards).
  void BeginMenu();
  void EndMenu();

  // The menu of files and folders, by the indexes above.
  static const ItemMenuLine<CExtNode> kMenu[];

  // Fields after the node's own, in order.
  CK34Device* mpDevice = nullptr;
  CExtDrive* mpDrive = nullptr;
  uint8_t mSelectionSummary = 0;
  CNode* mpFirstSelected = nullptr;
  uchar mSummaryMadeHere = 0;
};

template <typename F>
bool CExtNode::Send(CVelmoMsg& msg, F build) {
  return SendK34Request(mpDevice, msg, build);
}

}  // namespace VELMO_NS
