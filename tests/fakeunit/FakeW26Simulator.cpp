// A simulated newer-family unit on the simulator link, as a program of its own: run it and
// start Velmo, which then attaches the unit (first as "KLD prototype", then under the name the
// unit reports) and talks to this fake unit. See --help for the options.
#include <chrono>
#include <cstdio>
#include <string>
#include <thread>
#include <vector>

#include "FakeW26Unit.h"
#include "SimulatorProgram.h"
#include "platform/SimulatorLink.h"

int main(int argc, char** argv) {
  bool pads = false;
  const std::vector<velmo::sim::SimulatorSwitch> switches{
      {"--pads", "the pad-based model (a pad editor instead of the front panel)", &pads}};
  velmo::sim::SimulatorOptions options;
  if (const int status = velmo::sim::StartSimulatorProgram(argc, argv, velmo::kSimFamilyW26, switches, &options);
      status >= 0)
    return status;
  fakew26::FakeW26Unit unit;
  unit.PopulateSimulated();
  unit.AddGeneratedSamples(options.moreSamples);
  if (pads) {
    // The pad-based model asks for a later operating system.
    unit.mModel = 2;
    unit.mOsMinor = 16;
  }
  if (!options.name.empty()) unit.mName = options.name;
  // A sample the unit does not play is refused, as a unit refuses it; the console says why.
  unit.mOnRefusal = [](const std::string& why) {
    std::printf("refused %s\n", why.c_str());
    std::fflush(stdout);
  };
  if (options.blockDelayMs > 0)
    unit.mOnBlock = [ms = options.blockDelayMs] { std::this_thread::sleep_for(std::chrono::milliseconds(ms)); };
  return velmo::sim::RunSimulator(
      options, velmo::kSimFamilyW26, unit.mName,
      [&unit](velmo::SimulatorHost& host, const std::function<bool()>& stop) { unit.Serve(host, stop); },
      [&unit](const std::string& line) { return unit.RunCommand(line); });
}
