#pragma once
// Canned answers for a link with no unit behind it. The responder reads request frames of
// the older protocol (F0 47 5E, a 0x20-based device byte, an index of 1 to 4 bytes, the
// section and the item) and writes an 'R' reply into the message's own buffer, describing
// one demo program, one demo multi and one demo sample. Frames of any other shape find no
// section it knows and are left alone.
#include <cstdint>

class CVelmoMsg;

namespace VELMO_NS {

class CDemoResponder {
 public:
  CDemoResponder() = default;
  virtual ~CDemoResponder() = default;

  // Answers a kind-0 message in place and sets its status byte ('R', or 0 for an item the
  // responder does not know in a section it does). Answers 0 in every case.
  uint16_t Respond(CVelmoMsg* msg);

  uint16_t mNumPrograms = 1;
  uint16_t mNumMultis = 1;

 private:
  void DoPrograms(uint32_t itemPos, CVelmoMsg* msg);
  void DoMultis(uint32_t itemPos, CVelmoMsg* msg);
  void DoSamples(uint32_t itemPos, CVelmoMsg* msg);
};

}  // namespace VELMO_NS
