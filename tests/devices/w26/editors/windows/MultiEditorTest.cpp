// The newer family's multi editor: one strip per part bound to the part's parameters, the
// program picker, rebuilding on a part-count change, replies refreshing only their item's
// controls, the node menu and drops of files and nodes onto the strips.
#include <QApplication>
#include <QCoreApplication>
#include <QFontMetrics>
#include <QImage>
#include <QMimeData>
#include <QUrl>

#include <algorithm>
#include <filesystem>

#include "controls/CCombo.h"
#include "controls/CDIB.h"
#include "controls/CControlSurface.h"
#include "controls/CSurfaceContainer.h"
#include "controls/CComCtrls.h"
#include "controls/CFolderListCombo.h"
#include "controls/CLEDCtrl.h"
#include "controls/CNoteSelectCtrl.h"
#include "controls/CButtonBase.h"
#include "editors/CMultiEditorCreator.h"
#include "model/CProgram.h"
#include "controls/CSurfaceContainer.h"
#include "editors/CW26MultiEditorFrame.h"
#include "MultiFixture.h"
#include "TestEnv.h"

namespace w26test {
namespace {

using PL = w26::CMultiPartParamList;
using Strip = w26::CW26MultiEditorSurface;

class MultiEditor : public MultiFixture {
 protected:
  void SetUp() override {
    MultiFixture::SetUp();
    CComCtrls::Init();
    // A hub whose application side says where a drag comes from.
    hub.reset();
    CHub::newDevID = 0;
    hub = std::make_unique<CHub>(&DragCallback, this);
    CHub::mpOSConnect->ConnectMainFrame(&mainWindow);
  }
  void TearDown() override {
    frame.reset();
    w26::CMultiEditorFrameBase::MenuHook() = nullptr;
    MultiFixture::TearDown();
  }
  static uint32_t DragCallback(e_VelmoAppCallBackMsg code, void* arg, void* context) {
    auto* self = static_cast<MultiEditor*>(context);
    if (code == eCBGetDragDevice) {
      if (self->dragFrom == 0) return 0;
      if (!arg) return 1;
      return self->dragFrom == 1 ? 1 : 0;
    }
    if (code == eCBSearchInNode) self->searched.push_back(static_cast<CNode*>(arg));
    return HubCallback(code, arg, context);
  }

