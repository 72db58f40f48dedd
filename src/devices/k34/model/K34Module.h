#pragma once
// Module level of the older family's plug-in: the folders it keeps, and the panel and program
// themes of its devices.
#include <memory>
#include <string>
#include <vector>

class CBaseDevice;
class CNode;
namespace velmo {
class ResourceModule;
}

namespace VELMO_NS {

class CK34Device;
class USBManager;

// The plug-in's own built-in resource module (recorded by Init).
velmo::ResourceModule* PluginResourceModule();

// Sets the scratch and presets paths, creates the scratch folder, builds the program-theme
// list once.
void CreatePluginFolders();
const std::string& ScratchFolder();  // ends with "/"
const std::string& PresetsFolder();  // no trailing "/"

// Program themes: "*.ntm" packs in the program's "ProgramThemes" folder (and the user's).
// The menu lists them with ids 1000 + search order, the last found first; an editor's theme
// menu builds it anew each time it opens, so that it shows the packs there then. A pack picked from a
// theme menu (program or panel) that is there but refused is told to the user; the device
// keeps its theme.
struct ProgramThemeItem {
  unsigned id;
  std::string title;
};
void BuildProgramThemeMenu();
const std::vector<ProgramThemeItem>& ProgramThemeMenu();
std::shared_ptr<velmo::ResourceModule> OnProgramThemeCommand(unsigned id, CK34Device* device);
std::shared_ptr<velmo::ResourceModule> LoadProgramTheme(const std::string& name);
void RestoreProgramTheme(CK34Device* device);

// Panel themes: "*.rcc" packs in "Themes/K34" beside the program (and the user's).
std::vector<std::string> PanelThemePaths();
std::shared_ptr<velmo::ResourceModule> SelectPanelTheme(int index, CK34Device* device);
std::shared_ptr<velmo::ResourceModule> LoadPanelThemeByName(const std::string& path, CK34Device* device);
void RestorePanelTheme(CK34Device* device);

// Empties the scratch folder (its sub-folders included); the folder itself stays.
void EmptyScratchFolder();
void DeleteFolderContents(const std::string& folder);

}  // namespace VELMO_NS
