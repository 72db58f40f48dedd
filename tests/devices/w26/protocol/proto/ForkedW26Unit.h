#pragma once
// A simulated newer-family unit in a process of its own, serving under `stem` until the test
// stops it (or ends, or `seconds` pass): what a simulator started beside the program is.
#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <string>
#include <utility>

#include "FakeW26Unit.h"
#include "platform/SimulatorLink.h"

namespace w26test {

class ForkedW26Unit {
 public:
  ForkedW26Unit(std::string stem, std::string name, int seconds = 60) : mStem(std::move(stem)) {
    int ready[2], stop[2];
    if (pipe(ready) != 0) return;
    if (pipe(stop) != 0) {
      close(ready[0]);
      close(ready[1]);
      return;
    }
    mChild = fork();
    if (mChild == 0) {
      close(ready[0]);
      close(stop[1]);
      fcntl(stop[0], F_SETFL, O_NONBLOCK);
      {
        velmo::SimulatorHost host(mStem);
        const char ok = host.Create() ? 1 : 0;
        (void)!write(ready[1], &ok, 1);
        if (ok) {
          fakew26::FakeW26Unit unit;
          unit.Populate();
          unit.mName = name;
          const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(seconds);
          unit.Serve(host, [&] {
            char c;
            // The test writes a byte, or its end closes when it dies.
            return read(stop[0], &c, 1) >= 0 || std::chrono::steady_clock::now() > until;
          });
        }
      }  // the host removes its objects
      _exit(0);
    }
    close(ready[1]);
    close(stop[0]);
    mStop = stop[1];
    char ok = 0;
    mRunning = mChild > 0 && read(ready[0], &ok, 1) == 1 && ok == 1;
    close(ready[0]);
  }
  ~ForkedW26Unit() { Stop(); }
  ForkedW26Unit(const ForkedW26Unit&) = delete;
  ForkedW26Unit& operator=(const ForkedW26Unit&) = delete;

  bool Running() const { return mRunning; }
  // The unit's process, for a test that stops and continues it.
  pid_t Pid() const { return mChild; }
  velmo::SimulatorNames Names() const { return velmo::SimulatorNames::For("W26", 0, mStem); }

  // Ends the unit and waits for its process; answers whether it ended cleanly.
  bool Stop() {
    if (mStop >= 0) {
      (void)!write(mStop, "x", 1);
      close(mStop);
      mStop = -1;
    }
    if (mChild <= 0) return false;
    int status = 0;
    const bool waited = waitpid(mChild, &status, 0) == mChild;
    mChild = -1;
    return waited && WIFEXITED(status) && WEXITSTATUS(status) == 0;
  }

 private:
  std::string mStem;
  pid_t mChild = -1;
  int mStop = -1;
  bool mRunning = false;
};

}  // namespace w26test
