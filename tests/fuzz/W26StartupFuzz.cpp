// The newer family's start-up as the device runs it, every answer of the unit taken from the
// fuzz input: lock, name, version, revision and model, the modulation catalogue's counts and
// names, and for the pad-based model the memory's item counts and item lists. Input: replies,
// each [length][bytes]; every request takes the next one, and once they run out the unit
// answers nothing. Whatever the answers hold, nothing may be read past them.
#include <stdlib.h>

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>

#include "model/CMemRootNode.h"
#include "model/CW26Device.h"
#include "protocol/CW26Msg.h"
#include "framework/CVelmoException.h"
#include "platform/Profile.h"
#include "fuzz/FuzzUnit.h"

using namespace w26;

// The start-up keeps the unit's theme choice in the profile (in the process's own home) under
// the name the unit gave: each name's section goes again afterwards.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size > 1 << 16) return 0;
  fuzz::FuzzUnit unit(data, size);
  try {
    unit.PostInit();
    if (!unit.GetChild()) unit.Expand(1);
    for (CNode* n = unit.GetChild(); n; n = n->GetSibling())
      if (auto* memory = dynamic_cast<CMemRootNode*>(n)) memory->Expand(1);
  } catch (CVelmoException&) {
    // A request the unit refuses ends the start; that is its answer.
  }
  (void)unit.GetDataString(0);
  (void)unit.GetName();
  velmo::Profile::App().RemoveSection(unit.GetName());
  return 0;
}
