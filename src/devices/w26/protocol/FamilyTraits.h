#pragma once
// What the code both plug-ins share (src/devices/common) takes from the newer family. Every
// difference between the families that the shared code must know is named here, once, so the
// shared code reads it instead of asking which family it is compiled for.
#include "devices/common/protocol/OlderDialect.h"

namespace VELMO_NS {

struct FamilyTraits {
  // The older protocol (disks and the sample index) as this family speaks it.
  static constexpr OlderDialect kOlderDialect = kW26Dialect;
  // "New Program": the most keygroups a new program may have, and whether the program type
  // (KEYGROUP or DRUM) is asked for.
  static constexpr unsigned kMaxProgramKeygroups = 128;
  static constexpr bool kProgramHasType = true;
  // "New Multi": the size is a part count (1..128), not one of three buttons.
  static constexpr bool kMultiSizeButtons = false;
  // The keygroup-file popup: the id its Append button ends it with.
  static constexpr int kAppendId = 20023;
};

}  // namespace VELMO_NS
