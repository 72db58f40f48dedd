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
  // The longest name a new program may be given: what a program request carries.
  static constexpr size_t kProgramNameLimit = kOlderNameLimit;
  static constexpr bool kProgramHasType = false;
  // "New Multi": the size is one of three buttons ("32", "64", "128"), not a part count.
  static constexpr bool kMultiSizeButtons = true;
  // The keygroup-file popup: the id its Append button ends it with.
  static constexpr int kAppendId = 10023;
  // The busy popup: the ids of its status line, Esc hint and file bar. It has no "Total" bar
  // for a batch: its one bar is a percentage bar whose position is only held under its top.
  static constexpr int kBusyStatusID = 10013, kBusyEscID = 10037, kBusyFileBarID = 1011;
  static constexpr bool kBusyBatchBar = false;
  // The progress bar's dark end (0xRRGGBB), and whether its empty part is white (else the
  // button colour).
  static constexpr unsigned kProgressDark = 0x606060;
  static constexpr bool kProgressWhiteTrack = false;
};

}  // namespace VELMO_NS
