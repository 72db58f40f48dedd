#pragma once
// What both simulator programs share: their command line and their main loop. A simulator
// program is a fake unit served over the simulator link, so that Velmo can be tried without a
// sampler; it runs until interrupted (or unplugged with --unplug-after).
//
//   fake_w26_simulator [--name TEXT] [--slow MS] [--unplug-after SECONDS] [--pads]
//   fake_k34_simulator [--name TEXT] [--slow MS] [--unplug-after SECONDS] [family switches]
//
// Each family adds its own switches (SimulatorSwitch) to the common ones.
#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace velmo {
class SimulatorHost;
}

namespace velmo::sim {

// A switch of one family: "--pads", with its help line; `on` is set when it is given.
struct SimulatorSwitch {
  std::string option;
  std::string help;
  bool* on = nullptr;
};

struct SimulatorOptions {
  std::string name;             // --name: the unit's name (empty: the family's default)
  unsigned blockDelayMs = 0;    // --slow: a delay before every block of an item transfer
  unsigned unplugAfter = 0;     // --unplug-after: seconds until the unit goes away (0 never)
  std::string stem;             // --stem: the link's object names (tests run their own)
  bool exitWithParent = false;  // --exit-with-parent: end when the program that started it ends
  bool help = false;            // --help
};

// Parses the command line; false with a reason in `error` for an unknown option or a bad
// value. The family's switches are accepted beside the common options.
bool ParseSimulatorOptions(int argc, const char* const* argv, const std::vector<SimulatorSwitch>& switches,
                           SimulatorOptions* options, std::string* error);
// The --help text of a program.
std::string SimulatorUsage(std::string_view program, std::string_view family,
                           const std::vector<SimulatorSwitch>& switches);

// The main loop of a simulator program: creates the link's objects for `family` (under the
// stem of the options), prints a line naming the unit and its instance, calls `serve` with a
// stop test that turns true on SIGINT or SIGTERM or when the unplug time has come, and
// removes the objects again. Answers the program's exit status.
using ServeFn = std::function<void(velmo::SimulatorHost& host, const std::function<bool()>& stop)>;
int RunSimulator(const SimulatorOptions& options, std::string_view family, const std::string& unitName,
                 const ServeFn& serve);

// Parses, prints the help or the error, and answers -1 to go on, else the exit status.
int StartSimulatorProgram(int argc, const char* const* argv, std::string_view family,
                          const std::vector<SimulatorSwitch>& switches, SimulatorOptions* options);

}  // namespace velmo::sim
