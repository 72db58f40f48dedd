// The older family's start-up as the device runs it, every answer of the unit taken from the
// fuzz input: the unit's name, value, operating-system version and sub-version, the still-alive
// answer and the panel lock. Input: replies, each [length][bytes]; every request takes the next
// one, and once they run out the unit answers nothing. Whatever the answers hold, nothing may be
// read past them.
#include <stdlib.h>

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>

#include "CK34Device.h"
#include "CVelmoException.h"
#include "CVelmoMsg.h"
#include "Profile.h"
#include "FuzzUnit.h"

using namespace k34;

namespace {

// A device whose requests are answered from the fuzz input instead of a link, delivered as the
// link delivers them (the reply in the message's own buffer, routed when asked).
using FuzzUnit = velmo::fuzz::FuzzUnit<CK34Device>;

}  // namespace

// The start-up keeps the unit's theme choice in the profile under the name the unit gave:
// every run works in a folder of its own, and each name's section goes again afterwards.
extern "C" int LLVMFuzzerInitialize(int*, char***) {
  char dir[] = "/tmp/velmo-fuzz-XXXXXX";
  if (mkdtemp(dir)) {
    const std::string home(dir);
    setenv("HOME", dir, 1);
    setenv("XDG_CONFIG_HOME", (home + "/config").c_str(), 1);
    setenv("XDG_CACHE_HOME", (home + "/cache").c_str(), 1);
    setenv("XDG_DATA_HOME", (home + "/data").c_str(), 1);
  }
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size > 1 << 16) return 0;
  FuzzUnit unit(data, size, velmo::fuzz::FuzzOptions{}, static_cast<unsigned char>(1));
  try {
    unit.PostInit();
  } catch (CVelmoException&) {
  }
  (void)unit.GetName();
  for (unsigned short column = 0; column < 4; ++column) (void)unit.GetDataString(column);
  velmo::Profile::App().RemoveSection(unit.GetName());
  return 0;
}
