#pragma once
// Where both plug-ins find their theme packs: a folder of the kind beside the program first,
// then the user's own; each folder's packs sorted by name (the order a search returns them,
// the same for every caller).
#include <filesystem>
#include <initializer_list>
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
// the device's panel theme, stored in the device's profile section when `store`. Only an entry
// of the device's own panel-theme folders `sub` is opened: the path may come from the profile,
// whose section (the unit's name) a unit of the other family may share. A pack that is not
// there or does not open leaves the device's theme and the profile as they were, and `refused`
// (when given) says why one that is there was refused.
template <class Device>
std::shared_ptr<velmo::ResourceModule> InstallPanelPack(Device* device, const std::string& sub, const std::string& path,
                                                        const char* builtin, RefusedThemePack* refused,
                                                        bool store = true) {
  std::error_code ec;
  if (!device || !IsInThemeFolder(path, sub) || !std::filesystem::exists(path, ec)) return nullptr;
  std::string why;
  auto module = velmo::OpenThemeModule(path, velmo::BuiltinModule(builtin), &why);
  if (!module) {
    if (refused && !why.empty()) *refused = RefusedThemePack{path, why};
    return nullptr;
  }
  if (store) velmo::Profile::App().WriteString(device->GetName(), "theme", path);
  device->SetThemeName(path);
  device->InstallPanelTheme(module);  // the previous pack goes once this one is in
  return module;
}
// Tells the user, once per pack while the program runs, that the pack the profile names was
// refused and why (another theme stands in, which alone would say nothing).
void TellRefusedThemePack(const RefusedThemePack& refused);
// Tells the user that the pack just picked from a theme menu was refused and why, each time it
// is picked: without a word the pick would seem to do nothing. `standIn` says whether another
// theme (the built-in default) came in its place, or the theme in use stays.
void TellRefusedThemeChoice(const RefusedThemePack& refused, bool standIn);
// Tells the user that the pack `name` just picked from a theme menu is no longer there (it went
// from its folder while the menu was open): without a word the pick would seem to do nothing.
void TellGoneThemeChoice(const std::string& name);
// The pack picked from a theme menu by its name `name`, opened by `open(RefusedThemePack*)`
// (null when it is not there or was refused), with a refusal told as above, and a pack no
// longer there told too when the menu named it (`name` not empty).
template <class Open>
std::shared_ptr<velmo::ResourceModule> OpenChosenThemePack(const std::string& name, Open&& open) {
  RefusedThemePack refused;
  auto module = open(&refused);
  TellRefusedThemeChoice(refused, module != nullptr);
  if (!module && refused.path.empty() && !name.empty()) TellGoneThemeChoice(name);
  return module;
}
// A module that lives as long as the process (the built-in default themes).
std::shared_ptr<velmo::ResourceModule> UnownedModule(velmo::ResourceModule* module);

// The kinds of editor window a unit may open (bits; each family has some of them).
enum EditorWindowKind : unsigned {
  kFrontPanelWindow = 1u << 0,
  kPadEditorWindow = 1u << 1,
  kMultiEditorWindow = 1u << 2,
  kProgramEditorWindow = 1u << 3,
  kSampleEditorWindow = 1u << 4,
  kMetersWindow = 1u << 5,
  kEffectsEditorWindow = 1u << 6,
};
// Where a picture of an editor window comes from.
enum class PictureSource { PanelTheme, ProgramTheme, Plugin, Library };
// The pictures one kind of editor window reads from one source, in every state it shows: `ids`
// those it reads as it opens, in the order it reads them, `later` those of the states the user
// turns to once it is open (another page). They are decoded ahead in this order, and the later
// ones after every kind of window's opening ones.
struct WindowPictures {
  EditorWindowKind window;
  PictureSource source;
  std::vector<int> ids;
  std::vector<int> later = {};
};
// Picture ids written as single ids and ranges of them: {12008, {13802, 13812}}.
struct PictureIdRange {
  PictureIdRange(int id) : first(id), last(id) {}  // NOLINT: a single id reads as one
  PictureIdRange(int from, int to) : first(from), last(to) {}
  int first, last;
};
std::vector<int> PictureIds(std::initializer_list<PictureIdRange> ranges);
// The family's windows' pictures: the editors layer lists them as the plug-in loads (the
// table lives as long as the plug-in). Without a list, nothing is decoded ahead.
void SetWindowPictures(const std::vector<WindowPictures>* table);
// The pictures from `source` that the kinds of window in `windows` read in any state, each once,
// in the order the list gives them.
std::vector<int> WindowPicturesFrom(PictureSource source, unsigned windows);
// Queues the pictures that the kinds of window in `windows` read from `theme` (a theme the unit
// installs, a panel or a program theme as `source` says), from the plug-in's own module and
// from the control library's, to be decoded in the background ahead of the first window that
// shows them. Pictures no window of the unit shows are not decoded ahead.
void WarmPictures(const std::shared_ptr<velmo::ResourceModule>& theme, PictureSource source, unsigned windows);

// Puts back the panel theme the device's profile names; a pack that is gone gives way to the
// first pack found, which the profile then names, and with no pack at all the built-in theme
// `builtin` serves. A pack that is there but refused (the user told why) stays the user's
// choice: the first pack stands in for this run, and the profile keeps naming the refused one,
// which comes back once it is repaired. `select(index, device)` opens the index-th pack found,
// `open(path, device, refused, store)` the pack at a path, `packs()` lists the packs found.
template <class Device, class Select, class Open, class Packs>
void RestorePanelThemeOf(Device* device, const char* builtin, Select select, Open open, Packs packs) {
  const std::string value = velmo::Profile::App().GetString(device->GetName(), "theme", "invalid");
  RefusedThemePack refused;
  std::shared_ptr<velmo::ResourceModule> module;
  if (value != "invalid") {
    module = open(value, device, &refused, true);
    TellRefusedThemePack(refused);
    if (!module && refused.path.empty()) module = select(0, device);
    if (!module && !refused.path.empty())
      if (const std::vector<std::string> found = packs(); !found.empty())
        module = open(found[0], device, nullptr, false);
  } else if (const std::vector<std::string> found = packs(); !found.empty()) {
    // With no choice stored, the first pack found becomes the unit's theme as a pick of it would
    // make it; were it refused, that is told once, as for a pack the profile names (the menu's
    // box would say a theme in use stays), and the built-in theme serves.
    module = open(found[0], device, &refused, true);
    TellRefusedThemePack(refused);
  }
  if (!module) module = UnownedModule(velmo::BuiltinModule(builtin));
  device->InstallPanelTheme(module);
  device->SetThemeName(value);
}

}  // namespace VELMO_NS
