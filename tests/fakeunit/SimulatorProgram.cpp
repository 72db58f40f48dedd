/*
 * Turns a command line into options, then runs a fake unit over the simulator link until a signal
 * or the unplug time ends it. StartSimulatorProgram comes first and says whether to go on;
 * RunSimulator then creates the link, hands control to the caller's serve function and cleans up
 * when that returns. The stop test passed to serve does double duty: it also takes the command
 * file and runs its lines, so commands are carried out when serve asks whether to stop.
 */
#include "SimulatorProgram.h"

#include <signal.h>
#include <sys/prctl.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "platform/SimulatorLink.h"

namespace velmo::sim {

namespace {

// A signal handler may do very little, so it just sets this flag, which the stop test in
// RunSimulator reads.
volatile sig_atomic_t gStop = 0;
void OnSignal(int) { gStop = 1; }

bool ParseNumber(std::string_view text, unsigned max, unsigned* value) {
  // Nine digits reach at most 999999999, which fits a 32-bit unsigned, so the sum below cannot
  // overflow before it is compared with max. Signs and blanks are refused as well, and *value
  // stays untouched on failure.
  if (text.empty() || text.size() > 9) return false;
  unsigned v = 0;
  for (char c : text) {
    if (c < '0' || c > '9') return false;
    v = v * 10 + static_cast<unsigned>(c - '0');
  }
  if (v > max) return false;
  *value = v;
  return true;
}

}  // namespace

bool ParseSimulatorOptions(int argc, const char* const* argv, const std::vector<SimulatorSwitch>& switches,
                           SimulatorOptions* options, std::string* error) {
  // Options gather in a local copy, so a failed parse leaves the caller's *options as it was. The
  // family switches are written directly through their pointers, which is why they are reset
  // first.
  SimulatorOptions o;
  for (const SimulatorSwitch& s : switches)
    if (s.on) *s.on = false;
  for (int i = 1; i < argc; ++i) {
    std::string arg = argv[i] ? argv[i] : "";
    std::string value;
    bool hasValue = false;
    // "--name=X" and "--name X" alike.
    if (const size_t eq = arg.find('='); arg.rfind("--", 0) == 0 && eq != std::string::npos) {
      // The first '=' splits, so "--name=a=b" gives the value "a=b". The value must be cut out
      // before arg is shortened.
      value = arg.substr(eq + 1);
      arg = arg.substr(0, eq);
      hasValue = true;
    }
    // Fetches an option's value from behind the '=' or else from the next argument. Advancing i
    // there keeps the main loop from reading the value as an option; "--name=" counts as a value,
    // an empty one.
    auto take = [&](std::string* out) {
      if (hasValue) {
        *out = value;
        return true;
      }
      if (i + 1 >= argc || !argv[i + 1]) return false;
      *out = argv[++i];
      return true;
    };
    if (arg == "--help" || arg == "-h") {
      o.help = true;
    } else if (arg == "--name") {
      if (!take(&o.name) || o.name.empty()) return *error = "--name needs a text", false;
      if (o.name.size() > 60) return *error = "--name takes at most 60 characters", false;
      for (char c : o.name)
        if (static_cast<unsigned char>(c) < 0x20 || static_cast<unsigned char>(c) > 0x7E)
          return *error = "--name takes printable ASCII characters only", false;
    } else if (arg == "--slow") {
      std::string v;
      if (!take(&v) || !ParseNumber(v, 60000, &o.blockDelayMs))
        return *error = "--slow needs milliseconds (0 to 60000)", false;
    } else if (arg == "--unplug-after") {
      std::string v;
      if (!take(&v) || !ParseNumber(v, 86400, &o.unplugAfter))
        return *error = "--unplug-after needs seconds (0 to 86400)", false;
    } else if (arg == "--samples") {
      std::string v;
      if (!take(&v) || !ParseNumber(v, 16000, &o.moreSamples))
        return *error = "--samples needs a count (0 to 16000)", false;
    } else if (arg == "--commands") {
      if (!take(&o.commands) || o.commands.empty()) return *error = "--commands needs a file", false;
    } else if (arg == "--exit-with-parent" && !hasValue) {
      o.exitWithParent = true;
    } else if (arg == "--stem") {
      if (!take(&o.stem) || o.stem.empty() || o.stem.size() > 64) return *error = "--stem needs a name", false;
      for (char c : o.stem)
        if (!std::isalnum(static_cast<unsigned char>(c)) && c != '_' && c != '-')
          return *error = "--stem takes letters, digits, '_' and '-' only", false;
    } else {
      // Flags take no value: "--exit-with-parent=1" fails its own test above, lands here and is
      // reported as unknown, as is a family switch given with one.
      bool known = false;
      for (const SimulatorSwitch& s : switches)
        if (arg == s.option && !hasValue) {
          if (s.on) *s.on = true;
          known = true;
        }
      if (!known) return *error = "unknown option " + arg + " (see --help)", false;
    }
  }
  *options = o;
  return true;
}

std::string SimulatorUsage(std::string_view program, std::string_view family,
                           const std::vector<SimulatorSwitch>& switches) {
  std::string text = "Usage: " + std::string(program) + " [options]\n\n";
  text += "A simulated " + std::string(family) +
          " sampler for Velmo: a unit with memory, disks and a front panel that\n"
          "Velmo attaches like a real one while this program runs (under the same user).\n"
          "Several simulators, of both families, may run at the same time.\n\nOptions:\n";
  text += "  --name TEXT           the unit's name\n";
  text += "  --slow MS             wait MS milliseconds before every block of a transfer\n";
  text += "                        (to try progress bars, Esc and time-outs)\n";
  text += "  --unplug-after SECS   go away after SECS seconds, as an unplugged unit does\n";
  text += "  --samples N           start with N more samples in memory (\"Sample 00001\" on),\n";
  text += "                        each a short sound (to try a full memory)\n";
  for (const SimulatorSwitch& s : switches) {
    std::string line = "  " + s.option;
    // Pads to column 24, where the common options' help starts: "  --pads" has 8 characters and
    // gets 16 blanks. A longer option still gets one blank before its help.
    line.resize(std::max<size_t>(line.size() + 1, 24), ' ');
    text += line + s.help + "\n";
  }
  text += "  --commands FILE       take changes made behind the program's back from FILE\n";
  text += "                        whenever it appears (see SimulatorProgram.h for the lines)\n";
  text += "  --stem NAME           object names of the link (for tests; default the user's)\n";
  text += "  --exit-with-parent    end when the program that started it ends\n";
  text += "  --help                this text\n";
  return text;
}

std::vector<std::string> TakeCommandFile(const std::string& path) {
  std::vector<std::string> lines;
  const std::string taken = path + ".taken";
  // The rename claims the file in one step, so a new one moved to path meanwhile waits for the
  // next call. It fails when there is no file, the usual case, and the answer is then empty.
  if (std::rename(path.c_str(), taken.c_str()) != 0) return lines;
  if (std::FILE* f = std::fopen(taken.c_str(), "r")) {
    char buf[512];
    while (std::fgets(buf, sizeof buf, f)) {
      std::string line(buf);
      while (!line.empty() && (line.back() == '\n' || line.back() == '\r')) line.pop_back();
      // Blank lines and lines starting with '#' are dropped, so a command file can hold remarks.
      if (!line.empty() && line[0] != '#') lines.push_back(line);
    }
    std::fclose(f);
  }
  std::remove(taken.c_str());
  return lines;
}

std::vector<std::string> CommandWords(const std::string& line, size_t count) {
  std::vector<std::string> words;
  size_t at = 0;
  while (at < line.size()) {
    while (at < line.size() && line[at] == ' ') ++at;
    if (at >= line.size()) break;
    // One word short of count, the rest of the line goes in whole: "rename sample 3 My Kick" with
    // count 4 gives "rename", "sample", "3" and "My Kick". With count 0 this never matches and the
    // whole line is split.
    if (words.size() + 1 == count) {
      words.push_back(line.substr(at));
      break;
    }
    // Without a further blank, find answers npos, and min turns that into the end of the line.
    const size_t end = std::min(line.find(' ', at), line.size());
    words.push_back(line.substr(at, end - at));
    at = end;
  }
  return words;
}

int RunSimulator(const SimulatorOptions& options, std::string_view family, const std::string& unitName,
                 const ServeFn& serve, const CommandFn& command) {
  struct sigaction sa {};
  sa.sa_handler = OnSignal;
  sigemptyset(&sa.sa_mask);
  sigaction(SIGINT, &sa, nullptr);
  sigaction(SIGTERM, &sa, nullptr);
  // With SIGPIPE ignored, output to a closed pipe fails as an ordinary write error instead of
  // killing the process before host.Destroy() runs.
  signal(SIGPIPE, SIG_IGN);
  if (options.exitWithParent) {
    // Ask for the signal first, then check the parent: one that died before the prctl call sends
    // nothing, and the check catches that case. In the other order a parent dying in between would
    // go unnoticed.
    prctl(PR_SET_PDEATHSIG, SIGTERM);
    if (getppid() == 1) return 0;  // the parent is gone already
  }
  velmo::SimulatorHost host(options.stem);
  if (!host.Create(family)) {
    // Zero here means that no system error was recorded, so the message asks about too many
    // running instances instead.
    if (const int error = host.LastError())
      std::fprintf(stderr, "cannot create the simulator's objects: %s\n", std::strerror(error));
    else
      std::fprintf(stderr, "cannot create the simulator's objects (are %u %.*s simulators running already?)\n",
                   velmo::kSimMaxInstances, static_cast<int>(family.size()), family.data());
    return 1;
  }
  std::printf("simulated %.*s unit \"%s\" is running (instance %u)\n", static_cast<int>(family.size()), family.data(),
              unitName.c_str(), host.Names().instance);
  // Stdout is fully buffered when it goes to a pipe or file; without the flush, a program waiting
  // for this line would not see it yet.
  std::fflush(stdout);
  const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(options.unplugAfter);
  bool unplugged = false;
  serve(host, [&] {
    // Stopping comes before the command file, so a file that appears after the signal is left in
    // place.
    if (gStop) return true;
    if (command && !options.commands.empty())
      for (const std::string& line : TakeCommandFile(options.commands)) {
        std::printf("command \"%s\": %s\n", line.c_str(), command(line).c_str());
        std::fflush(stdout);
      }
    // With unplugAfter 0 the deadline has passed from the start, hence the test for more than 0.
    // The assignment also records the cause for the closing line.
    if (options.unplugAfter > 0 && std::chrono::steady_clock::now() >= until) return unplugged = true;
    return false;
  });
  host.Destroy();
  std::printf("%s\n", unplugged ? "unplugged" : "stopped");
  return 0;
}

int StartSimulatorProgram(int argc, const char* const* argv, std::string_view family,
                          const std::vector<SimulatorSwitch>& switches, SimulatorOptions* options) {
  std::string error;
  // Messages use the bare program name: "build/fake_unit" becomes "fake_unit", and an absent
  // argv[0] becomes "simulator".
  const char* slash = argc > 0 && argv[0] ? std::strrchr(argv[0], '/') : nullptr;
  const std::string program = slash ? slash + 1 : (argc > 0 && argv[0] ? argv[0] : "simulator");
  if (!ParseSimulatorOptions(argc, argv, switches, options, &error)) {
    std::fprintf(stderr, "%s: %s\n", program.c_str(), error.c_str());
    // A bad command line exits with 2, apart from the 1 that RunSimulator answers when the link
    // cannot be created.
    return 2;
  }
  if (options->help) {
    std::fputs(SimulatorUsage(program, family, switches).c_str(), stdout);
    return 0;
  }
  // No exit status is negative here, so -1 can mean "go on" and *options is filled in.
  return -1;
}

}  // namespace velmo::sim
