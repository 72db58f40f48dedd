/*
 * Moves bytes over a unit's pipes in timed blocks and turns a failed transfer into a logged
 * exception. Read splits a request into ReadBlock calls, while SendSysEx cuts a frame into packets
 * that go through Write to WriteBlock. The exceptions pass through all of these, so a bool answer
 * of true says nothing about how many bytes arrived.
 */
#include "devices/common/protocol/UsbBlockIO.h"

#include <algorithm>
#include <cstring>

#include "devices/common/protocol/CStopwatch.h"
#include "framework/CVelmoException.h"
#include "framework/DebugLog.h"
#include "platform/UsbTransport.h"

namespace VELMO_NS {

namespace {
[[noreturn]] void Throw(e_NVErrorCodes code, long line) {
  throw CVelmoException("USBManager", line, code, eNVLevelError);
}
}  // namespace

uint32_t CUsbBlockIO::ReadBlock(velmo::UsbUnit* pipe, uint8_t* buffer, uint32_t n) {
  const unsigned timeout = ReadTimeoutMs(n);
  bool waitingOnMarkers = false;
  CStopwatch markers;
  for (;;) {
    const velmo::UsbResult r = pipe->Read(buffer, n, timeout);
    // Capped at the buffer's size, so the totals that Read adds up cannot exceed what was asked
    // for.
    const uint32_t got = static_cast<uint32_t>(std::min<size_t>(r.bytes, n));
    if (r.status == velmo::UsbStatus::Timeout) {
      DebugLog::Out("USB Read timeout : buf size = %u\n", n);
      Throw(eNVErrUSBTimeout, __LINE__);
    }
    if (!r.ok()) {
      DebugLog::Out("USB Read Error : buf size = %u\n", n);
      Throw(eNVErrUSBReadFailed, __LINE__);
    }
    if (got == 4 && std::memcmp(buffer, "NorV", 4) == 0) {
      // The clock starts at the first marker of this call and is looked at only when another
      // marker arrives. Every ReadBlock call has its own limit, so a Read of several blocks may
      // wait longer in all.
      if (!waitingOnMarkers) {
        waitingOnMarkers = true;
        markers.Start();
      } else if (markers.GetElapsed() > kKeepAliveLimitMs) {
        DebugLog::Out("USB unit only says it is alive - giving up after %u ms\n", markers.GetElapsed());
        Throw(eNVErrUSBTimeout, __LINE__);
      }
      Pump();
      continue;
    }
    return got;
  }
}

bool CUsbBlockIO::Read(velmo::UsbUnit* pipe, uint8_t* buffer, uint32_t n, uint32_t* got) {
  uint32_t local = 0;
  uint32_t& total = got ? *got : local;
  // Set before the arguments are checked, so a refused call reports 0 bytes. When a block throws,
  // it holds the bytes of the blocks finished before it.
  total = 0;
  if (!pipe || !buffer) return false;
  // For n = 10000 this gives 2 blocks and a rest of 1808 bytes. If the second block brings only
  // 100 bytes, the rest is not requested and the total is 4196.
  const uint32_t blocks = n / kReadBlockSize;
  bool shortBlock = false;
  for (uint32_t i = 0; i < blocks && !shortBlock; ++i) {
    const uint32_t b = ReadBlock(pipe, buffer + i * kReadBlockSize, kReadBlockSize);
    total += b;
    shortBlock = b < kReadBlockSize;
  }
  const uint32_t rest = n % kReadBlockSize;
  if (!shortBlock && rest) total += ReadBlock(pipe, buffer + blocks * kReadBlockSize, rest);
  Pump();
  // Also true after a short block, so the caller has to compare *got with n.
  return true;
}

void CUsbBlockIO::WriteBlock(velmo::UsbUnit* pipe, const uint8_t* data, uint32_t n) {
  const velmo::UsbResult r = pipe->Write(data, n, WriteTimeoutMs(n));
  e_NVErrorCodes code = eNVErrNone;
  if (r.status == velmo::UsbStatus::Timeout) {
    DebugLog::Out("USB Write timeout : buf size = %u\n", n);
    code = eNVErrUSBTimeout;
  } else if (!r.ok()) {
    DebugLog::Out("USB Write Error 1 : buf size = %u\n", n);
    code = eNVErrUSBWriteFailed;
  } else if (r.bytes != n) {
    // Part of a block is lost data, never success.
    DebugLog::Out("USB Write Error 2 : buf size = %u written = %zu\n", n, r.bytes);
    code = eNVErrUSBWriteFailed;
  }
  if (code == eNVErrNone) return;
  DebugLog::Out("!!!!!  USB WRITE TIMEOUT - retry write now ");
  Throw(code, __LINE__);
}

bool CUsbBlockIO::Write(velmo::UsbUnit* pipe, const uint8_t* data, uint32_t n) {
  if (pipe) WriteBlock(pipe, data, n);
  return true;
}

bool CUsbBlockIO::SendSysEx(velmo::UsbUnit* pipe, uint32_t n, const uint8_t* data) {
  uint8_t packet[3 + kMaxPacketData];
  for (uint32_t at = 0; at < n;) {
    // A frame of 130 bytes is cut into 61, 61 and 8, sent as packets of 64, 64 and 11 bytes.
    const uint32_t piece = std::min(kMaxPacketData, n - at);
    packet[0] = 0x10;
    packet[1] = static_cast<uint8_t>(piece);
    packet[2] = 0x00;
    std::memcpy(packet + 3, data + at, piece);
    Write(pipe, packet, piece + 3);
    at += piece;
  }
  return true;
}

}  // namespace VELMO_NS
