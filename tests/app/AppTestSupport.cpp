/*
 * Sets up what a shell test runs on: a temporary plug-in folder, a hook that answers prompts, and
 * a main frame over the fake device. MakeFrame points the environment at a new folder and scripts
 * the fake before it builds the frame. The environment variable and the prompt hook are shared by
 * the whole process, so a later call replaces what an earlier one set.
 */
#include "AppTestSupport.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>

#include "framework/CHub.h"
#include "framework/COSConnect.h"
#include "app/CPrompt.h"
#include "app/CKeyState.h"
#include "app/MainFrm.h"
#include "TestEnv.h"

namespace fs = std::filesystem;

namespace apptest {

std::string Fixture(const std::string& name) { return std::string(VELMO_TEST_PLUGIN_DIR) + "/" + name + ".so"; }

std::string PluginDir(const std::vector<std::string>& fixtures) {
  const std::string dir = velmo::test::MakeTempDir("plugins");
  for (const std::string& f : fixtures) {
    const size_t eq = f.find('=');
    if (eq == std::string::npos) {
      fs::create_symlink(Fixture(f), dir + "/" + f + ".so");
    } else {
      // "fakedev=a.so" splits at 7 and copies fakedev.so to a.so; the new name must bring its own
      // extension.
      fs::copy_file(Fixture(f.substr(0, eq)), dir + "/" + f.substr(eq + 1));
    }
  }
  setenv("VELMO_PLUGIN_DIR", dir.c_str(), 1);
  return dir;
}

PromptRecorder::PromptRecorder() {
  CPrompt::SetHook([this](const CPrompt::Request& r) {
    boxes.push_back(r);
    return answer ? answer : CPrompt::DefaultAnswer(r.buttons);
  });
}

// The hook holds this object's address, so it must go before the recorder does.
PromptRecorder::~PromptRecorder() { CPrompt::SetHook({}); }

std::vector<std::string> PromptRecorder::Texts() const {
  std::vector<std::string> out;
  for (const auto& b : boxes) out.push_back(b.text);
  return out;
}

IFakeDevice* Fake() {
  IFakeDevice* api = FakeDeviceApi::Get(Fixture("fakedev"));
  if (api) api->Reset();
  return api;
}

std::unique_ptr<CMainFrame> MakeFrame(const std::string& tree, int units, bool create) {
  PluginDir({"fakedev"});
  IFakeDevice* fake = Fake();
  fake->SetTree(tree);
  fake->SetUnits(units);
  CHub::newDevID = 0;
  COSConnect::ResetFatalExitCode();
  // A new frame starts as the program does, with no Esc of an earlier case still latched (the
  // program's idle pass clears it; a case that pressed Esc may have had none since).
  CKeyState::Instance().Clear();
  auto frame = std::make_unique<CMainFrame>();
  frame->SetQuitOnClose(false);
  if (create) {
    frame->Create();
    frame->StartDevices();
  }
  // Drops the start-up entries, so a test's log begins with its own actions.
  fake->ClearLog();
  return frame;
}

bool Contains(const std::vector<std::string>& log, const std::string& line) {
  return std::find(log.begin(), log.end(), line) != log.end();
}

int Count(const std::vector<std::string>& log, const std::string& prefix) {
  // rfind from position 0 can match only at the line's start.
  return static_cast<int>(
      std::count_if(log.begin(), log.end(), [&](const std::string& l) { return l.rfind(prefix, 0) == 0; }));
}

}  // namespace apptest
