/*
 * Takes announced blocks off the pipe, stores them in the file and acknowledges each. TakeBlock
 * reads the whole block before it decides anything, and Store turns a file error into a flag, so a
 * refused block still gets its answer. The flags are never cleared, which makes a refusal last for
 * the life of the receiver.
 */
#include "devices/common/protocol/CItemReceiver.h"

#include "framework/CFile.h"
#include "framework/CaughtException.h"
#include "framework/CVelmoException.h"
#include "framework/DebugLog.h"

namespace VELMO_NS {

namespace {

[[noreturn]] void ReadFailed(long line) {
  throw CVelmoException("CItemReceiver", line, eNVErrUSBReadFailed, eNVLevelError);
}

}  // namespace

void ReadExactly(const CTransferPipes& pipes, uint8_t* buffer, uint32_t n, const char* failedLog,
                 const char* shortLog) {
  uint32_t got = 0;
  if (!pipes.read(buffer, n, &got)) {
    DebugLog::Out("%s", failedLog);
    ReadFailed(__LINE__);
  }
  if (got < n) {
    DebugLog::Out("%s", shortLog);
    ReadFailed(__LINE__);
  }
}

CItemReceiver::CItemReceiver(const CTransferPipes& pipes, CFile* file, uint32_t maxBlock, uint64_t expected)
    : mPipes(pipes), mpFile(file), mMaxBlock(maxBlock), mExpected(expected), mBlock(maxBlock) {}

void CItemReceiver::TakeBlock(uint32_t length, std::optional<uint64_t> offset) {
  // The length comes from the unit and mBlock holds only mMaxBlock bytes, so this check must
  // precede the read.
  if (length > mMaxBlock) {
    DebugLog::Out("**** Chunk size over %u received %u\n", mMaxBlock, length);
    ReadFailed(__LINE__);
  }
  ReadExactly(mPipes, mBlock.data(), length, "**** Read USB failed\n",
              "**** Bytes read not equal to bytes expected - bailing out...\n");
  // Refused is asked again after Store, because a write that has just failed must already turn
  // this block's acknowledgement into 0xFF.
  if (!Refused()) Store(length, offset);
  if (!Refused() && mPipes.escapePressed()) mCancelled = true;
  const uint8_t ack = Refused() ? 0xFF : 0x00;
  mPipes.write(&ack, 1);
  // After a refusal the unit ends the item; one that goes on regardless is not followed for ever.
  if (Refused() && ++mRefusedBlocks > kMaxBlocksAfterRefusal) {
    DebugLog::Out("**** unit goes on sending after the transfer was refused\n");
    ReadFailed(__LINE__);
  }
  // Refused blocks count as received too, though the bar no longer moves for them.
  mReceived += length;
  if (!Refused() && mPipes.progress) mPipes.progress(mReceived, mExpected);
}

void CItemReceiver::Store(uint32_t length, std::optional<uint64_t> offset) {
  try {
    if (offset) mpFile->Seek(static_cast<int64_t>(*offset), CFile::begin);
    mpFile->Write(mBlock.data(), length);
  } catch (const CFileException& e) {
    mFileFailed = true;
    mFileError = e.GetErrorMessage();
  }
}

void EmptyReceivedFile(CFile* file) {
  // Everything is caught here, so a failed cleanup cannot replace the error that ended the
  // transfer.
  try {
    file->SetLength(0);
    file->SeekToBegin();
  } catch (...) {
    DebugLog::Out("could not empty %s after a failed transfer: %s\n", file->GetFilePath().c_str(),
                  DescribeCaughtException().c_str());
  }
}

}  // namespace VELMO_NS
