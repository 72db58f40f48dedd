#pragma once
// What the editor windows both plug-ins share (src/devices/common/editors) take from the older
// family, and the only header through which they reach its classes: the model's classes the
// shared code names (devices/common/model/FamilyContract.h, which checks them), its device
// class and front panel creator (checked below), its panel and program themes
// (PanelThemePaths, LoadPanelThemeByName, BuildProgramThemeMenu, ProgramThemeMenu,
// OnProgramThemeCommand) and its own resource module (PluginResourceModule), declared by
// K34Module.h. A keygroup dragged out of a program editor becomes a file of the family's kind,
// written in its scratch folder first.
#include <string>

#include "devices/common/model/FamilyContract.h"
#include "editors/CFrontPanelCreator.h"
#include "model/CK34Device.h"
#include "model/CKeygroupData.h"
#include "model/K34Module.h"
#include "framework/CFile.h"
#include "framework/CSaveFile.h"
#include "framework/CaughtException.h"

namespace VELMO_NS {

struct EditorTraits {
  // The front panel window's creator, and the picture the panel is drawn on.
  using FrontPanelCreator = CFrontPanelCreator;
  static constexpr unsigned kPanelSkinBitmap = CFrontPanelCreator::kSkinBitmap;

  using Device = CK34Device;

  static constexpr const char* kKeygroupExtension = ".nvg";
  static const std::string& KeygroupFolder() { return ScratchFolder(); }
  // The keygroup's number in the file's name (from 1).
  static unsigned KeygroupNumber(const CKeygroupData* k) { return k->GetIndex() + 1u; }
  // Writes the keygroup's file at `path`; false when it is not there whole. It is written
  // beside the destination first, so a failure leaves no partial file and an earlier one stays.
  static bool WriteKeygroupFile(const CKeygroupData* k, const std::string& path) {
    try {
      return SaveThrough(path, [k](CFile& file) { return k->WriteToFile(&file); });
    } catch (...) {
      LogCaughtException("keygroup file not written");
      return false;
    }
  }
};

static_assert(contract::ThemedDevice<EditorTraits::Device>);
static_assert(contract::PanelCreator<EditorTraits::FrontPanelCreator>);

}  // namespace VELMO_NS
