// Program data of an older-family program against the fake unit: every request and change
// byte for byte, replies filling the right fields, edit all, the keygroup clipboard, adding
// keygroups, and the keygroup file written, read back and refused when damaged.
#include <gtest/gtest.h>

#include <QWidget>

#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "framework/CFile.h"
#include "framework/CHub.h"
#include "model/CK34Device.h"
#include "model/CKeygroupData.h"
#include "devices/common/editors/CKeygroupDataSource.h"
#include "model/CKeygroupFile.h"
#include "framework/COSConnect.h"
#include "model/CProgram.h"
#include "model/CProgramData.h"
#include "protocol/CUSBConnect.h"
#include "model/K34Module.h"
#include "FakeK34Unit.h"
#include "TestEnv.h"
#include "platform/UsbTransport.h"
#include "devices/common/imports/ImportFiles.h"
#include "FakeHost.h"
#include "K34UnitFixture.h"
#include "HexBytes.h"

using namespace k34;
using velmo::test::FakeK34Unit;
using Bytes = FakeK34Unit::Bytes;

namespace {

using velmo::test::Hex;
// A request frame without checksum.
Bytes Req(const std::string& body) { return velmo::test::OlderRequest(Hex(body), false); }
// Takes plain ints so that test tables can be written in decimal. Each one is cut to its low 8
// bits, so a value must lie in 0..255 to arrive as written.
Bytes Data(std::initializer_list<int> v) {
  Bytes b;
  for (int x : v) b.push_back(static_cast<uint8_t>(x));
  return b;
}

// Global because the hub calls back through a plain function that has no fixture to reach. It
// outlives a test, so a test that checks it must clear it first.
std::vector<std::string> gFailedFiles;  // the files reported through eCBTransferFailed

// The plugin loader sees each message first and ends the call when it has handled it. What arg
// points to depends on the code, so it is cast to VelmoDownloadData only after the code is known
// to be eCBTransferFailed. The path is copied, so the list does not depend on the caller's string
// staying alive.
uint32_t HubCallback(e_VelmoAppCallBackMsg code, void* arg, void*) {
  if (velmo::test::LoadK34Plugin(code, arg)) return 0;
  if (code == eCBTransferFailed) gFailedFiles.push_back(*static_cast<VelmoDownloadData*>(arg)->mpPath);
  return 0;
}

// Joins a model program to a program of the fake unit. Tests queue scripted replies first, then
// call MakeData, which sends the opening requests, then mark the record with Sent(), make a
// change, and compare what SentSince() gives. A script queued after MakeData comes too late for
// the opening read.
class K34ProgramData : public velmo::test::K34UnitFixture {
 protected:
  // The clipboard flag is static and would carry over from an earlier test, so it is put back to
  // empty here. Program 1 starts with two keygroups on the unit, but MakeData overwrites that with
  // the number the test asks for.
  void SetUp() override {
    StartHub(&HubCallback);
    unit.mPrograms = {{"Piano", 1, -1}, {"Strings", 2, -1}};
    CKeygroupData::SetClipboardFull(false);
  }
  void TearDown() override { StopHub(); }
  // Program 1 ("Strings") with `keygroups` keygroups on the unit, its model made.
  CProgramData* MakeData(uint8_t keygroups) {
    // The count is set on both sides, unit and model, before the program data is asked for,
    // because the opening read sends one key range request for each keygroup the model knows. If
    // the two differed, the requests would not match what the unit holds.
    unit.mPrograms[1].keygroups = keygroups;
    program = new CProgram(dev);
    // The program is handed to the device's tree and is not deleted by the tests; `program` is
    // just a way to reach it.
    dev->AddChild(program);
    program->SetIndex(1);
    program->SetKeygroupCount(keygroups);
    return program->GetProgramData();
  }
  // Used as a mark: take it before a change and give it to SentSince() afterwards, so that the
  // opening requests do not count.
  size_t Sent() const { return unit.SysExFrames().size(); }
  // Copies the frames recorded after the mark. `from` must not exceed the number of frames
  // recorded now, so a mark taken before the unit's record was cleared can't be used here.
  std::vector<Bytes> SentSince(size_t from) const {
    const auto all = unit.SysExFrames();
    return std::vector<Bytes>(all.begin() + static_cast<long>(from), all.end());
  }
  // Key range of keygroup k (1-based) as the unit would answer its block 1.
  void ScriptKeys(uint8_t low, uint8_t high) {
    // One call queues one reply, so a test calls this once for each keygroup, in keygroup order,
    // before MakeData. The two bytes after the keys fill types 1 and 2 and are left at zero.
    unit.Script(0x3A, 0x0A, {FakeK34Unit::Reply('R', 0x3A, 0x0A, {low, high, 0, 0})});
  }
  // Zone requests refused: the zones keep what the model was given (the fake unit keeps no
  // zones of its own and would answer zeros).
  void KeepZones() { unit.ScriptAlways(0x38, 0x22, {FakeK34Unit::ErrorReply(0x38, 0x22, 1)}); }
  // A `size` below the full image writes just its first bytes, which is how the cut files are
  // made. It must not exceed the image, as the bytes are read straight from its memory.
  std::string WriteKeygroupFile(const CKeygroupFile::Image& image, size_t size = CKeygroupFile::kFileSize) {
    const std::string path = velmo::test::MakeTempDir("kg") + "/kg.nvg";
    velmo::test::WriteFile(path, std::string(reinterpret_cast<const char*>(image.data()), size));
    return path;
  }

