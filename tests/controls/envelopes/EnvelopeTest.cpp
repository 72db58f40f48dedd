// Envelope editors: geometry, handle drags through the view, the parameter list they write and
// read back, the preset tables applied, and the line they draw.
#include <cstring>
#include <memory>
#include <vector>

#include "controls/C4StageEnvCtrl.h"
#include "controls/CADSREnvCtrl.h"
#include "framework/CParameterList.h"
#include "ControlsSupport.h"
#include "framework/EnvelopePresets.h"

namespace {

using namespace ctltest;

// A list holding section-97 parameters of the given ids, each 0..100, counting the writes.
class EnvList : public CParameterList {
 public:
  explicit EnvList(std::vector<unsigned char> ids) : CParameterList(ParamListID(12)), mIds(std::move(ids)) {
    CreateParameters();
  }
  unsigned char CreateParameters() override {
    DestroyParameters();
    for (unsigned char id : mIds)
      AddParameter(
          new CIntParameter(CParamVal(static_cast<unsigned char>(0)), &mName, 0, 100, 97, id, &Count, this, nullptr));
    return 1;
  }
  unsigned char ReadFromDevice() override { return 1; }
  unsigned char WriteToDevice() override { return 1; }
  CIntParameter* Param(unsigned char id) { return CIntParameter::FindParameterByID(GetParameterList(), 97, id); }
  int Value(unsigned char id) { return int(Param(id)->GetParamVal().Get32bits()); }
  void Set(unsigned char id, uint32_t v) { Param(id)->SetValueDirect(CParamVal(static_cast<unsigned char>(v))); }
  static void Count(CIntParameter* p, void* ctx, unsigned char, unsigned char) {
    static_cast<EnvList*>(ctx)->writes.push_back(static_cast<unsigned char>(p->GetItemID()));
  }
  std::vector<unsigned char> writes;

