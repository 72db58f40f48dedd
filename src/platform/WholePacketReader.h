#pragma once
// The reading side of a unit's bulk IN pipe, apart from the library call that makes the
// transfer, so that what it does with the counts and bytes a transfer brings can be driven
// without a unit.
//
// Every Read is one bulk IN transfer. A device may send a whole packet whatever it was asked
// for, so a read whose size is not a multiple of the endpoint's packet size goes through a
// bounce buffer rounded up to whole packets (the caller's buffer would otherwise overflow);
// what such a transfer brings beyond the size asked for is handed out by the next Read, before
// any new transfer, so no byte is lost or reordered.
#include <cstddef>
#include <cstdint>
#include <functional>
#include <vector>

#include "platform/UsbTransport.h"

namespace velmo {

class WholePacketReader {
 public:
  // One bulk IN transfer into `data` of `length` bytes, waiting at most timeoutMs (never 0);
  // sets *transferred to the bytes that came and answers 0 or a libusb error code, as
  // libusb_bulk_transfer does.
  using BulkTransfer = std::function<int(uint8_t* data, int length, int* transferred, unsigned timeoutMs)>;

  // `packet`: the endpoint's largest packet; 0 (a descriptor that gives none) counts as 64.
  WholePacketReader(uint16_t packet, BulkTransfer transfer);

  // At most `max` bytes into `buf`: the surplus of the previous transfer while there is some,
  // else one transfer. Bytes that came before a time-out are data (Ok); with any other error the
  // bytes that came are counted all the same.
  UsbResult Read(uint8_t* buf, size_t max, unsigned timeoutMs);

  // Forgets the surplus (the pipe was aborted: what it held belongs to no answer now).
  void DropSurplus();
  size_t SurplusSize() const { return mSurplus.size() - mSurplusPos; }

 private:
  size_t mPacket;
  BulkTransfer mTransfer;
  std::vector<uint8_t> mBounce;
  std::vector<uint8_t> mSurplus;
  size_t mSurplusPos = 0;
};

}  // namespace velmo
