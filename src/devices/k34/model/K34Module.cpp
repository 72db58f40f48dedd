// Entry points and module level of the older family's plug-in.
#include "model/K34Module.h"

#include <algorithm>
#include <filesystem>
#include <new>
#include <system_error>

#include "framework/CHub.h"
#include "model/CK34Device.h"
#include "model/EditorWindows.h"
#include "framework/COSConnect.h"
#include "framework/COSHost.h"
#include "platform/Paths.h"
#include "platform/Profile.h"
#include "platform/ResourceModule.h"
#include "protocol/USBManager.h"
#include "devices/common/protocol/PluginExport.h"
#include "devices/common/model/ThemeFolders.h"

namespace fs = std::filesystem;

namespace VELMO_NS {

namespace {

constexpr const char* kPanelFolder = "Themes/K34";

struct ModuleState {
  USBManager manager;
  velmo::ResourceModule* resources = nullptr;
  std::string scratch;
  std::string presets;
  bool menuBuilt = false;
  std::vector<ProgramThemeItem> programThemes;  // in menu order
  std::vector<std::string> programThemeTitles;  // by id - 1000

  ~ModuleState() {
    // The plug-in is unloaded at the end of the process: leave no scratch files behind.
    EmptyScratchFolderOf(scratch);
  }
  static void EmptyScratchFolderOf(const std::string& folder) {
    if (!folder.empty()) DeleteFolderContents(folder);
  }
};

ModuleState& State() {
  static ModuleState state;
  return state;
}

std::string DeviceSection(CK34Device* device) { return device ? device->GetName() : std::string(); }

}  // namespace

USBManager& TheUSBManager() { return State().manager; }
velmo::ResourceModule* PluginResourceModule() { return State().resources; }
const std::string& ScratchFolder() { return State().scratch; }
const std::string& PresetsFolder() { return State().presets; }

void CreatePluginFolders() {
  ModuleState& s = State();
  if (!s.menuBuilt) {
    BuildProgramThemeMenu();
    s.menuBuilt = true;
  }
  s.scratch = velmo::Paths::K34TempDir() + "/";
  velmo::Paths::EnsureDir(velmo::Paths::K34TempDir());
  // The effects editor's load and save dialogs open here and its preset menu lists it: a
  // folder that does not exist would send them to the home folder and leave the menu empty.
  s.presets = velmo::Paths::FxPresetsDir();
  velmo::Paths::EnsureDir(s.presets);
}

void BuildProgramThemeMenu() {
  ModuleState& s = State();
  s.programThemes.clear();
  s.programThemeTitles.clear();
  for (const std::string& file : ThemePacks("ProgramThemes", ".ntm")) {
    const std::string title = fs::path(file).stem().string();
    const unsigned id = 1000 + static_cast<unsigned>(s.programThemeTitles.size());
    s.programThemes.insert(s.programThemes.begin(), ProgramThemeItem{id, title});
    s.programThemeTitles.push_back(title);
  }
}

const std::vector<ProgramThemeItem>& ProgramThemeMenu() { return State().programThemes; }

namespace {

std::shared_ptr<velmo::ResourceModule> OpenProgramTheme(const std::string& name, RefusedThemePack* refused) {
  // The name comes from the profile or the menu: it may only name a file in a theme folder.
  const std::string file = velmo::SafePathComponent(name) + ".ntm";
  velmo::ResourceModule* fallback = velmo::BuiltinModule("K34Program");
  if (auto module = OpenThemePack("ProgramThemes", file, fallback, refused)) return module;
  // The default program theme is built in when no pack of its name is installed.
  if (name == "norv") return UnownedModule(fallback);
  return nullptr;
}

std::shared_ptr<velmo::ResourceModule> OpenPanelTheme(const std::string& path, CK34Device* device,
                                                      RefusedThemePack* refused, bool store) {
  return InstallPanelPack(device, kPanelFolder, path, "K34Panel", refused, store);
}

}  // namespace

std::shared_ptr<velmo::ResourceModule> LoadProgramTheme(const std::string& name) {
  return OpenProgramTheme(name, nullptr);
}

std::shared_ptr<velmo::ResourceModule> OnProgramThemeCommand(unsigned id, CK34Device* device) {
  const ModuleState& s = State();
  if (id < 1000 || id >= 1000 + s.programThemeTitles.size()) return nullptr;
  const std::string title = s.programThemeTitles[id - 1000];
  auto module = OpenChosenThemePack(title, [&](RefusedThemePack* refused) { return OpenProgramTheme(title, refused); });
  if (!module) return nullptr;
  velmo::Profile::App().WriteString(DeviceSection(device), "program theme", title);
  return module;
}

void RestoreProgramTheme(CK34Device* device) {
  if (!device) return;
  RestorePanelTheme(device);
  const std::string value = velmo::Profile::App().GetString(DeviceSection(device), "program theme", "invalid");
  const std::string name = value == "invalid" ? "norv" : value;
  RefusedThemePack refused;
  auto module = OpenProgramTheme(name, &refused);
  if (!module) module = OpenProgramTheme("norv", &refused);
  TellRefusedThemePack(refused);
  if (!module) {
    if (COSHost* host = COSConnect::GetHost())
      host->MessageBox(COSHost::BoxOwner::None, "Velmo",
                       "Error loading Program Theme - check norv.ntm is in Program Theme directory",
                       COSHost::BoxIcon::None);
    return;
  }
  device->SetProgramThemeResource(std::move(module));
  device->SetProgramThemeName(value);
}

std::vector<std::string> PanelThemePaths() { return ThemePacks(kPanelFolder, ".rcc"); }

std::shared_ptr<velmo::ResourceModule> LoadPanelThemeByName(const std::string& path, CK34Device* device) {
  // A pack gone from its folder since it was listed is told by its name, as the menus name it.
  return OpenChosenThemePack(std::filesystem::path(path).stem().string(),
                             [&](RefusedThemePack* refused) { return OpenPanelTheme(path, device, refused, true); });
}

std::shared_ptr<velmo::ResourceModule> SelectPanelTheme(int index, CK34Device* device) {
  if (!device || index < 0) return nullptr;
  const std::vector<std::string> paths = PanelThemePaths();
  if (paths.empty() || static_cast<size_t>(index) >= paths.size()) return nullptr;
  return LoadPanelThemeByName(paths[static_cast<size_t>(index)], device);
}

void RestorePanelTheme(CK34Device* device) {
  if (!device) return;
  RestorePanelThemeOf(device, "K34Panel", SelectPanelTheme, OpenPanelTheme, PanelThemePaths);
}

void EmptyScratchFolder() { ModuleState::EmptyScratchFolderOf(State().scratch); }

void DeleteFolderContents(const std::string& folder) {
  std::error_code ec;
  std::vector<fs::path> entries;
  for (fs::directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec)) entries.push_back(it->path());
  for (const fs::path& p : entries) {
    std::error_code rm;
    fs::remove_all(p, rm);  // a link is removed, never followed; failures are ignored
  }
}

}  // namespace VELMO_NS

VELMO_PLUGIN_EXPORT int Init() {
  VELMO_NS::State().resources = velmo::BuiltinModule("K34Device");
  // The editor windows the model opens ("Edit", "Show Front Panel") are made by the editors
  // layer, handed over here before any device exists.
  VELMO_NS::CEditorWindows::Set(&VELMO_NS::PluginEditorWindows());
  return 1;
}

VELMO_PLUGIN_EXPORT CBaseDevice* NewDevice() { return new (std::nothrow) VELMO_NS::CK34Device(1); }

VELMO_PLUGIN_EXPORT void EnumerateDevices(CNode* parent) {
  VELMO_NS::CreatePluginFolders();
  VELMO_NS::TheUSBManager().EnumerateAndAttach(parent);
}

VELMO_PLUGIN_EXPORT int PollDevices(CNode* parent) { return VELMO_NS::TheUSBManager().AttachNewSimulators(parent); }
