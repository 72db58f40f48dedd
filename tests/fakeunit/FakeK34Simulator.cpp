// A simulated older-family unit on the simulator link, as a program of its own: run it and
// start Velmo, which then attaches the unit (first as "KLD prototype", then under the name the
// unit reports) and talks to this fake unit. See --help for the options.
#include <vector>

#include "FakeK34Unit.h"
#include "SimulatorProgram.h"
#include "platform/SimulatorLink.h"

int main(int argc, char** argv) {
  // The family's own switches join the common options here.
  const std::vector<velmo::sim::SimulatorSwitch> switches;
  velmo::sim::SimulatorOptions options;
  if (const int status = velmo::sim::StartSimulatorProgram(argc, argv, velmo::kSimFamilyK34, switches, &options);
      status >= 0)
    return status;
  velmo::test::FakeK34Unit unit;
  unit.Populate();
  if (!options.name.empty()) unit.mName = options.name;
  return velmo::sim::RunSimulator(
      options, velmo::kSimFamilyK34, unit.mName,
      [&unit](velmo::SimulatorHost& host, const std::function<bool()>& stop) { unit.Serve(host, stop); });
}
