// The LFO page: both LFOs' controls write lists 4 and 5 byte for byte, the rate pot turns into
// the clock divider with MIDI sync, the waveform pictures follow the values, and another
// keygroup or a rebuilt list re-binds everything.
#include "controls/CLFOWaveForm.h"
#include "controls/CStripPotControl.h"
#include "editors/CW26ProgramLfoPage.h"
#include "PagesFixture.h"

namespace w26test {
namespace {

using Lfo = w26::CW26ProgramLfoPage;
constexpr UINT k2 = Lfo::kLfo2Offset;

class LfoPage : public PagesFixture {
 protected:
  Lfo* Open() { return OpenPage<Lfo>("Piano", 4); }
  // An LFO parameter frame: keygroup `kg`, item, LFO (0 or 1), value bytes.
  Bytes LfoSet(uint8_t kg, uint8_t item, uint8_t lfo, Bytes value) {
    return Cat({{0x61, 0x06}, H(0x0301), {kg, uint8_t(2 + value.size()), item, lfo}, value});
  }
  static int RateItem(Lfo* page, UINT lfo) {
    CIntParameter* p = page->GetControl(int(Lfo::kRate + k2 * lfo))->GetParameter();
    return p ? int(p->GetItemID()) : -1;
  }
  static int RateMax(Lfo* page, UINT lfo) {
    return static_cast<CStripPotControl*>(page->GetControl(int(Lfo::kRate + k2 * lfo)))->GetMaximum();
  }
};

TEST_F(LfoPage, ControlsWriteTheirListsByteForByte) {
  Lfo* page = Open();
  ASSERT_NE(page, nullptr);
  ASSERT_EQ(page->GetControlCount(), 21);
  struct Case {
    UINT id;
    int value;
    Bytes sent;
  };
  const Case cases[] = {
      {Lfo::kDepth, 3, LfoSet(0, 0x52, 0, {0x03})},         {Lfo::kDelay + k2, 40, LfoSet(0, 0x51, 1, {0x28})},
      {Lfo::kRate, 99, LfoSet(0, 0x50, 0, {0x63})},         {Lfo::kRetrig, 1, LfoSet(0, 0x58, 0, {0x01})},
      {Lfo::kLfoSync + k2, 1, LfoSet(0, 0x59, 1, {0x01})},  {Lfo::kWaveform + k2, 5, LfoSet(0, 0x53, 1, {0x05})},
      {Lfo::kShift, -20, LfoSet(0, 0x55, 0, {0x01, 0x14})}, {Lfo::kShift + k2, 3, LfoSet(0, 0x55, 1, {0x00, 0x03})},
      {Lfo::kPhase, 3, LfoSet(0, 0x54, 0, {0x03})},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.id);
    CControl* control = page->GetControl(int(c.id));
    ASSERT_NE(control, nullptr);
    const size_t from = Mark();
    control->SendValueToParent(c.value);
    EXPECT_EQ(Bodies(from), std::vector<Bytes>{c.sent});
  }
}

TEST_F(LfoPage, MidiSyncTurnsEachRatePotIntoTheClockDivider) {
  Lfo* page = Open();
  ASSERT_NE(page, nullptr);
  EXPECT_EQ(RateItem(page, 0), 80);
  EXPECT_EQ(RateMax(page, 0), 100);

  size_t from = Mark();
  page->GetControl(int(Lfo::kMidiSync))->SendValueToParent(1);
  EXPECT_EQ(Bodies(from), std::vector<Bytes>{LfoSet(0, 0x56, 0, {0x01})});
  EXPECT_EQ(RateItem(page, 0), 87);
  EXPECT_EQ(RateMax(page, 0), 68);
  EXPECT_EQ(RateItem(page, 1), 80);  // LFO 2 keeps its free rate
  EXPECT_EQ(RateMax(page, 1), 100);
  from = Mark();
  page->GetControl(int(Lfo::kRate))->SendValueToParent(2);
  EXPECT_EQ(Bodies(from), std::vector<Bytes>{LfoSet(0, 0x57, 0, {0x02})});
  char text[CControl::kValueTextSize] = {};
  page->GetControl(int(Lfo::kRate))->GetValueString(text);
  EXPECT_EQ(std::string(text), "1/4");  // the tempo-sync name of 2

  // The page picks the divider up from the list when it is shown again.
  editor->ShowPage(1);
  editor->ShowPage(4);
  EXPECT_EQ(RateItem(page, 0), 87);
  page->GetControl(int(Lfo::kMidiSync))->SendValueToParent(0);
  EXPECT_EQ(RateItem(page, 0), 80);
  EXPECT_EQ(RateMax(page, 0), 100);
}

TEST_F(LfoPage, WaveformPicturesFollowTheValues) {
  Lfo* page = Open();
  ASSERT_NE(page, nullptr);
  CLFOWaveForm* pic1 = page->GetWaveformPicture(0);
  CLFOWaveForm* pic2 = page->GetWaveformPicture(1);
  ASSERT_TRUE(pic1 && pic2);
  const UINT pictures[] = {13853, 13850, 13854, 13851, 13852, 13855};
  for (int wave = 0; wave < 6; ++wave) {
    page->GetControl(int(Lfo::kWaveform + k2))->SendValueToParent(wave);
    EXPECT_EQ(pic2->GetWaveform(), pictures[wave]) << wave;
  }
  // Values as the unit sent them, out of range ones included.
  Store(4, 83, 2);
  Store(4, 85, -20);
  Store(4, 84, 90);
  page->UpdateFromNode();
  EXPECT_EQ(pic1->GetWaveform(), 13854u);
  EXPECT_TRUE(pic1->HasPicture());
  EXPECT_EQ(pic1->GetShift(), -20);
  EXPECT_EQ(pic1->GetPhase(), 90);
  Store(4, 83, 6);
  Store(4, 85, 120);
  Store(4, 84, 1000);
  page->UpdateFromNode();
  EXPECT_EQ(pic1->GetWaveform(), 13854u);  // no picture for 6: the old one stays
  EXPECT_EQ(pic1->GetShift(), 50);
  EXPECT_EQ(pic1->GetPhase(), 360);
  EXPECT_EQ(pic2->GetWaveform(), 13855u);  // LFO 2 untouched

  page->GetControl(int(Lfo::kShift))->SendValueToParent(-7);
  EXPECT_EQ(pic1->GetShift(), -7);
  page->GetControl(int(Lfo::kPhase))->SendValueToParent(180);
  EXPECT_EQ(pic1->GetPhase(), 180);
  EXPECT_EQ(page->GetControl(int(Lfo::kShift))->GetBuddy(), pic1);
  EXPECT_EQ(page->GetControl(int(Lfo::kPhase + k2))->GetBuddy(), pic2);
}

TEST_F(LfoPage, AnotherKeygroupOrARebuiltListRebindsTheControls) {
  Lfo* page = Open();
  ASSERT_NE(page, nullptr);
  program->GetProgramData()->SetCurrentKeygroup(2);
  editor->UpdateFromNode();
  EXPECT_EQ(page->GetControl(int(Lfo::kDepth))->GetParameter(), Param(4, 82));
  size_t from = Mark();
  page->GetControl(int(Lfo::kDepth + k2))->SendValueToParent(9);
  EXPECT_EQ(Bodies(from), std::vector<Bytes>{LfoSet(1, 0x52, 1, {0x09})});

  // The program shrinks and its keygroups are made again while the page shows them: nothing
  // is written through the old parameters, and the next refresh binds the new ones.
  w26::CProgramData* data = program->GetProgramData();
  data->SetNumKeygroups(1);
  CControl* depth = page->GetControl(int(Lfo::kDepth + k2));
  EXPECT_EQ(depth->GetParameter(), nullptr);
  from = Mark();
  depth->SendValueToParent(10);
  page->OnControlChange(Lfo::kShift + k2, 4);
  page->OnControlChange(Lfo::kMidiSync + k2, 1);
  EXPECT_TRUE(Bodies(from).empty());
  Keygroup()->RefreshFromDevice();  // the new keygroup reads its lists
  page->UpdateFromNode();
  from = Mark();
  ASSERT_NE(Param(5, 82), nullptr);
  EXPECT_EQ(depth->GetParameter(), Param(5, 82));
  EXPECT_EQ(RateItem(page, 1), 80);
  depth->SendValueToParent(10);
  EXPECT_EQ(Bodies(from), std::vector<Bytes>{LfoSet(0, 0x52, 1, {0x0A})});
}

}  // namespace
}  // namespace w26test
