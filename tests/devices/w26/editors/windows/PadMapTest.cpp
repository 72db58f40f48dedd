// Pad maps: what a new note sends on each kind of map byte for byte and what the map keeps,
// names, and the keygroups a program map's pads play.
#include "model/CPad.h"
#include "EditorFixture.h"

namespace w26test {
namespace {

using fakew26::Behaviour;

class PadMaps : public EditorFixture {
 protected:
  void SetUp() override {
    EditorFixture::SetUp();
    unit.mModel = 2;
    unit.mOsMinor = 16;
    // The fake keeps 64 pad notes (positions wrap): notes 0, 1, 2 ... play keygroups 1, 2, 3.
    for (int i = 0; i < 64; ++i) unit.mPadNote[i] = static_cast<uint8_t>(i % 3);
    unit.mPadBase = 0;
    // Program pad notes are the fake's own, not the program model's.
    unit.mAnswerHook = [this](const Bytes& f) -> std::optional<Bytes> {
      if (f.size() > 11 && f[4] == 0x62 && f[11] == 0x18) return std::nullopt;
      return Hook(f);
    };
  }
  // Starts the pad model (whose start-up opens the memory) and opens its programs.
  void OpenPads() {
    ASSERT_NE(Start(), nullptr);
    device->Expand(1);
    folder = dynamic_cast<w26::CMemPrgFolder*>(Child(device->GetChild(), "Programs"));
    ASSERT_NE(folder, nullptr);
    if (!folder->GetChild()) folder->Expand(1);
  }
  void Refuse(Bytes match) {
    Behaviour b;
    b.kind = Behaviour::Error;
    unit.ScriptFor(std::move(match), b);
  }
};

TEST_F(PadMaps, NewNotesAreSentPerMapAndKeptWhenTheUnitTookThem) {
  OpenPads();
  w26::CProgram* bass = Program("Bass");
  ASSERT_NE(bass, nullptr);
  w26::CPad programMap(bass);
  const Bytes h = H(bass->GetHandle());
  struct Case {
    const char* what;
    w26::CPad* map;
    uint8_t bank, pad, note;
    Bytes sent;                              // empty: nothing is sent
    std::vector<std::pair<int, int>> notes;  // position, note afterwards
  };
  w26::CPad* def = device->GetDefaultPad();
  w26::CPad* chr = device->GetChromaticPad();
  ASSERT_NE(def, nullptr);
  ASSERT_NE(chr, nullptr);
  const Case cases[] = {
      {"default", def, 0, 5, 60, {0x06, 0x53, 5, 60}, {{5, 60}}},
      {"default, bank 2", def, 2, 15, 61, {0x06, 0x53, 47, 61}, {{47, 61}}},
      {"note 200 sends 127", def, 0, 1, 200, {0x06, 0x53, 1, 127}, {{1, 127}}},
      {"note 255 sends 0", def, 0, 2, 255, {0x06, 0x53, 2, 0}, {{2, 0}}},
      {"bank out of range", def, 6, 0, 60, {}, {}},
      {"pad out of range", def, 0, 16, 60, {}, {}},
      {"chromatic base 10", chr, 0, 0, 10, {0x06, 0x54, 10}, {{0, 10}, {1, 11}, {95, 105}}},
      {"chromatic base kept at 32", chr, 0, 0, 100, {0x06, 0x54, 32}, {{0, 32}, {95, 127}}},
      {"chromatic base kept at 0", chr, 1, 0, 3, {0x06, 0x54, 0}, {{0, 0}, {16, 16}}},
      {"program map", &programMap, 1, 1, 70, Cat({{0x62, 0x02}, h, {0x03, 0x18, 17, 70}}), {{17, 70}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const size_t from = Mark();
    EXPECT_EQ(c.map->SetNote(c.bank, c.pad, c.note), c.sent.empty() ? 0 : 1);
    if (c.sent.empty()) {
      EXPECT_EQ(Mark(), from);
    } else {
      EXPECT_EQ(Bodies(from), std::vector<Bytes>{c.sent});
    }
    for (auto [position, note] : c.notes) EXPECT_EQ(c.map->GetNote(unsigned(position)), note) << position;
  }
  EXPECT_EQ(chr->GetNote(1, 0), 16);
  EXPECT_EQ(chr->GetNote(6, 0), 0);

  // Refused: the maps keep their notes.
  Refuse({0x06, 0x53});
  EXPECT_EQ(def->SetNote(0, 5, 10), 0);
  EXPECT_EQ(def->GetNote(0, 5), 60);
  Refuse({0x06, 0x54});
  EXPECT_EQ(chr->SetNote(0, 0, 20), 0);
  EXPECT_EQ(chr->GetNote(0, 0), 0);
}

TEST_F(PadMaps, NamesAndKeygroupsOfThePads) {
  OpenPads();
  w26::CProgram* bass = Program("Bass");  // 3 keygroups
  ASSERT_NE(bass, nullptr);
  bass->LoadProgramData();
  w26::CPad programMap(bass);
  w26::CPad orphan(static_cast<w26::CProgram*>(nullptr));
  EXPECT_EQ(device->GetDefaultPad()->GetName(), "Default");
  EXPECT_EQ(device->GetChromaticPad()->GetName(), "Chromatic");
  EXPECT_EQ(programMap.GetName(), "Bass");
  EXPECT_EQ(orphan.GetName(), "!");
  EXPECT_EQ(orphan.SetNote(0, 0, 1), 0);

  // Device maps have no keygroups and ask nothing.
  size_t from = Mark();
  EXPECT_EQ(device->GetDefaultPad()->GetKeygroupForPad(0, 0, true), nullptr);
  EXPECT_EQ(device->GetChromaticPad()->GetKeygroupForPad(0, 0, true), nullptr);
  EXPECT_EQ(Mark(), from);

  from = Mark();
  ASSERT_EQ(programMap.LoadBank(5), 1);
  // Bank 5 re-reads all 96 notes, one position per request and in order, before the
  // keygroups of its pads.
  const std::vector<Bytes> reads = Bodies(from);
  ASSERT_GT(reads.size(), 96u);
  for (uint8_t position = 0; position < 96; ++position)
    EXPECT_EQ(reads[position], Cat({{0x62, 0x03}, H(bass->GetHandle()), {0x02, 0x18, position}})) << int(position);
  EXPECT_EQ(reads[96][0], 0x61);  // then the keygroups, no pad read more
  w26::CProgramData* data = bass->GetProgramData();
  // Position 80 + pad is the fake's 16 + pad: notes 1, 2, 0 ...
  EXPECT_EQ(programMap.GetNote(5, 0), 1);
  EXPECT_EQ(programMap.GetKeygroupForPad(5, 0, false), data->GetKeygroup(2));
  EXPECT_EQ(programMap.GetKeygroupForPad(5, 2, false), data->GetKeygroup(1));
  EXPECT_EQ(programMap.GetKeygroupForPad(6, 0, false), nullptr);
  // Zones already read are not read again unless forced: four zone lists per keygroup.
  from = Mark();
  EXPECT_NE(programMap.GetKeygroupForPad(5, 1, false), nullptr);
  EXPECT_EQ(Mark(), from);
  EXPECT_NE(programMap.GetKeygroupForPad(5, 1, true), nullptr);
  const std::vector<Bytes> zones = Bodies(from);
  ASSERT_FALSE(zones.empty());
  for (const Bytes& b : zones) {
    EXPECT_EQ(b[0], 0x61);
    EXPECT_EQ(b[6], 2);  // wire index of keygroup 3, which pad 1 plays
  }

  // A pad note beyond the program's keygroups plays none (position 80 is the fake's 16).
  unit.mPadNote[16] = 50;
  ASSERT_EQ(programMap.LoadBank(5), 1);
  EXPECT_EQ(programMap.GetKeygroupForPad(5, 0, false), nullptr);
}

TEST_F(PadMaps, EachPositionIsReadAloneAndKeepsTheLowEightBitsOfItsValue) {
  OpenPads();
  for (int i = 0; i < 64; ++i) unit.mPadNote[i] = static_cast<uint8_t>(20 + i);
  // The Default map: the unit's pad note of every position, one system get each.
  w26::CPad* def = device->GetDefaultPad();
  ASSERT_NE(def, nullptr);
  size_t from = Mark();
  ASSERT_EQ(def->LoadFromDevice(), 1);
  std::vector<Bytes> expected;
  for (uint8_t position = 0; position < 96; ++position) expected.push_back({0x07, 0x53, position});
  EXPECT_EQ(Bodies(from), expected);
  EXPECT_EQ(def->GetNote(5, 15), 20 + 95 % 64);  // the fake's 64 notes wrap

  // A program map's bank 1: its 32 positions; values of any width keep their low eight bits, a
  // reply without a value or a refusal leaves the note as it was.
  w26::CProgram* bass = Program("Bass");
  ASSERT_NE(bass, nullptr);
  w26::CPad programMap(bass);
  ASSERT_EQ(programMap.LoadBank(1), 1);
  const Bytes h = H(bass->GetHandle());
  auto reply = [](const Bytes& payload) {
    Behaviour b;
    b.kind = Behaviour::Custom;
    b.reply = fakew26::ReplyFrame('R', 0x62, 0x03, payload);
    return b;
  };
  Behaviour refused;
  refused.kind = Behaviour::Error;
  const struct {
    const char* what;
    Behaviour answer;
    int note;
  } cases[] = {
      {"a byte", reply(fakew26::V::Byte(70)), 70},
      {"14 bits, 300", reply(fakew26::V::U14(300)), 44},
      {"28 bits, 0x181", reply(fakew26::V::U28(0x181)), 0x81},
      {"no value", reply({}), 23},
      {"refused", refused, 24},
  };
  for (uint8_t position = 0; position < std::size(cases); ++position)
    unit.ScriptFor(Cat({{0x62, 0x03}, h, {0x02, 0x18, position}}), cases[position].answer);
  from = Mark();
  EXPECT_EQ(programMap.LoadBank(1), 0);
  expected.clear();
  for (uint8_t position = 0; position < 32; ++position)
    expected.push_back(Cat({{0x62, 0x03}, h, {0x02, 0x18, position}}));
  EXPECT_EQ(Bodies(from), expected);  // the program has no keygroups read yet
  for (uint8_t position = 0; position < std::size(cases); ++position)
    EXPECT_EQ(programMap.GetNote(position), cases[position].note) << cases[position].what;
  for (uint8_t position = std::size(cases); position < 32; ++position)
    EXPECT_EQ(programMap.GetNote(position), 20 + position);
}

}  // namespace
}  // namespace w26test
