// The editor bench of one family, on the gallery's fake unit (every window the gallery shows):
//
//   editor_bench_<family> open  [runs] [--ahead] [--vs OTHER]  each window's first open, each
//       in a process of its own (no window finds pictures another one decoded): milliseconds
//       from the command to the end of the window's first paint, the requests the window sent
//       to the unit on opening, and the milliseconds its closing takes. With --ahead, the
//       pictures are decoded ahead first, as the program does in the background once it has
//       started;
//   editor_bench_<family> first [runs] [--pack large|fit4x]  each window opened right at the
//       program's first idle pass (the units just started, their pictures being decoded ahead
//       by then, the fonts made), paired run by run with the same window opened late (once
//       every picture is decoded ahead): milliseconds from the command to the end of the first
//       paint, and the ratio first / late;
//   editor_bench_<family> idle [seconds] [runs]  the process's resident memory once it has
//       started and sat idle for `seconds` (no window open), with the default themes, with a
//       panel theme pack of the built-in pictures at 2048 x 2048 (refused), and with one of
//       them at twice their width and height (taken);
//   editor_bench_<family> quit [runs]  milliseconds the program's end takes right after its
//       start (its first idle pass), with the same three panel themes;
//   editor_bench_<family> requests NAME  the requests window NAME sends on opening, in hex;
//   editor_bench_<family> panel [seconds] [runs] [--vs OTHER]  each window that stays open
//       while nothing happens (the front panel on its busiest display page, the meters), and
//       the unit with no window open, left alone with the device's timer ticking as in the
//       program: percent of a core the process spends (the fake unit's side included), and
//       display reads a second.
//
// Under an X server (QT_QPA_PLATFORM=xcb), a first open ends when the window's first paint
// has been handled, which comes from the server after the window is shown.
//
// Every figure is the minimum / median / maximum over the runs, each run a process of its own.
// With --vs, the other build's bench program (the same source built from another commit) runs
// in turn with this one, A B A B, and the ratio this / other is given run by run.
#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QEventLoop>
#include <QLabel>
#include <QPainter>
#include <QProcess>
#include <QTemporaryDir>
#include <QTimer>
#include <algorithm>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <filesystem>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "controls/CComCtrls.h"
#include "controls/CContainerFrame.h"
#include "controls/CPictureCache.h"
#include "controls/CPictureWarmer.h"
#include "EditorBench.h"
#include "Gallery.h"
#include "platform/FirstIdle.h"
#include "platform/Paths.h"
#include "platform/Profile.h"
#include "platform/ResourceModule.h"
#include "ScratchHome.h"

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

// Handles events until `frame` (or a widget in it) has been painted; false when no paint came
// within ten seconds.
bool WaitForFirstPaint(CContainerFrame* frame) {
  struct Watch : QObject {
    QWidget* window = nullptr;
    bool painted = false;
    bool eventFilter(QObject* o, QEvent* e) override {
      if (e->type() == QEvent::Paint && o->isWidgetType() && static_cast<QWidget*>(o)->window() == window)
        painted = true;
      return false;
    }
  } watch;
  watch.window = frame->window();
  qApp->installEventFilter(&watch);
  QElapsedTimer t;
  t.start();
  // The paint is handled inside the call that saw it: once it is seen, it is done.
  while (!watch.painted && t.elapsed() < 10000) QApplication::processEvents(QEventLoop::WaitForMoreEvents, 20);
  qApp->removeEventFilter(&watch);
  return watch.painted;
}

const gallery::Entry* FindEntry(const std::string& name) {
  for (const auto& e : gallery::Entries())
    if (e.name == name) return &e;
  return nullptr;
}

// Opens window `e` and shows it: the milliseconds to the end of its first paint, -1 when it did
// not open or paint.
double OpenTimed(const gallery::Entry& e, CContainerFrame*& frame, double* cpuMs = nullptr) {
  auto threadCpuMs = [] {
    timespec ts{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &ts);
    return static_cast<double>(ts.tv_sec) * 1e3 + static_cast<double>(ts.tv_nsec) / 1e6;
  };
  const double cpuStart = threadCpuMs();
  QElapsedTimer t;
  t.start();
  frame = e.open();
  if (!frame) return -1;
  frame->show();
  if (!WaitForFirstPaint(frame)) return -1;
  if (cpuMs) *cpuMs = threadCpuMs() - cpuStart;
  return static_cast<double>(t.nsecsElapsed()) / 1e6;
}

