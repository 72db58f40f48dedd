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
  // The longest name a new program may be given: what the unit keeps of an item's name.
  static constexpr size_t kProgramNameLimit = 32;
  static constexpr bool kProgramHasType = true;
  // "New Multi": the size is a part count (1..128), not one of three buttons.
  static constexpr bool kMultiSizeButtons = false;
  // The keygroup-file popup: the id its Append button ends it with.
  static constexpr int kAppendId = 20023;
  // The busy popup: the ids of its status line, Esc hint and file bar, and its "Total" bar for
  // a batch. With it, the file bar switches between a percentage bar (its position held
  // between 0 and its top) and an indeterminate one, and is filled when the popup hides.
  static constexpr int kBusyStatusID = 20013, kBusyEscID = 20037, kBusyFileBarID = 1011;
  static constexpr int kBusyTotalID = 10040, kBusyBatchBarID = 1012;
  static constexpr bool kBusyBatchBar = true;
  // The progress bar's dark end (0xRRGGBB), and whether its empty part is white (else the
  // button colour).
  static constexpr unsigned kProgressDark = 0x003060;
  static constexpr bool kProgressWhiteTrack = true;
};

}  // namespace VELMO_NS
