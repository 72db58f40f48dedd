#pragma once
// Module level of the newer family's plug-in: its resource module and its scratch folder.
#include <string>

namespace velmo {
class ResourceModule;
}

namespace VELMO_NS {

// The plug-in's own built-in resource module (recorded by Init; the built-in one before).
velmo::ResourceModule* PluginResourceModule();
// The scratch folder ("K34Temp", ending with "/"); empty until the first enumeration.
const std::string& TempFolder();
// Sets the scratch folder path and creates the folder (a failure is ignored).
void CreateTempFolder();
// Empties a folder, its sub-folders included; the folder itself stays. Failures are ignored.
void EmptyFolder(const std::string& folder);

}  // namespace VELMO_NS
