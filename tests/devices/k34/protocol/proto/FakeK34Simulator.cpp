// A simulated older-family unit on the simulator link, as a program of its own: run it and
// start Velmo, which then attaches the unit (first as "KLD prototype", then under the name the
// unit reports) and talks to it as to a real unit: its memory, disks, front panel, meters and
// (with --effects) its effects board keep what the program sends.
#include <signal.h>
#include <sys/prctl.h>
#include <unistd.h>

#include <QGuiApplication>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "FakeK34Unit.h"
#include "platform/SimulatorLink.h"

namespace {

volatile sig_atomic_t gStop = 0;
void OnSignal(int) { gStop = 1; }

const char kUsage[] =
    "usage: fake_k34_simulator [options] [seconds]\n"
    "A simulated K34 sampler for Velmo: it stands in for a real unit, so every window can be\n"
    "tried without one. Velmo attaches it on its next start or Refresh.\n"
    "  --name NAME         the unit's name (default \"K34 Simulator\")\n"
    "  --effects           an effects board is fitted (the effects editor opens)\n"
    "  --slow MS           wait MS milliseconds before every block the unit sends\n"
    "  --unplug-after S    unplug the unit after S seconds\n"
    "  --empty             start with empty memory and no disks\n"
    "  --stem STEM         the link objects' names start with STEM (tests run their own)\n"
    "  --exit-with-parent  end when the program that started it ends\n"
    "  --help              this text\n"
    "A number alone is the run time in seconds (default: until interrupted).\n";

}  // namespace

int main(int argc, char** argv) {
  std::string name = "K34 Simulator", stem = velmo::SimulatorNames::kStem;
  bool effects = false, empty = false;
  long slowMs = 0, unplugAfter = 0, seconds = 0;
  for (int i = 1; i < argc; ++i) {
    const std::string a = argv[i];
    auto value = [&](long& out) {
      if (i + 1 >= argc) return false;
      char* end = nullptr;
      out = std::strtol(argv[++i], &end, 10);
      return end && *end == 0 && out >= 0;
    };
    if (a == "--help" || a == "-h") {
      std::fputs(kUsage, stdout);
      return 0;
    } else if (a == "--name" && i + 1 < argc) {
      name = argv[++i];
    } else if (a == "--stem" && i + 1 < argc) {
      stem = argv[++i];
    } else if (a == "--exit-with-parent") {
      prctl(PR_SET_PDEATHSIG, SIGTERM);
      if (getppid() == 1) return 0;  // the parent is gone already
    } else if (a == "--effects") {
      effects = true;
    } else if (a == "--empty") {
      empty = true;
    } else if (a == "--slow") {
      if (!value(slowMs)) return std::fputs(kUsage, stderr), 2;
    } else if (a == "--unplug-after") {
      if (!value(unplugAfter)) return std::fputs(kUsage, stderr), 2;
    } else if (!a.empty() && a[0] != '-') {
      char* end = nullptr;
      seconds = std::strtol(a.c_str(), &end, 10);
      if (!end || *end != 0 || seconds < 0) return std::fputs(kUsage, stderr), 2;
    } else {
      std::fprintf(stderr, "unknown option %s\n%s", a.c_str(), kUsage);
      return 2;
    }
  }
  if (name.empty() || name.size() > 58) {
    std::fprintf(stderr, "a unit name has 1 to 58 characters\n");
    return 2;
  }

  // The display picture is drawn with a system font: no display server is needed.
  if (!std::getenv("QT_QPA_PLATFORM")) setenv("QT_QPA_PLATFORM", "offscreen", 1);
  QGuiApplication app(argc, argv);
  signal(SIGINT, OnSignal);
  signal(SIGTERM, OnSignal);
  velmo::SimulatorHost host(velmo::SimulatorNames::For(stem));
  if (!host.Create(velmo::kSimMaxMessage + 2, velmo::kSimFamilyK34)) {
    std::fprintf(stderr, "cannot create the simulator's objects\n");
    return 1;
  }
  velmo::test::FakeK34Unit unit;
  unit.Populate();
  if (empty) {
    unit.mPrograms.clear(), unit.mMultis.clear(), unit.mSamples.clear(), unit.mSampleData.clear();
    unit.mScenes.clear(), unit.mMidiFiles.clear(), unit.mSetLists.clear(), unit.mDrives.clear();
  }
  unit.mName = name;
  if (effects) unit.FitEffectsBoard();
  unit.mBlockDelayMs = static_cast<unsigned>(slowMs);
  unit.mRecord = false;
  std::printf("simulated unit \"%s\" is running\n", unit.mName.c_str());
  std::fflush(stdout);
  const auto start = std::chrono::steady_clock::now();
  auto passed = [&](long s) { return s > 0 && std::chrono::steady_clock::now() - start > std::chrono::seconds(s); };
  unit.Serve(host, [&] { return gStop || passed(seconds) || passed(unplugAfter); });
  if (passed(unplugAfter)) std::printf("unplugged\n");
  std::printf("%zu requests answered\n", unit.mFramesAnswered);
  return 0;
}
