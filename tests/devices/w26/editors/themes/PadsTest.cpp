// Pad settings and pad maps of the pad-based model against the fake unit: what start-up
// reads, what each setter sends byte for byte and keeps only when the unit took it, values
// from the unit that cannot be meant, program maps, and the family's own models, for which
// none of it exists.
#include "model/CFolderNode.h"
#include "model/CPad.h"
#include "editors/CPadEditorCreator.h"
#include "model/CProgram.h"
#include "DeviceFixture.h"

namespace w26test {
namespace {

using fakew26::Behaviour;
namespace V = fakew26::V;

class Pads : public DeviceFixture {
 protected:
  void SetUp() override {
    DeviceFixture::SetUp();
    unit.mModel = 2;
    unit.mOsMinor = 16;
    for (int i = 0; i < 64; ++i) {
      unit.mPadSens[i] = static_cast<uint8_t>(i * 5);
      unit.mPadNote[i] = static_cast<uint8_t>(100 - i);
    }
    unit.mPadBase = 40;
  }
  size_t Mark() const { return unit.mFrames.size(); }
  // A refusal of the next request that starts with `match`.
  void Refuse(Bytes match) {
    Behaviour b;
    b.kind = Behaviour::Error;
    unit.ScriptFor(std::move(match), b);
  }
  // The next request that starts with `match` is answered with `value`.
  void Answer(uint8_t section, uint8_t item, Bytes match, const Bytes& value) {
    Behaviour b;
    b.kind = Behaviour::Custom;
    b.reply = fakew26::ReplyFrame('R', section, item, value);
    unit.ScriptFor(std::move(match), b);
  }
  w26::CProgram* Program(const std::string& name) {
    CNode* programs = Child(device->GetChild(), "Programs");
    if (programs && !programs->GetChild()) programs->Expand(1);
    return dynamic_cast<w26::CProgram*>(Child(programs, name));
  }
  // A handle as the frames carry it: four 7-bit groups, low first.
  static Bytes Handle(uint32_t h) {
    return {static_cast<uint8_t>(h & 0x7F), static_cast<uint8_t>((h >> 7) & 0x7F),
            static_cast<uint8_t>((h >> 14) & 0x7F), static_cast<uint8_t>((h >> 21) & 0x7F)};
  }
};

TEST_F(Pads, StartUpReadsChannelSensitivitiesAndTheChromaticMap) {
  ASSERT_NE(Start(), nullptr);
  EXPECT_EQ(device->GetPadMIDIChan(), 10);  // the unit's 9 is channel - 1
  for (uint8_t pad = 0; pad < 16; ++pad) EXPECT_EQ(device->GetPadSens(pad), pad * 5) << int(pad);
  EXPECT_EQ(device->GetPadSens(16), 0);
  // Without a pad editor the unit's mode is not asked: the chromatic map is current.
  ASSERT_NE(device->GetCurrentPad(), nullptr);
  EXPECT_EQ(device->GetCurrentPad(), device->GetChromaticPad());
  EXPECT_EQ(device->GetPadMode(), 2u);
  EXPECT_EQ(device->GetCurrentPad()->GetNote(0), 40);
  EXPECT_EQ(device->GetCurrentPad()->GetNote(87), 127);  // 40 + 87 stops at the top note
  EXPECT_EQ(device->GetCurrentPad()->GetNote(96), 0);

  std::vector<Bytes> pads;
  for (const Bytes& b : Bodies())
    if (b.size() >= 2 && b[0] == 0x07 && b[1] >= 0x50 && b[1] <= 0x54) pads.push_back(b);
  std::vector<Bytes> expected{{0x07, 0x51}};
  for (uint8_t pad = 0; pad < 16; ++pad) expected.push_back({0x07, 0x52, pad});
  expected.push_back({0x07, 0x54});
  // The unit's current program (not a drum program) becomes current next, which makes the
  // device fall back to its own map and read it again.
  expected.push_back({0x07, 0x54});
  EXPECT_EQ(pads, expected);
}

TEST_F(Pads, MidiChannelIsClampedAndKeptOnlyWhenTheUnitTookIt) {
  ASSERT_NE(Start(), nullptr);
  struct Case {
    uint8_t asked, sent, kept, result;
    bool refused;
  };
  for (const Case& c :
       {Case{0, 0, 1, 1, false}, Case{20, 15, 16, 1, false}, Case{7, 6, 7, 1, false}, Case{3, 2, 7, 0, true}}) {
    SCOPED_TRACE(int(c.asked));
    if (c.refused) Refuse({0x06, 0x51});
    const size_t from = Mark();
    EXPECT_EQ(device->SetPadMIDIChan(c.asked), c.result);
    EXPECT_EQ(Bodies(from), (std::vector<Bytes>{{0x06, 0x51, c.sent}}));
    EXPECT_EQ(device->GetPadMIDIChan(), c.kept);
  }
}

TEST_F(Pads, SensitivityIsCheckedSentAndKeptOnlyWhenTheUnitTookIt) {
  ASSERT_NE(Start(), nullptr);
  struct Case {
    uint8_t pad, sens, result;
    bool sent, refused;
    uint8_t kept;  // the pad's sensitivity afterwards (pads 0..15)
  };
  for (const Case& c :
       {Case{16, 50, 0, false, false, 0}, Case{3, 101, 0, false, false, 15}, Case{255, 0, 0, false, false, 0},
        Case{3, 100, 1, true, false, 100}, Case{4, 0, 1, true, false, 0}, Case{5, 40, 1, true, true, 25}}) {
    SCOPED_TRACE(::testing::Message() << int(c.pad) << "/" << int(c.sens));
    if (c.refused) Refuse({0x06, 0x52});
    const size_t from = Mark();
    EXPECT_EQ(device->SetPadSens(c.pad, c.sens), c.result);
    if (c.sent) {
      EXPECT_EQ(Bodies(from), (std::vector<Bytes>{{0x06, 0x52, c.pad, c.sens}}));
    } else {
      EXPECT_EQ(Mark(), from);
    }
    if (c.pad < 16) {
      EXPECT_EQ(device->GetPadSens(c.pad), c.kept);
    }
  }
}

TEST_F(Pads, PadModeSwitchesTheDeviceWideMapOnlyWhenTheUnitTookIt) {
  ASSERT_NE(Start(), nullptr);
  size_t from = Mark();
  EXPECT_EQ(device->SetPadMode(w26::CPad::ePadDefault), 1);
  std::vector<Bytes> sent = Bodies(from);
  ASSERT_EQ(sent.size(), 1u + 96u);
  EXPECT_EQ(sent[0], (Bytes{0x06, 0x50, 0x00}));
  EXPECT_EQ(sent[1], (Bytes{0x07, 0x53, 0x00}));
  EXPECT_EQ(sent[96], (Bytes{0x07, 0x53, 95}));
  EXPECT_EQ(device->GetPadMode(), 1u);
  w26::CPad* map = device->GetCurrentPad();
  ASSERT_EQ(map, device->GetDefaultPad());
  EXPECT_EQ(map->GetNote(0), 100);
  EXPECT_EQ(map->GetNote(63), 37);

  Refuse({0x06, 0x50});
  EXPECT_EQ(device->SetPadMode(w26::CPad::ePadChromatic), 0);
  EXPECT_EQ(device->GetPadMode(), 1u);
  EXPECT_EQ(device->GetCurrentPad(), device->GetDefaultPad());

  from = Mark();
  EXPECT_EQ(device->SetPadMode(w26::CPad::ePadChromatic), 1);
  EXPECT_EQ(Bodies(from).front(), (Bytes{0x06, 0x50, 0x01}));
  EXPECT_EQ(device->GetCurrentPad(), device->GetChromaticPad());

  // Any other mode is sent as the chromatic one, and the device follows what it sent.
  ASSERT_EQ(device->SetPadMode(w26::CPad::ePadDefault), 1);
  from = Mark();
  EXPECT_EQ(device->SetPadMode(w26::CPad::ePadProgram), 1);
  EXPECT_EQ(Bodies(from).front(), (Bytes{0x06, 0x50, 0x01}));
  EXPECT_EQ(device->GetPadMode(), 2u);
  EXPECT_EQ(device->GetCurrentPad(), device->GetChromaticPad());
}

TEST_F(Pads, ValuesTheUnitCannotMeanLeaveTheStoredOnes) {
  ASSERT_NE(Start(), nullptr);
  ASSERT_EQ(device->SetPadMode(w26::CPad::ePadDefault), 1);
  w26::CPad* map = device->GetDefaultPad();
  // 16-bit values count like bytes; these lie outside what the setting can be.
  Answer(0x07, 0x51, {0x07, 0x51}, V::U14(40));
  Answer(0x07, 0x52, {0x07, 0x52, 0x02}, V::U14(150));
  Answer(0x07, 0x52, {0x07, 0x52, 0x03}, V::U14(7));
  // A pad note is the low eight bits of whatever number came, a reply without a value leaves
  // the note as it was.
  Answer(0x07, 0x53, {0x07, 0x53, 0x01}, V::U14(300));
  Answer(0x07, 0x53, {0x07, 0x53, 0x02}, V::Text("x"));  // no number: counts as 0
  Answer(0x07, 0x53, {0x07, 0x53, 0x04}, {});
  ASSERT_EQ(map->GetNote(4), 96);
  unit.mPadNote[4] = 10;
  device->SyncPadMIDIChan();
  device->SyncPadSensitivity();
  EXPECT_EQ(map->LoadBank(0), 0);
  EXPECT_EQ(device->GetPadMIDIChan(), 10);
  EXPECT_EQ(device->GetPadSens(2), 10);
  EXPECT_EQ(device->GetPadSens(3), 7);
  EXPECT_EQ(map->GetNote(1), 44);
  EXPECT_EQ(map->GetNote(2), 0);
  EXPECT_EQ(map->GetNote(3), 97);
  EXPECT_EQ(map->GetNote(4), 96);
  // A bank out of range reads nothing.
  const size_t from = Mark();
  EXPECT_EQ(map->LoadBank(6), 0);
  EXPECT_EQ(Mark(), from);
}

TEST_F(Pads, NotesAreChangedThroughTheUnit) {
  ASSERT_NE(Start(), nullptr);
  w26::CPad* def = device->GetDefaultPad();
  w26::CPad* chromatic = device->GetChromaticPad();
  size_t from = Mark();
  EXPECT_EQ(def->SetNote(0, 5, 60), 1);
  EXPECT_EQ(Bodies(from), (std::vector<Bytes>{{0x06, 0x53, 5, 60}}));
  EXPECT_EQ(unit.mPadNote[5], 60);
  EXPECT_EQ(def->GetNote(5), 60);
  EXPECT_EQ(def->GetNote(0, 5), 60);

  from = Mark();
  EXPECT_EQ(def->SetNote(6, 0, 60), 0);
  EXPECT_EQ(def->SetNote(0, 16, 60), 0);
  EXPECT_EQ(def->SetBaseNote(60), 0);
  EXPECT_EQ(chromatic->SetBaseNote(128), 0);
  EXPECT_EQ(Mark(), from);

  Refuse({0x06, 0x53});
  EXPECT_EQ(def->SetNote(0, 6, 61), 0);
  EXPECT_EQ(def->GetNote(6), 0);

  from = Mark();
  EXPECT_EQ(chromatic->SetBaseNote(48), 1);
  EXPECT_EQ(Bodies(from), (std::vector<Bytes>{{0x06, 0x54, 48}}));
  EXPECT_EQ(unit.mPadBase, 48);
  EXPECT_EQ(chromatic->GetNote(0), 48);
  EXPECT_EQ(chromatic->GetNote(12), 60);
}

TEST_F(Pads, ProgramMapIsReadByHandleAndGivesWayWhenItsProgramGoes) {
  ASSERT_NE(Start(), nullptr);
  w26::CProgram* piano = Program("Piano");
  w26::CProgram* bass = Program("Bass");
  ASSERT_NE(piano, nullptr);
  ASSERT_NE(bass, nullptr);
  w26::CPad map(piano);
  EXPECT_EQ(map.GetMode(), w26::CPad::ePadProgram);
  EXPECT_EQ(map.GetProgram(), piano);

  size_t from = Mark();
  EXPECT_EQ(map.LoadBank(1), 1);
  std::vector<Bytes> sent = Bodies(from);
  // Bank 1 is read with every bank before it: positions 0 to 31, in order.
  ASSERT_EQ(sent.size(), 32u);
  const Bytes h = Handle(piano->GetHandle());
  for (uint8_t position = 0; position < 32; ++position) {
    Bytes get{0x62, 0x03};
    get.insert(get.end(), h.begin(), h.end());
    get.insert(get.end(), {0x02, 0x18, position});
    EXPECT_EQ(sent[position], get) << int(position);
  }
  EXPECT_EQ(map.GetNote(16), 84);
  EXPECT_EQ(map.GetNote(15), 85);
  EXPECT_EQ(map.GetNote(32), 0);  // bank 2 was not read

  from = Mark();
  EXPECT_EQ(map.SetNote(1, 1, 70), 1);
  Bytes set{0x62, 0x02};
  set.insert(set.end(), h.begin(), h.end());
  set.insert(set.end(), {0x03, 0x18, 17, 70});
  EXPECT_EQ(Bodies(from), std::vector<Bytes>{set});
  EXPECT_EQ(unit.mPadNote[17], 70);

  device->SetCurrentPad(&map);
  EXPECT_EQ(device->GetCurrentPad(), &map);
  EXPECT_EQ(device->GetPadMode(), 0u);
  device->CheckPadValid(bass);
  EXPECT_EQ(device->GetCurrentPad(), &map);
  device->CheckPadValid(piano);
  EXPECT_EQ(device->GetCurrentPad(), device->GetDefaultPad());  // mode 0 is no chromatic mode

  // A program map deleted while current is never kept by the device.
  {
    w26::CPad gone(bass);
    device->SetCurrentPad(&gone);
    EXPECT_EQ(device->GetCurrentPad(), &gone);
  }
  EXPECT_EQ(device->GetCurrentPad(), device->GetDefaultPad());
}

TEST_F(Pads, OpenPadEditorFollowsTheUnitsModeAndReloadsTheBankItShows) {
  unit.mPadMode = 0;
  ASSERT_NE(Start(), nullptr);
  EXPECT_EQ(device->GetCurrentPad(), device->GetChromaticPad());
  ASSERT_EQ(device->GetMenuItemText(3), "Pad Editor...");
  device->OnMenuCommand(3);
  ASSERT_NE(device->GetPadEditor(), nullptr);

  // With the editor open, falling back to the device-wide map asks the unit's mode first.
  size_t from = Mark();
  device->SetCurrentPad(nullptr);
  std::vector<Bytes> sent = Bodies(from);
  ASSERT_FALSE(sent.empty());
  EXPECT_EQ(sent[0], (Bytes{0x07, 0x50}));
  EXPECT_EQ(device->GetPadMode(), 1u);
  EXPECT_EQ(device->GetCurrentPad(), device->GetDefaultPad());

  from = Mark();
  device->UpdatePadEditor(1);
  sent = Bodies(from);
  ASSERT_EQ(sent.size(), 16u);
  for (uint8_t pad = 0; pad < 16; ++pad) EXPECT_EQ(sent[pad], (Bytes{0x07, 0x53, pad}));
  from = Mark();
  device->UpdatePadEditor(0);
  EXPECT_EQ(Mark(), from);

  // A folder the unit changed is read again on idle, and the bank shown with it.
  w26::CFolderNode* samples = device->GetFolderNodeFromType(eNodeSamplesFolder);
  ASSERT_NE(samples, nullptr);
  samples->SetRefreshFlag(1);
  from = Mark();
  device->RefreshMemoryFolders();
  sent = Bodies(from);
  ASSERT_GE(sent.size(), 16u);
  EXPECT_EQ(std::vector<Bytes>(sent.end() - 16, sent.end()).front(), (Bytes{0x07, 0x53, 0x00}));
  EXPECT_EQ(sent.back(), (Bytes{0x07, 0x53, 0x0F}));
}

TEST_F(Pads, TheFamilysOwnModelsHaveNoPads) {
  unit.mModel = 0;
  unit.mOsMinor = 15;
  ASSERT_NE(Start(), nullptr);
  const size_t from = Mark();
  w26::CPad map(device, w26::CPad::ePadDefault);
  EXPECT_EQ(device->SetPadSens(3, 50), 0);
  EXPECT_EQ(device->SetPadMIDIChan(3), 0);
  EXPECT_EQ(device->SetPadMode(w26::CPad::ePadDefault), 0);
  device->SetCurrentPad(&map);
  device->SetCurrentPad(nullptr);
  device->SyncPadExtraData();
  device->SyncPadMode();
  device->UpdatePadEditor(1);
  device->CheckPadValid(nullptr);
  EXPECT_EQ(Mark(), from);
  EXPECT_EQ(device->GetCurrentPad(), nullptr);
  EXPECT_EQ(device->GetDefaultPad(), nullptr);
  EXPECT_EQ(device->GetPadSens(3), 0);
  EXPECT_EQ(device->GetPadMIDIChan(), 0);
  EXPECT_EQ(device->GetPadMode(), 0u);
}

}  // namespace
}  // namespace w26test
