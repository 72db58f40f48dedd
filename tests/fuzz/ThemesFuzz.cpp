// A family's theme packs as files a user put into the theme folders, built for each family (the
// same source, the family's own functions): the input's bytes are a program-theme pack and a
// panel-theme pack in the user's theme folders. The program-theme menu is built from the
// folder, the program pack is opened by its title, the panel pack by its path, and a device's
// choices are put back from the profile. Whatever
// the packs hold: the menu lists the pack by its file's name, a pack opens or is refused, a
// device always ends with a panel theme and a program theme, and the built-in pictures stay.
#include <QGuiApplication>
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <string>

#include "controls/CPictureWarmer.h"
#include "fuzz/FuzzProcess.h"
#include "fuzz/FuzzUnit.h"
#include "platform/Paths.h"
#include "platform/Profile.h"
#include "platform/ResourceModule.h"

#if defined(VELMO_FAMILY_w26)
#include "model/W26Themes.h"
using namespace w26;
constexpr const char* kProgramFolder = "ProgramThemes/w26";
constexpr const char* kProgramFile = "Fuzz.wpt";
constexpr const char* kPanelFolder = "Themes/W26";
#elif defined(VELMO_FAMILY_k34)
#include "model/K34Module.h"
using namespace k34;
constexpr const char* kProgramFolder = "ProgramThemes";
constexpr const char* kProgramFile = "Fuzz.ntm";
constexpr const char* kPanelFolder = "Themes/K34";
#endif

namespace fs = std::filesystem;

// Pictures of packs are pixmaps too, which need the GUI application (headless here).
extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv) {
  setenv("QT_QPA_PLATFORM", "offscreen", 1);
  static QGuiApplication* app = new QGuiApplication(*argc, *argv);
  (void)app;
  // The pictures of installed packs are decoded ahead by a worker the program starts after its
  // first idle pass; here it never starts, and stopped it queues nothing that would pile up.
  CPictureWarmer::Stop();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size > 1 << 20) return 0;
  const std::string user = velmo::Paths::DataDir();
  std::error_code ec;
  fs::create_directories(user + "/" + kProgramFolder, ec);
  fs::create_directories(user + "/" + kPanelFolder, ec);
  const std::string program = user + "/" + kProgramFolder + "/" + kProgramFile;
  const std::string panel = user + "/" + kPanelFolder + "/Fuzz.rcc";
  fs::copy_file(fuzz::WriteFile("pack", data, size), program, fs::copy_options::overwrite_existing, ec);
  fs::copy_file(fuzz::WriteFile("pack", data, size), panel, fs::copy_options::overwrite_existing, ec);

  BuildProgramThemeMenu();
#if defined(VELMO_FAMILY_w26)
  BuildProgramThemeMenuOnce();
#endif
  unsigned id = 0;
  for (const ProgramThemeItem& item : ProgramThemeMenu())
    if (item.title == "Fuzz") id = item.id;
  if (id == 0) __builtin_trap();  // the pack is listed by its file's name, whatever it holds

  if (auto pack = LoadProgramTheme("Fuzz")) (void)pack->Image(13005);

  // The panel pack opened by its path is kept as the device's choice in the profile, as is the
  // program pack's title; both are put back as the device starts.
  fuzz::FuzzUnit device(nullptr, 0);
  device.SetName("Fuzz Unit");
  (void)LoadPanelThemeByName(panel, &device);
  velmo::Profile::App().WriteString(device.GetName(), "program theme", "Fuzz");
  RestorePanelTheme(&device);
  RestoreProgramTheme(&device);
  if (!device.GetProgramThemeResource()) __builtin_trap();
  if (velmo::BuiltinModule("NVComCtrls")->Image(276).isNull()) __builtin_trap();
  return 0;
}
