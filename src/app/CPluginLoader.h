#pragma once
// Loads the device plug-ins into the hub's table: every "*.so" of the folder "devices" beside
// the program (VELMO_PLUGIN_DIR names another folder, for tests), in name order, each opened
// with RTLD_NOW | RTLD_LOCAL and never closed. Each plug-in's Init answers its family index;
// the entry of that index gets the plug-in's Init, NewDevice and EnumerateDevices (a later
// plug-in with the same index replaces an earlier one).
#include <string>
#include <vector>

#include "framework/VelmoTypes.h"

class CPluginLoader {
 public:
  // The folder the plug-ins are loaded from.
  static std::string PluginDir();
  // The "*.so" files of a folder, sorted by name.
  static std::vector<std::string> FindPlugins(const std::string& dir);
  // Fills the table (kPluginSlots entries). Throws CVelmoException code 7, level 3, when the
  // folder holds no plug-in or one cannot be loaded; refuses an index outside the table with a
  // message box.
  static void LoadPlugins(SPluginEntry* table);
  // The handle of the library loaded last (null before the first).
  static void* LastHandle();
};
