// The simulator link over POSIX shared memory and named semaphores, in one process and
// across two (a forked simulated unit).
#include <gtest/gtest.h>
#include <fcntl.h>
#include <sys/mman.h>
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <cstring>
#include <thread>

#include "FakeW26Unit.h"
#include "W26TestUtil.h"
#include "devices/w26/protocol/CW26Msg.h"
#include "devices/w26/protocol/CW26SysEx.h"
#include "platform/SimulatorLink.h"

using namespace w26test;
using velmo::SimulatorHost;
using velmo::SimulatorLink;
using velmo::SimulatorNames;
using velmo::UsbStatus;

namespace {

// Names of our own so that tests never meet a real simulator or each other.
SimulatorNames TestNames() {
  static int n = 0;
  return SimulatorNames::For("VelmoTest" + std::to_string(getpid()) + "_" + std::to_string(++n), SimulatorNames::kGuid);
}

TEST(SimulatorLink, NamesInsertTheSuffixBeforeTheGuid) {
  // Each user's objects carry the user's id: two users' programs never share a simulator.
  const SimulatorNames n = SimulatorNames::For();
  const std::string user = "/RM52WIN32." + std::to_string(geteuid());
  EXPECT_EQ(n.presence, user + "{77061EC5-9E02-11d4-A067-9985DC374374}");
  EXPECT_EQ(n.outMap, user + "_OUT{77061EC5-9E02-11d4-A067-9985DC374374}");
  EXPECT_EQ(n.inMap, user + "_IN{77061EC5-9E02-11d4-A067-9985DC374374}");
  EXPECT_EQ(n.inSignal, user + "_IN_SIGNAL{77061EC5-9E02-11d4-A067-9985DC374374}");
  EXPECT_EQ(n.outSignal, user + "_OUT_SIGNAL{77061EC5-9E02-11d4-A067-9985DC374374}");
  EXPECT_EQ(n.protectIn, user + "_PROTECT_IN{77061EC5-9E02-11d4-A067-9985DC374374}");
  EXPECT_EQ(n.protectOut, user + "_PROTECT_OUT{77061EC5-9E02-11d4-A067-9985DC374374}");
}

TEST(SimulatorLink, EachFamilyOpensOnlyItsOwnSimulator) {
  const SimulatorNames names = TestNames();
  SimulatorHost host(names);
  ASSERT_TRUE(host.Create(velmo::kSimMaxMessage + 2, velmo::kSimFamilyK34));
  SimulatorLink link(names);
  EXPECT_FALSE(link.OpenFamily(velmo::kSimFamilyW26));
  EXPECT_FALSE(link.IsOpen());
  ASSERT_TRUE(link.OpenFamily(velmo::kSimFamilyK34));
  EXPECT_EQ(link.Family(), "K34");
  link.Close();
  host.Destroy();
  ASSERT_TRUE(host.Create());  // says the newer family, as before families were told
  EXPECT_TRUE(link.OpenFamily(velmo::kSimFamilyW26));
}

TEST(SimulatorLink, MessageLengthsFromTheOtherProcessStayInsideTheMapping) {
  const uint8_t view[] = {0xFF, 0xFF, 1, 2, 3};
  EXPECT_EQ(velmo::SimulatorMessageIn(view, sizeof view), (std::vector<uint8_t>{1, 2, 3}));
  const uint8_t shorter[] = {2, 0, 7, 8, 9};
  EXPECT_EQ(velmo::SimulatorMessageIn(shorter, sizeof shorter), (std::vector<uint8_t>{7, 8}));
  EXPECT_TRUE(velmo::SimulatorMessageIn(view, 1).empty());
}

TEST(SimulatorLink, StaysClosedWithoutARunningSimulator) {
  const SimulatorNames names = TestNames();
  SimulatorLink link(names);
  EXPECT_FALSE(link.Open());
  EXPECT_EQ(link.Write(H("30").data(), 1), 0u);
  uint8_t buf[8];
  EXPECT_EQ(link.Read(buf, 8, 10).status, UsbStatus::Gone);

  // Every other object there but the presence object gone: still closed.
  {
    SimulatorHost host(names);
    ASSERT_TRUE(host.Create(256));
    shm_unlink(names.presence.c_str());
    EXPECT_FALSE(link.Open());
  }
}

TEST(SimulatorLink, StalePresenceObjectIsNotASimulator) {
  const SimulatorNames names = TestNames();
  int fd = shm_open(names.presence.c_str(), O_CREAT | O_RDWR, 0600);
  ASSERT_GE(fd, 0);
  close(fd);
  SimulatorLink link(names);
  EXPECT_FALSE(link.Open());
  shm_unlink(names.presence.c_str());
}

TEST(SimulatorLink, MessagesTravelBothWays) {
  const SimulatorNames names = TestNames();
  SimulatorHost host(names);
  ASSERT_TRUE(host.Create());
  SimulatorLink link(names);
  ASSERT_TRUE(link.Open());

  // A 130-byte frame goes as three packets of 64, 64 and 11 bytes, one message each.
  Bytes frame(130, 0x11);
  frame.front() = 0xF0;
  frame.back() = 0xF7;
  std::vector<size_t> sizes;
  for (const Bytes& p : fakew26::Packets(frame)) {
    ASSERT_EQ(link.Write(p.data(), p.size()), p.size());
    auto got = host.Take(1000);
    ASSERT_TRUE(got);
    EXPECT_EQ(*got, p);
    sizes.push_back(got->size());
  }
  EXPECT_EQ(sizes, (std::vector<size_t>{64, 64, 11}));

  // Unit to computer: one message per transfer; a short read keeps the rest.
  ASSERT_TRUE(host.Send(H("4E 6F 72 56").data(), 4));
  uint8_t buf[16] = {};
  auto r = link.Read(buf, 16, 1000);
  ASSERT_TRUE(r.ok());
  EXPECT_EQ(Hex(buf, r.bytes), "4E 6F 72 56");
  ASSERT_TRUE(host.Send(H("00 00 00 00 00 00 00 05 01 02 03 04 05").data(), 13));
  r = link.Read(buf, 8, 1000);
  EXPECT_EQ(r.bytes, 8u);
  r = link.Read(buf, 16, 1000);
  EXPECT_EQ(Hex(buf, r.bytes), "01 02 03 04 05");
  // Nothing more: a time-out, not an error.
  EXPECT_EQ(link.Read(buf, 16, 20).status, UsbStatus::Timeout);
}

// A simulator that does not take its messages: the write is refused, never reported as sent.
TEST(SimulatorLink, AWriteTheSimulatorDoesNotTakeIsAnError) {
  const SimulatorNames names = TestNames();
  SimulatorHost host(names);
  ASSERT_TRUE(host.Create());
  SimulatorLink link(names);
  ASSERT_TRUE(link.Open());
  const Bytes poll = H("30");
  ASSERT_EQ(link.Write(poll.data(), 1, 50), 1u);
  EXPECT_EQ(link.Write(poll.data(), 1, 50), 0u);  // the guard was never given back
  velmo::SimulatorUnit unit(link);
  EXPECT_EQ(unit.Write(poll.data(), 1, 50).status, UsbStatus::WriteError);
  // Once the simulator takes the first, the link goes on.
  ASSERT_TRUE(host.Take(100));
  EXPECT_TRUE(unit.Write(poll.data(), 1, 50).ok());
}

TEST(SimulatorLink, LongWritesAreSplitIntoMessages) {
  const SimulatorNames names = TestNames();
  SimulatorHost host(names);
  ASSERT_TRUE(host.Create(1024));
  SimulatorLink link(names);
  ASSERT_TRUE(link.Open());
  velmo::SimulatorUnit unit(link);
  Bytes block(2500);
  for (size_t i = 0; i < block.size(); ++i) block[i] = static_cast<uint8_t>(i);
  Bytes got;
  std::thread sim([&] {
    while (got.size() < block.size())
      if (auto m = host.Take(2000)) got.insert(got.end(), m->begin(), m->end());
      else break;
  });
  auto r = unit.Write(block.data(), block.size(), 1000);
  sim.join();
  EXPECT_TRUE(r.ok());
  EXPECT_EQ(r.bytes, block.size());
  EXPECT_EQ(got, block);
}

// One request and its reply across two processes: the child is the simulated unit.
TEST(SimulatorLink, FakeUnitAnswersFromAnotherProcess) {
  const SimulatorNames names = TestNames();
  int ready[2], stop[2];
  ASSERT_EQ(pipe(ready), 0);
  ASSERT_EQ(pipe(stop), 0);
  const pid_t child = fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    close(ready[0]);
    close(stop[1]);
    fcntl(stop[0], F_SETFL, O_NONBLOCK);
    {
      SimulatorHost host(names);
      const char ok = host.Create() ? 1 : 0;
      (void)!write(ready[1], &ok, 1);
      if (ok) {
        fakew26::FakeW26Unit unit;
        unit.Populate();
        unit.mName = "Sim Unit";
        const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(30);
        unit.Serve(host, [&] {
          char c;
          // The parent writes a byte, or closes its end when it dies.
          return read(stop[0], &c, 1) >= 0 || std::chrono::steady_clock::now() > until;
        });
      }
    }  // the host removes its objects
    _exit(0);
  }
  close(ready[1]);
  close(stop[0]);
  char ok = 0;
  ASSERT_EQ(read(ready[0], &ok, 1), 1);
  close(ready[0]);
  ASSERT_EQ(ok, 1);

