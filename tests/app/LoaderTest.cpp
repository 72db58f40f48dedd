// The plug-in loader: the folder's libraries in name order, the family table, the refusals
// and the fatal errors.
#include <dlfcn.h>
#include <gtest/gtest.h>

#include <filesystem>

#include "AppTestSupport.h"
#include "framework/CHub.h"
#include "framework/COSConnect.h"
#include "app/CPluginLoader.h"
#include "framework/CVelmoException.h"
#include "app/MainFrm.h"
#include "TestEnv.h"

using namespace apptest;

namespace {

// Loads the current plug-in folder into a fresh table; the exception's code and level, or 0.
std::pair<int, int> Load(SPluginEntry* table) {
  try {
    CPluginLoader::LoadPlugins(table);
  } catch (CVelmoException& e) {
    return {static_cast<int>(e.GetCode()), static_cast<int>(e.GetLevel())};
  }
  return {0, 0};
}

}  // namespace

TEST(PluginLoader, FatalWhenTheFolderHasNoPluginOrOneCannotLoad) {
  struct Case {
    const char* name;
    std::vector<std::string> fixtures;
    const char* extraFile;  // a file written into the folder
    bool cutShort = false;  // "zz.so" cut to its first kilobyte, as an install broken off leaves it
  } cases[] = {
      {"empty folder", {}, nullptr},
      {"only other files", {}, "readme.txt"},
      {"a corrupt library", {"fakedev"}, "zz.so"},
      {"a library missing a symbol", {"fakedev", "unloadable"}, nullptr},
      {"a library cut short", {"fakedev", "fakedev=zz.so"}, nullptr, true},
  };
  for (const auto& c : cases) {
    const std::string dir = PluginDir(c.fixtures);
    if (c.extraFile) velmo::test::WriteFile(dir + "/" + c.extraFile, "not a library");
    if (c.cutShort) std::filesystem::resize_file(dir + "/zz.so", 1024);
    SPluginEntry table[CHub::kPluginSlots];
    EXPECT_EQ(Load(table), std::make_pair(7, 3)) << c.name;
  }
}

TEST(PluginLoader, FilesEachPluginUnderItsIndexAndSkipsLibrariesWithoutInit) {
  PluginDir({"noinit", "fakedev"});
  SPluginEntry table[CHub::kPluginSlots];
  EXPECT_EQ(Load(table), std::make_pair(0, 0));
  for (int i = 0; i < CHub::kPluginSlots; ++i) {
    if (i == 3) continue;
    EXPECT_EQ(table[i].Init, nullptr) << i;
  }
  void* handle = dlopen(Fixture("fakedev").c_str(), RTLD_NOW | RTLD_NOLOAD);
  ASSERT_NE(handle, nullptr);
  EXPECT_EQ(reinterpret_cast<void*>(table[3].Init), dlsym(handle, "Init"));
  EXPECT_EQ(reinterpret_cast<void*>(table[3].NewDevice), dlsym(handle, "NewDevice"));
  EXPECT_EQ(reinterpret_cast<void*>(table[3].EnumerateDevices), dlsym(handle, "EnumerateDevices"));
}

TEST(PluginLoader, AnIndexOutsideTheTableIsRefusedWithABox) {
  PluginDir({"badindex", "fakedev"});
  PromptRecorder prompts;
  SPluginEntry table[CHub::kPluginSlots];
  EXPECT_EQ(Load(table), std::make_pair(0, 0));
  ASSERT_EQ(prompts.boxes.size(), 1u);
  EXPECT_EQ(prompts.boxes[0].caption, "Velmo");
  EXPECT_EQ(prompts.boxes[0].text, "velmo doesn't support this device - phone Dornel");
  EXPECT_EQ(prompts.boxes[0].owner, nullptr);
  EXPECT_NE(table[3].Init, nullptr) << "the other plug-in still loads";
}

