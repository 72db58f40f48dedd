/*
 * Finds the pixel rows inside a mirror block and copies a unit's 1-bit picture into them upside
 * down. OpenPictureBlock fills the PictureRows that CopyRowsBottomUp writes through. Those rows
 * remain the block's own memory, so the block must outlive them.
 */
#include "devices/common/protocol/PictureBlock.h"

#include <cstring>

namespace VELMO_NS {

bool OpenPictureBlock(uint8_t* block, PictureRows* out) {
  if (!block || !out) return false;
  uint8_t* rows = nullptr;
  // Copied out with memcpy because a plain byte buffer need not be aligned for a pointer or a
  // 32-bit number.
  std::memcpy(&rows, block, sizeof rows);
  uint32_t headerSize = 0;
  int32_t width = 0, height = 0;
  std::memcpy(&headerSize, block + sizeof rows, 4);
  std::memcpy(&width, block + sizeof rows + 4, 4);
  std::memcpy(&height, block + sizeof rows + 8, 4);
  if (!rows || headerSize != 40 || width <= 0 || height <= 0 || width > 4096 || height > 4096) return false;
  out->rows = rows;
  out->width = static_cast<uint32_t>(width);
  out->height = static_cast<uint32_t>(height);
  // Rounds up to whole 32-bit words: a width of 240 gives 271 / 32 = 8 words, so 32 bytes.
  out->stride = (out->width + 31) / 32 * 4;
  return true;
}

uint8_t ReverseBits(uint8_t b) {
  // Swaps halves, then pairs, then neighbours: 0x01 becomes 0x10, 0x40 and finally 0x80.
  b = static_cast<uint8_t>((b & 0xF0) >> 4 | (b & 0x0F) << 4);
  b = static_cast<uint8_t>((b & 0xCC) >> 2 | (b & 0x33) << 2);
  b = static_cast<uint8_t>((b & 0xAA) >> 1 | (b & 0x55) << 1);
  return b;
}

void CopyRowsBottomUp(const PictureRows& dest, const uint8_t* source, uint32_t sourceBytes, uint32_t sourceRowBytes,
                      bool reverseBits) {
  if (!dest.rows || !source || sourceRowBytes == 0) return;
  const uint32_t sourceRows = sourceBytes / sourceRowBytes;
  uint32_t copy = dest.width / 8;
  if (copy > sourceRowBytes) copy = sourceRowBytes;
  if (copy > dest.stride) copy = dest.stride;
  for (uint32_t r = 0; r < dest.height; ++r) {
    const uint32_t s = dest.height - 1 - r;
    // A shorter source leaves the block's first rows alone: with 64 rows here and 60 sent, r = 0
    // to 3 ask for rows 63 to 60 and are skipped.
    if (s >= sourceRows) continue;
    uint8_t* to = dest.rows + static_cast<size_t>(r) * dest.stride;
    const uint8_t* from = source + static_cast<size_t>(s) * sourceRowBytes;
    if (reverseBits)
      for (uint32_t i = 0; i < copy; ++i) to[i] = ReverseBits(from[i]);
    else std::memcpy(to, from, copy);
  }
}

}  // namespace VELMO_NS
