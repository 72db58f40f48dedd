// Module level of the older family's plug-in: panel and program themes, the program-theme
// menu, and the scratch folder.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "model/CK34Device.h"
#include "FakeHost.h"
#include "model/K34Module.h"
#include "platform/Paths.h"
#include "platform/Profile.h"
#include "platform/ResourceModule.h"
#include "TestEnv.h"

using namespace k34;
namespace fs = std::filesystem;

namespace {

class K34ThemeTest : public ::testing::Test {
 protected:
  // Only the packs a case makes exist: none lie beside the program.
  velmo::test::OwnProgramDir programDir;
  void SetUp() override {
    programThemes = velmo::Paths::DataDir() + "/ProgramThemes";
    panelThemes = velmo::Paths::DataDir() + "/Themes/K34";
    fs::remove_all(programThemes);
    fs::remove_all(panelThemes);
    velmo::Profile::App().RemoveSection(dev.GetName());
  }
  // A theme pack as a folder (the program reads folders and .rcc files alike).
  static std::string MakePack(const std::string& dir, const std::string& name) {
    const std::string path = dir + "/" + name;
    fs::create_directories(path);
    return path;
  }
  std::string programThemes, panelThemes;
  CK34Device dev{static_cast<unsigned char>(1)};
};

TEST_F(K34ThemeTest, ProgramThemeMenuIsReversedAndCommandsChecked) {
  for (const char* n : {"a.ntm", "b.ntm", "c.ntm"}) MakePack(programThemes, n);
  BuildProgramThemeMenu();
  const auto& menu = ProgramThemeMenu();
  ASSERT_EQ(menu.size(), 3u);
  EXPECT_EQ(menu[0].title, "c");
  EXPECT_EQ(menu[0].id, 1002u);
  EXPECT_EQ(menu[2].title, "a");
  EXPECT_EQ(menu[2].id, 1000u);

  EXPECT_EQ(OnProgramThemeCommand(999, &dev), nullptr);
  EXPECT_EQ(OnProgramThemeCommand(1003, &dev), nullptr);
  EXPECT_EQ(velmo::Profile::App().GetString(dev.GetName(), "program theme", "none"), "none");
  auto module = OnProgramThemeCommand(1002, &dev);
  ASSERT_NE(module, nullptr);
  EXPECT_EQ(module->Name(), "c");
  EXPECT_EQ(velmo::Profile::App().GetString(dev.GetName(), "program theme", "none"), "c");

  // A stored name is only ever a file name inside the theme folders.
  EXPECT_EQ(LoadProgramTheme("../../c"), nullptr);
}

TEST_F(K34ThemeTest, RestoreFallsBackToTheDefaultProgramTheme) {
  velmo::Profile::App().WriteString(dev.GetName(), "program theme", "gone");
  RestoreProgramTheme(&dev);
  ASSERT_NE(dev.GetProgramThemeResource(), nullptr);  // "norv", built in
  EXPECT_EQ(dev.GetProgramThemeName(), "gone");
  MakePack(programThemes, "norv.ntm");
  RestoreProgramTheme(&dev);
  EXPECT_EQ(dev.GetProgramThemeResource()->Name(), "norv");
}

TEST_F(K34ThemeTest, PanelThemeSelectionAndFallback) {
  const std::string first = MakePack(panelThemes, "blue.rcc");
  const std::string second = MakePack(panelThemes, "red.rcc");
  { std::ofstream(panelThemes + "/zz-broken.rcc") << "this file is no resource file at all"; }

  // A saved theme that no longer exists: the first pack is installed and remembered.
  velmo::Profile::App().WriteString(dev.GetName(), "theme", panelThemes + "/deleted.rcc");
  RestorePanelTheme(&dev);
  ASSERT_NE(dev.GetThemeResource(), nullptr);
  EXPECT_EQ(dev.GetThemeResource()->Name(), "blue");
  EXPECT_EQ(velmo::Profile::App().GetString(dev.GetName(), "theme", ""), first);

  ASSERT_NE(SelectPanelTheme(1, &dev), nullptr);
  EXPECT_EQ(dev.GetThemeResource()->Name(), "red");
  // Beyond the last pack, or a pack that does not load: nothing changes.
  EXPECT_EQ(SelectPanelTheme(7, &dev), nullptr);
  EXPECT_EQ(SelectPanelTheme(2, &dev), nullptr);
  EXPECT_EQ(dev.GetThemeResource()->Name(), "red");
  EXPECT_EQ(velmo::Profile::App().GetString(dev.GetName(), "theme", ""), second);
}

// A unit of the newer family given the same name keeps its settings in the same profile section
// and names its own panel pack there: this unit opens packs of its own family only.
TEST_F(K34ThemeTest, APanelPackOfTheOtherFamilyIsNotOpened) {
  const std::string own = MakePack(panelThemes, "blue.rcc");
  const std::string newerDir = velmo::Paths::DataDir() + "/Themes/W26";
  const std::string newer = MakePack(newerDir, "Default.rcc");
  velmo::Profile::App().WriteString(dev.GetName(), "theme", newer);
  RestorePanelTheme(&dev);
  ASSERT_NE(dev.GetThemeResource(), nullptr);
  EXPECT_EQ(dev.GetThemeResource()->Name(), "blue");
  EXPECT_EQ(velmo::Profile::App().GetString(dev.GetName(), "theme", ""), own);
  EXPECT_EQ(LoadPanelThemeByName(newer, &dev), nullptr);
  EXPECT_EQ(dev.GetThemeResource()->Name(), "blue");
  fs::remove_all(newerDir);
}

TEST_F(K34ThemeTest, NoPanelPackUsesTheBuiltInTheme) {
  RestorePanelTheme(&dev);
  EXPECT_EQ(dev.GetThemeResource(), velmo::BuiltinModule("K34Panel"));
}

// A damaged pack the profile names gives way to another theme for the run, and the user is
// told once which pack was refused and why, however often the unit starts; the profile goes on
// naming it, so that the user's choice comes back once the pack is repaired.
TEST(K34Themes, ADamagedPackNamedInTheProfileIsToldOnceWithItsReasonAndStaysTheChoice) {
  velmo::test::OwnProgramDir programDir;
  ScopedFakeHost ui;
  CK34Device dev{static_cast<unsigned char>(1)};
  velmo::Profile::App().RemoveSection(dev.GetName());
  // A refused pack is told once in a run of the program: each run of the test has packs of
  // names of its own, so that a repeat in the same process is told again.
  static int run = 0;
  const std::string n = std::to_string(++run);
  const std::string panel = velmo::Paths::DataDir() + "/Themes/K34/Broken Panel " + n + ".rcc";
  const std::string program = velmo::Paths::DataDir() + "/ProgramThemes/Broken Program " + n + ".ntm";
  for (const std::string& path : {panel, program}) {
    fs::create_directories(fs::path(path).parent_path());
    std::ofstream(path, std::ios::binary) << "this file is no resource file at all";
  }
  const std::string standIn = velmo::Paths::DataDir() + "/Themes/K34/A Good Panel.rcc";  // the first pack found
  fs::create_directories(standIn);
  velmo::Profile::App().WriteString(dev.GetName(), "theme", panel);
  velmo::Profile::App().WriteString(dev.GetName(), "program theme", "Broken Program " + n);
  for (int start = 0; start < 2; ++start) RestoreProgramTheme(&dev);
  ASSERT_NE(dev.GetThemeResource(), nullptr);
  EXPECT_EQ(dev.GetThemeResource()->Name(), "A Good Panel");
  EXPECT_EQ(velmo::Profile::App().GetString(dev.GetName(), "theme", ""), panel);
  EXPECT_EQ(velmo::Profile::App().GetString(dev.GetName(), "program theme", ""), "Broken Program " + n);
  EXPECT_EQ(dev.GetProgramThemeResource(), velmo::BuiltinModule("K34Program"));
  std::vector<std::string> boxes;
  for (const auto& b : ui.host.boxes) boxes.push_back(b.text);
  const std::string why = " was refused: it is not a resource file. Another theme is used.";
  EXPECT_EQ(boxes, (std::vector<std::string>{"The theme pack \"" + panel + "\"" + why,
                                             "The theme pack \"" + program + "\"" + why}));
  fs::remove(panel);
  fs::remove(program);
  fs::remove_all(standIn);
  velmo::Profile::App().RemoveSection(dev.GetName());
}

// A damaged pack picked from a theme menu is not installed: the theme in use stays, and the
// user is told which pack was refused and why, each time it is picked.
TEST(K34Themes, ARefusedPackChosenFromAMenuIsToldEachTimeAndTheThemeInUseStays) {
  velmo::test::OwnProgramDir programDir;
  ScopedFakeHost ui;
  CK34Device dev{static_cast<unsigned char>(1)};
  velmo::Profile::App().RemoveSection(dev.GetName());
  const std::string good = velmo::Paths::DataDir() + "/Themes/K34/A.rcc";
  const std::string panel = velmo::Paths::DataDir() + "/Themes/K34/B.rcc";
  const std::string program = velmo::Paths::DataDir() + "/ProgramThemes/bad.ntm";
  fs::create_directories(good);
  for (const std::string& path : {panel, program}) {
    fs::create_directories(fs::path(path).parent_path());
    std::ofstream(path, std::ios::binary) << "this file is no resource file at all";
  }
  BuildProgramThemeMenu();
  RestoreProgramTheme(&dev);
  velmo::ResourceModule* panelInUse = dev.GetThemeResource();
  velmo::ResourceModule* programInUse = dev.GetProgramThemeResource();
  ASSERT_NE(panelInUse, nullptr);
  ui.host.boxes.clear();
  for (int pick = 0; pick < 2; ++pick) {
    EXPECT_EQ(SelectPanelTheme(1, &dev), nullptr);
    EXPECT_EQ(OnProgramThemeCommand(1000, &dev), nullptr);
  }
  EXPECT_EQ(dev.GetThemeResource(), panelInUse);
  EXPECT_EQ(dev.GetProgramThemeResource(), programInUse);
  EXPECT_EQ(velmo::Profile::App().GetString(dev.GetName(), "theme", ""), good);
  const std::string why = "\" was refused: it is not a resource file. The theme in use stays.";
  const std::string told[] = {"The theme pack \"" + panel + why, "The theme pack \"" + program + why};
  std::vector<std::string> boxes;
  for (const auto& b : ui.host.boxes) boxes.push_back(b.text);
  EXPECT_EQ(boxes, (std::vector<std::string>{told[0], told[1], told[0], told[1]}));
  fs::remove_all(velmo::Paths::DataDir() + "/Themes");
  fs::remove_all(velmo::Paths::DataDir() + "/ProgramThemes");
  velmo::Profile::App().RemoveSection(dev.GetName());
  BuildProgramThemeMenu();
}

TEST(K34ScratchFolder, EmptiedButKept) {
  CreatePluginFolders();
  const std::string scratch = ScratchFolder();
  ASSERT_FALSE(scratch.empty());
  EXPECT_EQ(scratch.back(), '/');
  fs::create_directories(scratch + "sub/deeper");
  { std::ofstream(scratch + "sub/deeper/kg1.nvg") << "x"; }
  { std::ofstream(scratch + "top.wav") << "x"; }
  const std::string outside = velmo::Paths::DataDir() + "/keep-me";
  fs::create_directories(outside);
  fs::create_directory_symlink(outside, scratch + "link");
  EmptyScratchFolder();
  EXPECT_TRUE(fs::exists(scratch));
  EXPECT_TRUE(fs::is_empty(scratch));
  EXPECT_TRUE(fs::exists(outside));  // a link is removed, never followed
  EXPECT_EQ(PresetsFolder(), velmo::Paths::FxPresetsDir());
}

// The effects editor's load and save dialogs open in the presets folder and its preset menu
// lists it: a first start makes the folder, as it makes the scratch folder.
TEST(K34PresetsFolder, MadeWhenThePluginStarts) {
  fs::remove_all(velmo::Paths::FxPresetsDir());
  CreatePluginFolders();
  EXPECT_TRUE(fs::is_directory(PresetsFolder()));
}

}  // namespace
