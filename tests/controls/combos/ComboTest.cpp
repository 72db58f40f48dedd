// Combos: choosing entries from the menu and with the wheel, menu ids out of the list, theme
// colours, label pictures, envelope preset combos, and the folder pickers (what each reports
// for its commands and items, the names they show, and folders that change under them).
#include "controls/CADSRCombo.h"
#include "controls/CCombo.h"
#include "controls/CEditCtrl.h"
#include "controls/CFolderListCombo.h"
#include "controls/CFontManager.h"
#include "controls/CBitmapManager.h"
#include "controls/CValuePopupWnd.h"
#include "ControlsSupport.h"

namespace {

using namespace ctltest;

// Combos cover surface (0,0)-(40,14), view (10,20)-(50,34).
constexpr CRect kCombo(0, 0, 40, 14);
// In view coordinates, where the surface starts at (10,20), so this hits the combo at its local
// point (10,6).
const CPoint kOn(20, 26);

// Writable arrays, because a string literal does not convert to the char* elements that the list
// is made of.
char e0[] = "LOW", e1[] = "NORM", e2[] = "HIGH";
char* kEntries[] = {e0, e1, e2};

using Combos = ViewFixture;

TEST_F(Combos, AMenuChoiceSelectsTheEntryWritesTheParameterAndEndsTheClick) {
  Param p;
  auto* combo = Add(new CCombo(kCombo, kEntries, 3, false, 0));
  combo->SetParameter(&p.param);
  // The choice is set up before the click because the menu opens and is answered inside Click.
  ChooseText("HIGH");
  Click(kOn);
  // A menu id is the entry's index plus one, which leaves 0 free to mean no choice. "HIGH" is id
  // 3, and that becomes selection 2, the number that the parameter and the surface both receive.
  EXPECT_EQ(lastMenu, "LOW=1,NORM=2,HIGH=3");
  EXPECT_EQ(combo->GetSelection(), 2u);
  EXPECT_EQ(p.Value(), 2);
  EXPECT_EQ(combo->GetLastSent(), 2);
  EXPECT_EQ(surface->changes, (std::vector<Change>{{combo->GetID(), 2}}));
  EXPECT_EQ(view->GetPressedControl(), nullptr);
  char text[CControl::kValueTextSize] = {};
  combo->GetValueString(text);
  EXPECT_STREQ(text, "HIGH");
  // The parameter moving moves the combo.
  p.param.SetIntValue(1, 0, 0);
  // Changing the parameter does not by itself count on a refresh here: the test asks the combo to
  // read the value back, and index 1 is then "NORM".
  combo->UpdateFromParameter();
  EXPECT_EQ(combo->GetSelection(), 1u);
}

TEST_F(Combos, CommandIdsAndValuesOutsideTheListAreRefused) {
  struct Case {
    // Each case sends a raw command id to a combo that stands on entry 1. An id that is refused
    // must leave that selection alone and report nothing, so its sent list is empty.
    UINT id;
    unsigned selection;
    std::vector<int> sent;
    const char* text;
  } cases[] = {
      {0, 1, {}, "NORM"},                           // no entry has id 0
      {3, 2, {2}, "HIGH"}, {4, 3, {3}, "Invalid"},  // one past the list is let through and shows "Invalid"
      {5, 1, {}, "NORM"},  {0xFFFFFFFFu, 1, {}, "NORM"},
  };
  for (const Case& c : cases) {
    auto* combo = Add(new CCombo(kCombo, kEntries, 3, false, 0));
    combo->SetValue(1);
    combo->OnCommand(c.id);
    EXPECT_EQ(combo->GetSelection(), c.selection) << c.id;
    EXPECT_EQ(surface->Values(), c.sent) << c.id;
    // For id 4 the selection is 3, equal to the entry count. EntryText must answer with its
    // fallback text there, since kEntries has no element 3 to read.
    EXPECT_EQ(combo->EntryText(combo->GetSelection()), c.text) << c.id;
    // SetValue is stricter than OnCommand: 3 is refused here although command id 4 may select that
    // same index. Both calls must leave whatever the command selected.
    combo->SetValue(-1);
    combo->SetValue(3);
    EXPECT_EQ(combo->GetSelection(), c.selection) << "SetValue outside the list changes nothing";
    // Fresh drops the combo and the recorded changes. Otherwise the case for id 4 would still see
    // the 2 reported by the case for id 3.
    Fresh();
  }
}

TEST_F(Combos, TheWheelStepsThroughTheEntriesAndStopsAtTheEnds) {
  // A notch away from the user moves towards the first entry: from 2, one notch gives 1. From 0
  // the same notch stays at 0, and from 2 a notch the other way stays at 2.
  struct Case {
    int start, notches;  // > 0 away from the user
    unsigned selection;
  } cases[] = {{0, 1, 0}, {0, -1, 1}, {2, -1, 2}, {2, 1, 1}};
  for (const Case& c : cases) {
    auto* combo = Add(new CCombo(kCombo, kEntries, 3, false, 0));
    combo->SetValue(c.start);
    view->OnMouseMoveAt(0, kOn);
    Wheel(kOn, c.notches);
    EXPECT_EQ(combo->GetSelection(), c.selection) << c.start << " " << c.notches;
    EXPECT_EQ(surface->Values(), (std::vector<int>{static_cast<int>(c.selection)})) << "reported even when unchanged";
    Fresh();
  }
}

TEST_F(Combos, ThemeStringsGiveTextAndHighlightColours) {
  // Each colour is three decimal digits per channel, so 010020030 is RGB(10, 20, 30). The group
  // after IDC sets the text colour and a group without that prefix sets the highlight. The two are
  // read independently: a cut-off second group keeps the text colour already found and leaves only
  // the highlight at its default.
  struct Case {
    const char* text;
    COLORREF colour, highlight;
  } cases[] = {
      {"IDC(010020030)(200100050)", RGB(10, 20, 30), RGB(200, 100, 50)},
      {"IDC(010020030)", RGB(10, 20, 30), CCombo::kDefaultHighlight},
      {"(200100050)", CCombo::kDefaultColour, RGB(200, 100, 50)},
      {"IDC(010020030)(2001", RGB(10, 20, 30), CCombo::kDefaultHighlight},
      {"IDC(12", CCombo::kDefaultColour, CCombo::kDefaultHighlight},
      {"IDC", CCombo::kDefaultColour, CCombo::kDefaultHighlight},
  };
  for (const Case& c : cases) {
    module.strings[910] = c.text;
    auto* combo = Add(new CCombo(kCombo, kEntries, 3, false, 910));
    EXPECT_EQ(combo->GetTextColour(), c.colour) << c.text;
    EXPECT_EQ(combo->GetHighlightColour(), c.highlight) << c.text;
    Fresh();
  }
}

TEST_F(Combos, LabelComboShowsTheRowOfItsSelection) {
  QImage rows(40, 44, QImage::Format_RGB32);
  const QRgb colours[] = {qRgb(200, 0, 0), qRgb(0, 200, 0), qRgb(0, 0, 200), qRgb(200, 200, 0)};
  for (int r = 0; r < 4; ++r)
    for (int y = 0; y < 11; ++y)
      for (int x = 0; x < 40; ++x) rows.setPixel(x, r * 11 + y, colours[r]);
  module.images[920] = rows;
  auto* label = Add(new CLabelCombo(kCombo, kEntries, 3, 920, false, 0));
  for (int sel : {0, 2}) {
    // The two probes below lie eight lines apart within one label. Both must show the selected
    // row's colour, so a wrong row height or offset would let a neighbouring colour in.
    label->SetValue(sel);
    EXPECT_EQ(Pixel(15, 22), colours[sel] | 0xFF000000u) << sel;
    EXPECT_EQ(Pixel(15, 30), colours[sel] | 0xFF000000u) << sel;
  }
}

// The sample's loop modes in a 52-pixel combo: "ONE SHOT" needs the narrow face, so every
// entry shows in it; a list whose entries all fit shows in the combo's own face.
TEST_F(Combos, EveryEntryShowsInOneFace) {
  const QFont own = CComCtrls::GetFontManager()->GetSmallArial()->font;
  // NarrowFace hands back the same font when it has no narrower one. Both lists would then draw
  // "LOOP" at the same width and the comparison at the end could not hold.
  if (CDC::NarrowFace(own) == own) GTEST_SKIP() << "no narrow face installed";
  const CRect field(0, 0, 52, 15);
  // These two checks secure the premise: one entry is too wide for the 52-pixel field in the
  // normal face, while the other list fits. With different font metrics the measurement would
  // prove nothing about the choice of face.
  ASSERT_GT(QFontMetrics(own).horizontalAdvance("ONE SHOT"), 52);
  ASSERT_LE(QFontMetrics(own).horizontalAdvance("NO LOOP"), 52);
  // Columns of the field (view x 10 to 61) where the shown text left ink.
  auto inkWidth = [&] {
    const QImage shot = view->Compose();
    const QRgb ground = shot.pixel(10, 20);  // the field's corner, clear of the centred text
    int first = -1, last = -1;
    for (int x = 10; x < 62; ++x)
      for (int y = 20; y < 35; ++y)
        if (shot.pixel(x, y) != ground) {
          // Columns are scanned from left to right, so the first inked one sets the start and each
          // later one moves the end.
          if (first < 0) first = x;
          last = x;
        }
    // Both end columns count, hence the plus one: ink from column 20 to 31 is 12 wide. A field
    // without ink gives 0.
    return first < 0 ? 0 : last - first + 1;
  };
  char noLoop[] = "NO LOOP", loop[] = "LOOP", oneShot[] = "ONE SHOT";
  char* loopModes[] = {noLoop, loop, oneShot};
  char* fitting[] = {noLoop, loop};
  auto* modes = Add(new CCombo(field, loopModes, 3, false, 0));
  modes->SetValue(1);
  const int inLoopModes = inkWidth();
  // The second combo takes the same rectangle, so the first must be gone before its ink is
  // measured.
  Fresh();
  auto* plain = Add(new CCombo(field, fitting, 2, false, 0));
  plain->SetValue(1);
  const int inPlainList = inkWidth();
  ASSERT_GT(inPlainList, 0);
  EXPECT_LT(inLoopModes, inPlainList) << "\"LOOP\" beside \"ONE SHOT\" shows in the narrow face";
}

TEST_F(Combos, PresetCombosReportTheRowAndWriteNoParameter) {
  Param p;
  auto* adsr = Add(new CADSRCombo(kCombo, sADSRTemplate, 20, true, 0));
  adsr->SetParameter(&p.param);
  // The count restarts after binding, so that only calls caused by the menu choice are seen below.
  p.calls = 0;
  ChooseText("PIPE ORGAN");
  Click(kOn);
  // The surface is told the row number, 4, and the envelope values are then read from that row
  // through GetData.
  EXPECT_EQ(surface->changes, (std::vector<Change>{{adsr->GetID(), 4}}));
  EXPECT_EQ(p.calls, 0);
  ASSERT_NE(adsr->GetData(), nullptr);
  EXPECT_STREQ(adsr->GetData()->mName, "PIPE ORGAN");
  EXPECT_EQ(adsr->GetData()->mAttack, 44);
  EXPECT_EQ(adsr->GetTemplateID(), 4u);

  auto* four = Add(new CFourStageCombo(CRect(0, 20, 40, 34), sFourStageEnvTemplate, 26, true, 0));
  ChooseText("RISE RELEASE");
  Click(CPoint(20, 46));
  ASSERT_NE(four->GetData(), nullptr);
  EXPECT_EQ(four->GetData()->mLevel4, 99);
  // The table has 26 rows, 0 to 25, so 26 is one too many and the combo must stay on row 25.
  four->SetValue(26);
  EXPECT_EQ(four->GetTemplateID(), 25u);
  // Id 27 becomes index 26, which the command path lets through. GetData must then return null, as
  // callers would otherwise be given a row beyond the table.
  four->OnCommand(27);  // one past the table: "Invalid", and no row to read
  EXPECT_EQ(four->EntryText(four->GetTemplateID()), "Invalid");
  EXPECT_EQ(four->GetData(), nullptr);
}

// ---- Folder pickers ----

struct Pickers : ViewFixture {
  // Owned by the fixture. Pickers are handed this pointer, so it has to outlive them.
  TestNode* folder = nullptr;
  void SetUp() override {
    ViewFixture::SetUp();
    folder = new TestNode("Samples");
    for (const char* n : {"KICK", "SNARE", "HAT"}) folder->AddChild(new TestNode(n));
  }
  void TearDown() override {
    // The base goes first, while the folder still exists, because the pickers on the view refer to
    // it.
    ViewFixture::TearDown();
    delete folder;
  }
  // Unlinks and deletes the second child.
  void DeleteSecondChild() {
    CNode* first = folder->GetChild();
    CNode* second = first->GetSibling();
    // The first child is linked past the second before the delete, so the chain never runs through
    // a freed node. KICK, SNARE, HAT becomes KICK, HAT.
    first->SetSibling(second->GetSibling());
    second->SetSibling(nullptr);
    delete second;
  }
};

TEST_F(Pickers, SamplePickerReportsCommandsAndAssignsSamples) {
  char textBuf[] = "";
  // The braces matter: with parentheses this line would declare a function taking a parameter
  // called textBuf.
  Param p{CParamVal(textBuf)};
  // The number reported is the menu id less one: "Clear" has id 2 and sends 1, "SNARE" has id 7
  // and sends 6. The cases run in order on one picker, so "Properties ..." still shows the name
  // assigned by the case before it.
  struct Case {
    const char* choice;
    int sent;
    const char* name;  // shown afterwards
  } cases[] = {
      {"Clear", 1, ""},  {"Search...", 0, ""}, {"SNARE", 6, "SNARE"}, {"Properties ...", 4, "SNARE"},
      {"HAT", 7, "HAT"}, {"Edit", 3, "HAT"},
  };
  auto* picker = Add(new CSampleFolderListCombo(CRect(0, 0, 88, 14), folder, 0));
  picker->SetParameter(&p.param);
  // The five fixed commands use ids 1 to 5, so the folder's children start at 6.
  const std::string fixed = "Assign..>[KICK=6,SNARE=7,HAT=8],Search...=1,Clear=2,";
  for (const Case& c : cases) {
    surface->changes.clear();
    // What acts on the zone's sample is greyed while the picker holds none.
    const bool held = picker->GetCurrentNode() != nullptr;
    ChooseText(c.choice);
    Click(CPoint(30, 26));
    // The menu is built before the choice takes effect, which is why the held state was read
    // before the click. In the "SNARE" case these three items are still greyed, and they are
    // enabled from the next case on.
    EXPECT_EQ(lastMenu, fixed + (held ? "Audition ...=3,Edit=4,Properties ...=5"
                                      : "Audition ...=3 (greyed),Edit=4 (greyed),Properties ...=5 (greyed)"))
        << c.choice;
    EXPECT_EQ(surface->Values(), (std::vector<int>{c.sent})) << c.choice;
    EXPECT_EQ(picker->GetSampleName(), c.name) << c.choice;
  }
  EXPECT_STREQ(p.param.GetText(), "HAT") << "the chosen name went to the parameter";
  EXPECT_EQ(picker->GetCurrentNode(), folder->GetChildItemByName("HAT"));
  char text[CControl::kValueTextSize] = {};
  picker->GetValueString(text);
  EXPECT_STREQ(text, "HAT");

  // A name given from outside is looked up among the children, so the current node follows it.
  picker->SetValue(std::string("KICK"));
  EXPECT_EQ(picker->GetCurrentNode(), folder->GetChild());
  picker->SetValue(std::string(""));
  picker->GetValueString(text);
  EXPECT_STREQ(text, "Assign a sample");
}

TEST_F(Pickers, ProgramPickersReportProgramsFromFourAndKeepTheNode) {
  auto* older = Add(new CProgramFolderListCombo(CRect(0, 0, 13, 140), folder, 0));
  ChooseText("KICK");
  Click(CPoint(15, 60));
  // "Edit" needs a program of the folder: greyed while none is assigned.
  EXPECT_EQ(lastMenu, "Assign..>[KICK=5,SNARE=6,HAT=7],Search...=1,Clear=2,Edit=3 (greyed)");
  // There are four fixed commands here, so the first child has menu id 5 and is reported as 4.
  EXPECT_EQ(surface->Values(), (std::vector<int>{4}));
  EXPECT_EQ(older->GetProgramName(), "KICK");
  Click(CPoint(15, 60));
  EXPECT_EQ(lastMenu, "Assign..>[KICK=5,SNARE=6,HAT=7],Search...=1,Clear=2,Edit=3");
  // No child has this name, so the picker has no program to edit even though a name is set.
  older->SetValue(std::string("GONE"));
  Click(CPoint(15, 60));
  EXPECT_EQ(lastMenu, "Assign..>[KICK=5,SNARE=6,HAT=7],Search...=1,Clear=2,Edit=3 (greyed)");

  Fresh();
  auto* newer = Add(new CW26ProgramFolderListCombo(CRect(0, 0, 13, 140), folder, 0));
  CNode* seen = nullptr;
  // This runs during the click, at the moment of the report, and so records the node as a listener
  // would find it.
  surface->onChange = [&](UINT, int) { seen = newer->GetCurrentNode(); };
  ChooseText("HAT");
  Click(CPoint(15, 60));
  EXPECT_EQ(surface->Values(), (std::vector<int>{6}));
  EXPECT_EQ(seen, folder->GetChildItemByName("HAT")) << "the node is kept before the surface hears of it";
  ChooseText("Clear");
  Click(CPoint(15, 60));
  EXPECT_EQ(surface->Values(), (std::vector<int>{6, 1}));
  // "Clear" is only reported. The picker keeps its name until someone sets another.
  EXPECT_EQ(newer->GetProgramName(), "HAT");
}

TEST_F(Pickers, AChoiceNamesTheItemShownEvenWhenTheFolderChangedMeanwhile) {
  auto* picker = Add(new CW26ProgramFolderListCombo(CRect(0, 0, 13, 140), folder, 0));
  // The menu was built from three children, so HAT was the third, but after the deletion it is the
  // second. Looking the choice up by its old position would run past the end of the list, so the
  // item itself has to be found.
  choose = [this](const CPopupMenu& m) {
    DeleteSecondChild();  // SNARE goes while the menu is open
    return m.FindID("HAT");
  };
  Click(CPoint(15, 60));
  EXPECT_EQ(picker->GetProgramName(), "HAT");
  EXPECT_EQ(picker->GetCurrentNode(), folder->GetChildItemByName("HAT"));
  // The chosen item goes: the picker no longer hands it out.
  CNode* first = folder->GetChild();
  CNode* hat = first->GetSibling();
  first->SetSibling(nullptr);
  delete hat;
  // The node was deleted behind the picker's back, so it must answer null and not the old pointer.
  EXPECT_EQ(picker->GetCurrentNode(), nullptr);
}

TEST_F(Pickers, PlainFolderPickerOffersNoneAndTheChildren) {
  auto* picker = Add(new CFolderListCombo(CRect(0, 0, 13, 140), folder, 0));
  ChooseText("SNARE");
  Click(CPoint(15, 60));
  EXPECT_EQ(lastMenu, "None=1,KICK=2,SNARE=3,HAT=4");
  // "None" takes id 1 and is reported as 0, so the children count from 1 and SNARE is 2.
  EXPECT_EQ(surface->Values(), (std::vector<int>{2}));
  EXPECT_EQ(picker->GetValueTextString(), "") << "texts change only through SetValue";
  char text[CControl::kValueTextSize] = {};
  picker->GetValueString(text);
  EXPECT_STREQ(text, "Assign a program");

  Fresh();
  // A picker without a folder must still open its menu, with "None" as the sole item.
  Add(new CFolderListCombo(CRect(0, 0, 13, 140), nullptr, 0));
  ChooseText("None");
  Click(CPoint(15, 60));
  EXPECT_EQ(lastMenu, "None=1");
  EXPECT_EQ(surface->Values(), (std::vector<int>{0}));
}

}  // namespace

