// The older family's program editor against the fake unit: the window with its six pages,
// every table-bound control driven by id and checked against what the program data sends for
// its parameter (buttons inverted), stored values shown back, the zone page's loop modes both
// ways, the envelope presets, folding, menus, and drops of samples and keygroup files.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <QMenu>
#include <QMimeData>
#include <QUrl>
#include <QWidget>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <map>
#include <tuple>
#include <memory>
#include <string>
#include <vector>

#include "editors/CProgramEditorCreator.h"
#include "controls/CEditorList.h"
#include "controls/CADSRCombo.h"
#include "controls/CADSREnvCtrl.h"
#include "controls/CAniPushButton.h"
#include "devices/common/dialogs/CAppendReplaceDlg.h"
#include "controls/CCombo.h"
#include "controls/CComCtrls.h"
#include "controls/CFolderListCombo.h"
#include "framework/CHub.h"
#include "model/CK34Device.h"
#include "model/CK34Prefs.h"
#include "editors/CK34ProgramEditorFrame.h"
#include "editors/CK34ProgramEnvelopePage.h"
#include "editors/CK34ProgramFilterPage.h"
#include "editors/CK34ProgramKeyboardPage.h"
#include "editors/CK34ProgramLfoPage.h"
#include "editors/CK34ProgramMainPage.h"
#include "editors/CK34ProgramZonePage.h"
#include "controls/CKeyboardCtrl.h"
#include "controls/CNoteSelectCtrl.h"
#include "controls/CXFadeSmallCtrl.h"
#include "controls/CZoneGroupCtrl.h"
#include "model/CMemSmpFolder.h"
#include "model/CKeygroupData.h"
#include "model/CKeygroupFile.h"
#include "model/CMemRootNode.h"
#include "framework/COSConnect.h"
#include "controls/CPotControl.h"
#include "model/CProgram.h"
#include "model/CProgramData.h"
#include "model/CSample.h"
#include "controls/CTabControl.h"
#include "protocol/CUSBConnect.h"
#include "framework/CVelmoMsg.h"
#include "FakeK34Unit.h"
#include "model/K34Module.h"
#include "controls/CDIB.h"
#include "controls/CSurfaceContainer.h"
#include "platform/Paths.h"
#include "platform/Profile.h"
#include "platform/ResourceModule.h"
#include "TestEnv.h"
#include "WavFiles.h"
#include "platform/UsbTransport.h"
#include "FakeHost.h"
#include "K34UnitFixture.h"
#include "HexBytes.h"

using namespace k34;
using velmo::test::FakeK34Unit;
using Bytes = FakeK34Unit::Bytes;
namespace fs = std::filesystem;

namespace {

// What the shell answers for callback 14: a node drag from the browser runs (and from which
// unit), and the folders searched.
int gDragFrom = 0;  // 0 none, 1 this unit, 2 another unit
std::vector<CNode*> gSearched;

uint32_t HubCallback(e_VelmoAppCallBackMsg code, void* arg, void*) {
  switch (code) {
    case eCBLoadPlugins: velmo::test::LoadK34Plugin(code, arg); return 0;
    case eCBGetDragDevice: return arg ? (gDragFrom == 1 ? 1 : 0) : (gDragFrom ? 1 : 0);
    case eCBSearchInNode: gSearched.push_back(static_cast<CNode*>(arg)); return 0;
    default: return 0;
  }
}

// The value a control shows.
int Shown(CControl* c) {
  if (auto* n = dynamic_cast<CNoteSelectCtrl*>(c)) return n->GetValue();
  if (auto* z = dynamic_cast<CZoneGroupCtrl*>(c)) return z->GetZone();
  if (auto* b = dynamic_cast<CAniPushButton*>(c)) return b->GetState();
  if (auto* p = dynamic_cast<CPotControl*>(c)) return p->GetOutput();
  if (auto* k = dynamic_cast<CCombo*>(c)) return static_cast<int>(k->GetSelection());
  ADD_FAILURE() << "no value for control " << (c ? c->GetID() : 0);
  return -99999;
}

// A sample node of the unit with a given memory type (0 RAM, 1 virtual), as the unit reports it.
CSample* AddSample(CNode* folder, CK34Device* dev, const std::string& name, uint8_t memoryType) {
  auto* s = new CSample(dev);
  folder->AddChild(s);
  Bytes name0(name.begin(), name.end());
  name0.push_back(0);
  for (const Bytes& reply :
       {FakeK34Unit::Reply('R', 0x2E, 0x11, name0), FakeK34Unit::Reply('R', 0x2E, 0x30, {memoryType})}) {
    Bytes copy = reply;
    CVelmoMsg msg(s, 16, 0);
    msg.SetReply(copy.data());
    msg.SetDataLen(static_cast<uint32_t>(copy.size()));
    s->OnReply(&msg);
  }
  return s;
}

// A request frame without checksum.
Bytes Req(const std::string& body) { return velmo::test::OlderRequest(velmo::test::Hex(body), false); }
bool Has(const std::vector<Bytes>& frames, const Bytes& frame) {
  return std::find(frames.begin(), frames.end(), frame) != frames.end();
}

// Mime data of a file drop, and of a node drag from this program's browser.
std::unique_ptr<QMimeData> Files(std::vector<std::string> paths) {
  auto m = std::make_unique<QMimeData>();
  QList<QUrl> urls;
  for (const std::string& p : paths) urls << QUrl::fromLocalFile(QString::fromStdString(p));
  m->setUrls(urls);
  return m;
}
// The program answers the hub which nodes a drag of its browser carries, in drag order.
std::map<const QMimeData*, std::vector<CNode*>> gDrags;
void AnswerDraggedNodes() {
  if (auto* hub = dynamic_cast<CHub*>(CNode::mpHub))
    hub->SetDragNodesResolver([](const QMimeData* m) {
      const auto it = gDrags.find(m);
      return it == gDrags.end() ? std::vector<CNode*>() : it->second;
    });
}
std::unique_ptr<QMimeData> NodeDrag(std::vector<CNode*> nodes) {
  auto m = std::make_unique<QMimeData>();
  m->setData("application/x-velmo-nodes", "token");
  gDrags[m.get()] = std::move(nodes);
  return m;
}
std::unique_ptr<QMimeData> NodeDrag(CNode* node) { return NodeDrag(std::vector<CNode*>{node}); }

class K34ProgramEditor : public velmo::test::K34UnitFixture {
 protected:
  void SetUp() override {
    CComCtrls::Init();
    CContainerFrame::mSavePosition = false;
    gDragFrom = 0;
    gSearched.clear();
    StartHub(&HubCallback);
    gDrags.clear();
    AnswerDraggedNodes();
    unit.mPrograms = {{"Piano", 1, -1}, {"Strings", 2, -1}};
    unit.mSamples = {"Kick", "Pad"};
    CK34ProgramEditorFrame::SetMenuRunner(nullptr);
    CK34ProgramKeyboardPage::SetAppendReplaceAsker(nullptr);
    CK34ProgramKeyboardPage::SetKeygroupDragger(nullptr);
  }
  void TearDown() override {
    delete frame;
    frame = nullptr;
    gDrags.clear();
    StopHub();
    CK34ProgramEditorFrame::SetMenuRunner(nullptr);
    CK34ProgramKeyboardPage::SetAppendReplaceAsker(nullptr);
  }
  // Program 1 ("Strings") with `keygroups` keygroups, its data made, its editor open.
  void Open(uint8_t keygroups = 2, velmo::ResourceModule* theme = nullptr) {
    unit.mPrograms[1].keygroups = keygroups;
    // Zone requests refused: the zones keep what the tests give them.
    unit.ScriptAlways(0x38, 0x22, {FakeK34Unit::ErrorReply(0x38, 0x22, 1)});
    dev->Expand(1);
    auto* root = dynamic_cast<CMemRootNode*>(dev->GetChild());
    ASSERT_NE(root, nullptr);
    samples = CNode::FindFirstNode(eNodeSamplesFolder, root->GetChild());
    CNode* programs = CNode::FindFirstNode(eNodeProgramsFolder, root->GetChild());
    ASSERT_NE(programs, nullptr);
    for (CNode* n = programs->GetChild(); n; n = n->GetSibling())
      if (auto* p = dynamic_cast<CProgram*>(n); p && p->GetIndex() == 1) program = p;
    ASSERT_NE(program, nullptr);
    data = program->GetProgramData();
    frame = new CK34ProgramEditorFrame;
    frame->CreateWnd(CRect(20, 20, 786, 566), CRect(0, 0, 766, 546), "Strings", theme, program, 0, true, true);
    frame->UpdateScrollSizes();
  }
  size_t Sent() const { return unit.SysExFrames().size(); }
  std::vector<Bytes> SentSince(size_t from) const {
    const auto all = unit.SysExFrames();
    return std::vector<Bytes>(all.begin() + static_cast<long>(from), all.end());
  }
  // The frames `action` sends.
  std::vector<Bytes> Sends(const std::function<void()>& action) {
    const size_t from = Sent();
    action();
    return SentSince(from);
  }
  CKeygroupData* Kg() { return data->GetKeygroup(CProgramData::kCurrent); }
  // A point on tab t of the keyboard page.
  CPoint TabPoint(int t) {
    CTabControl* tabs = frame->KeyboardPage()->Tabs();
    const CRect b = tabs->GetBounds();
    for (int x = b.left; x < b.right; ++x)
      if (tabs->PointToTab(CPoint(x, b.top + 5)) == t) return CPoint(x + 3, b.top + 5);
    ADD_FAILURE() << "no tab " << t;
    return CPoint();
  }

