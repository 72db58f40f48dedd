#pragma once
// The device's dialog and file-name service. Here: the file-name helpers the device needs;
// the dialogs themselves come with the item dialogs.
#include <string>

#include "VelmoTypes.h"

namespace VELMO_NS {

class CK34Device;
class CK34Prefs;

class CK34OSConnect {
 public:
  CK34OSConnect() = default;
  virtual ~CK34OSConnect() = default;

  // Node type of the memory folder that takes files of that extension (".wav" 5, ".nvp" 4,
  // ".nvm" 6, ".asc" 8, ".mid" 7, all lower or all upper case); 0 for anything else.
  static uchar GetFileTypeFromExtension(const std::string& extension);
  // folder + "/" (unless it ends in a separator) + name + the extension of the node type.
  static std::string MakeFilePath(const std::string& folder, const std::string& name, int nodeType);
  // The preference check list; false when it was not shown (no dialog available).
  virtual bool DoPrefsDlg(CK34Prefs* prefs, CK34Device* device);
};

}  // namespace VELMO_NS
