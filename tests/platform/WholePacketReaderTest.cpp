// A unit's read pipe: reads rounded up to whole packets, the surplus of a transfer handed out by
// the next reads before any new transfer, and the counts and result codes a transfer gives.
#include <gtest/gtest.h>
#include <libusb.h>

#include <algorithm>
#include <cstdint>
#include <string>
#include <vector>

#include "platform/WholePacketReader.h"

namespace {

using velmo::UsbStatus;
using Bytes = std::vector<uint8_t>;

constexpr size_t kHuge = SIZE_MAX - 5;
constexpr int kNone = -1;

// One read and what it must do. A transfer, when one is made, brings the stream's next bytes
// (0, 1, 2 ... across transfers) and answers rc with the count `got`.
struct Step {
  size_t max = 0;
  int rc = 0;
  int got = 0;
  int asked = kNone;  // the length the transfer must ask for; kNone: no transfer
  UsbStatus status = UsbStatus::Ok;
  size_t bytes = 0;
  uint8_t from = 0;  // the stream's byte the read's bytes start at
  unsigned timeout = 500;
  bool noBuffer = false;
  bool dropAfter = false;
};

struct Case {
  std::string name;
  uint16_t packet;
  std::vector<Step> steps;
};

// Runs one case's reads; a failed ASSERT ends that case only.
void RunCase(const Case& c) {
  const Step* step = nullptr;
  uint8_t* callerBuf = nullptr;
  int transfers = 0;
  uint8_t next = 0;
  velmo::WholePacketReader reader(c.packet, [&](uint8_t* target, int length, int* got, unsigned timeoutMs) {
    ++transfers;
    EXPECT_EQ(length, step->asked);
    EXPECT_EQ(timeoutMs, std::max(step->timeout, 1u));
    EXPECT_EQ(target == callerBuf, static_cast<size_t>(length) == step->max) << "bounce buffer only when rounded";
    for (int i = 0; i < length; ++i) target[i] = i < step->got ? next++ : 0xA5;
    *got = step->got;
    return step->rc;
  });
  for (size_t i = 0; i < c.steps.size(); ++i) {
    SCOPED_TRACE("read " + std::to_string(i));
    step = &c.steps[i];
    // The caller's buffer, with a guard byte past what it offers; a huge read offers the guard.
    const size_t offered = std::min<size_t>(step->max, 4096);
    Bytes buf(offered + 1, 0xEE);
    callerBuf = step->noBuffer ? nullptr : buf.data();
    transfers = 0;
    const velmo::UsbResult r = reader.Read(callerBuf, step->max, step->timeout);
    EXPECT_EQ(transfers, step->asked == kNone ? 0 : 1);
    EXPECT_EQ(r.status, step->status);
    ASSERT_EQ(r.bytes, step->bytes);
    if (step->max <= 4096) {
      EXPECT_EQ(buf[offered], 0xEE) << "wrote past the buffer";
    }
    for (size_t k = 0; k < r.bytes; ++k) ASSERT_EQ(buf[k], static_cast<uint8_t>(step->from + k)) << "byte " << k;
    if (step->dropAfter) reader.DropSurplus();
  }
}

TEST(WholePacketReader, HandsOutEveryByteOnceAndInOrder) {
  const std::vector<Case> cases = {
      {"a read of whole packets goes straight into the caller's buffer",
       64,
       {{.max = 128, .got = 100, .asked = 128, .bytes = 100},
        {.max = 64, .got = 64, .asked = 64, .bytes = 64, .from = 100}}},
      {"the surplus of a rounded-up read comes before the next transfer",
       64,
       {{.max = 10, .got = 64, .asked = 64, .bytes = 10},
        {.max = 100, .bytes = 54, .from = 10},
        {.max = 100, .got = 3, .asked = 128, .bytes = 3, .from = 64}}},
      {"the surplus is handed out in pieces as small as the reads",
       64,
       {{.max = 10, .got = 64, .asked = 64, .bytes = 10},
        {.max = 20, .bytes = 20, .from = 10},
        {.max = 20, .bytes = 20, .from = 30},
        {.max = 20, .bytes = 14, .from = 50},
        {.max = 1, .got = 1, .asked = 64, .bytes = 1, .from = 64}}},
      {"a short transfer into the bounce buffer leaves no surplus",
       512,
       {{.max = 600, .got = 300, .asked = 1024, .bytes = 300},
        {.max = 4, .got = 4, .asked = 512, .bytes = 4, .from = 44}}},
      {"a read of nothing, or without a buffer, makes no transfer and keeps the surplus",
       64,
       {{.max = 0},
        {.max = 10, .noBuffer = true},
        {.max = 4, .got = 64, .asked = 64, .bytes = 4},
        {.max = 0},
        {.max = 8, .noBuffer = true},
        {.max = 64, .bytes = 60, .from = 4}}},
      {"a dropped surplus is never handed out",
       64,
       {{.max = 10, .got = 64, .asked = 64, .bytes = 10, .dropAfter = true},
        {.max = 10, .got = 10, .asked = 64, .bytes = 10, .from = 64}}},
      {"bytes before a time-out are data; a time-out without them is a time-out",
       64,
       {{.max = 10, .rc = LIBUSB_ERROR_TIMEOUT, .got = 30, .asked = 64, .bytes = 10},
        {.max = 64, .bytes = 20, .from = 10},
        {.max = 64, .rc = LIBUSB_ERROR_TIMEOUT, .asked = 64, .status = UsbStatus::Timeout, .from = 30}}},
      {"other errors count the bytes that came",
       64,
       {{.max = 64, .rc = LIBUSB_ERROR_NO_DEVICE, .got = 5, .asked = 64, .status = UsbStatus::Gone, .bytes = 5},
        {.max = 64, .rc = LIBUSB_ERROR_PIPE, .asked = 64, .status = UsbStatus::ReadError, .from = 5},
        {.max = 3, .rc = LIBUSB_ERROR_IO, .got = 8, .asked = 64, .status = UsbStatus::ReadError, .bytes = 3, .from = 5},
        {.max = 64, .bytes = 5, .from = 8}}},
      {"a count beyond the transfer's length or below zero brings no more than the length",
       64,
       {{.max = 64, .got = 999, .asked = 64, .bytes = 64}, {.max = 64, .got = -3, .asked = 64, .from = 64}}},
      {"an endpoint without a packet size reads in packets of 64; a time-out of 0 is never passed on",
       0,
       {{.max = 65, .got = 70, .asked = 128, .bytes = 65, .timeout = 0}, {.max = 8, .bytes = 5, .from = 65}}},
      {"a size the library cannot count is refused without a transfer",
       64,
       {{.max = kHuge, .status = UsbStatus::ReadError},
        {.max = size_t{INT32_MAX} + 1, .status = UsbStatus::ReadError},
        {.max = 10, .got = 64, .asked = 64, .bytes = 10},
        {.max = kHuge, .bytes = 54, .from = 10}}},
  };

  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    RunCase(c);
  }
}

}  // namespace
