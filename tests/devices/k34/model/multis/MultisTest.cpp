// Multis of an older-family unit against the fake unit: a multi read with its parts and their
// twelve values, part values written to the unit byte for byte, gang groups, rename, delete
// and saving to the computer.
#include "model/CProgram.h"
#include <gtest/gtest.h>

#include <QWidget>

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <map>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "model/CFolderNode.h"
#include "framework/CHub.h"
#include "framework/CInternalMsg.h"
#include "model/CK34Device.h"
#include "model/CMemMltFolder.h"
#include "model/CMemRootNode.h"
#include "model/CMulti.h"
#include "editors/CMultiEditorCreator.h"
#include "model/CMultiPart.h"
#include "framework/COSConnect.h"
#include "protocol/CUSBConnect.h"
#include "framework/CVelmoException.h"
#include "FakeK34Unit.h"
#include "TestEnv.h"
#include "platform/UsbTransport.h"
#include "FakeHost.h"
#include "K34UnitFixture.h"
#include "HexBytes.h"

using namespace k34;
using velmo::test::FakeK34Unit;
using Bytes = FakeK34Unit::Bytes;
namespace fs = std::filesystem;

namespace {

using velmo::test::Hex;
Bytes Req(const std::string& body, bool checksum = true) { return velmo::test::OlderRequest(Hex(body), checksum); }
Bytes Text(const std::string& s) {
  Bytes b(s.begin(), s.end());
  b.push_back(0);
  return b;
}

std::vector<e_VelmoAppCallBackMsg> gCallbacks;
std::string gSaveFolder;                // what the shell answers to "ask for a save destination"
std::vector<std::string> gFailedLoads;  // the files the failure report names

uint32_t HubCallback(e_VelmoAppCallBackMsg code, void* arg, void*) {
  if (velmo::test::LoadK34Plugin(code, arg)) return 0;
  if (code == eCBTransferFailed) gFailedLoads.push_back(*static_cast<VelmoDownloadData*>(arg)->mpPath);
  if (code == eCBGetSaveDestination && !gSaveFolder.empty())
    static_cast<SaveToData*>(arg)->mpPath = new std::string(gSaveFolder);
  if (code != eCBTreeChanged && code != eCBRefreshView && code != eCBNodeDeleted) gCallbacks.push_back(code);
  return 0;
}

// The twelve values of a part in reply order (MIDI channel ... high note).
Bytes Values(uint8_t seed) {
  return {uint8_t(seed), 0, 1, uint8_t(60 + seed), 2, 64, 1, uint8_t(40 + seed), 50, 36, 21, 108};
}

class K34Multis : public velmo::test::K34UnitFixture {
 protected:
  void SetUp() override {
    gCallbacks.clear();
    gSaveFolder.clear();
    gFailedLoads.clear();
    StartHub(&HubCallback);
    unit.mPrograms = {{"Piano", 2, -1}, {"Bass", 1, -1}};
    unit.mMultis = {{"Live", 4, -1}, {"Studio", 2, 5}};
    // The parts of "Live": programs and values.
    parts[{0, 0}] = {"Piano", Values(0)};
    parts[{0, 1}] = {"", Values(1)};
    parts[{0, 2}] = {"Ghost", Values(2)};
    parts[{0, 3}] = {"Bass", Values(3)};
    parts[{1, 0}] = {"Bass", Values(4)};
    parts[{1, 1}] = {"Bass", Values(5)};
    unit.AddResponder([this](const Bytes& r) -> std::optional<FakeK34Unit::Transfers> {
      if (r.size() < 11 || r[6] != 0x2C) return std::nullopt;
      const uint16_t multi = static_cast<uint16_t>((r[7] << 7) | r[8]);
      const uint8_t op = r[9];
      if (op == 0x48 && status) return FakeK34Unit::Transfers{FakeK34Unit::Reply('R', 0x2C, 0x48, *status)};
      if (op != 0x45 && op != 0x47) return std::nullopt;
      auto it = parts.find({multi, r[10]});
      if (it == parts.end()) return std::nullopt;
      if (op == 0x45) return FakeK34Unit::Transfers{FakeK34Unit::Reply('R', 0x2C, 0x45, Text(it->second.program))};
      return FakeK34Unit::Transfers{FakeK34Unit::Reply('R', 0x2C, 0x47, it->second.values)};
    });
  }
  void TearDown() override { StopHub(); }
  CMemMltFolder* Multis() {
    return dynamic_cast<CMemMltFolder*>(CNode::FindFirstNode(eNodeMultisFolder, dev->GetChild()->GetChild()));
  }
  CMulti* Multi(const std::string& name) { return dynamic_cast<CMulti*>(Multis()->GetChildItemByName(name)); }
  size_t Sent() const { return unit.SysExFrames().size(); }
  std::vector<Bytes> SentSince(size_t from) const {
    const auto all = unit.SysExFrames();
    return std::vector<Bytes>(all.begin() + static_cast<long>(from), all.end());
  }
  std::vector<uint8_t> PartValues(CMultiPart* p) {
    return {p->GetMidiChannel(),
            p->GetMute(),
            p->GetSolo(),
            uint8_t(p->GetLevel()),
            p->GetOutput(),
            p->GetPan(),
            p->GetFXChannel(),
            uint8_t(p->GetFXLevel()),
            uint8_t(p->GetFineTune()),
            uint8_t(p->GetTranspose()),
            p->GetLowNote(),
            p->GetHighNote()};
  }

