#pragma once
// Helpers of the shell's tests: a plug-in folder made of chosen fixtures, a prompt recorder
// that answers every box, and a main frame built on the fake device plug-in.
#include <memory>
#include <string>
#include <vector>

#include "app/CPrompt.h"
#include "FakeDeviceApi.h"

class CMainFrame;

namespace apptest {

// Path of a fixture plug-in ("fakedev", "badindex", "noinit", "unloadable").
std::string Fixture(const std::string& name);

// A fresh folder holding the given fixtures (as links, or copies under new names: "name=as").
// Sets VELMO_PLUGIN_DIR to it.
std::string PluginDir(const std::vector<std::string>& fixtures);

// Records every box and answers with a fixed answer (default: the box's default button).
class PromptRecorder {
 public:
  PromptRecorder();
  ~PromptRecorder();
  std::vector<CPrompt::Request> boxes;
  int answer = 0;  // 0: each box's default
  std::vector<std::string> Texts() const;
};

// The API of the loaded fakedev.so (reset).
IFakeDevice* Fake();

// A frame on a folder with fakedev only (tree script and unit count applied before loading).
std::unique_ptr<CMainFrame> MakeFrame(const std::string& tree = "", int units = 1, bool create = true);

bool Contains(const std::vector<std::string>& log, const std::string& line);
int Count(const std::vector<std::string>& log, const std::string& prefix);

}  // namespace apptest
