// The program editor window on the fake unit: its surfaces and pages, the header's controls
// sending the program's settings byte for byte, keyboard and tabs, keys, folding, menus,
// drops of samples, keygroup files and browser nodes, and its callback going with it.
#include <QDrag>
#include <QMenu>
#include <algorithm>
#include <filesystem>

#include "controls/CEditorList.h"
#include "controls/CAniPushButton.h"
#include "devices/common/dialogs/CAppendReplaceDlg.h"
#include "devices/common/editors/CKeygroupDataSource.h"
#include "controls/CEditCtrl.h"
#include "model/CSample.h"
#include "controls/CW26Keyboard.h"
#include "editors/CW26ProgramHeaderSurface.h"
#include "editors/CW26ProgramPage.h"
#include "editors/CW26ProgramPageSelector.h"
#include "editors/CW26ProgramZonePage.h"
#include "controls/CW26TabControl.h"
#include "controls/CFolderListCombo.h"
#include "controls/CPictureWarmer.h"
#include "EditorFixture.h"
#include "TestEnv.h"
#include "WavFiles.h"
#include "model/W26Module.h"
#include "platform/Paths.h"
#include "platform/Profile.h"
#include "platform/ResourceModule.h"

namespace w26test {
namespace {

// The editors list's row for `frame`, or "(not listed)".
std::string EditorListRow(const CContainerFrame* frame) {
  CEditorList* list = CComCtrls::GetEditorList();
  for (int row = 0; row < list->RowCount(); ++row)
    if (list->RowFrame(row) == frame) return std::string(list->RowText(row));
  return "(not listed)";
}

namespace fs = std::filesystem;
using Header = w26::CW26ProgramHeaderSurface;

class ProgramEditor : public EditorFixture {
 protected:
  Header* header() { return editor->GetHeader(); }
  CControl* Ctl(UINT id) { return header()->GetControl(int(id)); }
  // A view point on tab `tab` of the header's strip.
  CPoint TabPoint(int tab) {
    CW26TabControl* tabs = header()->GetTabs();
    for (int x = 0; x < 766; ++x)
      if (tabs->PointToTab(CPoint(x, 171)) == tab) return CPoint(x + 3, 171);
    ADD_FAILURE() << "no tab " << tab;
    return CPoint(-1, -1);
  }
  static int State(CControl* c) {
    auto* b = dynamic_cast<CAniPushButton*>(c);
    return b ? b->GetState() : -1;
  }
  static std::vector<Bytes> Only(const std::vector<Bytes>& all, uint8_t section) {
    std::vector<Bytes> out;
    for (const Bytes& b : all)
      if (!b.empty() && b[0] == section) out.push_back(b);
    return out;
  }
};

TEST_F(ProgramEditor, OpensOnTheZonePageAndSwitchesPagesFromTheSelector) {
  ASSERT_NE(OpenEditor("Bass"), nullptr);
  auto& surfaces = editor->GetView()->GetSurfaceArray();
  // Opening builds the header, the page selector and the shown page; a page is made when first
  // shown.
  ASSERT_EQ(surfaces.size(), 3u);
  EXPECT_EQ(surfaces[0], header());
  EXPECT_EQ(surfaces[1], editor->GetPageSelector());
  ASSERT_NE(editor->BuiltPage(1), nullptr);
  EXPECT_EQ(surfaces[2], editor->BuiltPage(1));
  for (int page = 2; page <= 5; ++page) EXPECT_EQ(editor->BuiltPage(page), nullptr) << page;
  EXPECT_EQ(header()->GetBounds(), CRect(0, 0, 767, 179));
  EXPECT_EQ(editor->GetPageSelector()->GetBounds(), CRect(0, 179, 60, 449));
  const UINT backgrounds[] = {13806, 13807, 13804, 13805, 13808};
  for (int page = 1; page <= 5; ++page) {
    ASSERT_NE(editor->GetPage(page), nullptr);
    EXPECT_EQ(editor->GetPage(page)->GetBounds(), CRect(60, 179, 767, 449));
    EXPECT_EQ(w26::CW26ProgramPage::BackgroundOf(page), backgrounds[page - 1]);
  }
  EXPECT_EQ(editor->windowTitle().toStdString(), "Bass [" + device->GetName() + "]");
  // The window's icons: the plug-in's small icon for the title bar, its large one beside it.
  velmo::ResourceModule* own = w26::PluginResourceModule();
  ASSERT_NE(own, nullptr);
  const QImage small = own->IconImage(int(w26::CW26ProgramEditorFrame::kSmallIcon), 16);
  const QImage large = own->IconImage(int(w26::CW26ProgramEditorFrame::kLargeIcon), 32);
  ASSERT_FALSE(small.isNull());
  ASSERT_FALSE(large.isNull());
  const QIcon icon = editor->windowIcon();
  EXPECT_EQ(icon.pixmap(16, 16).toImage().convertToFormat(small.format()), small);
  EXPECT_EQ(icon.pixmap(32, 32).toImage().convertToFormat(large.format()), large);

  w26::CW26ProgramPageSelector* selector = editor->GetPageSelector();
  auto shown = [&] {
    std::vector<int> out;
    for (int page = 1; page <= 5; ++page)
      if (editor->GetPage(page)->IsVisible()) out.push_back(page);
    return out;
  };
  auto lit = [&] {
    std::vector<int> out;
    for (int id = 1; id <= 5; ++id)
      if (State(selector->GetControl(id)) == 1) out.push_back(id);
    return out;
  };
  EXPECT_EQ(shown(), std::vector<int>{1});
  EXPECT_EQ(lit(), std::vector<int>{1});
  for (int click : {4, 4, 2, 5, 1}) {
    SCOPED_TRACE(click);
    selector->OnControlChange(UINT(click), 0);
    EXPECT_EQ(shown(), std::vector<int>{click});
    EXPECT_EQ(lit(), std::vector<int>{click});
    EXPECT_EQ(editor->GetShownPage(), click);
  }
}

TEST_F(ProgramEditor, ClosingBuildsNoPageThatWasNeverShown) {
  ASSERT_NE(OpenEditor("Bass"), nullptr);
  editor->show();
  editor->ShowPage(3);
  editor->close();
  EXPECT_FALSE(editor->isVisible());
  // The zone page (shown on opening) and the envelope page were made; closing made no other.
  EXPECT_EQ(editor->GetView()->GetSurfaceArray().size(), 4u);
  for (int page : {2, 4, 5}) EXPECT_EQ(editor->BuiltPage(page), nullptr) << page;
  EXPECT_NE(editor->BuiltPage(1), nullptr);
  EXPECT_NE(editor->BuiltPage(3), nullptr);
}

TEST_F(ProgramEditor, PicturesDecodedAheadAreNotDecodedOnOpening) {
  // The unit queued the pictures of its windows as it installed its themes; the program lets
  // the workers begin as its first idle pass begins.
  ASSERT_NE(Load("Bass"), nullptr);
  CComCtrls::Init();  // the program's start, before any window
  CPictureWarmer::Start();
  ASSERT_TRUE(CPictureWarmer::WaitIdle(60000));
  EXPECT_GT(CPictureWarmer::Decoded(), 0u);
  const uint64_t decoded = velmo::FileResourceModule::PicturesDecoded();
  ASSERT_NE(OpenLoadedEditor(), nullptr);
  editor->show();
  for (int page : {1, 2, 3, 4, 5}) {
    editor->ShowPage(page);
    editor->grab();
  }
  EXPECT_EQ(velmo::FileResourceModule::PicturesDecoded(), decoded);
  CPictureWarmer::Stop();
}

TEST_F(ProgramEditor, CtrlClickOnEveryZonePotOpensItsValueBox) {
  ASSERT_NE(OpenEditor("Piano"), nullptr);
  using Zone = w26::CW26ProgramZonePage;
  w26::CW26ProgramPage* page = editor->GetPage(1);
  ASSERT_NE(page, nullptr);
  CSurfaceContainer* view = editor->GetView();
  for (UINT which : {Zone::kLevel, Zone::kPan, Zone::kFilter, Zone::kModStart}) {
    SCOPED_TRACE(which);
    CControl* pot = page->GetControl(int(Zone::RowControl(0, which)));
    ASSERT_NE(pot, nullptr);
    const CRect b = pot->GetBounds();
    view->OnActive(true);
    view->OnLButtonDown(MK_LBUTTON | MK_CONTROL, CPoint((b.left + b.right) / 2, (b.top + b.bottom) / 2));
    view->OnPublicLButtonUp(0, CPoint((b.left + b.right) / 2, (b.top + b.bottom) / 2));
    EXPECT_NE(view->GetValEdit(), nullptr) << "no value box";
    view->CloseValEdit();
  }
}

TEST_F(ProgramEditor, HeaderControlsWriteTheProgramByteForByte) {
  ASSERT_NE(OpenEditor("Piano"), nullptr);
  const Bytes h = H(0x0301);
  struct Case {
    UINT id;
    int value;
    Bytes sent;
  };
  const Case cases[] = {
      {Header::kPortaTime, 12, Cat({{0x62, 0x02}, h, {0x02, 0x47, 0x0C}})},
      {Header::kBendUp, 7, Cat({{0x62, 0x02}, h, {0x02, 0x40, 0x07}})},
      {Header::kPortaMode, 1, Cat({{0x62, 0x02}, h, {0x02, 0x46, 0x01}})},
      {Header::kPolyphony, 16, Cat({{0x62, 0x02}, h, {0x02, 0x10, 0x10}})},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.id);
    CControl* control = Ctl(c.id);
    ASSERT_NE(control, nullptr);
    ASSERT_NE(control->GetParameter(), nullptr);
    const size_t from = Mark();
    control->SendValueToParent(c.value);
    EXPECT_EQ(Bodies(from), std::vector<Bytes>{c.sent});
  }
  EXPECT_EQ(std::string(static_cast<CEditCtrl*>(Ctl(Header::kName))->GetText()), "Piano");

