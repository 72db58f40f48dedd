#include "platform/EndSignals.h"

#include <fcntl.h>
#include <unistd.h>

#include <QSocketNotifier>
#include <cerrno>
#include <csignal>
#include <memory>

namespace velmo {

namespace {

constexpr int kSignals[] = {SIGTERM, SIGINT, SIGHUP};

// The write end of the pipe, read by the handler: set before the handlers are installed and
// cleared only after they are gone.
volatile sig_atomic_t gWriteFd = -1;

struct State {
  int readFd = -1;
  int writeFd = -1;
  std::unique_ptr<QSocketNotifier> notifier;
  std::function<void(int)> onSignal;
  bool installed[sizeof kSignals / sizeof kSignals[0]] = {};
};

State& Current() {
  static State* state = new State();  // touched from exit paths too: never destroyed
  return *state;
}

extern "C" void OnEndSignal(int signo) {
  const int saved = errno;
  const int fd = gWriteFd;
  if (fd >= 0) {
    const unsigned char byte = static_cast<unsigned char>(signo);
    // A full pipe already holds a signal the loop has not taken yet: dropping this one loses
    // nothing but its number.
    [[maybe_unused]] const ssize_t n = ::write(fd, &byte, 1);
  }
  errno = saved;
}

void Drain() {
  State& s = Current();
  int last = 0;
  unsigned char buf[64];
  for (;;) {
    const ssize_t n = ::read(s.readFd, buf, sizeof buf);
    if (n > 0) {
      last = buf[n - 1];
      continue;
    }
    if (n < 0 && errno == EINTR) continue;
    break;
  }
  if (last && s.onSignal) s.onSignal(last);
}

}  // namespace

bool EndSignals::Watch(std::function<void(int)> onSignal) {
  Stop();
  State& s = Current();
  int fds[2];
  if (::pipe2(fds, O_CLOEXEC | O_NONBLOCK) != 0) return false;
  s.readFd = fds[0];
  s.writeFd = fds[1];
  s.onSignal = std::move(onSignal);
  s.notifier = std::make_unique<QSocketNotifier>(s.readFd, QSocketNotifier::Read);
  QObject::connect(s.notifier.get(), &QSocketNotifier::activated, [] { Drain(); });
  gWriteFd = s.writeFd;
  for (size_t i = 0; i < std::size(kSignals); ++i) {
    struct sigaction old {};
    if (::sigaction(kSignals[i], nullptr, &old) != 0 || old.sa_handler == SIG_IGN) continue;
    struct sigaction act {};
    act.sa_handler = OnEndSignal;
    ::sigemptyset(&act.sa_mask);
    // Interrupted system calls go on: a write of a file or a wait for a unit is not cut short.
    act.sa_flags = SA_RESTART;
    s.installed[i] = ::sigaction(kSignals[i], &act, nullptr) == 0;
  }
  return true;
}

void EndSignals::Stop() {
  State& s = Current();
  for (size_t i = 0; i < std::size(kSignals); ++i) {
    if (!s.installed[i]) continue;
    struct sigaction act {};
    act.sa_handler = SIG_DFL;
    ::sigemptyset(&act.sa_mask);
    ::sigaction(kSignals[i], &act, nullptr);
    s.installed[i] = false;
  }
  gWriteFd = -1;
  s.notifier.reset();
  s.onSignal = nullptr;
  if (s.readFd >= 0) ::close(s.readFd);
  if (s.writeFd >= 0) ::close(s.writeFd);
  s.readFd = s.writeFd = -1;
}

bool EndSignals::Watching() { return Current().readFd >= 0; }

}  // namespace velmo
