// The blocks of an item read from a unit into a file: a unit that sends less than it announced
// or a block longer than the largest ends the transfer with an error that names the receiver.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "TestEnv.h"
#include "devices/common/protocol/CItemReceiver.h"
#include "framework/CFile.h"
#include "framework/CVelmoException.h"

using namespace w26;

namespace {

TEST(ItemReceiver, AFaultyBlockEndsTheTransferNamingTheReceiver) {
  const struct {
    const char* what;
    uint32_t announced;
    size_t sent;
  } cases[] = {
      {"fewer bytes than announced", 4, 3},
      {"a block longer than the largest", 9, 9},
  };
  for (const auto& k : cases) {
    SCOPED_TRACE(k.what);
    std::vector<uint8_t> acks;
    CTransferPipes pipes;
    pipes.read = [&](uint8_t* buffer, uint32_t n, uint32_t* got) {
      *got = static_cast<uint32_t>(std::min<size_t>(n, k.sent));
      std::fill(buffer, buffer + *got, 0x11);
      return true;
    };
    pipes.write = [&](const uint8_t* data, uint32_t n) { acks.insert(acks.end(), data, data + n); };
    pipes.escapePressed = [] { return false; };
    CFile file(velmo::test::MakeTempDir("receiver") + "/item", CFile::modeCreate | CFile::modeReadWrite);
    CItemReceiver receiver(pipes, &file, 8, 0);
    try {
      receiver.TakeBlock(k.announced);
      ADD_FAILURE() << "no error";
    } catch (const CVelmoException& e) {
      EXPECT_EQ(e.GetMessage(), "CItemReceiver");
      EXPECT_EQ(e.GetCode(), eNVErrUSBReadFailed);
    }
    EXPECT_TRUE(acks.empty()) << "nothing is acknowledged of a block that did not arrive whole";
    EXPECT_EQ(file.GetLength(), 0u);
  }
}

}  // namespace
