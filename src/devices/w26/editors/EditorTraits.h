#pragma once
// What the editor windows both plug-ins share (src/devices/common/editors) take from the newer
// family, and the only header through which they reach its classes: the model's classes the
// shared code names (devices/common/model/FamilyContract.h, which checks them), its device
// class and front panel creator (checked below), its panel and program themes
// (PanelThemePaths, LoadPanelThemeByName, BuildProgramThemeMenu, ProgramThemeMenu,
// OnProgramThemeCommand, declared by W26Themes.h) and its own resource module
// (PluginResourceModule). A keygroup dragged out of a program editor becomes a file of the
// family's kind, received from the unit into its temporary folder.
#include <string>

#include "devices/common/model/FamilyContract.h"
#include "editors/CFrontPanelCreator.h"
#include "model/CKeygroupData.h"
#include "model/CProgram.h"
#include "model/CProgramData.h"
#include "model/CW26Device.h"
#include "model/W26Module.h"
#include "model/W26Themes.h"

namespace VELMO_NS {

struct EditorTraits {
  // The front panel window's creator, and the picture the panel is drawn on.
  using FrontPanelCreator = CFrontPanelCreator;
  static constexpr unsigned kPanelSkinBitmap = CFrontPanelCreator::kSkinBitmap;

  using Device = CW26Device;

  static constexpr const char* kKeygroupExtension = ".wkg";
  static const std::string& KeygroupFolder() { return TempFolder(); }
  // The keygroup's number in the file's name and in the request for it (from 1).
  static unsigned KeygroupNumber(const CKeygroupData* k) { return k->GetWireIndex() + 1u; }
  // Has the unit send the keygroup's file to `path`; false when it did not arrive whole. The
  // program data makes the dump take the file's place only once it arrived whole.
  static bool WriteKeygroupFile(const CKeygroupData* k, const std::string& path) {
    CProgramData* data = k->GetProgram()->GetProgramData();
    return data && data->ReceiveKeygroupToFile(path, static_cast<unsigned short>(KeygroupNumber(k)), false);
  }
};

static_assert(contract::ThemedDevice<EditorTraits::Device>);
static_assert(contract::PanelCreator<EditorTraits::FrontPanelCreator>);

}  // namespace VELMO_NS