namespace {

using namespace ctltest;

struct PickerPopups : ViewFixture {};

TEST_F(PickerPopups, HoveringAPickerAsksForADelayedPopupWithTheAssignedName) {
  // A local folder with no children. The name set further down therefore matches no node, yet the
  // popup must still show it.
  TestNode folder("Samples");
  auto* picker = Add(new CSampleFolderListCombo(CRect(0, 0, 88, 14), &folder, 0));
  view->OnMouseMoveAt(0, CPoint(30, 26));
  ASSERT_NE(picker->GetValuePopup(), nullptr);
  EXPECT_TRUE(picker->GetValuePopup()->HasPendingShow());
  EXPECT_EQ(picker->GetValuePopup()->GetText(), "Assign a sample");
  // This point is outside the picker, and leaving must drop the popup. The next hover then makes a
  // new one, with the text of that moment.
  view->OnMouseMoveAt(0, CPoint(200, 150));
  EXPECT_EQ(picker->GetValuePopup(), nullptr);
  picker->SetValue(std::string("KICK"));
  view->OnMouseMoveAt(0, CPoint(30, 26));
  ASSERT_NE(picker->GetValuePopup(), nullptr);
  EXPECT_EQ(picker->GetValuePopup()->GetText(), "KICK");
  // Opening the menu closes the popup.
  Click(CPoint(30, 26));
  EXPECT_EQ(menusShown, 1);
  EXPECT_EQ(picker->GetValuePopup(), nullptr);
  // The picker must go before the local folder is destroyed at the end of the test.
  Fresh();
}

}  // namespace

