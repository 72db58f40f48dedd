// Controls driven through the surface view without a window: ids, hit testing, hover,
// capture, wheel, parameter binding, the in-place edit box, timers and what happens when
// controls and surfaces go away.
#include <gtest/gtest.h>

#include <QApplication>
#include <QFocusEvent>
#include <QKeyEvent>

#include "controls/CDIB.h"
#include "framework/CParameterList.h"
#include "controls/CValueEdit.h"
#include "controls/CValuePopupWnd.h"
#include "ControlsSupport.h"

namespace {

using namespace ctltest;

// The fixture runs the view without a window of the program around it: one visible surface covers
// the whole 200 x 100 client area, so surface and view coordinates agree unless a test adds or
// moves surfaces. Tests call the view's mouse handlers directly and read what the recording
// surface and controls noted.
struct View : ::testing::Test {
  CSurfaceContainer view;
  RecordingSurface* surface = nullptr;
  void SetUp() override {
    view.Create(nullptr, CRect(0, 0, 200, 100), "test", CComCtrls::LibraryModule(), nullptr, 0, false);
    view.resize(200, 100);
    view.show();
    // Mouse moves are ignored while the view is inactive, so hover tests would see nothing without
    // this call.
    view.OnActive(true);
    surface = new RecordingSurface(&view, CRect(0, 0, 200, 100), 0, true);
    // Constructing a surface with the view does not register it; it takes part in routing only
    // after this call.
    view.AddSurface(surface);
  }
  // The control belongs to the surface from here on and is deleted with it, so the returned
  // pointer must not be used after that surface has gone.
  TestControl* Add(CRect r, RecordingSurface* s = nullptr) {
    auto* c = new TestControl(r);
    (s ? s : surface)->AddControl(c);
    return c;
  }
  void Click(CPoint p) {
    view.OnLButtonDown(MK_LBUTTON, p);
    view.OnLButtonUp(0, p);
  }
};

TEST_F(View, ControlsAreNumberedInOrderAndIdZeroIsNeverHandedOut) {
  // For a null control the call adds nothing and returns the index of the last control: -1 on an
  // empty surface, and 1 further down when two exist.
  EXPECT_EQ(surface->AddControl(nullptr), -1);
  TestControl* a = Add(CRect(0, 0, 10, 10));
  TestControl* b = Add(CRect(10, 0, 20, 10));
  EXPECT_EQ(a->GetID(), 0u);
  EXPECT_EQ(b->GetID(), 1u);
  EXPECT_EQ(surface->AddControl(nullptr), 1);
  // The first control does have id 0, but looking up 0 finds nothing, so only the second control
  // can be reached by its id here.
  EXPECT_EQ(surface->GetControl(0), nullptr);
  EXPECT_EQ(surface->GetControl(1), b);
  EXPECT_EQ(surface->GetControl(2), nullptr);
  EXPECT_EQ(surface->GetControl(-1), nullptr);
  EXPECT_EQ(b->GetLastValue(), CControl::kNoValue);
  EXPECT_STREQ(b->GetValueText(), "---");
}

TEST_F(View, BoundsMoveIntoViewCoordinatesAndHitTestingSkipsDisabledControls) {
  auto* lower = new RecordingSurface(&view, CRect(0, 50, 200, 100), 0, true);
  view.AddSurface(lower);
  TestControl* top = Add(CRect(0, 0, 50, 20), lower);
  TestControl* under = Add(CRect(0, 0, 50, 20), lower);
  // Adding a control shifts its rectangle by the corner of the surface, here by 50 rows.
  EXPECT_EQ(top->GetBounds(), CRect(0, 50, 50, 70));
  // The first surface holds every point of the view: it decides, even where it has nothing.
  EXPECT_EQ(view.CtrlHitTest(CPoint(10, 60)), nullptr);
  // With the first surface cut to the upper half, the point (10,60) belongs to the second one
  // alone.
  surface->SetBounds(CRect(0, 0, 200, 50));
  EXPECT_EQ(view.CtrlHitTest(CPoint(10, 60)), top);
  top->Enable(false);
  // Both controls cover the same area. The one added first wins while it is enabled; once disabled
  // it no longer hides the other.
  EXPECT_EQ(view.CtrlHitTest(CPoint(10, 60)), under);
  lower->SetVisible(false);
  // An invisible surface is left out of hit testing, even with an enabled control under the point.
  EXPECT_EQ(view.CtrlHitTest(CPoint(10, 60)), nullptr);
}

TEST_F(View, HoverFollowsThePointerAndAPressedControlKeepsTheMouse) {
  TestControl* a = Add(CRect(0, 0, 50, 50));
  TestControl* b = Add(CRect(100, 0, 150, 50));
  view.OnMouseMoveAt(0, CPoint(10, 10));
  EXPECT_EQ(a->enters, 1);
  EXPECT_TRUE(a->IsHover());
  EXPECT_EQ(view.GetControlWithMouse(), a);
  // Pressed: moves go to the pressed control, hover does not change.
  view.OnLButtonDown(MK_LBUTTON, CPoint(10, 10));
  EXPECT_EQ(view.GetPressedControl(), a);
  view.OnMouseMoveAt(MK_LBUTTON, CPoint(120, 10));
  // While a is pressed it receives the moves wherever the pointer is, and b must not notice that
  // the pointer is over it.
  EXPECT_EQ(b->enters, 0);
  EXPECT_EQ(a->moves.back(), CPoint(120, 10));
  view.OnLButtonUp(0, CPoint(120, 10));
  EXPECT_EQ(a->ups, 1);
  EXPECT_EQ(a->leaves, 1);  // released away from it: hover dropped
  EXPECT_EQ(view.GetControlWithMouse(), nullptr);
  // The release dropped the hover of a but did not enter b, although the pointer was there; the
  // next move without a button does that.
  view.OnMouseMoveAt(0, CPoint(120, 10));
  EXPECT_EQ(b->enters, 1);
  view.OnMouseLeaveView();
  EXPECT_EQ(b->leaves, 1);
  // Moves are ignored while the editor is inactive.
  view.OnActive(false);
  view.OnMouseMoveAt(0, CPoint(10, 10));
  EXPECT_EQ(a->enters, 1);
}

TEST_F(View, RightClickOnAControlThatDoesNotWantItStillPressesIt) {
  TestControl* a = Add(CRect(0, 0, 50, 50));
  a->wantsRight = false;
  view.OnRButtonDown(MK_RBUTTON, CPoint(5, 5));
  // The unwanted right click does not reach its handler, yet the control becomes the pressed one,
  // so its release must be delivered too.
  EXPECT_TRUE(a->rightClicks.empty());
  EXPECT_EQ(view.GetPressedControl(), a);
  view.OnRButtonUp(0, CPoint(5, 5));
  EXPECT_EQ(a->ups, 1);  // right-button up falls back to left-button up
  a->wantsRight = true;
  view.OnRButtonDown(MK_RBUTTON, CPoint(6, 6));
  ASSERT_EQ(a->rightClicks.size(), 1u);
  EXPECT_EQ(a->rightClicks[0], CPoint(6, 6));
}

// A control that logs what reaches it as "name:L+" (left press), "L-", "R+", "R-" and "move".
class PressLog : public CControl {
 public:
  // The log is borrowed, not owned, and has to outlive the control. Two controls write into one
  // log, so the order between them can be checked.
  PressLog(CRect r, std::string name, std::vector<std::string>* log) : CControl(r), mName(name), mpLog(log) {}
  void OnLeftClick(UINT, CPoint) override { Note("L+"); }
  void OnRightClick(UINT, CPoint) override { Note("R+"); }
  void OnLeftButtonUp(CPoint) override { Note("L-"); }
  // Both release handlers are overridden so that they stay apart in the log; a right release could
  // otherwise end up as a left one, as it does for a control that does not handle it.
  void OnRightButtonUp(CPoint) override { Note("R-"); }
  void OnMouseMove(UINT, CPoint) override { Note("move"); }

