#pragma once
// The phase both families share in a transfer of a file from the computer to a unit: the unit
// asks for pieces of the file ([offset, 32-bit big-endian][length, 32-bit big-endian]), and
// each is answered with its bytes in writes of at most a given size and one acknowledgement
// byte (0x00 go on, 0xFF stop).
//
// What the file cannot give is sent as zeros, so that the unit still receives the count it
// asked for and reads the acknowledgement after it as one; that acknowledgement, and every
// later one, then refuses the file. Esc refuses it too. A request outside the file, of no
// bytes, or one past twice the file's size in all (a unit that keeps asking again) ends the
// transfer with CVelmoException code 18 from the source "USBManager".
#include <cstdint>
#include <utility>
#include <vector>

#include "devices/common/protocol/CItemReceiver.h"

class CFile;

namespace VELMO_NS {

class CFileServer {
 public:
  CFileServer(const CTransferPipes& pipes, CFile& file, uint32_t size, uint32_t maxWrite);

  // Serves one 8-byte request of the unit.
  void Serve(const uint8_t request[8]);

  // A piece could not be read from the file.
  bool Failed() const { return mFailed; }
  // Esc was held after a piece.
  bool Cancelled() const { return mCancelled; }
  uint8_t LastAck() const { return mLastAck; }
  // The bytes sent in all, zeros for what the file could not give included.
  uint64_t Sent() const { return mSent; }
  // The bytes of the file that were served at least once, a piece asked for twice counted once.
  uint64_t Covered() const;

 private:
  bool SendPiece(uint32_t offset, uint32_t length);

  const CTransferPipes& mPipes;
  CFile& mFile;
  uint32_t mSize;
  uint32_t mMaxWrite;
  std::vector<uint8_t> mBuffer;
  uint64_t mRequested = 0;
  uint64_t mSent = 0;
  std::vector<std::pair<uint64_t, uint64_t>> mServed;  // merged [begin, end) ranges
  bool mFailed = false;
  bool mCancelled = false;
  uint8_t mLastAck = 0x00;
};

}  // namespace VELMO_NS