 private:
  std::vector<unsigned char> mIds;
  std::string mName = "Env";
};

std::vector<int> Adsr(CADSREnvCtrl* c) {
  const sADSRData* d = c->GetData();
  return {d->A, d->D, d->S, d->R};
}

std::vector<int> Four(C4StageEnvCtrl* c) {
  const s4StageData* d = c->GetData();
  return {d->R1, d->L1, d->R2, d->L2, d->R3, d->L3, d->R4, d->L4};
}

using EnvelopeTest = ViewFixture;

TEST_F(EnvelopeTest, FreshEditorsShowTheirStartValues) {
  auto* adsr = Add(new CADSREnvCtrl(CRect(0, 0, 108, 58)));
  auto* four = Add(new C4StageEnvCtrl(CRect(0, 60, 108, 118)));
  EXPECT_EQ(Text(adsr), "A:050 D:040 S:010 R:050");
  EXPECT_EQ(Text(four), "R1:000 L1:100\nR2:050 L2:100\nR3:050 L3:100\nR4:015 L4:000");
}

TEST_F(EnvelopeTest, PointsFollowTheValues) {
  // Inner 100 x 50; local points are moved 4 pixels into the control.
  CADSREnvCtrl adsr(CRect(0, 0, 108, 58));
  adsr.SetValues(40, 100, 50, 20);  // xu 25
  const CPoint a[] = {{4, 54}, {14, 4}, {39, 29}, {99, 29}, {104, 54}};
  for (int i = 0; i < 5; ++i) EXPECT_EQ(adsr.GetPoint(i), a[i]) << i;

  C4StageEnvCtrl four(CRect(0, 0, 108, 58));  // xu 20
  four.SetValues(50, 100, 100, 50, 25, 20, 100, 10);
  const CPoint f[] = {{4, 54}, {14, 4}, {34, 29}, {39, 44}, {84, 44}, {104, 49}};
  for (int i = 0; i < 6; ++i) EXPECT_EQ(four.GetPoint(i), f[i]) << i;

  // A control too small for its inset has no negative size.
  CADSREnvCtrl tiny(CRect(0, 0, 3, 3));
  EXPECT_EQ(tiny.GetPoint(4), CPoint(4, 4));
}

TEST_F(EnvelopeTest, HandleDragsChangeTheirValuesAndClip) {
  struct Case {
    bool four;
    int handle;
    int dx, dy;  // pointer movement; dy positive is downward
    UINT flags;
    std::vector<int> expected;
  } cases[] = {
      {false, 2, 200, -200, 0, {50, 100, 100, 50}},                    // decay: D and S to their ends
      {false, 1, -7, -30, 0, {43, 40, 10, 50}},                        // attack: only A
      {false, 3, -10, 5, 0, {50, 40, 5, 60}},                          // release: R grows leftward
      {false, 3, -10, -30, MK_SHIFT, {50, 40, 10, 60}},                // Shift: no level change
      {true, 2, 6, -20, MK_SHIFT, {0, 100, 56, 100, 50, 100, 15, 0}},  // only R2
      {true, 1, 9, 30, 0, {9, 70, 50, 100, 50, 100, 15, 0}},
      {true, 4, -5, 20, 0, {0, 100, 50, 100, 50, 80, 20, 0}},            // R4 and L3
      {true, 5, 30, -40, MK_SHIFT, {0, 100, 50, 100, 50, 100, 15, 40}},  // L4 even with Shift
  };
  for (const Case& c : cases) {
    Fresh();
    CControl* ctl = c.four ? static_cast<CControl*>(Add(new C4StageEnvCtrl(CRect(0, 0, 208, 108))))
                           : static_cast<CControl*>(Add(new CADSREnvCtrl(CRect(0, 0, 208, 108))));
    const CPoint local = c.four ? static_cast<C4StageEnvCtrl*>(ctl)->GetPoint(c.handle)
                                : static_cast<CADSREnvCtrl*>(ctl)->GetPoint(c.handle);
    const CPoint at = ctl->LocalToParent(local);
    Move(at, 0);
    Down(at, MK_LBUTTON | c.flags);
    EXPECT_EQ(
        c.four ? static_cast<C4StageEnvCtrl*>(ctl)->GetDragHandle() : static_cast<CADSREnvCtrl*>(ctl)->GetDragHandle(),
        c.handle);
    // In two steps, so that each move counts from the last.
    Move(CPoint(at.x + c.dx / 2, at.y + c.dy / 2), MK_LBUTTON | c.flags);
    Move(CPoint(at.x + c.dx, at.y + c.dy), MK_LBUTTON | c.flags);
    Up(CPoint(at.x + c.dx, at.y + c.dy));
    const std::vector<int> got =
        c.four ? Four(static_cast<C4StageEnvCtrl*>(ctl)) : Adsr(static_cast<CADSREnvCtrl*>(ctl));
    EXPECT_EQ(got, c.expected) << (c.four ? "four-stage " : "adsr ") << c.handle;
    // Unbound, the surface hears 0 for each move and for the release.
    EXPECT_EQ(surface->changes.size(), 3u);
    for (const Change& ch : surface->changes) EXPECT_EQ(ch, (Change{ctl->GetID(), 0}));
  }
}

// A box of the program popping up in a handle drag: the view hears the pointer leave (which
// ends the drag) and then loses the window's activation, but never the release. The pointer,
// hidden for the drag, shows again over the editor.
TEST_F(EnvelopeTest, APointerHiddenForADragShowsAgainWhenTheWindowLosesTheMouse) {
  for (bool four : {false, true}) {
    Fresh();
    CControl* ctl = four ? static_cast<CControl*>(Add(new C4StageEnvCtrl(CRect(0, 0, 208, 108))))
                         : static_cast<CControl*>(Add(new CADSREnvCtrl(CRect(0, 0, 208, 108))));
    const CPoint at = ctl->LocalToParent(four ? static_cast<C4StageEnvCtrl*>(ctl)->GetPoint(2)
                                              : static_cast<CADSREnvCtrl*>(ctl)->GetPoint(2));
    Move(at, 0);
    Down(at);
    Move(at + CPoint(4, -4));
    ASSERT_EQ(view->viewport()->cursor().shape(), Qt::BlankCursor);
    view->OnMouseLeaveView();
    view->OnActive(false);
    EXPECT_NE(view->viewport()->cursor().shape(), Qt::BlankCursor) << (four ? "four-stage" : "adsr");
    view->OnActive(true);
  }
}

TEST_F(EnvelopeTest, ClickOffTheHandlesStartsNoDrag) {
  auto* adsr = Add(new CADSREnvCtrl(CRect(0, 0, 140, 80)));
  auto* four = Add(new C4StageEnvCtrl(CRect(0, 90, 140, 170)));
  Click(adsr->LocalToParent(CPoint(60, 50)));
  Click(four->LocalToParent(CPoint(60, 50)));
  EXPECT_EQ(Adsr(adsr), (std::vector<int>{50, 40, 10, 50}));
  // The four-stage editor sends on every release; the ADSR editor only after a drag.
  EXPECT_EQ(surface->changes, (std::vector<Change>{{four->GetID(), 0}}));
}

TEST_F(EnvelopeTest, BoundListIsWrittenByDragsAndReadBack) {
  EnvList list({48, 50, 51, 52, 53, 54, 55});  // no 49 (L1)
  auto* four = Add(new C4StageEnvCtrl(CRect(0, 0, 208, 108)));
  four->AttachParamList(&list);
  const CPoint at = four->LocalToParent(four->GetPoint(2));
  Down(at);
  Move(CPoint(at.x + 10, at.y - 10));
  Up(CPoint(at.x + 10, at.y - 10));
  EXPECT_TRUE(surface->changes.empty());  // bound: the surface is not told
  EXPECT_EQ(list.Value(50), 60);          // R2
  EXPECT_EQ(list.Value(51), 100);         // L2 (clipped)
  EXPECT_EQ(list.Value(52), 50);
  EXPECT_EQ(list.Value(55), 0);
  // Rates first, then levels; the missing L1 is skipped.
  const std::vector<unsigned char> once = {48, 50, 52, 54, 51, 53, 55};
  ASSERT_EQ(list.writes.size(), 2 * once.size());
  EXPECT_TRUE(std::equal(once.begin(), once.end(), list.writes.begin()));

  // And back: values from the list, kept to 0..100.
  list.Set(48, 30);
  list.Set(53, 250);
  four->UpdateFromParameter();
  EXPECT_EQ(Four(four), (std::vector<int>{30, 100, 60, 100, 50, 100, 15, 0}));

  CADSREnvCtrl adsr(CRect(0, 0, 108, 58));
  adsr.AttachParamList(&list);
  list.Set(48, 7), list.Set(50, 8), list.Set(51, 200), list.Set(52, 9);
  adsr.UpdateFromParameter();
  EXPECT_EQ(Adsr(&adsr), (std::vector<int>{7, 8, 100, 9}));
}

TEST_F(EnvelopeTest, ListGoneFirstIsForgotten) {
  auto* adsr = Add(new CADSREnvCtrl(CRect(0, 0, 208, 108)));
  auto* four = Add(new C4StageEnvCtrl(CRect(0, 110, 208, 218)));
  {
    EnvList list({48, 49, 50, 51, 52, 53, 54, 55});
    adsr->AttachParamList(&list);
    four->AttachParamList(&list);
    list.CreateParameters();  // a rebuild: the editors look the new chain up
    adsr->SetValues(1, 2, 3, 4);
    EXPECT_EQ(list.Value(51), 3);
  }
  EXPECT_EQ(adsr->GetParamList(), nullptr);
  EXPECT_EQ(four->GetParamList(), nullptr);
  four->SetValues(1, 2, 3, 4, 5, 6, 7, 8);  // unbound again: the surface hears it
  EXPECT_EQ(surface->changes.back(), (Change{four->GetID(), 0}));
  // And an editor gone first leaves nothing behind in a list.
  EnvList later({48});
  auto* other = new CADSREnvCtrl(CRect(0, 0, 50, 50));
  other->AttachParamList(&later);
  delete other;
}

TEST_F(EnvelopeTest, PresetRowsApplyAndWriteTheList) {
  EnvList list({48, 49, 50, 51, 52, 53, 54, 55});
  CADSREnvCtrl adsr(CRect(0, 0, 108, 58));
  adsr.AttachParamList(&list);
  for (const SADSRTemplate& row : sADSRTemplate) {
    adsr.SetValues(row.mAttack, row.mDecay, row.mSustain, row.mRelease);
    const std::vector<int> want = {row.mAttack, row.mDecay, row.mSustain, row.mRelease};
    EXPECT_EQ(Adsr(&adsr), want) << row.mName;
    EXPECT_EQ((std::vector<int>{list.Value(48), list.Value(50), list.Value(51), list.Value(52)}), want) << row.mName;
  }
  C4StageEnvCtrl four(CRect(0, 0, 108, 58));
  four.AttachParamList(&list);
  for (const SFourStageEnvTemplate& row : sFourStageEnvTemplate) {
    four.SetValues(row.mRate1, row.mLevel1, row.mRate2, row.mLevel2, row.mRate3, row.mLevel3, row.mRate4, row.mLevel4);
    const std::vector<int> want = {row.mRate1, row.mLevel1, row.mRate2, row.mLevel2,
                                   row.mRate3, row.mLevel3, row.mRate4, row.mLevel4};
    EXPECT_EQ(Four(&four), want) << row.mName;
    std::vector<int> inList;
    for (unsigned char id = 48; id <= 55; ++id) inList.push_back(list.Value(id));
    EXPECT_EQ(inList, want) << row.mName;
  }
  // Values beyond the envelope's range are kept to it.
  adsr.SetValues(150, 0xFFFFFFFFu, 100, 101);
  EXPECT_EQ(Adsr(&adsr), (std::vector<int>{100, 100, 100, 100}));
}

TEST_F(EnvelopeTest, LineColourComesFromTheTheme) {
  struct Case {
    bool present;
    const char* text;
    COLORREF colour;
  } cases[] = {
      {true, "IDC(255176000)", RGB(255, 176, 0)},
      {false, "", RGB(255, 255, 255)},
      {true, "IDC(12", RGB(255, 255, 255)},  // unreadable: the default stays
      {true, "plain", RGB(255, 255, 255)},
  };
  for (const Case& c : cases) {
    module.strings.clear();
    if (c.present) module.strings[13601] = c.text;
    Fresh();
    auto* adsr = Add(new CADSREnvCtrl(CRect(0, 0, 108, 58)));
    auto* four = Add(new C4StageEnvCtrl(CRect(0, 60, 108, 118)));
    EXPECT_EQ(adsr->GetLineColour(), c.colour) << c.text;
    EXPECT_EQ(four->GetLineColour(), c.colour) << c.text;
  }
}

TEST_F(EnvelopeTest, DrawsItsLineAndTheReferenceLevel) {
  module.strings[13601] = "IDC(255000000)";
  Fresh();
  // Surface at (10, 20): the control's view rectangle is (10, 20)-(118, 78).
  auto* adsr = Add(new CADSREnvCtrl(CRect(0, 0, 108, 58)));
  adsr->SetValues(0, 0, 50, 0);  // a flat sustain at y 29 from x 4 to 104
  const QRgb mid = Pixel(10 + 50, 20 + 29);
  EXPECT_GE(qRed(mid), 200);
  EXPECT_LE(qGreen(mid), 40);

  auto* four = Add(new C4StageEnvCtrl(CRect(0, 60, 108, 118)));
  four->SetReference(30);  // y = 4 + 50 - 15 = 39 in the control
  const QRgb ref = Pixel(10 + 60, 20 + 60 + 39);
  EXPECT_EQ(ref, qRgb(148, 189, 123));
  four->SetReference(-1);
  EXPECT_NE(Pixel(10 + 60, 20 + 60 + 39), qRgb(148, 189, 123));
}

}  // namespace
