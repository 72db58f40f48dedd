// The check a sample file passes before it goes to a unit: every way a file can be refused,
// with the reason the user reads, and what a file that passes reports of itself.
#include <gtest/gtest.h>

#include <string>

#include "TestEnv.h"
#include "WavFiles.h"
#include "devices/common/imports/CWavCheck.h"

using namespace k34;

namespace {

const CWavLimits kOlder{{16}};
const CWavLimits kNewer{{16, 24}};

std::string Problem(const std::string& bytes, const CWavLimits& limits, CWavFormat* format = nullptr) {
  const std::string path = velmo::test::MakeTempDir("wav") + "/Take.wav";
  velmo::test::WriteFile(path, bytes);
  const std::string fromFile = CWavCheck::Problem(path, limits, format);
  // The file on disk and the same bytes in memory are judged alike.
  EXPECT_EQ(CWavCheck::Problem(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size(), limits), fromFile);
  return fromFile;
}

// A float file: format tag 3, 32 bits.
std::string FloatWav() {
  std::string w = velmo::test::WavBytes(8, 1, 44100, 32);
  w[20] = 3;
  return w;
}

TEST(WavCheck, RefusedFilesSayWhy) {
  const std::string good = velmo::test::WavBytes(100);
  std::string cut = good.substr(0, good.size() - 10);  // the data chunk says 200 bytes
  std::string noData = good.substr(0, 36);
  std::string aiff = good;
  aiff.replace(8, 4, "AIFF");
  std::string garbage(300, '\x5A');
  const struct {
    const char* what;
    std::string bytes;
    const CWavLimits& limits;
    const char* reason;
  } cases[] = {
      {"random bytes", garbage, kNewer, "it is not a WAV file"},
      {"another container", aiff, kNewer, "it is not a WAV file"},
      {"data past the end", cut, kNewer, "its sample data runs past the end of the file"},
      {"no data chunk", noData, kNewer, "it has no sample data"},
      {"24-bit on the older family", velmo::test::WavBytes(10, 1, 44100, 24), kOlder,
       "its samples are 24-bit; the sampler takes 16-bit"},
      {"8-bit", velmo::test::WavBytes(10, 1, 44100, 8), kNewer,
       "its samples are 8-bit; the sampler takes 16-bit or 24-bit"},
      {"floating point", FloatWav(), kNewer,
       "its samples are not whole-number PCM; the sampler takes 16-bit or 24-bit PCM"},
      {"six channels", velmo::test::WavBytes(10, 6), kNewer, "it has 6 channels; the sampler takes mono or stereo"},
      {"rate too high", velmo::test::WavBytes(10, 1, 192000), kNewer,
       "its sample rate of 192000 Hz is outside the sampler's 4000 to 96000 Hz"},
      {"rate too low", velmo::test::WavBytes(10, 1, 2000), kOlder,
       "its sample rate of 2000 Hz is outside the sampler's 4000 to 96000 Hz"},
      {"no frames", velmo::test::WavBytes(0), kNewer, "it holds no sample data"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(Problem(c.bytes, c.limits), c.reason);
  }
  EXPECT_EQ(CWavCheck::Problem("/nonexistent/x.wav", kNewer), "it could not be opened");
}

TEST(WavCheck, FilesTheUnitTakesPassWithTheirFormat) {
  const struct {
    int channels, rate, bits;
    const CWavLimits& limits;
  } cases[] = {{1, 44100, 16, kOlder}, {2, 48000, 16, kOlder}, {2, 96000, 24, kNewer}, {1, 22050, 24, kNewer}};
  for (const auto& c : cases) {
    CWavFormat format;
    EXPECT_EQ(Problem(velmo::test::WavBytes(441, c.channels, c.rate, c.bits), c.limits, &format), "");
    EXPECT_EQ(format.channels, c.channels);
    EXPECT_EQ(format.rate, c.rate);
    EXPECT_EQ(format.bits, c.bits);
    EXPECT_EQ(format.frames, 441);
    EXPECT_EQ(format.dataOffset, 44);
  }
  // An odd-sized chunk before the data is padded to an even length; the frames start after it.
  std::string padded = velmo::test::WavBytes(4);
  padded.insert(36, std::string("LIST\x03\x00\x00\x00"
                                "abc\x00",
                                12));
  CWavFormat format;
  EXPECT_EQ(Problem(padded, kOlder, &format), "");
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