  // Null until MakeData has run, so a test must call that before using it.
  CProgram* program = nullptr;
};

// ---- Reading ----

TEST_F(K34ProgramData, OpeningReadsProgramLfosAndCurrentKeygroupByteForByte) {
  CProgramData* data = MakeData(2);
  const auto sent = unit.SysExFrames();
  // Fifteen frames: a key range for each of the two keygroups, three program requests and one for
  // both LFOs, five more blocks of keygroup 1, and its four zones. Keygroup 2 gets nothing beyond
  // its key range here.
  ASSERT_EQ(sent.size(), 2u + 4u + 5u + 4u);
  // Each keygroup reads its key range, then the program, both LFOs and the rest of the first
  // keygroup: its key range was read an instant before and is not asked for again.
  EXPECT_EQ(sent[0], Req("3A 00 01 01 0A 00 00 00 0B 00 00 00 0C 00 00 00 0F 00 00 00"));
  EXPECT_EQ(sent[1], Req("3A 00 01 02 0A 00 00 00 0B 00 00 00 0C 00 00 00 0F 00 00 00"));
  EXPECT_EQ(sent[3], Req("3C 00 01 38 00 00 00 39 00 00 00 3A 00 00 00"));
  // First two identifying bytes of sent[2] to sent[12], where the order matters more than the full
  // contents: program, LFOs, keygroup blocks 2 to 6, then the first two zones.
  const std::pair<uint8_t, uint8_t> keys[] = {{0x3C, 0x28}, {0x3C, 0x38}, {0x3C, 0x48}, {0x3C, 0x60},
                                              {0x3A, 0x18}, {0x3A, 0x29}, {0x3A, 0x40}, {0x3A, 0x58},
                                              {0x3A, 0x68}, {0x38, 0x22}, {0x38, 0x22}};
  for (size_t i = 0; i < std::size(keys); ++i) EXPECT_EQ(FakeK34Unit::Key(sent[2 + i]), keys[i]) << i;
  // The last frame, zone 4 of keygroup 1. After the program number 00 01 and keygroup 01 come
  // records of item, zone and padding. The sample name, item 21, is asked for last although its
  // number is the lowest, so its variable length text comes at the end of the reply.
  EXPECT_EQ(sent[14], Req("38 00 01 01 22 04 00 00 23 04 00 00 24 04 00 00 25 04 00 00 26 04 00 00 27 04 00 00 "
                          "28 04 00 00 29 04 00 00 2A 04 00 00 2B 04 00 00 2C 04 00 00 2D 04 00 00 2E 04 00 00 "
                          "21 04 00 00"));
  EXPECT_EQ(data->GetKeygroupCount(), 2);
  EXPECT_EQ(data->GetCurrentKeygroup(), 1);
}

TEST_F(K34ProgramData, RepliesFillTheirFieldsInRequestOrder) {
  // Program request 3 answers in the order 15, 16, 17, 18 (signed), 21, 19, 20, 22.
  unit.Script(0x3C, 0x48, {FakeK34Unit::Reply('R', 0x3C, 0x48, Data({1, 2, 3, 1, 4, 5, 6, 7, 8}))});
  // Signed values take two bytes, sign then magnitude: 1, 9 is -9 for type 12 and 0, 10 is 10 for
  // type 13. The lone 11 is the unsigned type 14.
  unit.Script(0x3C, 0x38, {FakeK34Unit::Reply('R', 0x3C, 0x38, Data({1, 9, 0, 10, 11}))});
  // One reply serves both LFOs: 26 values, six of them signed and so two bytes long, make 32
  // bytes. With 3 everywhere an unsigned field reads 3 and a signed one -3, since a sign byte
  // other than zero means negative.
  unit.Script(0x3C, 0x60, {FakeK34Unit::Reply('R', 0x3C, 0x60, Bytes(32, 3))});
  // Block 1 (key range and two values), read as the keygroup is made.
  unit.Script(0x3A, 0x0A, {FakeK34Unit::Reply('R', 0x3A, 0x0A, Data({36, 59, 12, 13}))});
  // Thirteen bytes for eight values, because types 3, 4, 7, 8 and 9 each have a sign byte in
  // front. A sign byte taken for a value, or the reverse, would shift everything after it.
  unit.Script(0x3A, 0x18, {FakeK34Unit::Reply('R', 0x3A, 0x18, Data({1, 20, 0, 21, 22, 23, 1, 24, 0, 25, 1, 26, 27}))});
  // Zone 2: every value, the 14-bit one signed, and the sample name.
  Bytes zone = Data({1, 5, 6, 7, 0, 8, 1, 9, 0, 10, 11, 12, 1, 2, 44, 13, 14, 15, 16});
  for (char c : std::string("Cello A3")) zone.push_back(static_cast<uint8_t>(c));
  zone.push_back(0);
  unit.Script(0x38, 0x22, {FakeK34Unit::Reply('R', 0x38, 0x22, Data({0}))});  // zone 1 too short: ignored
  // Replies scripted for the same request are used in turn, so this one answers zone 2 after the
  // short one went to zone 1.
  unit.Script(0x38, 0x22, {FakeK34Unit::Reply('R', 0x38, 0x22, zone)});
  CProgramData* data = MakeData(1);

  // The reply bytes 5, 6, 7 belong to types 21, 19 and 20, so sorted by type they read 6, 7, 5.
  // The pair 1, 4 before them gives type 18 its -4.
  const int32_t program15to22[] = {1, 2, 3, -4, 6, 7, 5, 8};  // types 15..22
  for (int t = 15; t <= 22; ++t) EXPECT_EQ(data->GetProgramParam(t), program15to22[t - 15]) << t;
  EXPECT_EQ(data->GetProgramParam(12), -9);
  EXPECT_EQ(data->GetProgramParam(13), 10);
  EXPECT_EQ(data->GetProgramParam(14), 11);
  EXPECT_EQ(data->GetLFOParam(0), 3);
  EXPECT_EQ(data->GetLFOParam(5), -3);  // signed: sign 3, magnitude 3
  EXPECT_EQ(data->GetLFOParam(25), 3);

  CKeygroupData* kg = data->GetKeygroup(1);
  ASSERT_NE(kg, nullptr);
  // Type 0 packs both keys into one number, the low key in the bottom 7 bits and the high key
  // above them: 36 + 59 * 128 = 7588.
  EXPECT_EQ(kg->GetParam(0), 36 | (59 << 7));
  EXPECT_EQ(kg->GetParam(1), 12);
  EXPECT_EQ(kg->GetParam(2), 13);
  const int32_t block2[] = {-20, 21, 22, 23, -24, 25, -26, 27};  // types 3..10
  for (int t = 3; t <= 10; ++t) EXPECT_EQ(kg->GetParam(t), block2[t - 3]) << t;
  // Constructor defaults stay where nothing was read (the fake answers zeros elsewhere).
  const int32_t zoneWant[] = {-5, 6, 7, 8, -9, 10, 11, 12, -300, 14, 13, 15, 16};  // types 0..12
  // The 14-bit value arrives as sign 1, then 2 and 44: -(2 * 128 + 44) = -300 for type 8. Types 9
  // and 10 come back in swapped order, so the 13 that arrives first belongs to type 10 and the 14
  // after it to type 9.
  for (int t = 0; t <= 12; ++t) EXPECT_EQ(kg->GetZoneParam(t, 1), zoneWant[t]) << t;
  // The model counts zones from 0 while the messages count them from 1, so the reply to the second
  // zone request is found at index 1.
  EXPECT_EQ(kg->GetZoneSampleName(1), "Cello A3");
  EXPECT_EQ(kg->GetZoneSampleName(0), "");
  EXPECT_EQ(kg->GetZoneParam(0, 0), 0);
}

// ---- One change at a time ----

TEST_F(K34ProgramData, EachChangeSendsOneMessageByteForByteAndIsKept) {
  // Two keygroups, so most keygroup and zone cases can address number 2 while 1 stays current.
  // That shows the number given is the one sent, not the current one.
  CProgramData* data = MakeData(2);
  struct Case {
    const char* what;
    std::function<void()> change;
    std::vector<std::string> frames;
    std::function<int32_t()> kept;
    int32_t want;
  };
  // Rules behind the expected bytes: a value too big for a data byte goes out as 7F while the
  // model keeps it whole, so 300 and 70000 read back unchanged. Type 29 is cut to 8 bits instead,
  // 0x105 becoming 5. Zero in a signed field is sent with sign byte 1. Keygroup -1 means the
  // current one. Types 13 and up of the LFOs belong to LFO 2, so 17 is the fifth value of the
  // second LFO. Keygroup and zone records are padded with zeros to a fixed length.
  const Case cases[] = {
      {"program u",
       [&] { data->SetProgramParam(0, 100); },
       {"2A 00 01 20 64"},
       [&] { return data->GetProgramParam(0); },
       100},
      {"program u saturated",
       [&] { data->SetProgramParam(15, 300); },
       {"2A 00 01 40 7F"},
       [&] { return data->GetProgramParam(15); },
       300},
      {"program s",
       [&] { data->SetProgramParam(1, -5); },
       {"2A 00 01 21 01 05"},
       [&] { return data->GetProgramParam(1); },
       -5},
      {"program s zero",
       [&] { data->SetProgramParam(12, 0); },
       {"2A 00 01 30 01 00"},
       [&] { return data->GetProgramParam(12); },
       0},
      {"program s big",
       [&] { data->SetProgramParam(13, -1000); },
       {"2A 00 01 31 01 7F"},
       [&] { return data->GetProgramParam(13); },
       -1000},
      {"program u sub",
       [&] { data->SetProgramParam(3, 7); },
       {"2A 00 01 22 02 07"},
       [&] { return data->GetProgramParam(3); },
       7},
      {"program s sub",
       [&] { data->SetProgramParam(8, 3); },
       {"2A 00 01 23 02 00 03"},
       [&] { return data->GetProgramParam(8); },
       3},
      {"program 8-bit",
       [&] { data->SetProgramParam(29, 0x105); },
       {"2A 00 01 0D 05"},
       [&] { return data->GetProgramParam(29); },
       5},
      {"LFO 1 s",
       [&] { data->SetLFOParam(5, -2); },
       {"2A 00 01 57 01 01 02"},
       [&] { return data->GetLFOParam(5); },
       -2},
      {"LFO 2 own field",
       [&] { data->SetLFOParam(17, 9); },
       {"2A 00 01 56 02 09"},
       [&] { return data->GetLFOParam(17); },
       9},
      {"LFO 2 only op",
       [&] { data->SetLFOParam(23, 4); },
       {"2A 00 01 55 02 04"},
       [&] { return data->GetLFOParam(23); },
       4},
      {"keygroup u",
       [&] { data->SetKeygroupParam(1, 20, 2); },
       {"3A 00 01 02 06 14 00 00"},
       [&] { return data->GetKeygroup(2)->GetParam(1); },
       20},
      {"keygroup s",
       [&] { data->SetKeygroupParam(3, -4, 2); },
       {"3A 00 01 02 10 01 04 00"},
       [&] { return data->GetKeygroup(2)->GetParam(3); },
       -4},
      {"keygroup s sub",
       [&] { data->SetKeygroupParam(8, 5, 2); },
       {"3A 00 01 02 13 02 00 05"},
       [&] { return data->GetKeygroup(2)->GetParam(8); },
       5},
      {"keygroup u sub",
       [&] { data->SetKeygroupParam(39, 6, 2); },
       {"3A 00 01 02 60 04 06 00"},
       [&] { return data->GetKeygroup(2)->GetParam(39); },
       6},
      {"keygroup 32-bit",
       [&] { data->SetKeygroupParam(15, 70000, -1); },
       {"3A 00 01 01 20 7F 00 00"},
       [&] { return data->GetKeygroup(1)->GetParam(15); },
       70000},
      {"keygroup kept only",
       [&] { data->SetKeygroupParam(49, 33, 2); },
       {},
       [&] { return data->GetKeygroup(2)->GetParam(49); },
       33},
      {"zone s",
       [&] { data->SetZoneParam(0, -3, 1, 2); },
       {"38 00 01 02 02 02 01 03"},
       [&] { return data->GetKeygroup(2)->GetZoneParam(0, 1); },
       -3},
      {"zone u",
       [&] { data->SetZoneParam(1, 9, 3, 2); },
       {"38 00 01 02 03 04 09 00"},
       [&] { return data->GetKeygroup(2)->GetZoneParam(1, 3); },
       9},
      {"zone 14-bit",
       [&] { data->SetZoneParam(8, -300, 0, 2); },
       {"38 00 01 02 0A 01 01 02 2C"},
       [&] { return data->GetKeygroup(2)->GetZoneParam(8, 0); },
       -300},
      {"zone 0x0B",
       [&] { data->SetZoneParam(10, 4, 0, 2); },
       {"38 00 01 02 0B 01 04 00"},
       [&] { return data->GetKeygroup(2)->GetZoneParam(10, 0); },
       4},
      {"zone 0x0E and flag",
       [&] { data->SetZoneParam(12, 3, 1, 2); },
       {"38 00 01 02 0E 02 03 00"},
       [&] { return data->GetKeygroup(2)->GetZoneParam(kZoneFlagType, 3); },
       3},
      {"zone 0x0D field",
       [&] { data->SetZoneParam(11, 2, 0, 2); },
       {"38 00 01 02 0D 01 02 00"},
       [&] { return data->GetKeygroup(2)->GetZoneParam(11, 0); },
       2},
      // Out of bounds: nothing sent, nothing kept.
      {"keygroup 3 of 2",
       [&] { data->SetKeygroupParam(1, 20, 3); },
       {},
       [&] { return data->GetKeygroup(3) ? 1 : 0; },
       0},
      {"keygroup 0", [&] { data->SetKeygroupParam(1, 20, 0); }, {}, [&] { return data->GetKeygroup(0) ? 1 : 0; }, 0},
      {"zone 5",
       [&] { data->SetZoneParam(1, 9, 4, 2); },
       {},
       [&] { return data->GetKeygroup(2)->GetZoneParam(1, 4); },
       0},
      {"unknown types",
       [&] {
         // Each of these is the first type its setter refuses, one past the last it accepts. For
         // zones that is 13, the shared flag: it follows from type 12 and is not set by itself.
         data->SetProgramParam(30, 1);
         data->SetLFOParam(26, 1);
         data->SetKeygroupParam(51, 1, 2);
         data->SetZoneParam(13, 1, 0, 2);
       },
       {},
       [&] { return data->GetProgramParam(30); },
       0},
  };
  // The cases share one model and run in order, so the mark is taken anew for each. Comparing the
  // whole list of frames also catches a message too many, and an empty list demands silence.
  for (const Case& c : cases) {
    const size_t from = Sent();
    c.change();
    std::vector<Bytes> want;
    for (const std::string& f : c.frames) want.push_back(Req(f));
    EXPECT_EQ(SentSince(from), want) << c.what;
    EXPECT_EQ(c.kept(), c.want) << c.what;
  }
}

// A parameter's name reaches the type that means it: the bytes sent are those of the unit's
// parameter of that meaning, and the value is kept where the name reads it back.
TEST_F(K34ProgramData, NamedParametersSendTheirOwnTypeAndReadBackWhatWasSet) {
  CProgramData* data = MakeData(2);
  // The zone counts from 0 and matters only for zone parameters; the others pass 0.
  struct Case {
    EK34Param param;
    int32_t value;
    int zone;
    const char* frame;  // null: kept, never sent
  };
  const Case cases[] = {
      {EK34Param::kProgramSemitone, -2, 0, "2A 00 01 30 01 02"},
      {EK34Param::kProgramKeygroupSelect, 1, 0, "2A 00 01 0D 01"},
      {EK34Param::kProgramFilterModSource3, 4, 0, "2A 00 01 72 03 04"},
      {EK34Param::kLfo1Rate, 40, 0, "2A 00 01 50 01 28"},
      {EK34Param::kLfo2TempoRatio, 9, 0, "2A 00 01 5F 02 09"},
      {EK34Param::kFilterCutoff, 55, 0, "3A 00 01 01 21 37 00 00"},
      {EK34Param::kFilterResonance, 9, 0, "3A 00 01 01 22 09 00 00"},
      {EK34Param::kFilterType, 4, 0, "3A 00 01 01 20 04 00 00"},
      {EK34Param::kAmpAttack, 30, 0, "3A 00 01 01 30 1E 00 00"},
      {EK34Param::kAuxEnvLevel4, 6, 0, "3A 00 01 01 63 04 06 00"},
      {EK34Param::kFilterEnvPreset, 3, 0, nullptr},
      {EK34Param::kZoneLoopMode, 3, 2, "38 00 01 01 09 03 03 00"},
      {EK34Param::kZoneVelocitySwitch, 1, 0, "38 00 01 01 0D 01 01 00"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(static_cast<int>(c.param));
    const size_t from = Sent();
    // Set() takes no keygroup, so it goes to the current one, which is 1 after opening; that is
    // why the frames carry 01 though there are two keygroups.
    data->Set(c.param, c.value, c.zone);
    std::vector<Bytes> want;
    if (c.frame) want.push_back(Req(c.frame));
    EXPECT_EQ(SentSince(from), want);
    EXPECT_EQ(data->Get(c.param, c.zone), c.value);
  }
  // No name, nothing sent; without a current keygroup a keygroup's or zone's name reads 0.
  const size_t from = Sent();
  data->Set(EK34Param::kNone, 5);
  EXPECT_EQ(Sent(), from);
  // Dropping to no keygroups leaves none current, so the names that need one have nothing to read.
  // The program's own -2, set in the first case above, must survive this.
  data->SetKeygroupCount(0);
  EXPECT_EQ(data->Get(EK34Param::kFilterCutoff), 0);
  EXPECT_EQ(data->Get(EK34Param::kZoneLoopMode, 2), 0);
  EXPECT_EQ(data->Get(EK34Param::kProgramSemitone), -2);
}

// Every parameter by its name, byte for byte: the message a change of it sends (its value
// told apart from every other by its type), what it reads back, and the whole program and
// keygroup record messages that carry all of them at once. A name bound to another type, or a
// table row that slipped against the others, changes a line here.
TEST_F(K34ProgramData, EveryNamedParameterSendsItsOwnBytes) {
  using enum EK34Param;
  CProgramData* data = MakeData(1);
  KeepZones();
  struct Case {
    EK34Param param;
    std::vector<const char*> frames;  // none: kept, never sent
  };
  // Each value is 10 plus the type number, so the last data byte of a frame tells its type: type 0
  // sends 0A, type 12 sends 16. The key range is the odd one, as its value 10 unpacks to low key
  // 10 and high key 0 and needs two messages.
  const Case cases[] = {
      {kProgramLevel, {"2A 00 01 20 0A"}},
      {kProgramPan, {"2A 00 01 21 00 0B"}},
      {kProgramLevelModSource1, {"2A 00 01 22 01 0C"}},
      {kProgramLevelModSource2, {"2A 00 01 22 02 0D"}},
      {kProgramPitchModSource1, {"2A 00 01 24 01 0E"}},
      {kProgramPitchModSource2, {"2A 00 01 24 02 0F"}},
      {kProgramPitchModSource3, {"2A 00 01 24 03 10"}},
      {kProgramLevelModAmount1, {"2A 00 01 23 01 00 11"}},
      {kProgramLevelModAmount2, {"2A 00 01 23 02 00 12"}},
      {kProgramPitchModAmount1, {"2A 00 01 25 01 00 13"}},
      {kProgramPitchModAmount2, {"2A 00 01 25 02 00 14"}},
      {kProgramPitchModAmount3, {"2A 00 01 25 03 00 15"}},
      {kProgramSemitone, {"2A 00 01 30 00 16"}},
      {kProgramFineTune, {"2A 00 01 31 00 17"}},
      {kProgramPitchOption, {"2A 00 01 32 18"}},
      {kProgramBendUp, {"2A 00 01 40 19"}},
      {kProgramBendDown, {"2A 00 01 41 1A"}},
      {kProgramLegato, {"2A 00 01 42 1B"}},
      {kProgramAftertouch, {"2A 00 01 43 00 1C"}},
      {kProgramPortamento, {"2A 00 01 45 1D"}},
      {kProgramPortamentoMode, {"2A 00 01 46 1E"}},
      {kProgramMono, {"2A 00 01 44 1F"}},
      {kProgramPortamentoTime, {"2A 00 01 47 20"}},
      {kProgramKeygroupLevelModSource1, {"2A 00 01 70 01 21"}},
      {kProgramKeygroupLevelModSource2, {"2A 00 01 70 02 22"}},
      {kProgramKeygroupLevelModSource3, {"2A 00 01 71 01 23"}},
      {kProgramFilterModSource1, {"2A 00 01 72 01 24"}},
      {kProgramFilterModSource2, {"2A 00 01 72 02 25"}},
      {kProgramFilterModSource3, {"2A 00 01 72 03 26"}},
      {kProgramKeygroupSelect, {"2A 00 01 0D 27"}},
      {kLfo1Rate, {"2A 00 01 50 01 0A"}},
      {kLfo1Depth, {"2A 00 01 51 01 0B"}},
      {kLfo1Delay, {"2A 00 01 52 01 0C"}},
      {kLfo1Wave, {"2A 00 01 53 01 0D"}},
      {kLfo1ModSource1, {"2A 00 01 56 01 0E"}},
      {kLfo1ModAmount1, {"2A 00 01 57 01 00 0F"}},
      {kLfo1ModSource2, {"2A 00 01 58 01 10"}},
      {kLfo1ModAmount2, {"2A 00 01 59 01 00 11"}},
      {kLfo1ModSource3, {"2A 00 01 5A 01 12"}},
      {kLfo1ModAmount3, {"2A 00 01 5B 01 00 13"}},
      {kLfo1Sync, {"2A 00 01 54 01 14"}},
      {kLfo1Phase, {"2A 00 01 5C 01 15"}},
      {kLfo1Smooth, {"2A 00 01 5D 01 16"}},
      {kLfo2Rate, {"2A 00 01 50 02 17"}},
      {kLfo2Depth, {"2A 00 01 51 02 18"}},
      {kLfo2Delay, {"2A 00 01 52 02 19"}},
      {kLfo2Wave, {"2A 00 01 53 02 1A"}},
      {kLfo2ModSource1, {"2A 00 01 56 02 1B"}},
      {kLfo2ModAmount1, {"2A 00 01 57 02 00 1C"}},
      {kLfo2ModSource2, {"2A 00 01 58 02 1D"}},
      {kLfo2ModAmount2, {"2A 00 01 59 02 00 1E"}},
      {kLfo2ModSource3, {"2A 00 01 5A 02 1F"}},
      {kLfo2ModAmount3, {"2A 00 01 5B 02 00 20"}},
      {kLfo2Retrigger, {"2A 00 01 55 02 21"}},
      {kLfo2TempoSync, {"2A 00 01 5E 02 22"}},
      {kLfo2TempoRatio, {"2A 00 01 5F 02 23"}},
      {kKeyRange, {"3A 00 01 01 05 00 00 00", "3A 00 01 01 04 0A 00 00"}},
      {kMuteGroup, {"3A 00 01 01 06 0B 00 00"}},
      {kKeygroupActive, {"3A 00 01 01 09 0C 00 00"}},
      {kKeygroupSemitone, {"3A 00 01 01 10 00 0D 00"}},
      {kKeygroupFineTune, {"3A 00 01 01 11 00 0E 00"}},
      {kKeygroupLevel, {"3A 00 01 01 12 0F 00 00"}},
      {kEffectsSend, {"3A 00 01 01 07 10 00 00"}},
      {kLevelModAmount1, {"3A 00 01 01 13 01 00 11"}},
      {kLevelModAmount2, {"3A 00 01 01 13 02 00 12"}},
      {kLevelModAmount3, {"3A 00 01 01 14 01 00 13"}},
      {kVelocityToLevel, {"3A 00 01 01 08 14 00 00"}},
      {kFilterCutoff, {"3A 00 01 01 21 15 00 00"}},
      {kFilterResonance, {"3A 00 01 01 22 16 00 00"}},
      {kFilterKeyTrack, {"3A 00 01 01 23 00 17 00"}},
      {kFilterGain, {"3A 00 01 01 25 18 00 00"}},
      {kFilterType, {"3A 00 01 01 20 19 00 00"}},
      {kFilterEnvAmount, {"3A 00 01 01 37 00 1A 00"}},
      {kFilterModAmount1, {"3A 00 01 01 24 01 00 1B"}},
      {kFilterModAmount2, {"3A 00 01 01 24 02 00 1C"}},
      {kFilterModAmount3, {"3A 00 01 01 24 03 00 1D"}},
      {kAmpAttack, {"3A 00 01 01 30 1E 00 00"}},
      {kAmpLevelMod, {"3A 00 01 01 31 00 1F 00"}},
      {kAmpDecay, {"3A 00 01 01 32 20 00 00"}},
      {kAmpSustain, {"3A 00 01 01 33 21 00 00"}},
      {kAmpRelease, {"3A 00 01 01 34 22 00 00"}},
      {kAmpDecayMod, {"3A 00 01 01 35 00 23 00"}},
      {kAmpAttackMod, {"3A 00 01 01 36 00 24 00"}},
      {kAmpReleaseMod, {"3A 00 01 01 38 00 25 00"}},
      {kFilterEnvAttack, {"3A 00 01 01 50 26 00 00"}},
      {kFilterEnvLevelMod, {"3A 00 01 01 51 00 27 00"}},
      {kFilterEnvDecay, {"3A 00 01 01 52 28 00 00"}},
      {kFilterEnvSustain, {"3A 00 01 01 53 29 00 00"}},
      {kFilterEnvRelease, {"3A 00 01 01 54 2A 00 00"}},
      {kFilterEnvDecayMod, {"3A 00 01 01 55 00 2B 00"}},
      {kFilterEnvAttackMod, {"3A 00 01 01 56 00 2C 00"}},
      {kFilterEnvReleaseMod, {"3A 00 01 01 57 00 2D 00"}},
      {kAuxEnvRate1, {"3A 00 01 01 60 01 2E 00"}},
      {kAuxEnvRate2, {"3A 00 01 01 60 02 2F 00"}},
      {kAuxEnvRate3, {"3A 00 01 01 60 03 30 00"}},
      {kAuxEnvRate4, {"3A 00 01 01 60 04 31 00"}},
      {kAuxEnvLevelMod, {"3A 00 01 01 61 01 00 32"}},
      {kAuxEnvAttackMod, {"3A 00 01 01 62 00 33 00"}},
      {kAuxEnvDecayMod, {"3A 00 01 01 61 04 00 34"}},
      {kAuxEnvReleaseMod, {"3A 00 01 01 64 04 00 35"}},
      {kAuxEnvLevel1, {"3A 00 01 01 63 01 36 00"}},
      {kAuxEnvLevel2, {"3A 00 01 01 63 02 37 00"}},
      {kAuxEnvLevel3, {"3A 00 01 01 63 03 38 00"}},
      {kAuxEnvLevel4, {"3A 00 01 01 63 04 39 00"}},
      {kAmpEnvPreset, {}},
      {kFilterEnvPreset, {}},
      {kAuxEnvPreset, {}},
      {kZoneLevel, {"38 00 01 01 02 03 00 0A"}},
      {kZonePan, {"38 00 01 01 03 03 0B 00"}},
      {kZoneOutput, {"38 00 01 01 04 03 0C 00"}},
      {kZoneVelocityToLevel, {"38 00 01 01 05 03 00 0D"}},
      {kZoneFineTune, {"38 00 01 01 06 03 00 0E"}},
      {kZoneSemitone, {"38 00 01 01 07 03 00 0F"}},
      {kZonePlay, {"38 00 01 01 08 03 10 00"}},
      {kZoneLoopMode, {"38 00 01 01 09 03 11 00"}},
      {kZoneStartOffset, {"38 00 01 01 0A 03 00 00 12"}},
      {kZoneHighVelocity, {"38 00 01 01 0C 03 13 00"}},
      {kZoneLowVelocity, {"38 00 01 01 0B 03 14 00"}},
      {kZoneVelocitySwitch, {"38 00 01 01 0D 03 15 00"}},
      {kZoneVelocityFade, {"38 00 01 01 0E 03 16 00"}},
      {kZoneKeygroupFlag, {}},
  };
  // The table names every type of every kind once.
  std::map<EK34ParamKind, std::set<int>> types;
  // insert() reports false when the type is already in the set, so two names bound to one type of
  // the same kind fail here, naming the second of them.
  for (const Case& c : cases) EXPECT_TRUE(types[KindOf(c.param)].insert(TypeOf(c.param)).second) << int(c.param);
  const std::pair<EK34ParamKind, size_t> counts[] = {{EK34ParamKind::kProgram, kProgramValueCount},
                                                     {EK34ParamKind::kLfo, kLfoValueCount},
                                                     {EK34ParamKind::kKeygroup, kKeygroupValueCount},
                                                     {EK34ParamKind::kZone, kZoneValueCount}};
  // No duplicates, as many types as the count, and the highest equal to count - 1: together these
  // mean the types run from 0 without a gap. A new parameter added without a row above fails here.
  // The size is asserted first because rbegin() of an empty set must not be read.
  for (const auto& [kind, count] : counts) {
    ASSERT_EQ(types[kind].size(), count);
    EXPECT_EQ(*types[kind].rbegin(), int(count) - 1);
  }
  for (const Case& c : cases) {
    SCOPED_TRACE(static_cast<int>(c.param));
    // The highest value sent is 10 + 47 = 57, well under 127, so nothing is saturated and two
    // types of one kind can't look the same. Starting at 10 also keeps values apart from the sign
    // bytes and the small numbers that pick a zone or a source.
    const int32_t value = 10 + TypeOf(c.param);
    // Zone index 2 goes out as zone 3. The other zones are left at zero, so in the record messages
    // below a value written to the wrong zone shows.
    const int zone = KindOf(c.param) == EK34ParamKind::kZone ? 2 : 0;
    const size_t from = Sent();
    data->Set(c.param, value, zone);
    std::vector<Bytes> want;
    for (const char* f : c.frames) want.push_back(Req(f));
    const auto got = SentSince(from);
    EXPECT_EQ(got, want);
    // The flag is derived from the zones' type 12 fields, so setting it by name sends nothing and
    // its value is not expected to read back.
    if (c.param != kZoneKeygroupFlag) {
      EXPECT_EQ(data->Get(c.param, zone), value);
    }
  }
  // The whole program and the whole keygroup carry each value under its own record.
  const std::vector<const char*> programRecords = {
      "3C 00 01 43 00 1C 00 41 1A 00 00 42 1B 00 00 40 19 00 00 31 00 17 00 71 01 23 00 72 01 24 00 72 02 25 00 72 03 "
      "26 00 70 01 21 00 70 02 22 00 0D 27 00 00 44 1F 00 00 20 0A 00 00 23 01 00 11 23 02 00 12 22 01 0C 00 22 02 0D "
      "00 25 01 00 13 25 02 00 14 25 03 00 15 24 01 0E 00 24 02 0F 00 24 03 10 00 21 00 0B 00 45 1D 00 00 46 1E 00 00 "
      "47 20 00 00 30 00 16 00 32 18 00 00",
      "3C 00 01 50 01 0A 00 51 01 0B 00 52 01 0C 00 53 01 0D 00 56 01 0E 00 57 01 00 0F 58 01 10 00 59 01 00 11 5A 01 "
      "12 00 5B 01 00 13 54 01 14 00 5C 01 15 00 5D 01 16 00",
      "3C 00 01 50 02 17 00 51 02 18 00 52 02 19 00 53 02 1A 00 56 02 1B 00 57 02 00 1C 58 02 1D 00 59 02 00 1E 5A 02 "
      "1F 00 5B 02 00 20 55 02 21 00 5E 02 22 00 5F 02 23 00",
  };
  // Six block messages, then for each of the four zones one of values and one of the sample name;
  // with no name set, the name message holds just the closing zero. Item 0D carries the flag
  // shared by the zones, 16 hex from type 12 of zone 3, in all four zones, although only zone 3
  // was given a value. The untouched zones show zero in signed fields as 01 00.
  const std::vector<const char*> keygroupRecords = {
      "3A 00 01 01 04 0A 00 00 05 00 00 00 06 0B 00 00 09 0C 00 00",
      "3A 00 01 01 10 00 0D 00 11 00 0E 00 12 0F 00 00 07 10 00 00 13 01 00 11 13 02 00 12 14 01 00 13 08 14 00 00",
      "3A 00 01 01 21 15 00 00 22 16 00 00 23 00 17 00 25 18 00 00 20 19 00 00 37 00 1A 00 24 01 00 1B 24 02 00 1C 24 "
      "03 00 1D",
      "3A 00 01 01 30 1E 00 00 32 20 00 00 33 21 00 00 34 22 00 00 35 00 23 00 36 00 24 00 38 00 25 00 31 00 1F 00",
      "3A 00 01 01 50 26 00 00 52 28 00 00 53 29 00 00 54 2A 00 00 55 00 2B 00 56 00 2C 00 57 00 2D 00 51 00 27 00",
      "3A 00 01 01 60 01 2E 00 60 02 2F 00 60 03 30 00 60 04 31 00 61 01 00 32 61 04 00 34 62 00 33 00 64 04 00 35 63 "
      "01 36 00 63 02 37 00 63 03 38 00 63 04 39 00",
      "38 00 01 01 02 01 01 00 03 01 00 00 04 01 00 00 05 01 01 00 06 01 01 00 07 01 01 00 08 01 00 00 09 01 00 00 0B "
      "01 00 00 0C 01 00 00 0D 01 16 00 0E 01 00 00 0A 01 01 00 00",
      "38 00 01 01 01 01 00",
      "38 00 01 01 02 02 01 00 03 02 00 00 04 02 00 00 05 02 01 00 06 02 01 00 07 02 01 00 08 02 00 00 09 02 00 00 0B "
      "02 00 00 0C 02 00 00 0D 02 16 00 0E 02 00 00 0A 02 01 00 00",
      "38 00 01 01 01 02 00",
      "38 00 01 01 02 03 00 0A 03 03 0B 00 04 03 0C 00 05 03 00 0D 06 03 00 0E 07 03 00 0F 08 03 10 00 09 03 11 00 0B "
      "03 14 00 0C 03 13 00 0D 03 16 00 0E 03 16 00 0A 03 00 00 12",
      "38 00 01 01 01 03 00",
      "38 00 01 01 02 04 01 00 03 04 00 00 04 04 00 00 05 04 01 00 06 04 01 00 07 04 01 00 08 04 00 00 09 04 00 00 0B "
      "04 00 00 0C 04 00 00 0D 04 16 00 0E 04 00 00 0A 04 01 00 00",
      "38 00 01 01 01 04 00",
  };
  // Both transfers go through the same comparison; the frame lists are held by pointer so that
  // they are not copied into the pairs.
  for (auto [send, frames] : {std::pair<std::function<void()>, const std::vector<const char*>*>{
                                  [&] { data->SendProgramToSampler(); }, &programRecords},
                              {[&] { data->GetKeygroup(1)->SendToSampler(true); }, &keygroupRecords}}) {
    const size_t from = Sent();
    send();
    std::vector<Bytes> want;
    for (const char* f : *frames) want.push_back(Req(f));
    EXPECT_EQ(SentSince(from), want);
  }
}

TEST_F(K34ProgramData, KeyRangeIsSentInTheOrderThatKeepsItValid) {
  // The replies are used in keygroup order, so the third one is what gives keygroup 3, the one
  // tested, its starting range of 60 to 72.
  ScriptKeys(0, 0);
  ScriptKeys(0, 0);
  ScriptKeys(60, 72);
  CProgramData* data = MakeData(3);
  struct Case {
    int low, high;
    const char* first;
    const char* second;
  };
  // Each case starts from the range the one before left. Going from 60..72 to 36..48, the high key
  // first would leave 60..48 for a moment, so the low key goes first. Going back up to 60..72, the
  // low key first would leave the same upside down range, so the high key leads.
  const Case cases[] = {{36, 48, "3A 00 01 03 04 24 00 00", "3A 00 01 03 05 30 00 00"},
                        {60, 72, "3A 00 01 03 05 48 00 00", "3A 00 01 03 04 3C 00 00"},
                        {200, 300, "3A 00 01 03 05 7F 00 00", "3A 00 01 03 04 48 00 00"}};
  for (const Case& c : cases) {
    const size_t from = Sent();
    // Both keys share one number, so a low key over 127 spills into the high key's bits. With 200
    // and 300 the low 7 bits give 72, and the spilled bit turns 300 into 301, which is held at 127
    // all the same.
    data->SetKeygroupParam(0, c.low | (c.high << 7), 3);
    EXPECT_EQ(SentSince(from), (std::vector<Bytes>{Req(c.first), Req(c.second)})) << c.low;
  }
  // Keys beyond the keyboard: the low key keeps its 7 bits (72), the high key is held at 127.
  EXPECT_EQ(data->GetKeygroup(3)->GetLowKey(), 72);
  EXPECT_EQ(data->GetKeygroup(3)->GetHighKey(), 127);
}

TEST_F(K34ProgramData, EditAllSendsOnceToKeygroupZeroAndStoresEverywhereButTheKeyRange) {
  CProgramData* data = MakeData(3);
  data->SetEditAll(true);
  size_t from = Sent();
  // The keygroup asked for is 2, yet the frame carries keygroup 00, which addresses them all with
  // a single message. The model then stores the value in each keygroup itself, since the unit does
  // not report back.
  data->SetKeygroupParam(21, -7, 2);
  EXPECT_EQ(SentSince(from), std::vector<Bytes>{Req("3A 00 01 00 31 01 07 00")});
  for (int k = 1; k <= 3; ++k) EXPECT_EQ(data->GetKeygroup(k)->GetParam(21), -7) << k;

  from = Sent();
  data->SetZoneParam(2, 11, 3, -1);
  EXPECT_EQ(SentSince(from), std::vector<Bytes>{Req("38 00 01 00 04 04 0B 00")});
  for (int k = 1; k <= 3; ++k) EXPECT_EQ(data->GetKeygroup(k)->GetZoneParam(2, 3), 11) << k;

  // The key range is never sent for all keygroups, and only the asked one changes.
  const int32_t range1 = data->GetKeygroup(1)->GetParam(0), range3 = data->GetKeygroup(3)->GetParam(0);
  // Guards the checks below: had keygroup 1 already been at 40 to 50, finding it unchanged would
  // prove nothing.
  ASSERT_NE(range1, 40 | (50 << 7));
  from = Sent();
  // With edit all still on, the frames must name keygroup 02 and not 00. Otherwise all keygroups
  // would land on the same keys.
  data->SetKeygroupParam(0, 40 | (50 << 7), 2);
  EXPECT_EQ(SentSince(from), (std::vector<Bytes>{Req("3A 00 01 02 05 32 00 00"), Req("3A 00 01 02 04 28 00 00")}));
  EXPECT_EQ(data->GetKeygroup(2)->GetParam(0), 40 | (50 << 7));
  EXPECT_EQ(data->GetKeygroup(1)->GetParam(0), range1);
  EXPECT_EQ(data->GetKeygroup(3)->GetParam(0), range3);
}

TEST_F(K34ProgramData, ZoneFlagFollowsTheZonesFlagFields) {
  CProgramData* data = MakeData(1);
  CKeygroupData* kg = data->GetKeygroup(1);
  // The field belongs to zone 3, but the flag is mirrored into all four zones, so it can be read
  // from whichever one is at hand.
  data->SetZoneParam(12, 5, 2, 1);
  for (int z = 0; z < 4; ++z) EXPECT_EQ(kg->GetZoneParam(kZoneFlagType, z), 5) << z;
  data->SetZoneParam(12, 0, 1, 1);  // another zone still has its flag: 1
  for (int z = 0; z < 4; ++z) EXPECT_EQ(kg->GetZoneParam(kZoneFlagType, z), 1) << z;
  // The last field that was not zero is cleared, so the flag drops to 0 in all zones.
  data->SetZoneParam(12, 0, 2, 1);
  for (int z = 0; z < 4; ++z) EXPECT_EQ(kg->GetZoneParam(kZoneFlagType, z), 0) << z;
}

TEST_F(K34ProgramData, ZoneSampleNameKeepsThirtyTwoCharactersWithoutNul) {
  CProgramData* data = MakeData(1);
  const std::string name40 = "ABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789abcd";
  KeepZones();
  const size_t from = Sent();
  // The message carries all 40 characters while the model keeps 32; the two limits are separate.
  data->SetZoneSampleName(name40, 3, 1);
  const auto sent = SentSince(from);
  // Only the first frame is pinned down; requests may follow it, which is why at least one is
  // asked for and not exactly one.
  ASSERT_GE(sent.size(), 1u);
  Bytes want = Hex("F0 47 5E 20 00 00 38 00 01 01 01 04");
  want.insert(want.end(), name40.begin(), name40.end());
  want.push_back(0);
  want.push_back(0xF7);
  EXPECT_EQ(sent[0], want);
  CKeygroupData* kg = data->GetKeygroup(1);
  EXPECT_EQ(kg->GetZoneSampleName(3), name40.substr(0, 32));
  // Address of zone 4's name in the raw bytes: the blocks, three whole zones, then 32 bytes into
  // the zone. A full name fills its 32 bytes with no closing zero, so it must be read with its
  // length and not as a C string.
  const uint8_t* field = kg->Bytes().data() + CKeygroupData::kBlocksSize + 3 * CKeygroupData::kZoneSize + 32;
  EXPECT_EQ(std::string(reinterpret_cast<const char*>(field), 32), name40.substr(0, 32));
}

// ---- Keygroups ----

TEST_F(K34ProgramData, FindsTheFirstKeygroupForANote) {
  // The two ranges overlap from 48 to 59, so that a note there has two candidates.
  ScriptKeys(36, 59);
  ScriptKeys(48, 72);
  CProgramData* data = MakeData(2);
  // The result counts keygroups from 0, and 255 stands for none. Note 50 lies in both ranges and
  // gets the first. Both ends belong to the range: 36 and 72 match, 73 does not.
  const std::pair<int, uint8_t> cases[] = {{50, 0}, {65, 1}, {20, 255}, {36, 0}, {72, 1}, {73, 255}, {-1, 255}};
  for (const auto& [note, want] : cases) EXPECT_EQ(data->FindKeygroupForNote(note), want) << note;
  // Index 1 from the search becomes current keygroup 2, because the current keygroup is counted
  // from 1.
  data->SelectKeygroupForNote(65);
  EXPECT_EQ(data->GetCurrentKeygroup(), 2);
}

TEST_F(K34ProgramData, KeygroupCountIsBoundedByTheUnitsLimit) {
  CProgramData* data = MakeData(2);
  data->SetKeygroupCount(200);
  EXPECT_EQ(data->GetKeygroupCount(), 99);
  EXPECT_NE(data->GetKeygroup(99), nullptr);
  EXPECT_EQ(data->GetKeygroup(100), nullptr);
  // Selects the last keygroup so that the cut to three below leaves the selection pointing past
  // the end.
  data->SetCurrentKeygroup(99);
  data->SetKeygroupCount(3);  // fewer: the current keygroup follows
  EXPECT_EQ(data->GetCurrentKeygroup(), 3);
  data->SetCurrentKeygroup(7);  // not there: ignored
  EXPECT_EQ(data->GetCurrentKeygroup(), 3);
  // The unit's answer to the keygroup count is held to 99 as well.
  CVelmoMsg msg(program, 80, 1);
  // A reply made by hand that claims 120 keygroups, more than the fake unit would report in the
  // normal course.
  const Bytes reply = FakeK34Unit::Reply('R', 0x2A, 0x14, {120});
  std::copy(reply.begin(), reply.end(), msg.GetData());
  // The reply points into the message's own buffer, so the bytes have to be copied there first and
  // the message has to stay alive through OnReply().
  msg.SetReply(msg.GetData());
  msg.SetDataLen(static_cast<uint32_t>(reply.size()));
  program->OnReply(&msg);
  EXPECT_EQ(program->GetKeygroupCount(), 99);
}

TEST_F(K34ProgramData, PasteSendsTheWholeKeygroupAndEmptyClipboardChangesNothing) {
  ScriptKeys(24, 35);
  ScriptKeys(60, 72);
  ScriptKeys(24, 35);
  KeepZones();
  CProgramData* data = MakeData(2);
  // Nothing copied yet.
  size_t from = Sent();
  // An empty clipboard must be caught before anything is sent; pasting it would otherwise
  // overwrite keygroup 2, whose low key is checked to be 60 still.
  data->PasteKeygroup(2);
  EXPECT_TRUE(SentSince(from).empty());
  EXPECT_EQ(data->GetKeygroup(2)->GetLowKey(), 60);

  // Gives keygroup 1 a name and a value that keygroup 2 lacks, so the comparison after the paste
  // can't pass by both being alike from the start.
  data->SetZoneSampleName("Flute", 0, 1);
  data->GetKeygroup(1)->SetParam(25, -9, false, false);
  data->CopyKeygroup(1);
  ASSERT_TRUE(CKeygroupData::IsClipboardFull());
  from = Sent();
  data->PasteKeygroup(2);
  const auto sent = SentSince(from);
  // Six block messages and, for each of four zones, one with values and one with the name. Hence
  // sent[6] is the first zone's values and sent[7] its name.
  ASSERT_EQ(sent.size(), 6u + 8u);
  // 24..35 below 60..72: the low key first.
  EXPECT_EQ(sent[0], Req("3A 00 01 02 04 18 00 00 05 23 00 00 06 00 00 00 09 00 00 00"));
  EXPECT_EQ(FakeK34Unit::Key(sent[3]), (std::pair<uint8_t, uint8_t>{0x3A, 0x30}));
  EXPECT_EQ(FakeK34Unit::Key(sent[6]), (std::pair<uint8_t, uint8_t>{0x38, 0x02}));
  Bytes name = Hex("F0 47 5E 20 00 00 38 00 01 02 01 01");
  for (char c : std::string("Flute")) name.push_back(static_cast<uint8_t>(c));
  name.insert(name.end(), {0, 0xF7});
  EXPECT_EQ(sent[7], name);
  // The contents match to the byte, but the pasted keygroup keeps its own place in the program:
  // index 1, counted from 0, and frames addressed to keygroup 02.
  EXPECT_EQ(data->GetKeygroup(2)->Bytes(), data->GetKeygroup(1)->Bytes());
  EXPECT_EQ(data->GetKeygroup(2)->GetIndex(), 1);
  // Copying a keygroup that is not there empties the clipboard.
  data->CopyKeygroup(5);
  EXPECT_FALSE(CKeygroupData::IsClipboardFull());
}

TEST_F(K34ProgramData, TransferStopsAtTheFirstRefusalAndWarns) {
  CProgramData* data = MakeData(1);
  unit.Script(0x3A, 0x21, {FakeK34Unit::ErrorReply(0x3A, 0x21, 5)});  // block 3 refused
  const size_t from = Sent();
  EXPECT_FALSE(data->GetKeygroup(1)->SendToSampler(false));
  // Blocks 1 and 2 and the refused third. The remaining blocks and the zones are held back, so the
  // unit is left with part of the keygroup and the user is told.
  EXPECT_EQ(SentSince(from).size(), 3u);
  ASSERT_FALSE(host.boxes.empty());
  EXPECT_EQ(host.boxes.back().text, "There was an error transferring a keygroup to the sampler");
}

TEST_F(K34ProgramData, DuplicatingStopsAtNinetyNineKeygroups) {
  // Two below the limit of 99, so a request for five copies has room for just two.
  CProgramData* data = MakeData(97);
  const size_t from = Sent();
  data->DuplicateKeygroup(5, 1);
  size_t adds = 0;
  // Adds a bool: one for each frame that is exactly the add request for program 1. The copied
  // contents sent between the adds are not counted.
  for (const Bytes& f : SentSince(from)) adds += f == Req("2A 00 01 0B 01");
  EXPECT_EQ(adds, 2u);
  EXPECT_EQ(unit.mPrograms[1].keygroups, 99);
  EXPECT_EQ(data->GetKeygroupCount(), 99);
  EXPECT_EQ(program->GetKeygroupCount(), 99);  // asked again afterwards
  EXPECT_EQ(data->GetKeygroup(99)->Bytes(), data->GetKeygroup(1)->Bytes());
  // At the limit nothing more is added.
  const size_t before = Sent();
  data->AddKeygroupForSample("Kick", 36, false);
  EXPECT_EQ(SentSince(before).size(), 0u);
}

// A sample dropped on a key of a program that has all the keygroups it can have gets none; the
// unit is asked for nothing, and the user is told so once instead of seeing nothing happen.
TEST_F(K34ProgramData, ASampleOnAFullProgramIsToldOnceAndAsksTheUnitNothing) {
  CProgramData* data = MakeData(99);
  const size_t from = Sent();
  // Boxes are counted from here, so one shown while the program was opened would not be taken for
  // the warning.
  const size_t boxes = host.boxes.size();
  data->AddKeygroupForSample("Kick", 36, false);
  EXPECT_EQ(SentSince(from).size(), 0u);
  EXPECT_EQ(unit.mPrograms[1].keygroups, 99);
  EXPECT_EQ(data->GetKeygroupCount(), 99);
  ASSERT_EQ(host.boxes.size(), boxes + 1);
  EXPECT_EQ(host.boxes.back().text, "The program " + program->GetName() +
                                        " already has 99 keygroups, the most a program can have:\n"
                                        "no keygroup was added for the sample Kick.");
}

TEST_F(K34ProgramData, SampleGetsANewKeygroupOnItsNote) {
  CProgramData* data = MakeData(1);
  const size_t from = Sent();
  data->AddKeygroupForSample("Snare", 38, false);
  EXPECT_EQ(unit.mPrograms[1].keygroups, 2);
  EXPECT_EQ(data->GetCurrentKeygroup(), 2);
  // The new keygroup is number 2, so the name goes to keygroup 02, zone 01. The frame is put
  // together by hand because the text is easier to read as characters than as hex.
  Bytes name = Hex("F0 47 5E 20 00 00 38 00 01 02 01 01");
  for (char c : std::string("Snare")) name.push_back(static_cast<uint8_t>(c));
  name.insert(name.end(), {0, 0xF7});
  // Added on the unit, the sample in zone 1, the key range on the note, the count asked again.
  const std::vector<Bytes> want = {Req("2A 00 01 0B 01"), name, Req("3A 00 01 02 05 26 00 00"),
                                   Req("3A 00 01 02 04 26 00 00"), Req("2A 00 01 14 3F")};
  const auto sent = SentSince(from);
  // Walks through the sent frames once and steps forward at each expected one. Other messages may
  // come in between, but the expected ones must appear in this order; reaching the end of the list
  // means none was missing. Note 38 is 26 hex, and the high key goes out before the low one.
  size_t at = 0;
  for (const Bytes& f : sent)
    if (at < want.size() && f == want[at]) ++at;
  EXPECT_EQ(at, want.size());
  // A note outside the keyboard is held on it; with no keygroup on the note nothing happens.
  const size_t before = Sent();
  data->AddKeygroupForSample("Snare", 500, true);
  EXPECT_EQ(Sent(), before);
}

// A unit with no room for another keygroup refuses it: the program shows the keygroups the
// unit holds, and nothing is sent after the refusal.
TEST_F(K34ProgramData, KeygroupTheUnitHasNoRoomForIsNotShown) {
  CProgramData* data = MakeData(1);
  // With nothing left in this store the fake unit refuses the add. The model must not count the
  // new keygroup before the unit has accepted it.
  unit.SetLeft(FakeK34Unit::Store::Cpu, 0);
  const size_t from = Sent();
  data->AddKeygroupForSample("Snare", 38, false);
  EXPECT_EQ(unit.mPrograms[1].keygroups, 1);
  EXPECT_EQ(data->GetKeygroupCount(), 1);
  EXPECT_EQ(data->GetCurrentKeygroup(), 1);
  const auto sent = SentSince(from);
  ASSERT_FALSE(sent.empty());
  // Neither the name nor the key range nor a new count request may follow: the name and range
  // would be addressed to a keygroup 2 that does not exist.
  EXPECT_EQ(sent.back(), Req("2A 00 01 0B 01")) << "the refused add is the last request";
}

// ---- Keygroup file ----

TEST_F(K34ProgramData, KeygroupFileIsWrittenAndReadBackByteForByte) {
  ScriptKeys(24, 35);
  ScriptKeys(60, 72);
  ScriptKeys(24, 35);
  KeepZones();
  CProgramData* data = MakeData(2);
  CKeygroupData* source = data->GetKeygroup(1);
  // Four different bytes, so the order in which the file stores them can be told. The other values
  // set here are negative, to show how signs are stored.
  source->SetParam(15, 0x12345678, false, false);
  source->SetParam(21, -2, false, false);
  source->SetZoneParam(8, -300, 1, false, false);
  source->SetZoneSampleName("Harp C4", 2, false, false);

  const std::string path = velmo::test::MakeTempDir("kg") + "/kg.nvg";
  {
    // The inner scope closes the file before it is read back; otherwise some of it might not be on
    // disk yet.
    CFile out(path, CFile::modeCreate | CFile::modeWrite);
    ASSERT_TRUE(source->WriteToFile(&out));
  }
  const std::string file = velmo::test::ReadFile(path);
  // 27 bytes of header and 378 of body: 106 for the blocks and 68 for each of the four zones.
  ASSERT_EQ(file.size(), 405u);
  // The length is given because the version ends in a zero byte, which would cut a plain C string
  // short. The header is 21 characters of text, a tag of 4, and the version in two bytes, low byte
  // first.
  EXPECT_EQ(file.substr(0, 27), std::string("NORV-SAMPLER-KEYGROUP43KN\x01\x00", 27));
  EXPECT_EQ(Bytes(file.begin() + 27, file.end()), Bytes(source->Bytes().begin(), source->Bytes().end()));
  // The layout: block 1 keys, the 32-bit value of block 3 at byte 8, block 4's signed value, zone 2's name.
  const auto at = [&](size_t i) { return static_cast<uint8_t>(file[27 + i]); };
  EXPECT_EQ(at(0), 24);
  EXPECT_EQ(at(2), 35);
  EXPECT_EQ(Bytes({at(24 + 8), at(24 + 9), at(24 + 10), at(24 + 11)}), Hex("78 56 34 12"));
  // Unlike the messages, the file has no sign byte: negative values are stored in two's
  // complement, low byte first. -2 is FE FF, and the -300 of zone 2 below is D4 FE.
  EXPECT_EQ(Bytes({at(44 + 2), at(44 + 3)}), Hex("FE FF"));
  EXPECT_EQ(Bytes({at(106 + 68 + 20), at(106 + 68 + 21)}), Hex("D4 FE"));
  // Zone 3 starts after the blocks and two zones, and its name sits 32 bytes in.
  EXPECT_EQ(file.substr(27 + 106 + 2 * 68 + 32, 8), std::string("Harp C4\0", 8));

  // Read into keygroup 2 (60..72): the low key goes first, then the zones are read back.
  CFile in(path, CFile::modeRead);
  const size_t from = Sent();
  ASSERT_TRUE(data->LoadKeygroupFromFile(&in, 2));
  const auto sent = SentSince(from);
  // The 14 messages of a whole keygroup, then one request for each zone.
  ASSERT_EQ(sent.size(), 14u + 4u);
  EXPECT_EQ(sent[0], Req("3A 00 01 02 04 18 00 00 05 23 00 00 06 00 00 00 09 00 00 00"));
  EXPECT_EQ(FakeK34Unit::Key(sent[14]), (std::pair<uint8_t, uint8_t>{0x38, 0x22}));
}

TEST_F(K34ProgramData, DamagedKeygroupFilesAreRefusedAndChangeNothing) {
  ScriptKeys(60, 72);
  CProgramData* data = MakeData(1);
  CKeygroupData* kg = data->GetKeygroup(1);
  CKeygroupFile::Body body{};
  // Keys 10 and 20 differ from the 60 to 72 the unit reported, so a damaged file that was taken in
  // after all would change the keygroup's bytes.
  body[0] = 10;
  body[2] = 20;
  const CKeygroupFile::Image good = CKeygroupFile::Encode(body);
  // Two warnings for two stages: this one when the opening text is wrong or incomplete, the other
  // when the text is right but the tag, version or size is not. So 10 bytes of a good file count
  // as no keygroup file, while the bare 27 byte header counts as an unsupported one.
  const std::string notKg = "This file is not a Norv K34 Keygroup file";
  const std::string unsupported = "This version of Velmo doesn't support this file";
  struct Case {
    const char* what;
    size_t at;
    int value;  // -1: unchanged
    size_t size;
    std::string warning;
  };
  const Case cases[] = {
      {"text in lower case", 0, 'n', 405, notKg},
      {"tag", 21, 'X', 405, unsupported},
      {"version 2", 25, 2, 405, unsupported},
      {"version 256", 26, 1, 405, unsupported},
      {"one byte short", 0, -1, 404, unsupported},
      {"header only", 0, -1, 27, unsupported},
      {"text cut", 0, -1, 10, notKg},
      {"empty", 0, -1, 0, notKg},
  };
  const CKeygroupFile::Body before = kg->Bytes();
  for (const Case& c : cases) {
    CKeygroupFile::Image image = good;
    // One byte of a good image is changed, so each refusal comes from that byte alone. The cases
    // with -1 leave the image whole and differ just in how much of it is written.
    if (c.value >= 0) image[c.at] = static_cast<uint8_t>(c.value);
    const std::string path = WriteKeygroupFile(image, c.size);
    // Cleared for each case, so the single box found below is that case's own.
    host.boxes.clear();
    const size_t from = Sent();
    CFile in(path, CFile::modeRead);
    EXPECT_FALSE(kg->ReadFromFile(&in)) << c.what;
    EXPECT_TRUE(SentSince(from).empty()) << c.what;
    EXPECT_EQ(kg->Bytes(), before) << c.what;
    // Checked before the second attempt below, which opens the file anew and could show a box
    // itself.
    ASSERT_EQ(host.boxes.size(), 1u) << c.what;
    EXPECT_EQ(host.boxes[0].text, c.warning) << c.what;
    // Adding keygroups from it adds none on the unit.
    CFile again(path, CFile::modeRead);
    // The file has to be judged before the unit is asked to add; otherwise a bad file would leave
    // two fresh keygroups behind.
    data->AddKeygroupsFromFile(&again, 2);
    EXPECT_EQ(unit.mPrograms[1].keygroups, 1) << c.what;
    EXPECT_EQ(data->GetKeygroupCount(), 1) << c.what;
  }
  EXPECT_FALSE(kg->ReadFromFile(nullptr));
  EXPECT_FALSE(CKeygroupData::Clipboard().ReadFromFile(nullptr));
}

TEST_F(K34ProgramData, KeygroupFileOfVersionZeroIsReadAndKeysAreHeldOnTheKeyboard) {
  CProgramData* data = MakeData(1);
  CKeygroupFile::Body body{};
  body[0] = 200;  // low key beyond the keyboard
  body[2] = 0x10;
  body[3] = 0x01;  // high key 272
  CKeygroupFile::Image image = CKeygroupFile::Encode(body);
  // Byte 25 is the low byte of the version, which Encode() wrote as 1. Version 0 is accepted as
  // well, with the same layout.
  image[25] = 0;
  const std::string path = WriteKeygroupFile(image);
  CFile in(path, CFile::modeRead);
  ASSERT_TRUE(data->LoadKeygroupFromFile(&in, 1));
  EXPECT_EQ(data->GetKeygroup(1)->GetLowKey(), 127);
  EXPECT_EQ(data->GetKeygroup(1)->GetHighKey(), 127);
  // The high key was 0x0110 in the file, in two bytes. Held at 127 it fits the lower one, so the
  // upper byte must be rewritten to 0 and not left at 1.
  EXPECT_EQ(data->GetKeygroup(1)->Bytes()[3], 0);

  // Adding from a good file: each new keygroup reads itself from it.
  CFile again(path, CFile::modeRead);
  data->AddKeygroupsFromFile(&again, 2);
  // One keygroup from the start and two added.
  EXPECT_EQ(unit.mPrograms[1].keygroups, 3);
  EXPECT_EQ(data->GetKeygroupCount(), 3);
  EXPECT_EQ(data->GetKeygroup(3)->GetLowKey(), 127);
  EXPECT_FALSE(data->GetKeygroup(1)->WriteToFile(nullptr));
}

TEST_F(K34ProgramData, DraggedKeygroupBecomesAKeygroupFileOnlyWhenAskedFor) {
  CreatePluginFolders();
  ScriptKeys(24, 35);
  CProgramData* data = MakeData(2);
  // A slash can't stand in a file name, so it becomes an underscore in the path expected below.
  // The keygroup number at its end counts from 1.
  program->SetName("Str/ings");
  CKeygroupDataSource source(data->GetKeygroup(2));
  const std::string path = ScratchFolder() + "Str_ingskg2.nvg";
  // Removes what an earlier run may have left, so that the file found later was written by this
  // test.
  std::filesystem::remove(path);
  // Asking for the path must not write anything; the file comes into being when the drop target
  // asks for the urls.
  EXPECT_EQ(source.FilePath(), path);
  EXPECT_FALSE(std::filesystem::exists(path));

  const QList<QUrl> urls = source.urls();
  ASSERT_EQ(urls.size(), 1);
  EXPECT_EQ(urls[0].toLocalFile().toStdString(), path);
  const std::string file = velmo::test::ReadFile(path);
  ASSERT_EQ(file.size(), CKeygroupFile::kFileSize);
  EXPECT_EQ(Bytes(file.begin() + 27, file.end()),
            Bytes(data->GetKeygroup(2)->Bytes().begin(), data->GetKeygroup(2)->Bytes().end()));

  // A file that cannot take its place (a folder holds the name) gives no files, leaves
  // nothing of its own beside it, and is told, once however often the target asks: the other
  // program cannot say why it got none.
  std::filesystem::remove(path);
  std::filesystem::create_directory(path);
  // Counts the entries of the scratch folder, to notice a temporary file left beside the target
  // after a failed write.
  const auto entries = [] {
    size_t n = 0;
    for ([[maybe_unused]] const auto& e : std::filesystem::directory_iterator(ScratchFolder())) ++n;
    return n;
  };
  const size_t before = entries();
  gFailedFiles.clear();
  EXPECT_TRUE(source.urls().isEmpty());
  EXPECT_TRUE(source.urls().isEmpty());
  // Two requests, one report: the source remembers that it has already told of the failure.
  EXPECT_EQ(gFailedFiles, std::vector<std::string>{path});
  EXPECT_TRUE(std::filesystem::is_directory(path));
  EXPECT_EQ(entries(), before);
  std::filesystem::remove(path);
}

}  // namespace

// ---- Programs made from other programs' files ----

TEST_F(K34ProgramData, ProgramFilesOfOtherProgramsSentToTheUnitBecomePrograms) {
  using namespace velmo::test;
  dev->Expand(1);
  const std::string dir = MakeTempDir("imports");
  // Filled with zeros, so that a test sets just the bytes it cares about. The same record is used
  // twice below, which makes two keygroups with the same sample name.
  std::array<uint8_t, 116> header{};
  header[25] = 37;  // level 10
  std::array<uint8_t, 192> record{};
  record[3] = 36;
  record[4] = 72;
  OldName(record.data() + 34, "ABC");
  const FileBytes qxp = VotaFile(header, {record, record});
  WriteFile(dir + "/pad.qxp", std::string(qxp.begin(), qxp.end()));
  // The second number of each pair picks the sample by its place in the list, counted from 0: the
  // first keygroup plays the violin, the second the cello.
  const FileBytes ins = InsFile({"Violin Sustain.aif", "Cello.wav"}, {{48, 0}, {50, 1}});
  WriteFile(dir + "/strings.ins", std::string(ins.begin(), ins.end()));

  // Loads a file through the device as the application would. mpPath wants a string that can be
  // changed, so a local copy is made, which must live until LoadFile returns. The unit's record is
  // cleared first, so the frames looked at afterwards belong to this file.
  auto send = [&](const std::string& path) {
    std::string copy = path;
    VelmoDownloadData data;
    data.mpPath = &copy;
    data.mpDevice = dev;
    unit.ClearRecord();
    return dev->LoadFile(&data, 0, 1);
  };
  // Builds the name message for zone 1 with the device's own builder and looks for it anywhere in
  // the record, since its place among the other messages is of no interest here. Program numbers
  // count from 0, keygroups from 1.
  auto sentZoneName = [&](unsigned programNumber, unsigned kg, const std::string& name) {
    uint8_t b[128];
    const int n = CK34Device::mSysExBuilder.MakeZoneSampleNameMsg(b, sizeof b, programNumber, kg, 1, name);
    const auto frames = unit.SysExFrames();
    return std::find(frames.begin(), frames.end(), Bytes(b, b + n)) != frames.end();
  };

  EXPECT_EQ(send(dir + "/pad.qxp"), 1);
  // The unit starts with two programs, so the new one has number 2. Its name is the file's name
  // without folder and extension.
  ASSERT_EQ(unit.mPrograms.size(), 3u);
  EXPECT_EQ(unit.mPrograms[2].name, "pad");
  EXPECT_EQ(unit.mPrograms[2].keygroups, 2);
  EXPECT_TRUE(sentZoneName(2, 1, "ABC"));
  EXPECT_TRUE(sentZoneName(2, 2, "ABC"));
  EXPECT_TRUE(host.boxes.empty());

  EXPECT_EQ(send(dir + "/strings.ins"), 1);
  ASSERT_EQ(unit.mPrograms.size(), 4u);
  EXPECT_EQ(unit.mPrograms[3].name, "strings");
  EXPECT_EQ(unit.mPrograms[3].keygroups, 2);
  // The extension is dropped and the rest cut to 8 characters, so "Violin Sustain.aif" becomes
  // "Violin S"; "Cello.wav" is short enough to lose just its extension.
  EXPECT_TRUE(sentZoneName(3, 1, "Violin S"));
  EXPECT_TRUE(sentZoneName(3, 2, "Cello"));
  EXPECT_TRUE(host.boxes.empty());

  // An instrument of more keygroups than the reader keeps: the box counts the file's own.
  std::vector<std::pair<int, int>> keys(200, {60, 0});
  const FileBytes big = InsFile({"Piano.wav"}, keys);
  WriteFile(dir + "/big.ins", std::string(big.begin(), big.end()));
  EXPECT_EQ(send(dir + "/big.ins"), 1);
  ASSERT_EQ(unit.mPrograms.size(), 5u);
  // Too many keygroups are not a failure: the program is made with the first 99 and the load still
  // returns 1, with a box to say what was left out.
  EXPECT_EQ(unit.mPrograms[4].keygroups, 99);
  ASSERT_EQ(host.boxes.size(), 1u);
  EXPECT_EQ(
      host.boxes[0].text,
      "The program big was made with the first 99 of the 200 keygroups in its file, the most a program can have.");
  host.boxes.clear();

  // A damaged file makes nothing; its failed load says what is wrong with it.
  const FileBytes cut(qxp.begin(), qxp.end() - 30);
  // The last 30 bytes are missing, so the file ends inside the second of the two 192 byte records,
  // which the message names as keygroup 2.
  WriteFile(dir + "/broken.qxp", std::string(cut.begin(), cut.end()));
  EXPECT_EQ(send(dir + "/broken.qxp"), 0);
  // The first record was whole, yet no program with a single keygroup appears: the file is checked
  // before the unit is asked to make anything.
  EXPECT_EQ(unit.mPrograms.size(), 5u);
  // The reason is handed over through the connection for the failed load to report, and not shown
  // in a box, as the check below confirms.
  EXPECT_EQ(CHub::mpOSConnect->TakeTransferError(), "Invalid VOTA file: the file ends inside keygroup 2.");
  EXPECT_TRUE(host.boxes.empty());
}
