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

#include "model/CK34Device.h"
#include "framework/CVelmoException.h"
#include "framework/CVelmoMsg.h"
#include "fuzz/FuzzUnit.h"
#include "platform/Profile.h"

using namespace k34;

// The start-up keeps the unit's theme choice in the profile (in the process's own home) under
// the name the unit gave: each name's section goes again afterwards.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size > 1 << 16) return 0;
  fuzz::FuzzUnit unit(data, size);
  try {
    unit.PostInit();
  } catch (CVelmoException&) {
  }
  (void)unit.GetName();
  for (unsigned short column = 0; column < 4; ++column) (void)unit.GetDataString(column);
  velmo::Profile::App().RemoveSection(unit.GetName());
  return 0;
}
