// The pad editor's crossfade editor: note texts and drum names, the note changed by wheel and
// typing, the assign menu with its reports, the greyed state and a zone drag.
#include <QFontMetrics>
#include <string>
#include <vector>

#include "framework/CNode.h"
#include "controls/CPopupMenu.h"
#include "controls/CValueEdit.h"
#include "controls/CW26PadXFadeCtrl.h"
#include "ControlsSupport.h"

namespace {

using namespace ctltest;

struct PadXFadeTest : ViewFixture {
  CW26PadXFadeCtrl* pad = nullptr;
  void SetUp() override {
    ViewFixture::SetUp();
    pad = Add(new CW26PadXFadeCtrl(CRect(0, 0, 143, 72)));  // zone rows of (72 - 15) / 4 = 14
  }
  void TearDown() override {
    CPopupMenu::TrackHook() = nullptr;
    ViewFixture::TearDown();
  }
  CPoint At(int x, int y) { return pad->LocalToParent(CPoint(x, y)); }
};

TEST_F(PadXFadeTest, NoteTextsAndDrumNames) {
  struct Case {
    int note;
    const char* text;
    const char* drum;
  } cases[] = {
      {24, "24 / C 0", "GM=*"},        {25, "25 / C#0", "GM=Snare Roll"}, {36, "36 / C 1", "GM=BassDrum"},
      {87, "87 / Eb5", "GM=Op Surdo"}, {88, "88 / E 5", "GM=*"},          {0, "0 / C -2", "GM=*"},
      {127, "127 / G 8", "GM=*"},
  };
  for (const Case& c : cases) {
    pad->SetNoteValue(static_cast<unsigned char>(c.note));
    char buf[CControl::kValueTextSize] = {};
    pad->GetDisplayCharBuf(buf);
    EXPECT_STREQ(buf, c.text);
    EXPECT_STREQ(CW26PadXFadeCtrl::DrumName(c.note), c.drum);
  }
}

TEST_F(PadXFadeTest, NoteChangesByWheelAndTyping) {
  pad->SetNoteValue(1);
  pad->GetNote();
  EXPECT_FALSE(pad->HasNoteValueChanged());
  const CPoint field = At(20, 8);
  Move(field, 0);
  struct Step {
    int notches;  // positive: away from the user
    int note;
  } steps[] = {{1, 0}, {1, 0}, {-1, 1}, {-1, 2}};
  for (const Step& s : steps) {
    Wheel(field, s.notches);
    EXPECT_EQ(pad->GetNote(), s.note) << s.notches;
  }
  EXPECT_EQ(surface->Values(), (std::vector<int>{1, 1, 1, 1}));

  pad->SetNoteValue(200);
  EXPECT_TRUE(pad->HasNoteValueChanged());
  EXPECT_EQ(pad->GetNote(), 127);

  pad->SetValue(std::string("64"));  // no note box open: ignored
  EXPECT_EQ(pad->GetNote(), 127);
  Click(field);
  ASSERT_TRUE(view->IsEditOpen());
  EXPECT_EQ(view->GetValEdit()->GetID(), CW26PadXFadeCtrl::kNoteEditID);
  struct Typed {
    const char* text;
    int note;
  } typed[] = {{"64", 64}, {"-5", 0}, {"300", 127}, {"x", 0}};
  for (const Typed& t : typed) {
    pad->SetValue(std::string(t.text));
    EXPECT_EQ(pad->GetNote(), t.note) << t.text;
  }
  view->CloseValEdit();
}

// The note box opened by a click takes the mouse from the pad: once the pointer has gone
// elsewhere the note is no longer drawn in the colour of a pad under the pointer.
TEST_F(PadXFadeTest, TheNoteBoxEndsThePadsHover) {
  const CPoint field = At(20, 8);
  Move(field, 0);
  ASSERT_TRUE(pad->IsHover());
  Click(field);
  ASSERT_TRUE(view->IsEditOpen());
  view->CloseValEdit();
  Move(CPoint(250, 150), 0);  // outside the pad
  EXPECT_FALSE(pad->IsHover());
}

TEST_F(PadXFadeTest, AssignMenuReportsTheChoice) {
  CNode folder;
  const char* names[] = {"KICK", "SNARE", "HAT"};
  for (const char* n : names) {
    auto* child = new CNode();
    child->SetName(n);
    folder.AddChild(child);
  }
  pad->SetFolderNode(&folder);
  std::vector<std::string> outer, inner;
  UINT answer = 0;
  CPopupMenu::TrackHook() = [&](const CPopupMenu& menu, CPoint) {
    outer.clear(), inner.clear();
    for (const auto& item : menu.Items()) {
      outer.push_back(item.text);
      if (item.sub)
        for (const auto& s : item.sub->Items()) inner.push_back(s.text + "=" + std::to_string(s.id));
    }
    return answer;
  };
  struct Case {
    UINT answer;
    int reported;
    const char* sample;
  } cases[] = {{7, 9, "SNARE"}, {0, 2, ""}, {1, 3, ""}, {5, 7, ""}, {8, 10, "HAT"}};
  for (const Case& c : cases) {
    surface->changes.clear();
    answer = c.answer;
    const CPoint p = At(40, 15 + 14 * 2 + 3);  // zone 3
    view->OnRButtonDown(MK_RBUTTON, p);
    view->OnRButtonUp(0, p);
    ASSERT_FALSE(surface->changes.empty()) << c.answer;
    EXPECT_EQ(surface->changes.front(), (Change{pad->GetID(), c.reported})) << c.answer;
    EXPECT_EQ(pad->GetMenuZone(), 2);
    EXPECT_EQ(pad->GetSampleToAssign(), c.sample);
    EXPECT_EQ(pad->GetCurrentSample() != nullptr, c.sample[0] != 0);
  }
  EXPECT_EQ(outer,
            (std::vector<std::string>{"Assign..", "Search...", "Clear", "Audition ...", "Edit", "Properties ..."}));
  EXPECT_EQ(inner, (std::vector<std::string>{"KICK=6", "SNARE=7", "HAT=8"}));
  pad->SetFolderNode(nullptr);
}

// Playing, editing and showing the properties act on the zone's sample in the folder: for an
// empty zone, or one naming a sample the folder no longer holds, they show greyed (they did
// nothing when chosen).
TEST_F(PadXFadeTest, ZoneCommandsNeedTheZonesSample) {
  CNode folder;
  auto* kick = new CNode();
  kick->SetName("KICK");
  folder.AddChild(kick);
  pad->SetFolderNode(&folder);
  std::vector<bool> enabled;
  CPopupMenu::TrackHook() = [&](const CPopupMenu& menu, CPoint) -> UINT {
    enabled.clear();
    for (const char* text : {"Search...", "Clear", "Audition ...", "Edit", "Properties ..."})
      enabled.push_back(menu.FindItem(menu.FindID(text))->enabled);
    return 0;
  };
  struct Case {
    const char* sample;
    bool held;
  } cases[] = {{"KICK", true}, {"", false}, {"GONE", false}};
  for (const Case& c : cases) {
    pad->SetSampleName(2, c.sample);
    const CPoint p = At(40, 15 + 14 * 2 + 3);  // zone 3
    view->OnRButtonDown(MK_RBUTTON, p);
    view->OnRButtonUp(0, p);
    EXPECT_EQ(enabled, (std::vector<bool>{true, true, c.held, c.held, c.held})) << c.sample;
  }
  pad->SetFolderNode(nullptr);
}

// The menu takes the button's release (and the pointer while it is open): a command chosen
// from it ends the press, so the pad does not go on taking the mouse's moves as a drag and
// put up its zone hint where the pointer is no longer over it, left there once the pointer goes.
TEST_F(PadXFadeTest, AChosenZoneCommandEndsThePress) {
  const CPoint zone = At(40, 15 + 3);
  Move(zone, 0);
  ASSERT_NE(pad->GetValuePopup(), nullptr);
  for (UINT answer : {2u, 0u}) {  // Clear, then the menu closed without a command
    CPopupMenu::TrackHook() = [&](const CPopupMenu&, CPoint) {
      view->OnMouseLeaveView();
      return answer;
    };
    Move(zone, 0);
    view->OnRButtonDown(MK_RBUTTON, zone);
    EXPECT_EQ(view->GetPressedControl(), nullptr) << answer;
    Move(CPoint(250, 150), 0);  // outside the pad
    EXPECT_EQ(pad->GetValuePopup(), nullptr) << answer;
    view->OnMouseLeaveView();
    EXPECT_EQ(pad->GetValuePopup(), nullptr) << answer;
  }
}

TEST_F(PadXFadeTest, GreyedZonesTakeNoInput) {
  pad->SetZonesGreyed(true);
  bool asked = false;
  CPopupMenu::TrackHook() = [&](const CPopupMenu&, CPoint) {
    asked = true;
    return 0u;
  };
  const CPoint zone = At(40, 35);
  EXPECT_EQ(pad->PointToField(pad->ParentToLocal(zone)), CW26PadXFadeCtrl::eNone);
  Move(zone, 0);
  Down(zone);
  Move(CPoint(zone.x + 20, zone.y));
  Up(CPoint(zone.x + 20, zone.y));
  view->OnRButtonDown(MK_RBUTTON, zone);
  view->OnRButtonUp(0, zone);
  EXPECT_FALSE(asked);
  EXPECT_TRUE(surface->changes.empty());
  EXPECT_EQ(pad->PointToField(CPoint(5, 5)), CW26PadXFadeCtrl::eNoteField);
}

TEST_F(PadXFadeTest, ZoneDragReportsEachChange) {
  const CPoint at = At(13 + 20, 15 + 14 + 3);  // zone 2 (80, 20), on its low end
  Move(at, 0);
  char buf[CControl::kValueTextSize] = {};
  pad->GetValueString(buf);
  EXPECT_STREQ(buf, "(Zone 2) 20 - 80");
  Down(at);
  Move(CPoint(at.x + 5, at.y));
  Move(CPoint(at.x + 5, at.y));  // no change: no report
  Move(CPoint(at.x + 10, at.y));
  Up(CPoint(at.x + 10, at.y));
  EXPECT_EQ(pad->GetZoneData(1)->low, 30);
  EXPECT_EQ(surface->Values(), (std::vector<int>{0, 0, 0}));
}

TEST_F(PadXFadeTest, DrawsZoneBarsEdgesAndTheGreyedCover) {
  module.images[13971] = QImage(143, 72, QImage::Format_RGB32);
  module.images[13971].fill(qRgb(250, 250, 250));
  module.images[13972] = QImage(128, 13, QImage::Format_RGB32);
  module.images[13972].fill(qRgb(0, 180, 0));
  module.images[13974] = QImage(141, 55, QImage::Format_RGB32);
  module.images[13974].fill(qRgb(90, 90, 90));
  Fresh();
  pad = Add(new CW26PadXFadeCtrl(CRect(0, 0, 143, 72)));
  // Zone 2 (80, 20): the row from y 30, the bar from x 14 + 20 to 14 + 80, edges in blue.
  const int row = 20 + 16 + 14, left = 10 + 14;
  const QRgb edge = qRgb(32, 108, 184);
  EXPECT_EQ(Pixel(left + 20, row + 12), edge);
  EXPECT_EQ(Pixel(left + 50, row + 12), qRgb(0, 180, 0));
  EXPECT_EQ(Pixel(left + 80, row + 12), edge);
  EXPECT_EQ(Pixel(left + 90, row + 12), qRgb(250, 250, 250));
  EXPECT_EQ(Pixel(left + 10, row + 12), qRgb(250, 250, 250));
  pad->SetZonesGreyed(true);
  EXPECT_EQ(Pixel(left + 50, row + 12), qRgb(90, 90, 90));
  EXPECT_EQ(Pixel(10, row + 12), qRgb(250, 250, 250));  // one pixel left free
}

// No drum name, however long, reaches the pad's right edge: the last columns of the top row
// stay the pad's background.
TEST_F(PadXFadeTest, DrumNamesKeepClearOfThePadsEdge) {
  module.images[13971] = QImage(143, 72, QImage::Format_RGB32);
  module.images[13971].fill(qRgb(250, 250, 250));
  Fresh();
  pad = Add(new CW26PadXFadeCtrl(CRect(0, 0, 143, 72)));
  const int right = 10 + 143, top = 20;  // the pad's edge in the view
  for (int note = 25; note <= 87; ++note) {
    pad->SetNoteValue(static_cast<unsigned char>(note));
    const QImage img = view->Compose();
    for (int x = right - CW26PadXFadeCtrl::kNameMargin; x < right; ++x)
      for (int y = top + 1; y < top + 15; ++y)
        ASSERT_EQ(img.pixel(x, y) | 0xFF000000u, qRgb(250, 250, 250))
            << CW26PadXFadeCtrl::DrumName(note) << " at " << x - 10;
  }
}

// All pads show their drum names side by side: every name, the longest General MIDI names
// included, stands whole in one face and size (the same "GM" on every note; a face chosen per
// name drew the long ones condensed) and ends six pixels or more inside the pad's edge, that is
// four inside the light note field.
TEST_F(PadXFadeTest, DrumNamesShowWholeInOneFace) {
  module.images[13971] = QImage(143, 72, QImage::Format_RGB32);
  module.images[13971].fill(qRgb(250, 250, 250));
  Fresh();
  pad = Add(new CW26PadXFadeCtrl(CRect(0, 0, 143, 72)));
  const CRect name = pad->DrumNameRect();
  const int right = 10 + 143;  // the pad's edge in the view
  const QFontMetrics face(pad->DrumNameFont()->font);
  QImage firstPrefix;
  for (int note = 0; note <= 127; ++note) {
    SCOPED_TRACE(note);
    pad->SetNoteValue(static_cast<unsigned char>(note));
    const QString text = QString::fromLatin1(CW26PadXFadeCtrl::DrumName(note));
    EXPECT_LE(face.horizontalAdvance(text), name.Width()) << text.toStdString();
    const QImage img = view->Compose();
    const QImage prefix = img.copy(name.left, name.top, 12, name.Height());
    if (note == 0) firstPrefix = prefix;
    EXPECT_EQ(prefix, firstPrefix) << text.toStdString();
    for (int x = right - 6; x < right; ++x)
      for (int y = name.top; y < name.bottom; ++y)
        ASSERT_EQ(img.pixel(x, y) | 0xFF000000u, qRgb(250, 250, 250)) << text.toStdString() << " at " << x - 10;
  }
}

TEST(PadXFadeShort, ZoneUnderAPointOfAVeryShortControl) {
  CW26PadXFadeCtrl pad(CRect(0, 0, 143, 16));
  EXPECT_EQ(pad.PointToZone(CPoint(20, 15)), 0);
  EXPECT_EQ(pad.PointToZone(CPoint(20, 400)), 3);
}

}  // namespace
