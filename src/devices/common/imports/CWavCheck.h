#pragma once
// The check a sample file passes before it goes to a unit's memory: it must be a WAV file that
// libsndfile reads, whose sample data lies wholly inside the file. Only damage is judged here;
// whether the unit plays the format (bit depth, channels, rate) is the unit's to say, and it
// refuses a load it cannot take itself. A file that fails is refused with one reason, in words
// the user reads after the file's name.
#include <cstddef>
#include <cstdint>
#include <string>

namespace VELMO_NS {

// What the header says of a file that passed.
struct CWavFormat {
  int channels = 0;
  int rate = 0;
  // Bits of one sample as the file stores it (8 to 32 for PCM, 32 or 64 for floating point);
  // 0 for an encoding whose samples take no whole number of bytes.
  int bits = 0;
  int64_t frames = 0;
  // Where the first frame lies in the file: -1 when the chunks before the sample data run
  // past the part of the file the check reads.
  int64_t dataOffset = -1;
};

class CWavCheck {
 public:
  // Whether the path names a sample file by its type (".wav" in any case).
  static bool IsWavPath(const std::string& path);
  // An empty text when the file is a whole, readable WAV file (its format in *format), else the
  // reason.
  static std::string Problem(const std::string& path, CWavFormat* format = nullptr);
  // The same for the bytes of a file held in memory.
  static std::string Problem(const uint8_t* data, size_t size, CWavFormat* format = nullptr);
  // The "data" chunk's end as the RIFF chunks announce it, checked against the file's size, and
  // the "fmt " chunk that must come before it: an empty text, or why the sample data cannot be
  // read (naming the chunk that is missing or out of place).
  // The sample data's offset in the file goes to *dataOffset when the chunk lies in `head`.
  static std::string DataChunkProblem(const uint8_t* head, size_t headSize, uint64_t fileSize,
                                      int64_t* dataOffset = nullptr);
  // The message a refused file gets: "<file name> was not sent to the sampler: <reason>."
  static std::string Refusal(const std::string& path, const std::string& reason);
};

}  // namespace VELMO_NS
