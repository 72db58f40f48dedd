#pragma once
// What the editor windows both plug-ins share (src/devices/common/editors) take from the newer
// family: its device class (complete), and its panel and program themes (PanelThemePaths,
// SelectPanelTheme, ProgramThemeMenu, OnProgramThemeCommand, declared by W26Themes.h) and its
// own resource module (PluginResourceModule).
#include "model/CW26Device.h"
#include "model/W26Module.h"
#include "model/W26Themes.h"

namespace VELMO_NS {

struct EditorTraits {
  using Device = CW26Device;
};

}  // namespace VELMO_NS
