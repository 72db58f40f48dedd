/*
 * Turns a count of bytes sent into frames, a percentage and a readable duration. The constructor
 * decides whether the file counts as a sample and whether its frames can be located in it;
 * FramesSent and Percent follow that choice and otherwise fall back on proportions of the file
 * size.
 */
#include "devices/common/protocol/CSendProgress.h"

#include <algorithm>
#include <cstdio>
#include <limits>

namespace VELMO_NS {

CSendProgress::CSendProgress(uint64_t fileSize, const CWavFormat& sample) : mFileSize(fileSize) {
  // Negative values are clamped to 0 before the unsigned conversion. Stereo at 16 bits gives 2 * 2
  // = 4 bytes per frame.
  const uint64_t frameBytes = uint64_t(std::max(sample.channels, 0)) * uint64_t(std::max(sample.bits, 0) / 8);
  if (sample.frames <= 0 || sample.rate <= 0 || frameBytes == 0) return;
  mFrames = sample.frames;
  mRate = sample.rate;
  mFrameBytes = frameBytes;
  // The frames must lie inside the file to be counted by where they are; else they are
  // counted in proportion to the file's bytes.
  if (sample.dataOffset >= 0 && uint64_t(sample.dataOffset) + uint64_t(mFrames) * mFrameBytes <= mFileSize)
    mDataOffset = sample.dataOffset;
}

int64_t CSendProgress::FramesSent(uint64_t sent) const {
  if (!IsSample() || mFileSize == 0) return 0;
  sent = std::min(sent, mFileSize);
  if (mDataOffset < 0) return static_cast<int64_t>(static_cast<double>(sent) / mFileSize * mFrames);
  // Header bytes count as no frames: with data at offset 44 and 4-byte frames, 444 bytes sent make
  // 100 frames. The cap below keeps bytes that follow the sample data from adding more.
  const uint64_t dataSent = sent > uint64_t(mDataOffset) ? sent - uint64_t(mDataOffset) : 0;
  return std::min<int64_t>(static_cast<int64_t>(dataSent / mFrameBytes), mFrames);
}

int CSendProgress::Percent(uint64_t sent) const {
  if (IsSample()) {
    const int64_t frames = FramesSent(sent);
    if (frames >= mFrames) return 100;
    // Integer arithmetic is used as long as frames * 100 fits in 64 bits. Beyond that the
    // floating-point result is held to 99, as rounding could otherwise show 100 before the last
    // frame.
    if (mFrames <= std::numeric_limits<int64_t>::max() / 100) return static_cast<int>(frames * 100 / mFrames);
    return std::min(99, static_cast<int>(static_cast<double>(frames) * 100 / static_cast<double>(mFrames)));
  }
  if (mFileSize == 0) return 0;
  return static_cast<int>(std::min(sent, mFileSize) * 100 / mFileSize);
}

std::string CSendProgress::Describe(const std::string& name) const {
  if (!IsSample()) return name;
  return name + " (" + Duration(mFrames, mRate) + ")";
}

std::string CSendProgress::Duration(int64_t frames, int rate) {
  if (frames < 0 || rate <= 0) return "0.000 s";
  // Whole milliseconds, worked out without overflow for any 64-bit frame count.
  const uint64_t f = uint64_t(frames), r = uint64_t(rate);
  // Whole seconds and the remainder are scaled separately: 66150 frames at 44100 give 1000 + 22050
  // * 1000 / 44100 = 1500 ms, shown as "1.500 s". Fractions of a millisecond are dropped.
  const uint64_t ms = f / r * 1000 + f % r * 1000 / r;
  const uint64_t h = ms / 3600000, m = ms / 60000 % 60, s = ms / 1000 % 60, milli = ms % 1000;
  char text[64];
  // Larger units appear only when needed: 61500 ms becomes "1:01.500", and hours are added from
  // 3600000 ms on.
  if (ms < 60000) std::snprintf(text, sizeof text, "%llu.%03llu s", (unsigned long long)s, (unsigned long long)milli);
  else if (h == 0)
    std::snprintf(text, sizeof text, "%llu:%02llu.%03llu", (unsigned long long)m, (unsigned long long)s,
                  (unsigned long long)milli);
  else
    std::snprintf(text, sizeof text, "%llu:%02llu:%02llu.%03llu", (unsigned long long)h, (unsigned long long)m,
                  (unsigned long long)s, (unsigned long long)milli);
  return text;
}

}  // namespace VELMO_NS
