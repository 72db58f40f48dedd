// Entry points and module level of the newer-family plug-in.
#include "model/W26Module.h"

#include <filesystem>
#include <new>
#include <system_error>
#include <vector>

#include "model/CW26Device.h"
#include "model/EditorWindows.h"
#include "protocol/USBManager.h"
#include "model/W26Themes.h"
#include "devices/common/protocol/PluginExport.h"
#include "platform/Paths.h"
#include "platform/ResourceModule.h"

namespace fs = std::filesystem;

namespace VELMO_NS {

namespace {

struct ModuleState {
  velmo::ResourceModule* resources = nullptr;
  std::string temp;
  // The plug-in is unloaded at the end of the process: leave no scratch files behind.
  ~ModuleState() { EmptyFolder(temp); }
};

ModuleState& State() {
  static ModuleState state;
  return state;
}

}  // namespace

velmo::ResourceModule* PluginResourceModule() {
  ModuleState& s = State();
  if (!s.resources) s.resources = velmo::BuiltinModule("W26");
  return s.resources;
}

const std::string& TempFolder() { return State().temp; }

void CreateTempFolder() {
  State().temp = velmo::Paths::K34TempDir() + "/";
  velmo::Paths::EnsureDir(velmo::Paths::K34TempDir());
}

void EmptyFolder(const std::string& folder) {
  if (folder.empty()) return;
  std::error_code ec;
  std::vector<fs::path> entries;
  for (fs::directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec)) entries.push_back(it->path());
  for (const fs::path& p : entries) {
    std::error_code rm;
    fs::remove_all(p, rm);  // a symbolic link is removed, never followed
  }
}

}  // namespace VELMO_NS

VELMO_PLUGIN_EXPORT int Init() {
  VELMO_NS::PluginResourceModule();
  // The editor windows the model opens ("Edit", "Show Front Panel") are made by the editors
  // layer, handed over here before any device exists.
  VELMO_NS::CEditorWindows::Set(&VELMO_NS::PluginEditorWindows());
  return 2;
}

VELMO_PLUGIN_EXPORT CBaseDevice* NewDevice() {
  return new (std::nothrow) VELMO_NS::CW26Device(static_cast<unsigned char>(1));
}

VELMO_PLUGIN_EXPORT void EnumerateDevices(CNode* parent) {
  VELMO_NS::BuildProgramThemeMenuOnce();
  VELMO_NS::CreateTempFolder();
  VELMO_NS::USBManager::Instance().EnumerateAndAttach(parent);
}

VELMO_PLUGIN_EXPORT int PollDevices(CNode* parent) {
  return VELMO_NS::USBManager::Instance().AttachNewSimulators(parent);
}
