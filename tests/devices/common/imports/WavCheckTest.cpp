// The check a sample file passes before it goes to a unit's memory: every way a damaged file is
// refused, with the reason the user reads, and what a whole file reports of itself.
#include <gtest/gtest.h>

#include <string>

#include "TestEnv.h"
#include "WavFiles.h"
#include "devices/common/imports/CWavCheck.h"

using namespace k34;

namespace {

std::string Problem(const std::string& bytes, CWavFormat* format = nullptr) {
  const std::string path = velmo::test::MakeTempDir("wav") + "/Take.wav";
  velmo::test::WriteFile(path, bytes);
  const std::string fromFile = CWavCheck::Problem(path, format);
  // The file on disk and the same bytes in memory are judged alike.
  EXPECT_EQ(CWavCheck::Problem(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size()), fromFile);
  return fromFile;
}

// A float file: format tag 3, 32 bits.
std::string FloatWav(uint32_t frames) {
  std::string w = velmo::test::WavBytes(frames, 1, 44100, 32);
  w[20] = 3;
  return w;
}

TEST(WavCheck, DamagedFilesAreRefusedWithTheirReason) {
  const std::string good = velmo::test::WavBytes(100);
  std::string cut = good.substr(0, good.size() - 10);  // the data chunk says 200 bytes
  std::string noData = good.substr(0, 36);
  std::string aiff = good;
  aiff.replace(8, 4, "AIFF");
  std::string garbage(300, '\x5A');
  // The "fmt " chunk (bytes 12 to 35) taken out, or moved behind the sample data.
  std::string noFormat = good.substr(0, 12) + good.substr(36);
  std::string formatLast = noFormat + good.substr(12, 24);
  const struct {
    const char* what;
    std::string bytes;
    const char* reason;
  } cases[] = {
      {"random bytes", garbage, "it is not a WAV file"},
      {"another container", aiff, "it is not a WAV file"},
      {"data past the end", cut, "its sample data runs past the end of the file"},
      {"no data chunk", noData, "it has no sample data"},
      {"no fmt chunk", noFormat, "it has no \"fmt \" chunk (the sample format) before its sample data"},
      {"fmt after the data", formatLast, "it has no \"fmt \" chunk (the sample format) before its sample data"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(Problem(c.bytes), c.reason);
  }
  EXPECT_EQ(CWavCheck::Problem("/nonexistent/x.wav"), "it could not be opened");
}

// Bit depth, channels and rate are the unit's to judge: any whole WAV file passes, with the
// format its header gives.
TEST(WavCheck, WholeFilesPassWithTheirFormatWhateverItIs) {
  const struct {
    const char* what;
    std::string bytes;
    int channels, rate, bits;
    int64_t frames;
  } cases[] = {
      {"16-bit mono", velmo::test::WavBytes(441), 1, 44100, 16, 441},
      {"24-bit stereo", velmo::test::WavBytes(441, 2, 96000, 24), 2, 96000, 24, 441},
      {"8-bit", velmo::test::WavBytes(10, 1, 44100, 8), 1, 44100, 8, 10},
      {"floating point", FloatWav(8), 1, 44100, 32, 8},
      {"three channels at 8 kHz", velmo::test::WavBytes(10, 3, 8000), 3, 8000, 16, 10},
      {"rate above any unit's", velmo::test::WavBytes(10, 1, 192000), 1, 192000, 16, 10},
      {"rate below any unit's", velmo::test::WavBytes(10, 1, 2000), 1, 2000, 16, 10},
      {"no frames", velmo::test::WavBytes(0), 1, 44100, 16, 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    CWavFormat format;
    EXPECT_EQ(Problem(c.bytes, &format), "");
    EXPECT_EQ(format.channels, c.channels);
    EXPECT_EQ(format.rate, c.rate);
    EXPECT_EQ(format.bits, c.bits);
    EXPECT_EQ(format.frames, c.frames);
    EXPECT_EQ(format.dataOffset, 44);
  }
  // An odd-sized chunk before the data is padded to an even length; the frames start after it.
  std::string padded = velmo::test::WavBytes(4);
  padded.insert(36, std::string("LIST\x03\x00\x00\x00"
                                "abc\x00",
                                12));
  CWavFormat format;
  EXPECT_EQ(Problem(padded, &format), "");
  EXPECT_EQ(format.dataOffset, 56);
}

TEST(WavCheck, TypeAndRefusalText) {
  EXPECT_TRUE(CWavCheck::IsWavPath("/a/b/Kick.WAV"));
  EXPECT_TRUE(CWavCheck::IsWavPath("k.wav"));
  EXPECT_FALSE(CWavCheck::IsWavPath("wav"));
  EXPECT_FALSE(CWavCheck::IsWavPath("kit.nvp"));
  EXPECT_EQ(CWavCheck::Refusal("/home/u/Kick.wav", "it is not a WAV file"),
            "Kick.wav was not sent to the sampler: it is not a WAV file.");
}

}  // namespace
