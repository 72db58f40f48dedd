// The editor bench of one family, on the gallery's fake unit (every window the gallery shows):
//
//   editor_bench_<family> open  [runs] [--vs OTHER]  each window's first open in a fresh
//       process: milliseconds from the command to the end of its first paint, and the
//       requests the window sent to the unit on opening;
//   editor_bench_<family> requests NAME  the requests window NAME sends on opening, in hex;
//   editor_bench_<family> panel [seconds] [runs] [--vs OTHER]  the front panel left alone on
//       its busiest display page, the device's timer ticking as in the program: percent of a
//       core the process spends (the fake unit's side included), and display reads a second.
//
// Every figure is the minimum / median / maximum over the runs, each run a process of its own.
// With --vs, the other build's bench program (the same source built from another commit) runs
// in turn with this one, A B A B, and the ratio this / other is given run by run.
#include <QApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QLabel>
#include <QProcess>
#include <QTemporaryDir>
#include <QTimer>
#include <algorithm>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <map>
#include <string>
#include <vector>

#include "CComCtrls.h"
#include "CContainerFrame.h"
#include "EditorBench.h"
#include "Gallery.h"

namespace gallery {

std::vector<Entry>& Entries() {
  static std::vector<Entry> entries;
  return entries;
}

Registrar::Registrar(std::string name, std::function<CContainerFrame*()> open) {
  Entries().push_back({std::move(name), std::move(open)});
}

void Settle(int milliseconds) {
  QEventLoop loop;
  QTimer::singleShot(milliseconds, &loop, &QEventLoop::quit);
  loop.exec();
}

}  // namespace gallery

namespace {

double CpuSeconds() {
  timespec t{};
  clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
  return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_nsec) / 1e9;
}

// Qt's first text and paint (fonts, the paint engine) are paid by the program's start, not by
// an editor: a throw-away label takes them here.
void WarmUp() {
  QLabel label(QStringLiteral("warm-up"));
  label.show();
  QApplication::processEvents();
  label.grab();
}

// One process: every window opened once, in the gallery's order.
int OnceOpen() {
  WarmUp();
  editorbench::Prepare();
  for (const auto& e : gallery::Entries()) {
    const size_t before = editorbench::RequestsSoFar();
    QElapsedTimer t;
    t.start();
    CContainerFrame* frame = e.open();
    if (frame) {
      frame->show();
      QApplication::processEvents();
    }
    const double ms = static_cast<double>(t.nsecsElapsed()) / 1e6;
    const size_t requests = editorbench::RequestsSoFar() - before;
    std::printf("%s %.3f %zu\n", e.name.c_str(), frame ? ms : -1.0, requests);
    if (frame) frame->close();
    QApplication::processEvents();
  }
  return 0;
}

// One process: the windows up to `name` opened, and the requests `name` sent on opening listed.
int ListRequests(const std::string& name) {
  editorbench::Prepare();
  for (const auto& e : gallery::Entries()) {
    const size_t before = editorbench::RequestsSoFar();
    CContainerFrame* frame = e.open();
    if (frame) frame->show();
    QApplication::processEvents();
    if (e.name == name) {
      for (const std::string& r : editorbench::RequestsFrom(before)) std::printf("%s\n", r.c_str());
      return 0;
    }
    if (frame) frame->close();
  }
  return 1;
}

// One process: the front panel left alone for `seconds`.
int OncePanel(double seconds) {
  WarmUp();
  for (const auto& e : gallery::Entries()) {
    if (e.name != editorbench::FrontPanelName()) continue;
    CContainerFrame* frame = e.open();
    if (!frame) return 1;
    frame->show();
    frame->activateWindow();
    QTimer tick;
    QObject::connect(&tick, &QTimer::timeout, [] { editorbench::DeviceTick(); });
    tick.start(200);
    gallery::Settle(500);
    const size_t before = editorbench::DisplayReadsSoFar();
    const double cpu = CpuSeconds();
    QElapsedTimer wall;
    wall.start();
    gallery::Settle(static_cast<int>(seconds * 1000));
    const double w = static_cast<double>(wall.nsecsElapsed()) / 1e9;
    std::printf("%s %.3f %.2f\n", e.name.c_str(), 100.0 * (CpuSeconds() - cpu) / w,
                static_cast<double>(editorbench::DisplayReadsSoFar() - before) / w);
    return 0;
  }
  return 1;
}

struct Figures {
  std::vector<double> a, b, ratio;
};

std::string Spread(std::vector<double> v, const char* format) {
  if (v.empty()) return "-";
  std::sort(v.begin(), v.end());
  char buf[160];
  const std::string f = std::string(format) + " / " + format + " / " + format;
  std::snprintf(buf, sizeof buf, f.c_str(), v.front(), v[(v.size() - 1) / 2], v.back());
  return buf;
}

