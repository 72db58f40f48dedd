// Items both ways with a unit on the simulator link (a simulated unit served on a thread):
// the blocks fit the link's messages.
#include <unistd.h>

#include <atomic>
#include <thread>

#include "LinkFixture.h"
#include "TestEnv.h"
#include "framework/CFile.h"
#include "platform/SimulatorLink.h"

namespace w26test {
namespace {

TEST(SimulatorTransfer, ItemsMoveBothWaysOverTheLink) {
  // The process number keeps test runs at the same time from meeting on one simulator name.
  velmo::SimulatorHost host("VelmoH7Sim" + std::to_string(getpid()));
  ASSERT_TRUE(host.Create());
  fakew26::FakeW26Unit unit;
  Bytes item(100000);
  for (size_t i = 0; i < item.size(); ++i) item[i] = static_cast<uint8_t>(i * 7);
  unit.AddItem(0x14, "Piano", 0x300).data = item;
  // Set here and read on the server's thread, hence atomic.
  std::atomic<bool> stop{false};
  std::thread server([&] { unit.Serve(host, [&] { return stop.load(); }); });

  auto link = std::make_unique<velmo::SimulatorLink>(host.Names());
  ASSERT_TRUE(link->Open());
  auto sim = std::make_shared<velmo::SimulatorUnit>(std::move(link));
  Recorded rec;
  // A transport with no units, so the simulator is the only one that can be found.
  velmo::FakeUsbTransport none;
  velmo::SetUsbTransport(&none);
  w26::USBServices services = RecordingServices(rec);
  services.openSimulators = [sim] { return std::vector<std::shared_ptr<velmo::UsbUnit>>{sim}; };
  w26::USBManager::Instance().SetServices(services);
  auto parent = std::make_unique<CNode>();
  ASSERT_TRUE(w26::USBManager::Instance().EnumerateAndAttach(parent.get()));
  auto* device = static_cast<TestDevice*>(parent->GetChild());
  ASSERT_NE(device, nullptr);
  EXPECT_EQ(device->GetName(), "KLD prototype");

  const std::string dir = velmo::test::MakeTempDir("sim");
  {
    // The inner block closes the file before it is read back from disk.
    CFile file;
    ASSERT_TRUE(file.Open(dir + "/in.nvp", CFile::modeCreate | CFile::modeReadWrite));
    CVelmoMsg msg;
    msg.SetKind(6);
    msg.SetItemHandle(0x300);
    msg.SetDataLen(static_cast<uint32_t>(item.size()));
    msg.SetReply(reinterpret_cast<unsigned char*>(&file));
    EXPECT_TRUE(device->link.ReceiveItem(&msg));
  }
  const std::string got = velmo::test::ReadFile(dir + "/in.nvp");
  EXPECT_EQ(Bytes(got.begin(), got.end()), item);

  // 100 000 bytes asked in one request: more than one message of the link can carry.
  stop = true;
  // The unit belongs to the server's thread while that runs. Its block size is changed only after
  // the join, and a new thread then serves the same unit.
  server.join();
  stop = false;
  unit.mBlockSize = 100000;
  server = std::thread([&] { unit.Serve(host, [&] { return stop.load(); }); });
  velmo::test::WriteFile(dir + "/Out.nvp", std::string(item.begin(), item.end()));
  std::string path = dir + "/Out.nvp";
  // The record holds a pointer to path, which must outlive SendItem.
  VelmoDownloadData record{&path, 0, nullptr, 1, 0};
  CVelmoMsg msg;
  msg.SetKind(13);
  msg.SetReply(reinterpret_cast<unsigned char*>(&record));
  EXPECT_TRUE(device->link.SendItem(&msg));
  EXPECT_EQ(msg.GetStatus(), 'D');

  stop = true;
  // The join also makes the received data ready to be read from this thread.
  server.join();
  ASSERT_EQ(unit.mReceived.size(), 1u);
  EXPECT_EQ(unit.mReceived[0].data, item);
  EXPECT_TRUE(rec.boxes.empty());
  // The device goes first, while its services and transport still stand. Both refer to locals of
  // this test, so they are taken out before it returns.
  parent.reset();
  w26::USBManager::Instance().SetServices({});
  velmo::SetUsbTransport(nullptr);
}

}  // namespace
}  // namespace w26test
