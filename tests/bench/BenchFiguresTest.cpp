// The summaries of the benches leave a failed round out of every figure (medians, ratios,
// popup paints), and keep the rounds after it paired with their own partners.
#include <gtest/gtest.h>

#include <sstream>
#include <string>

#include "GrowthReporter.h"
#include "TransferRuns.h"

namespace {

// Rounds of one way: plain and popup seconds, and whether each went well.
struct Round {
  double plain;
  bool plainOk;
  double popup;
  bool popupOk;
  int paints;
};

}  // namespace

TEST(TransferFigures, AFailedRoundEntersNoFigureAndThePairsAfterItStayPaired) {
  TransferRuns runs;
  const Round upload[] = {
      {1, true, 2, true, 10},   {1, true, 0.001, false, 0},  // a popup round that failed at once, its popup never up
      {58, false, 2, true, 12},                              // a plain round that failed
      {1, true, 4, true, 14},   {1, true, 1, true, 16},
  };
  for (const Round& r : upload) {
    runs.Add("upload plain", r.plain, r.plainOk);
    runs.Add("upload popup", r.popup, r.popupOk, r.paints, r.popupOk);
  }
  for (int i = 0; i < 3; ++i) {
    runs.Add("download plain", 1, true);
    runs.Add("download popup", 961, false, 0, false);
  }
  const std::string text = runs.Summary(64e6, "offscreen");
  // Popup: 2, 2, 4, 1 s; plain: 1 s each; ratios of rounds 0, 3 and 4 only.
  EXPECT_NE(text.find("upload   with popup     32.0 MB/s   plain copy     64.0 MB/s   ratio 0.25 / 0.50 / 1.00 "
                      "(min / median / max, 3 pairs, 2 with a failed round left out)   popup paints 13, shown in "
                      "every run\n"),
            std::string::npos)
      << text;
  EXPECT_NE(text.find("download no pair of rounds went well: no figure, 3 with a failed round left out\n"),
            std::string::npos)
      << text;
}

TEST(TransferFigures, APopupMissingInARoundThatWentWellIsTold) {
  TransferRuns runs;
  runs.Add("upload plain", 1, true);
  runs.Add("upload popup", 2, true, 5, true);
  runs.Add("upload plain", 1, true);
  runs.Add("upload popup", 2, true, 0, false);
  const std::string text = runs.Summary(64e6, "offscreen");
  EXPECT_NE(text.find("(min / median / max, 2 pairs)"), std::string::npos) << text;
  EXPECT_NE(text.find("NOT SHOWN in some run"), std::string::npos) << text;
}

// The listing benches' growth figures pair run i of one size with run i of the other; a run
// that failed is a gap in that pairing, never a figure.
TEST(GrowthFigures, AFailedRunIsLeftOutOfTheMedianAndTheGrowth) {
  GrowthReporter reporter;
  std::ostringstream console;
  reporter.SetOutputStream(&console);
  reporter.SetErrorStream(&console);
  auto run = [](const char* args, double ms, bool failed) {
    benchmark::BenchmarkReporter::Run r;
    r.run_name.function_name = "BM_Listing";
    r.run_name.args = args;
    r.iterations = 1;
    r.time_unit = benchmark::kMillisecond;
    r.cpu_accumulated_time = r.real_accumulated_time = ms / 1e3;
    r.error_occurred = failed;
    return r;
  };
  reporter.ReportRuns({run("10", 1, false), run("10", 1, false), run("10", 1, false)});
  reporter.ReportRuns({run("100", 10, false), run("100", 9999, true), run("100", 30, false)});
  EXPECT_DOUBLE_EQ(reporter.Time("BM_Listing", 100), 10);
  testing::internal::CaptureStdout();
  reporter.PrintGrowth("BM_Listing", 10, 100);
  const std::string growth = testing::internal::GetCapturedStdout();
  EXPECT_NE(growth.find("median 1.00, min 1.00, max 3.00 over 2 runs"), std::string::npos) << growth;
}
