#pragma once
// The device's dialog and file-name service: runs the plug-in's modal item dialogs with the
// plug-in's own resources and builds the file names of items saved to the computer.
#include <cstdint>
#include <string>

#include "framework/VelmoTypes.h"

namespace VELMO_NS {

class CK34Device;
class CK34Prefs;

// What the new-multi and new-program dialogs take and give back: the name, and the part-count
// choice of a multi (0 for 32 parts, 1 for 64, 2 for 128) or the keygroups of a program.
struct SNewItemData {
  std::string mName;
  uint16_t mCount = 0;
};

class CK34OSConnect {
 public:
  CK34OSConnect() = default;
  virtual ~CK34OSConnect() = default;
  CK34OSConnect(const CK34OSConnect&) = delete;
  CK34OSConnect& operator=(const CK34OSConnect&) = delete;

  // Each copies the dialog's fields back into the record, however it was closed; 1 for OK.
  uchar DoNewMultiDlg(SNewItemData* data);
  uchar DoNewProgramDlg(SNewItemData* data);
  uchar DoNewFolderDlg(std::string* name);
  // The count entered (1 to maximum); 0 when cancelled.
  unsigned short DoKeygroupCountDlg(short maximum);
  // The "Stop" popup of an audition; the node's audition ends when it closes.
  uchar DoAuditionStopDlg(CNode* node);
  bool DoFileAuditionStopDlg(CNode* node);
  // A sample's properties; the main window takes no input while the dialog is open.
  uchar DoSamplePropertiesDlg(CNode* sample);
  // The preference check list; the dialog writes every change into the table at once.
  void DoPrefsDlg(CK34Prefs* prefs, CK34Device* device);

  // Node type of the memory folder that takes files of that extension (".wav" 5, ".nvp" 4,
  // ".nvm" 6, ".asc" 8, ".mid" 7, all lower or all upper case); 0 for anything else.
  static uchar GetFileTypeFromExtension(const std::string& extension);
  // folder + "/" (unless it ends in a separator) + name + the extension of the node type
  // (".nvp" program, ".wav" sample, ".nvm" multi). The name comes from the unit: name and
  // extension become one path component that cannot leave the folder.
  static std::string MakeFilePath(const std::string& folder, const std::string& name, int nodeType);
};

}  // namespace VELMO_NS
