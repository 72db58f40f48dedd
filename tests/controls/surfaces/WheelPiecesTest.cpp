// Wheel events of the window system in pieces smaller than a notch (touchpads, high-resolution
// wheels) and sideways: every control moves exactly as the same turn made of whole notches
// would move it, and sends the same values.
#include <gtest/gtest.h>

#include <QApplication>
#include <QWheelEvent>
#include <functional>
#include <string>
#include <vector>

#include "controls/CCombo.h"
#include "controls/CContinousEncoder.h"
#include "controls/CEditCtrl.h"
#include "controls/CKeyboardCtrl.h"
#include "controls/CNoteSelectCtrl.h"
#include "controls/CPotControl.h"
#include "controls/CRotaryEncoder.h"
#include "controls/CSlider.h"
#include "controls/CW26PadXFadeCtrl.h"
#include "ControlsSupport.h"

namespace {

using namespace ctltest;

// A table of controls is crossed with a table of wheel turns. For each pair, Run puts a new
// control in the view, rests the pointer on it, sends the events and returns the values the
// surface received with the value the control ends on. It is run twice, once with the whole
// notches and once with the pieces, and the two results must match. A second test covers turns
// split between two controls or interrupted by an open edit box.
char* kEntries[] = {const_cast<char*>("ONE"), const_cast<char*>("TWO"), const_cast<char*>("THREE"),
                    const_cast<char*>("FOUR"), const_cast<char*>("FIVE")};

// One kind of control: how it is made, where the pointer rests (local), and what it shows.
struct Kind {
  const char* name;
  // Called anew for each run, so a control never starts with the value or the part of a notch that
  // an earlier run left in it.
  std::function<CControl*()> make;
  CPoint local;
  // Casts without a check to the class its own row makes, so make and shown have to be changed
  // together.
  std::function<int(CControl*)> shown;
};

// Where a row sets a starting value, it lies away from the ends of the range, so a turn either way
// has room to change it. A control already at its limit could fail the check that whole notches
// send something.
std::vector<Kind> Kinds() {
  return {
      {"pot",
       [] {
         auto* pot = new CPotControl(CRect(0, 0, 28, 28), 0, 127, 0);
         pot->SetDoPopup(false);
         pot->SetValue(64);
         return pot;
       },
       CPoint(14, 14), [](CControl* c) { return static_cast<CPotControl*>(c)->GetOutput(); }},
      {"pot with a wide range",  // two notches at once move sixteen units, two apart only two
       [] {
         auto* pot = new CParamPotControl(CRect(0, 0, 28, 28), 0, 400, 0);
         pot->SetValue(200);
         return pot;
       },
       CPoint(14, 14), [](CControl* c) { return static_cast<CPotControl*>(c)->GetOutput(); }},
      {"slider",
       [] {
         auto* s = new CSlider(CRect(0, 0, 20, 120), 0, 127, 1, true);
         s->SetValue(64);
         return s;
       },
       CPoint(10, 60), [](CControl* c) { return static_cast<CSlider*>(c)->GetOutput(); }},
      {"combo",
       [] {
         auto* combo = new CCombo(CRect(0, 0, 60, 14), kEntries, 5, false, 0);
         // The middle one of the five entries, leaving two on each side for the two-notch turns.
         combo->SetValue(2);
         return combo;
       },
       CPoint(30, 7), [](CControl* c) { return static_cast<int>(static_cast<CCombo*>(c)->GetSelection()); }},
      {"value field",
       [] {
         auto* field = new CEditCtrl(CRect(0, 0, 40, 14), true, 0, true);
         field->SetMinMax(0, 100);
         field->SetValue(50);
         return field;
       },
       CPoint(20, 7), [](CControl* c) { return static_cast<CEditCtrl*>(c)->GetValue(); }},
      {"note field", [] { return new CNoteSelectCtrl(CRect(0, 0, 40, 16), true, 0); }, CPoint(20, 8),
       [](CControl* c) { return static_cast<CNoteSelectCtrl*>(c)->GetValue(); }},
      {"keyboard",
       [] {
         auto* kb = new CKeyboardCtrl(CRect(0, 0, 600, 28));
         kb->SetDoPopup(false);
         kb->SetRange(36, 60);
         return kb;
       },
       CPoint(200, 22),
       [](CControl* c) {
         auto* kb = static_cast<CKeyboardCtrl*>(c);
         // Packs both ends of the range into one int, so a change to either shows: 36 and 60 give
         // 36060.
         return kb->GetLowEnd() * 1000 + kb->GetHighEnd();
       }},
      {"pad note",
       [] {
         auto* pad = new CW26PadXFadeCtrl(CRect(0, 0, 143, 72));
         pad->SetNoteValue(60);
         return pad;
       },
       CPoint(20, 8), [](CControl* c) { return static_cast<int>(static_cast<CW26PadXFadeCtrl*>(c)->GetNote()); }},
      {"data wheel", [] { return new CRotaryEncoder(CRect(0, 0, 60, 60), 0); }, CPoint(30, 28),
       [](CControl* c) { return static_cast<CRotaryEncoder*>(c)->GetPosition(); }},
      {"endless encoder", [] { return new CContinousEncoder(CRect(0, 0, 30, 34), 0, 16, CRect(), false); },
       CPoint(15, 15), [](CControl* c) { return static_cast<CContinousEncoder*>(c)->GetPosition(); }},
  };
}

// A turn in pieces and the whole notches (each one event) it amounts to.
struct Swipe {
  const char* name;
  std::vector<QPoint> pieces;
  // Signed, positive for a turn away. One entry is one event, so {-2} and {-1, -1} are different
  // turns: the pot with a wide range moves further for two notches at once than for two apart. An
  // empty list means nothing may move or be sent.
  std::vector<int> notches;
};

std::vector<QPoint> Times(int n, QPoint piece) { return std::vector<QPoint>(n, piece); }
std::vector<QPoint> Join(std::vector<QPoint> a, const std::vector<QPoint>& b) {
  a.insert(a.end(), b.begin(), b.end());
  return a;
}

// Pieces add up to a notch at 120, and what is left over counts on: 200 gives one notch and keeps
// 80, which the next 40 completes. A change of direction drops what was gathered: 60, -60, -60 is
// one notch toward, though the plain sum is just -60. A mainly sideways turn counts for nothing,
// even where its vertical parts add up to 160, as in the wobble row.
const std::vector<Swipe>& Swipes() {
  static const std::vector<Swipe> swipes = {
      {"a notch away", {QPoint(0, 120)}, {1}},
      {"two notches in one event", {QPoint(0, -240)}, {-2}},
      {"touchpad, one notch away in eighths", Times(8, QPoint(0, 15)), {1}},
      {"touchpad, one notch toward in fifteenths", Times(15, QPoint(0, -8)), {-1}},
      {"touchpad, two notches toward", Times(16, QPoint(0, -15)), {-1, -1}},
      {"high-resolution wheel", Join(Times(3, QPoint(0, 40)), Times(4, QPoint(0, 30))), {1, 1}},
      {"mixed pieces", {QPoint(0, 40), QPoint(0, 15), QPoint(0, 15), QPoint(0, 50)}, {1}},
      {"less than a notch", {QPoint(0, 60)}, {}},
      {"less than a notch toward", Times(7, QPoint(0, -15)), {}},
      {"a piece larger than a notch", {QPoint(0, 200), QPoint(0, 40)}, {1, 1}},
      {"back the other way", {QPoint(0, 60), QPoint(0, -60), QPoint(0, -60)}, {-1}},
      {"sideways", {QPoint(120, 0), QPoint(-120, 0)}, {}},
      {"sideways with a wobble", Times(16, QPoint(-45, 10)), {}},
  };
  return swipes;
}

struct WheelPieces : ViewFixture {
  // One wheel event of the window system at a view point (the view is not scrolled).
  bool Turn(CPoint at, QPoint angle) {
    const QPointF local(at.x, at.y);
    // The pixel delta is left empty, so the turn is carried by the angle alone, in Qt's unit of
    // 120 to a notch.
    QWheelEvent e(local, view->viewport()->mapToGlobal(local), QPoint(), angle, Qt::NoButton, Qt::NoModifier,
                  Qt::NoScrollPhase, false);
    // Delivered before the call returns, so the caller can check values right after a turn.
    QApplication::sendEvent(view->viewport(), &e);
    return e.isAccepted();
  }
  // What a fresh control of this kind sends and then shows after these wheel events.
  std::pair<std::vector<int>, int> Run(const Kind& kind, const std::vector<QPoint>& events) {
    Fresh();
    CControl* c = Add(kind.make());
    const CPoint at = c->LocalToParent(kind.local);
    Move(at, 0);
    // Pieces too small to move anything, and sideways ones, must be accepted too; an ignored wheel
    // event is passed on to the parent widget.
    for (const QPoint& angle : events) EXPECT_TRUE(Turn(at, angle)) << "the wheel also went to the view's parent";
    return {surface->Values(), kind.shown(c)};
  }
};

TEST_F(WheelPieces, EveryControlMovesAsTheSameTurnInWholeNotchesWould) {
  for (const Kind& kind : Kinds()) {
    for (const Swipe& swipe : Swipes()) {
      std::vector<QPoint> whole;
      // Each entry becomes a single event, so -2 is sent as one angle of -240.
      for (int n : swipe.notches) whole.push_back(QPoint(0, n * 120));
      const auto notched = Run(kind, whole);
      // For a swipe short of a notch the first run sent no events, so this one is compared with an
      // untouched control.
      const auto pieces = Run(kind, swipe.pieces);
      EXPECT_EQ(pieces.first, notched.first) << kind.name << ", " << swipe.name << ": values sent";
      EXPECT_EQ(pieces.second, notched.second) << kind.name << ", " << swipe.name << ": value shown";
      // The comparison means something: a whole notch moves each of these controls.
      if (!swipe.notches.empty()) {
        EXPECT_FALSE(notched.first.empty()) << kind.name << ", " << swipe.name;
      }
    }
  }
}

// The amounts are chosen so that a remainder wrongly kept would complete a notch and change a
// value.
TEST_F(WheelPieces, PiecesGatheredOverOneControlNeverMoveAnother) {
  auto* left = Add(new CEditCtrl(CRect(0, 0, 40, 14), true, 0, true));
  auto* right = Add(new CEditCtrl(CRect(60, 0, 100, 14), true, 0, true));
  left->SetMinMax(0, 100);
  right->SetMinMax(0, 100);
  left->SetValue(50);
  right->SetValue(50);
  const CPoint overLeft = left->LocalToParent(CPoint(20, 7)), overRight = right->LocalToParent(CPoint(20, 7));
  Move(overLeft, 0);
  // Six pieces make -90 over each field. Neither reaches a notch, but a sum shared by the two
  // would be -180 and move the right one.
  for (int i = 0; i < 6; ++i) Turn(overLeft, QPoint(0, -15));
  Move(overRight, 0);
  for (int i = 0; i < 6; ++i) Turn(overRight, QPoint(0, -15));
  EXPECT_EQ(left->GetValue(), 50);
  EXPECT_EQ(right->GetValue(), 50);
  EXPECT_TRUE(surface->changes.empty());
  // Nor does a turn made while an edit box was open count afterwards.
  left->OpenValueEdit(CRect(0, 30, 40, 46), false);
  ASSERT_TRUE(view->IsEditOpen());
  // Another -90 over the right field while the left one's edit box is open.
  for (int i = 0; i < 6; ++i) Turn(overRight, QPoint(0, -15));
  left->CloseValueEdit();
  // These two add -30. With either the -90 from before the box opened or the -90 from while it was
  // open, that would make a full notch, so the value staying at 50 shows that both were dropped.
  Turn(overRight, QPoint(0, -15));
  Turn(overRight, QPoint(0, -15));
  EXPECT_EQ(right->GetValue(), 50);
  // The -30 since the box closed does count: with these -90 it makes -120, one notch toward, which
  // raises the field by one.
  for (int i = 0; i < 6; ++i) Turn(overRight, QPoint(0, -15));
  EXPECT_EQ(right->GetValue(), 51);
  // One value in the whole test, so opening and closing the edit box sent nothing either.
  EXPECT_EQ(surface->Values(), std::vector<int>{51});
}

}  // namespace