// Runs `program` with `args`; each output line is "name value1 value2".
bool RunChild(const QString& program, const QStringList& args, std::map<std::string, std::pair<double, double>>& out) {
  QProcess p;
  p.setProcessChannelMode(QProcess::ForwardedErrorChannel);
  p.start(program, args);
  if (!p.waitForFinished(300000) || p.exitStatus() != QProcess::NormalExit || p.exitCode() != 0) return false;
  for (const QByteArray& line : p.readAllStandardOutput().split('\n')) {
    const QList<QByteArray> f = line.simplified().split(' ');
    if (f.size() == 3) out[f[0].toStdString()] = {f[1].toDouble(), f[2].toDouble()};
  }
  return true;
}

int Parent(const QString& mode, const QStringList& childArgs, int runs, const QString& other) {
  const QString self = QCoreApplication::applicationFilePath();
  std::map<std::string, Figures> first, second;  // the two values of every line
  std::vector<std::string> order;
  for (int r = 0; r < runs + 1; ++r) {  // the first round warms the caches and is not counted
    std::map<std::string, std::pair<double, double>> a, b;
    if (!RunChild(self, childArgs, a)) {
      std::fprintf(stderr, "a run of %s failed\n", qPrintable(self));
      return 1;
    }
    if (!other.isEmpty() && !RunChild(other, childArgs, b)) {
      std::fprintf(stderr, "a run of %s failed\n", qPrintable(other));
      return 1;
    }
    if (r == 0) {
      for (const auto& [name, v] : a) order.push_back(name);
      continue;
    }
    for (const auto& [name, v] : a) {
      first[name].a.push_back(v.first);
      second[name].a.push_back(v.second);
      if (auto it = b.find(name); it != b.end()) {
        first[name].b.push_back(it->second.first);
        second[name].b.push_back(it->second.second);
        if (it->second.first > 0) first[name].ratio.push_back(v.first / it->second.first);
        if (it->second.second > 0) second[name].ratio.push_back(v.second / it->second.second);
      }
    }
  }
  const bool open = mode == "open";
  std::printf("%d runs, min / median / max%s\n", runs, other.isEmpty() ? "" : "; B is the other build, ratio A/B");
  for (const std::string& name : order) {
    const Figures& f = first[name];
    const Figures& s = second[name];
    if (open) {
      std::printf("%-28s first open ms %s   requests %s\n", name.c_str(), Spread(f.a, "%.1f").c_str(),
                  Spread(s.a, "%.0f").c_str());
      if (!other.isEmpty())
        std::printf("%-28s B            %s   requests %s   ratio %s\n", "", Spread(f.b, "%.1f").c_str(),
                    Spread(s.b, "%.0f").c_str(), Spread(f.ratio, "%.2f").c_str());
    } else {
      std::printf("%-28s cpu %% of a core %s   reads/s %s\n", name.c_str(), Spread(f.a, "%.2f").c_str(),
                  Spread(s.a, "%.1f").c_str());
      if (!other.isEmpty())
        std::printf("%-28s B               %s   reads/s %s   ratio %s\n", "", Spread(f.b, "%.2f").c_str(),
                    Spread(s.b, "%.1f").c_str(), Spread(f.ratio, "%.2f").c_str());
    }
  }
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  if (!qEnvironmentVariableIsSet("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  std::vector<std::string> args(argv + 1, argv + argc);
  if (!args.empty() && (args[0] == "--once-open" || args[0] == "--once-panel" || args[0] == "requests")) {
    QTemporaryDir home;
    if (home.isValid()) {
      const QByteArray h = home.path().toLocal8Bit();
      qputenv("HOME", h);
      qputenv("XDG_CONFIG_HOME", h + "/.config");
      qputenv("XDG_DATA_HOME", h + "/.local/share");
      qputenv("XDG_CACHE_HOME", h + "/.cache");
    }
    QApplication app(argc, argv);
    CComCtrls::Init();
    gallery::SetUpFamily();
    const int rc = args[0] == "--once-open" ? OnceOpen()
                   : args[0] == "requests"  ? ListRequests(args.size() > 1 ? args[1] : std::string())
                                            : OncePanel(args.size() > 1 ? std::stod(args[1]) : 3.0);
    gallery::TearDownFamily();
    CComCtrls::Shutdown();
    return rc;
  }
  QCoreApplication app(argc, argv);
  QString other;
  std::vector<std::string> plain;
  for (size_t i = 0; i < args.size(); ++i) {
    if (args[i] == "--vs" && i + 1 < args.size()) other = QString::fromStdString(args[++i]);
    else plain.push_back(args[i]);
  }
  const QString mode = plain.empty() ? QStringLiteral("open") : QString::fromStdString(plain[0]);
  if (mode == "open") {
    const int runs = plain.size() > 1 ? std::stoi(plain[1]) : 7;
    return Parent(mode, {QStringLiteral("--once-open")}, runs, other);
  }
  if (mode == "panel") {
    const QString seconds = plain.size() > 1 ? QString::fromStdString(plain[1]) : QStringLiteral("3");
    const int runs = plain.size() > 2 ? std::stoi(plain[2]) : 5;
    return Parent(mode, {QStringLiteral("--once-panel"), seconds}, runs, other);
  }
  std::fprintf(stderr, "usage: %s open [runs] | panel [seconds] [runs] (and --vs OTHER-BENCH) | requests NAME\n",
               argv[0]);
  return 2;
}
