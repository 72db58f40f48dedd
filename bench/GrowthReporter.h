#pragma once
// A console reporter that also keeps each benchmark's time per iteration, so that a benchmark
// program can print, in the same run, how a cost grows with the size it was measured at.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <map>
#include <string>
#include <vector>

class GrowthReporter : public benchmark::ConsoleReporter {
 public:
  void ReportRuns(const std::vector<Run>& runs) override {
    for (const Run& r : runs)
      if (r.run_type == Run::RT_Iteration && r.iterations > 0) {
        // Processor time: the figures stay comparable on a machine busy with other work.
        std::string key = r.run_name.function_name;
        if (!r.run_name.args.empty()) key += "/" + r.run_name.args;
        mTimes[key] = r.GetAdjustedCPUTime();
      }
    ConsoleReporter::ReportRuns(runs);
  }
  // Seconds (in the benchmark's unit) of "name/arg", or 0 when it did not run.
  double Time(const std::string& name, long arg) const {
    auto it = mTimes.find(name + "/" + std::to_string(arg));
    return it == mTimes.end() ? 0 : it->second;
  }
  double Time(const std::string& name) const {
    auto it = mTimes.find(name);
    return it == mTimes.end() ? 0 : it->second;
  }
  // Prints (t(big) / t(small)) / (big / small): about 1 when the cost grows linearly, about
  // big/small when it grows with the square.
  void PrintGrowth(const std::string& name, long small, long big) const {
    const double ts = Time(name, small), tb = Time(name, big);
    if (ts <= 0 || tb <= 0) return;
    std::printf("growth %-34s %7ld -> %7ld items: %.2f (1 = linear)\n", name.c_str(), small, big,
                (tb / ts) / (static_cast<double>(big) / static_cast<double>(small)));
  }
  void PrintRatio(const std::string& label, const std::string& a, const std::string& b) const {
    const double ta = Time(a), tb = Time(b);
    if (ta <= 0 || tb <= 0) return;
    std::printf("ratio  %-34s %.2f\n", label.c_str(), ta / tb);
  }

 private:
  std::map<std::string, double> mTimes;
};
