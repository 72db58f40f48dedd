#pragma once
// The figures of a transfer benchmark: the seconds of every round by name, paired run by run
// (the i-th round of "upload plain" with the i-th of "upload popup"), and the popup's paints. A
// round that failed measured nothing: it is kept only as a gap, so that it enters no median
// and no ratio, and the pairs after it stay paired.
#include <algorithm>
#include <cstdio>
#include <map>
#include <optional>
#include <string>
#include <vector>

class TransferRuns {
 public:
  // One round: its seconds, whether it did what it should, and (popup rounds) the popup's
  // paints and whether it was up at the end.
  void Add(const std::string& name, double seconds, bool ok, int paints = -1, bool shown = true) {
    mRounds[name].push_back(ok ? Round{seconds, paints, shown} : std::optional<Round>());
  }

  // Median MB/s of each way with the popup shown and of the plain copy, and the ratio plain /
  // popup run by run over the rounds where both went well: min / median / max.
  std::string Summary(double totalBytes, const std::string& platform) const {
    const double mb = totalBytes / 1e6;
    std::string out;
    for (const char* dir : {"upload", "download"}) {
      const auto mi = mRounds.find(std::string(dir) + " popup"), pi = mRounds.find(std::string(dir) + " plain");
      if (mi == mRounds.end() || pi == mRounds.end()) continue;
      const std::vector<std::optional<Round>>&popup = mi->second, &plain = pi->second;
      std::vector<double> ratio, popupSeconds, plainSeconds, paints;
      bool shown = true;
      size_t failed = 0;
      for (const auto& r : popup) {
        if (!r) continue;
        popupSeconds.push_back(r->seconds);
        if (r->paints >= 0) paints.push_back(r->paints);
        shown = shown && r->shown && r->paints > 0;
      }
      for (const auto& r : plain)
        if (r) plainSeconds.push_back(r->seconds);
      for (size_t i = 0; i < std::max(popup.size(), plain.size()); ++i) {
        const bool both = i < popup.size() && i < plain.size() && popup[i] && plain[i];
        if (!both) ++failed;
        else if (popup[i]->seconds > 0) ratio.push_back(plain[i]->seconds / popup[i]->seconds);
      }
      std::sort(ratio.begin(), ratio.end());
      const std::string left = failed ? ", " + std::to_string(failed) + " with a failed round left out" : "";
      char line[512];
      if (ratio.empty()) {
        std::snprintf(line, sizeof line, "  %-8s no pair of rounds went well: no figure%s\n", dir, left.c_str());
      } else {
        std::snprintf(line, sizeof line,
                      "  %-8s with popup %8.1f MB/s   plain copy %8.1f MB/s   ratio %.2f / %.2f / %.2f (min / median /"
                      " max, %zu pairs%s)   popup paints %.0f, %s\n",
                      dir, mb / Median(popupSeconds), mb / Median(plainSeconds), ratio.front(), Median(ratio),
                      ratio.back(), ratio.size(), left.c_str(), Median(paints),
                      shown ? "shown in every run" : "NOT SHOWN in some run");
      }
      out += line;
    }
    if (out.empty()) return out;  // no transfer ran
    return "\n64 MiB each way on the " + platform +
           " platform, plain and popup runs in turn (a shared machine is noisy: compare medians):\n" + out;
  }

 private:
  struct Round {
    double seconds;
    int paints;
    bool shown;
  };
  static double Median(std::vector<double> v) {
    if (v.empty()) return 0;
    std::sort(v.begin(), v.end());
    const size_t n = v.size();
    return n % 2 ? v[n / 2] : (v[n / 2 - 1] + v[n / 2]) / 2;
  }
  std::map<std::string, std::vector<std::optional<Round>>> mRounds;
};
