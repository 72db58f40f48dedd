// A simulated older-family unit on the simulator link, as a program of its own: run it and
// start Velmo, which then attaches the unit (first as "KLD prototype", then under the name the
// unit reports) and talks to this fake unit.
//   fake_k34_simulator [seconds]   (default: until interrupted)
#include <signal.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>

#include "FakeK34Unit.h"
#include "platform/SimulatorLink.h"

namespace {
volatile sig_atomic_t gStop = 0;
void OnSignal(int) { gStop = 1; }
}  // namespace

int main(int argc, char** argv) {
  signal(SIGINT, OnSignal);
  signal(SIGTERM, OnSignal);
  const long seconds = argc > 1 ? std::strtol(argv[1], nullptr, 10) : 0;
  velmo::SimulatorHost host;
  if (!host.Create(velmo::kSimMaxMessage + 2, velmo::kSimFamilyK34)) {
    std::fprintf(stderr, "cannot create the simulator's objects\n");
    return 1;
  }
  velmo::test::FakeK34Unit unit;
  unit.Populate();
  std::printf("simulated unit \"%s\" is running\n", unit.mName.c_str());
  std::fflush(stdout);
  const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(seconds);
  unit.Serve(host, [&] { return gStop || (seconds > 0 && std::chrono::steady_clock::now() > until); });
  std::printf("%zu requests answered\n", unit.SysExFrames().size());
  return 0;
}
