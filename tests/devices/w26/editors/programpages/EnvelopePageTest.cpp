// The envelope page: preset rows copied into the editors and sent byte for byte, the row
// remembered per keygroup list, the hold button bound, and lists that go away.
#include "controls/C4StageEnvCtrl.h"
#include "controls/CADSRCombo.h"
#include "controls/CADSREnvCtrl.h"
#include "editors/CW26ProgramEnvelopePage.h"
#include "PagesFixture.h"

namespace w26test {
namespace {

using Env = w26::CW26ProgramEnvelopePage;

class EnvelopePage : public PagesFixture {
 protected:
  Env* Open() { return OpenPage<Env>("Piano", 3); }
  unsigned Shown(Env* page, UINT id) { return static_cast<CCombo*>(page->GetControl(int(id)))->GetSelection(); }
};

TEST_F(EnvelopePage, PresetsAreSentByteForByte) {
  Env* page = Open();
  ASSERT_NE(page, nullptr);
  ASSERT_EQ(page->GetControlCount(), 8);
  // Envelope parameter frames: keygroup 0, item, envelope (0 amplitude, 1 and 2 the others).
  auto set = [&](uint8_t env, std::vector<std::pair<uint8_t, uint8_t>> items) {
    std::vector<Bytes> out;
    for (auto [item, value] : items) out.push_back(Cat({{0x61, 0x06}, H(0x0301), {0x00, 0x03, item, env, value}}));
    return out;
  };
  struct Case {
    UINT id;
    int row;
    std::vector<Bytes> sent;
  };
  const Case cases[] = {
      // "PIANO": A 0, D 80, S 0, R 51.
      {Env::kAmpPresets, 1, set(0, {{48, 0}, {50, 80}, {51, 0}, {52, 51}})},
      // "USER" is a row of fixed numbers like any other.
      {Env::kAmpPresets, 0, set(0, {{48, 9}, {50, 83}, {51, 81}, {52, 38}})},
      // "INV FILTER": rates, then levels.
      {Env::kEnv3Presets, 21, set(2, {{48, 0}, {50, 50}, {52, 73}, {54, 82}, {49, 0}, {51, 31}, {53, 73}, {55, 99}})},
      // "PYRAMIDS" on envelope 2.
      {Env::kEnv2Presets, 22, set(1, {{48, 75}, {50, 75}, {52, 75}, {54, 75}, {49, 99}, {51, 0}, {53, 50}, {55, 99}})},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.row);
    const size_t from = Mark();
    page->OnControlChange(c.id, c.row);
    EXPECT_EQ(Bodies(from), c.sent);
  }
  // Rows past the tables send nothing.
  const size_t from = Mark();
  page->OnControlChange(Env::kAmpPresets, 20);
  page->OnControlChange(Env::kEnv2Presets, 26);
  page->OnControlChange(Env::kEnv3Presets, -1);
  EXPECT_TRUE(Bodies(from).empty());

  // The hold button writes the amplitude list's attack hold.
  page->GetControl(Env::kAttackHold)->SendValueToParent(1);
  EXPECT_EQ(Bodies(from), set(0, {{67, 1}}));
}

TEST_F(EnvelopePage, EachKeygroupRemembersItsPresetRows) {
  Env* page = Open();
  ASSERT_NE(page, nullptr);
  page->GetControl(Env::kAmpPresets)->OnCommand(6);  // the menu's sixth entry
  page->GetControl(Env::kEnv3Presets)->OnCommand(10);
  EXPECT_EQ(Env::PresetIndexOf(List(12)), 5);
  EXPECT_EQ(Env::PresetIndexOf(List(14)), 9);
  // Dragging the envelope leaves the row shown.
  auto* amp = static_cast<CADSREnvCtrl*>(page->GetControl(Env::kAmpEnv));
  amp->GetData()->A = 30;
  amp->SendValueToParent();
  EXPECT_EQ(Shown(page, Env::kAmpPresets), 5u);

  w26::CProgramData* data = program->GetProgramData();
  data->SetCurrentKeygroup(2);
  editor->UpdateFromNode();
  EXPECT_EQ(amp->GetParamList(), List(12));
  EXPECT_EQ(Shown(page, Env::kAmpPresets), 0u);
  EXPECT_EQ(Shown(page, Env::kEnv3Presets), 0u);
  page->OnControlChange(Env::kEnv2Presets, 4);
  data->SetCurrentKeygroup(1);
  editor->UpdateFromNode();
  EXPECT_EQ(Shown(page, Env::kAmpPresets), 5u);
  EXPECT_EQ(Shown(page, Env::kEnv2Presets), 0u);
  EXPECT_EQ(Shown(page, Env::kEnv3Presets), 9u);
}

TEST_F(EnvelopePage, ListsThatGoAwayAreNeverWritten) {
  Env* page = Open();
  ASSERT_NE(page, nullptr);
  program->GetProgramData()->SetNumKeygroups(0);  // every keygroup and its lists go
  EXPECT_EQ(page->AmpList(), nullptr);
  EXPECT_EQ(page->Env2List(), nullptr);
  const size_t from = Mark();
  for (UINT id : {UINT(Env::kAmpPresets), UINT(Env::kEnv2Presets), UINT(Env::kEnv3Presets)})
    page->OnControlChange(id, 3);
  page->UpdateFromNode();
  EXPECT_TRUE(Bodies(from).empty());
}

}  // namespace
}  // namespace w26test
