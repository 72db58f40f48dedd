#pragma once
// What the code both plug-ins share (src/devices/common) takes from the older family. Every
// difference between the families that the shared code must know is named here, once, so the
// shared code reads it instead of asking which family it is compiled for.
#include "devices/common/protocol/OlderDialect.h"

namespace VELMO_NS {

struct FamilyTraits {
  // The older protocol as this family speaks it.
  static constexpr OlderDialect kOlderDialect = kK34Dialect;
  // "New Program": the most keygroups a new program may have; no program type is asked for.
  static constexpr unsigned kMaxProgramKeygroups = 99;
  static constexpr bool kProgramHasType = false;
  // "New Multi": the size is one of three buttons ("32", "64", "128"), not a part count.
  static constexpr bool kMultiSizeButtons = true;
  // The keygroup-file popup: the id its Append button ends it with.
  static constexpr int kAppendId = 10023;
};

}  // namespace VELMO_NS
