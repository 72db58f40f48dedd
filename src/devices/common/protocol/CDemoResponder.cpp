/*
 * Answers demo requests by overwriting the request with its reply in the same buffer. Respond
 * locates the section and item bytes from the index length, and the section picks a handler, which
 * writes the head and then any payload from byte 9. Nothing is sent from here, so the caller finds
 * the reply in the message it passed in. An unknown section leaves the message unchanged.
 */
#include "devices/common/protocol/CDemoResponder.h"

#include <cstring>

#include "framework/CVelmoMsg.h"

namespace VELMO_NS {

namespace {
constexpr uint8_t kStatusData = 'R';
constexpr uint32_t kReplyEnd = 9 + 16;  // the longest answer ("Demo Program" and its 0) ends before this

// Writes the reply head: byte 8 the item, byte 7 the reply section, byte 6 and the status.
void Head(CVelmoMsg* msg, uint8_t section, uint8_t item, bool known) {
  uint8_t* d = msg->GetData();
  d[8] = item;
  d[7] = section;
  // An unknown item gets status 0 in both the buffer and the message, and its handler adds no
  // payload.
  const uint8_t status = known ? kStatusData : 0;
  d[6] = status;
  msg->SetStatus(status);
}

void Text(CVelmoMsg* msg, const char* text) { std::memcpy(msg->GetData() + 9, text, std::strlen(text) + 1); }

// A count of 300 is stored as 2 and 44, since 2 * 128 + 44 = 300.
void Count(CVelmoMsg* msg, uint16_t count) {
  // 14 bits, the high 7 bits first.
  msg->GetData()[9] = static_cast<uint8_t>((count >> 7) & 0x7F);
  msg->GetData()[10] = static_cast<uint8_t>(count & 0x7F);
}
}  // namespace

uint16_t CDemoResponder::Respond(CVelmoMsg* msg) {
  // The size check covers reads as well as writes: the item lies at byte 11 at the furthest, and
  // the longest text ends inside kReplyEnd.
  if (!msg || msg->GetKind() != 0 || !msg->GetData() || msg->GetBufferSize() < kReplyEnd) return 0;
  const uint8_t* d = msg->GetData();
  // Bits 5 and 6 of byte 3 hold the index length less one: 0x20 gives n = 2, so the section is at
  // byte 6.
  const uint32_t n = ((d[3] >> 5) & 3) + 1;
  const uint32_t sectionPos = 4 + n;
  const uint8_t section = d[sectionPos];
  // In these three sections the item comes three bytes after the section instead of directly
  // behind it.
  const bool item2 = section == 0x2A || section == 0x2C || section == 0x2E;
  const uint32_t itemPos = sectionPos + (item2 ? 3 : 1);
  switch (section) {
    case 0x0A:
    case 0x2A: DoPrograms(itemPos, msg); break;
    case 0x0C:
    case 0x2C: DoMultis(itemPos, msg); break;
    case 0x0E:
    case 0x2E: DoSamples(itemPos, msg); break;
    default: break;
  }
  return 0;
}

void CDemoResponder::DoPrograms(uint32_t itemPos, CVelmoMsg* msg) {
  // The item must be read before Head runs, because itemPos can fall on bytes 6 to 8, which Head
  // overwrites.
  const uint8_t item = msg->GetData()[itemPos];
  switch (item) {
    case 1: Head(msg, 10, item, true); break;
    case 16:
      Head(msg, 10, item, true);
      Count(msg, mNumPrograms);
      break;
    case 19:
      Head(msg, 10, item, true);
      Text(msg, "Demo Program");
      break;
    case 20:
      Head(msg, 10, item, true);
      msg->GetData()[9] = 10;
      break;
    default: Head(msg, 10, item, false); break;
  }
}

void CDemoResponder::DoMultis(uint32_t itemPos, CVelmoMsg* msg) {
  const uint8_t item = msg->GetData()[itemPos];
  switch (item) {
    case 1: Head(msg, 12, item, true); break;
    case 64:
      Head(msg, 12, item, true);
      Count(msg, mNumMultis);
      break;
    case 67:
      Head(msg, 12, item, true);
      Text(msg, "Demo Multi");
      break;
    case 68:
      Head(msg, 12, item, true);
      msg->GetData()[9] = 32;
      break;
    default: Head(msg, 12, item, false); break;
  }
}

void CDemoResponder::DoSamples(uint32_t itemPos, CVelmoMsg* msg) {
  const uint8_t item = msg->GetData()[itemPos];
  switch (item) {
    case 1: Head(msg, 14, item, true); break;
    case 16:
      Head(msg, 14, item, true);
      Count(msg, 1);
      break;
    case 17:
    case 20:
      Head(msg, 14, item, true);
      Text(msg, "Demo Sample");
      break;
    default: Head(msg, 14, item, false); break;
  }
}

}  // namespace VELMO_NS
