// Parts of a multi: their parameters read and sent with the part's index, the group linking,
// the mute and solo states, the key range the unit adjusts, program assignment and names,
// and auditioning a program through the parts that play it.
#include "editors/CMultiEditorCreator.h"
#include "model/CMultiParamList.h"
#include "model/CProgram.h"
#include "MultiFixture.h"
#include "framework/CInternalMsg.h"

namespace w26test {
namespace {

using PL = w26::CMultiPartParamList;

class MultiParts : public MultiFixture {
 protected:
  // Multi One current, with these programs on its parts, and its parts built.
  w26::CMulti* Current(std::vector<std::string> programs) {
    SetUnitParts(0x0201, std::move(programs));
    Open();
    if (::testing::Test::HasFatalFailure()) return nullptr;
    Multis()->SyncCurrentItemWithSampler();
    return Multi("Multi One");
  }
  CIntParameter* Param(w26::CMulti* multi, unsigned short part, uint8_t item) {
    return multi->GetPart(part)->GetParameter(item);
  }
  int32_t Get(CIntParameter* p) { return p->GetParamVal().Get32bits(); }
};

TEST_F(MultiParts, EachPartReadsItsProgramAndAllFourteenParametersByItsIndex) {
  Value(0x0201, 1, PL::kItemChan) = 9;
  Value(0x0201, 1, PL::kItemLevel) = -120;
  Value(0x0201, 1, PL::kItemTuning) = -250;
  Value(0x0201, 1, PL::kItemGroup) = 3;
  Value(0x0201, 0, PL::kItemGroup) = 0;
  w26::CMulti* one = Current({"Piano", "Strings"});
  ASSERT_NE(one, nullptr);
  // The part's program in the current-multi form, then its list by the multi's handle.
  const Bytes programRead{0x1B, 0x0A, 0x01};
  Bytes listRead = Cat({{0x63, 0x03}, H(0x0201)});
  for (uint8_t item : {16, 17, 18, 19, 20, 21, 22, 23, 24, 26, 27, 28, 29, 31}) {
    listRead.insert(listRead.end(), {0x02, item, 0x01});
  }
  const std::vector<Bytes> bodies = Bodies();
  auto at = std::find(bodies.begin(), bodies.end(), programRead);
  ASSERT_NE(at, bodies.end());
  ASSERT_NE(at + 1, bodies.end());
  EXPECT_EQ(*(at + 1), listRead);

  w26::CMultiPart* part = one->GetPart(1);
  EXPECT_EQ(part->GetName(), "Strings");
  EXPECT_EQ(part->GetMulti(), one);
  EXPECT_EQ(part->GetNodeType(), eNodeMultiPart);
  EXPECT_EQ(part->GetMidiChannel(), 9u);
  EXPECT_EQ(Get(Param(one, 1, PL::kItemLevel)), -120);
  EXPECT_EQ(Get(Param(one, 1, PL::kItemTuning)), -250);
  EXPECT_EQ(part->GetPartList()->GetGroup(), 2);  // Group 3 is group 2
  EXPECT_EQ(one->GetPart(0)->GetPartList()->GetGroup(), PL::kNoGroup);
  EXPECT_EQ(part->GetPartList()->GetID(), 21u);
  EXPECT_EQ(one->GetMultiList()->GetID(), 20u);
}

TEST_F(MultiParts, ChangesAreSentByteForByteAndMarkTheMultiModified) {
  w26::CMulti* one = Current({"Piano", "Strings"});
  ASSERT_NE(one, nullptr);
  struct Case {
    uint8_t item;
    int32_t value;
    Bytes group;  // len, item, part, value
  } cases[] = {
      {PL::kItemChan, 5, {0x06, 16, 0x01, 0x05, 0x00, 0x00, 0x00}},
      {PL::kItemLevel, -120, {0x07, 19, 0x01, 0x01, 0x78, 0x00, 0x00, 0x00}},
      {PL::kItemTuning, 300, {0x07, 24, 0x01, 0x00, 0x2C, 0x02, 0x00, 0x00}},
      {PL::kItemPriority, 3, {0x06, 28, 0x01, 0x03, 0x00, 0x00, 0x00}},
  };
  for (const Case& c : cases) {
    one->SetModified(0);
    const size_t from = unit.mFrames.size();
    Param(one, 1, c.item)->SetIntValue(uint32_t(c.value), 1, 0);
    ASSERT_FALSE(Bodies(from).empty()) << int(c.item);
    EXPECT_EQ(Bodies(from)[0], Cat({{0x63, 0x02}, H(0x0201), c.group})) << int(c.item);
    EXPECT_EQ(Value(0x0201, 1, c.item), c.value);
    EXPECT_TRUE(one->IsModified());
  }
  // A refused change leaves the multi unmodified.
  fakew26::Behaviour refuse;
  refuse.kind = fakew26::Behaviour::Error;
  unit.ScriptFor({0x63, 0x02}, refuse);
  one->SetModified(0);
  Param(one, 0, PL::kItemOutput)->SetIntValue(4, 1, 0);
  EXPECT_FALSE(one->IsModified());

  // The multi's own list: no part byte.
  const size_t from = unit.mFrames.size();
  CIntParameter* progNum = CIntParameter::FindParameterByID(*one->GetMultiList(), 0x63, 8);
  progNum->SetIntValue(7, 1, 0);
  EXPECT_EQ(Bodies(from)[0], Cat({{0x63, 0x02}, H(0x0201), {0x05, 0x08, 0x07, 0x00, 0x00, 0x00}}));
  EXPECT_EQ(one->GetDataString(1), "007");
}

TEST_F(MultiParts, GroupedPartsFollowLevelRelativelyAndChannelAbsolutely) {
  for (uint8_t p : {0, 1, 2}) Value(0x0201, p, PL::kItemGroup) = 2;
  Value(0x0201, 0, PL::kItemLevel) = 0;
  Value(0x0201, 1, PL::kItemLevel) = 40;
  Value(0x0201, 2, PL::kItemLevel) = -100;
  Value(0x0201, 3, PL::kItemLevel) = -100;
  w26::CMulti* one = Current({"Piano", "Strings", "Bass", "Bass"});
  ASSERT_NE(one, nullptr);

  // Level of part 0 up by 3.0 dB (a control gives the level table's index: 195 is 0 dB, each
  // step above it 0.1 dB): parts 1 and 2 follow (part 1 stops at +6.0 dB), part 3 is in no group.
  Param(one, 0, PL::kItemLevel)->SetIntValue(225, 1, 1);
  struct Row {
    unsigned short part;
    int32_t level;
  } rows[] = {{0, 30}, {1, 60}, {2, -70}, {3, -100}};
  for (const Row& r : rows) {
    EXPECT_EQ(Get(Param(one, r.part, PL::kItemLevel)), r.level) << r.part;
    EXPECT_EQ(Value(0x0201, uint8_t(r.part), PL::kItemLevel), r.level) << r.part;  // the unit has it too
  }
  // Part 1 kept what did not fit: down by 2.0 dB it keeps its distance to part 0.
  Param(one, 0, PL::kItemLevel)->SetIntValue(205, 1, 1);
  EXPECT_EQ(Get(Param(one, 0, PL::kItemLevel)), 10);
  EXPECT_EQ(Get(Param(one, 1, PL::kItemLevel)), 50);
  EXPECT_EQ(Get(Param(one, 2, PL::kItemLevel)), -90);

  // Chan is absolute; Lo Note is not linked; without adjust nothing is passed on.
  Param(one, 2, PL::kItemChan)->SetIntValue(12, 1, 1);
  for (unsigned short p : {0, 1, 2}) EXPECT_EQ(Get(Param(one, p, PL::kItemChan)), 12) << p;
  EXPECT_EQ(Get(Param(one, 3, PL::kItemChan)), 0);
  Param(one, 0, PL::kItemLoNote)->SetIntValue(30, 1, 1);
  EXPECT_EQ(Get(Param(one, 1, PL::kItemLoNote)), 0);
  Param(one, 0, PL::kItemOutput)->SetIntValue(3, 1, 0);
  EXPECT_EQ(Get(Param(one, 1, PL::kItemOutput)), 0);

  // Changing Group moves the part into the group at once.
  Param(one, 3, PL::kItemGroup)->SetIntValue(3, 1, 0);
  EXPECT_EQ(one->GetPart(3)->GetPartList()->GetGroup(), 2);
  Param(one, 3, PL::kItemGroup)->SetIntValue(0, 1, 0);
  EXPECT_EQ(one->GetPart(3)->GetPartList()->GetGroup(), PL::kNoGroup);
}

TEST_F(MultiParts, MuteAndSoloReReadEveryPartsStatesWithinTheReply) {
  w26::CMulti* one = Current({"Piano", "Strings", "Bass"});
  ASSERT_NE(one, nullptr);
  UnitMulti(0x0201).partStates = {2, 0, 0};  // part 0 solo on the unit
  one->ReadPartStates();
  EXPECT_EQ(Get(Param(one, 0, PL::kItemSolo)), 1);

  // Solo on part 2: the unit takes it off part 0, and the multi learns it.
  const size_t from = unit.mFrames.size();
  Param(one, 2, PL::kItemSolo)->SetIntValue(1, 1, 0);
  EXPECT_EQ(Bodies(from).back(), Cat({{0x63, 0x03}, H(0x0201), {0x01, 0x48}}));
  EXPECT_EQ(Get(Param(one, 0, PL::kItemSolo)), 0);
  EXPECT_EQ(Get(Param(one, 2, PL::kItemSolo)), 1);
  Param(one, 1, PL::kItemMute)->SetIntValue(1, 1, 0);
  EXPECT_EQ(Get(Param(one, 1, PL::kItemMute)), 1);
  EXPECT_EQ(Get(Param(one, 2, PL::kItemMute)), 0);

  // A reply with fewer bytes than parts sets only those; more bytes than parts are ignored.
  struct Case {
    Bytes states;
    std::vector<int32_t> mutes;
  } cases[] = {{{1}, {1, 1, 0}}, {{0, 0, 1, 1, 1, 1}, {0, 0, 1}}, {{}, {0, 0, 1}}};
  for (const Case& c : cases) {
    fakew26::Behaviour b;
    b.kind = fakew26::Behaviour::Custom;
    Bytes payload{0x20};
    payload.insert(payload.end(), c.states.begin(), c.states.end());
    b.reply = fakew26::ReplyFrame('R', 0x63, 3, payload);
    unit.ScriptFor(Cat({{0x63, 0x03}, H(0x0201), {0x01, 0x48}}), b);
    one->ReadPartStates();
    for (unsigned short p = 0; p < 3; ++p) EXPECT_EQ(Get(Param(one, p, PL::kItemMute)), c.mutes[p]) << p;
  }
}

TEST_F(MultiParts, KeyRangeIsReadBackAfterTheUnitAdjustedIt) {
  Value(0x0201, 0, PL::kItemLoNote) = 48;
  Value(0x0201, 0, PL::kItemHiNote) = 72;
  w26::CMulti* one = Current({"Piano"});
  ASSERT_NE(one, nullptr);
  w26::CMultiPart* part = one->GetPart(0);
  // What the part's editor is told last: the value read back.
  uchar told = 0;
  part->AttachUICallback(
      [](CVelmoMsg* msg, void* ctx) -> uint32_t {
        *static_cast<uchar*>(ctx) = static_cast<w26::CW26Msg*>(msg)->GetReplyStatus();
        return 0;
      },
      &told);
  Param(one, 0, PL::kItemHiNote)->SetIntValue(40, 1, 0);  // below Lo Note
  EXPECT_EQ(Get(Param(one, 0, PL::kItemHiNote)), 48);
  EXPECT_EQ(told, 'R');
  const Bytes readBack = Cat({{0x63, 0x03}, H(0x0201), {0x02, 27, 0x00}});
  EXPECT_EQ(Bodies().back(), readBack);
}

TEST_F(MultiParts, ProgramAssignmentNamesAndRenames) {
  w26::CMulti* one = Current({"Piano", "Gone", "Piano"});
  ASSERT_NE(one, nullptr);
  // A program not in the unit's memory shows with a leading "?".
  EXPECT_EQ(one->GetPart(0)->GetName(), "Piano");
  EXPECT_EQ(one->GetPart(1)->GetName(), "?Gone");

  size_t from = unit.mFrames.size();
  one->SetPartProgram("Strings", 1);
  Bytes set = Cat({{0x63, 0x02}, H(0x0201), {0x0A, 0x0A, 0x01}});
  for (char c : std::string("Strings")) set.push_back(uint8_t(c));
  set.push_back(0);
  ASSERT_FALSE(Bodies(from).empty());
  EXPECT_EQ(Bodies(from)[0], set);
  EXPECT_EQ(one->GetPart(1)->GetName(), "Strings");
  EXPECT_EQ(UnitMulti(0x0201).partPrograms[1], "Strings");
  // The part's settings are read again after the assignment.
  EXPECT_EQ(Bodies(from).back()[0], 0x63);
  EXPECT_EQ(Bodies(from).back()[1], 0x03);

  // A refused assignment leaves the name empty until the next read; no part, no request.
  rejectPrograms = true;
  one->SetPartProgram("Bass", 1);
  EXPECT_EQ(one->GetPart(1)->GetName(), "");
  from = unit.mFrames.size();
  one->SetPartProgram("Bass", 7);
  EXPECT_EQ(unit.mFrames.size(), from);

  // A renamed program renames every part that showed its old name.
  std::string names[2] = {"Piano", "Grand"};
  std::string* pair[2] = {&names[0], &names[1]};
  UnitMulti(0x0201).partPrograms = {"Grand", "Strings", "Grand"};
  Child(Child(device->GetChild(), "Programs"), "Piano")->SetName("Grand");
  CInternalMsg renamed(eIntMsgProgramRenamed, pair);
  one->OnBroadcastMessage(&renamed);
  EXPECT_EQ(one->GetPart(0)->GetName(), "Grand");
  EXPECT_EQ(one->GetPart(2)->GetName(), "Grand");
  EXPECT_EQ(one->GetPart(1)->GetName(), "");  // not shown as the old name: untouched
  // The Programs folder changed: every part reads its program again.
  CInternalMsg changed(eIntMsgProgramListChanged, nullptr);
  one->OnBroadcastMessage(&changed);
  EXPECT_EQ(one->GetPart(1)->GetName(), "Strings");
}

TEST_F(MultiParts, RenamingAProgramShowsItsNewNameOnThePartsThatPlayIt) {
  w26::CMulti* one = Current({"Piano", "Strings", "Piano"});
  ASSERT_NE(one, nullptr);
  auto* piano = dynamic_cast<w26::CProgram*>(Child(Child(device->GetChild(), "Programs"), "Piano"));
  ASSERT_NE(piano, nullptr);
  // The unit renames the program and its parts with it; the parts read their program again
  // and find it under the new name in the Programs folder.
  piano->Rename("Grand");
  EXPECT_EQ(UnitMulti(0x0201).partPrograms, (std::vector<std::string>{"Grand", "Strings", "Grand"}));
  EXPECT_EQ(one->GetPart(0)->GetName(), "Grand");
  EXPECT_EQ(one->GetPart(2)->GetName(), "Grand");
  EXPECT_EQ(one->GetPart(1)->GetName(), "Strings");
}

TEST_F(MultiParts, AuditionPlaysTheProgramOnEveryPartThatHasIt) {
  Value(0x0201, 0, PL::kItemChan) = 2;
  Value(0x0201, 2, PL::kItemChan) = 21;  // the note goes on the low four bits
  w26::CMulti* one = Current({"Piano", "Strings", "Piano"});
  ASSERT_NE(one, nullptr);
  auto* piano = dynamic_cast<w26::CProgram*>(Child(Child(device->GetChild(), "Programs"), "Piano"));
  ASSERT_NE(piano, nullptr);
  const size_t writes = usb->mWrites.size();
  one->AuditionProgram(piano, 60, 100);
  std::vector<Bytes> sent(usb->mWrites.begin() + long(writes), usb->mWrites.end());
  EXPECT_EQ(sent, (std::vector<Bytes>{{0x10, 0x05, 0x00, 0x00, 0x92, 60, 100, 0x00},
                                      {0x10, 0x05, 0x00, 0x00, 0x95, 60, 100, 0x00}}));
}

}  // namespace
}  // namespace w26test