TEST(PluginLoader, NameOrderDecidesWhichOfTwoPluginsOfOneFamilyWins) {
  const std::string dir = PluginDir({"fakedev=b_second.so", "fakedev=a_first.so", "fakedev=notes.so.txt"});
  const auto found = CPluginLoader::FindPlugins(dir);
  ASSERT_EQ(found.size(), 2u);
  EXPECT_EQ(found[0], dir + "/a_first.so");
  EXPECT_EQ(found[1], dir + "/b_second.so");
  SPluginEntry table[CHub::kPluginSlots];
  EXPECT_EQ(Load(table), std::make_pair(0, 0));
  void* second = dlopen((dir + "/b_second.so").c_str(), RTLD_NOW | RTLD_NOLOAD);
  ASSERT_NE(second, nullptr);
  EXPECT_EQ(reinterpret_cast<void*>(table[3].Init), dlsym(second, "Init"));
  EXPECT_EQ(CPluginLoader::LastHandle(), second);
}

TEST(PluginLoader, NoPluginAtStartUpIsFatalThroughTheFramework) {
  PluginDir({});
  PromptRecorder prompts;
  COSConnect::ResetFatalExitCode();
  CHub::newDevID = 0;
  {
    CMainFrame frame;
    EXPECT_EQ(COSConnect::GetFatalExitCode(), COSConnect::kFatalExitCode);
    EXPECT_EQ(frame.PendingExitCode(), COSConnect::kFatalExitCode);
    ASSERT_FALSE(prompts.boxes.empty());
    EXPECT_EQ(prompts.boxes.back().text, "Fatal exception in Velmo");
  }
  COSConnect::ResetFatalExitCode();
}

TEST(PluginLoader, PluginsLoadedWithTheDevicesComeBeforeTheirEnumeration) {
  PluginDir({"fakedev"});
  IFakeDevice* fake = Fake();
  ASSERT_NE(fake, nullptr);
  fake->SetUnits(2);
  CHub::newDevID = 0;
  COSConnect::ResetFatalExitCode();
  CMainFrame frame(nullptr, CMainFrame::PluginLoad::WithDevices);
  frame.SetQuitOnClose(false);
  ASSERT_TRUE(frame.Create());
  EXPECT_FALSE(Contains(fake->Log(), "Init")) << "no plug-in is loaded before the devices start";
  EXPECT_EQ(frame.Hub()->GetChild(), nullptr);

  frame.StartDevices();
  const std::vector<std::string> log = fake->Log();
  ASSERT_FALSE(log.empty());
  EXPECT_EQ(log.front(), "Init");
  EXPECT_EQ(Count(log, "New "), 2);
  ASSERT_NE(frame.Hub()->GetChild(), nullptr);
  EXPECT_EQ(COSConnect::GetFatalExitCode(), 0);
}

TEST(PluginLoader, NoPluginWhenTheDevicesStartIsFatalAndEnumeratesNothing) {
  PluginDir({});
  PromptRecorder prompts;
  COSConnect::ResetFatalExitCode();
  CHub::newDevID = 0;
  {
    CMainFrame frame(nullptr, CMainFrame::PluginLoad::WithDevices);
    frame.SetQuitOnClose(false);
    ASSERT_TRUE(frame.Create());
    EXPECT_EQ(COSConnect::GetFatalExitCode(), 0);
    EXPECT_TRUE(prompts.boxes.empty());

    frame.StartDevices();
    EXPECT_EQ(COSConnect::GetFatalExitCode(), COSConnect::kFatalExitCode);
    EXPECT_EQ(frame.PendingExitCode(), COSConnect::kFatalExitCode);
    ASSERT_EQ(prompts.boxes.size(), 1u);
    EXPECT_EQ(prompts.boxes.back().text, "Fatal exception in Velmo");
    EXPECT_EQ(frame.Hub()->GetChild(), nullptr);
    EXPECT_FALSE(frame.Hub()->IsExpanded()) << "no enumeration after the fatal error";
  }
  COSConnect::ResetFatalExitCode();
}
