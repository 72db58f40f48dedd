// A simulated newer-family unit on the simulator link, as a program of its own: run it and
// start Velmo, which then attaches the unit "KLD prototype" and talks to this fake unit.
//   fake_w26_simulator [seconds]   (default: until interrupted)
#include <signal.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>

#include "FakeW26Unit.h"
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
  if (!host.Create()) {
    std::fprintf(stderr, "cannot create the simulator's objects\n");
    return 1;
  }
  fakew26::FakeW26Unit unit;
  unit.Populate();
  // Every program of the simulated unit has two keygroups, so its editor has keygroups to show
  // and to drag out.
  unit.mParams[{0x62, 9}] = fakew26::V::Byte(2);
  std::printf("simulated unit \"%s\" is running\n", unit.mName.c_str());
  std::fflush(stdout);
  const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(seconds);
  unit.Serve(host, [&] { return gStop || (seconds > 0 && std::chrono::steady_clock::now() > until); });
  std::printf("%zu requests answered\n", unit.mFrames.size());
  return 0;
}