// One process: window `name` opened once. With `ahead`, the pictures are decoded before.
int OnceOpen(const std::string& name, bool ahead) {
  const gallery::Entry* e = FindEntry(name);
  if (!e) return 1;
  WarmUp();
  editorbench::Prepare();
  if (ahead) {
    // What the program does from its first idle pass: the unit queued its windows' pictures
    // as it installed its themes.
    CPictureWarmer::Start();
    if (!CPictureWarmer::WaitIdle(60000)) return 1;
  }
  const size_t before = editorbench::RequestsSoFar();
  CContainerFrame* frame = nullptr;
  const double ms = OpenTimed(*e, frame);
  if (ms < 0) return 1;
  const size_t requests = editorbench::RequestsSoFar() - before;
  // What closing does itself (the events it leaves behind are the loop's).
  QElapsedTimer c;
  c.start();
  frame->close();
  const double closeMs = static_cast<double>(c.nsecsElapsed()) / 1e6;
  QApplication::processEvents();
  std::printf("%s %.3f %zu %.3f\n", e->name.c_str(), ms, requests, closeMs);
  CPictureWarmer::Stop();
  return 0;
}

// The process's resident memory in MiB.
double ResidentMiB() {
  QFile status(QStringLiteral("/proc/self/status"));
  if (!status.open(QIODevice::ReadOnly)) return -1;
  for (const QByteArray& line : status.readAll().split('\n'))
    if (line.startsWith("VmRSS:")) return line.mid(6).simplified().split(' ').value(0).toDouble() / 1024.0;
  return -1;
}

