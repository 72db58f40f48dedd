#pragma once
// A benchmark whose operation failed measured nothing: each failure is named on the console
// and makes the program's exit status non-zero, and the summaries leave the failed rounds out
// of their figures.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <string>
#include <vector>

class BenchFailures {
 public:
  // Marks the running benchmark failed, saying what failed.
  void Fail(benchmark::State& state, const std::string& what) {
    state.SkipWithError(what.c_str());
    mFailures.push_back(what);
  }
  // Prints every failure; the exit status for main: 0 when nothing failed, else 1.
  int ExitStatus() const {
    for (const std::string& f : mFailures) std::fprintf(stderr, "FAILED: %s\n", f.c_str());
    if (!mFailures.empty())
      std::fprintf(stderr, "%zu benchmark run(s) failed and are left out of the figures\n", mFailures.size());
    return mFailures.empty() ? 0 : 1;
  }

 private:
  std::vector<std::string> mFailures;
};

inline BenchFailures gBenchFailures;
