#pragma once
// A unit unplugged in the middle of a save to the computer, as the end-to-end suites of both
// families drive it: the unit goes once the save's first file is whole, and its one box then
// names every file of the batch that did not reach the computer.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <functional>
#include <string>
#include <thread>
#include <vector>

#include "TestEnv.h"

namespace velmo::test {

// Whether `dir` holds a hidden file (a file is written under a hidden name until it is whole)
// or, with `hidden` false, a whole one.
inline bool HoldsFile(const std::string& dir, bool hidden) {
  const std::vector<std::string> names = FileNames(dir);
  return std::any_of(names.begin(), names.end(),
                     [hidden](const std::string& n) { return n.starts_with(".") == hidden; });
}

// Runs `unplug` on a thread of its own as soon as `dir` holds a whole file (after 30 s at the
// latest); the caller joins it once the save is over.
inline std::thread UnplugOnceAFileIsSaved(const std::string& dir, std::function<void()> unplug) {
  return std::thread([dir, unplug = std::move(unplug)] {
    const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(30);
    while (std::chrono::steady_clock::now() < until && !HoldsFile(dir, false))
      std::this_thread::sleep_for(std::chrono::milliseconds(1));
    unplug();
  });
}

// `batch` holds the files of the save in its order, all in `dir`. The ones before the unit went
// are whole on the computer and nothing of the rest is there; the box names the file in flight
// with the transfer that failed, then the first four not tried and how many more, and its
// details name them all.
inline void ExpectTheRestNamed(const std::string& dir, const std::vector<std::string>& batch, const std::string& box,
                               const std::string& details) {
  size_t saved = 0;
  while (saved < batch.size() && std::filesystem::exists(batch[saved])) ++saved;
  ASSERT_GE(saved, 1u);
  ASSERT_LE(saved + 6, batch.size()) << "the unit went too late for this test";
  for (size_t i = saved; i < batch.size(); ++i) EXPECT_FALSE(std::filesystem::exists(batch[i])) << batch[i];
  EXPECT_FALSE(HoldsFile(dir, true));

  EXPECT_NE(box.find("?\n\n1 file transfer failed \n" + batch[saved] + "\n"), std::string::npos) << box;
  std::string notTried = std::to_string(batch.size() - saved - 1) + " files were not tried once the sampler had gone:";
  std::string shown = notTried;
  for (size_t i = saved + 1; i < batch.size(); ++i) {
    notTried += "\n" + batch[i];
    if (i < saved + 5) shown += "\n" + batch[i];
  }
  shown += "\n... and " + std::to_string(batch.size() - saved - 5) + " more (all of them under \"Show Details\").";
  EXPECT_TRUE(box.ends_with(shown)) << box;
  EXPECT_TRUE(details.starts_with("1 file transfer failed \n" + batch[saved] + "\n")) << details;
  EXPECT_TRUE(details.ends_with(notTried)) << details;
}

}  // namespace velmo::test
