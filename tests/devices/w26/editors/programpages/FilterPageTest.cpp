// The filter page: controls write the keygroup's filter and main lists byte for byte, triple
// mode swaps the middle slot and enables the side slots, type pictures follow the values
// within their frames, and the trigger velocity and tune controls are enabled as the
// switches say.
#include <QImage>
#include <optional>

#include "controls/CButtonBase.h"
#include "controls/CCombo.h"
#include "controls/CSurfaceContainer.h"
#include "controls/CImageStrip.h"
#include "model/CKeygroupFilterList.h"
#include "editors/CW26ProgramFilterPage.h"
#include "PagesFixture.h"

namespace w26test {
namespace {

using Filter = w26::CW26ProgramFilterPage;

class FilterPage : public PagesFixture {
 protected:
  Filter* Open() { return OpenPage<Filter>("Piano", 2); }
};

// A keygroup parameter frame of keygroup 0: item, argument byte, value bytes.
Bytes Set(uint8_t item, std::optional<uint8_t> arg, Bytes value) {
  Bytes body{item};
  if (arg) body.push_back(*arg);
  body.insert(body.end(), value.begin(), value.end());
  Bytes out = {0x61, 0x06, 0x01, 0x06, 0x00, 0x00, 0x00, uint8_t(body.size())};
  out.insert(out.end(), body.begin(), body.end());
  return out;
}

TEST_F(FilterPage, ControlsWriteTheKeygroupByteForByte) {
  Filter* page = Open();
  ASSERT_NE(page, nullptr);
  ASSERT_EQ(page->GetControlCount(), 25);
  struct Case {
    UINT id;
    int value;
    Bytes sent;
  };
  const Case cases[] = {
      {Filter::kAtten, 3, Set(0x23, std::nullopt, {0x03})},
      {Filter::kSlot2Type, 24, Set(0x20, 0x00, {0x18})},
      {Filter::kSlot2Cutoff, 64, Set(0x21, 0x00, {0x40})},
      {Filter::kSlot2Res, 12, Set(0x22, 0x00, {0x0C})},
      {Filter::kPolyphony, 16, Set(0x0E, std::nullopt, {0x10})},
      {Filter::kFxOverride, 7, Set(0x07, std::nullopt, {0x07})},
      {Filter::kPlayTrig, 2, Set(0x18, std::nullopt, {0x02})},
      {Filter::kTriggerVel, 100, Set(0x19, std::nullopt, {0x64})},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.id);
    const size_t from = Mark();
    page->GetControl(int(c.id))->SendValueToParent(c.value);
    EXPECT_EQ(Bodies(from), std::vector<Bytes>{c.sent});
  }
  // Level, effects send and tune are bound to the keygroup's own list 6.
  for (auto [id, item] : {std::pair<UINT, uint8_t>{Filter::kLevel, 17},
                          {Filter::kFxSend, 8},
                          {Filter::kFineTune, 16},
                          {Filter::kSemitoneTune, 16},
                          {Filter::kMuteGroup, 6}})
    EXPECT_EQ(page->GetControl(int(id))->GetParameter(), Param(6, item)) << id;
}

TEST_F(FilterPage, TripleModeSwapsTheMiddleSlotAndEnablesTheSides) {
  Filter* page = Open();
  ASSERT_NE(page, nullptr);
  auto* middle = static_cast<CCombo*>(page->GetControl(Filter::kSlot2Type));
  auto* picture = static_cast<CImageStrip*>(page->GetControl(Filter::kSlot2Picture));
  page->GetControl(Filter::kSlot2Type)->SendValueToParent(7);
  EXPECT_FALSE(page->GetControl(Filter::kSlot1Cutoff)->IsEnabled());
  EXPECT_FALSE(page->GetControl(Filter::kSlot3Type)->IsEnabled());
  EXPECT_EQ(middle->GetCount(), 35u);

  size_t from = Mark();
  page->OnControlChange(Filter::kTriple, 1);
  EXPECT_EQ(Bodies(from), std::vector<Bytes>{Set(0x20, 0x00, {0x23})});  // "TRIPLE"
  EXPECT_EQ(page->MiddleList(), 10u);
  EXPECT_EQ(middle->GetCount(), 8u);
  EXPECT_EQ(middle->GetParameter(), Param(10, 32));
  EXPECT_EQ(picture->GetBitmapID(), 13880u);
  for (UINT id : {Filter::kSlot1Type, Filter::kSlot1Cutoff, Filter::kSlot3Res, Filter::kSlot3Picture})
    EXPECT_TRUE(page->GetControl(int(id))->IsEnabled()) << id;
  from = Mark();
  page->GetControl(Filter::kSlot2Cutoff)->SendValueToParent(5);
  page->GetControl(Filter::kSlot3Type)->SendValueToParent(6);
  EXPECT_EQ(Bodies(from), (std::vector<Bytes>{Set(0x21, 0x02, {0x05}), Set(0x20, 0x03, {0x06})}));

  from = Mark();
  page->OnControlChange(Filter::kTriple, 0);
  EXPECT_EQ(Bodies(from), std::vector<Bytes>{Set(0x20, 0x00, {0x07})});  // the type before
  EXPECT_EQ(page->MiddleList(), 8u);
  EXPECT_EQ(middle->GetCount(), 35u);
  EXPECT_EQ(middle->GetSelection(), 7u);
  EXPECT_EQ(picture->GetBitmapID(), 13878u);
  EXPECT_EQ(picture->GetFrame(), 7);
  EXPECT_FALSE(page->GetControl(Filter::kSlot1Type)->IsEnabled());
}

// Outside triple mode the side slots' controls draw nothing; their captions ("CUTOFF", "RESO")
// and frames must not stand over the empty space: the slots show plain group background.
TEST_F(FilterPage, SingleModeLeavesNoSideSlotCaptionsOverEmptySpace) {
  Filter* page = Open();
  ASSERT_NE(page, nullptr);
  const CRect b = page->GetBounds();
  auto render = [&] {
    QImage img(b.right, b.bottom, QImage::Format_RGB32);
    img.fill(Qt::magenta);
    {
      CDC dc(&img);
      page->OnPaint(&dc, b);
    }
    return img.copy(b.left, b.top, b.Width(), b.Height());
  };
  // Whether every row of the area is the page's plain column there.
  auto plain = [](const QImage& img, const CRect& area) {
    for (int y = area.top; y < area.bottom; ++y)
      for (int x = area.left; x < area.right; ++x)
        if (img.pixel(x, y) != img.pixel(Filter::kPlainColumn, y)) return false;
    return true;
  };
  ASSERT_FALSE(page->GetControl(Filter::kSlot1Cutoff)->IsEnabled());
  const QImage single = render();
  for (const CRect& area : Filter::kSideSlotAreas) EXPECT_TRUE(plain(single, area)) << area.left;
  page->OnControlChange(Filter::kTriple, 1);
  const QImage triple = render();
  for (const CRect& area : Filter::kSideSlotAreas) EXPECT_FALSE(plain(triple, area)) << "shown in triple mode";
}

TEST_F(FilterPage, TypePicturesStayWithinTheirFrames) {
  Filter* page = Open();
  ASSERT_NE(page, nullptr);
  auto frame = [&](UINT id) { return static_cast<CImageStrip*>(page->GetControl(int(id)))->GetFrame(); };
  page->GetControl(Filter::kSlot2Type)->SendValueToParent(30);
  EXPECT_EQ(frame(Filter::kSlot2Picture), 30);
  page->OnControlChange(Filter::kSlot1Type, 5);
  EXPECT_EQ(frame(Filter::kSlot1Picture), 5);
  // Types as the unit may send them: past the pictures, or negative.
  Store(8, 32, 36);
  Store(9, 32, 12);
  Store(11, 32, -3);
  page->UpdateFromNode();
  EXPECT_EQ(frame(Filter::kSlot2Picture), 34);
  EXPECT_EQ(frame(Filter::kSlot1Picture), 7);
  EXPECT_EQ(frame(Filter::kSlot3Picture), 0);
}

TEST_F(FilterPage, SwitchesEnableTriggerVelocityAndTheTuneControls) {
  Filter* page = Open();
  ASSERT_NE(page, nullptr);
  CControl* velocity = page->GetControl(Filter::kTriggerVel);
  EXPECT_FALSE(velocity->IsEnabled());  // "NOTE ON"
  const struct {
    int trigger;
    bool enabled;
  } steps[] = {{1, true}, {2, false}, {1, true}, {0, false}};
  for (const auto& s : steps) {
    page->GetControl(Filter::kPlayTrig)->SendValueToParent(s.trigger);
    EXPECT_EQ(velocity->IsEnabled(), s.enabled) << s.trigger;
  }
  Store(6, 24, 1);
  page->UpdateFromNode();
  EXPECT_TRUE(velocity->IsEnabled());

  EXPECT_TRUE(page->GetControl(Filter::kFineTune)->IsEnabled());
  EXPECT_FALSE(page->GetControl(Filter::kSemitoneTune)->IsEnabled());
  page->OnControlChange(Filter::kTuneMode, 1);
  EXPECT_FALSE(page->GetControl(Filter::kFineTune)->IsEnabled());
  EXPECT_TRUE(page->GetControl(Filter::kSemitoneTune)->IsEnabled());
  page->OnControlChange(Filter::kTuneMode, 0);
  EXPECT_TRUE(page->GetControl(Filter::kFineTune)->IsEnabled());
}

// The filter page with one control added ahead of all of its own: every id moves up by one.
class ShiftedFilter : public Filter {
 public:
  using Filter::Filter;
  bool CreateControls() override {
    AddControl(new CPushButton(CRect(-40, -40, -39, -39), 0, true));
    return Filter::CreateControls();
  }
};

TEST_F(FilterPage, ControlsAreBoundByTheParameterTheyShowNotByTheirIds) {
  Filter* page = Open();
  ASSERT_NE(page, nullptr);
  using P = w26::EW26Param;
  const struct {
    P param;
    int instance;
    UINT id;  // as the page publishes it
    unsigned list;
  } named[] = {
      {P::kFilterAttenuation, 0, Filter::kAtten, 6},
      {P::kFilterMode, 1, Filter::kSlot2Type, 8},
      {P::kFilterCutoff, 1, Filter::kSlot2Cutoff, 8},
      {P::kFilterResonance, 1, Filter::kSlot2Res, 8},
      {P::kFilterCutoff, 2, Filter::kSlot3Cutoff, 11},
      {P::kLevel, 0, Filter::kLevel, 6},
      {P::kTune, Filter::kFineTuneInstance, Filter::kFineTune, 6},
      {P::kTune, Filter::kSemitoneInstance, Filter::kSemitoneTune, 6},
      {P::kPlayTrigger, 0, Filter::kPlayTrig, 6},
      {P::kTriggerVelocity, 0, Filter::kTriggerVel, 6},
  };
  CSurfaceContainer view;
  ShiftedFilter shifted(&view, page->GetBounds(), 13807, program);
  shifted.CreateControls();
  ASSERT_EQ(shifted.GetControlCount(), page->GetControlCount() + 1);
  for (const auto& n : named) {
    SCOPED_TRACE(n.id);
    CControl* own = page->Control(n.param, n.instance);
    CControl* moved = shifted.Control(n.param, n.instance);
    ASSERT_NE(own, nullptr);
    ASSERT_NE(moved, nullptr);
    EXPECT_EQ(own->GetID(), n.id);
    EXPECT_EQ(moved->GetID(), n.id + 1);
    EXPECT_EQ(moved->GetParameter(), Param(n.list, w26::ItemOf(n.param)));
  }
  // What the moved controls send, and what the page does on their changes, is unchanged.
  size_t from = Mark();
  shifted.Control(P::kFilterCutoff, 1)->SendValueToParent(64);
  EXPECT_EQ(Bodies(from), std::vector<Bytes>{Set(0x21, 0x00, {0x40})});
  from = Mark();
  shifted.OnControlChange(Filter::kTriple + 1, 1);
  EXPECT_EQ(Bodies(from), std::vector<Bytes>{Set(0x20, 0x00, {0x23})});  // "TRIPLE"
  EXPECT_EQ(shifted.Control(P::kFilterMode, 1)->GetParameter(), Param(10, 32));
  EXPECT_TRUE(shifted.Control(P::kFilterCutoff, 0)->IsEnabled());
  CControl* velocity = shifted.Control(P::kTriggerVelocity);
  shifted.Control(P::kPlayTrigger)->SendValueToParent(1);
  EXPECT_TRUE(velocity->IsEnabled());
  shifted.Control(P::kPlayTrigger)->SendValueToParent(0);
  EXPECT_FALSE(velocity->IsEnabled());
  // A control that shows no parameter has no name; a name the page does not show finds none.
  EXPECT_EQ(page->Control(P::kZoneLevel), nullptr);
  EXPECT_EQ(page->Control(P::kFilterCutoff, 3), nullptr);
}

}  // namespace
}  // namespace w26test
