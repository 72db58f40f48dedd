// What the busy popup shows of a file going to a unit: a sample's frames and its length in
// time, read from the one check of its header; any other file's bytes.
#include <gtest/gtest.h>

#include <cstdint>
#include <limits>
#include <string>

#include "WavFiles.h"
#include "devices/common/imports/CWavCheck.h"
#include "devices/common/protocol/CSendProgress.h"

using namespace w26;

namespace {

// Mono 16-bit, 1000 frames at 8000 Hz (0.125 s): 44 bytes of header, 2000 bytes of sample data
// at offset 44, then a 2000-byte chunk after the data. 4044 bytes in all.
std::string TakeWav() { return velmo::test::WithChunkAfterData(velmo::test::WavBytes(1000, 1, 8000, 16, true), 2000); }

CWavFormat Checked(const std::string& wav) {
  CWavFormat format;
  EXPECT_EQ(CWavCheck::Problem(reinterpret_cast<const uint8_t*>(wav.data()), wav.size(), &format), "");
  return format;
}

TEST(SendProgress, SampleCountsItsFramesNotTheFilesBytes) {
  const std::string wav = TakeWav();
  ASSERT_EQ(wav.size(), 4044u);
  const CWavFormat format = Checked(wav);
  EXPECT_EQ(format.frames, 1000);
  EXPECT_EQ(format.dataOffset, 44);
  const CSendProgress shown(wav.size(), format);
  ASSERT_TRUE(shown.IsSample());
  EXPECT_EQ(shown.Describe("Take.wav"), "Take.wav (0.125 s)");
  const struct {
    uint64_t sent;
    int64_t frames;
    int percent;  // the file's bytes would say sent x 100 / 4044
  } cases[] = {
      {0, 0, 0},         {44, 0, 0},          // the header moves nothing
      {46, 1, 0},        {1011, 483, 48},     // 967 bytes of sample data: 483 whole frames
      {1044, 500, 50},   {2042, 999, 99},     // one byte short of the last frame
      {2044, 1000, 100}, {3033, 1000, 100},   // the chunk after the data moves nothing
      {4044, 1000, 100}, {99999, 1000, 100},  // more than the file: all of it
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.sent);
    EXPECT_EQ(shown.FramesSent(c.sent), c.frames);
    EXPECT_EQ(shown.Percent(c.sent), c.percent);
  }
  // Stereo 24-bit: a frame is 6 bytes.
  const std::string hd = velmo::test::WavBytes(600, 2, 96000, 24);
  const CSendProgress stereo(hd.size(), Checked(hd));
  EXPECT_EQ(stereo.FramesSent(44 + 6 * 300), 300);
  EXPECT_EQ(stereo.Percent(44 + 6 * 300 + 5), 50);
  EXPECT_EQ(stereo.Describe("hd.wav"), "hd.wav (0.006 s)");
}

TEST(SendProgress, FramesOfUnknownPlaceAndOtherFiles) {
  // Where the data chunk lies was past what the check read: the frames go in step with the
  // file's bytes.
  CWavFormat far{1, 44100, 16, 44100, -1};
  const CSendProgress sample(100000, far);
  EXPECT_EQ(sample.FramesSent(50000), 22050);
  EXPECT_EQ(sample.Percent(50000), 50);
  EXPECT_EQ(sample.Describe("Far.wav"), "Far.wav (1.000 s)");
  // A format whose frames do not fit the file it came with is not trusted to place them.
  CWavFormat tooLong{1, 44100, 16, 1000000, 44};
  EXPECT_EQ(CSendProgress(2044, tooLong).Percent(1022), 50);

  // Any other file: its bytes, and its name as it is.
  const CSendProgress program(1000);
  EXPECT_FALSE(program.IsSample());
  EXPECT_EQ(program.Percent(0), 0);
  EXPECT_EQ(program.Percent(250), 25);
  EXPECT_EQ(program.Percent(5000), 100);
  EXPECT_EQ(program.FramesSent(500), 0);
  EXPECT_EQ(program.Describe("Piano.nvp"), "Piano.nvp");
  EXPECT_EQ(CSendProgress(0).Percent(10), 0);
  // A format without frames or rate is no sample.
  EXPECT_FALSE(CSendProgress(1000, CWavFormat{}).IsSample());
}

TEST(SendProgress, LengthsInTime) {
  const struct {
    int64_t frames;
    int rate;
    const char* text;
  } cases[] = {
      {0, 44100, "0.000 s"},        {1, 44100, "0.000 s"},  // to the millisecond below
      {44099, 44100, "0.999 s"},    {44100, 44100, "1.000 s"},    {2645999, 44100, "59.999 s"},
      {2646000, 44100, "1:00.000"}, {2877525, 44100, "1:05.250"}, {357408384, 96000, "1:02:03.004"},
      {-5, 44100, "0.000 s"},       {1000, 0, "0.000 s"},
  };
  for (const auto& c : cases) EXPECT_EQ(CSendProgress::Duration(c.frames, c.rate), c.text) << c.frames;
  // The longest count there is neither overflows nor wraps.
  EXPECT_EQ(CSendProgress::Duration(std::numeric_limits<int64_t>::max(), 4000), "640511947003:48:13.951");
}

}  // namespace