 private:
  void Note(const char* what) { mpLog->push_back(mName + ":" + what); }
  std::string mName;
  std::vector<std::string>* mpLog;
};

// Every press of a control ends in one release, by the handler of the button that pressed it,
// whatever the other button does meanwhile and also when the release never comes because the
// window lost the mouse (a box of the program popped up, the window went away).
TEST_F(View, EveryPressEndsInOneReleaseOfItsOwnButton) {
  enum Act { LDown, LUp, RDown, RUp, Deactivate, Activate, Hover };
  struct Step {
    // The position is unused by Deactivate and Activate, which act on the whole view.
    Act act;
    CPoint at;
  };
  // The third point lies under neither control, so a press there has nothing to hold.
  const CPoint a(10, 10), b(110, 10), ground(70, 80);
  struct Case {
    const char* what;
    std::vector<Step> steps;
    std::vector<std::string> log;
  } cases[] = {
      {"right on A, then left on B", {{RDown, a}, {LDown, b}, {LUp, b}, {RUp, b}}, {"A:R+", "A:R-", "B:L+", "B:L-"}},
      {"right on A, then left on the ground",
       {{RDown, a}, {LDown, ground}, {LUp, ground}, {RUp, ground}},
       {"A:R+", "A:R-"}},
      {"left on A, right on B, left let go first",
       {{LDown, a}, {RDown, b}, {LUp, b}, {RUp, b}},
       {"A:L+", "A:L-", "B:R+", "B:R-"}},
      {"left on A, the window loses the mouse, then the pointer comes back over B without a button",
       {{LDown, a}, {Deactivate, a}, {Activate, a}, {Hover, b}},
       {"A:L+", "A:L-", "B:move"}},
      {"right on A, the window loses the mouse", {{RDown, a}, {Deactivate, a}}, {"A:R+", "A:R-"}},
  };
  std::vector<std::string> log;
  // Take the third case: the right press on B first ends A's left press with L-, then presses B
  // with R+. The left release that follows finds no left press any more and logs nothing, and the
  // right release ends B with R-. In the first case the roles of the buttons are swapped and the
  // late right release is the silent one.
  for (const Case& c : cases) {
    log.clear();
    // Deleting the surface removes the A and B of the previous case, so that no press, hover or
    // control is carried over into the next one.
    delete surface;
    surface = new RecordingSurface(&view, CRect(0, 0, 200, 100), 0, true);
    view.AddSurface(surface);
    surface->AddControl(new PressLog(CRect(0, 0, 50, 50), "A", &log));
    surface->AddControl(new PressLog(CRect(100, 0, 150, 50), "B", &log));
    // A case may end with the view inactive, as the last one does, so each case activates it
    // before its steps.
    view.OnActive(true);
    for (const Step& s : c.steps) {
      switch (s.act) {
        case LDown: view.OnLButtonDown(MK_LBUTTON, s.at); break;
        case LUp: view.OnLButtonUp(0, s.at); break;
        case RDown: view.OnRButtonDown(MK_RBUTTON, s.at); break;
        case RUp: view.OnRButtonUp(0, s.at); break;
        case Deactivate: view.OnActive(false); break;
        case Activate: view.OnActive(true); break;
        case Hover: view.OnMouseMoveAt(0, s.at); break;
      }
    }
    EXPECT_EQ(log, c.log) << c.what;
    // A correct log is not enough: the view must also have forgotten the pressed control, or the
    // next move would still go to it.
    EXPECT_EQ(view.GetPressedControl(), nullptr) << c.what;
  }
}

// A control whose press opens a box of the program: the view loses the mouse inside the
// press's handler and has it back when the box is answered.
class OpensABox : public CControl {
 public:
  OpensABox(CRect r, CSurfaceContainer* view, std::vector<std::string>* log) : CControl(r), mpView(view), mpLog(log) {}
  // The loss and the return of activity both happen inside this handler, as they would around a
  // modal box. The entry written between them shows whether the release was delivered too early,
  // in the middle of the press.
  void OnLeftClick(UINT, CPoint) override {
    mpLog->push_back("press");
    mpView->OnActive(false);
    mpLog->push_back("box answered");
    mpView->OnActive(true);
  }
  void OnLeftButtonUp(CPoint) override { mpLog->push_back("release"); }

