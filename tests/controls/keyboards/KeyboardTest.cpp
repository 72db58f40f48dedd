// Piano keyboards and the note field: hit testing from the key geometry (inside and, under
// capture, outside the control), ranges and their texts, dragging range ends, auditioning,
// picking notes, the wheel, drag-over highlights, the drawn keys, and the note field's limits.
#include "controls/CKeyboardCtrl.h"
#include "controls/CNoteSelectCtrl.h"
#include "controls/CValuePopupWnd.h"
#include "controls/CW26Keyboard.h"
#include "ControlsSupport.h"

namespace {

using namespace ctltest;

// Older keyboard at surface (0,0)-(600,28): view (10,20). Newer at surface (0,40)-(700,76):
// view (10,60).
constexpr CPoint kOlderAt(10, 20);
constexpr CPoint kNewerAt(10, 60);

struct Keyboards : ViewFixture {
  CKeyboardCtrl* older = nullptr;
  CW26Keyboard* newer = nullptr;
  void SetUp() override {
    ViewFixture::SetUp();
    view->resize(800, 200);
    MakeKeyboards();
  }
  // Both keyboards anew, on a fresh surface.
  void MakeKeyboards() {
    Fresh();
    surface->SetBounds(CRect(10, 20, 800, 200));
    older = Add(new CKeyboardCtrl(CRect(0, 0, 600, 28)));
    newer = Add(new CW26Keyboard(CRect(0, 40, 700, 76)));
    older->SetDoPopup(false);
    newer->SetDoPopup(false);
  }
  // A C key (pitch class 0) of the older keyboard, lower part, in view coordinates.
  static CPoint OlderC(int key) { return kOlderAt + CPoint((key / 12) * 52 + 3 - 37, 22); }
  static CPoint NewerKey(int key) {
    const kbgeom::Span s = kbgeom::kNewer.lo[key % 12];
    return kNewerAt + CPoint((key / 12) * 63 + std::max(s.first, s.last) + 1, kbgeom::IsWhite(key % 12) ? 30 : 10);
  }
};

TEST_F(Keyboards, PointsMapToKeysByTheGeometryAndOutsidePointsToTheEdgeKeys) {
  struct Case {
    CPianoKeyboard* kb;
    int x, y, key;
  } cases[] = {
      {older, 0, 20, 9},       {older, 0, 5, 8},     {older, 15, 20, 12}, {older, 20, 5, 13},     {older, 24, 5, 14},
      {older, 28, 5, 15},      {older, 171, 20, 48}, {older, -50, 20, 9}, {older, 5000, 20, 115}, {newer, 0, 30, 0},
      {newer, 5, 10, 0},       {newer, 6, 10, 1},    {newer, 11, 10, 2},  {newer, 62, 30, 11},    {newer, 63, 30, 12},
      {newer, 7, 22, 1},       {newer, 7, 23, 0},    {newer, -9, 10, 0},  {newer, 699, 30, 127},  {newer, 378, 30, 72},
      {newer, 100000, 5, 127},
  };
  for (const Case& c : cases)
    EXPECT_EQ(c.kb->PointToNote(CPoint(c.x, c.y)), c.key) << (c.kb == older ? "older " : "newer ") << c.x << "," << c.y;
  EXPECT_EQ(CKeyboardCtrl::whiteNotebounds[5], CSize(37, 44));
  EXPECT_EQ(CW26Keyboard::loNotebounds[11], CSize(54, 57));
}

TEST_F(Keyboards, NoteNames) {
  struct Case {
    unsigned char note;
    const char* name;
  } cases[] = {{60, "C3"}, {21, "A-1"}, {0, "C-2"}, {127, "G8"}, {61, "C#3"}, {11, "B-2"}};
  for (const Case& c : cases) EXPECT_EQ(CPianoKeyboard::GetMappedString(c.note), c.name);
  EXPECT_FALSE(CPianoKeyboard::IsNoteWhite(61));
  EXPECT_TRUE(CPianoKeyboard::IsNoteWhite(64));
}

TEST_F(Keyboards, OlderRangesAreStoredBelowTheNotesAndShownAsNotes) {
  struct Case {
    int lo, hi;
    short lowEnd, highEnd;
    int loNote, hiNote;
    const char* text;
  } cases[] = {
      {36, 48, 24, 37, 36, 48, "36 - 48"}, {10, 20, 8, 9, 21, 21, "21"},     {0, 127, 8, 116, 21, 127, "127"},
      {60, 60, 48, 49, 60, 60, "60"},      {-128, -128, 8, 9, 21, 21, "21"}, {-1, 126, 8, 115, 21, 126, "21 - 126"},
  };
  for (const Case& c : cases) {
    older->SetRange(static_cast<char>(c.lo), static_cast<char>(c.hi));
    EXPECT_EQ(older->GetLowEnd(), c.lowEnd) << c.lo;
    EXPECT_EQ(older->GetHighEnd(), c.highEnd) << c.hi;
    EXPECT_EQ(older->GetLoRange(true), c.loNote) << c.lo;
    EXPECT_EQ(older->GetHiRange(true), c.hiNote) << c.hi;
    EXPECT_EQ(Text(older), c.text) << c.lo << " " << c.hi;
  }
}

TEST_F(Keyboards, NewerRangesKeepLowNotAboveHigh) {
  struct Step {
    int lo, hi;
    short lowEnd, highEnd;
    const char* text;
  } steps[] = {
      {-1, 64, 0, 64, "0"},    {10, -1, 10, 64, "10 - 64"}, {127, -1, 64, 64, "64"}, {-5, 0, 0, 1, "0"},
      {100, 50, 50, 50, "50"}, {5, 127, 5, 127, "127"},     {-1, -1, 5, 127, "127"},
  };
  for (const Step& s : steps) {
    newer->SetRange(static_cast<char>(s.lo), static_cast<char>(s.hi));
    EXPECT_EQ(newer->GetLowEnd(), s.lowEnd) << s.lo << " " << s.hi;
    EXPECT_EQ(newer->GetHighEnd(), s.highEnd) << s.lo << " " << s.hi;
    EXPECT_EQ(Text(newer), s.text) << s.lo << " " << s.hi;
  }
}

// The editor sets the range when another keygroup is chosen (a click on a drum program's
// keyboard, a typed end): the hint under the pointer shows the new range at once, where it
// kept the old one until the pointer moved.
// A hint open under the pointer shows the range set since (another keygroup made current), on
// either keyboard.
TEST_F(Keyboards, TheHintFollowsARangeSetFromOutside) {
  auto check = [&](auto* keys, CPoint over, char lo, char hi, const char* shown, char lo2, char hi2,
                   const char* shown2) {
    keys->SetDoPopup(true);
    keys->SetRange(lo, hi);
    Move(over, 0);
    ASSERT_NE(keys->GetValuePopup(), nullptr);
    EXPECT_EQ(keys->GetValuePopup()->GetText(), shown);
    keys->SetRange(lo2, hi2);
    EXPECT_EQ(keys->GetValuePopup()->GetText(), shown2);
  };
  check(newer, NewerKey(60), 35, 35, "35", 67, 67, "67");
  check(older, OlderC(60), 36, 48, "36 - 48", 40, 50, "40 - 50");
}

TEST_F(Keyboards, DraggingAnEndMovesAKeyPerFourPixelsAndAtLeastOne) {
  older->SetRange(36, 48);  // ends 24 and 37
  const CPoint p = OlderC(36);
  Down(p, MK_LBUTTON | MK_SHIFT);  // nearer the high end; Shift keeps it where it is
  EXPECT_EQ(older->GetDragMode(), 1);
  EXPECT_EQ(older->GetHighEnd(), 37);
  struct Step {
    int dx;  // from the click
    short high;
  } moves[] = {{3, 38}, {12, 40}, {7, 39}, {7, 39}, {-1, 37}};
  for (const Step& m : moves) {
    Move(p + CPoint(m.dx, 0));
    EXPECT_EQ(older->GetHighEnd(), m.high) << m.dx;
  }
  Up(p);
  EXPECT_EQ(older->GetDragMode(), 0);
  EXPECT_EQ(older->GetLowEnd(), 24);
  EXPECT_EQ(surface->changes.front(), (Change{0, 0}));
  EXPECT_EQ(surface->changes.back(), (Change{0, 1}));
  // The newer keyboard reports 1 while dragging and keeps low <= high.
  surface->changes.clear();
  newer->SetRange(60, 62);
  const CPoint q = NewerKey(60);
  Down(q, MK_LBUTTON | MK_SHIFT);
  EXPECT_EQ(newer->GetDragMode(), 2);
  Move(q + CPoint(20, 0));
  Move(q + CPoint(40, 0));
  EXPECT_EQ(newer->GetLowEnd(), 62);
  EXPECT_EQ(newer->GetHighEnd(), 62);
  Up(q);
  EXPECT_EQ(surface->Values(), (std::vector<int>{0, 1, 1}));
}

TEST_F(Keyboards, ACtrlDragDraggedOutsideTheControlStaysOnTheKeys) {
  Down(kOlderAt + CPoint(171, 20), MK_LBUTTON | MK_CONTROL);
  EXPECT_EQ(older->GetDragMode(), 3);
  EXPECT_EQ(older->GetLowEnd(), 48);
  EXPECT_EQ(older->GetHighEnd(), 49);
  for (CPoint far : {CPoint(-500, -300), CPoint(3000, 500)}) {
    Move(far, MK_LBUTTON);
    EXPECT_GE(older->GetLowEnd(), 8);
    EXPECT_LE(older->GetHighEnd(), 116);
    Text(older);
    view->Compose();
  }
  Up(CPoint(3000, 500));
  Down(NewerKey(40), MK_LBUTTON | MK_CONTROL);
  Move(CPoint(-800, 60));  // the range starts at key 0; the high end stays at least the old low end
  EXPECT_EQ(newer->GetLowEnd(), 0);
  EXPECT_EQ(newer->GetHighEnd(), 40);
  Move(CPoint(5000, 60));
  EXPECT_EQ(newer->GetHighEnd(), 127);
  Up(CPoint(5000, 60));
  view->Compose();
}

TEST_F(Keyboards, RightButtonAuditionsAndCtrlRightPicksANote) {
  const CPoint c3 = OlderC(48);
  view->OnRButtonDown(MK_RBUTTON | MK_CONTROL, c3);
  view->OnRButtonUp(0, c3);
  EXPECT_EQ(surface->Values(), (std::vector<int>{CPianoKeyboard::kNotePicked | 60, 1}));
  surface->changes.clear();
  view->OnRButtonDown(MK_RBUTTON, c3);
  EXPECT_TRUE(older->IsPlaying());
  EXPECT_EQ(older->GetPlayNote(), 60);
  EXPECT_EQ(Text(older), "C3");
  view->OnMouseMoveAt(MK_RBUTTON, c3 + CPoint(1, 0));  // same key: nothing
  view->OnMouseMoveAt(MK_RBUTTON, OlderC(60));         // C4
  view->OnRButtonUp(0, OlderC(60));
  EXPECT_FALSE(older->IsPlaying());
  EXPECT_EQ(surface->Values(), (std::vector<int>{2, 3, 2, 3}));
  // The newer keyboard picks by key, on Ctrl + right click and, in mode 1, on a left click.
  surface->changes.clear();
  view->OnRButtonDown(MK_RBUTTON | MK_CONTROL, NewerKey(60));
  view->OnRButtonUp(0, NewerKey(60));
  newer->SetMode(1);
  Click(NewerKey(61));
  Wheel(NewerKey(61), 3);  // ignored in mode 1
  EXPECT_EQ(surface->Values(),
            (std::vector<int>{CPianoKeyboard::kNotePicked | 60, 1, CPianoKeyboard::kNotePicked | 61, 1}));
  EXPECT_EQ(newer->GetHighEnd(), 127);
}

// A note auditioned with the right button ends with its note off however the other button
// goes, or the unit plays it on until the next left click on the keyboard.
TEST_F(Keyboards, AnAuditionEndsWithItsNoteOffWhateverTheOtherButtonDoes) {
  const CPoint c3 = OlderC(48), other = NewerKey(60);
  struct Case {
    const char* what;
    std::function<void()> buttons;
  } cases[] = {
      {"the left button held on another control, let go before the right one",
       [&] {
         view->OnLButtonDown(MK_LBUTTON, other);
         view->OnRButtonDown(MK_LBUTTON | MK_RBUTTON, c3);
         view->OnLButtonUp(MK_RBUTTON, c3);
         view->OnRButtonUp(0, c3);
       }},
      {"the left button pressed on another control meanwhile",
       [&] {
         view->OnRButtonDown(MK_RBUTTON, c3);
         view->OnLButtonDown(MK_LBUTTON | MK_RBUTTON, other);
         view->OnLButtonUp(MK_RBUTTON, other);
         view->OnRButtonUp(0, other);
       }},
      {"the window losing the mouse to a box",
       [&] {
         view->OnRButtonDown(MK_RBUTTON, c3);
         view->OnActive(false);
         view->OnActive(true);
       }},
  };
  for (const Case& c : cases) {
    MakeKeyboards();
    c.buttons();
    std::vector<int> notes;
    for (const Change& ch : surface->changes)
      if (ch.id == older->GetID() && (ch.value == CPianoKeyboard::kNoteOn || ch.value == CPianoKeyboard::kNoteOff))
        notes.push_back(ch.value);
    EXPECT_EQ(notes, (std::vector<int>{CPianoKeyboard::kNoteOn, CPianoKeyboard::kNoteOff})) << c.what;
    EXPECT_FALSE(older->IsPlaying()) << c.what;
  }
}

TEST_F(Keyboards, TheWheelMovesTheNearerEndWithinTheKeys) {
  older->SetRange(36, 48);  // 24, 37
  struct Step {
    CPianoKeyboard* kb;
    CPoint at;
    int notches;
    UINT flags;
    short low, high;
  } steps[] = {
      {older, OlderC(24), 1, 0, 25, 37},
      {older, OlderC(36), 2, 0, 25, 39},
      {older, OlderC(24), 20, 0, 25, 39},         // would pass the high end: not stored
      {older, OlderC(24), -200, MK_SHIFT, 8, 9},  // both ends, held to the keys
      {older, OlderC(96), 200, MK_CONTROL, 115, 116},
  };
  for (const Step& s : steps) {
    Move(s.at, 0);
    view->OnMouseWheel(s.flags, static_cast<short>(s.notches * 120), s.at);
    EXPECT_EQ(s.kb->GetLowEnd(), s.low) << s.notches;
    EXPECT_EQ(s.kb->GetHighEnd(), s.high) << s.notches;
  }
  newer->SetRange(100, 126);
  Move(NewerKey(120), 0);
  view->OnMouseWheel(0, 5 * 120, NewerKey(120));
  EXPECT_EQ(newer->GetHighEnd(), 127);
  EXPECT_EQ(Text(newer), "127");
  newer->SetRange(0, 10);
  Move(NewerKey(1), 0);
  view->OnMouseWheel(0, -3 * 120, NewerKey(1));
  EXPECT_EQ(newer->GetLowEnd(), 0);
}

TEST_F(Keyboards, DragOverHighlightsAKeyUntilTheItemLeaves) {
  older->OnDragOver(OlderC(48));
  EXPECT_EQ(Text(older), "C3 - 60");
  EXPECT_EQ(older->GetHighlightNote(), 48);
  older->OnDragOver(CPoint(-100, 0));
  EXPECT_EQ(older->GetHighlightNote(), 0);
  newer->OnDragOver(NewerKey(61));
  EXPECT_EQ(Text(newer), "C#3 - 61");
  newer->OnDragOver(CPoint(-100, 0));
  EXPECT_EQ(newer->GetHighlightNote(), -1);
  // Ctrl over a key names it.
  Move(OlderC(48), MK_CONTROL);
  EXPECT_EQ(Text(older), "C3");
}

TEST_F(Keyboards, DrawnKeysAgreeWithTheKeysTheyHit) {
  newer->SetRange(0, 127);  // nothing out of range
  const QImage img = view->Compose();
  int checked = 0;
  for (int y : {5, 15, 21, 30, 34})
    for (int x = 0; x < 672; ++x) {  // up to key 127
      const QColor c(img.pixel(kNewerAt.x + x, kNewerAt.y + y));
      const bool white = CPianoKeyboard::IsNoteWhite(static_cast<unsigned char>(newer->PointToNote(CPoint(x, y))));
      EXPECT_EQ(c.lightness() > 100, white) << x << "," << y;
      ++checked;
    }
  EXPECT_EQ(checked, 5 * 672);
  // Out of range keys are dimmed; the highlight shows on its key.
  older->SetRange(36, 48);
  newer->OnDragOver(NewerKey(64));
  const QImage after = view->Compose();
  EXPECT_LT(QColor(after.pixel(OlderC(12).x, OlderC(12).y)).lightness(), 200);
  EXPECT_GT(QColor(after.pixel(OlderC(36).x, OlderC(36).y)).lightness(), 200);
  EXPECT_EQ(Opaque(after.pixel(NewerKey(64).x, NewerKey(64).y)), qRgb(255, 190, 40));
  EXPECT_GT(QColor(after.pixel(NewerKey(65).x, NewerKey(65).y)).lightness(), 200);
}

TEST_F(Keyboards, TheNoteFieldKeepsItsLimits) {
  auto* note = Add(new CNoteSelectCtrl(CRect(0, 100, 40, 116), true, 0));
  const CPoint at(30, 128);
  for (int v : {5, -20}) {
    note->SetValue(v);
    EXPECT_EQ(note->GetValue(), 21);
  }
  EXPECT_EQ(note->GetMappedString(), "A-1");
  note->SetValue(200);
  EXPECT_EQ(note->GetValue(), 127);
  note->SetValue(60);
  Down(at);
  for (int dx : {5, 8, 14, 9}) Move(at + CPoint(dx, 0));  // +5, +3, +6, -5 from the last
  Up(at);
  EXPECT_EQ(note->GetValue(), 61);
  EXPECT_EQ(surface->Values(), (std::vector<int>{61, 62, 61}));
  surface->changes.clear();
  Move(at, 0);
  Wheel(at, 1);  // a notch away lowers
  Wheel(at, -3);
  EXPECT_EQ(surface->Values(), (std::vector<int>{60, 63}));
  // A field that is not editable stays put; a bound one goes down to 0 and opens the edit box.
  auto* fixed = Add(new CNoteSelectCtrl(CRect(50, 100, 90, 116), false, 0));
  Down(CPoint(80, 128));
  Move(CPoint(100, 128));
  Up(CPoint(100, 128));
  EXPECT_EQ(fixed->GetValue(), 21);
  Param p(CParamVal(static_cast<unsigned char>(0)), 0, 127);
  fixed->SetParameter(&p.param);
  EXPECT_EQ(fixed->GetValue(), 0);
  Down(CPoint(80, 128));
  EXPECT_TRUE(view->IsEditOpen());
  view->CloseValEdit();
  // The theme's colour string gives the text colour; a broken or missing one the default.
  module.strings[700] = "IDC(255000000)";
  module.strings[701] = "IDC(25";
  EXPECT_EQ(Add(new CNoteSelectCtrl(CRect(0, 120, 40, 136), true, 700))->GetTextColour(), RGB(255, 0, 0));
  EXPECT_EQ(Add(new CNoteSelectCtrl(CRect(0, 140, 40, 156), true, 701))->GetTextColour(),
            CNoteSelectCtrl::kDefaultColour);
  EXPECT_EQ(Add(new CNoteSelectCtrl(CRect(0, 160, 40, 176), true, 702))->GetTextColour(),
            CNoteSelectCtrl::kDefaultColour);
}

}  // namespace
