#pragma once
// "Save to PC ..." of many small files, timed against a plain write of the same bytes, for the
// transfer benchmarks of both families. Each round writes the files plainly (open, write,
// close, one by one) into a fresh folder and then saves them through the program into another
// fresh folder: plain and save runs take turns, so each save is paired with the plain write
// just before it. The summary gives, per case, the medians, the ratio save / plain run by run
// (min / median / max), the busy popup's paints in a save (it paints once when it comes up,
// once more when the window system shows it, then at most once per 50 ms), and the machine's
// load.
#include <benchmark/benchmark.h>
#include <stdlib.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <functional>
#include <map>
#include <string>
#include <system_error>
#include <vector>

#include "PopupProbe.h"
#include "framework/CFile.h"

namespace savebench {

constexpr size_t kFiles = 1000;
constexpr size_t kFileBytes = 16 * 1024;

// The bytes of file `i`: the same in the plain write and on the unit.
inline std::vector<uint8_t> FileBytes(size_t i) {
  std::vector<uint8_t> b(kFileBytes);
  for (size_t k = 0; k < b.size(); ++k) b[k] = static_cast<uint8_t>((k + i) * 2654435761u >> 24);
  return b;
}

inline std::string FileName(size_t i) { return "F" + std::to_string(100000 + i) + ".WAV"; }

// A folder made afresh (emptied when it was there).
inline std::string FreshFolder(const std::string& path) {
  std::error_code ec;
  std::filesystem::remove_all(path, ec);
  std::filesystem::create_directories(path, ec);
  return path;
}

// Every regular file below `folder` (hidden ones too) and whether each has kFileBytes bytes.
inline bool HoldsTheFiles(const std::string& folder, size_t expected) {
  size_t files = 0;
  std::error_code ec;
  for (const auto& e : std::filesystem::recursive_directory_iterator(folder, ec)) {
    if (!e.is_regular_file()) continue;
    ++files;
    if (e.file_size() != kFileBytes) return false;
  }
  return files == expected;
}

inline double Since(std::chrono::steady_clock::time_point t0) {
  return std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
}

inline std::string Load() {
  double avg[3] = {};
  if (getloadavg(avg, 3) != 3) return "load unknown";
  char text[64];
  std::snprintf(text, sizeof text, "load %.2f %.2f %.2f", avg[0], avg[1], avg[2]);
  return text;
}

class Runs {
 public:
  // One round of a case: the plain write, then the save with the popup's paints.
  void Add(const std::string& name, double plain, double save, int paints) {
    Case& c = mCases[name];
    c.plain.push_back(plain);
    c.save.push_back(save);
    c.paints.push_back(paints);
    if (mLoadBefore.empty()) mLoadBefore = Load();
  }
  void Fail(const std::string& name, const std::string& why) {
    mFailed = true;
    std::fprintf(stderr, "%s: %s\n", name.c_str(), why.c_str());
  }
  bool Failed() const { return mFailed; }

  void Print() const {
    if (mCases.empty()) return;
    std::printf(
        "\n\"Save to PC\" of %zu files of %zu KiB against a plain write of the same bytes (%s before, %s after):\n",
        kFiles, kFileBytes / 1024, mLoadBefore.c_str(), Load().c_str());
    for (const auto& [name, c] : mCases) {
      std::vector<double> ratio;
      for (size_t i = 0; i < std::min(c.plain.size(), c.save.size()); ++i)
        if (c.plain[i] > 0) ratio.push_back(c.save[i] / c.plain[i]);
      std::sort(ratio.begin(), ratio.end());
      std::vector<double> paints(c.paints.begin(), c.paints.end());
      std::printf(
          "  %-16s save %7.1f ms   plain %7.1f ms   save / plain %.2f / %.2f / %.2f (min / median / max, %zu pairs)"
          "   popup paints %.0f a save (max %.0f)\n",
          name.c_str(), Median(c.save) * 1e3, Median(c.plain) * 1e3, ratio.empty() ? 0.0 : ratio.front(), Median(ratio),
          ratio.empty() ? 0.0 : ratio.back(), ratio.size(), Median(paints),
          paints.empty() ? 0.0 : *std::max_element(paints.begin(), paints.end()));
    }
  }

 private:
  struct Case {
    std::vector<double> plain, save;
    std::vector<int> paints;
  };
  static double Median(std::vector<double> v) {
    if (v.empty()) return 0;
    std::sort(v.begin(), v.end());
    const size_t n = v.size();
    return n % 2 ? v[n / 2] : (v[n / 2 - 1] + v[n / 2]) / 2;
  }
  std::map<std::string, Case> mCases;
  std::string mLoadBefore;
  bool mFailed = false;
};

// The plain write of the files a case saves: each opened, written and closed.
inline double PlainWrite(const std::string& folder) {
  std::vector<std::vector<uint8_t>> bytes;
  bytes.reserve(kFiles);
  for (size_t i = 0; i < kFiles; ++i) bytes.push_back(FileBytes(i));
  const auto t0 = std::chrono::steady_clock::now();
  for (size_t i = 0; i < kFiles; ++i) {
    CFile f;
    if (!f.Open(folder + "/" + FileName(i), CFile::modeCreate | CFile::modeReadWrite)) return -1;
    f.Write(bytes[i].data(), static_cast<uint32_t>(bytes[i].size()));
    f.Close();
  }
  return Since(t0);
}

// One round of a case: `save` saves the files into the folder it is given (answers false when
// the program said the save failed).
inline void Round(benchmark::State& state, Runs& runs, PopupProbe& probe, const std::string& name,
                  const std::string& scratch, const std::function<bool(const std::string&)>& save) {
  for (auto _ : state) {
    const double plain = PlainWrite(FreshFolder(scratch + "/plain"));
    const std::string dest = FreshFolder(scratch + "/saved");
    probe.Begin();
    const auto t0 = std::chrono::steady_clock::now();
    const bool ok = save(dest);
    const double seconds = Since(t0);
    probe.End();
    state.SetIterationTime(seconds);
    PopupProbe::Settle();
    if (plain < 0 || !ok || !HoldsTheFiles(dest, kFiles)) {
      runs.Fail(name, "the save did not write every file whole");
      state.SkipWithError("save failed");
      continue;
    }
    runs.Add(name, plain, seconds, probe.Paints());
  }
}

}  // namespace savebench
