// A unit's read pipe with arbitrary transfers: any count of bytes up to the length asked (now
// and then one out of range), any bytes, any result code, and any sequence of read sizes
// (0 and a missing buffer among them) on an endpoint of any packet size. Every byte a transfer
// brings comes out of the reads once and in order unless the surplus is dropped; a transfer is
// made only when no surplus is left, asks for the read size rounded up to whole packets, into
// the caller's buffer only when that is the read size; nothing is written past the caller's
// buffer (each read's buffer is a heap block of exactly its size).
//
// Input: the packet size (two bytes, low first, masked as a descriptor's), then operations:
// 0xFF drops the surplus; any other byte is a read whose size follows (two bytes, low first,
// at most 8192), of time-out 0 when bit 0 is set, without a buffer when bits 1-3 are all set.
// Each transfer takes [code][count low][count high][bytes]: the code's low three bits choose
// success (0-2), a time-out, an unplugged unit, a stall, an overflow, or an arbitrary negative
// code; with bit 7 set the count is taken as it stands (signed), else modulo the length + 1.
// The bytes are the input's as far as it goes.
#include <libusb.h>

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <deque>
#include <memory>

#include "platform/WholePacketReader.h"

namespace {

class Input {
 public:
  Input(const uint8_t* data, size_t size) : mData(data), mSize(size) {}
  size_t Left() const { return mSize - mAt; }
  uint8_t Byte() { return mAt < mSize ? mData[mAt++] : 0; }
  uint16_t Word() {
    const uint16_t lo = Byte();
    return static_cast<uint16_t>(lo | Byte() << 8);
  }

 private:
  const uint8_t* mData;
  size_t mSize;
  size_t mAt = 0;
};

void Check(bool ok) {
  if (!ok) __builtin_trap();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  Input in(data, size);
  const size_t packet = in.Word() & 0x7FF;
  const size_t unit = packet ? packet : 64;

  std::deque<uint8_t> pending;  // what the transfers brought that no read has handed out yet
  uint8_t* callerBuf = nullptr;
  size_t callerMax = 0;
  unsigned callerTimeout = 0;
  bool transferred = false;
  int lastRc = 0;
  size_t lastBrought = 0;

  velmo::WholePacketReader reader(
      static_cast<uint16_t>(packet), [&](uint8_t* target, int length, int* got, unsigned timeoutMs) {
        Check(!transferred && pending.empty());
        transferred = true;
        const size_t len = static_cast<size_t>(length);
        Check(length > 0 && len % unit == 0 && len >= callerMax && len - callerMax < unit);
        Check(timeoutMs == std::max(callerTimeout, 1u));
        Check((target == callerBuf) == (len == callerMax));
        if (!in.Left()) {
          lastRc = LIBUSB_ERROR_TIMEOUT;
          lastBrought = 0;
          return lastRc;
        }
        const uint8_t code = in.Byte();
        const uint16_t count = in.Word();
        static constexpr int kCodes[] = {
            0, 0, 0, LIBUSB_ERROR_TIMEOUT, LIBUSB_ERROR_NO_DEVICE, LIBUSB_ERROR_PIPE, LIBUSB_ERROR_OVERFLOW};
        lastRc = (code & 7) < 7 ? kCodes[code & 7] : -static_cast<int>(code);
        *got = (code & 0x80) ? static_cast<int16_t>(count) : static_cast<int>(count % (len + 1));
        lastBrought = static_cast<size_t>(std::clamp(*got, 0, length));
        // The device writes the whole transfer; only the bytes it counts are data.
        std::memset(target, 0xA5, len);
        for (size_t i = 0; i < lastBrought; ++i) {
          target[i] = in.Left() ? in.Byte() : static_cast<uint8_t>(i * 31);
          pending.push_back(target[i]);
        }
        return lastRc;
      });

  while (in.Left() >= 3) {
    const uint8_t op = in.Byte();
    if (op == 0xFF) {
      reader.DropSurplus();
      pending.clear();
      continue;
    }
    const size_t max = in.Word() % 8193;
    const bool noBuffer = (op & 0x0E) == 0x0E;
    callerTimeout = (op & 1) ? 0 : 500;
    std::unique_ptr<uint8_t[]> buf(noBuffer || max == 0 ? nullptr : new uint8_t[max]);
    callerBuf = buf.get();
    callerMax = max;
    transferred = false;
    const size_t before = pending.size();

    const velmo::UsbResult r = reader.Read(callerBuf, max, callerTimeout);

    Check(r.bytes <= max);
    if (!callerBuf) {
      Check(!transferred && r.status == velmo::UsbStatus::Ok && r.bytes == 0 && pending.size() == before);
    } else if (before) {
      Check(!transferred && r.status == velmo::UsbStatus::Ok && r.bytes == std::min(max, before));
    } else {
      Check(transferred && r.bytes == std::min(lastBrought, max));
      velmo::UsbStatus expect = velmo::UsbStatus::ReadError;
      if (lastRc == 0) expect = velmo::UsbStatus::Ok;
      if (lastRc == LIBUSB_ERROR_TIMEOUT) expect = r.bytes ? velmo::UsbStatus::Ok : velmo::UsbStatus::Timeout;
      if (lastRc == LIBUSB_ERROR_NO_DEVICE) expect = velmo::UsbStatus::Gone;
      Check(r.status == expect);
    }
    for (size_t i = 0; i < r.bytes; ++i) {
      Check(callerBuf[i] == pending.front());
      pending.pop_front();
    }
    Check(reader.SurplusSize() == pending.size());
  }
  return 0;
}
