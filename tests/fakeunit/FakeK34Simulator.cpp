// A simulated older-family unit on the simulator link, as a program of its own: run it and
// start Velmo, which then attaches the unit (first as "KLD prototype", then under the name the
// unit reports) and talks to it as to a real unit: its memory, disks, front panel, meters and
// (with --effects) its effects board keep what the program sends. See --help for the options.
#include <QGuiApplication>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "FakeK34Unit.h"
#include "SimulatorProgram.h"
#include "platform/SimulatorLink.h"

int main(int argc, char** argv) {
  bool effects = false, empty = false;
  const std::vector<velmo::sim::SimulatorSwitch> switches = {
      {"--effects", "an effects board is fitted (the effects editor opens)", &effects},
      {"--empty", "start with empty memory and no disks", &empty},
  };
  velmo::sim::SimulatorOptions options;
  if (const int status = velmo::sim::StartSimulatorProgram(argc, argv, velmo::kSimFamilyK34, switches, &options);
      status >= 0)
    return status;

  // The display picture is drawn with a system font: no display server is needed.
  if (!std::getenv("QT_QPA_PLATFORM")) setenv("QT_QPA_PLATFORM", "offscreen", 1);
  QGuiApplication app(argc, argv);
  velmo::test::FakeK34Unit unit;
  unit.Populate();
  if (empty) {
    unit.mPrograms.clear(), unit.mMultis.clear(), unit.mSamples.clear(), unit.mSampleData.clear();
    unit.mScenes.clear(), unit.mMidiFiles.clear(), unit.mSetLists.clear(), unit.mDrives.clear();
  }
  for (unsigned i = 1; i <= options.moreSamples; ++i) {
    char name[16];
    std::snprintf(name, sizeof name, "Sample %05u", i);
    unit.mSamples.push_back(name);
    unit.mSampleData.push_back(velmo::test::k34files::MakeSample(static_cast<int>(i % 6), 1, 44100, 16, 0.05));
  }
  if (!options.name.empty()) unit.mName = options.name;
  // A sample the unit does not play is refused, as a unit refuses it; the console says why.
  unit.mOnRefusal = [](const std::string& why) {
    std::printf("refused %s\n", why.c_str());
    std::fflush(stdout);
  };
  if (effects) unit.FitEffectsBoard();
  unit.mBlockDelayMs = options.blockDelayMs;
  unit.mRecord = false;
  return velmo::sim::RunSimulator(
      options, velmo::kSimFamilyK34, unit.mName,
      [&unit](velmo::SimulatorHost& host, const std::function<bool()>& stop) { unit.Serve(host, stop); },
      [&unit](const std::string& line) { return unit.RunCommand(line); });
}