  // Edit-mode buttons: the mode goes to the unit, and only a confirmed mode lights.
  w26::CProgram::mKeygroupEditMode = 0;
  size_t from = Mark();
  header()->OnControlChange(Header::kEditAbs, 1);
  EXPECT_EQ(Bodies(from), std::vector<Bytes>{Cat({{0x61, 0x06}, h, {0x00, 0x02, 0x02, 0x01}})});
  auto lit = [&] {
    return std::vector<int>{State(Ctl(Header::kEditSingle)), State(Ctl(Header::kEditAbs)),
                            State(Ctl(Header::kEditRel))};
  };
  EXPECT_EQ(lit(), (std::vector<int>{0, 1, 0}));
  header()->OnControlChange(Header::kEditAbs, 0);  // a click on the lit button
  EXPECT_EQ(lit(), (std::vector<int>{0, 1, 0}));
  fakew26::Behaviour refuse;
  refuse.kind = fakew26::Behaviour::Error;
  unit.Script(refuse);
  header()->OnControlChange(Header::kEditRel, 1);
  EXPECT_EQ(lit(), (std::vector<int>{0, 1, 0}));

  // The tune toggle swaps the semitone strip and the encoder.
  header()->OnControlChange(Header::kTuneMode, 1);
  EXPECT_TRUE(Ctl(Header::kSemitoneTune)->IsEnabled());
  EXPECT_FALSE(Ctl(Header::kFineTune)->IsEnabled());
  header()->OnControlChange(Header::kTuneMode, 0);
  EXPECT_FALSE(Ctl(Header::kSemitoneTune)->IsEnabled());
  EXPECT_TRUE(Ctl(Header::kFineTune)->IsEnabled());
}

TEST_F(ProgramEditor, KeyboardAndTabsSelectEditAndAudition) {
  progs[0x0303].keygroups[1] = {40, 52, {"Kick", "", "", ""}};
  ASSERT_NE(OpenEditor("Bass"), nullptr);  // 3 keygroups
  w26::CProgramData* data = program->GetProgramData();
  CW26TabControl* tabs = header()->GetTabs();
  EXPECT_EQ(tabs->GetNumTabs(), 3);
  EXPECT_TRUE(tabs->IsSelected(0));

  // A tab picks its keygroup; the header re-binds to it.
  size_t from = Mark();
  header()->OnControlChange(Header::kTabs, 1);
  EXPECT_EQ(data->GetCurrentKeygroup(), 2);
  for (const Bytes& b : Only(Bodies(from), 0x61)) EXPECT_EQ(b[6], 1) << "wire index of keygroup 2";
  EXPECT_TRUE(tabs->IsSelected(1));
  EXPECT_FALSE(tabs->IsSelected(0));
  EXPECT_EQ(header()->GetKeyboard()->GetLoRange(), 40);
  EXPECT_EQ(header()->GetKeyboard()->GetHiRange(), 52);
  EXPECT_EQ(header()->GetSamplePicker(0)->GetSampleName(), "Kick");
  EXPECT_EQ(Ctl(Header::kLowNote)->GetParameter(),
            CIntParameter::FindParameterByID(data->GetKeygroup(2)->GetParamList(ParamListID(6))->GetParameterList(),
                                             0x61, 4));

  // A range drag that ends sends both ends of the current keygroup.
  header()->GetKeyboard()->SetRange(30, 70);
  header()->OnControlChange(Header::kKeyboard, 1);
  EXPECT_EQ(progs[0x0303].keygroups[1].low, 30);
  EXPECT_EQ(progs[0x0303].keygroups[1].high, 70);
  from = Mark();
  header()->OnControlChange(Header::kKeyboard, 0);  // still dragging: nothing
  EXPECT_EQ(Mark(), from);

  // Audition through the unit: note on, note off.
  size_t writes = Writes();
  header()->OnControlChange(Header::kKeyboard, 2);
  header()->OnControlChange(Header::kKeyboard, 3);
  const std::vector<Bytes> notes = WritesSince(writes);
  ASSERT_EQ(notes.size(), 2u);
  EXPECT_EQ(notes[0][6], 100);
  EXPECT_EQ(notes[1][6], 0);
  EXPECT_EQ(notes[0][5], notes[1][5]);
}

TEST_F(ProgramEditor, ArrowsStepKeygroupsAndSpacePlaysMiddleC) {
  ASSERT_NE(OpenEditor("Bass"), nullptr);  // 3 keygroups
  w26::CProgramData* data = program->GetProgramData();
  struct Step {
    UINT key;
    int down;
    unsigned short current;
  };
  for (const Step& s : {Step{VK_LEFT, 1, 1}, Step{VK_RIGHT, 1, 2}, Step{VK_RIGHT, 0, 2}, Step{VK_RIGHT, 1, 3},
                        Step{VK_RIGHT, 1, 3}, Step{VK_LEFT, 1, 2}}) {
    editor->HandleKeyPress(s.key, 1, 0, s.down);
    EXPECT_EQ(data->GetCurrentKeygroup(), s.current);
  }
  EXPECT_TRUE(header()->GetTabs()->IsSelected(1));

  const size_t writes = Writes();
  editor->HandleKeyPress(VK_SPACE, 1, 0, 1);
  editor->HandleKeyPress(VK_SPACE, 1, 1u << 14, 1);  // auto-repeat: no new note
  editor->HandleKeyPress(VK_SPACE, 1, 0xC000, 0);
  editor->HandleKeyPress(VK_SPACE, 1, 0, 1);
  editor->OnActive(false);  // deactivated while held: the note stops
  const std::vector<Bytes> notes = WritesSince(writes);
  ASSERT_EQ(notes.size(), 4u);
  const int velocities[] = {100, 0, 100, 0};
  for (size_t i = 0; i < 4; ++i) {
    EXPECT_EQ(notes[i][5], 60) << i;
    EXPECT_EQ(notes[i][6], velocities[i]) << i;
  }
}

TEST_F(ProgramEditor, FoldsToTheHeaderAndBackKeepingItsHeight) {
  ASSERT_NE(OpenEditor("Piano"), nullptr);
  editor->resize(767, 400);
  header()->OnControlChange(Header::kCollapse, 0);
  EXPECT_FALSE(editor->IsExpanded());
  EXPECT_EQ(editor->height(), 179);
  EXPECT_EQ(editor->GetSaveFlags(), 0u);
  EXPECT_EQ(editor->GetView()->GetTotalSize(), CSize(767, 179));
  header()->OnControlChange(Header::kCollapse, 1);
  EXPECT_TRUE(editor->IsExpanded());
  EXPECT_EQ(editor->height(), 400);
  EXPECT_EQ(editor->GetSaveFlags(), 1u);
  EXPECT_EQ(State(Ctl(Header::kCollapse)), 1);

  // A saved placement with flags 0 opens the window folded.
  editor->SetSaveFlags(0);
  editor->OnReadSaveFlags();
  EXPECT_FALSE(editor->IsExpanded());
  EXPECT_EQ(State(Ctl(Header::kCollapse)), 0);
}

// The window comes back after a restart as it was left: whole when it was never folded, folded
// when it was left folded, whole again once unfolded (closed, or still open when the program
// ends).
TEST_F(ProgramEditor, ComesBackAfterARestartAsItWasLeft) {
  ASSERT_NE(Load("Piano"), nullptr);
  velmo::Profile::App().RemoveSection(device->GetName());
  // Opened with nothing stored, shown whole and closed.
  ASSERT_NE(OpenLoadedEditor(true), nullptr);
  EXPECT_EQ(editor->height(), 449);
  editor->OnClose();
  EXPECT_EQ(velmo::Profile::App().GetString(device->GetName(), "Piano WP", "").substr(4 + 5 * 8, 8), "00000001");
  struct Step {
    bool whole;    // how the window opens after the restart
    int collapse;  // then the header's fold button (-1: not pressed)
    bool closed;   // and closed, or left open when the program ends
  } steps[] = {{true, 0, false}, {false, 1, true}, {true, 0, true}, {false, 1, false}, {true, -1, true}};
  int n = 0;
  for (const Step& s : steps) {
    editor.reset();  // the program ends
    ASSERT_NE(OpenLoadedEditor(true), nullptr);
    EXPECT_EQ(editor->IsExpanded(), s.whole) << n;
    EXPECT_EQ(editor->height(), s.whole ? 449 : 179) << n;
    if (s.collapse >= 0) header()->OnControlChange(Header::kCollapse, s.collapse);
    if (s.closed) editor->OnClose();
    ++n;
  }
  CContainerFrame::mSavePosition = false;
}

TEST_F(ProgramEditor, SamplePickerClearSendsAnEmptyNameAndShowsIt) {
  progs[0x0301].keygroups[0].zones[1] = "Snare";
  ASSERT_NE(OpenEditor("Piano"), nullptr);
  EXPECT_EQ(header()->GetSamplePicker(1)->GetSampleName(), "Snare");
  header()->OnControlChange(Header::kZone1Sample + 1, 1);
  EXPECT_EQ(progs[0x0301].keygroups[0].zones[1], "");
  EXPECT_EQ(header()->GetSamplePicker(1)->GetSampleName(), "");
  // Commands on a picker without a sample do nothing.
  const size_t from = Mark();
  for (int command : {2, 3, 4}) header()->OnControlChange(Header::kZone1Sample + 1, command);
  EXPECT_EQ(Mark(), from);
}

TEST_F(ProgramEditor, MenusOfTheProgramAndOfTheThemeHotspot) {
  ASSERT_NE(OpenEditor("Piano"), nullptr);
  std::vector<std::string> shown;
  w26::CW26ProgramEditorFrame::RunMenu() = [&](QMenu& menu, QPoint) -> UINT {
    shown.clear();
    for (QAction* a : menu.actions())
      if (!a->isSeparator()) shown.push_back(a->text().toStdString());
    return 0;
  };
  editor->OnRightClick(0, CPoint(300, 60));
  ASSERT_FALSE(shown.empty());
  EXPECT_EQ(shown.front(), program->GetMenuItemText(0));
  editor->OnRightClick(0, CPoint(20, 5));  // the theme spot at the header's top left
  ASSERT_FALSE(shown.empty());
  EXPECT_NE(shown.front(), program->GetMenuItemText(0));
  w26::CW26ProgramEditorFrame::RunMenu() = nullptr;
}

// A pack copied into the theme folder while the editor is open shows in its theme menu the next
// time the menu opens, and can be chosen there; one removed goes. Listing a damaged pack tells
// nothing: it is told when chosen.
TEST_F(ProgramEditor, TheThemeMenuListsThePacksThereAsItOpens) {
  ASSERT_NE(OpenEditor("Piano"), nullptr);
  std::vector<std::pair<std::string, UINT>> shown;
  UINT pick = 0;
  w26::CW26ProgramEditorFrame::RunMenu() = [&](QMenu& menu, QPoint) -> UINT {
    shown.clear();
    UINT chosen = 0;
    for (QAction* a : menu.actions()) {
      shown.emplace_back(a->text().toStdString(), a->data().toUInt());
      if (pick && a->text() == "Fresh") chosen = a->data().toUInt();
    }
    return chosen;
  };
  const auto titles = [&] {
    std::vector<std::string> out;
    for (const auto& [title, id] : shown) out.push_back(title);
    return out;
  };
  const auto lists = [&](const std::string& title) {
    editor->OnRightClick(0, CPoint(20, 5));  // the theme spot at the header's top left
    const std::vector<std::string> t = titles();
    return std::find(t.begin(), t.end(), title) != t.end();
  };
  ASSERT_FALSE(lists("Fresh"));
  ASSERT_FALSE(lists("Damaged"));
  const std::string folder = velmo::Paths::DataDir() + "/ProgramThemes/w26";
  fs::create_directories(folder + "/Fresh.wpt/bitmap");
  velmo::test::WriteFile(folder + "/Damaged.wpt", "not a resource file");
  ui.host.boxes.clear();
  EXPECT_TRUE(lists("Fresh"));
  EXPECT_TRUE(lists("Damaged"));
  EXPECT_TRUE(ui.host.boxes.empty()) << ui.host.boxes.front().text;
  // Chosen from the menu that listed it, the new pack becomes the unit's program theme.
  pick = 1;
  editor->OnRightClick(0, CPoint(20, 5));
  pick = 0;
  EXPECT_EQ(velmo::Profile::App().GetString(device->GetName(), "program theme", ""), "Fresh");
  fs::remove_all(folder + "/Fresh.wpt");
  EXPECT_FALSE(lists("Fresh"));
  EXPECT_TRUE(lists("Damaged"));
  fs::remove_all(folder);
  EXPECT_FALSE(lists("Damaged"));
  w26::CW26ProgramEditorFrame::RunMenu() = nullptr;
}

TEST_F(ProgramEditor, RenamingRetitlesAndClosingDetachesTheCallback) {
  ASSERT_NE(OpenEditor("Piano"), nullptr);
  EXPECT_EQ(program->GetUICallbackContext(), editor.get());
  program->Rename("Grand");
  EXPECT_EQ(editor->windowTitle().toStdString(), "Grand [" + device->GetName() + "]");
  EXPECT_EQ(std::string(static_cast<CEditCtrl*>(Ctl(Header::kName))->GetText()), "Grand");
  editor->SetActive(true);
  EXPECT_EQ(editor->windowTitle().toStdString(), "Grand [" + device->GetName() + "] [active] ");
  editor.reset();
  EXPECT_EQ(program->GetUICallback(), nullptr);
  program->Rename("Upright");  // nothing left to tell
}

// The unit's current program renamed from the browser: the title keeps saying it is active,
// as it does when the unit renames it, and the editors list shows the same.
TEST_F(ProgramEditor, ARenamedActiveProgramKeepsItsActiveMark) {
  ASSERT_NE(OpenEditor("Piano"), nullptr);
  editor->SetActive(true);
  program->Rename("Grand");
  const std::string title = "Grand [" + device->GetName() + "] [active] ";
  EXPECT_EQ(editor->windowTitle().toStdString(), title);
  EXPECT_EQ(EditorListRow(editor.get()), title);
}

TEST_F(ProgramEditor, DroppedSampleFilesAreLoadedAssignedAndOnlyScratchCopiesRemoved) {
  ASSERT_NE(OpenEditor("Piano"), nullptr);
  const std::string dir = velmo::test::MakeTempDir("wav");
  const std::string wav = dir + "/Hat.wav";
  velmo::test::WriteFile(wav, velmo::test::WavOfDataBytes(20));
  const CPoint picker2(676, 46);

  EXPECT_EQ(editor->OnDragOver(Files({wav, dir + "/Other.wav"}).get(), 0, picker2), DROPEFFECT_NONE);
  EXPECT_EQ(editor->OnDragOver(Files({dir + "/notes.txt"}).get(), 0, picker2), DROPEFFECT_NONE);
  auto one = Files({wav});
  EXPECT_EQ(editor->OnDragOver(one.get(), 0, picker2), DROPEFFECT_COPY);
  EXPECT_EQ(header()->dropZone, 2);

  // From the computer: loaded into the unit first, then zone 2 of the current keygroup.
  const size_t received = unit.mReceived.size();
  ASSERT_TRUE(editor->OnDrop(one.get(), DROPEFFECT_COPY, picker2));
  ASSERT_EQ(unit.mReceived.size(), received + 1);
  EXPECT_EQ(progs[0x0301].keygroups[0].zones[1], "Hat");
  EXPECT_EQ(header()->dropZone, -1);
  EXPECT_TRUE(fs::exists(wav));  // the user's own file stays

  // A name longer than the link sends is cut, and the zone plays the sample of the cut name.
  const std::string hats(58, 'H');
  const std::string longWav = dir + "/" + hats + " Open.wav";
  velmo::test::WriteFile(longWav, velmo::test::WavOfDataBytes(20));
  auto longDrop = Files({longWav});
  ASSERT_EQ(editor->OnDragOver(longDrop.get(), 0, picker2), DROPEFFECT_COPY);
  ASSERT_TRUE(editor->OnDrop(longDrop.get(), DROPEFFECT_COPY, picker2));
  ASSERT_EQ(unit.mReceived.size(), received + 2);
  EXPECT_EQ(unit.mReceived.back().name, hats);
  EXPECT_EQ(progs[0x0301].keygroups[0].zones[1], hats);

  // From this unit's browser: not loaded again, assigned, and the scratch copy goes; a file
  // outside the scratch folder stays even then.
  answer = [this](e_VelmoAppCallBackMsg code, void* arg) -> uint32_t {
    return code == eCBGetDragDevice && (!arg || static_cast<CNode*>(arg)->GetDeviceNode() == device) ? 1 : 0;
  };
  const std::string cache = velmo::Paths::UploadCacheDir();
  fs::create_directories(cache);
  const std::string copy = cache + "/Tom.WAV";
  velmo::test::WriteFile(copy, "x");
  for (const std::string& path : {copy, wav}) {
    auto drop = Files({path});
    ASSERT_EQ(editor->OnDragOver(drop.get(), 0, CPoint(676, 28)), DROPEFFECT_COPY);
    const size_t before = unit.mReceived.size();
    editor->OnDrop(drop.get(), DROPEFFECT_COPY, CPoint(676, 28));
    EXPECT_EQ(unit.mReceived.size(), before);
    EXPECT_EQ(progs[0x0301].keygroups[0].zones[0], fs::path(path).stem().string());
  }
  EXPECT_FALSE(fs::exists(copy));
  EXPECT_TRUE(fs::exists(wav));
}

// A file manager's list names a file whose name is not UTF-8 on disk by its percent-encoded
// bytes (after a comment line, with CRLF line ends): that very file goes to the unit, its name
// sent as the bytes it has, as the files of a dropped folder always were.
TEST_F(ProgramEditor, ASampleFileWhoseNameIsNotUtf8IsLoadedFromAFileManagersList) {
  ASSERT_NE(OpenEditor("Piano"), nullptr);
  const std::string dir = velmo::test::MakeTempDir("wav");
  velmo::test::WriteFile(dir + "/Caf\xE9.wav", velmo::test::WavOfDataBytes(20));
  const CPoint picker2(676, 46);
  QMimeData list;
  list.setData("text/uri-list",
               "# from a file manager\r\nfile://localhost" + QByteArray::fromStdString(dir) + "/Caf%E9.wav\r\n");
  ASSERT_EQ(editor->OnDragOver(&list, 0, picker2), DROPEFFECT_COPY);
  const size_t received = unit.mReceived.size();
  ASSERT_TRUE(editor->OnDrop(&list, DROPEFFECT_COPY, picker2));
  ASSERT_EQ(unit.mReceived.size(), received + 1);
  EXPECT_EQ(unit.mReceived.back().name, "Caf\xE9.wav");

  // An address of another computer is no file to load.
  QMimeData remote;
  remote.setData("text/uri-list", "http://example.invalid/Hat.wav\r\n");
  EXPECT_EQ(editor->OnDragOver(&remote, 0, picker2), DROPEFFECT_NONE);
}

TEST_F(ProgramEditor, BrowserSampleDroppedOnAPickerGoesIntoThatZone) {
  ASSERT_NE(OpenEditor("Piano"), nullptr);
  CNode* samples = device->GetFolderNodeFromType(eNodeSamplesFolder);
  ASSERT_NE(samples, nullptr);
  samples->Expand(1);
  CNode* sample = samples->GetChild();
  ASSERT_NE(sample, nullptr);
  DragNode(sample);
  auto drag = NodeDrag();
  EXPECT_EQ(editor->OnDragOver(drag.get(), 0, CPoint(676, 82)), DROPEFFECT_COPY);  // zone 4
  EXPECT_EQ(editor->OnDragOver(drag.get(), 0, CPoint(500, 150)), DROPEFFECT_NONE);
  editor->OnDragOver(drag.get(), 0, CPoint(676, 82));
  editor->OnDrop(drag.get(), DROPEFFECT_COPY, CPoint(676, 82));
  EXPECT_EQ(progs[0x0301].keygroups[0].zones[3], sample->GetName());
  EXPECT_EQ(header()->dropZone, -1);

  // On a key of the keyboard: a new keygroup for that key plays it.
  const CPoint key(300, 130);
  EXPECT_EQ(editor->OnDragOver(drag.get(), 0, key), DROPEFFECT_COPY);
  const int note = header()->GetHighlightNote();
  editor->OnDrop(drag.get(), DROPEFFECT_COPY, key);
  ASSERT_EQ(progs[0x0301].keygroups.size(), 3u);
  EXPECT_EQ(progs[0x0301].keygroups[2].zones[0], sample->GetName());
  EXPECT_EQ(progs[0x0301].keygroups[2].low, note);
  EXPECT_EQ(progs[0x0301].keygroups[2].high, note);
  EXPECT_EQ(program->GetProgramData()->GetCurrentKeygroup(), 3);
  EXPECT_FALSE(header()->HasHighlightedKey());
}

TEST_F(ProgramEditor, SampleDraggedFromAnotherUnitIsLoadedAssignedAndItsCopyRemoved) {
  ASSERT_NE(OpenEditor("Piano"), nullptr);
  // A sample of another unit: its drag carries the node and the file the browser wrote it to.
  w26::CW26Device other;
  w26::CSample kick(&other, "Kick", 9);
  DragNode(&kick);
  const std::string cache = velmo::Paths::UploadCacheDir();
  fs::create_directories(cache);
  const std::string copy = cache + "/Kick.wav";
  velmo::test::WriteFile(copy, velmo::test::WavOfDataBytes(20));
  auto drag = NodeDrag();
  drag->setUrls({QUrl::fromLocalFile(QString::fromStdString(copy))});
  answer = [&other](e_VelmoAppCallBackMsg code, void* arg) -> uint32_t {
    return code == eCBGetDragDevice && (!arg || static_cast<CNode*>(arg)->GetDeviceNode() == &other) ? 1 : 0;
  };

  const CPoint picker2(676, 46);
  ASSERT_EQ(editor->OnDragOver(drag.get(), 0, picker2), DROPEFFECT_COPY);
  const size_t received = unit.mReceived.size();
  editor->OnDrop(drag.get(), DROPEFFECT_COPY, picker2);
  ASSERT_EQ(unit.mReceived.size(), received + 1);  // loaded into this unit
  EXPECT_EQ(progs[0x0301].keygroups[0].zones[1], "Kick");
  EXPECT_FALSE(fs::exists(copy));
  answer = nullptr;
}

TEST_F(ProgramEditor, KeygroupDraggedOutAndDroppedOnTabs) {
  ASSERT_NE(OpenEditor("Bass"), nullptr);  // 3 keygroups
  w26::CProgramData* data = program->GetProgramData();
  const CPoint tab0 = TabPoint(0), tab1 = TabPoint(1), tab2 = TabPoint(2);
  int asked = 0;
  int reply = w26::CAppendReplaceDlg::kReplaceId;
  unsigned count = 1;
  Header::AskAppendReplace() = [&](w26::CAppendReplaceDlg& dlg) {
    ++asked;
    EXPECT_EQ(dlg.mMaxCount, 127 - data->GetNumKeygroups());
    EXPECT_EQ(dlg.mAppendAllowed, 1);
    dlg.mCount = count;
    return reply;
  };
  std::string written;
  w26::CKeygroupDataSource::DragRunner() = [&](QDrag* drag, Qt::DropActions) {
    const QMimeData* mime = drag->mimeData();
    // Over its own tab the keygroup is refused; other tabs take it.
    EXPECT_EQ(editor->OnDragOver(mime, 0, tab0), DROPEFFECT_NONE);
    EXPECT_EQ(editor->OnDragOver(mime, 0, tab2), DROPEFFECT_COPY);
    EXPECT_EQ(editor->OnDragOver(mime, MK_CONTROL, tab2), DROPEFFECT_MOVE);
    // A keygroup the unit does not hand over is not replaced by an older file of its name.
    velmo::test::WriteFile(w26::TempFolder() + "Basskg1.wkg", "stale");
    const size_t files = unit.mReceived.size();
    unit.mGiveUpAtBlock = 0;
    editor->OnDrop(mime, DROPEFFECT_MOVE, tab2);
    unit.mGiveUpAtBlock.reset();
    EXPECT_EQ(unit.mReceived.size(), files);
    // With Ctrl held it replaces keygroup 3 without asking.
    editor->OnDrop(mime, DROPEFFECT_MOVE, tab2);
    EXPECT_EQ(asked, 0);
    EXPECT_EQ(unit.mReceived.size(), files + 1);
    if (unit.mReceived.size() == files + 1) {
      EXPECT_EQ(unit.mReceived.back().keygroup, 2);
    }
    written = mime->urls().value(0).toLocalFile().toStdString();
    return Qt::MoveAction;
  };
  header()->GetTabs()->OnLeftClick(0, tab0);  // arms the drag index
  header()->OnControlChange(Header::kTabs, -1);
  w26::CKeygroupDataSource::DragRunner() = nullptr;
  EXPECT_EQ(fs::path(written).filename(), "Basskg1.wkg");
  EXPECT_EQ(Header::DragSourceProgram(), nullptr);
  EXPECT_EQ(header()->dragKeygroup, -1);

  // A copy drop asks: Replace keygroup 2, or Append copies.
  auto file = Files({written});
  size_t files = unit.mReceived.size();
  editor->OnDrop(file.get(), DROPEFFECT_COPY, tab1);
  EXPECT_EQ(asked, 1);
  ASSERT_EQ(unit.mReceived.size(), files + 1);
  EXPECT_EQ(unit.mReceived.back().keygroup, 1);
  EXPECT_EQ(data->GetCurrentKeygroup(), 2);

  reply = w26::CAppendReplaceDlg::kAppendId;
  count = 2;
  files = unit.mReceived.size();
  editor->OnDrop(file.get(), DROPEFFECT_COPY, tab1);
  EXPECT_EQ(unit.mReceived.size(), files + 2);
  EXPECT_EQ(data->GetNumKeygroups(), 5);
  EXPECT_EQ(data->GetCurrentKeygroup(), 5);

  // Cancel, other files and drops beside the tabs change nothing.
  reply = w26::CAppendReplaceDlg::kCancelId;
  files = unit.mReceived.size();
  editor->OnDrop(file.get(), DROPEFFECT_COPY, tab1);
  const std::string other = velmo::test::MakeTempDir("kg") + "/kg.txt";
  velmo::test::WriteFile(other, "x");
  editor->OnDrop(Files({other}).get(), DROPEFFECT_MOVE, tab1);
  editor->OnDrop(file.get(), DROPEFFECT_MOVE, CPoint(300, 60));
  EXPECT_EQ(unit.mReceived.size(), files);
  EXPECT_EQ(header()->GetTabs()->GetDragOverTab(), -1);
  Header::AskAppendReplace() = [](w26::CAppendReplaceDlg& dlg) { return dlg.exec(); };
}

// A keygroup file dropped on a tab that cannot be read, or that the unit refuses, is told in one
// box; a run of appended copies that the unit ends early says how many were added.
TEST_F(ProgramEditor, AKeygroupFileThatIsNotLoadedIsTold) {
  ASSERT_NE(OpenEditor("Bass"), nullptr);  // 3 keygroups
  w26::CProgramData* data = program->GetProgramData();
  const CPoint tab1 = TabPoint(1);
  const std::string dir = velmo::test::MakeTempDir("kg");
  const std::string kg = dir + "/Lowkg1.wkg";
  velmo::test::WriteFile(kg, std::string(64, '\x11'));
  auto& boxes = ui.host.boxes;
  const auto last = [&] { return boxes.empty() ? std::string() : boxes.back().text; };

  unit.mDownloadEnd = 1;  // the unit refuses the file
  editor->OnDrop(Files({kg}).get(), DROPEFFECT_MOVE, tab1);
  ASSERT_EQ(boxes.size(), 1u);
  EXPECT_EQ(last().rfind("The keygroup file Lowkg1.wkg was not loaded.", 0), 0u) << last();
  unit.mDownloadEnd = 0;

  editor->OnDrop(Files({dir + "/Gonekg1.wkg"}).get(), DROPEFFECT_MOVE, tab1);
  ASSERT_EQ(boxes.size(), 2u);
  EXPECT_EQ(last(),
            "The keygroup file Gonekg1.wkg was not loaded.\nThe file could not be read: No such file or directory.");

  // Three copies asked; the unit takes the first and refuses the second.
  int reply = w26::CAppendReplaceDlg::kAppendId;
  Header::AskAppendReplace() = [&](w26::CAppendReplaceDlg& dlg) {
    dlg.mCount = 3;
    return reply;
  };
  size_t sent = 0;
  unit.mOnBlock = [&] {
    if (unit.mReceived.size() > sent) unit.mDownloadEnd = 1;
  };
  sent = unit.mReceived.size();
  editor->OnDrop(Files({kg}).get(), DROPEFFECT_COPY, tab1);
  unit.mOnBlock = nullptr;
  unit.mDownloadEnd = 0;
  EXPECT_EQ(data->GetNumKeygroups(), 4);
  ASSERT_EQ(boxes.size(), 3u);
  EXPECT_EQ(last().rfind("Only 1 of the 3 copies of the keygroup file Lowkg1.wkg were added.", 0), 0u) << last();

  // A file the unit takes says nothing.
  editor->OnDrop(Files({kg}).get(), DROPEFFECT_MOVE, tab1);
  EXPECT_EQ(boxes.size(), 3u);
  Header::AskAppendReplace() = [](w26::CAppendReplaceDlg& dlg) { return dlg.exec(); };
}

TEST_F(ProgramEditor, ARenameOnTheUnitRetitlesTheOpenEditorAndItsRow) {
  ASSERT_NE(OpenEditor("Piano"), nullptr);
  editor->SetActive(true);
  unit.FindItem(0x14, program->GetHandle())->name = "Grand";
  folder->UpdateFolder(0);
  ASSERT_EQ(Program("Grand"), program);  // the same item, listed under its new name
  const std::string title = "Grand [" + device->GetName() + "] [active] ";
  EXPECT_EQ(editor->windowTitle().toStdString(), title);
  EXPECT_EQ(EditorListRow(editor.get()), title);
}

}  // namespace
}  // namespace w26test
