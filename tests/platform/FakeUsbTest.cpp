// The in-process USB back-end the test units speak through: one Read takes at most one of the
// peer's transfers, and what the buffer could not hold is read next, in order.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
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

// A unit that is there but cannot be opened is noted by the transport and told once, in the
// system's words, with where it is and its ids; the notes go with the telling.
TEST(UsbOpenFailures, AreNotedByTheTransportAndToldOncePerUnit) {
  velmo::FakeUsbTransport transport;
  transport.AddOpenFailure({"usb:1-3", {0x09e8, 0x0071}, "Access denied (insufficient permissions)"});
  transport.AddOpenFailure({"usb:2-1.4", {0x1234, 0xabcd}, "Resource busy"});
  EXPECT_TRUE(transport.OpenUnits({}).empty());
  const std::vector<velmo::UsbOpenFailure> noted = velmo::TakeUsbOpenFailures();
  ASSERT_EQ(noted.size(), 2u);
  EXPECT_TRUE(velmo::TakeUsbOpenFailures().empty());
  transport.OpenUnits({});
  EXPECT_TRUE(velmo::TakeUsbOpenFailures().empty());  // noted once, as they were met

  struct Row {
    std::vector<velmo::UsbOpenFailure> failures;
    std::string first;  // the text's first line, or empty for no text
    std::vector<std::string> lines;
  };
  const velmo::UsbOpenFailure denied{"usb:1-3", {0x09e8, 0x0071}, "Access denied (insufficient permissions)"};
  const Row rows[] = {
      {{}, "", {}},
      {{denied},
       "Velmo found a unit it could not open:",
       {"usb:1-3 (09e8:0071): Access denied (insufficient permissions)"}},
      // Listed for both families, the unit is tried twice; it is one unit.
      {{denied, denied},
       "Velmo found a unit it could not open:",
       {"usb:1-3 (09e8:0071): Access denied (insufficient permissions)"}},
      {noted,
       "Velmo found units it could not open:",
       {"usb:1-3 (09e8:0071): Access denied (insufficient permissions)", "usb:2-1.4 (1234:abcd): Resource busy"}},
  };
  for (const Row& row : rows) {
    const std::string text = velmo::UsbOpenFailuresText(row.failures);
    if (row.first.empty()) {
      EXPECT_EQ(text, "");
      continue;
    }
    EXPECT_EQ(text.substr(0, text.find('\n')), row.first);
    std::string expected = row.first;
    for (const std::string& line : row.lines) expected += "\n" + line;
    EXPECT_EQ(text.substr(0, expected.size()), expected);
    EXPECT_EQ(text.substr(expected.size(), 2), "\n\n") << "one line per unit, then the help";
    EXPECT_NE(text.find("packaging/70-velmo.rules"), std::string::npos);
  }
}
