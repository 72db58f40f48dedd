// The zone page: each zone row writes its zone list byte for byte, the crossfade editor sends
// all four zones' velocities and shows velocities changed elsewhere within 0..127, the sample
// pickers' commands, the tune toggle, and which picker lies under a drag.
#include "controls/CFolderListCombo.h"
#include "editors/CW26ProgramZonePage.h"
#include "controls/CW26XFadeCtrl.h"
#include "PagesFixture.h"

namespace w26test {
namespace {

using Zone = w26::CW26ProgramZonePage;

// Frames are compared as the whole list recorded after a Mark(), so an extra, missing or reordered
// frame fails a test just as a wrong byte does.
class ZonePage : public PagesFixture {
 protected:
  Zone* Open() { return OpenPage<Zone>("Piano", 1); }
  // A zone parameter frame of keygroup 0: item, zone (1 to 4), value bytes.
  static Bytes ZoneSet(uint8_t item, uint8_t zone, Bytes value) {
    // The bytes 0x01, 0x06, 0x00, 0x00 are handle 0x0301 in 7-bit groups, low first (0x0301 = 6 *
    // 128 + 1), so these frames fit that program alone. The length byte counts item, zone and
    // value: two value bytes give 4.
    Bytes out = {0x61, 0x02, 0x01, 0x06, 0x00, 0x00, 0x00, uint8_t(2 + value.size()), item, zone};
    for (uint8_t b : value) out.push_back(b);
    return out;
  }
  static CPoint Centre(CControl* c) {
    const CRect r = c->GetBounds();
    return CPoint((r.left + r.right) / 2, (r.top + r.bottom) / 2);
  }
};

TEST_F(ZonePage, RowsWriteTheirZoneListsByteForByte) {
  Zone* page = Open();
  ASSERT_NE(page, nullptr);
  ASSERT_EQ(page->GetControlCount(), 48);
  struct Case {
    int zone;
    UINT which;
    int value;
    Bytes sent;
  };
  // Rows count zones from 0, frames from 1. Signed values start with a sign byte: -20 goes out as
  // 0x01, 0x14. Wider ones follow it with two 7-bit groups, low first: 300 = 2 * 128 + 44 gives
  // 0x00, 0x2C, 0x02.
  const Case cases[] = {
      {0, Zone::kPan, 30, ZoneSet(0x03, 1, {0x1E})},
      {2, Zone::kOutput, 15, ZoneSet(0x04, 3, {0x0F})},
      {3, Zone::kFilter, -20, ZoneSet(0x05, 4, {0x01, 0x14})},
      {1, Zone::kModStart, 300, ZoneSet(0x09, 2, {0x00, 0x2C, 0x02})},
      {2, Zone::kFineTune, 1, ZoneSet(0x06, 3, {0x00, 0x01, 0x00})},
      {0, Zone::kKeyTrack, 1, ZoneSet(0x07, 1, {0x01})},
      {3, Zone::kPlayback, 3, ZoneSet(0x08, 4, {0x03})},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.value);
    // A fresh mark for each case keeps the frames of earlier rows out of the comparison.
    const size_t from = Mark();
    page->GetControl(int(Zone::RowControl(c.zone, c.which)))->SendValueToParent(c.value);
    EXPECT_EQ(Bodies(from), std::vector<Bytes>{c.sent});
  }
  const size_t from = Mark();
  // The curve belongs to the keygroup, not to a zone: its frame starts 0x61, 0x06 and has no zone
  // byte, so the length 2 covers just item 0x0A and the value.
  page->GetControl(Zone::kXFadeCurve)->SendValueToParent(2);
  EXPECT_EQ(Bodies(from), std::vector<Bytes>{Cat({{0x61, 0x06}, H(0x0301), {0x00, 0x02, 0x0A, 0x02}})});
  // Comparing pointers proves that the control is bound to the very parameter in the list, not to
  // one with an equal value. Row index 3 uses list 19.
  EXPECT_EQ(page->GetControl(Zone::kXFadeOn)->GetParameter(), Param(6, 9));
  EXPECT_EQ(page->GetControl(int(Zone::RowControl(3, Zone::kLevel)))->GetParameter(), Param(19, 2));
  EXPECT_EQ(page->GetControl(int(Zone::RowControl(3, Zone::kSemitoneTune)))->GetParameter(), Param(19, 6));
}

TEST_F(ZonePage, CrossfadeSendsAllFourZonesAndShowsVelocitiesWithinRange) {
  Zone* page = Open();
  ASSERT_NE(page, nullptr);
  CW26XFadeCtrl* xfade = page->GetXFade();
  ASSERT_NE(xfade, nullptr);
  // The arguments are zone index, high velocity, low velocity.
  xfade->SetValue(0, 60, 0);
  xfade->SetValue(1, 100, 40);
  xfade->SetValue(2, 127, 90);
  xfade->SetValue(3, 127, 120);
  // Marked after the values are set, so only what the change notification sends is compared: low
  // (0x0A) before high (0x0B), zone by zone.
  const size_t from = Mark();
  page->OnControlChange(Zone::kXFade, 0);
  EXPECT_EQ(Bodies(from),
            (std::vector<Bytes>{ZoneSet(0x0A, 1, {0x00}), ZoneSet(0x0B, 1, {0x3C}), ZoneSet(0x0A, 2, {0x28}),
                                ZoneSet(0x0B, 2, {0x64}), ZoneSet(0x0A, 3, {0x5A}), ZoneSet(0x0B, 3, {0x7F}),
                                ZoneSet(0x0A, 4, {0x78}), ZoneSet(0x0B, 4, {0x7F})}));

  // Velocities as the unit may hold them (the lists take up to 255).
  Store(17, 11, 200);
  Store(17, 10, 150);
  Store(18, 11, 80);
  Store(18, 10, 20);
  page->UpdateFromNode();
  // Both ends are limited separately: 200 and 150 each show as 127, while 80 and 20 lie in range
  // and stay.
  EXPECT_EQ(xfade->GetZoneData(1)->high, 127);
  EXPECT_EQ(xfade->GetZoneData(1)->low, 127);
  EXPECT_EQ(xfade->GetZoneData(2)->high, 80);
  EXPECT_EQ(xfade->GetZoneData(2)->low, 20);
}

TEST_F(ZonePage, VelocitiesChangedElsewhereShowWhileTheWindowIsInactive) {
  Zone* page = Open();
  ASSERT_NE(page, nullptr);
  // The test means something only with an inactive window, so an active one stops it here.
  ASSERT_FALSE(editor->isActiveWindow());
  CW26XFadeCtrl* xfade = page->GetXFade();
  const int redraws = editor->GetView()->RedrawCount();
  // A velocity written from elsewhere: its finished request reaches the window's callback.
  Param(17, 11)->SetIntValue(90, 1, 1);
  // UpdateFromNode() is not called in this test; the new value has to arrive through the callback.
  EXPECT_EQ(xfade->GetZoneData(1)->high, 90);
  Param(19, 10)->SetIntValue(33, 1, 1);
  EXPECT_EQ(xfade->GetZoneData(3)->low, 33);
  EXPECT_GT(editor->GetView()->RedrawCount(), redraws);
}

TEST_F(ZonePage, ClearEmptiesOnlyThatZonesSample) {
  Zone* page = Open();
  ASSERT_NE(page, nullptr);
  progs[0x0301].keygroups[0].zones = {"Kick", "Snare", "Hat", "Ride"};
  // The names were put straight into the fake unit, so the model must read them before the page
  // can take them from the model.
  Keygroup()->RefreshFromDevice();
  page->UpdateFromNode();
  const UINT picker = Zone::RowControl(2, Zone::kSample);
  ASSERT_EQ(picker, 23u);
  const size_t from = Mark();
  page->OnControlChange(picker, 1);  // "Clear"
  // An empty name travels as the single value byte 0x00, and index 2 is zone 3 in the frame.
  EXPECT_EQ(Bodies(from), std::vector<Bytes>{ZoneSet(0x01, 3, {0x00})});
  EXPECT_EQ(progs[0x0301].keygroups[0].zones[2], "");
  EXPECT_EQ(progs[0x0301].keygroups[0].zones[1], "Snare");
  // The model's own copy must follow the unit, and the neighbouring zone's name must survive in
  // both.
  EXPECT_EQ(std::string(Param(18, 1)->GetText()), "");
  EXPECT_EQ(std::string(Param(17, 1)->GetText()), "Snare");
}

TEST_F(ZonePage, DragOverAPickerNotesItsZone) {
  Zone* page = Open();
  ASSERT_NE(page, nullptr);
  // The noted zone counts from 1, with -1 until a drag has met a picker.
  EXPECT_EQ(page->dropZone, -1);
  const CPoint second = Centre(page->GetControl(int(Zone::RowControl(1, Zone::kSample))));
  // The point alone decides here: a copy is offered even with no data object.
  EXPECT_EQ(page->OnDragOver(nullptr, 0, second), DROPEFFECT_COPY);
  EXPECT_EQ(page->dropZone, 2);
  const CPoint level = Centre(page->GetControl(int(Zone::RowControl(1, Zone::kLevel))));
  EXPECT_EQ(page->OnDragOver(nullptr, 0, level), DROPEFFECT_NONE);
  EXPECT_EQ(page->dropZone, 2);  // only a picker changes it
  EXPECT_EQ(page->OnDragOver(nullptr, 0, Centre(page->GetControl(int(Zone::RowControl(3, Zone::kSample))))),
            DROPEFFECT_COPY);
  EXPECT_EQ(page->dropZone, 4);
}

TEST_F(ZonePage, TuneToggleSwapsEncoderAndSemitoneStrip) {
  Zone* page = Open();
  ASSERT_NE(page, nullptr);
  // Gives the enabled states of a row as a pair: fine-tune encoder first, semitone strip second.
  auto enabled = [&](int zone) {
    return std::make_pair(page->GetControl(int(Zone::RowControl(zone, Zone::kFineTune)))->IsEnabled(),
                          page->GetControl(int(Zone::RowControl(zone, Zone::kSemitoneTune)))->IsEnabled());
  };
  EXPECT_EQ(enabled(1), std::make_pair(true, false));
  page->OnControlChange(Zone::RowControl(1, Zone::kTuneMode), 1);
  EXPECT_EQ(enabled(1), std::make_pair(false, true));
  EXPECT_EQ(enabled(0), std::make_pair(true, false));  // only that row
  // Mode 0 must restore the starting state, so the toggle works in both directions.
  page->OnControlChange(Zone::RowControl(1, Zone::kTuneMode), 0);
  EXPECT_EQ(enabled(1), std::make_pair(true, false));
}

}  // namespace
}  // namespace w26test
