#pragma once
// The phases both families share in a transfer of an item from a unit into a file on the
// computer: the unit's pipes seen as a few functions (CTransferPipes), exact reads that end the
// transfer when the unit sends less than it announced, and the blocks of the item stored into
// the destination file and acknowledged one by one (CItemReceiver).
//
// After a failed file write or Esc every further block is refused with 0xFF and read off the
// pipe, so that the unit and the pipe stay in step; a unit that goes on regardless is given up.
// Errors are CVelmoException objects of level 1 from the source "CItemReceiver": 16 when the unit
// sent less than it announced or ignored a refusal.
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

class CFile;

namespace VELMO_NS {

struct CTransferPipes {
  // Reads up to n bytes from the unit; *got receives what arrived. False when there is nothing
  // to read from (errors are exceptions).
  std::function<bool(uint8_t* buffer, uint32_t n, uint32_t* got)> read;
  // Writes all n bytes to the unit (errors are exceptions).
  std::function<void(const uint8_t* data, uint32_t n)> write;
  std::function<bool()> escapePressed;
  // The busy popup's bar: `done` of `total` bytes (nothing to show when total is 0).
  std::function<void(uint64_t done, uint64_t total)> progress;
};

// Reads exactly n bytes; a failed read throws code 16 after `failedLog` in the debug log, fewer
// bytes throw code 16 after `shortLog`.
void ReadExactly(const CTransferPipes& pipes, uint8_t* buffer, uint32_t n, const char* failedLog, const char* shortLog);

class CItemReceiver {
 public:
  // Blocks of at most maxBlock bytes into `file`; `expected` (0 when unknown) drives the bar.
  CItemReceiver(const CTransferPipes& pipes, CFile* file, uint32_t maxBlock, uint64_t expected);

  // Reads the `length` bytes of a block the unit announced and acknowledges them. The bytes go
  // to `offset` in the file, or after the last block without one. Throws 16 for a block
  // longer than the largest, a short block, or a unit that goes on after 64 refused blocks.
  void TakeBlock(uint32_t length, std::optional<uint64_t> offset = std::nullopt);

  // The user stopped the transfer with Esc, or the file could not take a block.
  bool Refused() const { return mCancelled || mFileFailed; }
  bool Cancelled() const { return mCancelled; }
  bool FileFailed() const { return mFileFailed; }
  // The system's description of the failed file write.
  const std::string& FileError() const { return mFileError; }
  uint64_t Received() const { return mReceived; }

  static constexpr unsigned kMaxBlocksAfterRefusal = 64;

 private:
  void Store(uint32_t length, std::optional<uint64_t> offset);

  const CTransferPipes& mPipes;
  CFile* mpFile;
  uint32_t mMaxBlock;
  uint64_t mExpected;
  std::vector<uint8_t> mBlock;
  uint64_t mReceived = 0;
  unsigned mRefusedBlocks = 0;
  bool mCancelled = false;
  bool mFileFailed = false;
  std::string mFileError;
};

// Empties a destination file that did not receive the whole item, so that nothing that looks
// like a complete item is left behind; a failure to do so goes to the debug log.
void EmptyReceivedFile(CFile* file);

}  // namespace VELMO_NS
