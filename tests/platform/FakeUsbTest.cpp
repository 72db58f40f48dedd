// The in-process USB back-end the test units speak through: one Read takes at most one of the
// peer's transfers, and what the buffer could not hold is read next, in order.
#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "platform/UsbTransport.h"

namespace {

using Bytes = std::vector<uint8_t>;

Bytes ReadSome(velmo::FakeUsbUnit& unit, size_t max, velmo::UsbStatus expect = velmo::UsbStatus::Ok) {
  Bytes buf(max + 1, 0xEE);
  const velmo::UsbResult r = unit.Read(buf.data(), max, 0);
  EXPECT_EQ(r.status, expect);
  EXPECT_EQ(buf[max], 0xEE) << "wrote past the buffer";
  buf.resize(r.bytes);
  return buf;
}

TEST(FakeUsb, LongTransferIsReadOnInPiecesThenTheNext) {
  velmo::FakeUsbUnit unit;
  Bytes big(10000);
  for (size_t i = 0; i < big.size(); ++i) big[i] = static_cast<uint8_t>(i * 7);
  unit.PushRead(big);
  unit.PushRead(Bytes{});  // an empty transfer: a read of no bytes
  unit.PushRead(Bytes{1, 2, 3});
  Bytes got;
  while (got.size() < big.size()) {
    const Bytes piece = ReadSome(unit, 64);
    ASSERT_FALSE(piece.empty());
    EXPECT_LE(piece.size(), 64u);
    got.insert(got.end(), piece.begin(), piece.end());
  }
  EXPECT_EQ(got, big);
  EXPECT_EQ(unit.PendingReads(), 2u) << "the long transfer ends where its bytes end";
  EXPECT_EQ(ReadSome(unit, 64), Bytes{});
  EXPECT_EQ(ReadSome(unit, 64), (Bytes{1, 2, 3})) << "never two transfers in one read";
  EXPECT_EQ(ReadSome(unit, 64, velmo::UsbStatus::Timeout), Bytes{});
}

TEST(FakeUsb, ClearedReadsStartAfreshAtTheNextTransfer) {
  velmo::FakeUsbUnit unit;
  unit.PushRead(Bytes{1, 2, 3, 4, 5});
  EXPECT_EQ(ReadSome(unit, 2), (Bytes{1, 2}));
  unit.ClearReads();
  unit.PushRead(Bytes{9, 8, 7});
  EXPECT_EQ(ReadSome(unit, 2), (Bytes{9, 8}));
  EXPECT_EQ(ReadSome(unit, 0), Bytes{});
  EXPECT_EQ(ReadSome(unit, 2), (Bytes{7}));
  EXPECT_EQ(unit.PendingReads(), 0u);
}

}  // namespace