namespace {

using namespace ctltest;

using DefaultComboPictures = ViewFixture;

TEST_F(DefaultComboPictures, ComboBackgroundsFitTheCombosThatDrawThem) {
  view->SetResourceHandle(velmo::BuiltinModule("W26Program"));
  struct Case {
    UINT id;
    int w, h;
  } cases[] = {{13876, 49, 15}, {13877, 68, 15}};
  for (const Case& c : cases) {
    const QImage img = velmo::BuiltinModule("W26Program")->Image(static_cast<int>(c.id));
    ASSERT_FALSE(img.isNull()) << c.id;
    EXPECT_EQ(img.size(), QSize(c.w, c.h)) << c.id;
    auto* combo = Add(new CCombo(CRect(0, 0, c.w, c.h), kEntries, 3, false, 0));
    // The combo has exactly the picture's size, so picture and view differ only by the surface's
    // offset: for a height of 15, picture point (1,7) appears at view (11,27).
    combo->SetBitmapID(c.id);
    // The box's left edge, beside the centred text, comes from the picture.
    EXPECT_EQ(Pixel(10 + 1, 20 + c.h / 2), img.pixel(1, c.h / 2) | 0xFF000000u) << c.id;
    Fresh();
  }
}

}  // namespace

namespace {

using namespace ctltest;

using ThemeChange = ViewFixture;

TEST_F(ThemeChange, CombosAndFieldsTakeColoursAndPicturesFromTheNewTheme) {
  MemoryModule other;
  // Only the first theme has this string. After the switch there is nothing to parse, so both
  // controls must return to their defaults and not keep the old colours.
  module.strings[910] = "IDC(010020030)(040050060)";
  module.images[800] = QImage(40, 14, QImage::Format_RGB32);
  module.images[800].fill(qRgb(200, 0, 0));
  other.images[800] = QImage(40, 14, QImage::Format_RGB32);
  other.images[800].fill(qRgb(0, 200, 0));
  auto* combo = Add(new CCombo(kCombo, kEntries, 3, false, 910));
  combo->SetBitmapID(800);
  auto* field = Add(new CEditCtrl(CRect(0, 20, 40, 34), true, 910, true));
  field->SetBitmapID(800);
  EXPECT_EQ(combo->GetTextColour(), RGB(10, 20, 30));
  EXPECT_EQ(field->GetTextColour(), RGB(10, 20, 30));
  EXPECT_EQ(Pixel(11, 21), qRgb(200, 0, 0) | 0xFF000000u);
  view->SetResourceHandle(&other);
  EXPECT_EQ(combo->GetTextColour(), CCombo::kDefaultColour);
  EXPECT_EQ(combo->GetHighlightColour(), CCombo::kDefaultHighlight);
  EXPECT_EQ(field->GetTextColour(), CEditCtrl::kDefaultColour);
  EXPECT_EQ(Pixel(11, 21), qRgb(0, 200, 0) | 0xFF000000u);
  EXPECT_EQ(Pixel(11, 41), qRgb(0, 200, 0) | 0xFF000000u);
  EXPECT_EQ(CComCtrls::GetBitmapManager()->UseCount(800, &module), 0);
  // The combo and the field each hold one use of the picture, and their uses under the old theme
  // must have been given back in the switch.
  EXPECT_EQ(CComCtrls::GetBitmapManager()->UseCount(800, &other), 2);
  Fresh();
  EXPECT_EQ(CComCtrls::GetBitmapManager()->UseCount(800, &other), 0);
  view->SetResourceHandle(&module);  // `other` goes before the view
}

}  // namespace
