/*
 * Serves a file piece by piece as the unit requests it: Serve checks the request, SendPiece
 * streams the bytes, and one acknowledgement byte follows. Failure and cancellation are sticky, so
 * once either is set each later acknowledgement is 0xFF. The pipes and the file are held by
 * reference and must outlive this object.
 */
#include "devices/common/protocol/CFileServer.h"

#include <algorithm>
#include <cstring>

#include "devices/common/protocol/UsbBlockIO.h"
#include "framework/CFile.h"
#include "framework/CVelmoException.h"
#include "framework/DebugLog.h"

namespace VELMO_NS {

CFileServer::CFileServer(const CTransferPipes& pipes, CFile& file, uint32_t size, uint32_t maxWrite)
    : mPipes(pipes), mFile(file), mSize(size), mMaxWrite(maxWrite), mBuffer(maxWrite) {}

void CFileServer::Serve(const uint8_t request[8]) {
  const uint32_t offset = CUsbBlockIO::GetBE32(request);
  const uint32_t length = CUsbBlockIO::GetBE32(request + 4);
  mRequested += length;
  // The unit asks only for bytes of the file it was told about, something each time, and not
  // for ever.
  if (length == 0 || uint64_t(offset) + length > mSize || mRequested > 2ull * mSize) {
    DebugLog::Out("**** request %u+%u outside the file of %u bytes\n", offset, length, mSize);
    throw CVelmoException("USBManager", __LINE__, eNVErrFileTransferFailed, eNVLevelError);
  }
  if (SendPiece(offset, length)) {
    mServed.emplace_back(offset, uint64_t(offset) + length);
    std::sort(mServed.begin(), mServed.end());
    std::vector<std::pair<uint64_t, uint64_t>> merged;
    // Sorted by start, a range that overlaps or touches the last one extends it: [0,512) and
    // [512,1024) become [0,1024). Covered can then add up lengths without counting a byte twice.
    for (const auto& r : mServed) {
      if (!merged.empty() && r.first <= merged.back().second)
        merged.back().second = std::max(merged.back().second, r.second);
      else merged.push_back(r);
    }
    mServed.swap(merged);
  } else {
    mFailed = true;
  }
  if (!mFailed && !mCancelled && mPipes.escapePressed()) mCancelled = true;
  mLastAck = (mFailed || mCancelled) ? 0xFF : 0x00;
  mPipes.write(&mLastAck, 1);
}

bool CFileServer::SendPiece(uint32_t offset, uint32_t length) {
  bool readable = true;
  try {
    mFile.Seek(offset, CFile::begin);
  } catch (const CFileException&) {
    readable = false;
  }
  for (uint32_t sent = 0; sent < length;) {
    const uint32_t n = std::min(mMaxWrite, length - sent);
    uint32_t have = 0;
    if (readable) {
      try {
        have = mFile.Read(mBuffer.data(), n);
      } catch (const CFileException&) {
        have = 0;
      }
      // One short read ends reading for the rest of the piece, and the remaining writes carry
      // zeros.
      if (have < n) readable = false;
    }
    if (have < n) std::memset(mBuffer.data() + have, 0, n - have);
    DebugLog::Out("sending %u bytes\n", n);
    mPipes.write(mBuffer.data(), n);
    sent += n;
    if (mPipes.progress) mPipes.progress(mSent + sent, mSize);
  }
  // Added only after the loop, since the progress call above adds the piece's own count to it.
  mSent += length;
  return readable;
}

uint64_t CFileServer::Covered() const {
  uint64_t n = 0;
  for (const auto& r : mServed) n += r.second - r.first;
  return n;
}

}  // namespace VELMO_NS
