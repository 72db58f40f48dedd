#pragma once
// Panel and program themes of the newer family's devices. A panel theme is the skin of the
// front-panel mirror (the device's theme in the CBaseDevice sense); a program theme holds the
// pictures of the program, sample and pad editors. Both are theme packs (".rcc" files or
// folders laid out as a resource module) looked for beside the program and in the user's data
// folder; what a pack lacks comes from the built-in default theme. The choice of each device
// is kept in the profile section of the device's name: "theme" (the pack's full path) and
// "program theme" (the pack's title), "invalid" standing for none.
#include <memory>
#include <string>
#include <vector>

namespace velmo {
class ResourceModule;
}

namespace VELMO_NS {

class CW26Device;

// The program-theme menu: one item per "*.wpt" pack, ids 1000 + search order, the last one
// found listed first. An editor's theme menu builds it anew each time it opens, so that it
// shows the packs there then.
struct ProgramThemeItem {
  unsigned id;
  std::string title;
};
void BuildProgramThemeMenu();
// Builds the menu unless it was built before (the first enumeration builds it; later ones
// leave it and its ids as they are).
void BuildProgramThemeMenuOnce();
const std::vector<ProgramThemeItem>& ProgramThemeMenu();
// The chosen menu item's pack, written to the profile as the device's "program theme"; null
// for an id that is no item or a pack that does not open (a pack there but refused is told to
// the user). The device is not changed: the caller installs the result with
// CW26Device::SetProgramThemeResource.
std::shared_ptr<velmo::ResourceModule> OnProgramThemeCommand(unsigned id, CW26Device* device);
// The program-theme pack of that title ("norv" is built in when no pack of that name exists).
std::shared_ptr<velmo::ResourceModule> LoadProgramTheme(const std::string& title);
// Panel theme first, then the program theme of the profile, else "norv".
void RestoreProgramTheme(CW26Device* device);

// Panel-theme packs ("*.rcc" or folders in "Themes/W26"), in menu order.
std::vector<std::string> PanelThemePaths();
std::shared_ptr<velmo::ResourceModule> SelectPanelTheme(int index, CW26Device* device);
// Only a pack inside one of the panel-theme folders is opened; one there but refused is told
// to the user, and the device keeps its theme.
std::shared_ptr<velmo::ResourceModule> LoadPanelThemeByName(const std::string& path, CW26Device* device);
void RestorePanelTheme(CW26Device* device);

}  // namespace VELMO_NS
