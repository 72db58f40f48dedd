// Value fields: typed text travelling to a bound parameter and back, typed and wheeled values
// of unbound fields kept inside the field's range, percentage fields, theme colours, the
// click-to-type label and the pictures a field holds.
#include <QApplication>
#include <QFocusEvent>
#include <climits>
#include <functional>

#include "controls/CBitmapManager.h"
#include "controls/CEditCtrl.h"
#include "controls/CTypeInCtrl.h"
#include "controls/CValueEdit.h"
#include "ControlsSupport.h"
#include "controls/ValueText.h"

namespace {

using namespace ctltest;

// Fields cover surface (0,0)-(60,14), view (10,20)-(70,34).
constexpr CRect kField(0, 0, 60, 14);
// In view coordinates, as the mouse helpers expect; on the surface this is (20, 6), inside the
// field.
const CPoint kOn(30, 26);

using ValueFields = ViewFixture;

// Enter hands the box's text to the parameter, which limits it to 0 to 127, and the field then
// shows what was stored, not what was typed: "300" comes back as 127. A number too long for any
// integer type has to end at the limit as well, without wrapping round.
TEST_F(ValueFields, TypedTextReachesTheBoundParameterAndComesBack) {
  struct Case {
    const char* typed;
    int stored;
  } cases[] = {{"42", 42}, {"0", 0}, {"127", 127}, {"300", 127}, {"-5", 0}, {"99999999999999999999", 127}};
  for (const Case& c : cases) {
    Param p(CParamVal(static_cast<unsigned char>(10)));
    auto* field = Add(new CEditCtrl(kField, true, 0, true));
    field->SetParameter(&p.param);
    Click(kOn);
    CValueEdit* edit = view->GetValEdit();
    ASSERT_NE(edit, nullptr) << c.typed;
    EXPECT_EQ(edit->GetString(), "10") << "the box opens with the parameter's text";
    EXPECT_EQ(view->GetPressedControl(), nullptr) << "the click ended when the box opened";
    Type(std::string(c.typed) + "\r");
    EXPECT_FALSE(view->IsEditOpen()) << c.typed;
    EXPECT_EQ(p.Value(), c.stored) << c.typed;
    EXPECT_GE(p.calls, 1) << c.typed;
    EXPECT_EQ(surface->changes, (std::vector<Change>{{field->GetID(), 1}})) << c.typed;
    EXPECT_EQ(field->GetValue(), c.stored) << "the field re-read the parameter";
    char shown[CControl::kValueTextSize] = {};
    field->GetValueString(shown);
    EXPECT_EQ(std::string(shown), std::to_string(c.stored));
    QApplication::processEvents();  // the closed box goes
    // The field holds a pointer to p.param, so it has to go before p does at the end of the round.
    Fresh();
  }
}

// Without a parameter the field applies its own range. A number outside it replaces the typed text
// with the limit, so "300" in 0 to 127 reads "127". Text whose leading number is in range stays as
// typed: "7x" keeps its letter and has the value 7, while "abc" counts as 0.
TEST_F(ValueFields, TypedTextOfAnUnboundFieldStaysInsideItsRange) {
  struct Case {
    const char* typed;
    long lo, hi;
    int value;
    const char* text;
  } cases[] = {
      {"25", -32000, 32000, 25, "25"},
      {"99999999999999999999", -32000, 32000, 32000, "32000"},
      {"-40000", -32000, 32000, -32000, "-32000"},
      {"300", 0, 127, 127, "127"},
      {"abc", -32000, 32000, 0, "abc"},
      {"7x", -32000, 32000, 7, "7x"},
  };
  for (const Case& c : cases) {
    auto* field = Add(new CEditCtrl(kField, true, 0, true));
    field->SetMinMax(c.lo, c.hi);
    Click(kOn);
    ASSERT_TRUE(view->IsEditOpen());
    view->GetValEdit()->setText(c.typed);
    Type("\r");
    EXPECT_EQ(field->GetValue(), c.value) << c.typed;
    EXPECT_EQ(field->GetText(), c.text) << c.typed;
    // GetValueInt has to agree with the number parsed from the text that is left, after any
    // replacement by a limit.
    EXPECT_EQ(field->GetValueInt(), ctltext::ParseInt(c.text)) << c.typed;
    EXPECT_EQ(surface->Values(), (std::vector<int>{1})) << "1 means the text was edited";
    QApplication::processEvents();
    Fresh();
  }
}

// Turning away from the user lowers the value, one step a notch: 5 becomes 4, and two notches back
// make it 7. No range is set here, so the ends are the defaults, -32000 and 32000.
TEST_F(ValueFields, TheWheelStepsTheValueAndStopsAtTheRangeEnds) {
  struct Case {
    int start, notches;  // notches > 0: away from the user
    int value;
  } cases[] = {{5, 1, 4}, {5, -2, 7}, {32000, -1, 32000}, {-32000, 1, -32000}};
  for (const Case& c : cases) {
    auto* field = Add(new CEditCtrl(kField, true, 0, true));
    field->SetValue(c.start);
    view->OnMouseMoveAt(0, kOn);
    Wheel(kOn, c.notches);
    EXPECT_EQ(field->GetValue(), c.value) << c.start << " " << c.notches;
    // The wheel reports the new value itself, where typing reports 1. At the end of the range the
    // report still comes, though the value has not moved.
    EXPECT_EQ(surface->Values(), (std::vector<int>{c.value}));
    Fresh();
  }
}

TEST_F(ValueFields, FieldsThatAreNotEditableOrDisabledIgnoreClicksAndTheWheel) {
  auto* fixed = Add(new CEditCtrl(kField, false, 0, true));
  fixed->SetValue(3);
  view->OnMouseMoveAt(0, kOn);
  Click(kOn);
  Wheel(kOn, 1);
  EXPECT_FALSE(view->IsEditOpen());
  EXPECT_EQ(fixed->GetValue(), 3);
  Fresh();
  auto* off = Add(new CEditCtrl(kField, true, 0, true));
  off->Enable(false);
  Click(kOn);
  Wheel(kOn, 1);
  EXPECT_FALSE(view->IsEditOpen());
  // Fresh has replaced the surface since the first field, so this speaks for the disabled field
  // only.
  EXPECT_TRUE(surface->changes.empty());
}

// The stored number is the percentage minus 100, and the display adds it back: 85 is held as -15.
// The limit applies to the stored number, so a huge entry is held as 32000 and shown as 32100. A
// trailing percent sign is accepted but not shown again.
TEST_F(ValueFields, PercentageFieldHoldsThePercentageLessOneHundred) {
  auto* pct = Add(new CPadSensEditCtrl(kField, true, 0, true));
  struct Case {
    const char* text;
    int value;
    const char* shown;
  } cases[] = {{"85", -15, "85"}, {"100", 0, "100"}, {"250%", 150, "250"}, {"99999999999999", 32000, "32100"}};
  for (const Case& c : cases) {
    pct->SetValue(std::string(c.text));
    EXPECT_EQ(pct->GetValueInt(), c.value) << c.text;
    char shown[CControl::kValueTextSize] = {};
    pct->GetValueString(shown);
    EXPECT_STREQ(shown, c.shown) << c.text;
  }
  Click(kOn);
  ASSERT_TRUE(view->IsEditOpen());
  // The box opens with the percentage as shown, not with the stored 32000; otherwise confirming it
  // unchanged would lower the value by 100.
  EXPECT_EQ(view->GetValEdit()->GetString(), "32100");
  Type("\r");
  EXPECT_FALSE(view->IsEditOpen());
}

// A colour is written as IDC( followed by three decimal digits each for red, green and blue; text
// after the closing bracket does no harm. A string cut short, one without the prefix, an empty one
// or a missing one (901 below) leaves the default colour.
TEST_F(ValueFields, ThemeColourIsReadOnlyFromACompleteColourString) {
  struct Case {
    const char* text;
    COLORREF colour;
  } cases[] = {
      {"IDC(010020030)", RGB(10, 20, 30)},        {"IDC(255000128) trailing", RGB(255, 0, 128)},
      {"IDC(12", CEditCtrl::kDefaultColour},      {"IDC(", CEditCtrl::kDefaultColour},
      {"(010020030)", CEditCtrl::kDefaultColour}, {"", CEditCtrl::kDefaultColour},
  };
  for (const Case& c : cases) {
    module.strings[900] = c.text;
    auto* field = Add(new CEditCtrl(kField, true, 900, true));
    EXPECT_EQ(field->GetTextColour(), c.colour) << c.text;
    Fresh();
  }
  auto* missing = Add(new CEditCtrl(kField, true, 901, true));
  EXPECT_EQ(missing->GetTextColour(), CEditCtrl::kDefaultColour);
}

// Use counts show who holds a picture: taking 801 must release 800, and destroying the field must
// release 801. An ID of 0 is ignored and does not drop the current picture.
TEST_F(ValueFields, ChangingThePictureGivesTheOldOneBack) {
  module.images[800] = QImage(60, 14, QImage::Format_RGB32);
  module.images[801] = QImage(60, 14, QImage::Format_RGB32);
  CBitmapManager* bm = CComCtrls::GetBitmapManager();
  auto* field = Add(new CEditCtrl(kField, true, 0, true));
  field->SetBitmapID(800);
  field->SetBitmapID(801);
  field->SetBitmapID(0);  // changes nothing
  EXPECT_EQ(bm->UseCount(800, &module), 0);
  EXPECT_EQ(bm->UseCount(801, &module), 1);
  Fresh();
  EXPECT_EQ(bm->UseCount(801, &module), 0);
}

TEST_F(ValueFields, TypeInLabelOpensTheBoxAndOnlyClosesIt) {
  auto* label = Add(new CTypeInCtrl(kField));
  Click(kOn);
  ASSERT_TRUE(view->IsEditOpen());
  EXPECT_EQ(view->GetValEdit()->GetOwner(), label);
  Type("12\r");
  EXPECT_FALSE(view->IsEditOpen());
  EXPECT_TRUE(surface->changes.empty());
}

TEST_F(ValueFields, EscTakesTheTypingBackAndSendsNothing) {
  for (const bool bound : {true, false}) {
    // Made in both rounds, but bound only in the first; in the unbound round the checks on p
    // merely show that it was left alone.
    Param p(CParamVal(static_cast<unsigned char>(10)));
    auto* field = Add(new CEditCtrl(kField, true, 0, true));
    if (bound) field->SetParameter(&p.param);
    else field->SetValue(10);
    Click(kOn);
    CValueEdit* edit = view->GetValEdit();
    ASSERT_NE(edit, nullptr) << bound;
    Type("42\x1b");
    EXPECT_FALSE(view->IsEditOpen()) << bound;
    // The box on its way out loses the focus: that must not hand the typed text over either.
    QFocusEvent out(QEvent::FocusOut);
    // The closed box exists until the event loop runs, so the event has to be sent before
    // processEvents; after that the pointer may no longer be used.
    QApplication::sendEvent(edit, &out);
    QApplication::processEvents();
    EXPECT_TRUE(surface->changes.empty()) << bound;
    EXPECT_EQ(p.calls, 0) << bound;
    EXPECT_EQ(p.Value(), 10) << bound;
    EXPECT_EQ(field->GetValue(), 10) << bound;
    EXPECT_EQ(Text(field), "10") << bound;
    Fresh();
  }
}

TEST_F(ValueFields, AFieldRemovedWhileItsBoxIsOpenIsNeverCalledBack) {
  Add(new CEditCtrl(kField, true, 0, true));
  Click(kOn);
  ASSERT_TRUE(view->IsEditOpen());
  CValueEdit* edit = view->GetValEdit();
  Fresh();  // the field goes with its surface
  EXPECT_FALSE(view->IsEditOpen());
  // The box outlives its field for a moment, so its owner must be cleared when the field goes.
  // This too has to be read before processEvents lets the box go.
  EXPECT_EQ(edit->GetOwner(), nullptr);
  QApplication::processEvents();
}

// Reads an optional sign and the digits after any leading blanks, then stops: "1e3" is 1. Without
// a digit the fallback is returned, as for "-". Numbers too big for a long end at the nearer
// bound. With the bounds reversed, as in the last case, the low one wins and 5 becomes 10.
TEST(ValueText, LeadingNumbersAreReadWithBoundsWhateverTheLocale) {
  struct Case {
    const char* text;
    long lo, hi, fallback, value;
  } cases[] = {
      {"42", 0, 100, 0, 42},
      {"  -7", -10, 10, 0, -7},
      {"+8", 0, 10, 0, 8},
      {"12abc", 0, 100, 0, 12},
      {"abc", 0, 100, 5, 5},
      {"", 0, 100, 0, 0},
      {"-", 0, 100, 3, 3},
      {"1e3", 0, 5000, 0, 1},
      {"99999999999999999999999", 0, 100, 0, 100},
      {"-99999999999999999999999", -100, 100, 0, -100},
      {"500", 0, 100, 0, 100},
      {"5", 10, 0, 0, 10},
  };
  for (const Case& c : cases) EXPECT_EQ(ctltext::ParseLong(c.text, c.lo, c.hi, c.fallback), c.value) << c.text;
}

}  // namespace

