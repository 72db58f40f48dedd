// The effects editor: inert without a current multi, pages and pots over the board model,
// greyed reverb entries, the changed mark of a channel's preset, and preset files saved and
// loaded through the strips (damaged or foreign files refused, file errors reported).
#include <QAbstractButton>
#include <QApplication>
#include <QFileDialog>
#include <QFontMetrics>
#include <QImage>
#include <QLineEdit>
#include <QMessageBox>
#include <QTimer>
#include <filesystem>

#include "controls/CButtonBase.h"
#include "controls/CComCtrls.h"
#include "model/CFXPresetFile.h"
#include "framework/CFile.h"
#include "editors/CK34EffectsEditorFrame.h"
#include "controls/CFontManager.h"
#include "controls/CPotControl.h"
#include "platform/DrawContext.h"
#include "controls/CSurfaceContainer.h"
#include "model/CMemMltFolder.h"
#include "model/CMulti.h"
#include "FxFixture.h"
#include "TestEnv.h"

using namespace fxtest;
using k34::CK34EffectsEditorFrame;
using Strip = k34::CK34EffectsEditorSurface;
namespace fs = std::filesystem;

namespace {

class EffectsEditor : public FxTest {
 protected:
  void SetUp() override {
    FxTest::SetUp();
    CComCtrls::Init();
    unit.mMultis = {{"Live", 2, -1}, {"Studio", 2, -1}};
    dev->PostInit();
    ASSERT_NE(dev->GetMF60(), nullptr);
    ASSERT_EQ(dev->GetMF60()->GetChannelCount(), 4u);
    dev->Expand(1);
    auto* multis = dynamic_cast<k34::CMemMltFolder*>(CNode::FindFirstNode(eNodeMultisFolder, dev->GetChild()));
    ASSERT_NE(multis, nullptr);
    live = dynamic_cast<k34::CMulti*>(multis->GetChildItemByName("Live"));
    ASSERT_NE(live, nullptr);
    frame = std::make_unique<CK34EffectsEditorFrame>();
    frame->CreateWnd(CRect(30, 30, 696, 382), CRect(0, 0, 666, 352), "MF60", nullptr, dev, 0, true, false);
    dir = velmo::test::MakeTempDir("fxed");
  }
  void TearDown() override {
    CK34EffectsEditorFrame::FileHook() = saved;
    frame.reset();
    FxTest::TearDown();
  }
  k34::CMF60* Model() { return dev->GetMF60(); }
  CEffectModule* Mod(uint32_t c, uint32_t m) { return Model()->GetIndexedChannel(c)->GetIndexedModule(m); }
  CParameter* Selector(uint32_t c) { return Model()->GetIndexedChannel(c)->GetParameterList(); }
  Strip* S(int c) { return frame->GetStrip(c); }
  CControl* C(int c, UINT id) { return S(c)->GetControl(int(id)); }

