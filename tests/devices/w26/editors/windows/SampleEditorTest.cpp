// The newer family's sample editor: the sample's values shown and bound, changes sent byte for
// byte, the coarse and fine tuning pair, renaming through the name field, and playing the
// sample on the unit while the play button or the space bar is held.
#include "controls/CButtonBase.h"
#include "controls/CComCtrls.h"
#include "controls/CEditCtrl.h"
#include "controls/CImageStrip.h"
#include "model/CMemSmpFolder.h"
#include "controls/CPotControl.h"
#include "controls/CSurfaceContainer.h"
#include "controls/CValueEdit.h"
#include "framework/CItemNameValidator.h"
#include "model/CSample.h"
#include "model/CSampleParamList.h"
#include "editors/CW26SampleEditorFrame.h"
#include "DeviceFixture.h"
#include "framework/CSampleLengthParameter.h"

namespace w26test {
namespace {

namespace V = fakew26::V;
using Surface = w26::CW26SampleEditorSurface;

class SampleEditor : public DeviceFixture {
 protected:
  void SetUp() override {
    DeviceFixture::SetUp();
    CComCtrls::Init();
    unit.mAnswerHook = [](const Bytes& f) -> std::optional<Bytes> {
      // A sample's list: Snare is a stereo sample, every other one mono.
      if (f.size() < 11 || f[4] != 0x60 || f[5] != 0x03) return std::nullopt;
      const bool stereo = f[6] == 0x02 && f[7] == 0x08;
      Bytes payload;
      for (size_t p = 10; p + 1 < f.size() - 1 && f[p] != 0; p += 1 + f[p]) {
        Bytes v;
        switch (f[p + 1]) {
          case 0x50: v = V::U28(20000); break;
          case 0x51: v = V::U28(44100); break;
          case 0x52: v = V::Byte(16); break;
          case 0x55: v = V::Byte(stereo ? 2 : 1); break;
          case 0x24: v = V::Byte(60); break;
          case 0x25: v = V::Signed14(-250); break;
          case 0x26: v = V::Byte(1); break;
          case 0x44: v = V::Byte(3); break;
          default: v = V::Byte(0); break;
        }
        payload.insert(payload.end(), v.begin(), v.end());
      }
      return fakew26::ReplyFrame('R', 0x60, 0x03, payload);
    };
  }
  void TearDown() override {
    frame.reset();
    DeviceFixture::TearDown();
  }
  w26::CSample* OpenOn(const std::string& name) {
    EXPECT_NE(Start(), nullptr);
    EXPECT_EQ(device->Expand(1), 1);
    CSampleLengthParameter::SetDisplayTime(0);
    auto* sample = dynamic_cast<w26::CSample*>(Child(Child(device->GetChild(), "Samples"), name));
    frame = std::make_unique<w26::CW26SampleEditorFrame>();
    frame->CreateWnd(CRect(40, 40, 248, 250), CRect(0, 0, 208, 210), name, nullptr, sample, 0, true, false);
    return sample;
  }
  Surface* S() { return frame->GetSurface(); }
  // The unit answers the next rename with an error.
  void RefuseNextRename() {
    fakew26::Behaviour refuse;
    refuse.kind = fakew26::Behaviour::Error;
    refuse.code = 1;
    unit.ScriptFor({0x1C, 0x0D}, refuse);
  }
  // The title of the window of a sample of this name on the test unit.
  std::string TitleFor(const std::string& name) { return name + " [" + device->GetName() + "]"; }
  CControl* C(UINT id) { return S()->GetControl(int(id)); }
  std::unique_ptr<w26::CW26SampleEditorFrame> frame;
};

TEST_F(SampleEditor, ShowsTheSampleAndSendsEachChangeByItsHandle) {
  w26::CSample* snare = OpenOn("Snare");
  ASSERT_NE(snare, nullptr);
  ASSERT_NE(S(), nullptr);
  EXPECT_EQ(S()->GetControlCount(), 13);
  EXPECT_EQ(dynamic_cast<CEditCtrl*>(C(Surface::kName))->GetText(), "Snare");
  EXPECT_EQ(dynamic_cast<CImageStrip*>(C(Surface::kMonoStereo))->GetFrame(), 1);
  EXPECT_EQ(dynamic_cast<CEditCtrl*>(C(Surface::kRegions))->GetValue(), 3);
  // At first the fine encoder is live and the coarse pot greyed.
  EXPECT_FALSE(C(Surface::kCoarse)->IsEnabled());
  EXPECT_TRUE(C(Surface::kFine)->IsEnabled());

  struct Case {
    UINT id;
    int value;
    Bytes group;  // len, item, value
  } cases[] = {
      {Surface::kLoopMode, 2, {0x02, 0x26, 0x02}},
      {Surface::kRootNote, 61, {0x02, 0x24, 0x3D}},
  };
  for (const Case& c : cases) {
    C(c.id)->SendValueToParent(c.value);
    Bytes expected{0x60, 0x02, 0x02, 0x08, 0x00, 0x00};
    expected.insert(expected.end(), c.group.begin(), c.group.end());
    EXPECT_EQ(Bodies().back(), expected) << c.id;
  }
}

TEST_F(SampleEditor, MonoSampleShowsTheFirstFrame) {
  ASSERT_NE(OpenOn("Kick"), nullptr);
  EXPECT_EQ(dynamic_cast<CImageStrip*>(C(Surface::kMonoStereo))->GetFrame(), 0);
}

TEST_F(SampleEditor, TheModeButtonSwapsCoarseAndFineOverOneTuning) {
  w26::CSample* snare = OpenOn("Snare");
  ASSERT_NE(snare, nullptr);
  // Tuned while the coarse pot is greyed: switching shows the new tuning at once.
  snare->GetParamList()->Find(w26::CSampleParamList::kTune)->SetIntValue(uint32_t(-1200), 1, 0);
  S()->OnControlChange(Surface::kTuneMode, 1);
  EXPECT_TRUE(C(Surface::kCoarse)->IsEnabled());
  EXPECT_FALSE(C(Surface::kFine)->IsEnabled());
  EXPECT_EQ(dynamic_cast<CPotControl*>(C(Surface::kCoarse))->GetOutput(), -12);
  S()->OnControlChange(Surface::kTuneMode, 0);
  EXPECT_FALSE(C(Surface::kCoarse)->IsEnabled());
  EXPECT_TRUE(C(Surface::kFine)->IsEnabled());
}

TEST_F(SampleEditor, ACoarseStepFromJustBelowZeroMovesOneSemitone) {
  w26::CSample* snare = OpenOn("Snare");
  ASSERT_NE(snare, nullptr);
  CIntParameter* tune = snare->GetParamList()->Find(w26::CSampleParamList::kTune);
  tune->SetIntValue(uint32_t(-5), 1, 0);
  S()->OnControlChange(Surface::kTuneMode, 1);
  auto* coarse = dynamic_cast<CPotControl*>(C(Surface::kCoarse));
  ASSERT_EQ(coarse->GetOutput(), 0);
  coarse->SendValueToParent(1);
  EXPECT_EQ(short(tune->GetParamVal()), 95);
  // +0.95 as the unit takes it: sign, then the cents in two 7-bit groups, low first.
  EXPECT_EQ(Bodies().back(), (Bytes{0x60, 0x02, 0x02, 0x08, 0x00, 0x00, 0x04, 0x25, 0x00, 0x5F, 0x00}));
}

TEST_F(SampleEditor, PlaysOnTheUnitWhileHeldAndStopsWhenTheWindowIsLeft) {
  w26::CSample* snare = OpenOn("Snare");
  ASSERT_NE(snare, nullptr);
  const Bytes start{0x60, 0x00, 0x02, 0x08, 0x00, 0x00, 0x02, 0x40, 0x7F};
  const Bytes stop{0x60, 0x00, 0x02, 0x08, 0x00, 0x00, 0x01, 0x41};
  // The space bar: one start however long it is held, one stop on release.
  size_t from = unit.mFrames.size();
  frame->HandleKeyPress(VK_SPACE, 1, 0, 1);
  frame->HandleKeyPress(VK_SPACE, 1, 1u << 14, 1);
  frame->HandleKeyPress(VK_SPACE, 1, 1u << 14, 1);
  EXPECT_EQ(Bodies(from), (std::vector<Bytes>{start}));
  EXPECT_TRUE(dynamic_cast<CButtonBase*>(C(Surface::kPlay))->GetState());
  frame->HandleKeyPress(VK_SPACE, 1, 0xC000, 0);
  EXPECT_EQ(Bodies(from), (std::vector<Bytes>{start, stop}));
  EXPECT_FALSE(dynamic_cast<CButtonBase*>(C(Surface::kPlay))->GetState());
  // Other keys play nothing.
  from = unit.mFrames.size();
  frame->HandleKeyPress('A', 1, 0, 1);
  EXPECT_TRUE(Bodies(from).empty());
  // The play button held, then the window left: the sound stops and the button is let go.
  S()->OnControlChange(Surface::kPlay, 1);
  frame->OnActive(false);
  EXPECT_EQ(Bodies(from), (std::vector<Bytes>{start, stop}));
  EXPECT_FALSE(dynamic_cast<CButtonBase*>(C(Surface::kPlay))->GetState());
}

TEST_F(SampleEditor, TheNameFieldRenamesTheSample) {
  w26::CSample* snare = OpenOn("Snare");
  ASSERT_NE(snare, nullptr);
  C(Surface::kName)->SetValue(std::string("Snare Two"));
  S()->OnControlChange(Surface::kName, 0);
  EXPECT_EQ(unit.FindItem(0x1C, 0x0402)->name, "Snare Two");
  EXPECT_EQ(snare->GetName(), "Snare Two");
  EXPECT_EQ(frame->GetTitle(), TitleFor("Snare Two"));
}

// A name the sample does not take (blank, or refused by the unit) leaves the field showing the
// sample's name, not the text typed: the field kept the typed text as if it were the name.
TEST_F(SampleEditor, ANameNotTakenShowsTheSamplesNameAgain) {
  w26::CSample* snare = OpenOn("Snare");
  ASSERT_NE(snare, nullptr);
  auto* field = dynamic_cast<CEditCtrl*>(C(Surface::kName));
  const size_t sent = unit.mFrames.size();
  field->SetValue(std::string("   "));
  S()->OnControlChange(Surface::kName, 0);
  EXPECT_EQ(unit.mFrames.size(), sent) << "a blank name goes nowhere";
  EXPECT_EQ(field->GetText(), "Snare");
  RefuseNextRename();
  field->SetValue(std::string("Snare Two"));
  S()->OnControlChange(Surface::kName, 0);
  EXPECT_EQ(unit.FindItem(0x1C, 0x0402)->name, "Snare");
  EXPECT_EQ(field->GetText(), "Snare");
}

// Text pasted into the name field's box: what the box keeps is what the unit is sent and what
// the sample is called, as in the browser's rename field. Before, tabs, line breaks and other
// control characters reached the unit inside the name, a NUL cut it, and each byte of a
// character beyond ASCII went as one "_" (a 32-character text was cut to 31 only on its way).
TEST_F(SampleEditor, TheNameBoxKeepsWhatTheUnitIsSent) {
  struct Case {
    const char* label;
    QString pasted;
    std::string name;
    bool hint;
  } cases[] = {
      {"plain", QStringLiteral("Snare Two"), "Snare Two", false},
      {"blanks at the ends", QStringLiteral("  Snare 2  "), "  Snare 2  ", false},
      {"beyond ASCII and tab, line break", QString::fromUtf8("R\xc3\xa9\tmix\n\xe6\x97\xa5\xf0\x9f\x98\x80 x"),
       "Rmix x", true},
      {"carriage return, escape, bell", QString::fromUtf8("a\r\nb\x1b[1m\x07"), "ab[1m", true},
      {"NUL", QString::fromUtf8("A\0B", 3), "AB", true},
      {"longer than the field", QString(40, QLatin1Char('x')), std::string(31, 'x'), false},
  };
  w26::CSample* snare = OpenOn("Snare");
  ASSERT_NE(snare, nullptr);
  for (const Case& c : cases) {
    C(Surface::kName)->OnLeftClick(0, CPoint(0, 0));
    CValueEdit* box = S()->GetContainer()->GetValEdit();
    ASSERT_NE(box, nullptr) << c.label;
    box->selectAll();
    box->insert(c.pasted);  // as a paste does
    EXPECT_EQ(box->GetString(), c.name) << c.label;
    EXPECT_EQ(!CItemNameValidator::HintOf(box).isEmpty(), c.hint) << c.label;
    const size_t from = unit.mFrames.size();
    box->Complete();
    Bytes rename{0x1C, 0x0D, 0x02, 0x08, 0x00, 0x00};
    rename.insert(rename.end(), c.name.begin(), c.name.end());
    rename.push_back(0x00);
    const std::vector<Bytes> sent = Bodies(from);
    ASSERT_FALSE(sent.empty()) << c.label;
    EXPECT_EQ(sent.front(), rename) << c.label;
    EXPECT_EQ(unit.FindItem(0x1C, 0x0402)->name, c.name) << c.label;
    EXPECT_EQ(snare->GetName(), c.name) << c.label;
    EXPECT_EQ(dynamic_cast<CEditCtrl*>(C(Surface::kName))->GetText(), c.name) << c.label;
  }
}

TEST_F(SampleEditor, ARenameElsewhereShowsInTheOpenWindow) {
  w26::CSample* snare = OpenOn("Snare");
  ASSERT_NE(snare, nullptr);
  // As the browser renames it: the window open beside showed the old name until it closed.
  snare->Rename("Snare Two");
  ASSERT_EQ(unit.FindItem(0x1C, 0x0402)->name, "Snare Two");
  EXPECT_EQ(dynamic_cast<CEditCtrl*>(C(Surface::kName))->GetText(), "Snare Two");
  EXPECT_EQ(frame->GetTitle(), TitleFor("Snare Two"));
  // A name the unit refuses changes nothing shown.
  RefuseNextRename();
  snare->Rename("Snare Three");
  ASSERT_EQ(snare->GetName(), "Snare Two");
  EXPECT_EQ(dynamic_cast<CEditCtrl*>(C(Surface::kName))->GetText(), "Snare Two");
  EXPECT_EQ(frame->GetTitle(), TitleFor("Snare Two"));
  // The window let go, the sample calls it no more.
  frame.reset();
  EXPECT_EQ(snare->GetUICallbackContext(), nullptr);
  snare->Rename("Snare Four");
  EXPECT_EQ(snare->GetName(), "Snare Four");
}

// Renamed on the unit itself: the name field follows once the folder lists the new name, and
// following it sends nothing (the folder's reading sends what it sends when no name changed).
TEST_F(SampleEditor, ARenameOnTheUnitShowsInTheNameFieldWithoutARequest) {
  w26::CSample* snare = OpenOn("Snare");
  ASSERT_NE(snare, nullptr);
  auto* samples = dynamic_cast<w26::CMemSmpFolder*>(snare->GetParent());
  ASSERT_NE(samples, nullptr);
  size_t from = unit.mFrames.size();
  samples->UpdateFolder(0);
  const std::vector<Bytes> unchanged = Bodies(from);
  ASSERT_FALSE(unchanged.empty());  // the folder is read from the unit
  unit.FindItem(0x1C, 0x0402)->name = "Snare Two";
  from = unit.mFrames.size();
  samples->UpdateFolder(0);
  ASSERT_EQ(snare->GetName(), "Snare Two");
  EXPECT_EQ(Bodies(from), unchanged);
  EXPECT_EQ(dynamic_cast<CEditCtrl*>(C(Surface::kName))->GetText(), "Snare Two");
  EXPECT_EQ(frame->GetTitle(), "Snare Two");
}

}  // namespace
}  // namespace w26test