namespace {

using namespace ctltest;

using ValueEditBox = ViewFixture;

// GetInt passes over a single leading letter, so "L10" is 10, while GetFloat does not and gives 0.
// GetInt stops at the decimal point (-3.5 gives -3) and stays at INT_MAX or INT_MIN for numbers
// that do not fit.
TEST_F(ValueEditBox, NumbersAreReadWithoutOverflowAndWithAPointForDecimals) {
  auto* field = Add(new CEditCtrl(kField, true, 0, true));
  Click(kOn);
  CValueEdit* edit = view->GetValEdit();
  ASSERT_NE(edit, nullptr);
  ASSERT_EQ(edit->GetOwner(), field);
  struct Case {
    const char* text;
    int asInt;
    float asFloat;
  } cases[] = {
      {"12", 12, 12.0f},
      {"", 0, 0.0f},
      {"MID", 0, 0.0f},
      {"L10", 10, 0.0f},
      {"r7", 7, 0.0f},
      {"-3.5", -3, -3.5f},
      {"2.25x", 2, 2.25f},
      {"99999999999999999999", INT_MAX, 1e20f},
      {"-99999999999999999999", INT_MIN, -1e20f},
  };
  for (const Case& c : cases) {
    edit->setText(c.text);
    EXPECT_EQ(edit->GetInt(), c.asInt) << c.text;
    EXPECT_FLOAT_EQ(edit->GetFloat(), c.asFloat) << c.text;
  }
  // One decimal is kept. 2.25 is exactly halfway between two of them and comes out as 2.2, not
  // 2.3.
  edit->SetFloat(2.25f);
  EXPECT_EQ(edit->GetString(), "2.2");
  edit->SetFloat(-0.5f);
  EXPECT_EQ(edit->GetString(), "-0.5");
  edit->SetInt(-17);
  EXPECT_EQ(edit->GetString(), "-17");
}

}  // namespace

