#pragma once
// What both simulator programs share: their command line and their main loop. A simulator
// program is a fake unit served over the simulator link, so that Velmo can be tried without a
// sampler; it runs until interrupted (or unplugged with --unplug-after).
//
//   fake_w26_simulator [--name TEXT] [--slow MS] [--unplug-after SECONDS] [--samples N] [--pads]
//   fake_k34_simulator [--name TEXT] [--slow MS] [--unplug-after SECONDS] [--samples N] [family switches]
//
// Each family adds its own switches (SimulatorSwitch) to the common ones.
//
// With --commands FILE the unit can be changed behind the program's back, as a second musician
// at the unit's own front panel would: the simulator takes FILE whenever it appears (it moves
// it away first, then reads it and removes it), runs each of its lines in turn and prints what
// it did. Write the lines elsewhere and move the file in, so that it is never read half
// written. KIND is program, multi, sample, midi (a sequence), and on the older family also
// scene or setlist; N counts from 0 in the unit's own order.
//
//   delete KIND N          the item goes, as when deleted on the unit
//   rename KIND N NAME     the item takes NAME (another item's name too)
//   add KIND NAME          a new item at the end of its list
//   clear                  every item of memory goes, as after a power cycle
//   current KIND N         the unit's current program or multi changes
//   disk swap [D]          drive D (default the first) holds another disk from now on
//   disk delete D PATH     the file PATH ("Folder/Name") on drive D goes
//   pause MS               the answer to the next request comes MS milliseconds late
//   split N                every answer from now on in transfers of N bytes (0: as usual)
//   memory STORE LEFT      from now on LEFT is free in STORE, which then fills as a unit's
//                          does (a load that does not fit is refused, the free memory follows):
//                          sample (or wave) memory and disk (every drive) in KiB, cpu memory
//                          in items and keygroups; LEFT "off" makes the store endless again
//
// The polls report the change as the unit reports its own.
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
  unsigned moreSamples = 0;     // --samples: generated samples added to memory (0 none)
  std::string stem;             // --stem: the link's object names (tests run their own)
  std::string commands;         // --commands: the file of changes made behind the program's back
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
// `command` runs one line of the command file (between two of the program's requests) and
// answers what it did, or why it did nothing.
using ServeFn = std::function<void(velmo::SimulatorHost& host, const std::function<bool()>& stop)>;
using CommandFn = std::function<std::string(const std::string& line)>;
int RunSimulator(const SimulatorOptions& options, std::string_view family, const std::string& unitName,
                 const ServeFn& serve, const CommandFn& command = {});

// The lines of a command file taken now (moved away, read, removed); nothing when there is none.
std::vector<std::string> TakeCommandFile(const std::string& path);
// A command line in words: its first `count` words, then the rest of the line as one (a name
// with blanks); fewer when the line has fewer.
std::vector<std::string> CommandWords(const std::string& line, size_t count);

// Parses, prints the help or the error, and answers -1 to go on, else the exit status.
int StartSimulatorProgram(int argc, const char* const* argv, std::string_view family,
                          const std::vector<SimulatorSwitch>& switches, SimulatorOptions* options);

}  // namespace velmo::sim
