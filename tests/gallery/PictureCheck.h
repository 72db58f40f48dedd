#pragma once
// The check behind gallery::UnlistedPictures: each picture a window read, found by its module
// among the unit's (its themes, the plug-in's own module, the control library's), must be one
// the family lists for that kind of window and that module.
#include <algorithm>
#include <cstdint>
#include <set>
#include <string>
#include <utility>
#include <vector>

namespace gallery {

template <class Source>
struct PictureOrigin {
  uint64_t serial;  // the module's
  Source source;
  const char* name;
};

// `listed(source, window)` gives the ids the family lists.
template <class Source, class Listed>
std::vector<std::string> UnlistedOf(unsigned window, const std::set<std::pair<unsigned, uint64_t>>& read,
                                    const std::vector<PictureOrigin<Source>>& origins, Listed listed) {
  if (!window) return {"the window is of no kind the family lists"};
  std::vector<std::string> out;
  for (const auto& picture : read) {
    const unsigned id = picture.first;
    const auto origin =
        std::find_if(origins.begin(), origins.end(), [&](const auto& o) { return o.serial == picture.second; });
    if (origin == origins.end()) {
      out.push_back("picture " + std::to_string(id) + " of a module that is none of the unit's");
      continue;
    }
    const std::vector<int> ids = listed(origin->source, window);
    if (std::find(ids.begin(), ids.end(), static_cast<int>(id)) == ids.end())
      out.push_back("picture " + std::to_string(id) + " of the " + origin->name + ", not listed for the window");
  }
  return out;
}

// The same for one unit of a family: the modules are the unit's two themes, the plug-in's own
// (`plugin`, its serial) and the control library's (`library`).
template <class Source, class Device, class Listed>
std::vector<std::string> UnlistedOfUnit(unsigned window, const std::set<std::pair<unsigned, uint64_t>>& read,
                                        const Device* device, uint64_t plugin, uint64_t library, Listed listed) {
  if (!device || !device->GetThemeResource() || !device->GetProgramThemeResource()) return {"the unit has no themes"};
  const std::vector<PictureOrigin<Source>> origins = {
      {device->GetThemeResource()->Serial(), Source::PanelTheme, "panel theme"},
      {device->GetProgramThemeResource()->Serial(), Source::ProgramTheme, "program theme"},
      {plugin, Source::Plugin, "plug-in's module"},
      {library, Source::Library, "control library's module"}};
  return UnlistedOf(window, read, origins, listed);
}

}  // namespace gallery
