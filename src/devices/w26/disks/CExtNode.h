#pragma once
// Base of the nodes of a unit's disks (drives, folders, files): the device and the drive a
// node lies on, the rules of what may be done with them, the summary of the user's selection
// among siblings that the folder menu works on, that menu, and the list view's sort order.
//
// Every disk request goes the same way: a framework message on the stack with this node as
// target, an older-protocol frame in its buffer, sent through the device's link. The status
// that comes back is trusted only when the reply is a well-formed frame answering the disk
// section and the operation asked; anything else counts as no reply (status 0).
#include <cstdint>
#include <string>

#include "devices/common/protocol/OlderProtocolSysEx.h"
#include "devices/common/model/ItemMenu.h"
#include "framework/CNode.h"

class CVelmoMsg;

namespace VELMO_NS {

class CW26Device;
class CExtDrive;

class CExtNode : public CNode {
 public:
  // Bits of the selection summary.
  enum : uchar { kSumSeveral = 1, kSumFolder = 2, kSumFile = 4, kSumProgramFile = 8 };
  // Quick-sort modes of a disk folder.
  enum : short { kSortByName = 1, kSortBySize = 3, kSortByType = 7 };

  CExtNode(CW26Device* device, CExtDrive* drive) : mpDevice(device), mpDrive(drive) {}
  // Clears the device's references to this node (current folder, selected and active drive)
  // so that nothing compares with or acts on a node that is gone.
  ~CExtNode() override;

  // ---- CNode ----
  std::string GetMenuItemText(unsigned short index) override;
  unsigned short GetMenuItemFlags(unsigned short index, uchar fromEditor) override;
  uchar OnMenuCommand(unsigned short index) override;
  void SetSelected(uchar selected) override;
  uchar CanDelete() override;
  uchar CanUpload() override;
  int32_t QSCompareNodes(CNode* other) override;
  CNode* GetDeviceNode() override;

  CW26Device* GetDevice() const { return mpDevice; }
  CExtDrive* GetDrive() const { return mpDrive; }
  uchar SummariseSelection();
  uchar GetSelectionSummary() const { return mSelectionSummary; }
  CNode* GetFirstSelected() const { return mpFirstSelected; }

  // The one builder of the disk frames.
  static COlderProtocolSysEx& SysEx();
  // Sends the frame of `length` bytes that is in the message's buffer (nothing when the
  // builder refused it, length 0) and answers the reply status: 'R', 'D', 'E', or 0 when no
  // reply came or the reply does not answer section `section`, operation `op`.
  uchar SendDiskRequest(CVelmoMsg& msg, int length, unsigned section, unsigned op);
  // Passes an 'E' reply to the device's error operation (which logs it).
  void TellDevice(CVelmoMsg& msg);
  // Status text through the services object, when there is a hub.
  static void StatusText(const std::string& text);

  // A name typed for the disk (rename, new folder) is usable when it is one plain name: not
  // empty, not "." or "..", no separator and no control character.
  static bool IsUsableDiskName(const std::string& name);
  // The computer path for a name the unit reported, inside the folder `dir`. Separators and
  // control characters become '_'; an empty name, "." and "..", and a name too long for a
  // file name here are refused (false), so the path never leaves `dir`.
  static bool MakeLocalPath(const std::string& dir, const std::string& unitName, std::string* path);

  // What one copy to the computer did: files copied, files that failed, names refused. The
  // outermost of nested copies (a menu command, a folder, a drag) says so in the status line
  // when it ends, and in a box only what no other box tells: each failed file is in the
  // application's summary of failed transfers (with its reason), a copy stopped by the loss
  // of its unit (`device`) is under the lost unit's own box, and a stop already told
  // (RecordTold) is not told again.
  class CopyReport {
   public:
    explicit CopyReport(CNode* device);
    ~CopyReport();
    CopyReport(const CopyReport&) = delete;
    CopyReport& operator=(const CopyReport&) = delete;
  };
  static void RecordCopy(bool copied, const std::string& name);
  static void RecordRefused(const std::string& name);
  // The copy ended before its end (Esc, an abort, a failure that stops it).
  static void RecordStopped();
  // The user has been told in a box why the copy stops.
  static void RecordTold();
  // The unit refused to load this file or folder into memory (`status` 'E') or did not answer:
  // the summary of failed transfers names it with the reason, in one box.
  void ReportRefusedLoad(uchar status);
  // The text the outermost copy shows at its end (empty when nothing was tried).
  static std::string CopySummary();

 protected:
  // The lines of the folder menu that a file's menu runs as they are.
  enum : unsigned short { kFolderMenuDelete = 1, kFolderMenuSaveToPC = 2 };

  // The extension as the sort compares it: from the last '.', the whole name without one.
  static std::string SortExtension(const std::string& name);
  void BeginTempSelection();
  void EndTempSelection();
  // This node and its siblings, from the first (the node alone without a parent).
  CNode* Siblings();

  // The folder menu (a drive and a file have their own).
  static const ItemMenuLine<CExtNode> kMenu[];
  template <short mode>
  static unsigned short FolderSortTicked(CExtNode& node, bool fromEditor);

  CW26Device* mpDevice = nullptr;
  CExtDrive* mpDrive = nullptr;
  unsigned char mSelectionSummary = 0;
  CNode* mpFirstSelected = nullptr;
  unsigned char mTempSelected = 0;
};

}  // namespace VELMO_NS
