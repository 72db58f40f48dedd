#include "platform/WholePacketReader.h"

#include <libusb.h>

#include <algorithm>
#include <climits>
#include <cstring>
#include <utility>

namespace velmo {

WholePacketReader::WholePacketReader(uint16_t packet, BulkTransfer transfer)
    : mPacket(packet ? packet : 64), mTransfer(std::move(transfer)) {}

UsbResult WholePacketReader::Read(uint8_t* buf, size_t max, unsigned timeoutMs) {
  // A zero-length IN transfer would wait for a packet it cannot take: ask for nothing, get
  // nothing (and keep the surplus for a read that has room for it).
  if (max == 0 || !buf) return {UsbStatus::Ok, 0};
  // What the previous transfer brought beyond what its caller asked for comes first.
  if (mSurplusPos < mSurplus.size()) {
    const size_t n = std::min(max, mSurplus.size() - mSurplusPos);
    std::memcpy(buf, mSurplus.data() + mSurplusPos, n);
    mSurplusPos += n;
    if (mSurplusPos == mSurplus.size()) DropSurplus();
    return {UsbStatus::Ok, n};
  }
  // The library counts in int: a size it cannot ask for is refused before the bounce buffer
  // grows to it, and before rounding up could wrap round to a small transfer.
  if (max > static_cast<size_t>(INT_MAX)) return {UsbStatus::ReadError, 0};
  const size_t whole = (max + mPacket - 1) / mPacket * mPacket;
  if (whole > static_cast<size_t>(INT_MAX)) return {UsbStatus::ReadError, 0};
  uint8_t* target = buf;
  if (whole != max) {
    mBounce.resize(whole);
    target = mBounce.data();
  }
  int got = 0;
  // libusb takes a time-out of 0 as "wait for ever".
  const int rc = mTransfer(target, static_cast<int>(whole), &got, std::max(timeoutMs, 1u));
  // Never more than the transfer had room for, whatever the count says.
  size_t n = got > 0 ? std::min(static_cast<size_t>(got), whole) : 0;
  if (target != buf) {
    const size_t give = std::min(n, max);
    if (give) std::memcpy(buf, target, give);
    if (n > give) mSurplus.assign(target + give, target + n), mSurplusPos = 0;
    n = give;
  }
  if (rc == 0) return {UsbStatus::Ok, n};
  // Bytes that arrived before a time-out are data all the same.
  if (rc == LIBUSB_ERROR_TIMEOUT) return {n ? UsbStatus::Ok : UsbStatus::Timeout, n};
  if (rc == LIBUSB_ERROR_NO_DEVICE) return {UsbStatus::Gone, n};
  return {UsbStatus::ReadError, n};
}

void WholePacketReader::DropSurplus() {
  mSurplus.clear();
  mSurplusPos = 0;
}

}  // namespace velmo
