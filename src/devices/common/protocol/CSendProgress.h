#pragma once
// What the busy popup shows of a file going to a unit. For a sample (a WAV file that passed
// CWavCheck, whose one read of the header gives its format) the popup speaks of the sample:
// the status line gives its length in time, and the bar counts its frames as they go out, so
// neither the header nor a chunk after the sample data moves it. Any other file shows the share
// of its bytes that went. The transfer itself counts bytes all the same: the unit asks for
// byte ranges of the file.
#include <cstdint>
#include <string>

#include "devices/common/imports/CWavCheck.h"

namespace VELMO_NS {

class CSendProgress {
 public:
  // A file of `fileSize` bytes that is not a sample.
  explicit CSendProgress(uint64_t fileSize) : mFileSize(fileSize) {}
  // A sample of `fileSize` bytes in the format its check found.
  CSendProgress(uint64_t fileSize, const CWavFormat& sample);

  bool IsSample() const { return mFrames > 0; }
  // The sample's frames that went out once `sent` bytes of the file went, in the file's order
  // (0 for any other file).
  int64_t FramesSent(uint64_t sent) const;
  // The bar's percent once `sent` bytes of the file went: frames for a sample, else bytes.
  int Percent(uint64_t sent) const;
  // What the status line says of the file: the sample's name with its length in time
  // ("Kick.wav (1.500 s)"), any other file's name as it is.
  std::string Describe(const std::string& name) const;

  // A length of `frames` frames at `rate` frames a second, to the millisecond below:
  // "0.250 s" under a minute, then "1:05.250" and "1:02:03.004".
  static std::string Duration(int64_t frames, int rate);

 private:
  uint64_t mFileSize = 0;
  int64_t mFrames = 0;
  int mRate = 0;
  uint64_t mFrameBytes = 0;
  int64_t mDataOffset = -1;
};

}  // namespace VELMO_NS