  SimulatorLink link(names);
  ASSERT_TRUE(link.Open());
  velmo::SimulatorUnit unit(link);

  auto request = [&](const Bytes& frame) {
    for (const Bytes& p : fakew26::Packets(frame)) EXPECT_TRUE(unit.Write(p.data(), p.size(), 1000).ok());
    w26::CW26Msg msg(nullptr, nullptr, 256);
    uint32_t total = 0;
    while (total == 0 || msg.GetData()[total - 1] != 0xF7) {
      auto r = unit.Read(msg.GetData() + total, msg.GetBufferSize() - total, 5000);
      if (!r.ok()) break;
      total += static_cast<uint32_t>(r.bytes);
    }
    msg.SetReply(msg.GetData());
    msg.SetDataLen(total);
    msg.TakeReply();
    const w26::SW26Value* v = msg.GetNextValue();
    return v ? *v : w26::SW26Value{};
  };
  uint8_t buf[80];
  EXPECT_EQ(request(Bytes(buf, buf + w26::CW26SysEx::MakeGetSystemMsg(buf, 1))).mText, "Sim Unit");
  EXPECT_EQ(request(Bytes(buf, buf + w26::CW26SysEx::MakeGetItemCountMsg(buf, 0x1C))).Get32(), 4u);

  // A short command with a reply of its own: the poll.
  const Bytes poll = H("30");
  ASSERT_TRUE(unit.Write(poll.data(), 1, 1000).ok());
  auto r = unit.Read(buf, 4, 5000);
  EXPECT_EQ(r.bytes, 4u);

  link.Close();
  (void)!write(stop[1], "x", 1);
  close(stop[1]);
  int status = 0;
  waitpid(child, &status, 0);
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
  // The simulated unit removed its objects when it ended.
  EXPECT_FALSE(link.Open());
}

}  // namespace
