#pragma once
// What a fake unit makes of a sample file it is sent: it reads the header from the bytes it has
// and refuses a format it does not play, with its reason, as a unit does. The limits are the
// unit's own: the computer sends any whole WAV file and lets the unit judge it.
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace velmo::test {

struct FakeWavLimits {
  std::vector<int> bitDepths;  // of whole-number PCM samples
  int maxChannels = 2;
  int minRate = 4000;
  int maxRate = 96000;
};

// The unit's reason for refusing the sample whose first `size` bytes are `data`: empty when it
// plays the format; nullopt when those bytes hold no whole format chunk and more may follow
// (nothing to judge yet). When `whole`, the bytes are all of the file: no format chunk in them
// is a refusal too.
std::optional<std::string> FakeWavRefusal(const uint8_t* data, size_t size, const FakeWavLimits& limits,
                                          bool whole = false);

}  // namespace velmo::test