  k34::CMulti* live = nullptr;
  std::unique_ptr<CK34EffectsEditorFrame> frame;
  std::string dir;
  CK34EffectsEditorFrame::FileChooser saved = CK34EffectsEditorFrame::FileHook();
};

TEST_F(EffectsEditor, WithoutACurrentMultiEveryStripIsInertAndShowsDashes) {
  frame->UpdateNames(nullptr);
  EXPECT_EQ(frame->windowTitle().toStdString().rfind("MF60  ", 0), 0u);
  for (int c = 0; c < 4; ++c) {
    EXPECT_EQ(S(c)->PresetLine(), "-------------------");
    EXPECT_EQ(S(c)->NameLine(), "-------------------");
    EXPECT_EQ(S(c)->PotLabels(0), (std::pair<std::string, std::string>{"-", "-"}));
    // No control offers anything, the preset buttons and the presets menu included.
    for (UINT id = Strip::kLoad; id < Strip::kFirstPot + 5; ++id) EXPECT_FALSE(C(c, id)->IsEnabled()) << id;
  }
  const size_t from = Sent();
  S(0)->OnControlChange(Strip::kMute, 1);
  S(0)->OnControlChange(Strip::kFirstPot, 2);
  EXPECT_EQ(Sent(), from);
}

TEST_F(EffectsEditor, PotsShowThePageAndOnlyValuesMarkThePresetChanged) {
  live->SetFXPresetName(0, "Warm");
  live->SetFXPresetChanged(0, false);
  frame->UpdateNames(live);
  EXPECT_EQ(S(0)->PresetLine(), "PRESET : ");
  EXPECT_EQ(S(0)->NameLine(), "Warm");
  EXPECT_EQ(S(1)->NameLine(), "NONE");
  EXPECT_EQ(S(0)->PotLabels(0).first, "Module");
  EXPECT_TRUE(C(0, Strip::kFirstPot)->IsEnabled());
  EXPECT_TRUE(C(0, Strip::kMute)->IsEnabled());
  for (UINT id : {Strip::kLoad, Strip::kSave, Strip::kFolderMenu}) EXPECT_TRUE(C(0, id)->IsEnabled()) << id;
  // The selector picks another module (the editor's own choice, nothing for the board):
  // nothing is marked, and the page follows.
  size_t from = Sent();
  S(0)->OnControlChange(Strip::kFirstPot, 1);
  EXPECT_EQ(Sent(), from);
  EXPECT_EQ(int32_t(*Selector(0)), 1);
  EXPECT_EQ(S(0)->NameLine(), "Warm");
  EXPECT_EQ(S(0)->PotLabels(3).first, "Lo Freq");
  // A value of the module: sent, and the name gets its "*".
  from = Sent();
  S(0)->OnControlChange(Strip::kFirstPot + 4, 5);
  EXPECT_GT(Sent(), from);
  EXPECT_EQ(S(0)->NameLine(), "Warm*");
  // Pages step within the module only.
  S(0)->OnControlChange(Strip::kPrevPage, 1);
  EXPECT_EQ(Mod(0, 1)->GetCurrentPageIndex(), 0u);
  for (int i = 0; i < 10; ++i) S(0)->OnControlChange(Strip::kNextPage, 1);
  EXPECT_EQ(Mod(0, 1)->GetCurrentPageIndex(), 3u);
  EXPECT_FALSE(C(0, Strip::kNextPage)->IsEnabled());
  EXPECT_TRUE(C(0, Strip::kPrevPage)->IsEnabled());
  // Mute goes to the board.
  from = Sent();
  S(2)->OnControlChange(Strip::kMute, 1);
  EXPECT_EQ(board.mute[2], 1);
}

// Every pot's name and value boxes say something, also under a module whose page has fewer
// entries than the strip has pots: no pot stands under an empty name box.
TEST_F(EffectsEditor, EveryPotsBoxesAreNamedOnShortPagesToo) {
  frame->UpdateNames(live);
  frame->show();
  const QImage view = frame->GetView()->Compose();
  // Text pixels in a box: those that differ from the box's plain corner.
  auto ink = [&view](int left, int top) {
    int n = 0;
    for (int y = top + 1; y < top + 12; ++y)
      for (int x = left + 1; x < left + 57; ++x) n += view.pixel(x, y) != view.pixel(left + 1, top + 1);
    return n;
  };
  int short_pages = 0;
  for (int c = 0; c < 4; ++c) {
    short_pages += !C(c, Strip::kFirstPot + Strip::kPots - 1)->IsEnabled();
    for (int i = 0; i < Strip::kPots; ++i) {
      const int left = 200 + 59 * i, top = Strip::kHeight * c;
      EXPECT_GT(ink(left, top + 12), 0) << "name box of pot " << i << " on channel " << c + 1;
      EXPECT_GT(ink(left, top + 25), 0) << "value box of pot " << i << " on channel " << c + 1;
    }
  }
  EXPECT_GT(short_pages, 0) << "a channel with a short page";
}

TEST_F(EffectsEditor, GatedReverbTypesGreyTheEarlyReflectionPots) {
  frame->UpdateNames(live);
  Selector(0)->SetValueDirect(ParamData(4));  // the reverb of channel FX 1
  CParameter* type = CParameter::FindParameterByID(Mod(0, 4)->GetParameterList(), 0, 0xFFFFFFFFu);
  ASSERT_NE(type, nullptr);
  Mod(0, 4)->SetCurrentPageIndex(1);
  for (int32_t t : {0, 4}) {
    type->SetValueDirect(ParamData(t));
    S(0)->UpdateFromNode();
    for (int i = 0; i < 5; ++i) {
      const auto labels = S(0)->PotLabels(i);
      auto* pot = dynamic_cast<CParamPotControl*>(C(0, Strip::kFirstPot + UINT(i)));
      const bool early = pot->GetParamID() == 4 || pot->GetParamID() == 7 || pot->GetParamID() == 8;
      if (t >= 4 && early) {
        EXPECT_FALSE(pot->IsEnabled()) << i;
        EXPECT_EQ(labels.first, "-");
      } else if (pot->GetParamID() != k34::CMF60::kIdBlank) {
        EXPECT_TRUE(pot->IsEnabled()) << i;
      }
    }
  }
}

TEST_F(EffectsEditor, PresetsRoundTripThroughTheStripsAndNameTheChannel) {
  frame->UpdateNames(live);
  Model()->SyncWithHardware();
  CParameter* decay = nullptr;
  for (CParameter* p = Mod(2, 1)->GetParameterList(); p; p = p->GetNextParameter())
    if (p->GetName() == "Decay") decay = p;
  ASSERT_NE(decay, nullptr);
  *decay = long(40);
  const std::string path = dir + "/Hall.nfx";
  // A file of the user's that bears a name a save might pick for its own temporary.
  velmo::test::WriteFile(dir + "/.Hall.nfx.0.tmp", "the user's own");
  size_t from = Sent();
  ASSERT_TRUE(S(2)->SavePreset(path));
  EXPECT_EQ(Sent(), from);  // saving sends nothing
  EXPECT_TRUE(fs::exists(path));
  const auto entries = std::distance(fs::directory_iterator(dir), fs::directory_iterator());
  EXPECT_EQ(entries, 2);  // no temporary left
  EXPECT_EQ(velmo::test::ReadFile(dir + "/.Hall.nfx.0.tmp"), "the user's own");
  EXPECT_EQ(live->GetFXPresetName(2), "Hall");
  EXPECT_EQ(S(2)->NameLine(), "Hall");
  // Changed, then loaded back: the board gets the stored value and the mark goes.
  *decay = long(90);
  live->SetFXPresetChanged(2, true);
  EXPECT_EQ(S(2)->NameLine(), "Hall*");
  from = Sent();
  ASSERT_TRUE(S(2)->LoadPreset(path));
  EXPECT_GT(Sent(), from);
  EXPECT_EQ(int32_t(*decay), 40);
  EXPECT_EQ(S(2)->NameLine(), "Hall");
  // Other multis keep their own names.
  EXPECT_EQ(dynamic_cast<k34::CMulti*>(live->GetSibling())->GetFXPresetName(2), "");
  // The load and save buttons go through the file chooser.
  CK34EffectsEditorFrame::FileHook() = [&](bool save, const std::string& folder) {
    EXPECT_EQ(folder, CK34EffectsEditorFrame::PresetFolder());
    return save ? dir + "/Room" : std::string();
  };
  S(3)->OnControlChange(Strip::kSave, 1);
  EXPECT_TRUE(fs::exists(dir + "/Room.nfx"));
  EXPECT_EQ(live->GetFXPresetName(3), "Room");
  from = Sent();
  S(3)->OnControlChange(Strip::kLoad, 1);  // cancelled
  EXPECT_EQ(Sent(), from);
}

// The save dialog asks before it replaces a preset, also when the name is typed without its
// extension: the file it asks about is the file written.
TEST_F(EffectsEditor, SavingUnderAPresetsNameAsksBeforeReplacingIt) {
  frame->UpdateNames(live);
  const std::string path = dir + "/Warm.nfx";
  for (auto answer : {QMessageBox::No, QMessageBox::Yes}) {
    SCOPED_TRACE(answer == QMessageBox::No ? "kept" : "replaced");
    velmo::test::WriteFile(path, "the user's own");
    live->SetFXPresetName(0, "");
    bool asked = false, typed = false;
    QTimer timer;
    timer.setInterval(20);
    QObject::connect(&timer, &QTimer::timeout, [&] {
      QWidget* modal = QApplication::activeModalWidget();
      if (auto* box = qobject_cast<QMessageBox*>(modal)) {
        asked = true;
        if (QAbstractButton* b = box->button(answer)) b->click();
        else box->reject();
        return;
      }
      auto* dialog = qobject_cast<QFileDialog*>(modal);
      if (!dialog) return;
      if (typed) {
        if (asked && answer == QMessageBox::No) dialog->reject();  // left open by the answer
        return;
      }
      typed = true;
      dialog->setDirectory(QString::fromStdString(dir));
      if (auto* typed = dialog->findChild<QLineEdit*>("fileNameEdit")) typed->setText("Warm");
      // Queued, so that this timer answers the question the dialog may ask meanwhile.
      QMetaObject::invokeMethod(dialog, "accept", Qt::QueuedConnection);
    });
    timer.start();
    S(0)->OnControlChange(Strip::kSave, 1);
    timer.stop();
    EXPECT_TRUE(asked);
    if (answer == QMessageBox::No) {
      EXPECT_EQ(velmo::test::ReadFile(path), "the user's own");
      EXPECT_EQ(live->GetFXPresetName(0), "");
    } else {
      EXPECT_NE(velmo::test::ReadFile(path), "the user's own");
      EXPECT_EQ(live->GetFXPresetName(0), "Warm");
    }
  }
}

// Each strip names its own board channel at its left end, the reverb channels too: the
// strips share one picture, which carries no channel name of its own.
TEST_F(EffectsEditor, EachStripNamesItsOwnChannel) {
  frame->UpdateNames(live);
  frame->show();
  const std::string names[] = {"FX 1", "FX 2", "RV 3", "RV 4"};
  for (int c = 0; c < 4; ++c) EXPECT_EQ(S(c)->ChannelLabel(), names[c]);
  const QImage view = frame->GetView()->Compose();
  auto caption = [&view](int c) { return view.copy(4, Strip::kHeight * c + 18, 42, 14); };
  EXPECT_NE(caption(0), caption(1));
  EXPECT_NE(caption(0), caption(2));
  EXPECT_NE(caption(2), caption(3));
}

// A preset name longer than its line is shortened in front of the changed mark: a changed
// preset shows its "*" whatever the length of its name.
TEST_F(EffectsEditor, ALongPresetNameKeepsItsChangedMarkInSight) {
  frame->UpdateNames(live);
  const QFont font = CComCtrls::GetFontManager()->GetBigMono()->font;
  const QFontMetrics fm(
      velmo::DrawContext::FittingFont(font, QStringLiteral("Warm Chorus with Long Tail Delay*"), 150));
  struct Case {
    std::string name;
    bool changed;
    std::string shown;  // empty: shortened, checked below
  };
  const Case cases[] = {{"Warm", true, "Warm*"},
                        {"Warm", false, "Warm"},
                        {"", true, "NONE"},
                        {"Warm Chorus with Long Tail Delay", false, "Warm Chorus with Long Tail Delay"},
                        {"Warm Chorus with Long Tail Delay", true, ""}};
  for (const Case& c : cases) {
    live->SetFXPresetName(0, c.name);
    live->SetFXPresetChanged(0, c.changed);
    const std::string line = S(0)->NameLineWithin(font, 150);
    if (!c.shown.empty()) {
      EXPECT_EQ(line, c.shown) << c.name;
      continue;
    }
    EXPECT_LE(fm.horizontalAdvance(QString::fromStdString(line)), 150) << line;
    ASSERT_FALSE(line.empty());
    EXPECT_EQ(line.back(), '*') << line;
    EXPECT_EQ(line.rfind("Warm", 0), 0u) << line;
  }
}

TEST_F(EffectsEditor, ForeignDamagedOrUnwritableFilesAreReportedAndChangeNothing) {
  frame->UpdateNames(live);
  // Two stored channels, a damaged file, a file of another kind, a missing file.
  const std::string two = dir + "/Two.nfx";
  {
    k34::CFXPresetFile f(two, CFile::modeCreate | CFile::modeWrite);
    f.StoreChannel(Model(), 0);
    f.StoreChannel(Model(), 1);
    f.WriteChunks();
  }
  const std::string good = velmo::test::ReadFile(two);
  velmo::test::WriteFile(dir + "/Cut.nfx", good.substr(0, good.size() / 2));
  velmo::test::WriteFile(dir + "/notes.txt", "hello");
  // One stored channel under an index no board channel has, and one without its index.
  ASSERT_TRUE(S(0)->SavePreset(dir + "/One.nfx"));
  live->SetFXPresetName(0, "");
  const std::string one = velmo::test::ReadFile(dir + "/One.nfx");
  const size_t cidx = one.find("CIDX");
  ASSERT_NE(cidx, std::string::npos);
  std::string odd = one, unindexed = one;
  odd[cidx + 8] = 7;
  unindexed.replace(cidx, 4, "XIDX");
  velmo::test::WriteFile(dir + "/Odd.nfx", odd);
  velmo::test::WriteFile(dir + "/NoIndex.nfx", unindexed);
  for (const std::string& path :
       {two, dir + "/Cut.nfx", dir + "/notes.txt", dir + "/Missing.nfx", dir + "/Odd.nfx", dir + "/NoIndex.nfx"}) {
    SCOPED_TRACE(path);
    host.boxes.clear();
    const size_t from = Sent();
    EXPECT_FALSE(S(0)->LoadPreset(path));
    EXPECT_EQ(Sent(), from);
    ASSERT_EQ(host.boxes.size(), 1u);
    EXPECT_EQ(host.boxes[0].text, Strip::kNotAPreset);
    EXPECT_EQ(live->GetFXPresetName(0), "");
  }
  // A folder that does not exist: reported with the system's reason, nothing thrown, the name
  // untouched.
  host.boxes.clear();
  EXPECT_FALSE(S(0)->SavePreset(dir + "/no/such/folder/P.nfx"));
  ASSERT_EQ(host.boxes.size(), 1u);
  EXPECT_EQ(host.boxes[0].text,
            "The preset could not be saved as " + dir + "/no/such/folder/P.nfx: No such file or directory.");
  EXPECT_EQ(live->GetFXPresetName(0), "");
  // A name without a "." gives an empty preset name.
  const std::string bare = dir + "/Bare";
  ASSERT_TRUE(S(1)->SavePreset(dir + "/Bare.nfx"));
  fs::rename(dir + "/Bare.nfx", bare);
  ASSERT_TRUE(S(1)->LoadPreset(bare));
  EXPECT_EQ(S(1)->NameLine(), "NONE");
}

}  // namespace