// Makes the panel theme pack `kind` of the family in `dir` (a folder pack, read as a .rcc file
// is): "large", every picture of the built-in panel theme at 2048 x 2048, mostly one colour as
// such a pack is (a few dozen kilobytes a picture on disk); "fit4x", every picture at twice its
// width and height, the largest a pack may bring. Answers the pack's path; empty on failure.
QString MakePanelPack(const QString& kind, const QString& dir) {
  auto* builtin = dynamic_cast<velmo::FileResourceModule*>(velmo::BuiltinModule(editorbench::PanelPacks().builtin));
  if (!builtin) return {};
  const QString pack = dir + "/" + kind + ".rcc";
  if (!QDir().mkpath(pack + "/bitmap")) return {};
  for (int id : builtin->ImageIds()) {
    const QImage own = builtin->Image(id);
    QImage picture;
    if (kind == "large") {
      picture = QImage(2048, 2048, QImage::Format_RGB32);
      picture.fill(QColor(90, 96, 110));
      QPainter(&picture).drawImage(0, 0, own);
    } else {
      picture = own.scaled(own.size() * 2, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
    }
    if (!picture.save(pack + "/bitmap/" + QString::number(id) + ".png")) return {};
  }
  return pack;
}

// Makes the unit take the panel theme pack at `pack` (made by the parent): it is linked into the
// user's theme folder and named in the unit's profile section, as a pack the user chose.
bool UsePanelPack(const QString& pack) {
  if (pack.isEmpty()) return true;
  const editorbench::PanelPackPlace place = editorbench::PanelPacks();
  const std::string folder = velmo::Paths::DataDir() + "/" + place.folder;
  const std::string link = folder + "/" + QFileInfo(pack).fileName().toStdString();
  std::error_code ec;
  std::filesystem::create_directories(folder, ec);
  std::filesystem::create_directory_symlink(pack.toStdString(), link, ec);
  if (ec) return false;
  velmo::Profile::App().WriteString(place.unit, "theme", link);
  return true;
}

// One process as the program starts: a main window that paints; at the first idle pass after
// its paint, what the program does there (the units started and their themes installed, the
// browser's listing of their memory), then what it does at the idle pass after the tree was
// painted with the units, a few milliseconds later (the picture warmer let go, the editors'
// fonts made), then `then` in the same pass. Answers what `then` answers.
int AfterStart(const QString& pack, const std::function<int()>& then) {
  if (!UsePanelPack(pack)) return 1;
  QLabel window(QStringLiteral("Velmo"));
  window.resize(480, 320);
  int rc = 1;
  QEventLoop loop;
  velmo::FirstIdleAfterPaint::Run(&window, [&] {
    gallery::SetUpFamily();
    editorbench::Prepare();
    CPictureWarmer::Start();
    CComCtrls::GetFontManager();
    rc = then();
    loop.quit();
  });
  window.show();
  QTimer::singleShot(30000, &loop, &QEventLoop::quit);
  loop.exec();
  return rc;
}

// Window `name` opened right after the start, or once every picture is decoded ahead.
int OnceAfterStart(const std::string& name, bool late, const QString& pack) {
  const gallery::Entry* e = FindEntry(name);
  if (!e) return 1;
  return AfterStart(pack, [&] {
    if (late && !CPictureWarmer::WaitIdle(60000)) return 1;
    CContainerFrame* frame = nullptr;
    double openCpuMs = 0;
    const double ms = OpenTimed(*e, frame, &openCpuMs);
    if (ms < 0) return 1;
    // Then the processor time the window's own thread spent on it, which the load of the
    // machine leaves alone (the wall time includes waits for a processor).
    std::printf("%s %.3f %.3f\n", name.c_str(), ms, openCpuMs);
    frame->close();
    CPictureWarmer::Stop();
    return 0;
  });
}

// The resident memory once the program has sat idle for `seconds` after its start.
int OnceIdle(double seconds, const QString& pack, const std::string& label) {
  return AfterStart(pack, [&] {
    gallery::Settle(static_cast<int>(seconds * 1000));
    if (!CPictureWarmer::WaitIdle(0)) return 1;
    std::printf("%s %.2f %.2f\n", label.c_str(), ResidentMiB(),
                static_cast<double>(CPictureCache::Instance().Bytes()) / (1024.0 * 1024.0));
    CPictureWarmer::Stop();
    return 0;
  });
}

// What the program's end takes right after its start: the warmer is ended, then the units.
int OnceQuit(const QString& pack, const std::string& label) {
  return AfterStart(pack, [&] {
    QElapsedTimer t;
    t.start();
    CPictureWarmer::Stop();
    const double stopMs = static_cast<double>(t.nsecsElapsed()) / 1e6;
    gallery::TearDownFamily();
    std::printf("%s %.3f %.3f\n", label.c_str(), static_cast<double>(t.nsecsElapsed()) / 1e6, stopMs);
    return 0;
  });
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

// One process: window `name` (none for "-") left alone for `seconds`.
int OncePanel(double seconds, const std::string& name) {
  WarmUp();
  CContainerFrame* frame = nullptr;
  if (name != "-") {
    const gallery::Entry* e = FindEntry(name);
    if (!e || !(frame = e->open())) return 1;
    frame->show();
    frame->activateWindow();
  }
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
  std::printf("%s %.3f %.2f\n", frame ? name.c_str() : "no-window", 100.0 * (CpuSeconds() - cpu) / w,
              static_cast<double>(editorbench::DisplayReadsSoFar() - before) / w);
  return 0;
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

using Values = std::map<std::string, std::vector<double>>;

// Runs `program` with `args`; each output line is a name and its values.
bool RunChild(const QString& program, const QStringList& args, Values& out) {
  QProcess p;
  p.setProcessChannelMode(QProcess::ForwardedErrorChannel);
  p.start(program, args);
  if (!p.waitForFinished(300000) || p.exitStatus() != QProcess::NormalExit || p.exitCode() != 0) return false;
  for (const QByteArray& line : p.readAllStandardOutput().split('\n')) {
    const QList<QByteArray> f = line.simplified().split(' ');
    if (f.size() < 2) continue;
    std::vector<double>& v = out[f[0].toStdString()];
    for (qsizetype i = 1; i < f.size(); ++i) v.push_back(f[i].toDouble());
  }
  return true;
}

struct Column {
  const char* label;
  const char* format;
};

// Runs every job (the arguments of one child process) `runs` times, this build and the other
// in turn, after one round that warms the caches and is not counted.
int Parent(const std::vector<Column>& columns, const std::vector<QStringList>& jobs, int runs, const QString& other) {
  const QString self = QCoreApplication::applicationFilePath();
  std::map<std::string, std::vector<Figures>> figures;  // every value of every line
  std::vector<std::string> order;
  for (int r = 0; r < runs + 1; ++r) {
    for (const QStringList& childArgs : jobs) {
      Values a, b;
      if (!RunChild(self, childArgs, a)) {
        std::fprintf(stderr, "a run of %s %s failed\n", qPrintable(self), qPrintable(childArgs.join(' ')));
        return 1;
      }
      if (!other.isEmpty() && !RunChild(other, childArgs, b)) {
        std::fprintf(stderr, "a run of %s %s failed\n", qPrintable(other), qPrintable(childArgs.join(' ')));
        return 1;
      }
      if (r == 0) {
        for (const auto& [name, v] : a)
          if (std::find(order.begin(), order.end(), name) == order.end()) order.push_back(name);
        continue;
      }
      for (const auto& [name, v] : a) {
        std::vector<Figures>& f = figures[name];
        f.resize(columns.size());
        const auto it = b.find(name);
        for (size_t i = 0; i < columns.size() && i < v.size(); ++i) {
          f[i].a.push_back(v[i]);
          if (it == b.end() || i >= it->second.size()) continue;
          f[i].b.push_back(it->second[i]);
          if (it->second[i] > 0) f[i].ratio.push_back(v[i] / it->second[i]);
        }
      }
    }
  }
  std::printf("%d runs, min / median / max%s\n", runs, other.isEmpty() ? "" : "; B is the other build, ratio A/B");
  for (const std::string& name : order) {
    const std::vector<Figures>& f = figures[name];
    for (size_t i = 0; i < columns.size() && i < f.size(); ++i) {
      if (f[i].a.empty()) continue;
      std::printf("%-26s %-16s %-26s", i == 0 ? name.c_str() : "", columns[i].label,
                  Spread(f[i].a, columns[i].format).c_str());
      if (!other.isEmpty())
        std::printf("  B %-26s  ratio %s", Spread(f[i].b, columns[i].format).c_str(),
                    Spread(f[i].ratio, "%.2f").c_str());
      std::printf("\n");
    }
  }
  return 0;
}

// Runs each pair of jobs `runs` times, A then B, after one round that warms the caches and is
// not counted; each job prints one line, a name and its value. Gives A, B and A / B run by run.
int PairedParent(const std::vector<std::pair<QStringList, QStringList>>& pairs, int runs, const char* what,
                 const char* format) {
  const QString self = QCoreApplication::applicationFilePath();
  std::map<std::string, Figures> figures;
  std::vector<std::string> order;
  for (int r = 0; r < runs + 1; ++r) {
    for (const auto& [jobA, jobB] : pairs) {
      Values a, b;
      for (auto [job, out] : {std::pair{&jobA, &a}, std::pair{&jobB, &b}})
        if (!RunChild(self, *job, *out) || out->empty()) {
          std::fprintf(stderr, "a run of %s %s failed\n", qPrintable(self), qPrintable(job->join(' ')));
          return 1;
        }
      const std::string name = a.begin()->first;
      if (r == 0) {
        order.push_back(name);
        continue;
      }
      Figures& f = figures[name];
      const double va = a.begin()->second[0], vb = b.begin()->second[0];
      f.a.push_back(va);
      f.b.push_back(vb);
      if (vb > 0) f.ratio.push_back(va / vb);
    }
  }
  std::printf("%d runs, min / median / max; A and B in turn, ratio A/B run by run (%s)\n", runs, what);
  for (const std::string& name : order) {
    const Figures& f = figures[name];
    std::printf("%-26s A %-26s  B %-26s  ratio %s\n", name.c_str(), Spread(f.a, format).c_str(),
                Spread(f.b, format).c_str(), Spread(f.ratio, "%.2f").c_str());
  }
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  if (!qEnvironmentVariableIsSet("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  std::vector<std::string> args(argv + 1, argv + argc);
  const bool afterStart = !args.empty() && (args[0] == "--once-first" || args[0] == "--once-late" ||
                                            args[0] == "--once-idle" || args[0] == "--once-quit");
  if (!args.empty() && (args[0] == "--once-open" || args[0] == "--once-panel" || args[0] == "requests" || afterStart)) {
    velmo::test::ScratchHome home("velmo-bench");
    QApplication app(argc, argv);
    CComCtrls::Init();
    const std::string arg1 = args.size() > 1 ? args[1] : std::string();
    if (afterStart) {
      // The units start at the first idle pass, as in the program. The pack, when one is
      // given, comes last.
      const size_t packAt = args[0] == "--once-quit" ? 1 : 2;
      const QString pack = args.size() > packAt ? QString::fromStdString(args[packAt]) : QString();
      const std::string label =
          pack.isEmpty() ? "default-themes" : QFileInfo(pack).completeBaseName().toStdString() + "-pack";
      int rc = 1;
      if (args[0] == "--once-idle") rc = OnceIdle(std::stod(arg1), pack, label);
      else if (args[0] == "--once-quit") rc = OnceQuit(pack, label);
      else rc = OnceAfterStart(arg1, args[0] == "--once-late", pack);
      gallery::TearDownFamily();
      CComCtrls::Shutdown();
      return rc;
    }
    gallery::SetUpFamily();
    int rc = 1;
    if (args[0] == "--once-open") rc = OnceOpen(arg1, args.size() > 2 && args[2] == "--ahead");
    else if (args[0] == "requests") rc = ListRequests(arg1);
    else rc = OncePanel(arg1.empty() ? 3.0 : std::stod(arg1), args.size() > 2 ? args[2] : std::string("-"));
    gallery::TearDownFamily();
    CComCtrls::Shutdown();
    return rc;
  }
  QCoreApplication app(argc, argv);
  QString other;
  bool ahead = false;
  std::vector<std::string> plain;
  for (size_t i = 0; i < args.size(); ++i) {
    if (args[i] == "--vs" && i + 1 < args.size()) other = QString::fromStdString(args[++i]);
    else if (args[i] == "--ahead") ahead = true;
    else plain.push_back(args[i]);
  }
  const QString mode = plain.empty() ? QStringLiteral("open") : QString::fromStdString(plain[0]);
  std::vector<QStringList> jobs;
  if (mode == "open") {
    const int runs = plain.size() > 1 ? std::stoi(plain[1]) : 7;
    for (const auto& e : gallery::Entries()) {
      QStringList job{QStringLiteral("--once-open"), QString::fromStdString(e.name)};
      if (ahead) job << QStringLiteral("--ahead");
      jobs.push_back(job);
    }
    return Parent({{"first open ms", "%.1f"}, {"requests", "%.0f"}, {"close ms", "%.1f"}}, jobs, runs, other);
  }
  if (mode == "panel") {
    const QString seconds = plain.size() > 1 ? QString::fromStdString(plain[1]) : QStringLiteral("3");
    const int runs = plain.size() > 2 ? std::stoi(plain[2]) : 5;
    for (const std::string& name : editorbench::IdleWindowNames())
      jobs.push_back({QStringLiteral("--once-panel"), seconds, QString::fromStdString(name)});
    jobs.push_back({QStringLiteral("--once-panel"), seconds, QStringLiteral("-")});
    return Parent({{"cpu % of a core", "%.2f"}, {"display reads/s", "%.1f"}}, jobs, runs, other);
  }
  if (mode == "first" || mode == "idle" || mode == "quit") {
    // The packs the children take, made once here.
    QTemporaryDir packs;
    if (!packs.isValid()) return 1;
    std::map<QString, QString> made;
    for (const QString& kind : {QStringLiteral("large"), QStringLiteral("fit4x")})
      if ((made[kind] = MakePanelPack(kind, packs.path())).isEmpty()) {
        std::fprintf(stderr, "the %s pack could not be made\n", qPrintable(kind));
        return 1;
      }
    std::vector<std::pair<QStringList, QStringList>> pairs;
    if (mode == "first") {
      int runs = 7;
      QString pack;
      for (size_t i = 1; i < plain.size(); ++i) {
        if (plain[i] == "--pack" && i + 1 < plain.size()) pack = made[QString::fromStdString(plain[++i])];
        else runs = std::stoi(plain[i]);
      }
      for (const auto& e : gallery::Entries()) {
        QStringList first{QStringLiteral("--once-first"), QString::fromStdString(e.name)};
        QStringList late{QStringLiteral("--once-late"), QString::fromStdString(e.name)};
        if (!pack.isEmpty()) first << pack, late << pack;
        pairs.push_back({first, late});
      }
      return PairedParent(pairs, runs, "A opened at the first idle pass, B once every picture is decoded", "%.1f ms");
    }
    if (mode == "idle") {
      const QString seconds = plain.size() > 1 ? QString::fromStdString(plain[1]) : QStringLiteral("2");
      const int runs = plain.size() > 2 ? std::stoi(plain[2]) : 5;
      for (const QString& kind : {made["large"], made["fit4x"]})
        pairs.push_back({{QStringLiteral("--once-idle"), seconds, kind}, {QStringLiteral("--once-idle"), seconds}});
      return PairedParent(pairs, runs, "resident MiB at idle: A with the pack, B with the default themes", "%.1f");
    }
    const int runs = plain.size() > 1 ? std::stoi(plain[1]) : 7;
    for (const QString& kind : {made["large"], made["fit4x"]})
      pairs.push_back({{QStringLiteral("--once-quit"), kind}, {QStringLiteral("--once-quit")}});
    return PairedParent(pairs, runs, "ms of the end right after the start: A with the pack, B with the default themes",
                        "%.1f");
  }
  std::fprintf(stderr,
               "usage: %s open [runs] [--ahead] | panel [seconds] [runs] (and --vs OTHER-BENCH) | requests NAME"
               " | first [runs] [--pack large|fit4x] | idle [seconds] [runs] | quit [runs]\n",
               argv[0]);
  return 2;
}