 private:
  CSurfaceContainer* mpView;
  std::vector<std::string>* mpLog;
};

// The box took the release: the press ends once its handler has returned, never inside it,
// where the release's own work (a second reload of what the press reloaded) would run inside
// the press's.
TEST_F(View, APressWhoseOwnBoxTookTheReleaseEndsAfterItsHandler) {
  std::vector<std::string> log;
  surface->AddControl(new OpensABox(CRect(0, 0, 50, 50), &view, &log));
  view.OnLButtonDown(MK_LBUTTON, CPoint(10, 10));
  // A release after \"box answered\" shows that the view kept it back while the handler was
  // running. No button-up is sent in this test, so the release can only come from the loss of
  // activity.
  EXPECT_EQ(log, (std::vector<std::string>{"press", "box answered", "release"}));
  EXPECT_EQ(view.GetPressedControl(), nullptr);
}

// The wheel prefers a control that wants it. A hover control that does not want it is passed over
// for the claimer, but still gets the step if there is no claimer.
TEST_F(View, WheelGoesToTheHoverControlOrTheClaimer) {
  TestControl* wheel = Add(CRect(0, 0, 20, 20));
  TestControl* plain = Add(CRect(50, 0, 70, 20));
  plain->wantsWheel = false;
  view.OnMouseWheel(0, 120, CPoint(60, 10));  // no hover yet, no claimer
  EXPECT_TRUE(plain->wheel.empty());
  view.OnMouseMoveAt(0, CPoint(60, 10));
  view.OnMouseWheel(0, 120, CPoint(60, 10));
  EXPECT_EQ(plain->wheel, std::vector<short>{120});  // nobody else: the hover control all the same
  // The pointer is still over the other control, so the next step shows the claim winning over the
  // hover.
  view.ClaimMouseWheel(wheel);
  view.OnMouseWheel(0, -240, CPoint(60, 10));
  EXPECT_EQ(wheel->wheel, std::vector<short>{-240});
  view.OnMouseWheel(0, 120, CPoint(500, 500));  // outside the client area: not the claimer
  EXPECT_EQ(wheel->wheel.size(), 1u);
  // The sum of both counts is compared because the test only asks that a scroll step reaches one
  // control, not which one.
  const size_t steps = wheel->wheel.size() + plain->wheel.size();
  EXPECT_TRUE(view.ScrollStep(false, -1));  // a scroll-bar arrow is a wheel step now
  EXPECT_EQ(wheel->wheel.size() + plain->wheel.size(), steps + 1);
  // While an edit box is open the wheel does nothing.
  wheel->OpenValueEdit(CRect(0, 0, 40, 16), false);
  ASSERT_TRUE(view.IsEditOpen());
  // The counts are taken after the box has opened, so anything that changed before does not
  // disturb the comparison.
  const size_t before = wheel->wheel.size() + plain->wheel.size();
  view.OnMouseWheel(0, 120, CPoint(60, 10));
  EXPECT_EQ(wheel->wheel.size() + plain->wheel.size(), before);
}

TEST_F(View, ABoundControlWritesItsParameterAndShowsItsValue) {
  Param p(CParamVal(static_cast<unsigned char>(5)));
  TestControl* c = Add(CRect(0, 0, 20, 20));
  Add(CRect(20, 0, 40, 20));
  c->SetParameter(&p.param);
  // Binding alone brings the current value of the parameter into the control, before any change is
  // made.
  EXPECT_EQ(c->value, 5);
  EXPECT_TRUE(c->IsValueDirect());
  c->SendValueToParent(42);
  // One send does three things: it writes the parameter, calls its callback once and tells the
  // surface, where 0 is the id of the control.
  EXPECT_EQ(static_cast<int>(p.param.GetParamVal().Get32bits()), 42);
  EXPECT_EQ(p.calls, 1);
  EXPECT_EQ(p.lastSent, 42);
  EXPECT_EQ(surface->changes, (std::vector<Change>{{0, 42}}));
  EXPECT_EQ(c->GetLastValue(), 42);
  // Back from the model.
  p.param.SetIntValue(64, 0, 0);
  // The control shows a value set directly on the parameter after this call, which reads it again.
  c->UpdateFromParameter();
  EXPECT_EQ(c->value, 64);
  // Without value direct only the surface hears of it.
  c->SetValueDirect(false);
  c->SendValueToParent(7);
  // The parameter keeps 64 while the surface hears 7, so switching value direct off cuts the way
  // to the parameter without ending the binding.
  EXPECT_EQ(static_cast<int>(p.param.GetParamVal().Get32bits()), 64);
  EXPECT_EQ(surface->changes.back(), (Change{0, 7}));
  c->ClearParameters();
  EXPECT_EQ(c->GetParameter(), nullptr);
}

TEST_F(View, TheParameterTagDecidesHowItsValueIsRead) {
  TestControl* c = Add(CRect(0, 0, 20, 20));
  Param s8(CParamVal(static_cast<signed char>(-3)), -64, 63);
  c->SetParameter(&s8.param);
  EXPECT_EQ(c->value, -3);
  Param u16(CParamVal(static_cast<unsigned short>(40000)), 0, 32767);
  c->SetParameter(&u16.param);
  // 40000 must be read as unsigned; taken as a signed 16-bit number it would be -25536. It is also
  // above the maximum of 32767 and is shown unchanged, so reading does not clamp.
  EXPECT_EQ(c->value, 40000);
  Param s16(CParamVal(static_cast<short>(-300)), -400, 400);
  c->SetParameter(&s16.param);
  EXPECT_EQ(c->value, -300);
  char name[] = "Piano 1";
  Param text{CParamVal(name)};
  // The 9 is a marker: a text parameter has to fill the text and leave the number alone.
  c->value = 9;
  c->SetParameter(&text.param);
  EXPECT_EQ(c->text, "Piano 1");
  EXPECT_EQ(c->value, 9);
  Param unused(CParamVal(static_cast<unsigned char>(4)));
  // The value is replaced by one built from two bytes, whose tag carries no single number. The
  // control held 9 before, so the 0 below has really been written.
  unused.param.SetValueDirect(CParamVal(static_cast<unsigned char>(1), static_cast<unsigned char>(2)));
  c->SetParameter(&unused.param);
  EXPECT_EQ(c->value, 0);  // a tag without a number shows 0
}

// A list whose chain is one level parameter, rebuilt on demand.
class OneParamList : public CParameterList {
 public:
  // The name has a default initialiser, which runs before this body, so its address is already
  // valid when the parameter is created here.
  OneParamList() : CParameterList(static_cast<ParamListID>(99)) { CreateParameters(); }
  unsigned char CreateParameters() override {
    // The old chain is freed before the new parameter is added. Calling this method a second time
    // therefore invalidates pointers taken from the list earlier, which the test below relies on.
    DestroyParameters();
    AddParameter(
        new CIntParameter(CParamVal(static_cast<unsigned char>(3)), &name, 0, 127, 1, 1, nullptr, nullptr, nullptr));
    return 1;
  }
  unsigned char ReadFromDevice() override { return 1; }
  unsigned char WriteToDevice() override { return 1; }
  std::string name = "p";
};

TEST_F(View, ABindingEndsWhenItsListFreesTheParameters) {
  TestControl* c = Add(CRect(0, 0, 20, 20));
  {
    // The block limits the life of the list, so that its destruction can be tested right after the
    // closing brace.
    OneParamList list;
    c->SetParameter(list.GetParameterList(), &list);
    EXPECT_EQ(c->value, 3);
    list.CreateParameters();  // rebuilt: the old parameter is gone
    EXPECT_EQ(c->GetParameter(), nullptr);
    c->SendValueToParent(9);  // reaches only the surface
    // A rebuilt list does not bind the control again by itself; the new parameter has to be set
    // once more.
    c->SetParameter(list.GetParameterList(), &list);
    EXPECT_NE(c->GetParameter(), nullptr);
  }
  EXPECT_EQ(c->GetParameter(), nullptr);  // the list itself went
  c->SendValueToParent(10);
  // And a control that goes first unregisters from its list.
  OneParamList list2;
  TestControl* d = Add(CRect(30, 0, 40, 20));
  d->SetParameter(list2.GetParameterList(), &list2);
  // The control goes before its list here. If it were still registered, the rebuild two lines
  // further on would reach a deleted control.
  delete surface;  // takes d with it
  surface = nullptr;
  list2.CreateParameters();
}

TEST_F(View, ConfirmingAnEditWritesTheTextOnceAndClosesTheBox) {
  Param p(CParamVal(static_cast<unsigned char>(5)));
  TestControl* c = Add(CRect(0, 0, 40, 20));
  c->SetParameter(&p.param);
  c->OpenValueEdit(CRect(0, 0, 40, 16), false);
  CValueEdit* edit = view.GetValEdit();
  ASSERT_TRUE(edit);
  // The box opens with the present value as its text, taken from the bound parameter.
  EXPECT_EQ(edit->GetString(), "5");
  edit->SetString("55");
  QKeyEvent down(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier);
  // Both halves of the key stroke are needed: a release of Return whose press the box did not see
  // does not complete the edit.
  QKeyEvent up(QEvent::KeyRelease, Qt::Key_Return, Qt::NoModifier);
  QApplication::sendEvent(edit, &down);
  QApplication::sendEvent(edit, &up);
  EXPECT_EQ(c->editCompletes, 1);
  EXPECT_FALSE(view.IsEditOpen());
  EXPECT_EQ(static_cast<int>(p.param.GetParamVal().Get32bits()), 55);
  EXPECT_EQ(c->value, 55);
  // The surface is told 1 for the completed edit, not the 55 that was typed; the number itself
  // goes to the parameter.
  EXPECT_EQ(surface->changes.back(), (Change{0, 1}));
  // The box is on its way out: losing the focus now must not complete again.
  QFocusEvent out(QEvent::FocusOut);
  QApplication::sendEvent(edit, &out);
  QApplication::sendEvent(edit, &up);
  EXPECT_EQ(c->editCompletes, 1);
  QApplication::processEvents();
  // The closed box is removed by Qt's deferred deletion. Processing events outside a running event
  // loop does not carry that out, so these events are delivered explicitly and the box is gone
  // before the fixture is taken down.
  QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

TEST_F(View, EnterRightAfterOpeningDoesNotCompleteButAClickElsewhereDoes) {
  TestControl* c = Add(CRect(0, 0, 40, 20));
  Add(CRect(100, 0, 140, 20));
  c->OpenValueEdit(CRect(0, 0, 40, 16), false);
  CValueEdit* edit = view.GetValEdit();
  ASSERT_TRUE(edit);
  // There is no key press before it, as when Return was pressed in another place and opened the
  // box.
  QKeyEvent up(QEvent::KeyRelease, Qt::Key_Return, Qt::NoModifier);
  QApplication::sendEvent(edit, &up);  // the key went down elsewhere
  EXPECT_EQ(c->editCompletes, 0);
  edit->SetString("12");
  // The box is completed before the new press is handled, so the typed text arrives although
  // Return was never pressed.
  view.OnLButtonDown(MK_LBUTTON, CPoint(110, 10));  // closes the box first, completing it
  EXPECT_EQ(c->editCompletes, 1);
  EXPECT_EQ(c->text, "12");
  EXPECT_FALSE(view.IsEditOpen());
  // This release ends the press on the second control, which would otherwise remain the pressed
  // one.
  view.OnLButtonUp(0, CPoint(110, 10));
  QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

TEST_F(View, NumericEditTakesOnlyDigitsAndPoint) {
  TestControl* c = Add(CRect(0, 0, 40, 20));
  c->OpenValueEdit(CRect(0, 0, 40, 16), false);
  CValueEdit* edit = view.GetValEdit();
  ASSERT_TRUE(edit);
  // The filter works on typed keys. Text given through SetString passes it, which is why the table
  // below can use letters and a minus sign in the same box.
  edit->MakeNumeric();
  edit->SetString("");
  // The minus and the letter are refused, while the digit and the point are taken.
  for (auto [key, text] : {std::pair{Qt::Key_Minus, "-"}, std::pair{Qt::Key_5, "5"}, std::pair{Qt::Key_Period, "."},
                           std::pair{Qt::Key_A, "a"}, std::pair{Qt::Key_Backspace, "\b"}}) {
    QKeyEvent k(QEvent::KeyPress, key, Qt::NoModifier, QString::fromLatin1(text));
    QApplication::sendEvent(edit, &k);
  }
  EXPECT_EQ(edit->GetString(), "5.");
  struct Case {
    const char* text;
    int value;
  };
  // A text without digits reads as 0. A leading letter is skipped without giving a sign, so L10 is
  // 10 and not -10, while a written minus counts.
  for (const Case& k : {Case{"", 0}, Case{"MID", 0}, Case{"L10", 10}, Case{"r7", 7}, Case{"-12", -12}}) {
    edit->SetString(k.text);
    EXPECT_EQ(edit->GetInt(), k.value) << k.text;
  }
  view.CloseValEdit();
  QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

// The view keeps pointers to the pressed, the hovered and the claiming control and to the open
// edit box. Each of them is set first and must be cleared when the deletion of the surface deletes
// the control.
TEST_F(View, NoPointerOutlivesItsControlOrSurface) {
  TestControl* a = Add(CRect(0, 0, 50, 50));
  view.OnMouseMoveAt(0, CPoint(5, 5));
  view.OnLButtonDown(MK_LBUTTON, CPoint(5, 5));
  view.ClaimMouseWheel(a);
  a->OpenValueEdit(CRect(0, 0, 40, 16), false);
  // These are assertions that stop the test: if a pointer had never been set, finding it null
  // afterwards would prove nothing.
  ASSERT_EQ(view.GetPressedControl(), a);
  ASSERT_EQ(view.GetControlWithMouse(), a);
  ASSERT_TRUE(view.IsEditOpen());
  delete surface;  // deletes a
  surface = nullptr;
  EXPECT_EQ(view.GetPressedControl(), nullptr);
  EXPECT_EQ(view.GetControlWithMouse(), nullptr);
  EXPECT_EQ(view.GetWheelClaimer(), nullptr);
  EXPECT_FALSE(view.IsEditOpen());
  EXPECT_TRUE(view.GetSurfaceArray().empty());
  // Routing carries on with nothing to reach.
  view.OnMouseMoveAt(MK_LBUTTON, CPoint(6, 6));
  view.OnMouseWheel(0, 120, CPoint(6, 6));
  view.OnLButtonUp(0, CPoint(6, 6));
  // A command also has to cope with a view that has no surface left.
  view.RouteCommand(5);
  QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

TEST_F(View, TimersReachTheControlsOfVisibleSurfacesOnly) {
  TestControl* a = Add(CRect(0, 0, 10, 10));
  // The last argument makes the surface invisible from the start.
  auto* hidden = new RecordingSurface(&view, CRect(0, 50, 10, 60), 0, false);
  view.AddSurface(hidden);
  TestControl* b = Add(CRect(0, 0, 10, 10), hidden);
  // The interval comes first and the id second, as the two checks below show.
  view.SetTimer(100, 4001);
  EXPECT_TRUE(view.HasTimer(4001));
  EXPECT_EQ(view.TimerInterval(4001), 100);
  view.SetTimer(50, 4001);  // the same id restarts
  EXPECT_EQ(view.TimerInterval(4001), 50);
  // The timer is fired by hand, so the test neither waits nor depends on the clock.
  view.FireTimer(4001);
  EXPECT_EQ(a->timers, std::vector<UINT>{4001});
  EXPECT_TRUE(b->timers.empty());
  view.KillTimer(4001);
  EXPECT_FALSE(view.HasTimer(4001));
}

TEST_F(View, CursorsComeFromTheLibraryAndHideWhileDragging) {
  TestControl* c = Add(CRect(20, 10, 60, 30));
  // The shape can only tell that a picture cursor is set, not which one; that is enough to tell it
  // from the hidden state.
  c->ChangeCursor(2002);
  EXPECT_EQ(view.viewport()->cursor().shape(), Qt::BitmapCursor);
  c->ChangeCursor(4242);  // none such: unchanged
  EXPECT_EQ(view.viewport()->cursor().shape(), Qt::BitmapCursor);
  c->HideCursor();
  EXPECT_EQ(view.viewport()->cursor().shape(), Qt::BlankCursor);
  c->ShowCursorAt(CPoint(5, 5));
  EXPECT_EQ(view.viewport()->cursor().shape(), Qt::BitmapCursor);
  if (c->MoveCursorTo(CPoint(1, 2))) {
    // The point is relative to the control: its corner (20,10) plus (1,2) is (21,12) in the view.
    // The position is checked only where the move reports success.
    EXPECT_EQ(QCursor::pos(), view.viewport()->mapToGlobal(QPoint(21, 12)));
  }
}

TEST_F(View, ThemeColoursComeFromTheSurfacesModule) {
  velmo::FileResourceModule theme("W26Program", ":/velmo/W26Program");
  view.SetResourceHandle(&theme);
  TestControl* c = Add(CRect(0, 0, 10, 10));
  // The 7 is a marker. A failed load returns false and must leave the colour it was given
  // untouched, so callers can keep their previous colour.
  COLORREF colour = 7;
  EXPECT_TRUE(c->LoadThemeColour(13601, colour));
  EXPECT_EQ(colour, RGB(255, 176, 0));
  colour = 7;
  EXPECT_FALSE(c->LoadThemeColour(13602, colour));
  EXPECT_FALSE(c->LoadThemeColour(0, colour));
  EXPECT_EQ(colour, 7u);
  // The theme module is a local object, so the view is given the library module back before the
  // local goes out of scope.
  view.SetResourceHandle(CComCtrls::LibraryModule());
}

TEST_F(View, OnlyTheFirst256ControlsArePaintedButAllTakeInput) {
  std::vector<TestControl*> controls;
  for (int i = 0; i < 300; ++i) controls.push_back(Add(CRect(0, 0, 10, 10)));
  // The controls lie on top of each other and the first enabled one takes the click, so all but
  // the last are disabled to let it through to index 299.
  for (int i = 0; i < 299; ++i) controls[i]->Enable(false);
  // The first control may have been painted already while the view was set up, so the increase is
  // measured and not the total.
  const int before = controls[0]->paints;
  view.Compose();
  // Disabled controls are still asked to paint. The limit counts them too, so indexes 0 to 255 are
  // painted and 256 is the first one left out.
  EXPECT_EQ(controls[0]->paints, before + 1);
  EXPECT_EQ(controls[255]->paints, before + 1);
  EXPECT_EQ(controls[256]->paints, 0);
  EXPECT_EQ(controls[299]->paints, 0);
  Click(CPoint(5, 5));
  EXPECT_EQ(controls[299]->clicks.size(), 1u);
}

TEST_F(View, HoverOpensADelayedPopupOnlyWhereAllowed) {
  TestControl* a = Add(CRect(0, 0, 20, 20));
  TestControl* b = Add(CRect(50, 0, 70, 20));
  b->SetDoPopup(false);
  a->value = 77;
  view.OnMouseMoveAt(0, CPoint(5, 5));
  ASSERT_TRUE(a->GetValuePopup());
  // The popup exists as soon as the pointer enters, but it waits for its delay. Calling its timer
  // by hand replaces the wait.
  EXPECT_TRUE(a->GetValuePopup()->HasPendingShow());
  EXPECT_FALSE(a->GetValuePopup()->IsShown());
  a->GetValuePopup()->OnTimer(CValuePopupWnd::kDelayTimer);
  EXPECT_TRUE(a->GetValuePopup()->IsShown());
  EXPECT_EQ(a->GetValuePopup()->GetText(), "77");
  a->value = 78;
  // Sending is what refreshes the open popup; it is given the new text at that moment.
  a->SendValueToParent(78);  // a change refreshes the text
  EXPECT_EQ(a->GetValuePopup()->GetText(), "78");
  view.OnMouseMoveAt(0, CPoint(55, 5));
  // Leaving the control removes the popup object and does not just hide it, so a pointer to it
  // must not be kept across moves.
  EXPECT_EQ(a->GetValuePopup(), nullptr);
  EXPECT_TRUE(b->IsHover());
  EXPECT_EQ(b->GetValuePopup(), nullptr);
}

TEST_F(View, SurfacesPaintTheirBackgroundAndTheViewIsBlackElsewhere) {
  velmo::FileResourceModule themes("W26Panel", ":/velmo/W26Panel");
  auto* s = new RecordingSurface(&view, CRect(100, 0, 148, 23), 0, true);
  view.SetResourceHandle(&themes);
  // The first surface would otherwise cover the place of the new one, so it is cut back to the
  // left half.
  surface->SetBounds(CRect(0, 0, 100, 100));
  delete s;  // a surface never added goes cleanly
  auto* zone = new RecordingSurface(&view, CRect(100, 0, 148, 23), 13571, true);
  view.AddSurface(zone);
  ASSERT_TRUE(zone->GetBackground());
  const QImage img = view.Compose();
  // The point (150,50) lies in neither surface: the first ends at column 100 and the second covers
  // columns 100 to 148 and rows 0 to 23.
  EXPECT_EQ(QColor(img.pixel(150, 50)), QColor(0, 0, 0));
  EXPECT_NE(QColor(img.pixel(105, 5)), QColor(0, 0, 0));
  view.SetResourceHandle(CComCtrls::LibraryModule());  // the library has no 13571
  // The background object stays after the change of module and only becomes empty, so the pointer
  // itself is still usable.
  EXPECT_TRUE(zone->GetBackground()->IsEmpty());
}

}  // namespace

#include "controls/ControlRange.h"

namespace {

TEST(ControlRange, EmptyRangesAndStepsNeverDivideByZero) {
  struct Case {
    int value, minimum, maximum;
    double position;
  };
  // Values outside the range are clamped to 0 or 1. An empty or reversed range has the position 0,
  // and a negative minimum is only an offset: 0 in -64..63 is 64 of 127 units.
  for (const Case& c : {Case{64, 0, 127, 64.0 / 127}, Case{-10, 0, 127, 0.0}, Case{500, 0, 127, 1.0},
                        Case{5, 5, 5, 0.0}, Case{9, 10, 3, 0.0}, Case{0, -64, 63, 64.0 / 127}}) {
    const double p = ctlrange::ValueToPosition(c.value, c.minimum, c.maximum);
    EXPECT_DOUBLE_EQ(p, c.position) << c.value << " " << c.minimum << ".." << c.maximum;
    EXPECT_TRUE(std::isfinite(ctlrange::SnapPosition(p, c.minimum, c.maximum)));
  }
  EXPECT_EQ(ctlrange::PositionToValue(0.5, 0, 127), 64);
  EXPECT_EQ(ctlrange::PositionToValue(0.5, -64, 63), -1);  // -0.5 rounds away from zero
  EXPECT_EQ(ctlrange::PositionToValue(0.7, 5, 5), 5);
  EXPECT_EQ(ctlrange::PositionToValue(2.0, 0, 10), 10);
  // NaN would pass ordinary limit comparisons unnoticed, so it has its own check; the result is
  // the minimum.
  EXPECT_EQ(ctlrange::PositionToValue(std::nan(""), 0, 10), 0);
  EXPECT_DOUBLE_EQ(ctlrange::SnapPosition(0.5, 0, 4), 0.5);
  // Snapping goes to the nearest whole unit: 0.6 of 4 units is 2.4, which becomes 2 and so 0.5.
  EXPECT_DOUBLE_EQ(ctlrange::SnapPosition(0.6, 0, 4), 0.5);
  EXPECT_DOUBLE_EQ(ctlrange::SnapPosition(0.6, 3, 3), 0.0);
  // An empty range has no unit to divide by, so one step counts as the full way.
  EXPECT_DOUBLE_EQ(ctlrange::UnitStep(3, 3), 1.0);
  EXPECT_EQ(ctlrange::QuantiseUp(61, 4), 64);
  EXPECT_EQ(ctlrange::QuantiseUp(64, 4), 64);
  // Raising goes towards larger numbers also below zero, so -5 becomes -4 and not -8. A step of
  // zero or less leaves the value as it is.
  EXPECT_EQ(ctlrange::QuantiseUp(-5, 4), -4);
  EXPECT_EQ(ctlrange::QuantiseUp(61, 0), 61);
  EXPECT_EQ(ctlrange::QuantiseUp(61, -3), 61);
  EXPECT_DOUBLE_EQ(ctlrange::Sensitivity(0, 7, 7), 1.0);
  // The result is the first argument divided by the width of the range, 2 / 100, and 1 when the
  // width is zero.
  EXPECT_DOUBLE_EQ(ctlrange::Sensitivity(2, 0, 100), 0.02);
}

}  // namespace

namespace {

TEST(ViewLifetime, ASurfaceNeverAddedOutlivesItsViewSafely) {
  auto* view = new CSurfaceContainer();
  view->Create(nullptr, CRect(0, 0, 50, 50), "t", CComCtrls::LibraryModule(), nullptr, 0, false);
  auto* loose = new ctltest::RecordingSurface(view, CRect(0, 0, 50, 50), 0, true);
  auto* c = new ctltest::TestControl(CRect(0, 0, 10, 10));
  loose->AddControl(c);
  // The view goes first on purpose. It does not delete a surface that was never added, but it has
  // to clear that surface's pointer to itself.
  delete view;
  EXPECT_EQ(loose->GetContainer(), nullptr);
  c->Redraw();  // nothing to reach, nothing done
  c->SendValueToParent(3);
  // The way from control to surface still works without a view, so the value is recorded.
  EXPECT_EQ(loose->changes.size(), 1u);
  // The surface was never handed over, so the test has to delete it; the control goes with it.
  delete loose;
}

}  // namespace

namespace {

TEST(ValuePopup, ShowsOnceAfterTheLastDelayedRequestAndSizesToItsText) {
  CSurfaceContainer view;
  view.Create(nullptr, CRect(0, 0, 50, 50), "t", CComCtrls::LibraryModule(), nullptr, 0, false);
  CValuePopupWnd popup;
  ASSERT_TRUE(popup.Create(&view));
  EXPECT_FALSE(CValuePopupWnd().Create(nullptr));
  CValuePopupWnd::ShowRequest req{CRect(100, 100, 130, 115), false, true};
  popup.Command(CValuePopupWnd::kShow, 0, &req);
  // The second request replaces the waiting one, so a single timer call shows the popup and leaves
  // nothing pending.
  popup.Command(CValuePopupWnd::kShow, 0, &req);
  EXPECT_FALSE(popup.IsShown());
  EXPECT_TRUE(popup.HasPendingShow());
  popup.OnTimer(CValuePopupWnd::kDelayTimer);
  EXPECT_TRUE(popup.IsShown());
  EXPECT_FALSE(popup.HasPendingShow());
  const std::string longText(200, 'x');
  popup.Command(CValuePopupWnd::kSetText, 0, longText.c_str());
  // Longer texts are cut to 128 characters.
  EXPECT_EQ(popup.GetText().size(), 128u);
  popup.Command(CValuePopupWnd::kSetText, 0, "12");
  // The request spans columns 100 to 130, so its centre is 115. The width follows the new text on
  // both sides of that centre, while the height stays the 15 rows of the request.
  EXPECT_NEAR(popup.geometry().center().x(), 115, 1);  // stays centred where it was
  EXPECT_EQ(popup.geometry().height(), 15);
  popup.Command(CValuePopupWnd::kHide, 0, nullptr);
  EXPECT_FALSE(popup.IsShown());
  popup.Command(CValuePopupWnd::kShow, 0, nullptr);  // no request: nothing
  EXPECT_FALSE(popup.IsShown());
}

}  // namespace
