// Panel and program themes of the newer family's devices.
#include "model/W26Themes.h"

#include <algorithm>
#include <filesystem>
#include <system_error>

#include "model/CW26Device.h"
#include "devices/common/model/ThemeFolders.h"
#include "framework/COSConnect.h"
#include "framework/COSHost.h"
#include "platform/Paths.h"
#include "platform/Profile.h"
#include "platform/ResourceModule.h"

namespace fs = std::filesystem;

namespace VELMO_NS {

namespace {

constexpr const char* kPanelFolder = "Themes/W26";
constexpr const char* kPanelExtension = ".rcc";
constexpr const char* kProgramFolder = "ProgramThemes/w26";
constexpr const char* kProgramExtension = ".wpt";
constexpr const char* kDefaultProgramTheme = "norv";
// Menu ids count up from here, so an id less 1000 is an index into the titles.
constexpr unsigned kFirstMenuId = 1000;

// Holds the same packs in two orders. For packs A, B and C found in that order, the ids are 1000,
// 1001 and 1002, titles is A, B, C and items is C, B, A.
struct MenuState {
  bool built = false;
  std::vector<ProgramThemeItem> items;  // in menu order
  std::vector<std::string> titles;      // by id - 1000
};

// One state for the whole plug-in, made on first use: all its devices share the menu and its ids.
MenuState& Menu() {
  static MenuState state;
  return state;
}

std::string DeviceSection(CW26Device* device) { return device ? device->GetName() : std::string(); }

// An installed pack wins over the built-in theme, even for the default title. Any other title
// without a pack gives null, and the choice of a substitute is left to the caller.
std::shared_ptr<velmo::ResourceModule> OpenProgramTheme(const std::string& title, RefusedThemePack* refused) {
  // The title comes from the profile or a file name: it may only name a pack in a theme folder.
  const std::string file = velmo::SafePathComponent(title) + kProgramExtension;
  velmo::ResourceModule* fallback = velmo::BuiltinModule("W26Program");
  if (auto module = OpenThemePack(kProgramFolder, file, fallback, refused)) return module;
  // The default program theme is built in when no pack of its name is installed.
  if (title == kDefaultProgramTheme) return UnownedModule(fallback);
  return nullptr;
}

std::shared_ptr<velmo::ResourceModule> OpenPanelTheme(const std::string& path, CW26Device* device,
                                                      RefusedThemePack* refused, bool store) {
  return InstallPanelPack(device, kPanelFolder, path, "W26Panel", refused, store);
}

}  // namespace

// Numbers the packs anew, so an id kept from an earlier build may name another pack afterwards.
// Both lists are emptied together because ids are taken from the size of titles.
void BuildProgramThemeMenu() {
  MenuState& s = Menu();
  s.items.clear();
  s.titles.clear();
  for (const std::string& file : ThemePacks(kProgramFolder, kProgramExtension)) {
    const std::string title = fs::path(file).stem().string();
    const unsigned id = kFirstMenuId + static_cast<unsigned>(s.titles.size());
    s.items.insert(s.items.begin(), ProgramThemeItem{id, title});
    s.titles.push_back(title);
  }
  // Set even when no pack was found, so BuildProgramThemeMenuOnce does not search again for an
  // empty menu.
  s.built = true;
}

void BuildProgramThemeMenuOnce() {
  if (!Menu().built) BuildProgramThemeMenu();
}

// The reference is to the shared list, which the next build changes in place.
const std::vector<ProgramThemeItem>& ProgramThemeMenu() { return Menu().items; }

std::shared_ptr<velmo::ResourceModule> LoadProgramTheme(const std::string& title) {
  return OpenProgramTheme(title, nullptr);
}

std::shared_ptr<velmo::ResourceModule> OnProgramThemeCommand(unsigned id, CW26Device* device) {
  const MenuState& s = Menu();
  // With three titles, ids 1000 to 1002 pass; 1003 gives index 3 and is turned away.
  if (id < kFirstMenuId || id - kFirstMenuId >= s.titles.size()) return nullptr;
  // A copy, so the title stays valid if the menu is rebuilt while the pack is being opened.
  const std::string title = s.titles[id - kFirstMenuId];
  auto module = OpenChosenThemePack(title, [&](RefusedThemePack* refused) { return OpenProgramTheme(title, refused); });
  if (!module) return nullptr;
  // Written only once the pack has opened, so a failed choice leaves the stored one alone. Without
  // a device the pack is still returned, but nothing is stored.
  if (device) velmo::Profile::App().WriteString(DeviceSection(device), "program theme", title);
  return module;
}

void RestoreProgramTheme(CW26Device* device) {
  if (!device) return;
  // Done before the program theme, so the early return below, when no program theme opens, does
  // not cost the device its panel theme.
  RestorePanelTheme(device);
  const std::string value = velmo::Profile::App().GetString(DeviceSection(device), "program theme", "invalid");
  RefusedThemePack refused;
  auto module = OpenProgramTheme(value == "invalid" ? kDefaultProgramTheme : value, &refused);
  // Second try for a stored title that no longer opens. Both tries share one refusal record, which
  // is told afterwards even if the default theme filled in.
  if (!module) module = OpenProgramTheme(kDefaultProgramTheme, &refused);
  TellRefusedThemePack(refused);
  if (!module) {
    if (COSHost* host = COSConnect::GetHost())
      host->MessageBox(COSHost::BoxOwner::None, "Velmo",
                       "Error loading Program Theme - check norv.wpt is in Program Theme directory",
                       COSHost::BoxIcon::None);
    return;
  }
  device->SetProgramThemeResource(std::move(module));
  device->SetProgramThemeName(value);
}

std::vector<std::string> PanelThemePaths() { return ThemePacks(kPanelFolder, kPanelExtension); }

std::shared_ptr<velmo::ResourceModule> LoadPanelThemeByName(const std::string& path, CW26Device* device) {
  // A pack gone from its folder since it was listed is told by its name, as the menus name it.
  return OpenChosenThemePack(std::filesystem::path(path).stem().string(),
                             [&](RefusedThemePack* refused) { return OpenPanelTheme(path, device, refused, true); });
}

std::shared_ptr<velmo::ResourceModule> SelectPanelTheme(int index, CW26Device* device) {
  if (!device || index < 0) return nullptr;
  const std::vector<std::string> paths = PanelThemePaths();
  // The cast relies on the test for negative values above. The packs are listed anew on each call,
  // so the index counts in the folders as they are now.
  if (static_cast<size_t>(index) >= paths.size()) return nullptr;
  return LoadPanelThemeByName(paths[static_cast<size_t>(index)], device);
}

void RestorePanelTheme(CW26Device* device) {
  if (!device) return;
  // The common code does the restoring; this family supplies its built-in module name and its own
  // ways to select, open and list packs.
  RestorePanelThemeOf(device, "W26Panel", SelectPanelTheme, OpenPanelTheme, PanelThemePaths);
}

}  // namespace VELMO_NS
