#pragma once
// Block transfers on a unit's two pipes, the same for both families' USB managers: reads in
// blocks of at most 4096 bytes with time-outs that grow with the size, the unit's keep-alive
// markers dropped, writes taken whole or not at all, and SysEx frames cut into packets.
//
// Errors are CVelmoException objects of level 1 from the source "USBManager", after a line in
// the debug log: 15 when a read or write timed out, 16 when a read failed, 17 when a write
// failed or was taken only in part.
#include <cstdint>
#include <functional>

namespace velmo {
class UsbUnit;
}

namespace VELMO_NS {

class CUsbBlockIO {
 public:
  static constexpr uint32_t kReadBlockSize = 4096;
  static constexpr uint32_t kMaxPacketData = 61;  // SysEx bytes in one 64-byte packet
  // A unit that answers a read only with keep-alive markers is given up after this long:
  // markers say the unit is busy, but one that never finishes must not hold the program.
  static constexpr uint32_t kKeepAliveLimitMs = 300000;

  // The larger of 5000 ms and a quarter of a millisecond per byte.
  static unsigned ReadTimeoutMs(uint32_t n) { return n / 4 > 5000 ? n / 4 : 5000; }
  // The larger of 1000 ms and a tenth of a millisecond per byte.
  static unsigned WriteTimeoutMs(uint32_t n) { return n / 10 > 1000 ? n / 10 : 1000; }

  // Called while data is awaited: after every keep-alive marker and after each Read (the
  // managers repaint their busy popup there, and nothing else).
  void SetPump(std::function<void()> pump) { mPump = std::move(pump); }
  void Pump() const {
    if (mPump) mPump();
  }

  // One bulk read of at most n bytes; answers the bytes that arrived (0 for an empty
  // transfer). A transfer of exactly the four bytes "NorV" is the unit's keep-alive marker:
  // it is dropped and the read made again, for at most kKeepAliveLimitMs.
  uint32_t ReadBlock(velmo::UsbUnit* pipe, uint8_t* buffer, uint32_t n);
  // Reads n bytes as blocks of 4096 and then the rest, stopping after a block that came back
  // short; *got is set to the bytes that arrived. A zero-length rest is never asked for (a
  // bulk read of nothing would wait for an empty packet the unit never sends). False without
  // a pipe or buffer.
  bool Read(velmo::UsbUnit* pipe, uint8_t* buffer, uint32_t n, uint32_t* got);
  // One bulk write of all n bytes.
  void WriteBlock(velmo::UsbUnit* pipe, const uint8_t* data, uint32_t n);
  // A null pipe writes nothing. True (errors are exceptions).
  bool Write(velmo::UsbUnit* pipe, const uint8_t* data, uint32_t n);
  // The frame as packets [0x10][n][0x00][n bytes], n at most 61, one write each.
  bool SendSysEx(velmo::UsbUnit* pipe, uint32_t n, const uint8_t* data);

  static uint32_t GetBE32(const uint8_t* p) {
    return (uint32_t(p[0]) << 24) | (uint32_t(p[1]) << 16) | (uint32_t(p[2]) << 8) | uint32_t(p[3]);
  }
  static void PutBE32(uint8_t* p, uint32_t v) {
    p[0] = uint8_t(v >> 24), p[1] = uint8_t(v >> 16), p[2] = uint8_t(v >> 8), p[3] = uint8_t(v);
  }

 private:
  std::function<void()> mPump;
};

}  // namespace VELMO_NS
