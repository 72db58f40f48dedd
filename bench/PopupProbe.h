#pragma once
// What a transfer benchmark needs to time a transfer as the program runs it: a main window on
// screen (the busy popup is centred over it), the popup's paints counted while a transfer runs,
// and the times of every round kept (TransferRuns.h) so that the summary gives medians, paired
// run by run.
#include <benchmark/benchmark.h>

#include <QApplication>
#include <QEvent>
#include <QGuiApplication>
#include <QMainWindow>
#include <QStatusBar>
#include <QWidget>
#include <chrono>
#include <string>
#include <utility>
#include <vector>

#include "BenchFailures.h"
#include "TransferRuns.h"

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

// One round of a plain copy: its time, and what failed (empty: nothing). A failed round is
// named, makes the program's exit status non-zero and enters no figure.
inline void RecordPlain(benchmark::State& state, TransferRuns& runs, const char* name, double seconds,
                        const std::string& failure) {
  state.SetIterationTime(seconds);
  runs.Add(name, seconds, failure.empty());
  if (!failure.empty()) gBenchFailures.Fail(state, failure);
}

// One round of a transfer through the manager, whose busy popup is up and painting over the
// main window for the whole transfer, as in the program.
inline void RecordPopup(benchmark::State& state, TransferRuns& runs, PopupProbe& probe, const char* name,
                        double seconds, const std::string& failure) {
  probe.End();
  state.SetIterationTime(seconds);
  runs.Add(name, seconds, failure.empty(), probe.Paints(), probe.ShownAtEnd());
  if (!failure.empty()) gBenchFailures.Fail(state, failure);
  // The popup closes on its timer once the event loop runs again, as between two transfers.
  PopupProbe::Settle();
}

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
