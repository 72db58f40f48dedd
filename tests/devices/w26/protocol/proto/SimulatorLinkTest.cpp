// The simulator link over POSIX shared memory and named semaphores, in one process and
// across two (a forked simulated unit): names per family and instance, several simulators
// side by side, a simulator that ends or damages its objects.
#include <gtest/gtest.h>
#include <fcntl.h>
#include <sys/mman.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <csignal>
#include <ctime>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <optional>
#include <thread>

#include "FakeW26Unit.h"
#include "ForkedW26Unit.h"
#include "TestEnv.h"
#include "W26TestUtil.h"
#include "protocol/CW26Msg.h"
#include "protocol/CW26SysEx.h"
#include "platform/SimulatorLink.h"

using namespace w26test;
using velmo::SimulatorHost;
using velmo::SimulatorLink;
using velmo::SimulatorNames;
using velmo::UsbStatus;

namespace {

// A stem of our own so that tests never meet a real simulator or each other.
std::string TestStem() {
  static int n = 0;
  return "VelmoTest" + std::to_string(getpid()) + "_" + std::to_string(++n);
}

TEST(SimulatorLink, NamesCarryTheUserTheFamilyAndTheInstance) {
  const SimulatorNames n = SimulatorNames::For("K34", 3, "RM52WIN32");
  const std::string base = "/RM52WIN32." + std::to_string(geteuid()) + ".K34.3";
  EXPECT_EQ(n.presence, base + "{77061EC5-9E02-11d4-A067-9985DC374374}");
  EXPECT_EQ(n.outMap, base + "_OUT{77061EC5-9E02-11d4-A067-9985DC374374}");
  EXPECT_EQ(n.inMap, base + "_IN{77061EC5-9E02-11d4-A067-9985DC374374}");
  EXPECT_EQ(n.inSignal, base + "_IN_SIGNAL{77061EC5-9E02-11d4-A067-9985DC374374}");
  EXPECT_EQ(n.outSignal, base + "_OUT_SIGNAL{77061EC5-9E02-11d4-A067-9985DC374374}");
  EXPECT_EQ(n.protectIn, base + "_PROTECT_IN{77061EC5-9E02-11d4-A067-9985DC374374}");
  EXPECT_EQ(n.protectOut, base + "_PROTECT_OUT{77061EC5-9E02-11d4-A067-9985DC374374}");
}

// Both families at once and two of one: each takes its own instance, each link reaches its
// own simulator and none takes over another's objects.
TEST(SimulatorLink, SimulatorsRunSideBySide) {
  const std::string stem = TestStem();
  SimulatorHost w1(stem), w2(stem), k(stem);
  ASSERT_TRUE(w1.Create(velmo::kSimFamilyW26));
  ASSERT_TRUE(k.Create(velmo::kSimFamilyK34));
  ASSERT_TRUE(w2.Create(velmo::kSimFamilyW26));
  EXPECT_EQ(w1.Names().instance, 0u);
  EXPECT_EQ(w2.Names().instance, 1u);
  EXPECT_EQ(k.Names().instance, 0u);
  EXPECT_EQ(velmo::RunningSimulators("W26", stem), (std::vector<unsigned>{0, 1}));
  EXPECT_EQ(velmo::RunningSimulators("K34", stem), (std::vector<unsigned>{0}));

  SimulatorLink l1(w1.Names()), l2(w2.Names()), lk(k.Names());
  ASSERT_TRUE(l1.Open());
  ASSERT_TRUE(l2.Open());
  ASSERT_TRUE(lk.Open());
  EXPECT_EQ(lk.Family(), "K34");
  for (auto [link, host, byte] :
       {std::tuple{&l1, &w1, uint8_t{1}}, std::tuple{&l2, &w2, uint8_t{2}}, std::tuple{&lk, &k, uint8_t{3}}}) {
    ASSERT_EQ(link->Write(&byte, 1), 1u);
    auto got = host->Take(1000);
    ASSERT_TRUE(got);
    EXPECT_EQ(*got, Bytes{byte});
    const uint8_t answer = static_cast<uint8_t>(byte + 0x10);
    ASSERT_TRUE(host->Send(&answer, 1));
    uint8_t buf[4] = {};
    auto r = link->Read(buf, 4, 1000);
    ASSERT_TRUE(r.ok());
    EXPECT_EQ(Hex(buf, r.bytes), Hex(&answer, 1));
  }
  // Nothing strayed to another simulator.
  EXPECT_FALSE(w1.Take(10));
  EXPECT_FALSE(k.Take(10));

  // A link opens only a simulator of the family its names carry.
  SimulatorNames wrong = SimulatorNames::For("W26", 0, stem);
  wrong.presence = k.Names().presence;
  EXPECT_FALSE(SimulatorLink(wrong).Open());

  // The first one ends: its number is free again for the next simulator.
  w1.Destroy();
  EXPECT_EQ(velmo::RunningSimulators("W26", stem), (std::vector<unsigned>{1}));
  SimulatorHost w3(stem);
  ASSERT_TRUE(w3.Create(velmo::kSimFamilyW26));
  EXPECT_EQ(w3.Names().instance, 0u);
}

TEST(SimulatorLink, MessageLengthsFromTheOtherProcessStayInsideTheMapping) {
  const uint8_t view[] = {0xFF, 0xFF, 1, 2, 3};
  EXPECT_EQ(velmo::SimulatorMessageIn(view, sizeof view), (std::vector<uint8_t>{1, 2, 3}));
  const uint8_t shorter[] = {2, 0, 7, 8, 9};
  EXPECT_EQ(velmo::SimulatorMessageIn(shorter, sizeof shorter), (std::vector<uint8_t>{7, 8}));
  EXPECT_TRUE(velmo::SimulatorMessageIn(view, 1).empty());
}

TEST(SimulatorLink, StaysClosedWithoutARunningSimulator) {
  const std::string stem = TestStem();
  SimulatorLink link(SimulatorNames::For("W26", 0, stem));
  EXPECT_FALSE(link.Open());
  EXPECT_EQ(link.Write(H("30").data(), 1), 0u);
  uint8_t buf[8];
  EXPECT_EQ(link.Read(buf, 8, 10).status, UsbStatus::Gone);

  // Every other object there but the presence object gone: still closed.
  SimulatorHost host(stem);
  ASSERT_TRUE(host.Create(velmo::kSimFamilyW26, 256));
  shm_unlink(host.Names().presence.c_str());
  EXPECT_FALSE(link.Open());
  EXPECT_TRUE(velmo::RunningSimulators("W26", stem).empty());
}

// The simulator holds its link exclusively for a moment at each look whether a program has it:
// a program that opens the link in that moment waits it out and attaches, where it used to give
// up until its next look (and a start showed demo units instead of the simulator).
TEST(SimulatorLink, OpensWhileTheSimulatorLooksWhetherAProgramHoldsIt) {
  const std::string stem = TestStem();
  SimulatorHost host(stem);
  ASSERT_TRUE(host.Create(velmo::kSimFamilyW26, 256));
  // The simulator's look, held a few milliseconds (a busy machine can hold its thread so long).
  const int look = shm_open(host.Names().outMap.c_str(), O_RDWR | O_CLOEXEC, 0);
  ASSERT_GE(look, 0);
  struct flock whole {};
  whole.l_type = F_WRLCK;
  whole.l_whence = SEEK_SET;
  ASSERT_EQ(fcntl(look, F_OFD_SETLK, &whole), 0);
  std::thread release([&] {
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
    whole.l_type = F_UNLCK;
    fcntl(look, F_OFD_SETLK, &whole);
  });
  SimulatorLink link(SimulatorNames::For("W26", 0, stem));
  EXPECT_TRUE(link.Open()) << "the link gave up while the simulator looked";
  release.join();
  close(look);
  EXPECT_FALSE(host.ProgramLeft()) << "the open link does not hold the simulator";
}

// An object left by a simulator that died is no simulator, and the next one takes its place.
TEST(SimulatorLink, StalePresenceObjectIsNotASimulator) {
  const std::string stem = TestStem();
  const SimulatorNames names = SimulatorNames::For("W26", 0, stem);
  int fd = shm_open(names.presence.c_str(), O_CREAT | O_RDWR, 0600);
  ASSERT_GE(fd, 0);
  ASSERT_EQ(write(fd, "W26", 4), 4);
  close(fd);
  SimulatorLink link(names);
  EXPECT_FALSE(link.Open());
  EXPECT_TRUE(velmo::RunningSimulators("W26", stem).empty());
  SimulatorHost host(stem);
  ASSERT_TRUE(host.Create(velmo::kSimFamilyW26));
  EXPECT_EQ(host.Names().instance, 0u);
  EXPECT_TRUE(link.Open());
}

TEST(SimulatorLink, MessagesTravelBothWays) {
  SimulatorHost host(TestStem());
  ASSERT_TRUE(host.Create());
  SimulatorLink link(host.Names());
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
  SimulatorHost host(TestStem());
  ASSERT_TRUE(host.Create());
  SimulatorLink link(host.Names());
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

// A wall clock set back while the link waits (the time service stepping it, or the user) must
// not stretch the wait: every wait of both ends is as long as asked. The child's wall clock
// reads an hour ahead of the kernel's, so a deadline taken from it lies an hour late.
TEST(SimulatorLink, AWallClockSetBackDoesNotStretchAWait) {
  if (std::getenv("VELMO_TEST_WALL_CLOCK_CHILD")) {
    timespec shifted{};
    timespec kernel{};
    clock_gettime(CLOCK_REALTIME, &shifted);
    syscall(SYS_clock_gettime, CLOCK_REALTIME, &kernel);
    ASSERT_GT(shifted.tv_sec - kernel.tv_sec, 3000) << "the clock shift was not preloaded";

    SimulatorHost host(TestStem());
    ASSERT_TRUE(host.Create());
    SimulatorLink link(host.Names());
    ASSERT_TRUE(link.Open());
    const auto start = std::chrono::steady_clock::now();
    uint8_t buf[16] = {};
    EXPECT_EQ(link.Read(buf, sizeof buf, 100).status, UsbStatus::Timeout);  // nothing sent
    EXPECT_FALSE(host.Take(100));                                           // nothing written
    const Bytes poll = H("30");
    ASSERT_EQ(link.Write(poll.data(), 1, 100), 1u);
    EXPECT_EQ(link.Write(poll.data(), 1, 100), 0u);  // the first was never taken
    ASSERT_TRUE(host.Send(poll.data(), 1, 100));
    EXPECT_FALSE(host.Send(poll.data(), 1, 100));  // the first was never read
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(5));
    return;
  }
  // The same test in a child with the shifted clock; a wait an hour long is cut off.
  const velmo::test::ChildRun run = velmo::test::RunTestInChild(
      "SimulatorLink.AWallClockSetBackDoesNotStretchAWait", "VELMO_TEST_WALL_CLOCK_CHILD", VELMO_WALL_CLOCK_AHEAD, 30);
  ASSERT_TRUE(run.started);
  ASSERT_TRUE(run.ended) << "a wait on the link lasted as long as the wall clock went back";
  EXPECT_TRUE(run.Passed());
}

TEST(SimulatorLink, LongWritesAreSplitIntoMessages) {
  SimulatorHost host(TestStem());
  ASSERT_TRUE(host.Create(velmo::kSimFamilyW26, 1024));
  SimulatorLink link(host.Names());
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

// A simulator that ends is noticed at once, not after the read's whole time-out.
TEST(SimulatorLink, ASimulatorThatEndsClosesTheLinkAtOnce) {
  SimulatorHost host(TestStem());
  ASSERT_TRUE(host.Create());
  SimulatorLink link(host.Names());
  ASSERT_TRUE(link.Open());
  std::thread ender([&] {
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
    host.Destroy();
  });
  uint8_t buf[8];
  const auto start = std::chrono::steady_clock::now();
  EXPECT_EQ(link.Read(buf, 8, 5000).status, UsbStatus::Gone);
  ender.join();
  EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(2));
  EXPECT_FALSE(link.IsOpen());
  EXPECT_EQ(velmo::SimulatorUnit(link).Write(H("30").data(), 1, 50).status, UsbStatus::Gone);
}

// A simulator that shrinks a mapping after the link opened it ends the link; the program
// never touches what is no longer there (it used to die of SIGBUS here). The message in a
// shrunk incoming mapping is cut short; a shrunk outgoing mapping is seen while the link
// waits for the answer.
TEST(SimulatorLink, AMappingThatShrinksEndsTheLink) {
  for (const bool incoming : {true, false}) {
    SCOPED_TRACE(incoming ? "incoming" : "outgoing");
    SimulatorHost host(TestStem());
    ASSERT_TRUE(host.Create());
    SimulatorLink link(host.Names());
    ASSERT_TRUE(link.Open());
    if (incoming) {
      ASSERT_TRUE(host.Send(H("01 02 03").data(), 3));
    }
    const std::string& name = incoming ? host.Names().inMap : host.Names().outMap;
    const int fd = shm_open(name.c_str(), O_RDWR, 0);
    ASSERT_GE(fd, 0);
    ASSERT_EQ(ftruncate(fd, 1), 0);
    close(fd);
    if (!incoming) link.Write(H("30").data(), 1, 1000);
    uint8_t buf[8];
    EXPECT_EQ(link.Read(buf, 8, 1000).status, UsbStatus::Gone);
    EXPECT_FALSE(link.IsOpen());
  }
}

// A plug-in's pool hands each running simulator of its family out once; a simulator started
// later is handed out at the next look. One whose unit was let go while it runs on (its link
// failed) waits for a Forget; a new simulator under its number is handed out.
TEST(SimulatorLink, APoolHandsOutEachRunningSimulatorOnce) {
  const std::string stem = TestStem();
  velmo::SimulatorPool pool("W26", stem);
  EXPECT_TRUE(pool.OpenNew().empty());
  SimulatorHost a(stem), other(stem);
  ASSERT_TRUE(a.Create(velmo::kSimFamilyW26));
  ASSERT_TRUE(other.Create(velmo::kSimFamilyK34));
  auto first = pool.OpenNew();
  ASSERT_EQ(first.size(), 1u);
  EXPECT_EQ(first[0]->Id(), "simulator W26.0");
  EXPECT_TRUE(pool.OpenNew().empty());
  SimulatorHost b(stem);
  ASSERT_TRUE(b.Create(velmo::kSimFamilyW26));
  auto second = pool.OpenNew();
  ASSERT_EQ(second.size(), 1u);
  EXPECT_EQ(second[0]->Id(), "simulator W26.1");
  first.clear();
  EXPECT_TRUE(pool.OpenNew().empty()) << "let go while its simulator runs on";
  // A unit whose simulator ended frees its number for a new simulator.
  b.Destroy();
  SimulatorHost c(stem);
  ASSERT_TRUE(c.Create(velmo::kSimFamilyW26));
  EXPECT_EQ(c.Names().instance, 1u);
  auto third = pool.OpenNew();
  ASSERT_EQ(third.size(), 1u);
  EXPECT_EQ(third[0]->Id(), "simulator W26.1");
  // The simulator whose unit was let go ends; another takes its number.
  a.Destroy();
  SimulatorHost d(stem);
  ASSERT_TRUE(d.Create(velmo::kSimFamilyW26));
  EXPECT_EQ(d.Names().instance, 0u);
  auto fourth = pool.OpenNew();
  ASSERT_EQ(fourth.size(), 1u);
  EXPECT_EQ(fourth[0]->Id(), "simulator W26.0");
  fourth.clear();
  third.clear();
  EXPECT_TRUE(pool.OpenNew().empty());
  pool.Forget();
  EXPECT_EQ(pool.OpenNew().size(), 2u);
}

// A look for new simulators lists the folder of shared memory objects once and reads the
// names it finds: simulators whose units are in use cost nothing more, a new one is opened.
TEST(SimulatorLink, ALookListsTheObjectsOnceAndOpensOnlyANewSimulator) {
  const std::string stem = TestStem();
  SimulatorHost a(stem), b(stem), k(stem);
  ASSERT_TRUE(a.Create(velmo::kSimFamilyW26));
  ASSERT_TRUE(b.Create(velmo::kSimFamilyW26));
  ASSERT_TRUE(k.Create(velmo::kSimFamilyK34));
  velmo::SimulatorPool pool("W26", stem);
  auto held = pool.OpenNew();
  ASSERT_EQ(held.size(), 2u);

  const velmo::SimulatorFileCalls before = velmo::SimulatorFileCallsSoFar();
  EXPECT_TRUE(pool.OpenNew().empty());
  const velmo::SimulatorFileCalls after = velmo::SimulatorFileCallsSoFar();
  EXPECT_EQ(after.listings - before.listings, 1u);
  EXPECT_EQ(after.Total() - before.Total(), 1u)
      << "names " << after.names - before.names << ", stats " << after.stats - before.stats << ", locks "
      << after.locks - before.locks;

  SimulatorHost c(stem);
  ASSERT_TRUE(c.Create(velmo::kSimFamilyW26));
  auto third = pool.OpenNew();
  ASSERT_EQ(third.size(), 1u);
  EXPECT_EQ(third[0]->Id(), "simulator W26.2");
}

// The names listed in the folder are any process's: only a presence object's name of the
// family, the stem and this user gives an instance number, and only as the names are made.
TEST(SimulatorLink, OnlyAPresenceObjectsNameGivesAnInstance) {
  const std::string mine = "stem." + std::to_string(geteuid()) + ".W26.";
  const std::string guid = SimulatorNames::kGuid;
  const std::string other = "stem." + std::to_string(geteuid() + 1) + ".W26.";
  struct Case {
    std::string listed;
    std::optional<unsigned> instance;
  } cases[] = {
      {mine + "0" + guid, 0u},
      {mine + "31" + guid, 31u},
      {SimulatorNames::For("W26", 7, "stem").presence.substr(1), 7u},
      {mine + "32" + guid, std::nullopt},  // more than a family runs
      {mine + "07" + guid, std::nullopt},  // not a name the simulators make
      {mine + "+1" + guid, std::nullopt},
      {mine + "123" + guid, std::nullopt},
      {mine + guid, std::nullopt},
      {mine + "1_IN" + guid, std::nullopt},  // another object of the simulator
      {"sem." + mine + "1_IN_SIGNAL" + guid, std::nullopt},
      {mine + "1" + guid + "x", std::nullopt},
      {mine + "1", std::nullopt},
      {other + "1" + guid, std::nullopt},  // another user's
      {"stem." + std::to_string(geteuid()) + ".K34.1" + guid, std::nullopt},
      {"stemx." + std::to_string(geteuid()) + ".W26.1" + guid, std::nullopt},
      {"", std::nullopt},
  };
  for (const Case& c : cases) EXPECT_EQ(velmo::PresenceInstanceOf(c.listed, "W26", "stem"), c.instance) << c.listed;
}

// One request and its reply across two processes: the child is the simulated unit.
TEST(SimulatorLink, FakeUnitAnswersFromAnotherProcess) {
  ForkedW26Unit sim(TestStem(), "Sim Unit", 30);
  ASSERT_TRUE(sim.Running());

  SimulatorLink link(sim.Names());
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

  EXPECT_TRUE(sim.Stop());
  // The simulated unit removed its objects when it ended: the link noticed, and no new one
  // opens.
  EXPECT_FALSE(link.Alive());
  EXPECT_FALSE(link.Open());
}

// One request over a link and the first value of its reply; nothing when no reply came.
std::optional<w26::SW26Value> Ask(velmo::SimulatorUnit& unit, const Bytes& frame) {
  for (const Bytes& p : fakew26::Packets(frame))
    if (!unit.Write(p.data(), p.size(), 1000).ok()) return std::nullopt;
  w26::CW26Msg msg(nullptr, nullptr, 256);
  uint32_t total = 0;
  while (total == 0 || msg.GetData()[total - 1] != 0xF7) {
    if (total >= msg.GetBufferSize()) return std::nullopt;  // more than a reply: not one
    auto r = unit.Read(msg.GetData() + total, msg.GetBufferSize() - total, 3000);
    if (!r.ok()) return std::nullopt;
    total += static_cast<uint32_t>(r.bytes);
  }
  msg.SetReply(msg.GetData());
  msg.SetDataLen(total);
  msg.TakeReply();
  const w26::SW26Value* v = msg.GetNextValue();
  return v ? std::optional<w26::SW26Value>(*v) : std::nullopt;
}

Bytes NameRequest() {
  uint8_t buf[80];
  return Bytes(buf, buf + w26::CW26SysEx::MakeGetSystemMsg(buf, 1));
}

Bytes SampleCountRequest() {
  uint8_t buf[80];
  return Bytes(buf, buf + w26::CW26SysEx::MakeGetItemCountMsg(buf, 0x1C));
}

// The unit's name and its number of samples, asked in turn, as a program starting up asks.
std::string NameAndSamples(velmo::SimulatorUnit& unit) {
  const std::optional<w26::SW26Value> name = Ask(unit, NameRequest());
  const std::optional<w26::SW26Value> count = Ask(unit, SampleCountRequest());
  return (name ? name->mText : "(none)") + ", " + (count ? std::to_string(count->Get32()) : "(none)");
}

// A program killed in the middle of an exchange with a simulated unit leaves nothing behind
// for the next program: not its reply, not the rest of a transfer, not half a frame, not a
// transfer to the unit that waits for its data. The next program is answered as a new one.
TEST(SimulatorLink, AProgramThatEndsMidExchangeLeavesTheUnitReadyForTheNext) {
  struct Case {
    const char* what;
    std::vector<Bytes> writes;  // what the program writes before it ends
    size_t reads;               // transfers it reads before it ends
  } cases[] = {
      {"a request whose reply it never read", fakew26::Packets(SampleCountRequest()), 0},
      {"a transfer from the unit after the header of its first block", {H("2200000301")}, 1},
      {"half a frame", {H("1003 00 F0 47 5E")}, 0},
      {"a transfer to the unit before its data", {H("20 00010000 4B69636B2E77617600")}, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    ForkedW26Unit sim(TestStem(), "Sim Unit");
    ASSERT_TRUE(sim.Running());
    {
      // A first exchange shows the unit answers.
      SimulatorLink link(sim.Names());
      ASSERT_TRUE(link.Open());
      velmo::SimulatorUnit unit(link);
      EXPECT_EQ(NameAndSamples(unit), "Sim Unit, 4");
    }
    const pid_t program = fork();
    ASSERT_GE(program, 0);
    if (program == 0) {
      SimulatorLink link(sim.Names());
      if (!link.Open()) _exit(1);
      velmo::SimulatorUnit unit(link);
      for (const Bytes& w : c.writes)
        if (!unit.Write(w.data(), w.size(), 1000).ok()) _exit(2);
      uint8_t buf[0x4000];
      for (size_t i = 0; i < c.reads; ++i)
        if (!unit.Read(buf, sizeof buf, 3000).ok()) _exit(3);
      // Give the unit time to answer what it was sent, then end as a killed program does.
      std::this_thread::sleep_for(std::chrono::milliseconds(200));
      kill(getpid(), SIGKILL);
    }
    int status = 0;
    waitpid(program, &status, 0);
    ASSERT_TRUE(WIFSIGNALED(status)) << "the program's exchange failed before it ended: " << WEXITSTATUS(status);
    // A program starts far slower than the unit's loop comes round. A link refused while the
    // unit has not yet taken what the killed program left is looked for again, as the program's
    // next look for units does (a loaded machine can hold the unit's loop back that long).
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    SimulatorLink link(sim.Names());
    bool open = link.Open();
    for (int look = 0; !open && look < 30; ++look) {
      std::this_thread::sleep_for(std::chrono::milliseconds(100));
      open = link.Open();
    }
    ASSERT_TRUE(open);
    velmo::SimulatorUnit unit(link);
    EXPECT_EQ(NameAndSamples(unit), "Sim Unit, 4");
  }
}

// A unit stopped (its process suspended) while the program asks it something: the program
// gives the link up after its time-out, and the user looks for units again (Refresh) while the
// unit is still stopped. Once the unit goes on, the link the program has must be answered for
// its own requests, never with the answer to the request the earlier link gave up on.
TEST(SimulatorLink, AUnitStoppedAndContinuedNeverAnswersANewLinkWithAnOldReply) {
  struct Case {
    const char* what;
    bool stopBeforeRequest;  // the unit never took the request; else its reply was left unread
  } cases[] = {
      {"a request the stopped unit never took", true},
      {"a reply the earlier link never read", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    ForkedW26Unit sim(TestStem(), "Sim Unit");
    ASSERT_TRUE(sim.Running());
    // A stopped unit is continued however the case ends: its end waits for it.
    struct Continue {
      pid_t pid;
      ~Continue() { kill(pid, SIGCONT); }
    } continueAtEnd{sim.Pid()};
    if (c.stopBeforeRequest) {
      ASSERT_EQ(kill(sim.Pid(), SIGSTOP), 0);
    }
    {
      SimulatorLink link(sim.Names());
      ASSERT_TRUE(link.Open());
      velmo::SimulatorUnit unit(link);
      for (const Bytes& p : fakew26::Packets(NameRequest())) ASSERT_TRUE(unit.Write(p.data(), p.size(), 1000).ok());
      if (!c.stopBeforeRequest) {
        // Time for the unit to answer into the link, then it stops.
        std::this_thread::sleep_for(std::chrono::milliseconds(300));
        ASSERT_EQ(kill(sim.Pid(), SIGSTOP), 0);
      } else {
        uint8_t buf[64];
        EXPECT_EQ(unit.Read(buf, sizeof buf, 200).status, UsbStatus::Timeout);
      }
    }  // the program gives the link up
    SimulatorLink link(sim.Names());
    bool open = link.Open();  // a look for units while the unit is still stopped
    ASSERT_EQ(kill(sim.Pid(), SIGCONT), 0);
    // The program looks again every few seconds.
    for (int i = 0; i < 40 && !open; ++i) {
      std::this_thread::sleep_for(std::chrono::milliseconds(100));
      open = link.Open();
    }
    ASSERT_TRUE(open);
    velmo::SimulatorUnit unit(link);
    EXPECT_EQ(NameAndSamples(unit), "Sim Unit, 4");
  }
}

// A program that opened the link, wrote and went away between two looks of the unit (killed
// right after its write) was never seen by the unit: what it left is dropped all the same, and
// the next program's link opens and is answered for its own request.
TEST(SimulatorLink, AProgramGoneBetweenTwoLooksOfTheUnitLeavesTheLinkOpenToTheNext) {
  SimulatorHost host(TestStem());
  ASSERT_TRUE(host.Create());
  EXPECT_FALSE(host.ProgramLeft());  // no program yet
  {
    SimulatorLink gone(host.Names());
    ASSERT_TRUE(gone.Open());
    const Bytes old = H("30");
    ASSERT_EQ(gone.Write(old.data(), old.size(), 50), old.size());
  }
  EXPECT_TRUE(host.ProgramLeft());
  SimulatorLink link(host.Names());
  ASSERT_TRUE(link.Open());
  const Bytes request = H("31");
  ASSERT_EQ(link.Write(request.data(), request.size(), 50), request.size());
  const std::optional<Bytes> taken = host.Take(100);
  ASSERT_TRUE(taken);
  EXPECT_EQ(*taken, request);
}

}  // namespace