  // Multi One current with these programs on its parts, its editor open.
  w26::CMulti* OpenEditor(std::vector<std::string> programs) {
    SetUnitParts(0x0201, std::move(programs));
    Open();
    if (HasFatalFailure()) return nullptr;
    Multis()->SyncCurrentItemWithSampler();
    w26::CMulti* one = Multi("Multi One");
    frame = std::make_unique<w26::CW26MultiEditorFrame>();
    frame->CreateWnd(CRect(50, 50, 50 + 50 * 4, 50 + 563), CRect(0, 0, 800, 600), "Multi One", nullptr, one, 0, true,
                     false);
    return one;
  }
  Strip* StripAt(size_t i) { return dynamic_cast<Strip*>(frame->GetStrip(i)); }
  unsigned Selection(size_t strip, UINT id) {
    auto* c = dynamic_cast<CCombo*>(StripAt(strip)->GetControl(int(id)));
    return c ? c->GetSelection() : 9999;
  }
  std::string Picker(size_t strip) {
    auto* p = dynamic_cast<CW26ProgramFolderListCombo*>(StripAt(strip)->GetControl(Strip::kPicker));
    return p ? p->GetNameText() : "<none>";
  }
  // A reply for a part as the unit gives it: status, section, item.
  void Reply(w26::CMultiPart* target, uint8_t section, uint8_t item) {
    w26::CW26Msg msg(nullptr, target, 16);
    const Bytes frameBytes{0xF0, 0x47, 0x5F, 0x00, 'D', section, item, 0xF7};
    std::copy(frameBytes.begin(), frameBytes.end(), msg.GetData());
    msg.SetDataLen(uint32_t(frameBytes.size()));
    msg.SetReply(msg.GetData());
    msg.TakeReply();
  }                  // the finished message tells the part's callback
  int dragFrom = 0;  // 0 no unit, 1 this unit, 2 another unit
  std::vector<CNode*> searched;
  std::unique_ptr<w26::CW26MultiEditorFrame> frame;
};

TEST_F(MultiEditor, OneStripPerPartSendsEachMoveForItsPart) {
  w26::CMulti* one = OpenEditor({"Piano", "Strings", "Bass"});
  ASSERT_NE(one, nullptr);
  ASSERT_EQ(frame->GetStripCount(), 3u);
  EXPECT_EQ(frame->GetView()->GetTotalSize(), CSize(150, 563));
  EXPECT_EQ(frame->GetView()->GetHScrollStep(), 50);
  for (size_t i = 0; i < 3; ++i) {
    EXPECT_EQ(StripAt(i)->GetBounds(), CRect(50 * int(i), 0, 50 * int(i) + 50, 563));
    EXPECT_EQ(StripAt(i)->GetLabel(), std::to_string(i + 1));
    EXPECT_EQ(StripAt(i)->GetControlCount(), 18);
    EXPECT_NE(dynamic_cast<CLEDCtrl*>(StripAt(i)->GetControl(Strip::kLED)), nullptr);
    // Controls lie in their strip.
    EXPECT_EQ(StripAt(i)->GetControl(Strip::kLevel)->GetBounds(), CRect(50 * int(i) + 17, 404, 50 * int(i) + 36, 526));
  }
  EXPECT_EQ(Picker(1), "Strings");
  // Moves on strip 2 go to part index 1 (len, item, part, value).
  struct Case {
    UINT id;
    int value;
    Bytes group;
  } cases[] = {
      {Strip::kChan, 5, {0x06, PL::kItemChan, 0x01, 0x05, 0x00, 0x00, 0x00}},
      {Strip::kPriority, 3, {0x06, PL::kItemPriority, 0x01, 0x03, 0x00, 0x00, 0x00}},
      {Strip::kOutput, 7, {0x06, PL::kItemOutput, 0x01, 0x07, 0x00, 0x00, 0x00}},
      {Strip::kFXChan, 2, {0x06, PL::kItemFXChan, 0x01, 0x02, 0x00, 0x00, 0x00}},
  };
  for (const Case& c : cases) {
    const size_t from = unit.mFrames.size();
    StripAt(1)->GetControl(int(c.id))->SendValueToParent(c.value);
    ASSERT_FALSE(Bodies(from).empty()) << c.id;
    EXPECT_EQ(Bodies(from)[0], Cat({{0x63, 0x02}, H(0x0201), c.group})) << c.id;
    EXPECT_EQ(Value(0x0201, 1, c.group[1]), c.value);
  }
  // The LEDs follow the activity bytes; not active turns them off.
  const unsigned char activity[3] = {10, 0, 99};
  frame->SetPartLEDs(activity, 3);
  frame->SetActive(true);
  EXPECT_EQ(frame->windowTitle().toStdString(), "Multi One [" + device->GetName() + "] [active] ");
  frame->SetActive(false);
  EXPECT_EQ(frame->windowTitle().toStdString(), "Multi One [" + device->GetName() + "]");
}

TEST_F(MultiEditor, EveryControlLiesOnItsStripSoThePickerShowsTheWholeName) {
  // The picker's name reads upwards from its foot: a foot below the strip would put the name's
  // first letters where nothing shows ("rand Piano").
  ASSERT_NE(OpenEditor({"Piano", "Strings"}), nullptr);
  ASSERT_EQ(frame->GetStripCount(), 2u);
  for (size_t i = 0; i < 2; ++i) {
    const CRect strip = StripAt(i)->GetBounds();
    // Control 0 is kept off the strip on purpose.
    for (int id = 1; id < StripAt(i)->GetControlCount(); ++id) {
      const CRect r = StripAt(i)->GetControl(id)->GetBounds();
      CRect on;
      EXPECT_TRUE(on.IntersectRect(strip, r) && on == r) << "strip " << i << " control " << id << " at (" << r.left
                                                         << ", " << r.top << ", " << r.right << ", " << r.bottom << ")";
    }
  }
}

TEST_F(MultiEditor, PickerClearsAssignsSearchesAndOpensTheProgram) {
  w26::CMulti* one = OpenEditor({"Piano", "Strings"});
  ASSERT_NE(one, nullptr);
  CControl* picker = StripAt(0)->GetControl(Strip::kPicker);
  size_t from = unit.mFrames.size();
  picker->SendValueToParent(1);  // Clear
  ASSERT_FALSE(Bodies(from).empty());
  EXPECT_EQ(Bodies(from)[0], Cat({{0x63, 0x02}, H(0x0201), {0x03, 0x0A, 0x00, 0x00}}));
  EXPECT_EQ(UnitMulti(0x0201).partPrograms[0], "");
  EXPECT_EQ(Picker(0), "");
  // The second program of the folder: its name is sent and shown.
  from = unit.mFrames.size();
  picker->SendValueToParent(5);
  Bytes set = Cat({{0x63, 0x02}, H(0x0201), {0x0A, 0x0A, 0x00}});
  for (char c : std::string("Strings")) set.push_back(uint8_t(c));
  set.push_back(0);
  ASSERT_FALSE(Bodies(from).empty());
  EXPECT_EQ(Bodies(from)[0], set);
  EXPECT_EQ(Picker(0), "Strings");
  // Search opens the search window on the programs folder.
  picker->SendValueToParent(0);
  ASSERT_EQ(searched.size(), 1u);
  EXPECT_EQ(searched[0], one->GetRelativeFolder());
}

TEST_F(MultiEditor, StripsShowWhatTheUnitMadeOfAKeyRangeOrASolo) {
  Value(0x0201, 0, PL::kItemLoNote) = 48;
  Value(0x0201, 0, PL::kItemHiNote) = 72;
  w26::CMulti* one = OpenEditor({"Piano", "Strings", "Bass"});
  ASSERT_NE(one, nullptr);
  // A Hi Note below the Lo Note: the unit keeps the range whole and the strip shows its answer.
  auto* hi = dynamic_cast<CNoteSelectCtrl*>(StripAt(0)->GetControl(Strip::kHiNote));
  ASSERT_NE(hi, nullptr);
  hi->SendValueToParent(40);
  EXPECT_EQ(Value(0x0201, 0, PL::kItemHiNote), 48);
  EXPECT_EQ(hi->GetValue(), 48);
  // Solo on the third part: the unit takes it off the first, and the first strip shows it.
  UnitMulti(0x0201).partStates = {2, 0, 0};
  one->ReadPartStates();
  auto solo = [&](size_t strip) {
    auto* button = dynamic_cast<CPushButton*>(StripAt(strip)->GetControl(Strip::kSolo));
    return button && button->GetState();
  };
  EXPECT_TRUE(solo(0));
  StripAt(2)->GetControl(Strip::kSolo)->SendValueToParent(1);
  EXPECT_EQ(UnitMulti(0x0201).partStates, (std::vector<uint8_t>{0, 0, 2}));
  EXPECT_FALSE(solo(0));
  EXPECT_TRUE(solo(2));
}

TEST_F(MultiEditor, PartCountChangeRebuildsTheStripsAndDropsTheOldCallbacks) {
  w26::CMulti* one = OpenEditor({"Piano", "Strings"});
  ASSERT_NE(one, nullptr);
  for (unsigned short i = 0; i < 2; ++i) EXPECT_EQ(one->GetPart(i)->GetUICallbackContext(), frame->GetStrip(i));
  EXPECT_EQ(one->GetUICallbackContext(), frame.get());
  // The unit now has three parts: the multi builds new parts and the editor new strips.
  SetUnitParts(0x0201, {"Piano", "Strings", "Bass"});
  one->SetPartCount(3);
  frame->Rebuild();
  ASSERT_EQ(frame->GetStripCount(), 3u);
  EXPECT_EQ(frame->GetPartCount(), 3);
  for (unsigned short i = 0; i < 3; ++i) EXPECT_EQ(one->GetPart(i)->GetUICallbackContext(), frame->GetStrip(i));
  // As wide as the strips, or as the title needs where that is wider.
  EXPECT_EQ(frame->maximumWidth(), std::max(w26::CW26MultiEditorFrame::MaxClientSize(3).cx, frame->minimumWidth()));
  EXPECT_EQ(Picker(2), "Bass");
  // A rebuild asked for while a strip handles a change waits until the change is done.
  SetUnitParts(0x0201, {"Piano", "Strings"});
  one->SetPartCount(2);
  {
    w26::CMultiEditorFrameBase::StripCall busy(frame.get());
    frame->Rebuild();
    EXPECT_EQ(frame->GetStripCount(), 3u);
  }
  QCoreApplication::processEvents();
  EXPECT_EQ(frame->GetStripCount(), 2u);
  SetUnitParts(0x0201, {"Piano", "Strings", "Bass"});
  one->SetPartCount(3);
  frame->Rebuild();
  // A reply after the rebuild reaches the new strip; the frame's end takes every callback off.
  Value(0x0201, 2, PL::kItemChan) = 0;
  one->GetPart(2)->GetParameter(PL::kItemChan)->SetValueDirect(CParamVal(uint32_t(12)));
  Reply(one->GetPart(2), 0x63, PL::kItemChan);
  EXPECT_EQ(Selection(2, Strip::kChan), 12u);
  frame.reset();
  for (unsigned short i = 0; i < 3; ++i) EXPECT_EQ(one->GetPart(i)->GetUICallback(), nullptr);
  EXPECT_EQ(one->GetUICallback(), nullptr);
  Reply(one->GetPart(0), 0x63, PL::kItemChan);  // reaches no one
}

TEST_F(MultiEditor, RepliesRefreshOnlyTheControlsOfTheirItem) {
  w26::CMulti* one = OpenEditor({"Piano", "Strings"});
  ASSERT_NE(one, nullptr);
  w26::CMultiPart* part = one->GetPart(1);
  struct Case {
    uint8_t section, item;
    UINT refreshed;  // 0: none
  } cases[] = {
      {0x63, PL::kItemChan, Strip::kChan},
      {0x63, PL::kItemOutput, Strip::kOutput},
      {0x63, PL::kItemFXChan, Strip::kFXChan},
      {0x63, PL::kItemPriority, Strip::kPriority},
      {0x63, PL::kItemMute, 0},
      {0x63, PL::kItemSolo, 0},
      {0x60, PL::kItemChan, 0},
  };
  const std::pair<UINT, uint8_t> combos[] = {{Strip::kChan, PL::kItemChan},
                                             {Strip::kOutput, PL::kItemOutput},
                                             {Strip::kFXChan, PL::kItemFXChan},
                                             {Strip::kPriority, PL::kItemPriority}};
  for (const Case& c : cases) {
    SCOPED_TRACE(int(c.item));
    StripAt(1)->Refresh();
    std::map<UINT, unsigned> before;
    for (auto [id, item] : combos) {
      before[id] = Selection(1, id);
      part->GetParameter(item)->SetValueDirect(CParamVal(uint32_t(before[id] == 2 ? 3 : 2)));
    }
    Reply(part, c.section, c.item);
    for (auto [id, item] : combos) {
      const unsigned want = id == c.refreshed ? (before[id] == 2 ? 3u : 2u) : before[id];
      EXPECT_EQ(Selection(1, id), want) << id;
    }
  }
}

TEST_F(MultiEditor, RightClickShowsTheMultisMenuForThePartUnderThePoint) {
  w26::CMulti* one = OpenEditor({"Piano", "Strings"});
  ASSERT_NE(one, nullptr);
  std::vector<std::string> shown;
  UINT choose = 0;
  w26::CMultiEditorFrameBase::MenuHook() = [&](const std::vector<w26::CMultiEditorFrameBase::MenuEntry>& entries,
                                               CPoint) {
    shown.clear();
    for (const auto& e : entries) shown.push_back(e.text);
    return choose;
  };
  frame->OnRightClick(0, CPoint(60, 200));  // strip 2
  EXPECT_EQ(one->GetCurrentPart(), 1);
  ASSERT_FALSE(shown.empty());
  EXPECT_EQ(shown.back(), "Delete Part 2");
  // Right of the last strip: no part.
  frame->OnRightClick(0, CPoint(130, 200));
  EXPECT_EQ(one->GetCurrentPart(), w26::CMulti::kNoPart);
  EXPECT_EQ(std::find(shown.begin(), shown.end(), "Delete Part 2"), shown.end());
  // Choosing "Delete Part 1" deletes that part on the unit.
  choose = 0;
  frame->OnRightClick(0, CPoint(10, 200));
  choose = UINT(shown.size());
  frame->OnRightClick(0, CPoint(10, 200));
  EXPECT_EQ(UnitMulti(0x0201).parts, 1);
  // Deactivating forgets the part.
  frame->OnActive(false);
  EXPECT_EQ(one->GetCurrentPart(), w26::CMulti::kNoPart);
  // A command id past the menu does nothing.
  EXPECT_TRUE(frame->OnCommand(40, 0));
}

TEST_F(MultiEditor, DroppedProgramFilesLoadAndFillConsecutiveStripsUntilTheFirstFailure) {
  const std::string dir = velmo::test::MakeTempDir("drops");
  auto file = [&](const std::string& name) {
    velmo::test::WriteFile(dir + "/" + name, std::string(300, 'p'));
    return dir + "/" + name;
  };
  struct Case {
    const char* what;
    int from;  // where the drag comes from
    int strip;
    std::vector<std::string> files;  // paths; "-" a file that is missing
    std::vector<std::string> loaded;
    std::vector<std::string> programs;  // of the unit's parts afterwards
    bool accepted;
  } cases[] = {
      {"three from the computer on strip 2",
       0,
       1,
       {"A.nvp", "B.NVP", "C.nvp"},
       {"A.nvp", "B.NVP", "C.nvp"},
       {"P1", "A", "B", "C"},
       true},
      {"stops at the last strip", 0, 3, {"A.nvp", "B.nvp"}, {"A.nvp"}, {"P1", "P2", "P3", "A"}, true},
      {"a failing load stops the drop", 0, 0, {"A.nvp", "-", "C.nvp"}, {"A.nvp"}, {"A", "P2", "P3", "P4"}, true},
      {"from this unit: assigned, not loaded", 1, 2, {"A.nvp"}, {}, {"P1", "P2", "A", "P4"}, true},
      {"from another unit: refused", 2, 0, {"A.nvp"}, {}, {"P1", "P2", "P3", "P4"}, false},
      {"no program files", 0, 0, {"A.wav"}, {}, {"P1", "P2", "P3", "P4"}, false},
      // A name longer than the link sends is cut: the part plays the program of the cut name.
      {"a long name",
       0,
       1,
       {std::string(58, 'Q') + " Pad.nvp"},
       {std::string(58, 'Q')},
       {"P1", std::string(58, 'Q'), "P3", "P4"},
       true},
  };
  w26::CMulti* one = OpenEditor({"P1", "P2", "P3", "P4"});
  ASSERT_NE(one, nullptr);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    SetUnitParts(0x0201, {"P1", "P2", "P3", "P4"});
    unit.mReceived.clear();
    dragFrom = c.from;
    QList<QUrl> urls;
    for (const std::string& f : c.files)
      urls << QUrl::fromLocalFile(QString::fromStdString(f == "-" ? dir + "/Gone.nvp" : file(f)));
    QMimeData data;
    data.setUrls(urls);
    const DROPEFFECT over = frame->OnDragOver(&data, 0, CPoint(50 * c.strip + 10, 100));
    EXPECT_EQ(over, c.accepted ? DROPEFFECT_COPY : DROPEFFECT_NONE);
    EXPECT_EQ(frame->OnDragOver(&data, MK_CONTROL, CPoint(10, 100)), c.accepted ? DROPEFFECT_MOVE : DROPEFFECT_NONE);
    EXPECT_TRUE(frame->OnDrop(&data, DROPEFFECT_COPY, CPoint(50 * c.strip + 10, 100)));
    std::vector<std::string> loaded;
    for (const auto& r : unit.mReceived) loaded.push_back(r.name);
    EXPECT_EQ(loaded, c.loaded);
    EXPECT_EQ(UnitMulti(0x0201).partPrograms, c.programs);
  }
}

TEST_F(MultiEditor, DroppedProgramNodeBecomesThePartUnderThePoint) {
  w26::CMulti* one = OpenEditor({"Piano", "Strings"});
  ASSERT_NE(one, nullptr);
  CNode* bass = Child(Child(device->GetChild(), "Programs"), "Bass");
  ASSERT_NE(bass, nullptr);
  QMimeData nodes, other;
  hub->SetDragNodesResolver(
      [&](const QMimeData* m) { return m == &nodes ? std::vector<CNode*>{bass} : std::vector<CNode*>(); });
  dragFrom = 1;
  EXPECT_EQ(frame->OnDragOver(&nodes, 0, CPoint(60, 100)), DROPEFFECT_COPY);
  EXPECT_EQ(frame->OnDragOver(&other, 0, CPoint(60, 100)), DROPEFFECT_NONE);
  // Not a program: refused.
  hub->SetDragNodesResolver([&](const QMimeData*) { return std::vector<CNode*>{one}; });
  EXPECT_EQ(frame->OnDragOver(&nodes, 0, CPoint(60, 100)), DROPEFFECT_NONE);
  hub->SetDragNodesResolver(
      [&](const QMimeData* m) { return m == &nodes ? std::vector<CNode*>{bass} : std::vector<CNode*>(); });
  EXPECT_TRUE(frame->OnDrop(&nodes, DROPEFFECT_COPY, CPoint(60, 100)));
  EXPECT_EQ(UnitMulti(0x0201).partPrograms[1], "Bass");
  EXPECT_EQ(Picker(1), "Bass");
  // Several programs dropped at once: the part takes the first one.
  CNode* piano = Child(Child(device->GetChild(), "Programs"), "Piano");
  ASSERT_NE(piano, nullptr);
  hub->SetDragNodesResolver([&](const QMimeData*) { return std::vector<CNode*>{piano, bass}; });
  EXPECT_TRUE(frame->OnDrop(&nodes, DROPEFFECT_COPY, CPoint(10, 100)));
  EXPECT_EQ(UnitMulti(0x0201).partPrograms[0], "Piano");
  hub->SetDragNodesResolver([&](const QMimeData*) { return std::vector<CNode*>{bass, piano}; });
  EXPECT_TRUE(frame->OnDrop(&nodes, DROPEFFECT_COPY, CPoint(10, 100)));
  EXPECT_EQ(UnitMulti(0x0201).partPrograms[0], "Bass");
}

}  // namespace
}  // namespace w26test

