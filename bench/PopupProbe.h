#pragma once
// What a transfer benchmark needs to time a transfer as the program runs it: a main window on
// screen (the busy popup is centred over it), the popup's paints counted while a transfer runs,
// and the times of every run kept so that the summary gives medians, paired run by run.
#include <benchmark/benchmark.h>

#include <QApplication>
#include <QEvent>
#include <QGuiApplication>
#include <QMainWindow>
#include <QStatusBar>
#include <QWidget>
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <map>
#include <functional>
#include <string>
#include <utility>
#include <vector>

class PopupProbe : public QObject {
 public:
  static constexpr const char* kPopupTitle = "Velmo is busy...";

  PopupProbe() {
    mMain.setWindowTitle(QStringLiteral("Velmo"));
    mMain.resize(800, 560);
    mMain.statusBar()->showMessage(QStringLiteral("Ready"));
    mMain.show();
    mMain.activateWindow();
    QApplication::setActiveWindow(&mMain);
    QCoreApplication::processEvents();
    qApp->installEventFilter(this);
  }
  ~PopupProbe() override { qApp->removeEventFilter(this); }

  // Starts counting the popup's paints for one transfer.
  void Begin() {
    mPaints = 0;
    mShownAtEnd = false;
  }
  // Ends the count; the popup closes by timer after a transfer, so it must still be up here.
  void End() {
    for (QWidget* w : QApplication::topLevelWidgets())
      if (w->isVisible() && w->windowTitle() == QLatin1String(kPopupTitle)) mShownAtEnd = true;
  }
  int Paints() const { return mPaints; }
  bool ShownAtEnd() const { return mShownAtEnd; }
  // Lets the popup's close timer run, as the event loop does between two user actions.
  static void Settle() {
    const auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(150);
    while (std::chrono::steady_clock::now() < until) QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
  }

 protected:
  bool eventFilter(QObject* o, QEvent* e) override {
    if (e->type() == QEvent::Paint && o->isWidgetType()) {
      QWidget* w = static_cast<QWidget*>(o);
      if (w->isWindow() && w->windowTitle() == QLatin1String(kPopupTitle)) ++mPaints;
    }
    return false;
  }

 private:
  QMainWindow mMain;
  int mPaints = 0;
  bool mShownAtEnd = false;
};

// Seconds of every run by name, and popup paints by name.
class TransferRuns {
 public:
  void Add(const std::string& name, double seconds, int paints = -1) {
    mSeconds[name].push_back(seconds);
    if (paints >= 0) mPaints[name].push_back(paints);
  }
  void AddShown(const std::string& name, bool shown) {
    mShown[name] = mShown.count(name) ? mShown[name] && shown : shown;
  }

  // Median MB/s of each way with the popup shown and of the plain copy, and the ratio plain /
  // popup run by run (each popup run right after its plain run): min / median / max.
  void Print(double totalBytes) const {
    const double mb = totalBytes / 1e6;
    std::printf(
        "\n64 MiB each way on the %s platform, plain and popup runs in turn (a shared machine is noisy:"
        " compare medians):\n",
        qPrintable(QGuiApplication::platformName()));
    for (const char* dir : {"upload", "download"}) {
      const std::string m = std::string(dir) + " popup", p = std::string(dir) + " plain";
      auto mi = mSeconds.find(m), pi = mSeconds.find(p);
      if (mi == mSeconds.end() || pi == mSeconds.end()) continue;
      std::vector<double> ratio;
      for (size_t i = 0; i < std::min(mi->second.size(), pi->second.size()); ++i)
        if (mi->second[i] > 0) ratio.push_back(pi->second[i] / mi->second[i]);
      std::sort(ratio.begin(), ratio.end());
      const auto paints = mPaints.find(m);
      const auto shown = mShown.find(m);
      std::printf(
          "  %-8s with popup %8.1f MB/s   plain copy %8.1f MB/s   ratio %.2f / %.2f / %.2f (min / median / max,"
          " %zu pairs)   popup paints %.0f, %s\n",
          dir, mb / Median(mi->second), mb / Median(pi->second), ratio.empty() ? 0.0 : ratio.front(), Median(ratio),
          ratio.empty() ? 0.0 : ratio.back(), ratio.size(), paints == mPaints.end() ? 0.0 : Median(paints->second),
          shown != mShown.end() && shown->second ? "shown in every run" : "NOT SHOWN in some run");
    }
  }

 private:
  template <class T>
  static double Median(std::vector<T> v) {
    if (v.empty()) return 0;
    std::sort(v.begin(), v.end());
    const size_t n = v.size();
    return n % 2 ? double(v[n / 2]) : (double(v[n / 2 - 1]) + double(v[n / 2])) / 2;
  }
  std::map<std::string, std::vector<double>> mSeconds;
  std::map<std::string, std::vector<int>> mPaints;
  std::map<std::string, bool> mShown;
};

// Registers `runs` rounds of the given benchmarks, one iteration each, in turn (A B A B ...):
// a plain copy and the manager's transfer that follows it see the same state of the machine.
inline void RegisterInterleaved(int runs,
                                const std::vector<std::pair<std::string, void (*)(benchmark::State&)>>& benches) {
  for (int run = 0; run < runs; ++run)
    for (const auto& [name, fn] : benches)
      benchmark::RegisterBenchmark((name + "/round:" + std::to_string(run)).c_str(), fn)
          ->UseManualTime()
          ->Unit(benchmark::kMillisecond)
          ->Iterations(1);
}
