#pragma once
// A console reporter that also keeps each benchmark's time per iteration, run by run, so that a
// benchmark program can print, in the same run, how a cost grows with the size it was measured
// at, with the spread of that figure over the runs (register the benchmarks with Repetitions:
// run i of one size is paired with run i of the other).
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdio>
#include <map>
#include <string>
#include <vector>

class GrowthReporter : public benchmark::ConsoleReporter {
 public:
  void ReportRuns(const std::vector<Run>& runs) override {
    for (const Run& r : runs)
      if (r.run_type == Run::RT_Iteration) {
        // Processor time: the figures stay comparable on a machine busy with other work. A run
        // that failed measured nothing: it stays a gap, so that the runs after it keep their
        // pairs and it enters no figure.
        std::string key = r.run_name.function_name;
        if (!r.run_name.args.empty()) key += "/" + r.run_name.args;
        mTimes[key].push_back(r.error_occurred || r.iterations <= 0 ? kFailed : r.GetAdjustedCPUTime());
      }
    ConsoleReporter::ReportRuns(runs);
  }
  // The median time (in the benchmark's unit) of "name/arg", or 0 when it did not run.
  double Time(const std::string& name, long arg) const { return Time(name + "/" + std::to_string(arg)); }
  double Time(const std::string& name) const {
    auto it = mTimes.find(name);
    if (it == mTimes.end()) return 0;
    std::vector<double> good;
    for (double t : it->second)
      if (t != kFailed) good.push_back(t);
    return good.empty() ? 0 : Median(good);
  }
  // Prints (t(big) / t(small)) / (big / small), run by run: about 1 when the cost grows
  // linearly, about big/small when it grows with the square.
  void PrintGrowth(const std::string& name, long small, long big) const {
    const double scale = static_cast<double>(big) / static_cast<double>(small);
    const std::vector<double> g =
        Pairwise(name + "/" + std::to_string(big), name + "/" + std::to_string(small), 1.0 / scale);
    if (g.empty()) return;
    char label[120];
    std::snprintf(label, sizeof label, "%s %ld -> %ld items", name.c_str(), small, big);
    Print("growth", label, g, " (1 = linear)");
  }
  // Prints t(a) / t(b), run by run.
  void PrintRatio(const std::string& label, const std::string& a, const std::string& b) const {
    const std::vector<double> r = Pairwise(a, b, 1.0);
    if (!r.empty()) Print("ratio ", label.c_str(), r, "");
  }

 private:
  static constexpr double kFailed = -1;
  static double Median(std::vector<double> v) {
    std::sort(v.begin(), v.end());
    return v[(v.size() - 1) / 2];
  }
  std::vector<double> Pairwise(const std::string& a, const std::string& b, double factor) const {
    std::vector<double> out;
    auto ia = mTimes.find(a), ib = mTimes.find(b);
    if (ia == mTimes.end() || ib == mTimes.end()) return out;
    for (size_t i = 0; i < std::min(ia->second.size(), ib->second.size()); ++i)
      if (ia->second[i] != kFailed && ib->second[i] > 0) out.push_back(ia->second[i] / ib->second[i] * factor);
    return out;
  }
  static void Print(const char* what, const char* label, std::vector<double> v, const char* note) {
    std::sort(v.begin(), v.end());
    std::printf("%s %-52s median %.2f, min %.2f, max %.2f over %zu runs%s\n", what, label, Median(v), v.front(),
                v.back(), v.size(), note);
  }
  std::map<std::string, std::vector<double>> mTimes;
};
