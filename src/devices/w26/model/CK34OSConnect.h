#pragma once
// The device's dialog and file-name service: the plug-in's small modal dialogs (new multi,
// new program, keygroup and part counts, new folder, the audition stop popup, the preference
// list), file paths made from item names, the folder type of a file extension, and the
// natural order of item names.
#include <cstdint>
#include <string>

#include "framework/VelmoTypes.h"

namespace VELMO_NS {

class CK34Prefs;

struct SNewMultiData {
  std::string mName;
  unsigned short mNumParts = 0;
};

struct SNewProgramData {
  std::string mName;
  uchar mProgramType = 0;  // 0 keygroup program, 1 drum program
  unsigned short mNumKeygroups = 0;
};

struct SNewFolderData {
  std::string mName;
};

class CK34OSConnect {
 public:
  CK34OSConnect() = default;
  virtual ~CK34OSConnect() = default;
  CK34OSConnect(const CK34OSConnect&) = delete;
  CK34OSConnect& operator=(const CK34OSConnect&) = delete;

  // Each dialog copies its fields back into the record (also after Cancel); 1 for OK.
  uchar DoNewMultiDialog(SNewMultiData* data);
  uchar DoNewProgramDialog(SNewProgramData* data);
  uchar DoNewFolderDialog(SNewFolderData* data);
  // The count entered, 0 after Cancel.
  unsigned short DoKeygroupCountDialog(int maximum);
  unsigned short DoMultiPartsCountDialog(int maximum);
  // Runs the red "Stop" popup until it is clicked, then ends the node's audition. 0.
  uchar DoStopDialog(CNode* node);
  // The preference list; every change of a check box is stored at once.
  void DoPropertiesDialog(CK34Prefs* prefs, CNode* device);

  // folder + a separator (unless it ends with one) + the name with the extension of the node
  // type (".nvp" program, ".wav" sample, ".nvm" multi). The name comes from the unit: name
  // and extension become one path component that cannot leave the folder.
  static std::string MakeFilePath(std::string folder, std::string name, e_VelmoNodeType type);
  // The folder node type for a file extension (all lower or all upper case); 0 otherwise.
  static uint32_t GetFileTypeFromExtension(std::string extension);
  // Natural order: letters without case, digit runs by value.
  static int CompareNames(const char* a, const char* b);
};

}  // namespace VELMO_NS