  struct PartData {
    std::string program;
    Bytes values;
  };
  std::map<std::pair<uint16_t, uint8_t>, PartData> parts;
  std::optional<Bytes> status;  // the part status reply, when set
};

// ---- Reading ----

TEST_F(K34Multis, CurrentMultiReadsEveryPartWithItsProgramAndTwelveValues) {
  ASSERT_TRUE(dev->Expand(1));
  CMulti* live = Multi("Live");
  CMulti* studio = Multi("Studio");
  ASSERT_TRUE(live && studio);
  // The unit's current multi is "Live": it is active and has its parts.
  EXPECT_TRUE(live->IsActive());
  EXPECT_EQ(live->GetPartCount(), 4);
  EXPECT_EQ(live->GetDataString(0), "4");
  EXPECT_EQ(live->GetDataString(1), "OFF");
  EXPECT_EQ(studio->GetDataString(0), "2");
  EXPECT_EQ(studio->GetDataString(1), "5");
  EXPECT_EQ(studio->GetPart(0), nullptr);  // not made until needed
  EXPECT_EQ(live->GetPart(4), nullptr);    // the part count is one past the last

  const char* names[] = {"Piano", "", "?? Ghost", "Bass"};  // "Ghost" is no program of the unit
  for (unsigned short i = 0; i < 4; ++i) {
    CMultiPart* p = live->GetPart(i);
    ASSERT_NE(p, nullptr) << i;
    EXPECT_EQ(p->GetPartNumber(), i);
    EXPECT_EQ(p->GetMultiNumber(), 0);
    EXPECT_EQ(p->GetOwner(), live);
    EXPECT_EQ(p->GetNodeType(), eNodeMultiPart);
    EXPECT_EQ(p->GetName(), names[i]) << i;
    EXPECT_EQ(PartValues(p), Values(static_cast<uint8_t>(i))) << i;
    EXPECT_EQ(p->GetGroup(), CMultiPart::kNoGroup);
  }
  // Opening the editor of the other multi selects it on the unit and reads its parts in order.
  const size_t from = Sent();
  studio->OnMenuCommand(5);
  ASSERT_NE(studio->GetEditorCreator(), nullptr);
  EXPECT_TRUE(studio->GetEditorCreator()->IsShown());
  EXPECT_EQ(studio->GetMenuItemFlags(5, 0), 2);  // ticked only while a window shows; none here
  EXPECT_EQ(SentSince(from),
            (std::vector<Bytes>{Req("0C 06 00 01"), Req("2C 00 01 45 00", false), Req("2C 00 01 47 00", false),
                                Req("2C 00 01 45 01", false), Req("2C 00 01 47 01", false)}));
  EXPECT_EQ(PartValues(studio->GetPart(1)), Values(5));
}

TEST_F(K34Multis, PartCountChangeRemakesThePartsElseTheyOnlyReread) {
  dev->Expand(1);
  CMulti* live = Multi("Live");
  CMultiPart* first = live->GetPart(0);
  first->SetGroup(2);
  // Same count: the same parts read their data again.
  parts[{0, 0}].values = Values(9);
  live->OnMenuCommand(0);
  EXPECT_EQ(live->GetPart(0), first);
  EXPECT_EQ(PartValues(first), Values(9));
  // A new count: new parts, and the gang groups of the old ones are gone with them.
  unit.mMultis[0].parts = 2;
  live->OnMenuCommand(0);
  EXPECT_EQ(live->GetPartCount(), 2);
  EXPECT_EQ(live->GetPart(2), nullptr);
  EXPECT_EQ(live->GetGroupHead(2), nullptr);
  EXPECT_EQ(live->GetPart(1)->GetGroup(), CMultiPart::kNoGroup);
}

TEST_F(K34Multis, RefreshReadsThisMultiAloneWhateverElseIsSelected) {
  dev->Expand(1);
  CMulti* live = Multi("Live");
  CMulti* studio = Multi("Studio");
  live->SetSelected(1);
  studio->SetSelected(1);
  unit.mMultis[0].parts = 3;
  unit.mMultis[1].parts = 1;
  live->OnMenuCommand(0);
  EXPECT_EQ(live->GetPartCount(), 3);
  EXPECT_EQ(studio->GetPartCount(), 2);  // as last read
  studio->OnMenuCommand(0);
  EXPECT_EQ(studio->GetPartCount(), 1);
}

// Replies are read only as far as they go and only when they answer what was asked.
TEST_F(K34Multis, PartRepliesAreCheckedBeforeUse) {
  dev->Expand(1);
  CMulti* live = Multi("Live");
  CMultiPart* p = live->GetPart(0);
  auto feed = [&](CK34Device* node, const Bytes& frame) {
    CVelmoMsg msg(node, 80, 1);
    std::memcpy(msg.GetData(), frame.data(), frame.size());
    msg.SetDataLen(static_cast<uint32_t>(frame.size()));
    msg.SetReply(msg.GetData());
    return node->OnReply(&msg);
  };
  // Single values by op; the others are no replies a part reads.
  struct Case {
    uint8_t op;
    uint8_t value;
    std::function<int()> field;
  } cases[] = {
      {0x20, 7, [&] { return p->GetMidiChannel(); }}, {0x21, 1, [&] { return p->GetMute(); }},
      {0x22, 1, [&] { return p->GetSolo(); }},        {0x23, 99, [&] { return p->GetLevel(); }},
      {0x25, 10, [&] { return p->GetPan(); }},        {0x27, 33, [&] { return p->GetFXLevel(); }},
      {0x28, 44, [&] { return p->GetFineTune(); }},   {0x29, 55, [&] { return p->GetTranspose(); }},
  };
  for (const Case& c : cases) {
    EXPECT_TRUE(feed(p, FakeK34Unit::Reply('R', 0x2C, c.op, {c.value}))) << int(c.op);
    EXPECT_EQ(c.field(), c.value) << int(c.op);
  }
  for (uint8_t op : {0x24, 0x26, 0x2A, 0x2B, 0x50}) {
    try {
      feed(p, FakeK34Unit::Reply('R', 0x2C, op, {1}));
      ADD_FAILURE() << int(op);
    } catch (CVelmoException& e) {
      EXPECT_EQ(e.GetCode(), eNVErrUnhandledMessage);
    }
  }
  EXPECT_THROW(feed(p, FakeK34Unit::Reply('R', 0x0A, 0x47, Values(1))), CVelmoException);
  // Eleven values of twelve: the part keeps all it had.
  const auto before = PartValues(p);
  Bytes eleven = Values(8);
  eleven.pop_back();
  feed(p, FakeK34Unit::Reply('R', 0x2C, 0x47, eleven));
  EXPECT_EQ(PartValues(p), before);
  // A message without reply bytes is no reply.
  CVelmoMsg empty(p, 80, 1);
  EXPECT_FALSE(p->OnReply(&empty));

  // Part states: bit 0 mute, bit 1 solo, only for the parts there are and the bytes sent.
  feed(live, FakeK34Unit::Reply('R', 0x2C, 0x48, {0x03, 0x02}));
  EXPECT_EQ(live->GetPart(0)->GetMute(), 1);
  EXPECT_EQ(live->GetPart(0)->GetSolo(), 1);
  EXPECT_EQ(live->GetPart(1)->GetMute(), 0);
  EXPECT_EQ(live->GetPart(1)->GetSolo(), 1);
  EXPECT_EQ(live->GetPart(2)->GetSolo(), Values(2)[2]);              // untouched
  feed(live, FakeK34Unit::Reply('R', 0x2C, 0x48, Bytes(70, 0x01)));  // more bytes than parts
  EXPECT_EQ(live->GetPart(3)->GetMute(), 1);

  // A part count byte beyond what a multi can hold keeps the old count.
  unit.ScriptAlways(0x2C, 0x44, {FakeK34Unit::Reply('R', 0x2C, 0x44, {0xFF})});
  live->SyncDataWithDevice();
  EXPECT_EQ(live->GetPartCount(), 4);
  unit.ScriptAlways(0x2C, 0x44, {FakeK34Unit::Reply('R', 0x2C, 0x44, {0x7F})});
  live->SyncDataWithDevice();
  EXPECT_EQ(live->GetPartCount(), 128);
}

// ---- Writing ----

TEST_F(K34Multis, EverySetterSendsOneFrameWithTheValue) {
  dev->Expand(1);
  CMulti* studio = Multi("Studio");
  studio->OnMenuCommand(5);
  CMultiPart* p = studio->GetPart(1);
  struct Case {
    const char* what;
    std::function<void()> set;
    Bytes frame;
    std::function<int()> field;
    int value;
  } cases[] = {
      {"midi", [&] { p->SetMidiChannel(9); }, Req("2C 00 01 10 01 09"), [&] { return p->GetMidiChannel(); }, 9},
      {"level", [&] { p->SetLevel(100); }, Req("2C 00 01 13 01 64", false), [&] { return p->GetLevel(); }, 100},
      {"output", [&] { p->SetOutput(2); }, Req("2C 00 01 14 01 02"), [&] { return p->GetOutput(); }, 2},
      {"pan", [&] { p->SetPan(64); }, Req("2C 00 01 15 01 40"), [&] { return p->GetPan(); }, 64},
      {"fx channel", [&] { p->SetFXChannel(3); }, Req("2C 00 01 16 01 03"), [&] { return p->GetFXChannel(); }, 3},
      {"fx level", [&] { p->SetFXLevel(80); }, Req("2C 00 01 17 01 50", false), [&] { return p->GetFXLevel(); }, 80},
      {"fine", [&] { p->SetFineTune(50); }, Req("2C 00 01 18 01 32"), [&] { return p->GetFineTune(); }, 50},
      {"transpose", [&] { p->SetTranspose(36); }, Req("2C 00 01 19 01 24"), [&] { return p->GetTranspose(); }, 36},
      {"low", [&] { p->SetLowNote(21); }, Req("2C 00 01 1A 01 15"), [&] { return p->GetLowNote(); }, 21},
      {"high", [&] { p->SetHighNote(108); }, Req("2C 00 01 1B 01 6C"), [&] { return p->GetHighNote(); }, 108},
  };
  for (const Case& c : cases) {
    const size_t from = Sent();
    c.set();
    EXPECT_EQ(SentSince(from), std::vector<Bytes>{c.frame}) << c.what;
    EXPECT_EQ(c.field(), c.value) << c.what;
  }
  // Mute and solo then read every part's state.
  status = Bytes{0x00, 0x01};
  size_t from = Sent();
  p->SetMute(1);
  EXPECT_EQ(SentSince(from), (std::vector<Bytes>{Req("2C 00 01 11 01 01"), Req("2C 00 01 48")}));
  EXPECT_EQ(p->GetMute(), 1);
  status = Bytes{0x00, 0x02};
  from = Sent();
  p->SetSolo(1);
  EXPECT_EQ(SentSince(from), (std::vector<Bytes>{Req("2C 00 01 12 01 01"), Req("2C 00 01 48")}));
  EXPECT_EQ(p->GetSolo(), 1);
  EXPECT_EQ(p->GetMute(), 0);  // as the unit reported
}

TEST_F(K34Multis, ProgramAssignmentRereadsThePartsProgram) {
  dev->Expand(1);
  CMultiPart* p = Multi("Live")->GetPart(3);
  struct Case {
    std::function<void()> set;
    Bytes frame;
    std::string program;  // what the unit then reports
    std::string name;
  } cases[] = {
      {[&] { p->SetProgram(0); }, Req("2C 00 00 34 03", false), "", ""},
      {[&] { p->SetProgram(2); }, Req("2C 00 00 32 03 00 01", false), "Bass", "Bass"},
      {[&] { p->SetProgramByName("Piano"); }, Req("2C 00 00 33 03 50 69 61 6E 6F 00", false), "Piano", "Piano"},
  };
  for (const Case& c : cases) {
    parts[{0, 3}].program = c.program;
    const size_t from = Sent();
    c.set();
    EXPECT_EQ(SentSince(from), (std::vector<Bytes>{c.frame, Req("2C 00 00 45 03", false)}));
    EXPECT_EQ(p->GetName(), c.name);
  }
  // A renamed program renames the parts that play it; another name changes nothing.
  std::string oldName = "Piano", newName = "Grand", other = "Organ";
  parts[{0, 3}].program = "Grand";
  std::string* renamed[2] = {&other, &newName};
  CInternalMsg msg(eIntMsgProgramRenamed, renamed);
  size_t from = Sent();
  p->OnBroadcastMessage(&msg);
  EXPECT_EQ(Sent(), from);
  EXPECT_EQ(p->GetName(), "Piano");
  renamed[0] = &oldName;
  p->OnBroadcastMessage(&msg);
  EXPECT_EQ(SentSince(from), std::vector<Bytes>{Req("2C 00 00 45 03", false)});
  EXPECT_EQ(p->GetName(), "?? Grand");  // the unit has no program of that name yet
}

// ---- Gang groups ----

TEST_F(K34Multis, GangGroupsSpreadStepsAndStopAtTheRangeEdges) {
  dev->Expand(1);
  CMulti* live = Multi("Live");
  CMultiPart* a = live->GetPart(0);
  CMultiPart* b = live->GetPart(1);
  CMultiPart* alone = live->GetPart(2);
  a->SetLevel(90);
  b->SetLevel(95);
  ASSERT_TRUE(a->SetGroup(0));
  ASSERT_TRUE(b->SetGroup(0));
  struct Step {
    std::function<void()> set;
    short bStored;
    std::vector<Bytes> frames;  // A's own, then what B sends
  } steps[] = {
      {[&] { a->SetLevel(100); }, 105, {Req("2C 00 00 13 00 64", false), Req("2C 00 00 13 01 64", false)}},
      {[&] { a->SetLevel(90); }, 95, {Req("2C 00 00 13 00 5A", false), Req("2C 00 00 13 01 5F", false)}},
  };
  for (const Step& s : steps) {
    const size_t from = Sent();
    s.set();
    EXPECT_EQ(b->GetLevel(), s.bStored);
    EXPECT_EQ(SentSince(from), s.frames);
  }
  // Fine tune at 0 moved down by 5 stays below the range and sends nothing; up by 10 it is
  // back in range at 5.
  a->SetFineTune(10);
  b->SetFineTune(0);
  size_t from = Sent();
  b->ApplyDelta(CMultiPart::kDeltaFineTune, -5);
  EXPECT_EQ(b->GetFineTune(), -5);
  EXPECT_EQ(Sent(), from);
  b->ApplyDelta(CMultiPart::kDeltaFineTune, 10);
  EXPECT_EQ(b->GetFineTune(), 5);
  EXPECT_EQ(SentSince(from), std::vector<Bytes>{Req("2C 00 00 18 01 05")});
  // Transpose tops out at 72; the stored value never wraps round however far it is pushed.
  b->SetTranspose(70);
  from = Sent();
  b->ApplyDelta(CMultiPart::kDeltaTranspose, 30000);
  b->ApplyDelta(CMultiPart::kDeltaTranspose, 30000);
  EXPECT_EQ(b->GetTranspose(), 32767);
  EXPECT_EQ(SentSince(from), std::vector<Bytes>{Req("2C 00 00 19 01 48")});

  // A part in no group changes only itself.
  from = Sent();
  alone->SetLevel(10);
  EXPECT_EQ(Sent(), from + 1);

  // Moving to group -1 (or a group that does not exist) only leaves the old group.
  EXPECT_EQ(live->GetGroupHead(0), a);
  EXPECT_TRUE(a->SetGroup(-1));
  EXPECT_EQ(live->GetGroupHead(0), b);
  EXPECT_EQ(b->GetNextInGroup(), nullptr);
  EXPECT_TRUE(b->SetGroup(12));
  EXPECT_EQ(b->GetGroup(), CMultiPart::kNoGroup);
  EXPECT_EQ(live->GetGroupHead(0), nullptr);
  // Joining the group it is in leaves the part in the list once.
  alone->SetGroup(3);
  alone->SetGroup(3);
  EXPECT_EQ(live->GetGroupHead(3), alone);
  EXPECT_EQ(alone->GetNextInGroup(), nullptr);
  EXPECT_FALSE(live->MovePartToGroup(nullptr, -1, 0));
  // A part without a multi cannot join a group.
  CMultiPart loose(dev);
  EXPECT_FALSE(loose.SetGroup(1));
  EXPECT_EQ(loose.GetGroup(), CMultiPart::kNoGroup);
}

// ---- Item commands ----

TEST_F(K34Multis, RenameGoesThroughTheCurrentMulti) {
  dev->Expand(1);
  struct Case {
    std::string from, to;
    bool refused;
    std::vector<Bytes> frames;
    std::string name;
  } cases[] = {
      {"Live", "Stage", false, {Req("0C 06 00 00"), Req("0C 30 53 74 61 67 65 00")}, "Stage"},
      {"Stage",
       "STAGE",
       false,
       {Req("0C 06 00 00"), Req("0C 30 23 42 23 53 23 42 23 48 23 48 23 00"), Req("0C 30 53 54 41 47 45 00")},
       "STAGE"},
      {"STAGE",
       std::string(70, 'n'),
       false,
       {Req("0C 06 00 00"), Req("0C 30 " +
                                [] {
                                  std::string h;
                                  for (int i = 0; i < 58; ++i) h += "6E ";
                                  return h;
                                }() +
                                "00")},
       std::string(58, 'n')},
      {std::string(58, 'n'), "STAGE", false, {Req("0C 06 00 00"), Req("0C 30 53 54 41 47 45 00")}, "STAGE"},
      {"STAGE", "Bad", true, {Req("0C 06 00 00"), Req("0C 30 42 61 64 00")}, "STAGE"},
  };
  for (const Case& c : cases) {
    CMulti* m = Multi(c.from);
    ASSERT_NE(m, nullptr) << c.from;
    if (c.refused) unit.Script(0x0C, 0x30, {FakeK34Unit::ErrorReply(0x0C, 0x30, 0x10)});
    host.boxes.clear();
    const size_t from = Sent();
    m->Rename(c.to);
    EXPECT_EQ(SentSince(from), c.frames) << c.to;
    EXPECT_EQ(m->GetName(), c.name);
    ASSERT_EQ(host.boxes.size(), c.refused ? 1u : 0u);
    if (c.refused) {
      EXPECT_EQ(host.boxes[0].text, "Couldn't rename the multi, possibly due to invalid characters in the name");
    }
  }
  EXPECT_EQ(unit.mMultis[0].name, "STAGE");
}

TEST_F(K34Multis, DeleteRemovesTheSelectedMultisEachByItsCurrentNumber) {
  unit.mMultis = {{"A", 1, -1}, {"B", 1, -1}, {"C", 1, -1}, {"D", 1, -1}, {"E", 1, -1}};
  dev->Expand(1);
  for (const char* n : {"B", "C", "E"}) Multi(n)->SetSelected(1);
  const size_t from = Sent();
  Multi("B")->OnMenuCommand(1);
  EXPECT_EQ(SentSince(from), (std::vector<Bytes>{Req("0C 06 00 01"), Req("0C 08"), Req("0C 06 00 01"), Req("0C 08"),
                                                 Req("0C 06 00 02"), Req("0C 08")}));
  ASSERT_EQ(unit.mMultis.size(), 2u);
  EXPECT_EQ(unit.mMultis[0].name, "A");
  EXPECT_EQ(unit.mMultis[1].name, "D");
  EXPECT_EQ(Multi("D")->GetIndex(), 1);
  // The folder's next update drops the deleted nodes; the survivors keep their numbers.
  Multis()->UpdateFolder(false);
  EXPECT_EQ(Multi("A")->GetIndex(), 0);
  EXPECT_EQ(Multi("D")->GetIndex(), 1);
  EXPECT_EQ(Multi("B"), nullptr);
}

// ---- Saving to the computer ----

TEST_F(K34Multis, SaveWritesTheUnitsBytesIntoOneSafeFile) {
  dev->Expand(1);
  const std::string dir = velmo::test::MakeTempDir("k34m");
  const Bytes item = {'N', 'V', 'M', 0x00, 0x01, 0xFE, 0x7F};
  struct Case {
    std::string unitName;
    std::string file;
  } cases[] = {{"Live", "Live.nvm"}, {"../Up", ".._Up.nvm"}, {"a/b", "a_b.nvm"}};
  for (const Case& c : cases) {
    unit.mItems[{0x25, 0}] = item;
    auto* m = dynamic_cast<CMulti*>(Multis()->GetChild());
    m->SetName(c.unitName);
    std::string folder = dir;
    SaveToData data;
    data.mpPath = &folder;
    EXPECT_TRUE(m->SaveTo(&data)) << c.unitName;
    const std::string path = dir + "/" + c.file;
    ASSERT_TRUE(fs::exists(path)) << c.file;
    EXPECT_EQ(velmo::test::ReadFile(path), std::string(item.begin(), item.end()));
    fs::remove(path);
    EXPECT_TRUE(fs::is_empty(dir)) << c.file;  // nothing else, nothing left over
    m->SetName("Live");
  }
  EXPECT_FALSE(fs::exists(fs::path(dir).parent_path() / "Up.nvm"));
}

TEST_F(K34Multis, FailedOrCancelledSaveLeavesNoPartialFileAndKeepsTheOldOne) {
  dev->Expand(1);
  const std::string dir = velmo::test::MakeTempDir("k34f");
  const std::string path = dir + "/Live.nvm";
  velmo::test::WriteFile(path, "older file");
  CMulti* live = Multi("Live");
  std::string folder = dir;
  SaveToData data;
  data.mpPath = &folder;

  // Cancelled before it starts: code 20, nothing touched.
  CHub::mpOSConnect->SetAbortOpFlag(1);
  try {
    live->SaveTo(&data);
    ADD_FAILURE();
  } catch (CVelmoException& e) {
    EXPECT_EQ(e.GetCode(), eNVErrOpCancelled);
  }
  CHub::mpOSConnect->SetAbortOpFlag(0);
  EXPECT_EQ(velmo::test::ReadFile(path), "older file");

  // The unit breaks off in the middle (a chunk length no unit sends): the save fails and
  // says so, and the older file stays as it was.
  unit.mItems[{0x25, 0}] = Bytes(300, 0x11);
  unit.mChunkLengths = {100, 0x100000};
  gCallbacks.clear();
  EXPECT_FALSE(live->SaveTo(&data));
  EXPECT_EQ(velmo::test::ReadFile(path), "older file");
  EXPECT_EQ(std::distance(fs::directory_iterator(dir), fs::directory_iterator()), 1);
  EXPECT_NE(std::find(gCallbacks.begin(), gCallbacks.end(), eCBTransferFailed), gCallbacks.end());
}

TEST_F(K34Multis, SaveMenuSavesEverySelectedMultiIntoTheChosenFolder) {
  dev->Expand(1);
  gSaveFolder = velmo::test::MakeTempDir("k34s");
  unit.mItems[{0x25, 0}] = {1, 2, 3};
  unit.mItems[{0x25, 1}] = {4, 5};
  Multi("Live")->SetSelected(1);
  Multi("Studio")->SetSelected(1);
  Multi("Live")->OnMenuCommand(3);
  EXPECT_EQ(velmo::test::ReadFile(gSaveFolder + "/Live.nvm"), std::string("\x01\x02\x03"));
  EXPECT_EQ(velmo::test::ReadFile(gSaveFolder + "/Studio.nvm"), std::string("\x04\x05"));
}

TEST_F(K34Multis, SavingWithProgramsSavesEachProgramOncePerMulti) {
  dev->Expand(1);
  const std::string dir = velmo::test::MakeTempDir("k34p");
  unit.mItems[{0x25, 1}] = {7, 7};
  unit.mItems[{0x23, 1}] = {'B', 'a', 's', 's'};  // the program "Bass" as the unit sends it
  std::string folder = dir;
  SaveToData data;
  data.mpPath = &folder;
  data.mSavePrograms = 1;
  auto programUploads = [&] {
    size_t n = 0;
    for (const Bytes& c : unit.RawCommands())
      n += !c.empty() && c[0] != 0x25 && c[0] % 2 == 1 && c[0] >= 0x21 && c[0] <= 0x2D;
    return n;
  };
  // "Studio" plays "Bass" on both parts: the program is saved once, and only as a program
  // file.
  const size_t before = programUploads();
  EXPECT_TRUE(Multi("Studio")->SaveTo(&data));
  EXPECT_TRUE(fs::exists(dir + "/Studio.nvm"));
  EXPECT_EQ(programUploads(), before + 1);
  EXPECT_EQ(velmo::test::ReadFile(dir + "/Bass.nvp"), "Bass");
  for (const auto& entry : fs::directory_iterator(dir)) {
    const std::string file = entry.path().filename().string();
    EXPECT_TRUE(file == "Studio.nvm" || file == "Bass.nvp") << file;
  }
  // The saved marks are cleared afterwards: the next multi saves it again.
  EXPECT_FALSE(dynamic_cast<CFolderNode*>(Multi("Studio")->GetRelativeFolder())->GetChildItemByName("Bass")->IsSaved());
}

TEST_F(K34Multis, SavingWithProgramsStopsAtTheFirstProgramThatFails) {
  dev->Expand(1);
  const std::string dir = velmo::test::MakeTempDir("k34pf");
  std::string folder = dir;
  SaveToData data;
  data.mpPath = &folder;
  data.mSavePrograms = 1;
  unit.mItems[{0x25, 0}] = {1, 2};
  unit.mItems[{0x23, 0}] = {'P'};
  unit.mItems[{0x23, 1}] = {'B'};
  // "Live" plays "Piano" on its first part and "Bass" on its last; "Piano" cannot be written.
  fs::create_directory(dir + "/Piano.nvp");  // a folder holds the program's name
  EXPECT_FALSE(Multi("Live")->SaveTo(&data));
  EXPECT_TRUE(fs::exists(dir + "/Live.nvm"));
  EXPECT_TRUE(fs::is_directory(dir + "/Piano.nvp"));
  EXPECT_FALSE(fs::exists(dir + "/Bass.nvp"));  // nothing after the failure
  // No program keeps a saved mark: a later save writes them all.
  CNode* programs = Multi("Live")->GetRelativeFolder();
  for (CNode* n = programs->GetChild(); n; n = n->GetSibling()) EXPECT_FALSE(n->IsSaved()) << n->GetName();
  fs::remove(dir + "/Piano.nvp");
  EXPECT_TRUE(Multi("Live")->SaveTo(&data));
  EXPECT_TRUE(fs::exists(dir + "/Piano.nvp"));
  EXPECT_TRUE(fs::exists(dir + "/Bass.nvp"));
}

TEST_F(K34Multis, LoadingAMultiFileLoadsItsPartsProgramsFromTheSameFolder) {
  dev->Expand(1);
  const std::string dir = velmo::test::MakeTempDir("k34l");
  velmo::test::WriteFile(dir + "/Bass.nvp", "bass");
  velmo::test::WriteFile(dir + "/.._x.nvp", "x");
  parts[{1, 1}].program = "../x";  // a name from the unit never leaves the folder
  unit.mReceivedFiles.clear();
  Multi("Studio")->LoadDependantFiles(dir);
  ASSERT_EQ(unit.mReceivedFiles.size(), 2u);
  EXPECT_EQ(std::string(unit.mReceivedFiles[0].data.begin(), unit.mReceivedFiles[0].data.end()), "bass");
  EXPECT_EQ(std::string(unit.mReceivedFiles[1].data.begin(), unit.mReceivedFiles[1].data.end()), "x");
}

// A program file whose transfer the unit breaks off while a multi's programs are loaded with
// it: the failure named is that program file's, with the reason, and the load of the multi
// (which is in) is not taken for failed. The programs after it are not sent.
TEST_F(K34Multis, AProgramTheUnitBreaksOffIsNamedInALoadWithPrograms) {
  dev->Expand(1);
  const std::string dir = velmo::test::MakeTempDir("k34lb");
  velmo::test::WriteFile(dir + "/Piano.nvp", "piano");
  velmo::test::WriteFile(dir + "/Bass.nvp", "bass");
  unit.mDownloadPlan = {{0, 2}};  // the unit asks for two bytes of each file and ends it
  unit.mReceivedFiles.clear();
  EXPECT_EQ(Multi("Live")->LoadDependantFiles(dir), 1);
  EXPECT_EQ(gFailedLoads, std::vector<std::string>{dir + "/Piano.nvp"});
  EXPECT_EQ(CHub::mpOSConnect->TakeTransferError(), "The sampler did not take the whole file.");
  ASSERT_EQ(unit.mReceivedFiles.size(), 1u);
  EXPECT_EQ(unit.mReceivedFiles[0].name, "Piano.nvp");
}

TEST_F(K34Multis, AuditionPlaysOnThePartsThatUseTheProgram) {
  dev->Expand(1);
  CMulti* live = Multi("Live");
  CNode* bass = live->GetRelativeFolder()->GetChildItemByName("Bass");
  ASSERT_NE(bass, nullptr);
  const size_t from = Sent();
  live->AuditionProgram(bass, 60, 100);
  // Only part 3 plays "Bass"; its MIDI channel is 3.
  EXPECT_EQ(SentSince(from), std::vector<Bytes>{Hex("F0 47 5E 00 93 3C 64")});
  // A multi whose parts are not made plays nothing.
  const size_t after = Sent();
  Multi("Studio")->AuditionProgram(bass, 60, 100);
  EXPECT_EQ(Sent(), after);
}

TEST_F(K34Multis, DeviceAuditionsThroughTheCurrentMulti) {
  dev->Expand(1);
  ASSERT_EQ(Multis()->GetCurrentMulti(), Multi("Live"));
  auto* bass = dynamic_cast<CProgram*>(Multi("Live")->GetRelativeFolder()->GetChildItemByName("Bass"));
  ASSERT_NE(bass, nullptr);
  const size_t from = Sent();
  dev->AuditionProgramInCurrentMulti(bass, 60, 100);
  dev->AuditionProgramInCurrentMulti(bass, 60, 0);
  EXPECT_EQ(SentSince(from), (std::vector<Bytes>{Hex("F0 47 5E 00 93 3C 64"), Hex("F0 47 5E 00 93 3C 00")}));
}

TEST_F(K34Multis, DeviceAuditionsTheProgramAloneWithoutACurrentMulti) {
  unit.mPlayMode = 1;  // not multi mode: no multi is current
  dev->Expand(1);
  ASSERT_EQ(Multis()->GetCurrentMulti(), nullptr);
  auto* bass = dynamic_cast<CProgram*>(Multi("Live")->GetRelativeFolder()->GetChildItemByName("Bass"));
  ASSERT_NE(bass, nullptr);
  const size_t from = Sent();
  dev->AuditionProgramInCurrentMulti(bass, 64, 90);
  EXPECT_EQ(SentSince(from), std::vector<Bytes>{Hex("F0 47 5E 00 91 40 5A")});
}

TEST_F(K34Multis, MakeActiveSelectsTheMultiInMultiPlayMode) {
  unit.mPlayMode = 1;  // not multi mode: no multi is active
  dev->Expand(1);
  EXPECT_EQ(Multis()->GetCurrentMulti(), nullptr);
  struct Case {
    const char* multi;
    const char* other;
    Bytes select;
    bool setsMode;
  } cases[] = {{"Studio", "Live", Req("0C 06 00 01"), true}, {"Live", "Studio", Req("0C 06 00 00"), false}};
  for (const Case& c : cases) {
    CMulti* m = Multi(c.multi);
    ASSERT_FALSE(m->IsActive());
    const size_t from = Sent();
    m->OnMenuCommand(6);
    const auto sent = SentSince(from);
    EXPECT_NE(std::find(sent.begin(), sent.end(), c.select), sent.end()) << c.multi;
    EXPECT_EQ(std::find(sent.begin(), sent.end(), Req("02 10 00")) != sent.end(), c.setsMode) << c.multi;
    // The mode the unit was put in is not asked for again by the check of the current items.
    EXPECT_EQ(std::count(sent.begin(), sent.end(), Req("02 20")), 1) << c.multi;
    EXPECT_TRUE(m->IsActive()) << c.multi;
    EXPECT_FALSE(Multi(c.other)->IsActive()) << c.multi;
    EXPECT_EQ(Multis()->GetCurrentMulti(), m);
    EXPECT_NE(m->GetPart(1), nullptr);  // an active multi has its parts
  }
}

TEST_F(K34Multis, MakeActiveOnTheActiveMultiOnlyChecksTheCurrentItems) {
  dev->Expand(1);
  CMulti* m = Multis()->GetCurrentMulti();
  ASSERT_NE(m, nullptr);
  const size_t from = Sent();
  m->OnMenuCommand(6);
  // Nothing to change: no empty bracket, the play mode asked once, then the check.
  EXPECT_EQ(SentSince(from),
            (std::vector<Bytes>{Req("02 20"), Req("00 03 01"), Req("0C 42"), Req("0A 12"), Req("00 03 00")}));
  EXPECT_EQ(Multis()->GetCurrentMulti(), m);
}

// ---- Menu ----

TEST_F(K34Multis, MenuTextsAndFlags) {
  dev->Expand(1);
  CMulti* m = Multi("Live");
  const char* texts[] = {"Refresh",     "Delete",      "Rename", "Save to PC ...", "-", "Edit",
                         "Make Active", "Effects ...", ""};
  for (unsigned short i = 0; i < 9; ++i) EXPECT_EQ(m->GetMenuItemText(i), texts[i]) << i;
  const unsigned short flags[] = {2, 2, 2, 2, 0, 2, 2, 2, 0};
  for (unsigned short i = 0; i < 9; ++i) EXPECT_EQ(m->GetMenuItemFlags(i, 0), flags[i]) << i;
  EXPECT_EQ(m->GetMenuItemFlags(1, 1), 0);
  EXPECT_EQ(m->GetDefaultMenuItem(), 5);
  Multi("Studio")->SetSelected(1);
  m->SetSelected(1);
  EXPECT_EQ(m->GetMenuItemText(2), "Batch Rename ...");
  EXPECT_EQ(m->GetMenuItemFlags(5, 0), 0);
  EXPECT_EQ(m->GetMenuItemFlags(6, 0), 0);
}

}  // namespace
