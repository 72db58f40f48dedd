#pragma once
// The picture block of a display mirror, into which a link writes the unit's display: a
// pointer to the pixel rows, a 40-byte bitmap header (size 40, width, height as signed 32-bit
// numbers; rows bottom-up), a two-entry palette, then the rows, each padded to a multiple of
// 4 bytes. Both families' links fill it.
#include <cstdint>

namespace VELMO_NS {

struct PictureRows {
  uint8_t* rows = nullptr;
  uint32_t width = 0;
  uint32_t height = 0;
  uint32_t stride = 0;  // bytes per row: ((width + 31) / 32) * 4
};

// Reads the block's description. False for a null block, a missing row pointer, a header
// that is not 40 bytes, or a size outside 1..4096 pixels each way.
bool OpenPictureBlock(uint8_t* block, PictureRows* out);

// Copies a 1-bit picture sent by a unit (rows top-down, sourceRowBytes bytes each) into the
// block: the last source row becomes the block's first row (the block is bottom-up), and each
// byte's bit order is reversed when `reverseBits` is set. Only what both pictures hold is
// copied; the rest of the block stays as it was.
void CopyRowsBottomUp(const PictureRows& dest, const uint8_t* source, uint32_t sourceBytes, uint32_t sourceRowBytes,
                      bool reverseBits);

// Bit 0 becomes bit 7, bit 1 bit 6, and so on.
uint8_t ReverseBits(uint8_t b);

}  // namespace VELMO_NS
