#pragma once
// What the editor windows both plug-ins share (src/devices/common/editors) take from the older
// family: its device class (complete), and its panel and program themes (PanelThemePaths,
// SelectPanelTheme, ProgramThemeMenu, OnProgramThemeCommand) and its own resource module
// (PluginResourceModule), declared by K34Module.h.
#include "model/CK34Device.h"
#include "model/K34Module.h"

namespace VELMO_NS {

struct EditorTraits {
  using Device = CK34Device;
};

}  // namespace VELMO_NS
