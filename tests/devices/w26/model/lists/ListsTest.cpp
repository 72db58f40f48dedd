// Program, keygroup and zone parameter lists: every list's request byte for byte, values
// filled from replies (signed ones included), changes sent byte for byte, the note-range
// guard, the triple filter and the zone's sample display.
#include "model/CKeygroupAmpEnvList.h"
#include "model/CKeygroupEnvList.h"
#include "model/CKeygroupFilterList.h"
#include "model/CKeygroupFilterSlotList.h"
#include "model/CKeygroupLfoList.h"
#include "model/CKeygroupMainList.h"
#include "model/CKeygroupParamList.h"
#include "model/CProgramLevelList.h"
#include "model/CZoneParamList.h"
#include "model/CW26Device.h"
#include "protocol/CW26Msg.h"
#include "ListsFixture.h"
#include "framework/CFXdbParameter.h"
#include "framework/CIntParameter.h"
#include "framework/CNoteParameter.h"
#include "framework/CPanParameter.h"
#include "framework/CTuningParameter.h"
#include "framework/CdbParameter.h"

namespace w26test {
namespace {

namespace V = fakew26::V;

class Lists : public ListsFixture {};

// The handle travels as four groups of seven bits, lowest first: 0x0303 is 771, which is 6 * 128 +
// 3, so the bytes are 03 06 00 00.
const Bytes kBass = {0x03, 0x06, 0x00, 0x00};  // handle 0x0303

// Expected read request of a list: kind, command, handle, [wire index], then per item the
// group [len][item][argument].
struct ReadCase {
  uint32_t id;
  uint8_t kind, cmd;
  bool wire;  // keygroup lists name the keygroup (wire index 0 here)
  // An int and not a byte, so that -1 can mean no argument while 0 stays a real one for the first
  // LFO, filter slot and envelope.
  int arg;    // argument byte of every group, -1 none
  std::vector<uint8_t> items;
};

// Builds the request from the case alone, without the list under test. List 8 gives 61 07, the
// handle, wire index 00, then 02 20 00, 02 21 00 and 02 22 00.
Bytes Expected(const ReadCase& c) {
  Bytes out = {c.kind, c.cmd};
  out.insert(out.end(), kBass.begin(), kBass.end());
  if (c.wire) out.push_back(0x00);
  for (uint8_t item : c.items) {
    // The length byte counts what follows it in the group: 1 for an item alone, 2 for an item with
    // its argument.
    if (c.arg < 0) out.insert(out.end(), {0x01, item});
    else out.insert(out.end(), {0x02, item, uint8_t(c.arg)});
  }
  return out;
}

// The order of items matters as much as their presence, because a reply is matched to the
// parameters by position. LFO, filter and envelope lists pass an argument counted from 0, while
// the zone lists count from 1.
TEST_F(Lists, EveryListReadsItsItemsWithItsArgument) {
  const std::vector<uint8_t> lfo = {80, 81, 82, 83, 84, 85, 86, 87, 88, 89};
  const std::vector<uint8_t> filt = {32, 33, 34};
  const std::vector<uint8_t> env = {48, 49, 50, 51, 52, 53, 54, 55, 66};
  const std::vector<uint8_t> zone = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13};
  const ReadCase cases[] = {
      {2, 0x62, 0x03, false, -1, {12, 48, 64, 65, 66, 67, 69, 70, 71, 72, 68, 10, 11, 21}},
      {3, 0x62, 0x03, false, -1, {16, 17, 18, 19, 20}},
      {4, 0x61, 0x07, true, 0, lfo},
      {5, 0x61, 0x07, true, 1, lfo},
      {6, 0x61, 0x07, true, -1, {1, 2, 4, 5, 6, 7, 8, 24, 25, 14, 35, 9, 10, 17, 16}},
      {8, 0x61, 0x07, true, 0, filt},
      {9, 0x61, 0x07, true, 1, filt},
      {10, 0x61, 0x07, true, 2, filt},
      {11, 0x61, 0x07, true, 3, filt},
      {12, 0x61, 0x07, true, 0, {48, 50, 51, 52, 67}},
      {13, 0x61, 0x07, true, 1, env},
      {14, 0x61, 0x07, true, 2, env},
      {16, 0x61, 0x03, true, 1, zone},
      {17, 0x61, 0x03, true, 2, zone},
      {18, 0x61, 0x03, true, 3, zone},
      {19, 0x61, 0x03, true, 4, zone},
  };
  w26::CProgramData* data = Load("Bass");
  ASSERT_NE(data, nullptr);
  for (const ReadCase& c : cases) {
    // Lists 2 and 3 belong to the program and the others to a keygroup. Keygroups count from 1
    // here and from 0 on the wire, so keygroup 1 is sent as index 00.
    CParameterList* list = c.id <= 3 ? data->GetParamList(ParamListID(c.id)) : KeygroupList(1, c.id);
    ASSERT_NE(list, nullptr) << c.id;
    EXPECT_EQ(CIntParameter::CountParameters(list->GetParameterList()), c.items.size()) << c.id;
    // The mark leaves out the traffic of loading the program, so just the list's own request is
    // examined.
    const size_t from = Mark();
    EXPECT_EQ(list->ReadFromDevice(), 1) << c.id;
    const auto sent = Since(from);
    // A list is read with one request for its whole set of items, not one request per parameter.
    ASSERT_EQ(sent.size(), 1u) << c.id;
    EXPECT_EQ(sent[0], Expected(c)) << c.id;
  }
}

TEST_F(Lists, ListsHaveTheirClassesAndValueNames) {
  w26::CProgramData* data = Load("Bass");
  ASSERT_NE(data, nullptr);
  EXPECT_NE(dynamic_cast<w26::CKeygroupLfoList*>(KeygroupList(1, 5)), nullptr);
  EXPECT_NE(dynamic_cast<w26::CKeygroupMainList*>(KeygroupList(1, 6)), nullptr);
  EXPECT_NE(dynamic_cast<w26::CKeygroupFilterList*>(KeygroupList(1, 8)), nullptr);
  EXPECT_NE(dynamic_cast<w26::CKeygroupFilterSlotList*>(KeygroupList(1, 11)), nullptr);
  EXPECT_NE(dynamic_cast<w26::CKeygroupAmpEnvList*>(KeygroupList(1, 12)), nullptr);
  EXPECT_NE(dynamic_cast<w26::CKeygroupEnvList*>(KeygroupList(1, 14)), nullptr);
  auto* z = dynamic_cast<w26::CZoneParamList*>(KeygroupList(1, 18));
  ASSERT_NE(z, nullptr);
  // Lists 16 to 19 stand for zones 1 to 4, so list 18 is zone 3.
  EXPECT_EQ(z->GetZone(), 3);
  // Ids 7 and 20 match no keygroup list, and Create answers null for them.
  EXPECT_EQ(w26::CKeygroupParamList::Create(nullptr, ParamListID(7)), nullptr);
  EXPECT_EQ(w26::CKeygroupParamList::Create(nullptr, ParamListID(20)), nullptr);

  // The shown field has three meanings: a text must match exactly, an empty text means the value
  // must have no name, and a null pointer means some name must exist.
  struct NameCase {
    uint32_t id;
    uint8_t item;
    uint32_t value;
    const char* shown;  // name of the value, "" for a value without one
  };
  // Values count from 0, so 35 is the last of 36 filter names and 36 is the first value without
  // one.
  const NameCase names[] = {
      {8, 32, 35, "TRIPLE"}, {8, 32, 36, ""},  // past the 36 filter names
      {4, 83, 6, ""},                          // past the 6 LFO waves
      {6, 7, 8, ""},                           // past the 8 effect names
      {6, 9, 1, nullptr},                      // has a name
  };
  for (const NameCase& c : names) {
    CIntParameter* p = Param(KeygroupList(1, c.id), 0x61, c.item);
    ASSERT_NE(p, nullptr) << int(c.item);
    const std::string* name = p->GetValueNames().Get(c.value);
    // The pointer is tested before its first character is read, because a null pointer is one of
    // the permitted cases.
    if (c.shown && !*c.shown) EXPECT_EQ(name, nullptr) << int(c.item);
    else if (c.shown) EXPECT_EQ(name ? *name : "", c.shown) << int(c.item);
    else EXPECT_NE(name, nullptr) << int(c.item);
  }
  // Display classes the editors rely on.
  EXPECT_NE(dynamic_cast<CdbParameter*>(Param(data->GetParamList(ParamListID(2)), 0x62, 12)), nullptr);
  EXPECT_NE(dynamic_cast<CTuningParameter*>(Param(KeygroupList(1, 16), 0x61, 6)), nullptr);
  EXPECT_NE(dynamic_cast<CNoteParameter*>(Param(KeygroupList(1, 6), 0x61, 4)), nullptr);
  EXPECT_NE(dynamic_cast<CFXdbParameter*>(Param(KeygroupList(1, 6), 0x61, 8)), nullptr);
  EXPECT_NE(dynamic_cast<CPanParameter*>(Param(KeygroupList(1, 17), 0x61, 3)), nullptr);
}

// A value the unit answered unsigned for a parameter that can go below zero keeps negative
// settings: they are stored and sent signed.
TEST_F(Lists, SignedParametersStoreAndSendNegativeValues) {
  struct Case {
    const char* what;
    uint32_t list;
    uint8_t kind, item, arg;
    Bytes answer;  // empty: never read
    int32_t set;
    Bytes tail;  // the group sent: len, item, [argument], value
  };
  // The sign travels in a byte of its own, 01 for negative, followed by the magnitude in groups of
  // seven bits, lowest first. So -300 is 01 2C 02, since 300 is 2 * 128 + 44, and 700 is 00 3C 05.
  // A zero transpose is expected with sign byte 01. The unit's answer sets the width: a byte
  // answer leads to one value byte and a 14-bit answer to two.
  const Case cases[] = {
      {"transpose byte, negative", 2, 0x62, 21, 0xFF, V::Byte(12), -12, {0x03, 21, 0x01, 0x0C}},
      {"transpose byte, positive", 2, 0x62, 21, 0xFF, V::Byte(12), 12, {0x03, 21, 0x00, 0x0C}},
      {"transpose byte, zero", 2, 0x62, 21, 0xFF, V::Byte(0), 0, {0x03, 21, 0x01, 0x00}},
      {"aftertouch byte", 2, 0x62, 67, 0xFF, V::Byte(0), -5, {0x03, 67, 0x01, 0x05}},
      {"level 14-bit", 2, 0x62, 12, 0xFF, V::U14(50), -300, {0x04, 12, 0x01, 0x2C, 0x02}},
      {"tune signed 14-bit", 2, 0x62, 48, 0xFF, V::Signed14(-1200), 700, {0x04, 48, 0x00, 0x3C, 0x05}},
      {"lfo shift byte", 4, 0x61, 85, 0, V::Byte(20), -50, {0x04, 85, 0x00, 0x01, 0x32}},
      {"zone filter byte", 16, 0x61, 5, 1, V::Byte(40), -40, {0x04, 5, 0x01, 0x01, 0x28}},
  };
  w26::CProgramData* data = Load("Bass");
  ASSERT_NE(data, nullptr);
  for (const Case& c : cases) {
    CParameterList* list = c.list <= 3 ? data->GetParamList(ParamListID(c.list)) : KeygroupList(1, c.list);
    CIntParameter* p = Param(list, c.kind, c.item);
    ASSERT_NE(p, nullptr) << c.what;
    if (!c.answer.empty()) {
      // Clearing the table first keeps the answer of the previous case from reaching this one.
      values.clear();
      // 0xFF matches any argument, so the same line serves lists with and without one.
      values[{c.kind, c.item, 0xFF}] = c.answer;
      list->ReadFromDevice();
    }
    // No request has kind 0, so this entry is never looked up. It just keeps the table from being
    // empty, in which case the program fixture would answer instead.
    values[{0, 0, 0}] = V::Byte(0);  // keep answering from the table
    const size_t from = Mark();
    // The setter takes an unsigned number, so a negative setting passes as its bit pattern and is
    // read back signed.
    p->SetIntValue(uint32_t(c.set), 1, 0);
    EXPECT_EQ(p->GetParamVal().Get32bits(), c.set) << c.what;
    const auto sent = Since(from);
    ASSERT_EQ(sent.size(), 1u) << c.what;
    const Bytes& b = sent[0];
    ASSERT_GE(b.size(), c.tail.size()) << c.what;
    // Comparing from the end leaves out the handle and wire index, whose total length differs
    // between program and keygroup requests.
    EXPECT_EQ(Bytes(b.end() - c.tail.size(), b.end()), c.tail) << c.what;
    // A program parameter and a zone parameter are set with command 02, a single LFO parameter
    // with command 06.
    EXPECT_EQ(b[1], c.kind == 0x62 ? 0x02 : (c.list == 4 ? 0x06 : 0x02)) << c.what;
  }
}

// A parameter never read starts signed when its range goes below zero: a setting inside the
// range is stored as given (an unsigned start would clamp every value to a limit).
TEST_F(Lists, NegativeRangesStartSigned) {
  w26::CProgramData* data = Load("Bass");
  ASSERT_NE(data, nullptr);
  // A list built here directly has not been read from the unit, unlike one taken from the loaded
  // data. It needs the program that Load stored in the fixture.
  w26::CProgramLevelList fresh(program);
  CIntParameter* transpose = Param(&fresh, 0x62, 21);
  ASSERT_NE(transpose, nullptr);
  struct Case {
    int32_t set;
    Bytes tail;
  };
  // A parameter that was never read goes out at full width: the length 06 covers the item, the
  // sign and four value bytes. The setting 50 is above the limit of 36 and is therefore sent as
  // 0x24.
  const Case cases[] = {{-12, {0x06, 21, 0x01, 0x0C, 0x00, 0x00, 0x00}},
                        {12, {0x06, 21, 0x00, 0x0C, 0x00, 0x00, 0x00}},
                        {50, {0x06, 21, 0x00, 0x24, 0x00, 0x00, 0x00}}};
  for (const Case& c : cases) {
    const size_t from = Mark();
    transpose->SetIntValue(uint32_t(c.set), 1, 0);
    EXPECT_EQ(Since(from), (std::vector<Bytes>{Cat({{0x62, 0x02}, kBass, c.tail})})) << c.set;
  }
  // Holds the clamped value of the last case, so the cases have to stay in this order.
  EXPECT_EQ(transpose->GetParamVal().Get32bits(), 36);
}

// How a reply value is typed for the parameter it goes to.
TEST(ReplyValueTypes, UnsignedAnswersForNegativeRangesBecomeWideEnoughSignedOnes) {
  struct Case {
    uint32_t tag;
    uint32_t value;
    short min, max;
    CParamVal::Type type;
    int32_t stored;
  };
  const Case cases[] = {
      {0, 12, -36, 36, CParamVal::eChar, 12},        {0, 50, -600, 60, CParamVal::eShort, 50},
      {2, 300, -3600, 3600, CParamVal::eShort, 300}, {2, 9000, -100, 100, CParamVal::eShort, 9000},
      {4, 5, -36, 36, CParamVal::eLong, 5},          {4, 70000, -9999, 9999, CParamVal::eLong, 70000},
      {0, 12, 0, 127, CParamVal::eUChar, 12},        {2, 300, 0, 1000, CParamVal::eUShort, 300},
      {1, 0xFB, -36, 36, CParamVal::eChar, -5},      {3, 0xFF38, -600, 60, CParamVal::eShort, -200},
  };
  for (const Case& c : cases) {
    w26::SW26Value v;
    v.mType = c.tag;
    // The bytes are stored lowest first, so 300, which is 0x012C, becomes 2C 01 00 00.
    for (int i = 0; i < 4; ++i) v.mBytes[i] = uint8_t(c.value >> (8 * i));
    // The parameter starts as an unsigned zero, so the type checked below can come only from the
    // converted answer.
    CIntParameter p(CParamVal(uint32_t(0)), nullptr, c.min, c.max, 0x62, 1, nullptr, nullptr, nullptr);
    // The value is taken over without clamping: 9000 stays 9000 although the range ends at 100.
    p.SetValueDirect(w26::CW26Msg::ToParamValFor(v, &p));
    EXPECT_EQ(p.GetParamVal().GetType(), c.type) << c.tag << " " << c.value;
    EXPECT_EQ(p.GetParamVal().Get32bits(), c.stored) << c.tag << " " << c.value;
    // Checks that the chosen type is wide enough for the bottom of the range and not just for the
    // value answered. The inner cast extends the sign before the number becomes unsigned.
    p.SetIntValue(uint32_t(int32_t(c.min)), 0, 0);  // the lowest setting is stored as it is
    EXPECT_EQ(p.GetParamVal().Get32bits(), c.min) << c.tag << " " << c.value;
  }
}

// A reply carries values without item numbers, so each value goes to the parameter at the same
// position in the request.
TEST_F(Lists, ReadFillsValuesInOrderAndAShortReplyLeavesTheRest) {
  w26::CProgramData* data = Load("Bass");
  ASSERT_NE(data, nullptr);
  CParameterList* main = KeygroupList(1, 6);
  values[{0x61, 1, 0xFF}] = V::Byte(7);
  values[{0x61, 2, 0xFF}] = V::Byte(2);
  values[{0x61, 4, 0xFF}] = V::Byte(36);
  values[{0x61, 17, 0xFF}] = V::Signed14(-35);
  main->ReadFromDevice();
  EXPECT_EQ(Param(main, 0x61, 1)->GetParamVal().Get32bits(), 7);
  EXPECT_EQ(Param(main, 0x61, 2)->GetParamVal().Get32bits(), 2);
  EXPECT_EQ(Param(main, 0x61, 4)->GetParamVal().Get32bits(), 36);
  EXPECT_EQ(Param(main, 0x61, 17)->GetParamVal().Get32bits(), -35);

  values[{0x61, 1, 0xFF}] = V::Byte(9);
  values[{0x61, 4, 0xFF}] = V::Byte(40);
  answerCount = 2;  // the unit answers the first two items only
  main->ReadFromDevice();
  EXPECT_EQ(Param(main, 0x61, 1)->GetParamVal().Get32bits(), 9);
  // Item 4 is third in the list, after 1 and 2. With two values answered it keeps 36, although the
  // table now says 40.
  EXPECT_EQ(Param(main, 0x61, 4)->GetParamVal().Get32bits(), 36);
  EXPECT_EQ(Param(main, 0x61, 17)->GetParamVal().Get32bits(), -35);

  // A single value read back (sync) takes the type the unit gave.
  answerCount = 1000;
  values[{0x61, 17, 0xFF}] = V::Signed14(-120);
  const size_t from = Mark();
  Param(main, 0x61, 17)->SyncWithHardware();
  // Command, handle, wire index 00, then a single group of length 1 for item 17: the sync asks for
  // this parameter alone.
  EXPECT_EQ(Since(from), (std::vector<Bytes>{{0x61, 0x07, 0x03, 0x06, 0x00, 0x00, 0x00, 0x01, 17}}));
  EXPECT_EQ(Param(main, 0x61, 17)->GetParamVal().Get32bits(), -120);
}

TEST_F(Lists, ChangesAreSentByteForByteAndMarkTheProgramOnDone) {
  w26::CProgramData* data = Load("Bass");
  ASSERT_NE(data, nullptr);
  // Level of zone 2 of keygroup 3: indexed set, wire index 2, zone byte 2.
  CParameterList* zone = KeygroupList(3, 17);
  values[{0x61, 2, 2}] = V::Signed14(-100);
  zone->ReadFromDevice();
  // The flag is cleared after the read, so the set that follows is the one thing left that can
  // raise it.
  program->SetModified(0);
  size_t from = Mark();
  Param(zone, 0x61, 2)->SetIntValue(uint32_t(-250), 1, 0);
  // The length 05 covers the item, the zone, the sign and two value bytes. 250 is 1 * 128 + 122,
  // hence 7A 01 after the sign 01.
  EXPECT_EQ(Since(from), (std::vector<Bytes>{Cat({{0x61, 0x02}, kBass, {0x02, 0x05, 0x02, 0x02, 0x01, 0x7A, 0x01}})}));
  EXPECT_TRUE(program->IsModified());

  // Cutoff of filter slot 2 of keygroup 1: sub-parameter set with argument 2.
  CParameterList* slot = KeygroupList(1, 10);
  values[{0x61, 33, 0xFF}] = V::Byte(10);
  slot->ReadFromDevice();
  program->SetModified(0);
  // From here the fake unit answers sets with an error. The request still goes out, but the
  // program must not count as changed.
  refuseSets = true;
  from = Mark();
  Param(slot, 0x61, 33)->SetIntValue(64, 1, 0);
  // Item 33 is 0x21, list 10 supplies argument 2, and 64 is 0x40. The cutoff was answered as an
  // unsigned byte, so the group has no sign byte and its length is 03.
  EXPECT_EQ(Since(from), (std::vector<Bytes>{Cat({{0x61, 0x06}, kBass, {0x00, 0x03, 0x21, 0x02, 0x40}})}));
  EXPECT_FALSE(program->IsModified());  // refused

  // Whole-list writes: LFO 2 by an indexed set, envelope 1 by a sub-parameter set.
  refuseSets = false;
  from = Mark();
  EXPECT_EQ(KeygroupList(1, 5)->WriteToDevice(), 1);
  EXPECT_EQ(KeygroupList(1, 13)->WriteToDevice(), 1);
  auto sent = Since(from);
  ASSERT_EQ(sent.size(), 2u);
  // Guards the fixed positions read below: seven bytes up to the wire index, then the first
  // group's length, item and argument.
  ASSERT_GT(sent[0].size(), 10u);
  ASSERT_GT(sent[1].size(), 10u);
  // A write of the whole LFO list uses command 02, although a single LFO change uses 06.
  EXPECT_EQ(Bytes(sent[0].begin(), sent[0].begin() + 7), Cat({{0x61, 0x02}, kBass, {0x00}}));
  EXPECT_EQ(sent[0][8], 80);
  // The argument is 1 because list 5 is the second LFO and the count starts at 0.
  EXPECT_EQ(sent[0][9], 1);
  EXPECT_EQ(Bytes(sent[1].begin(), sent[1].begin() + 7), Cat({{0x61, 0x06}, kBass, {0x00}}));
  EXPECT_EQ(sent[1][8], 48);
  EXPECT_EQ(sent[1][9], 1);
  refuseSets = true;
  // A refused write of a whole list is reported to the caller as 0, where the accepted ones above
  // returned 1.
  EXPECT_EQ(data->GetParamList(ParamListID(3))->WriteToDevice(), 0);
}

// Item 4 is the low note and item 5 the high one. A change that would cross the other end stops at
// it: low 70 against high 60 becomes 60, and high 10 against low 20 becomes 20. Meeting the other
// end is allowed.
TEST_F(Lists, TheNoteRangeNeverTurnsInsideOut) {
  struct Case {
    uint8_t low, high;  // as held
    uint8_t item;       // changed
    uint8_t value;
    uint8_t stored;  // and sent
  };
  const Case cases[] = {{10, 60, 4, 70, 60}, {20, 100, 5, 10, 20}, {10, 60, 4, 30, 30}, {10, 60, 5, 60, 60}};
  w26::CProgramData* data = Load("Bass");
  ASSERT_NE(data, nullptr);
  CParameterList* main = KeygroupList(1, 6);
  for (const Case& c : cases) {
    values[{0x61, 4, 0xFF}] = V::Byte(c.low);
    values[{0x61, 5, 0xFF}] = V::Byte(c.high);
    // Each case reads its own range first, since the change made by the previous case is still
    // held in the list.
    main->ReadFromDevice();
    const size_t from = Mark();
    Param(main, 0x61, c.item)->SetIntValue(c.value, 1, 0);
    EXPECT_EQ(Param(main, 0x61, c.item)->GetParamVal().Get32bits(), c.stored);
    // The limited value is what goes to the unit, so the unit and the list hold the same note.
    EXPECT_EQ(Since(from), (std::vector<Bytes>{Cat({{0x61, 0x06}, kBass, {0x00, 0x02, c.item, c.stored}})}));
  }
}

TEST_F(Lists, TripleFilterKeepsAndRestoresTheMode) {
  w26::CProgramData* data = Load("Bass");
  ASSERT_NE(data, nullptr);
  auto* filter = dynamic_cast<w26::CKeygroupFilterList*>(KeygroupList(1, 8));
  ASSERT_NE(filter, nullptr);
  // List 8 asks with argument 0, so this key reaches its filter mode and no other slot.
  values[{0x61, 32, 0}] = V::Byte(35);
  filter->ReadFromDevice();
  // The state follows from the mode that was read: 35 means triple, and 12 below turns it off
  // again.
  EXPECT_EQ(filter->GetTripleFilter(), 1);
  values[{0x61, 32, 0}] = V::Byte(12);
  filter->ReadFromDevice();
  EXPECT_EQ(filter->GetTripleFilter(), 0);

  const size_t from = Mark();
  filter->SetTripleFilter(1);
  EXPECT_EQ(filter->GetTripleFilter(), 1);
  filter->SetTripleFilter(1);  // again: the mode kept stays 12
  // Switching off sends back the mode held before the first switch on. Had the second call kept
  // the current mode, 35 would be restored instead of 12.
  filter->SetTripleFilter(0);
  EXPECT_EQ(filter->GetTripleFilter(), 0);
  const Bytes head = Cat({{0x61, 0x06}, kBass, {0x00, 0x03, 0x20, 0x00}});
  // The repeated switch on is sent again and not suppressed, so three sets are expected.
  EXPECT_EQ(Since(from), (std::vector<Bytes>{Cat({head, {35}}), Cat({head, {35}}), Cat({head, {12}})}));
  EXPECT_EQ(Param(filter, 0x61, 32)->GetParamVal().Get32bits(), 12);
}

TEST_F(Lists, ZoneSamplesNotInMemoryShowAQuestionMark) {
  w26::CProgramData* data = Load("Bass");
  ASSERT_NE(data, nullptr);
  CNode* samples = device->GetFolderNodeFromType(eNodeSamplesFolder);
  ASSERT_NE(samples, nullptr);
  // The samples have to be listed below their folder before a zone's sample name can be found
  // there. The folder is expanded only when it has no children yet.
  if (!samples->GetChild()) samples->Expand(1);
  ASSERT_NE(samples->GetChildItemByName("Kick"), nullptr);

  struct Case {
    uint32_t list;
    uint8_t zone;
    const char* answered;
    const char* shown;
  };
  // A name without a matching sample gets the question mark, a known one is shown as it is, and an
  // empty name stays empty instead of turning into a lone mark.
  const Case cases[] = {{16, 1, "Ghost", "?Ghost"}, {17, 2, "Kick", "Kick"}, {18, 3, "", ""}};
  // The answers are told apart by zone number, so the table can be filled for the three zones
  // before the first read.
  for (const Case& c : cases) values[{0x61, 1, c.zone}] = V::Text(c.answered);
  for (const Case& c : cases) {
    CParameterList* zone = KeygroupList(1, c.list);
    zone->ReadFromDevice();
    EXPECT_STREQ(Param(zone, 0x61, 1)->GetText(), c.shown) << c.answered;
  }
  // A later write of the sample sends the text held.
  CIntParameter* ghost = Param(KeygroupList(1, 16), 0x61, 1);
  const size_t from = Mark();
  ghost->SetStringValue(ghost->GetText(), 1, 0);
  const auto sent = Since(from);
  ASSERT_EQ(sent.size(), 1u);
  // The length 09 covers the item, the zone, six characters including the question mark, and the
  // closing zero byte.
  EXPECT_EQ(sent[0], Cat({{0x61, 0x02}, kBass, {0x00, 0x09, 0x01, 0x01, '?', 'G', 'h', 'o', 's', 't', 0x00}}));
}

}  // namespace
}  // namespace w26test