namespace {

using namespace ctltest;

using FieldColours = ViewFixture;

// The hover colour depends on the kind of field: gold for the default colour, white for a field
// with a theme colour, red for a percentage field. Each field is built by a function inside the
// loop, since it belongs to the surface of its round and goes with it at Fresh.
TEST_F(FieldColours, TheTextBrightensWhileThePointerIsOverTheField) {
  module.strings[930] = "IDC(010020030)";
  struct Case {
    std::function<CEditCtrl*()> make;
    COLORREF idle, hover;
  } cases[] = {
      {[] { return new CEditCtrl(kField, true, 0, true); }, CEditCtrl::kDefaultColour, RGB(255, 215, 0)},
      {[] { return new CEditCtrl(kField, true, 930, true); }, RGB(10, 20, 30), RGB(255, 255, 255)},
      {[] { return new CPadSensEditCtrl(kField, true, 0, true); }, RGB(0, 0, 0), RGB(255, 0, 0)},
  };
  for (const Case& c : cases) {
    CEditCtrl* field = Add(c.make());
    EXPECT_EQ(field->CurrentTextColour(), c.idle);
    view->OnMouseMoveAt(0, kOn);
    EXPECT_EQ(field->CurrentTextColour(), c.hover);
    view->OnMouseMoveAt(0, CPoint(250, 150));
    EXPECT_EQ(field->CurrentTextColour(), c.idle);
    Fresh();
  }
  // A disabled field does not light up.
  CEditCtrl* off = Add(new CEditCtrl(kField, true, 0, true));
  off->Enable(false);
  view->OnMouseMoveAt(0, kOn);
  EXPECT_EQ(off->CurrentTextColour(), CEditCtrl::kDefaultColour);
}

}  // namespace