namespace w26test {
namespace {

TEST_F(MultiEditor, TheCurrentMultisEditorOpensMarkedActive) {
  SetUnitParts(0x0201, {"Piano"});
  SetUnitParts(0x0202, {"Bass"});
  Open();
  ASSERT_NE(Multis(), nullptr);
  // The unit's current multi is learnt before any editor exists.
  Multis()->SyncCurrentItemWithSampler();
  w26::CMulti* one = Multi("Multi One");
  w26::CMulti* two = Multi("Multi Two");
  ASSERT_TRUE(one && two && one->IsCurrent() && !two->IsCurrent());
  one->OnMenuCommand(5);
  two->OnMenuCommand(5);
  ASSERT_NE(one->GetEditorCreator()->GetFrame(), nullptr);
  ASSERT_NE(two->GetEditorCreator()->GetFrame(), nullptr);
  EXPECT_EQ(one->GetEditorCreator()->GetFrame()->windowTitle().toStdString(),
            "Multi One [" + device->GetName() + "] [active] ");
  EXPECT_EQ(two->GetEditorCreator()->GetFrame()->windowTitle().toStdString(), "Multi Two [" + device->GetName() + "]");
}

TEST_F(MultiEditor, TheMultisRepliesRetitleAndRebuildAndActivationMakesItCurrent) {
  w26::CMulti* one = OpenEditor({"Piano", "Strings"});
  ASSERT_NE(one, nullptr);
  auto reply = [&](uint8_t section, uint8_t item) {
    w26::CW26Msg msg(nullptr, one, 16);
    const Bytes bytes{0xF0, 0x47, 0x5F, 0x00, 'D', section, item, 0xF7};
    std::copy(bytes.begin(), bytes.end(), msg.GetData());
    msg.SetDataLen(uint32_t(bytes.size()));
    msg.SetReply(msg.GetData());
    msg.TakeReply();
    return w26::CW26MultiEditorFrame::OnMultiMessage(&msg, frame.get());
  };
  // A rename of the current multi: the title takes the " *".
  one->SetName("Renamed");
  EXPECT_EQ(reply(0x18, 0x0D), 1u);
  EXPECT_EQ(frame->windowTitle().toStdString(), "Renamed [" + device->GetName() + "] *");
  // The part count read again: the strips follow it.
  SetUnitParts(0x0201, {"Piano"});
  one->SetPartCount(1);
  EXPECT_EQ(reply(0x63, 0x48), 1u);
  EXPECT_EQ(frame->GetStripCount(), 1u);
  // Activating the editor of another multi makes that multi the unit's current one.
  w26::CMulti* two = Multi("Multi Two");
  two->CreateParts(1);
  w26::CW26MultiEditorFrame other;
  other.CreateWnd(CRect(0, 0, 50, 563), CRect(0, 0, 50, 563), "Multi Two", nullptr, two, 0, true, false);
  other.OnActive(true);
  EXPECT_EQ(unit.mCurrent[0x18], 0x0202u);
}

TEST_F(MultiEditor, ANarrowMultiStillShowsItsWholeTitle) {
  w26::CMulti* one = OpenEditor({"Piano", "Strings"});
  ASSERT_NE(one, nullptr);
  // Two strips and a scroll bar make 114 pixels: the window opens as narrow as that.
  frame.reset(new w26::CW26MultiEditorFrame);
  frame->CreateWnd(CRect(0, 30, 114, 593), CRect(0, 30, 114, 593), "Multi One [" + device->GetName() + "]",
                   device->GetThemeResource(), one, 0, true, false);
  QFont bold = QApplication::font();
  bold.setBold(true);
  auto textWidth = [&] { return QFontMetrics(bold).horizontalAdvance(frame->windowTitle()); };
  for (bool active : {false, true}) {
    frame->SetActive(active);
    EXPECT_GT(frame->minimumWidth(), textWidth()) << active;
    EXPECT_GE(frame->width(), frame->minimumWidth()) << active;
    EXPECT_GE(frame->maximumWidth(), frame->minimumWidth()) << active;
  }
  // The room right of the last strip shows the strips' panel, not a dark band.
  frame->show();
  const QImage view = frame->GetView()->Compose();
  ASSERT_GT(view.width(), 2 * w26::CW26MultiEditorFrame::kStripWidth + 8);
  const QImage strip = frame->GetView()->GetSurfaceArray()[0]->GetBackground()->GetBits();
  ASSERT_GE(strip.height(), 2);
  EXPECT_EQ(QColor(view.pixel(2 * w26::CW26MultiEditorFrame::kStripWidth + 4, 300)),
            QColor(strip.pixel(strip.width() / 2, 1)));
  EXPECT_NE(QColor(view.pixel(view.width() - 20, 300)), QColor(25, 27, 31)) << "no dark band";
  // A rebuild for another part count keeps the room for the title.
  SetUnitParts(0x0201, {"Piano"});
  one->SetPartCount(1);
  frame->Rebuild();
  EXPECT_GT(frame->width(), textWidth());
}

}  // namespace
}  // namespace w26test
