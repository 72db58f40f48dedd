#pragma once
// Where both plug-ins find their theme packs: a folder of the kind beside the program first,
// then the user's own; each folder's packs sorted by name (the order a search returns them,
// the same for every caller).
#include <memory>
#include <string>
#include <vector>

#include "platform/Profile.h"
#include "platform/ResourceModule.h"

namespace VELMO_NS {

// The folders of theme kind `sub` ("Themes/W26", "ProgramThemes", ...), in search order.
std::vector<std::string> ThemeFolders(const std::string& sub);
// The packs (files or folders) with that extension in the theme folders of `sub`.
std::vector<std::string> ThemePacks(const std::string& sub, const std::string& extension);
// Whether `path` names an entry directly inside one of the theme folders of `sub`: a path
// stored in the profile is opened only then (the profile is a text file anyone may edit, and
// a theme pack is parsed).
bool IsInThemeFolder(const std::string& path, const std::string& sub);
// A theme pack that is there but was refused: which file, and why.
struct RefusedThemePack {
  std::string path;
  std::string why;
};
// The first pack of that file name in the theme folders of `sub` that opens (over `fallback`
// for what it lacks); null when none does. `refused` (when given) names the first pack of
// that name that was there but refused.
std::shared_ptr<velmo::ResourceModule> OpenThemePack(const std::string& sub, const std::string& file,
                                                     velmo::ResourceModule* fallback,
                                                     RefusedThemePack* refused = nullptr);
// Opens the pack at `path` (over the built-in module `builtin` for what it lacks) and makes it
// the device's panel theme, stored in the device's profile section. A pack that does not open
// leaves the device's theme and the profile as they were, and `refused` (when given) says why.
template <class Device>
std::shared_ptr<velmo::ResourceModule> InstallPanelPack(Device* device, const std::string& path, const char* builtin,
                                                        RefusedThemePack* refused) {
  std::string why;
  auto module = velmo::OpenThemeModule(path, velmo::BuiltinModule(builtin), &why);
  if (!module) {
    if (refused && !why.empty()) *refused = RefusedThemePack{path, why};
    return nullptr;
  }
  velmo::Profile::App().WriteString(device->GetName(), "theme", path);
  device->SetThemeName(path);
  device->InstallPanelTheme(module);  // the previous pack goes once this one is in
  return module;
}
// Tells the user, once per pack while the program runs, that the pack the profile names was
// refused and why (another theme stands in, which alone would say nothing).
void TellRefusedThemePack(const RefusedThemePack& refused);
// A module that lives as long as the process (the built-in default themes).
std::shared_ptr<velmo::ResourceModule> UnownedModule(velmo::ResourceModule* module);
// Queues the pictures of a theme a unit installs, and the plug-in's own, to be decoded in the
// background ahead of the first window that shows them.
void WarmPictures(const std::shared_ptr<velmo::ResourceModule>& theme);

// Puts back the panel theme the device's profile names; a pack that is gone or refused (the
// user told why) gives way to the first pack found, and with no pack at all the built-in theme
// `builtin` serves. `select(index, device)` opens the index-th pack found, `open(path, device,
// refused)` the pack at a path.
template <class Device, class Select, class Open>
void RestorePanelThemeOf(Device* device, const char* builtin, Select select, Open open) {
  const std::string value = velmo::Profile::App().GetString(device->GetName(), "theme", "invalid");
  RefusedThemePack refused;
  auto module = value == "invalid" ? select(0, device) : open(value, device, &refused);
  TellRefusedThemePack(refused);
  if (!module) module = select(0, device);
  if (!module) module = UnownedModule(velmo::BuiltinModule(builtin));
  device->InstallPanelTheme(module);
  device->SetThemeName(value);
}

}  // namespace VELMO_NS