  CProgram* program = nullptr;
  CProgramData* data = nullptr;
  CNode* samples = nullptr;
  CK34ProgramEditorFrame* frame = nullptr;
};

// Every control of the six pages that stands for one parameter, as the page tables give it:
// the page and id, the kind of control with a pot's range or a combo's number of entries, and
// the parameter it shows and sends ('P' program, 'L' LFO, 'K' keygroup, 'Z' zone of the
// current zone). A two-state button shows the negation of its parameter and sends the
// negation of its state.
struct Binding {
  const char* page;
  UINT id;
  char kind;  // 'p' pot (lo..hi), 'c' combo (hi entries), 'b' two-state button, 's' button that only sends
  int lo, hi;
  char target;
  int param;
};

const Binding kBindings[] = {
    // Main page.
    {"main", 1, 'p', -36, 36, 'P', 12},
    {"main", 2, 'p', -50, 50, 'P', 13},
    {"main", 3, 'p', 0, 100, 'P', 22},
    {"main", 4, 'b', 0, 1, 'P', 19},
    {"main", 5, 'p', 0, 24, 'P', 15},
    {"main", 6, 'p', 0, 24, 'P', 16},
    {"main", 7, 'p', -12, 12, 'P', 18},
    {"main", 8, 'b', 0, 1, 'P', 17},
    {"main", 9, 'p', 0, 100, 'P', 0},
    {"main", 10, 'p', -100, 100, 'P', 1},
    {"main", 11, 'p', -100, 100, 'P', 7},
    {"main", 12, 'p', -100, 100, 'P', 8},
    {"main", 13, 'p', -100, 100, 'P', 9},
    {"main", 14, 'p', -100, 100, 'P', 10},
    {"main", 15, 'p', -100, 100, 'P', 11},
    {"main", 16, 'c', 0, 15, 'P', 2},
    {"main", 17, 'c', 0, 15, 'P', 3},
    {"main", 18, 'c', 0, 15, 'P', 4},
    {"main", 19, 'c', 0, 15, 'P', 5},
    {"main", 20, 'c', 0, 15, 'P', 6},
    {"main", 21, 'b', 0, 1, 'P', 21},
    {"main", 22, 'c', 0, 2, 'P', 20},
    // Keyboard page: the buttons and the mute group.
    {"keyboard", 5, 'b', 0, 1, 'K', 2},
    {"keyboard", 6, 'b', 0, 1, 'P', 29},
    {"keyboard", 8, 'c', 0, 33, 'K', 1},
    // Filter page.
    {"filter", 1, 'p', -36, 36, 'K', 3},
    {"filter", 2, 'p', -50, 50, 'K', 4},
    {"filter", 3, 'p', 0, 10, 'K', 5},
    {"filter", 4, 'c', 0, 5, 'K', 6},
    {"filter", 5, 'p', -100, 100, 'K', 7},
    {"filter", 6, 'p', -100, 100, 'K', 8},
    {"filter", 7, 'p', -100, 100, 'K', 9},
    {"filter", 8, 'p', 0, 100, 'K', 10},
    {"filter", 9, 'c', 0, 15, 'P', 23},
    {"filter", 10, 'c', 0, 15, 'P', 24},
    {"filter", 11, 'c', 0, 15, 'P', 25},
    {"filter", 12, 'p', 0, 100, 'K', 11},
    {"filter", 13, 'p', 0, 15, 'K', 12},
    {"filter", 14, 'p', -36, 36, 'K', 13},
    {"filter", 15, 'c', 0, 6, 'K', 14},
    {"filter", 16, 'p', -100, 100, 'K', 16},
    {"filter", 17, 'p', -100, 100, 'K', 17},
    {"filter", 18, 'p', -100, 100, 'K', 18},
    {"filter", 19, 'p', -100, 100, 'K', 19},
    {"filter", 20, 'c', 0, 15, 'P', 26},
    {"filter", 21, 'c', 0, 15, 'P', 27},
    {"filter", 22, 'c', 0, 15, 'P', 28},
    {"filter", 23, 'c', 0, 26, 'K', 15},
    // LFO page: LFO 1 on ids 1 to 13, LFO 2 on ids 14 to 26.
    {"lfo", 1, 'p', 0, 100, 'L', 0},
    {"lfo", 2, 'p', 0, 100, 'L', 1},
    {"lfo", 3, 'p', 0, 100, 'L', 2},
    {"lfo", 4, 'p', 0, 100, 'L', 11},
    {"lfo", 5, 'c', 0, 9, 'L', 3},
    {"lfo", 6, 'c', 0, 2, 'L', 10},
    {"lfo", 7, 'c', 0, 15, 'L', 4},
    {"lfo", 8, 'c', 0, 15, 'L', 6},
    {"lfo", 9, 'c', 0, 15, 'L', 8},
    {"lfo", 10, 'p', -100, 100, 'L', 5},
    {"lfo", 11, 'p', -100, 100, 'L', 7},
    {"lfo", 12, 'p', -100, 100, 'L', 9},
    {"lfo", 13, 'p', 0, 100, 'L', 12},
    {"lfo", 14, 'p', 0, 100, 'L', 13},
    {"lfo", 15, 'p', 0, 100, 'L', 14},
    {"lfo", 16, 'p', 0, 100, 'L', 15},
    {"lfo", 17, 'b', 0, 1, 'L', 23},
    {"lfo", 18, 'c', 0, 9, 'L', 16},
    {"lfo", 19, 'c', 0, 69, 'L', 25},
    {"lfo", 20, 'c', 0, 15, 'L', 17},
    {"lfo", 21, 'c', 0, 15, 'L', 19},
    {"lfo", 22, 'c', 0, 15, 'L', 21},
    {"lfo", 23, 'p', -100, 100, 'L', 18},
    {"lfo", 24, 'p', -100, 100, 'L', 20},
    {"lfo", 25, 'p', -100, 100, 'L', 22},
    {"lfo", 26, 'b', 0, 1, 'L', 24},
    // Zone page (the loop modes of a sample that is not virtual).
    {"zone", 2, 'p', -36, 36, 'Z', 5},
    {"zone", 3, 'p', -50, 50, 'Z', 4},
    {"zone", 4, 'p', -100, 100, 'Z', 0},
    {"zone", 5, 'p', 14, 114, 'Z', 1},
    {"zone", 7, 'b', 0, 1, 'Z', 6},
    {"zone", 8, 'c', 0, 7, 'Z', 7},
    {"zone", 9, 'c', 0, 25, 'Z', 2},
    {"zone", 10, 'p', -9999, 9999, 'Z', 8},
    {"zone", 11, 'p', -100, 100, 'Z', 3},
    {"zone", 12, 'b', 0, 1, 'Z', 12},
    {"zone", 13, 's', 0, 1, 'Z', 11},
    // Envelope page: the modulation-amount pots.
    {"envelope", 2, 'p', -100, 100, 'K', 26},
    {"envelope", 3, 'p', -100, 100, 'K', 21},
    {"envelope", 4, 'p', -100, 100, 'K', 25},
    {"envelope", 5, 'p', -100, 100, 'K', 27},
    {"envelope", 8, 'p', -100, 100, 'K', 34},
    {"envelope", 9, 'p', -100, 100, 'K', 29},
    {"envelope", 10, 'p', -100, 100, 'K', 33},
    {"envelope", 11, 'p', -100, 100, 'K', 35},
    {"envelope", 14, 'p', -100, 100, 'K', 41},
    {"envelope", 15, 'p', -100, 100, 'K', 40},
    {"envelope", 16, 'p', -100, 100, 'K', 42},
    {"envelope", 17, 'p', -100, 100, 'K', 43},
};

TEST_F(K34ProgramEditor, EveryControlShowsAndSendsItsOwnParameter) {
  Open();
  std::map<std::string, CControlSurface*> pages = {
      {"main", frame->MainPage()}, {"keyboard", frame->KeyboardPage()}, {"filter", frame->FilterPage()},
      {"lfo", frame->LfoPage()},   {"zone", frame->ZonePage()},         {"envelope", frame->EnvelopePage()}};
  auto set = [&](const Binding& b, int value) {
    switch (b.target) {
      case 'P': data->SetProgramParam(b.param, value); break;
      case 'L': data->SetLFOParam(b.param, value); break;
      case 'K': data->SetKeygroupParam(b.param, value, CProgramData::kCurrent); break;
      case 'Z': data->SetZoneParam(b.param, value, 0, CProgramData::kCurrent); break;
    }
  };
  auto kept = [&](const Binding& b) {
    switch (b.target) {
      case 'P': return data->GetProgramParam(b.param);
      case 'L': return data->GetLFOParam(b.param);
      case 'K': return Kg()->GetParam(b.param);
      default: return Kg()->GetZoneParam(b.param, 0);
    }
  };
  auto isButton = [](const Binding& b) { return b.kind == 'b' || b.kind == 's'; };
  // Every parameter of the table holds its lowest value (buttons: 1, shown dark).
  for (const Binding& b : kBindings) set(b, isButton(b) ? 1 : b.lo);
  std::map<std::pair<char, int>, int> rows;
  for (const Binding& b : kBindings) ++rows[{b.target, b.param}];

  for (const Binding& b : kBindings) {
    SCOPED_TRACE(std::string(b.page) + " id " + std::to_string(b.id));
    EXPECT_EQ((rows[{b.target, b.param}]), 1) << "one control per parameter";
    CControl* ctrl = pages[b.page]->GetControl(static_cast<int>(b.id));
    ASSERT_NE(ctrl, nullptr);
    // The kind of control and its range.
    if (b.kind == 'p') {
      auto* pot = dynamic_cast<CPotControl*>(ctrl);
      ASSERT_NE(pot, nullptr);
      EXPECT_EQ(pot->GetMinimum(), b.lo);
      EXPECT_EQ(pot->GetMaximum(), b.hi);
    } else if (b.kind == 'c') {
      auto* combo = dynamic_cast<CCombo*>(ctrl);
      ASSERT_NE(combo, nullptr);
      EXPECT_EQ(combo->GetCount(), static_cast<unsigned>(b.hi));
    } else {
      EXPECT_NE(dynamic_cast<CAniPushButton*>(ctrl), nullptr);
    }
    // What the control sends is what the program data sends for its parameter.
    const int value = isButton(b) ? 1 : b.kind == 'c' ? b.hi - 1 : b.lo + (b.hi - b.lo) / 3;
    const int sent = isButton(b) ? 0 : value;
    const auto got = Sends([&] { pages[b.page]->OnControlChange(b.id, value); });
    EXPECT_EQ(kept(b), sent);
    const auto want = Sends([&] { set(b, sent); });
    EXPECT_FALSE(want.empty());
    EXPECT_EQ(got, want);
    if (isButton(b)) {
      // Dark again: the parameter is 1.
      EXPECT_EQ(Sends([&] { pages[b.page]->OnControlChange(b.id, 0); }), Sends([&] { set(b, 1); }));
      EXPECT_EQ(kept(b), 1);
    }
    if (b.kind == 's') continue;
    // The control shows its own parameter: the highest value (a lit button for 0) while every
    // other parameter of the table holds its lowest.
    set(b, isButton(b) ? 0 : b.kind == 'c' ? b.hi - 1 : b.hi);
    frame->UpdateFromNode();
    EXPECT_EQ(Shown(ctrl), isButton(b) ? 1 : b.kind == 'c' ? b.hi - 1 : b.hi);
    set(b, isButton(b) ? 1 : b.lo);
    frame->UpdateFromNode();
    EXPECT_EQ(Shown(ctrl), isButton(b) ? 0 : b.lo);
  }
  // Ids outside the tables send nothing.
  EXPECT_TRUE(Sends([&] {
                for (auto& [name, page] : pages) page->OnControlChange(40, 1);
              }).empty());
}

TEST_F(K34ProgramEditor, ValueTablesAndTheOddValuesOfTheCombos) {
  const char* const* ratios = TempoRatioNames();
  EXPECT_STREQ(ratios[0], "8 cycles/beat");
  EXPECT_STREQ(ratios[4], "2 cycles/beat");
  EXPECT_STREQ(ratios[5], "1 cycle/beat");
  EXPECT_STREQ(ratios[6], "2 beats/cycle");
  EXPECT_STREQ(ratios[68], "64 beats/cycle");
  EXPECT_STREQ(sModSourceNames[14], "!EXT");
  EXPECT_STREQ(sFilterTypes[25], "VOWELISER");
  EXPECT_STREQ(CK34ProgramZonePage::sOutputs[9], "1");
  EXPECT_STREQ(CK34ProgramZonePage::sOutputs[24], "16");
  EXPECT_STREQ(CK34ProgramKeyboardPage::sMuteGroups[32], "32");
  // A stored value no entry stands for shows "?", not the entry shown before.
  Open();
  auto* combo = dynamic_cast<CPageCombo*>(frame->MainPage()->GetControl(16));
  ASSERT_NE(combo, nullptr);
  data->SetProgramParam(2, 3);
  frame->UpdateFromNode();
  EXPECT_EQ(combo->GetSelection(), 3u);
  data->SetProgramParam(2, 40);
  frame->UpdateFromNode();
  char text[CControl::kValueTextSize];
  combo->GetValueString(text);
  EXPECT_STREQ(text, "?");
}

// The wheel steps a combo through its list and stops at either end: what the unit gets is
// always an entry of the list, and the combo shows what was sent. A combo showing "?" (a
// stored value no entry stands for) sends nothing until a step lands on an entry.
TEST_F(K34ProgramEditor, TheWheelStopsACombosAtTheEndsOfItsList) {
  Open();
  constexpr short kAway = 120, kToward = -120;
  struct Case {
    const char* what;
    CControlSurface* page;
    UINT id;
    int stored;
    short delta;
    int sent;   // -1: nothing is sent
    int shown;  // -1: "?"
  };
  CControlSurface* main = frame->MainPage();
  CControlSurface* lfo = frame->LfoPage();
  CControlSurface* zone = frame->ZonePage();
  const Case cases[] = {
      {"first source, away", main, 16, 0, kAway, 0, 0},
      {"last source, toward", main, 16, 14, kToward, 14, 14},
      {"middle source, toward", main, 16, 5, kToward, 6, 6},
      {"first tempo ratio, away", lfo, 19, 0, kAway, 0, 0},
      {"last tempo ratio, toward", lfo, 19, 68, kToward, 68, 68},
      {"last loop mode, toward", zone, 8, 6, kToward, 6, 6},
      {"unknown source, toward", main, 16, 40, kToward, -1, -1},
      {"unknown source, away", main, 16, 40, kAway, 14, 14},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    auto* combo = dynamic_cast<CPageCombo*>(c.page->GetControl(static_cast<int>(c.id)));
    ASSERT_NE(combo, nullptr);
    auto* page = dynamic_cast<CK34ProgramPage*>(c.page);
    ASSERT_NE(page, nullptr);
    const SPageRow* row = page->Row(c.id);
    ASSERT_NE(row, nullptr);
    data->Set(row->param, c.stored, 0);
    frame->UpdateFromNode();
    const auto got = Sends([&] { combo->OnMouseWheel(0, c.delta, CPoint()); });
    if (c.shown < 0) EXPECT_TRUE(combo->ShowsUnknown());
    else EXPECT_EQ(static_cast<int>(combo->GetSelection()), c.shown);
    if (c.sent < 0) {
      EXPECT_TRUE(got.empty());
      EXPECT_EQ(data->Get(row->param, 0), c.stored);
      continue;
    }
    EXPECT_EQ(data->Get(row->param, 0), c.sent);
    EXPECT_EQ(got, Sends([&] { data->Set(row->param, c.sent, 0); }));
  }
}

TEST_F(K34ProgramEditor, WithoutProgramDataOrKeygroupNothingIsShownOrSent) {
  Open();
  // A program whose data was never made: its pages neither show nor send.
  auto* bare = new CProgram(dev);
  dev->AddChild(bare);
  bare->SetIndex(0);
  CSurfaceContainer view;
  CK34ProgramMainPage main(&view, CRect(0, 0, 766, 94), 0, bare);
  main.CreateControls();
  CK34ProgramFilterPage filter(&view, CRect(0, 151, 382, 316), 0, bare);
  filter.CreateControls();
  EXPECT_TRUE(Sends([&] {
                main.OnControlChange(1, 5);
                main.OnControlChange(4, 1);
                filter.OnControlChange(12, 5);
              }).empty());
  EXPECT_EQ(bare->GetProgramDataIfMade(), nullptr);
  // No current keygroup: the keygroup pages keep what they showed.
  data->SetKeygroupParam(11, 42, CProgramData::kCurrent);
  frame->UpdateFromNode();
  auto* pot = frame->FilterPage()->GetControl(12);
  EXPECT_EQ(Shown(pot), 42);
  data->SetKeygroupCount(0);
  frame->UpdateFromNode();
  EXPECT_EQ(Shown(pot), 42);
  EXPECT_TRUE(Sends([&] { frame->FilterPage()->OnControlChange(12, 7); }).empty());
}

// A page whose table has a control inserted ahead of the filter's: every control after it
// takes the next id, and each still shows and sends the parameter its row names.
class CInsertedRowPage : public CK34ProgramPage {
 public:
  static const SPageRow kRows[4];
  CInsertedRowPage(CSurfaceContainer* view, CProgram* program)
      : CK34ProgramPage(view, CRect(0, 151, 382, 316), 0, program, kRows, true) {}
};
const SPageRow CInsertedRowPage::kRows[4] = {
    {.kind = EPageCtrl::kPot, .rect = {4, 4, 32, 32}, .low = 0, .high = 10},
    {.kind = EPageCtrl::kPot, .rect = {208, 39, 236, 67}, .low = 0, .high = 100, .param = EK34Param::kFilterCutoff},
    {.kind = EPageCtrl::kPot, .rect = {251, 39, 279, 67}, .low = 0, .high = 15, .param = EK34Param::kFilterResonance},
    {.kind = EPageCtrl::kCombo,
     .rect = {256, 86, 324, 100},
     .entries = sFilterTypes,
     .count = 26,
     .param = EK34Param::kFilterType},
};

TEST_F(K34ProgramEditor, PagesFindTheirControlsByParameterNotByPlace) {
  Open();
  CSurfaceContainer view;
  CInsertedRowPage inserted(&view, program);
  inserted.CreateControls();
  CK34ProgramPage* filter = frame->FilterPage();
  data->Set(EK34Param::kFilterCutoff, 61);
  data->Set(EK34Param::kFilterResonance, 7);
  data->Set(EK34Param::kFilterType, 12);
  frame->UpdateFromNode();
  inserted.UpdateFromNode();
  struct Case {
    EK34Param param;
    int stored, changed;
  };
  const Case cases[] = {
      {EK34Param::kFilterCutoff, 61, 40}, {EK34Param::kFilterResonance, 7, 3}, {EK34Param::kFilterType, 12, 2}};
  for (const Case& c : cases) {
    const EK34Param param = c.param;
    const int stored = c.stored, changed = c.changed;
    SCOPED_TRACE(static_cast<int>(param));
    CControl* moved = inserted.Control(param);
    CControl* original = filter->Control(param);
    ASSERT_NE(moved, nullptr);
    ASSERT_NE(original, nullptr);
    EXPECT_EQ(Shown(moved), stored);
    EXPECT_EQ(Shown(original), stored);
    EXPECT_EQ(inserted.Row(moved->GetID())->param, param);
    // The same change through either page sends the same bytes.
    const auto want = Sends([&] { filter->OnControlChange(original->GetID(), changed); });
    EXPECT_FALSE(want.empty());
    EXPECT_EQ(Sends([&] { inserted.OnControlChange(moved->GetID(), changed); }), want);
    EXPECT_EQ(data->Get(param), changed);
  }
  // The filter page's cutoff pot keeps the id it always had; the inserted control, bound to
  // nothing, sends nothing.
  EXPECT_EQ(filter->Control(EK34Param::kFilterCutoff)->GetID(), 12u);
  EXPECT_EQ(inserted.Control(EK34Param::kFilterCutoff)->GetID(), 2u);
  EXPECT_EQ(inserted.Control(EK34Param::kAmpAttack), nullptr);
  EXPECT_TRUE(Sends([&] { inserted.OnControlChange(1, 5); }).empty());
}

TEST_F(K34ProgramEditor, EditAllSendsKeygroupChangesToEveryKeygroup) {
  Open(3);
  auto* keyboard = frame->KeyboardPage();
  EXPECT_EQ(Shown(keyboard->GetControl(4)), 1);  // edit-all off shows lit
  keyboard->OnControlChange(4, 0);               // the button goes dark: edit all
  EXPECT_TRUE(data->GetEditAll());
  EXPECT_TRUE(Sends([&] { frame->FilterPage()->OnControlChange(12, 33); }).size() == 1);
  for (int k = 1; k <= 3; ++k) EXPECT_EQ(data->GetKeygroup(k)->GetParam(11), 33) << k;
  keyboard->OnControlChange(4, 1);
  EXPECT_FALSE(data->GetEditAll());
}

TEST_F(K34ProgramEditor, KeyboardRangeTabsAndCrossfades) {
  Open(3);
  auto* page = frame->KeyboardPage();
  CKeyboardCtrl* keys = page->Keyboard();
  ASSERT_NE(keys, nullptr);
  // A range being dragged moves the note fields only; a finished one sends high << 7 | low.
  keys->SetRange(48, 60);
  EXPECT_TRUE(Sends([&] { page->OnControlChange(1, CPianoKeyboard::kRangeChanging); }).empty());
  EXPECT_EQ(Shown(page->GetControl(2)), 48);
  EXPECT_EQ(Shown(page->GetControl(3)), 60);
  const auto sent = Sends([&] { page->OnControlChange(1, CPianoKeyboard::kRangeDone); });
  EXPECT_EQ(sent, Sends([&] { data->SetKeygroupParam(0, 60 * 128 + 48, CProgramData::kCurrent); }));
  EXPECT_EQ(Kg()->GetParam(0), 7728);
  // A tab makes its keygroup current and every page shows it.
  Kg()->SetParam(11, 77, false, false);
  frame->UpdateFromNode();
  ASSERT_EQ(Shown(frame->FilterPage()->GetControl(12)), 77);
  page->OnControlChange(9, 2);
  EXPECT_EQ(data->GetCurrentKeygroup(), 3);
  ASSERT_NE(data->GetKeygroup(3)->GetParam(11), 77);
  EXPECT_EQ(Shown(frame->FilterPage()->GetControl(12)), data->GetKeygroup(3)->GetParam(11));
  EXPECT_TRUE(page->Tabs()->IsSelected(2));
  EXPECT_EQ(page->Tabs()->GetNumTabs(), 3);
  // The crossfade editor sends each zone's high (9) and low (10) velocity.
  auto* xfade = dynamic_cast<CXFadeSmallCtrl*>(page->GetControl(7));
  ASSERT_NE(xfade, nullptr);
  for (unsigned char z = 0; z < 4; ++z)
    xfade->SetValue(z, static_cast<unsigned char>(100 + z), static_cast<unsigned char>(10 * z));
  const auto fades = Sends([&] { page->OnControlChange(7, 0); });
  const auto wantFades = Sends([&] {
    for (int z = 0; z < 4; ++z) {
      data->SetZoneParam(9, 100 + z, z, CProgramData::kCurrent);
      data->SetZoneParam(10, 10 * z, z, CProgramData::kCurrent);
    }
  });
  EXPECT_EQ(fades, wantFades);
  EXPECT_EQ(Kg()->GetZoneParam(9, 3), 103);
  EXPECT_EQ(Kg()->GetZoneParam(10, 2), 20);
}

TEST_F(K34ProgramEditor, ZoneSelectorPicksTheZoneEveryControlShows) {
  Open();
  auto* page = frame->ZonePage();
  Kg()->SetZoneParam(5, 7, 2, false, false);
  Kg()->SetZoneParam(5, -3, 0, false, false);
  frame->UpdateFromNode();
  EXPECT_EQ(Shown(page->GetControl(2)), -3);
  page->GetControl(1)->OnLeftClick(0, page->GetControl(1)->GetBounds().TopLeft() + CPoint(2 * 12 + 3, 3));
  EXPECT_EQ(page->GetCurrentZone(), 3);
  EXPECT_EQ(Shown(page->GetControl(2)), 7);
  // Further changes go to zone 3 (index 2).
  EXPECT_EQ(Sends([&] { page->OnControlChange(3, 20); }),
            Sends([&] { data->SetZoneParam(4, 20, 2, CProgramData::kCurrent); }));
  EXPECT_EQ(Kg()->GetZoneParam(4, 2), 20);
}

TEST_F(K34ProgramEditor, LoopModesOfVirtualSamplesMapBothWays) {
  // The mapping itself, both ways.
  struct Map {
    int mode, index;
  } const virt[] = {{0, 0}, {1, 1}, {5, 2}, {6, 3}};
  for (const Map& m : virt) {
    EXPECT_EQ(CK34ProgramZonePage::LoopModeToIndex(m.mode, true), m.index) << m.mode;
    EXPECT_EQ(CK34ProgramZonePage::IndexToLoopMode(m.index, true), m.mode) << m.index;
  }
  for (int mode : {2, 3, 4}) EXPECT_EQ(CK34ProgramZonePage::LoopModeToIndex(mode, true), -1) << mode;
  for (int mode = 0; mode < 7; ++mode) EXPECT_EQ(CK34ProgramZonePage::LoopModeToIndex(mode, false), mode);

  Open();
  ASSERT_NE(samples, nullptr);
  AddSample(samples, dev, "Virt", 1);
  auto* page = frame->ZonePage();
  auto* loop = dynamic_cast<CPageCombo*>(page->GetControl(8));
  ASSERT_NE(loop, nullptr);
  EXPECT_EQ(loop->GetCount(), 7u);
  // A zone that plays the virtual sample: four entries; a stored 6 shows "AS SAMPLE".
  Kg()->SetZoneSampleName("Virt", 0, false, false);
  Kg()->SetZoneParam(7, 6, 0, false, false);
  frame->UpdateFromNode();
  EXPECT_EQ(loop->GetCount(), 4u);
  EXPECT_EQ(loop->EntryText(loop->GetSelection()), "AS SAMPLE");
  // "PLAY->RETRIG" sends 5.
  EXPECT_EQ(Sends([&] { page->OnControlChange(8, 2); }),
            Sends([&] { data->SetZoneParam(7, 5, 0, CProgramData::kCurrent); }));
  // A stored mode the short list has no entry for shows "?", never a neighbour's text.
  Kg()->SetZoneParam(7, 3, 0, false, false);
  frame->UpdateFromNode();
  EXPECT_TRUE(loop->ShowsUnknown());
  // A sample the folder does not hold: no node, so nothing makes the zone's sample virtual: the
  // full list, whose entries are the modes themselves, comes back; the commands do nothing.
  Kg()->SetZoneSampleName("Gone", 0, false, false);
  Kg()->SetZoneParam(7, 1, 0, false, false);
  frame->UpdateFromNode();
  EXPECT_EQ(page->GetCurrentSample(), nullptr);
  EXPECT_EQ(loop->GetCount(), 7u);
  EXPECT_TRUE(Sends([&] {
                page->OnControlChange(6, 2);
                page->OnControlChange(6, 3);
                page->OnControlChange(6, 4);
              }).empty());
  // What the list shows and what it sends agree: a stored 3 reads "LOOP TILL REL", and
  // "PLAY->RETRIG" sends 5.
  Kg()->SetZoneParam(7, 3, 0, false, false);
  frame->UpdateFromNode();
  EXPECT_EQ(loop->EntryText(loop->GetSelection()), "LOOP TILL REL");
  EXPECT_EQ(Sends([&] { page->OnControlChange(8, 5); }),
            Sends([&] { data->SetZoneParam(7, 5, 0, CProgramData::kCurrent); }));
  // So does a zone without a sample, after the virtual one.
  Kg()->SetZoneSampleName("Virt", 0, false, false);
  frame->UpdateFromNode();
  ASSERT_EQ(loop->GetCount(), 4u);
  Kg()->SetZoneSampleName("", 0, false, false);
  frame->UpdateFromNode();
  EXPECT_EQ(loop->GetCount(), 7u);
  // A plain sample brings the full list back.
  Kg()->SetZoneSampleName("Kick", 0, false, false);
  frame->UpdateFromNode();
  ASSERT_NE(page->GetCurrentSample(), nullptr);
  EXPECT_EQ(loop->GetCount(), 7u);
}

TEST_F(K34ProgramEditor, SamplePickerAssignsClearsAndSearches) {
  Open();
  auto* page = frame->ZonePage();
  auto* picker = dynamic_cast<CSampleFolderListCombo*>(page->GetControl(6));
  ASSERT_NE(picker, nullptr);
  EXPECT_EQ(picker->GetFolder(), samples);
  // "Search..." opens the search on the unit's samples folder.
  page->OnControlChange(6, 0);
  EXPECT_EQ(gSearched, std::vector<CNode*>{samples});
  // A sample of the folder (value 5 onwards) is assigned to the current zone.
  picker->SendValueToParent(6);  // the second sample: "Pad"
  EXPECT_EQ(Kg()->GetZoneSampleName(0), "Pad");
  EXPECT_NE(page->GetCurrentSample(), nullptr);
  // "Clear" sends an empty name for the zone.
  const auto cleared = Sends([&] { page->OnControlChange(6, 1); });
  EXPECT_EQ(cleared.empty(), false);
  EXPECT_EQ(Kg()->GetZoneSampleName(0), "");
}

TEST_F(K34ProgramEditor, EnvelopePresetsAndHandEditing) {
  Open();
  auto* page = frame->EnvelopePage();
  auto* combo1 = dynamic_cast<CADSRCombo*>(page->GetControl(6));
  ASSERT_NE(combo1, nullptr);
  // "PIANO" (row 1) sets A, D, S, R and keeps the row.
  page->OnControlChange(6, 1);
  EXPECT_EQ(Kg()->GetParam(20), 0);
  EXPECT_EQ(Kg()->GetParam(22), 80);
  EXPECT_EQ(Kg()->GetParam(23), 0);
  EXPECT_EQ(Kg()->GetParam(24), 51);
  EXPECT_EQ(Kg()->GetParam(48), 1);
  EXPECT_EQ(combo1->GetTemplateID(), 1u);
  auto* editor1 = dynamic_cast<CADSREnvCtrl*>(page->GetControl(1));
  ASSERT_NE(editor1, nullptr);
  EXPECT_EQ(editor1->GetData()->D, 80);
  // Dragging the editor sends its values and marks the envelope "USER" again.
  editor1->SetValues(10, 20, 30, 40);
  page->OnControlChange(1, 0);
  EXPECT_EQ(Kg()->GetParam(22), 20);
  EXPECT_EQ(Kg()->GetParam(48), 0);
  EXPECT_EQ(combo1->GetTemplateID(), 0u);
  // The four-stage preset: every rate and level from the row.
  const SFourStageEnvTemplate& row = sFourStageEnvTemplate[3];
  page->OnControlChange(18, 3);
  const int types[8] = {36, 44, 37, 45, 38, 46, 39, 47};
  const int values[8] = {row.mRate1, row.mLevel1, row.mRate2, row.mLevel2,
                         row.mRate3, row.mLevel3, row.mRate4, row.mLevel4};
  for (int i = 0; i < 8; ++i) EXPECT_EQ(Kg()->GetParam(types[i]), values[i]) << types[i];
  EXPECT_EQ(Kg()->GetParam(50), 3);
  // "USER" in any preset combo changes nothing.
  EXPECT_TRUE(Sends([&] {
                page->OnControlChange(6, 0);
                page->OnControlChange(12, 0);
                page->OnControlChange(18, 0);
              }).empty());
}

TEST_F(K34ProgramEditor, WindowFoldsRetitlesAndLetsGoOfItsProgram) {
  Open();
  EXPECT_EQ(frame->GetView()->GetSurfaceArray().size(), 6u);
  EXPECT_EQ(frame->GetSaveFlags(), 1u);  // saved unfolded until folded
  const int unfolded = frame->height();
  // A double click where no control is folds the window.
  frame->GetView()->OnLButtonDblClk(MK_LBUTTON, CPoint(760, 88));
  EXPECT_FALSE(frame->IsUnfolded());
  EXPECT_EQ(frame->height(), CK34ProgramEditorFrame::kFoldedHeight);
  EXPECT_FALSE(frame->FilterPage()->IsVisible());
  EXPECT_EQ(frame->MainPage()->GetBounds(), CRect(0, 0, 766, 104));
  EXPECT_EQ(frame->GetSaveFlags(), 0u);
  // What changed while folded shows once unfolded.
  Kg()->SetParam(11, 61, false, false);
  frame->UpdateFromNode();
  frame->OnDoubleClick();
  EXPECT_EQ(frame->height(), unfolded);
  EXPECT_EQ(Shown(frame->FilterPage()->GetControl(12)), 61);
  EXPECT_TRUE(frame->EnvelopePage()->IsVisible());
  EXPECT_EQ(frame->GetSaveFlags(), 1u);
  // A program-name reply retitles without " [active] "; a short reply is ignored.
  frame->SetActive(true);
  EXPECT_EQ(frame->GetTitle(), program->GetName() + " [" + dev->GetName() + "] [active] ");
  ASSERT_NE(program->GetUICallback(), nullptr);
  Bytes reply = FakeK34Unit::Reply('R', 0x2A, 0x09, {'X', 0});
  CVelmoMsg msg(program, 16, 0);
  msg.SetReply(reply.data());
  msg.SetDataLen(static_cast<uint32_t>(reply.size()));
  EXPECT_EQ(program->GetUICallback()(&msg, program->GetUICallbackContext()), 1u);
  EXPECT_EQ(frame->GetTitle(), program->GetName() + " [" + dev->GetName() + "]");
  frame->SetActive(true);
  Bytes cut(reply.begin(), reply.begin() + 6);
  msg.SetReply(cut.data());
  msg.SetDataLen(static_cast<uint32_t>(cut.size()));
  program->GetUICallback()(&msg, program->GetUICallbackContext());
  EXPECT_NE(frame->GetTitle().find("[active]"), std::string::npos);
  // A view on another node gets no pages.
  CK34ProgramEditorFrame other;
  other.CreateWnd(CRect(0, 0, 766, 546), CRect(0, 0, 766, 546), "x", nullptr, dev, 0, true, true);
  EXPECT_TRUE(other.GetView()->GetSurfaceArray().empty());
  // The window goes: the program's callback goes with it.
  delete frame;
  frame = nullptr;
  EXPECT_EQ(program->GetUICallback(), nullptr);
}

TEST_F(K34ProgramEditor, RenamingTheProgramShowsTheNewNameInTheTitleAndTheEditorList) {
  Open();
  frame->SetActive(true);
  program->Rename("Strix");
  ASSERT_EQ(program->GetName(), "Strix");
  const std::string title = "Strix [" + dev->GetName() + "]";
  EXPECT_EQ(frame->GetTitle(), title);
  CEditorList* list = CComCtrls::GetEditorList();
  int row = 0;
  while (row < list->RowCount() && list->RowFrame(row) != frame) ++row;
  ASSERT_LT(row, list->RowCount());
  EXPECT_EQ(list->RowText(row), title);
}

TEST_F(K34ProgramEditor, EditIsTickedOnlyWhileTheEditorIsOnTheScreen) {
  Open();
  EXPECT_EQ(program->GetMenuItemFlags(5, 0), 2);
  program->OnMenuCommand(5);
  ASSERT_NE(program->GetEditorCreator(), nullptr);
  CK34ProgramEditorFrame* own = program->GetEditorCreator()->GetFrame();
  ASSERT_NE(own, nullptr);
  EXPECT_EQ(program->GetMenuItemFlags(5, 0), 3);
  own->close();  // the window's close button
  EXPECT_EQ(program->GetMenuItemFlags(5, 0), 2);
  program->OnMenuCommand(5);
  EXPECT_EQ(program->GetMenuItemFlags(5, 0), 3);
}

TEST_F(K34ProgramEditor, MenusOfTheThemeSpotAndTheProgram) {
  Open();
  std::vector<QMenu*> shown;
  std::vector<std::vector<std::tuple<QString, bool, bool, bool>>> items;
  CK34ProgramEditorFrame::SetMenuRunner([&](QMenu& menu, QPoint) -> UINT {
    std::vector<std::tuple<QString, bool, bool, bool>> row;
    for (QAction* a : menu.actions()) row.emplace_back(a->text(), a->isSeparator(), a->isEnabled(), a->isChecked());
    items.push_back(row);
    return 0;
  });
  // The spot at the top left: the program themes.
  frame->OnRightClick(0, CPoint(20, 5));
  ASSERT_EQ(items.size(), 1u);
  if (ProgramThemeMenu().empty()) {
    // None installed: the menu says so, with nothing to choose.
    ASSERT_EQ(items[0].size(), 1u);
    EXPECT_EQ(std::get<0>(items[0][0]).toStdString(), "No program themes installed");
    EXPECT_FALSE(std::get<2>(items[0][0]));
  } else {
    EXPECT_EQ(items[0].size(), ProgramThemeMenu().size());
  }
  EXPECT_EQ(frame->GetNodeMenuCount(), 0);
  // Elsewhere: the program's own menu with its separators, greyed items and checks.
  frame->OnRightClick(0, CPoint(300, 300));
  ASSERT_EQ(items.size(), 2u);
  size_t i = 0;
  for (unsigned short k = 0; !program->GetMenuItemText(k).empty(); ++k, ++i) {
    ASSERT_LT(i, items[1].size());
    const auto& [text, separator, enabled, checked] = items[1][i];
    const std::string want = program->GetMenuItemText(k);
    if (want == "-") {
      EXPECT_TRUE(separator) << k;
      continue;
    }
    const unsigned short flags = program->GetMenuItemFlags(k, 1);
    EXPECT_EQ(text.toStdString(), want);
    EXPECT_EQ(enabled, (flags & 2) != 0) << want;
    EXPECT_EQ(checked, (flags & 1) != 0) << want;
  }
  EXPECT_EQ(i, items[1].size());
  EXPECT_EQ(frame->GetNodeMenuCount(), i);
  // A left click outside the spot shows nothing; inside it the themes.
  frame->OnLeftClick(0, CPoint(300, 300));
  EXPECT_EQ(items.size(), 2u);
  frame->OnLeftClick(0, CPoint(12, 2));
  EXPECT_EQ(items.size(), 3u);
  // A command code other than 0 is ignored; an unknown theme command leaves the theme.
  EXPECT_TRUE(frame->OnCommand(1, 1));
  auto* before = dev->GetProgramThemeResource();
  EXPECT_TRUE(frame->OnCommand(999, 0));
  EXPECT_EQ(dev->GetProgramThemeResource(), before);
}

// A pack copied into the theme folder while the editor is open shows in its theme menu the next
// time the menu opens, and can be chosen there; one removed goes. Listing a damaged pack tells
// nothing: it is told when chosen.
TEST_F(K34ProgramEditor, TheThemeMenuListsThePacksThereAsItOpens) {
  Open();
  std::vector<std::string> shown;
  bool pick = false;
  CK34ProgramEditorFrame::SetMenuRunner([&](QMenu& menu, QPoint) -> UINT {
    shown.clear();
    UINT chosen = 0;
    for (QAction* a : menu.actions()) {
      shown.push_back(a->text().toStdString());
      if (pick && a->text() == "Fresh") chosen = a->data().toUInt();
    }
    return chosen;
  });
  const auto lists = [&](const std::string& title) {
    frame->OnRightClick(0, CPoint(20, 5));  // the theme spot at the top left
    return std::find(shown.begin(), shown.end(), title) != shown.end();
  };
  ASSERT_FALSE(lists("Fresh"));
  ASSERT_FALSE(lists("Damaged"));
  const std::string folder = velmo::Paths::DataDir() + "/ProgramThemes";
  std::filesystem::create_directories(folder + "/Fresh.ntm/bitmap");
  velmo::test::WriteFile(folder + "/Damaged.ntm", "not a resource file");
  host.boxes.clear();
  EXPECT_TRUE(lists("Fresh"));
  EXPECT_TRUE(lists("Damaged"));
  EXPECT_TRUE(host.boxes.empty()) << host.boxes.front().text;
  // Chosen from the menu that listed it, the new pack becomes the unit's program theme.
  pick = true;
  frame->OnRightClick(0, CPoint(20, 5));
  pick = false;
  EXPECT_EQ(velmo::Profile::App().GetString(dev->GetName(), "program theme", ""), "Fresh");
  std::filesystem::remove_all(folder + "/Fresh.ntm");
  EXPECT_FALSE(lists("Fresh"));
  EXPECT_TRUE(lists("Damaged"));
  std::filesystem::remove_all(folder);
  EXPECT_FALSE(lists("Damaged"));
}

// A pack that goes from its folder while the theme menu is open, and is then picked there, is
// named in a box: the pick would otherwise do nothing without a word. The theme in use stays.
TEST_F(K34ProgramEditor, APackGoneWhileTheThemeMenuIsOpenIsToldWhenPicked) {
  Open();
  const std::string folder = velmo::Paths::DataDir() + "/ProgramThemes";
  std::filesystem::create_directories(folder + "/Gone.ntm/bitmap");
  CK34ProgramEditorFrame::SetMenuRunner([&](QMenu& menu, QPoint) -> UINT {
    for (QAction* a : menu.actions())
      if (a->text() == "Gone") {
        std::filesystem::remove_all(folder + "/Gone.ntm");
        return a->data().toUInt();
      }
    return 0;
  });
  velmo::ResourceModule* before = dev->GetProgramThemeResource();
  host.boxes.clear();
  frame->OnRightClick(0, CPoint(20, 5));  // the theme spot at the top left
  EXPECT_EQ(dev->GetProgramThemeResource(), before);
  EXPECT_EQ(velmo::Profile::App().GetString(dev->GetName(), "program theme", "(none)"), "(none)");
  std::filesystem::remove_all(folder);
  ASSERT_EQ(host.boxes.size(), 1u);
  EXPECT_EQ(host.boxes[0].text, "The theme pack \"Gone\" is no longer installed. The theme in use stays.");
}

TEST_F(K34ProgramEditor, TheEditorsMenuLinesRunTheirKeygroupCommands) {
  Open(3);
  // "Search ..." opens the search on the unit's samples folder.
  program->OnMenuCommand(14);
  EXPECT_EQ(gSearched, std::vector<CNode*>{samples});
  // "Copy Current Keygroup" fills the clipboard; "Paste Keygroup" asks first and sends
  // nothing when declined.
  program->OnMenuCommand(10);
  EXPECT_TRUE(CKeygroupData::IsClipboardFull());
  host.okCancelAnswer = false;
  EXPECT_TRUE(Sends([&] { program->OnMenuCommand(11); }).empty());
  EXPECT_EQ(host.questions.back(), "Are you sure you want to do this ?");
  // "Delete Current Keygroup", declined and then confirmed.
  EXPECT_TRUE(Sends([&] { program->OnMenuCommand(9); }).empty());
  EXPECT_EQ(data->GetKeygroupCount(), 3);
  host.okCancelAnswer = true;
  EXPECT_FALSE(Sends([&] { program->OnMenuCommand(9); }).empty());
  EXPECT_EQ(data->GetKeygroupCount(), 2);
}

TEST_F(K34ProgramEditor, EveryPageHasItsBackgroundFromTheProgramTheme) {
  Open(2, velmo::BuiltinModule("K34Program"));
  struct Want {
    CControlSurface* page;
    int w, h;
  } const pages[] = {{frame->MainPage(), 766, 104},   {frame->KeyboardPage(), 766, 60},
                     {frame->FilterPage(), 382, 165}, {frame->LfoPage(), 384, 165},
                     {frame->ZonePage(), 194, 234},   {frame->EnvelopePage(), 573, 234}};
  for (const Want& w : pages) {
    ASSERT_NE(w.page->GetBackground(), nullptr);
    EXPECT_FALSE(w.page->GetBackground()->IsEmpty());
    EXPECT_GE(w.page->GetBackground()->GetWidth(), w.w);
    EXPECT_GE(w.page->GetBackground()->GetHeight(), w.h);
  }
  // The whole window shows: no scroll bars take room from it.
  EXPECT_EQ(frame->GetView()->viewport()->size(), QSize(766, 546));
  const QImage shot = frame->GetView()->Compose();
  ASSERT_FALSE(shot.isNull());
  if (const char* dir = std::getenv("VELMO_RENDER_DIR")) shot.save(QString(dir) + "/k34-program-editor.png");
}

TEST_F(K34ProgramEditor, KeyboardPlaysNotesAndPicksKeygroupsByNote) {
  Open(2);
  auto* page = frame->KeyboardPage();
  CKeyboardCtrl* keys = page->Keyboard();
  // A right click plays the key under the mouse (key + 12) at velocity 100; its release stops it.
  const int note = keys->GetPlayNote();
  EXPECT_EQ(Sends([&] { page->OnControlChange(1, CPianoKeyboard::kNoteOn); }),
            Sends([&] { dev->AuditionProgramInCurrentMulti(program, static_cast<uint8_t>(note), 100); }));
  EXPECT_EQ(Sends([&] { page->OnControlChange(1, CPianoKeyboard::kNoteOff); }),
            Sends([&] { dev->AuditionProgramInCurrentMulti(program, static_cast<uint8_t>(note), 0); }));
  // A Ctrl right click names a note in its low byte: the keygroup holding it becomes current.
  data->GetKeygroup(1)->SetParam(0, 10 | (20 << 7), false, false);
  data->GetKeygroup(2)->SetParam(0, 40 | (50 << 7), false, false);
  // The keyboard's value popup, open while the mouse is over it, shows the new keygroup's range
  // (as the unit answers it when the keygroup becomes current).
  unit.Script(0x3A, 0x0A, {FakeK34Unit::Reply('R', 0x3A, 0x0A, {40, 50, 0, 0})});
  keys->OpenValuePopup(true);
  page->OnControlChange(1, CPianoKeyboard::kNotePicked | 45);
  EXPECT_EQ(data->GetCurrentKeygroup(), 2);
  EXPECT_STREQ(keys->GetValueText(), "40 - 50");
  keys->OpenValuePopup(false);
  // With edit all on, a new range reaches the unit for the current keygroup alone; the other
  // keygroups keep their own, so a Ctrl right click still finds them by their notes.
  page->OnControlChange(4, 0);
  ASSERT_TRUE(data->GetEditAll());
  keys->SetRange(60, 72);
  page->OnControlChange(1, CPianoKeyboard::kRangeDone);
  EXPECT_EQ(data->GetKeygroup(2)->GetParam(0), 60 | (72 << 7));
  EXPECT_EQ(data->GetKeygroup(1)->GetParam(0), 10 | (20 << 7));
  page->OnControlChange(1, CPianoKeyboard::kNotePicked | 15);
  EXPECT_EQ(data->GetCurrentKeygroup(), 1);
}

TEST_F(K34ProgramEditor, ActivatingTheWindowMakesTheProgramCurrentWhenAsked) {
  Open();
  dev->GetPrefs()->GetPref(CK34Prefs::kProgramEditorsActivate)->mValue = 0;
  const size_t before = Sent();
  frame->OnActive(true);
  EXPECT_EQ(Sent(), before) << "the preference is off";
  dev->GetPrefs()->GetPref(CK34Prefs::kProgramEditorsActivate)->mValue = 1;
  frame->OnActive(false);
  EXPECT_EQ(Sent(), before);
  // The program is selected on the unit (program 1).
  const auto sent = Sends([&] { frame->OnActive(true); });
  ASSERT_FALSE(sent.empty());
  EXPECT_EQ(FakeK34Unit::Key(sent[0]), std::make_pair(uint8_t(0x0A), uint8_t(0x06)));
  EXPECT_EQ(sent[0][9], 1);
}

// A sample node that records what is dropped with it.
struct RecordingSample : CSample {
  using CSample::CSample;
  void OnDropped(DropData* d) override {
    target = d->mpTarget;
    const auto* b = static_cast<const uint8_t*>(d->mpDetails);
    block.assign(b, b + 4);
  }
  CNode* target = nullptr;
  std::vector<uint8_t> block;
};

TEST_F(K34ProgramEditor, DroppedSampleNodeLearnsTheKeyOrTheZone) {
  Open(2);
  auto* node = new RecordingSample(dev);
  samples->AddChild(node);
  auto mime = NodeDrag(node);
  // On the zone page: the current keygroup and zone.
  frame->ZonePage()->OnControlChange(1, 2);  // zone 3
  frame->KeyboardPage()->ClearDropHighlights();
  frame->OnDrop(mime.get(), DROPEFFECT_COPY, frame->ZonePage()->GetBounds().CenterPoint());
  EXPECT_EQ(node->target, program);
  EXPECT_EQ(node->block, (std::vector<uint8_t>{1, 2, 0, 0}));
  // On a highlighted key: the key's note, and whether it was a move.
  auto* page = frame->KeyboardPage();
  const CPoint key = page->Keyboard()->GetBounds().CenterPoint();
  ASSERT_EQ(frame->OnDragOver(mime.get(), MK_CONTROL, key), DROPEFFECT_MOVE);
  const int note = page->GetDropNote() + 12;
  frame->OnDrop(mime.get(), DROPEFFECT_MOVE, key);
  EXPECT_EQ(node->block, (std::vector<uint8_t>{0, 0, static_cast<uint8_t>(note), 1}));

  // Several nodes dropped at once: the editor takes the first one.
  auto* second = new RecordingSample(dev);
  samples->AddChild(second);
  auto both = NodeDrag({node, second});
  node->target = nullptr;
  frame->KeyboardPage()->ClearDropHighlights();
  frame->OnDrop(both.get(), DROPEFFECT_COPY, frame->ZonePage()->GetBounds().CenterPoint());
  EXPECT_EQ(node->target, program);
  EXPECT_EQ(second->target, nullptr);
}

// ---- Drops ----

TEST_F(K34ProgramEditor, DragOverAnswersByWhatAndWhere) {
  Open();
  auto* page = frame->KeyboardPage();
  const CPoint onKeys = page->Keyboard()->GetBounds().CenterPoint();
  const CPoint onTabs = page->Tabs()->GetBounds().TopLeft() + CPoint(40, 5);
  const CPoint inZone = frame->ZonePage()->GetBounds().CenterPoint();
  const CPoint onFilter = frame->FilterPage()->GetBounds().CenterPoint();
  const std::string dir = velmo::test::MakeTempDir("drop");
  struct Case {
    const char* what;
    std::vector<std::string> files;
    CPoint at;
    DWORD keys;
    DROPEFFECT want;
  } const cases[] = {
      {"sample on keys", {dir + "/a.wav"}, onKeys, 0, DROPEFFECT_COPY},
      {"sample on keys, Ctrl", {dir + "/a.WAV"}, onKeys, MK_CONTROL, DROPEFFECT_MOVE},
      {"sample in zone page", {dir + "/a.wav"}, inZone, 0, DROPEFFECT_COPY},
      {"sample elsewhere", {dir + "/a.wav"}, onFilter, 0, DROPEFFECT_NONE},
      {"two files", {dir + "/a.wav", dir + "/b.wav"}, onKeys, 0, DROPEFFECT_NONE},
      {"keygroup file on tabs", {dir + "/k.nvg"}, onTabs, 0, DROPEFFECT_COPY},
      {"keygroup file on keys", {dir + "/k.NVG"}, onKeys, 0, DROPEFFECT_NONE},
      {"other file", {dir + "/a.txt"}, onKeys, 0, DROPEFFECT_NONE},
  };
  for (const Case& c : cases) {
    auto mime = Files(c.files);
    EXPECT_EQ(frame->OnDragOver(mime.get(), c.keys, c.at), c.want) << c.what;
  }
  // A sample node of this unit is taken on the keys and in the zone page; a program is not.
  ASSERT_NE(samples, nullptr);
  ASSERT_NE(samples->GetChild(), nullptr);
  auto sample = NodeDrag(samples->GetChild());
  EXPECT_EQ(frame->OnDragOver(sample.get(), 0, onKeys), DROPEFFECT_COPY);
  EXPECT_EQ(frame->OnDragOver(sample.get(), 0, inZone), DROPEFFECT_COPY);
  EXPECT_EQ(frame->OnDragOver(sample.get(), 0, onFilter), DROPEFFECT_NONE);
  auto self = NodeDrag(program);
  EXPECT_EQ(frame->OnDragOver(self.get(), 0, onKeys), DROPEFFECT_NONE);
  // Node data from elsewhere carries no node: refused.
  auto foreign = std::make_unique<QMimeData>();
  foreign->setData("application/x-velmo-nodes", "token");
  EXPECT_EQ(frame->OnDragOver(foreign.get(), 0, inZone), DROPEFFECT_NONE);
}

TEST_F(K34ProgramEditor, DroppedSampleFileGoesToAKeyOrTheZone) {
  Open();
  auto* page = frame->KeyboardPage();
  const std::string dir = velmo::test::MakeTempDir("wav");
  const std::string path = dir + "/Snare 1.wav";
  velmo::test::WriteFile(path, velmo::test::WavBytes(10));
  auto mime = Files({path});
  // Dropped from this unit's own tree: not loaded again, given to the current zone.
  gDragFrom = 1;
  page->ClearDropHighlights();
  frame->OnDrop(mime.get(), DROPEFFECT_COPY, frame->ZonePage()->GetBounds().CenterPoint());
  EXPECT_TRUE(unit.mReceivedFiles.empty());
  EXPECT_EQ(Kg()->GetZoneSampleName(0), "Snare 1");
  // Not in the program's own export folders: never deleted.
  EXPECT_TRUE(fs::exists(path));
  // A file exported for the drag is deleted after the drop.
  velmo::Paths::EnsureDir(velmo::Paths::UploadCacheDir());
  const std::string exported = velmo::Paths::UploadCacheDir() + "/Snare 2.wav";
  velmo::test::WriteFile(exported, velmo::test::WavBytes(10));
  auto mime2 = Files({exported});
  frame->OnDrop(mime2.get(), DROPEFFECT_COPY, frame->ZonePage()->GetBounds().CenterPoint());
  EXPECT_EQ(Kg()->GetZoneSampleName(0), "Snare 2");
  EXPECT_FALSE(fs::exists(exported));
  // From the computer onto a highlighted key: loaded into the unit, then a keygroup for the
  // key's note named after the file.
  gDragFrom = 0;
  const CPoint key = page->Keyboard()->GetBounds().CenterPoint();
  ASSERT_EQ(frame->OnDragOver(mime.get(), 0, key), DROPEFFECT_COPY);
  const int note = page->GetDropNote() + 12;
  ASSERT_GT(note, 12);
  const unsigned before = data->GetKeygroupCount();
  const auto sent = Sends([&] { frame->OnDrop(mime.get(), DROPEFFECT_COPY, key); });
  EXPECT_FALSE(unit.mReceivedFiles.empty());
  EXPECT_EQ(data->GetKeygroupCount(), before + 1);
  CKeygroupData* added = data->GetKeygroup(static_cast<int>(before + 1));
  ASSERT_NE(added, nullptr);
  EXPECT_EQ(added->GetZoneSampleName(0), "Snare 1");
  char low[40];
  std::snprintf(low, sizeof low, "3A 00 01 %02X 04 %02X 00 00", before + 1, note);
  EXPECT_TRUE(Has(sent, Req(low))) << low;
  EXPECT_EQ(page->GetDropNote(), 0);  // highlights cleared
  EXPECT_TRUE(fs::exists(path));
}

TEST_F(K34ProgramEditor, SampleDraggedFromAnotherUnitIsLoadedGivenAndItsCopyRemoved) {
  Open();
  // A sample of another unit: its drag carries the node and the file the browser wrote it to.
  CK34Device other;
  CSample kick(&other);
  velmo::Paths::EnsureDir(velmo::Paths::UploadCacheDir());
  const std::string copy = velmo::Paths::UploadCacheDir() + "/Kick 3.wav";
  velmo::test::WriteFile(copy, velmo::test::WavBytes(10));
  auto mime = NodeDrag(&kick);
  mime->setUrls({QUrl::fromLocalFile(QString::fromStdString(copy))});
  gDragFrom = 2;
  const CPoint zone = frame->ZonePage()->GetBounds().CenterPoint();
  ASSERT_EQ(frame->OnDragOver(mime.get(), 0, zone), DROPEFFECT_COPY);
  frame->OnDrop(mime.get(), DROPEFFECT_COPY, zone);
  EXPECT_FALSE(unit.mReceivedFiles.empty());  // loaded into this unit
  EXPECT_EQ(Kg()->GetZoneSampleName(0), "Kick 3");
  EXPECT_FALSE(fs::exists(copy));
}

// A keygroup file with recognisable values.
std::string KeygroupFile(uint8_t low, uint8_t high) {
  CKeygroupFile::Body body{};
  body[0] = low;
  body[2] = high;
  const auto image = CKeygroupFile::Encode(body);
  const std::string path = velmo::test::MakeTempDir("kg") + "/Stringskg1.nvg";
  velmo::test::WriteFile(path, std::string(reinterpret_cast<const char*>(image.data()), image.size()));
  return path;
}

TEST_F(K34ProgramEditor, KeygroupFileDropAppendsOrReplaces) {
  Open(4);
  auto* page = frame->KeyboardPage();
  auto mime = Files({KeygroupFile(30, 40)});
  struct Asked {
    unsigned maximum;
    bool replace;
    int keygroup;
  };
  std::vector<Asked> asked;
  int answer = CAppendReplaceDlg::kCancelId;
  unsigned copies = 1;
  CK34ProgramKeyboardPage::SetAppendReplaceAsker([&](CAppendReplaceDlg& dlg) {
    asked.push_back({dlg.mMaxCount, dlg.mReplaceAllowed != 0, dlg.mKeygroup});
    dlg.mCount = copies;
    return answer;
  });
  // The keygroup read from the file reaches the unit: its first block's records carry the
  // low key (op 04) for keygroup k.
  struct LowKey {
    int k, key;
  };
  auto Has = [](const std::vector<Bytes>& frames, LowKey want) {
    for (const Bytes& f : frames) {
      if (f.size() < 11 || f[6] != 0x3A || f[9] != want.k) continue;
      for (size_t i = 10; i + 3 < f.size(); i += 4)
        if (f[i] == 0x04 && f[i + 1] == want.key && f[i + 2] == 0 && f[i + 3] == 0) return true;
    }
    return false;
  };
  auto lowKey = [](int k, int key) { return LowKey{k, key}; };
  // Cancel: nothing changes.
  auto sent = Sends([&] { frame->OnDrop(mime.get(), DROPEFFECT_COPY, TabPoint(3)); });
  ASSERT_EQ(asked.size(), 1u);
  EXPECT_EQ(asked[0].maximum, 95u);
  EXPECT_TRUE(asked[0].replace);
  EXPECT_EQ(asked[0].keygroup, 4);
  EXPECT_TRUE(sent.empty());
  // Replace keygroup 4; it becomes current.
  answer = CAppendReplaceDlg::kReplaceId;
  sent = Sends([&] { frame->OnDrop(mime.get(), DROPEFFECT_COPY, TabPoint(3)); });
  EXPECT_TRUE(Has(sent, lowKey(4, 30)));
  EXPECT_EQ(data->GetKeygroupCount(), 4);
  EXPECT_EQ(data->GetCurrentKeygroup(), 4);
  // Append two (dropped on tab 1): six keygroups, keygroup 1 current.
  answer = CAppendReplaceDlg::kAppendId;
  copies = 2;
  sent = Sends([&] { frame->OnDrop(mime.get(), DROPEFFECT_COPY, TabPoint(0)); });
  EXPECT_EQ(data->GetKeygroupCount(), 6);
  EXPECT_TRUE(Has(sent, lowKey(5, 30)));
  EXPECT_TRUE(Has(sent, lowKey(6, 30)));
  EXPECT_EQ(data->GetCurrentKeygroup(), 1);
  // The replace choice is offered only on a tab of an existing keygroup.
  answer = CAppendReplaceDlg::kCancelId;
  frame->OnDrop(mime.get(), DROPEFFECT_COPY, TabPoint(6));
  EXPECT_FALSE(asked.back().replace);
  EXPECT_EQ(asked.back().keygroup, 7);
  // A move drop replaces without asking.
  const size_t questions = asked.size();
  auto other = Files({KeygroupFile(50, 60)});
  sent = Sends([&] { frame->OnDrop(other.get(), DROPEFFECT_MOVE, TabPoint(1)); });
  EXPECT_EQ(asked.size(), questions);
  EXPECT_TRUE(Has(sent, lowKey(2, 50)));
  EXPECT_EQ(data->GetCurrentKeygroup(), 2);
  // Another extension is ignored.
  const std::string text = velmo::test::MakeTempDir("kg") + "/k.txt";
  velmo::test::WriteFile(text, "x");
  auto wrong = Files({text});
  EXPECT_TRUE(Sends([&] { EXPECT_TRUE(page->OnDrop(wrong.get(), DROPEFFECT_MOVE, TabPoint(0))); }).empty());
}

// A keygroup file that cannot be read (a pipe, which must not block the program, a folder, a
// missing file) is told with the reason once the drop was taken; nothing reaches the unit.
TEST_F(K34ProgramEditor, UnreadableKeygroupFileDropIsTold) {
  Open(4);
  CK34ProgramKeyboardPage::SetAppendReplaceAsker([](CAppendReplaceDlg&) { return CAppendReplaceDlg::kReplaceId; });
  const std::string dir = velmo::test::MakeTempDir("kgbad");
  ASSERT_EQ(::mkfifo((dir + "/Pipe.nvg").c_str(), 0644), 0);
  fs::create_directory(dir + "/Folder.nvg");
  const struct {
    std::string name, reason;
  } cases[] = {{"Pipe.nvg", "Not a regular file"}, {"Folder.nvg", "Is a directory"}, {"Gone.nvg", "No such file"}};
  for (const auto& c : cases) {
    auto mime = Files({dir + "/" + c.name});
    host.boxes.clear();
    const auto sent = Sends([&] { frame->OnDrop(mime.get(), DROPEFFECT_COPY, TabPoint(1)); });
    EXPECT_TRUE(sent.empty()) << c.name;
    ASSERT_EQ(host.boxes.size(), 1u) << c.name;
    EXPECT_NE(host.boxes[0].text.find("The keygroup file " + c.name + " was not loaded."), std::string::npos)
        << host.boxes[0].text;
    EXPECT_NE(host.boxes[0].text.find(c.reason), std::string::npos) << host.boxes[0].text;
  }
  EXPECT_EQ(data->GetKeygroupCount(), 4);
}

TEST_F(K34ProgramEditor, AppendMaximumNeverWrapsAndTheDraggedTabIsRefused) {
  Open(99);
  auto* page = frame->KeyboardPage();
  CTabControl* tabs = page->Tabs();
  const CPoint first = TabPoint(0);
  std::vector<unsigned> maxima;
  CK34ProgramKeyboardPage::SetAppendReplaceAsker([&](CAppendReplaceDlg& dlg) {
    maxima.push_back(dlg.mMaxCount);
    return CAppendReplaceDlg::kCancelId;
  });
  auto mime = Files({KeygroupFile(30, 40)});
  frame->OnDrop(mime.get(), DROPEFFECT_COPY, first);
  ASSERT_EQ(maxima.size(), 1u);
  EXPECT_EQ(maxima[0], 0u);
  // A tab being dragged out: dropping it back on the same tab is refused, another tab takes it.
  DROPEFFECT onSame = 99, onOther = 99;
  CK34ProgramKeyboardPage::SetKeygroupDragger([&](CK34ProgramKeyboardPage& p, CKeygroupData* kg) {
    EXPECT_EQ(kg, data->GetKeygroup(tabs->GetDragIndex() + 1));
    EXPECT_EQ(CK34ProgramKeyboardPage::DragSourceProgram(), program);
    const short dragged = p.GetDraggedTab();
    for (int x = tabs->GetBounds().left; x < tabs->GetBounds().right; ++x) {
      const CPoint pt(x, tabs->GetBounds().top + 5);
      const short t = tabs->PointToTab(pt);
      if (t == dragged && onSame == 99) onSame = p.CheckDrop(mime.get(), 0, pt, true);
      if (t >= 0 && t != dragged && onOther == 99) onOther = p.CheckDrop(mime.get(), 0, pt, true);
    }
  });
  page->OnControlChange(9, -1);
  EXPECT_EQ(onSame, DROPEFFECT_NONE);
  EXPECT_EQ(onOther, DROPEFFECT_COPY);
  EXPECT_EQ(page->GetDraggedTab(), -1);
  EXPECT_EQ(CK34ProgramKeyboardPage::DragSourceProgram(), nullptr);
}

}  // namespace
