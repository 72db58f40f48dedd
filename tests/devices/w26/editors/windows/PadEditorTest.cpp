// The pad editor on the pad-based model of the fake unit: device maps and a drum program's
// map, notes, banks, sensitivity and channel sent byte for byte, sample drops and zone menus
// on the pads, and keygroup replies from the program editor.
#include <filesystem>

#include "controls/CAniPushButton.h"
#include "controls/CCombo.h"
#include "controls/CEditCtrl.h"
#include "model/CPad.h"
#include "model/CSample.h"
#include "controls/CPopupMenu.h"
#include "protocol/CW26Msg.h"
#include "editors/CW26PadEditorFrame.h"
#include "editors/CW26PadEditorSurface.h"
#include "editors/CW26ProgramHeaderSurface.h"
#include "controls/CW26PadXFadeCtrl.h"
#include "EditorFixture.h"
#include "TestEnv.h"
#include "WavFiles.h"
#include "framework/CIntParameter.h"
#include "platform/Paths.h"

namespace w26test {
namespace {

using Surface = w26::CW26PadEditorSurface;

class PadEditor : public EditorFixture {
 protected:
  void SetUp() override {
    EditorFixture::SetUp();
    unit.mModel = 2;
    unit.mOsMinor = 16;
    for (int i = 0; i < 64; ++i) unit.mPadNote[i] = static_cast<uint8_t>(i % 3);
    unit.mPadBase = 10;
    unit.mAnswerHook = [this](const Bytes& f) -> std::optional<Bytes> {
      if (f.size() > 11 && f[4] == 0x62 && f[11] == 0x18) return std::nullopt;  // the fake's own pad notes
      return Hook(f);
    };
  }
  void TearDown() override {
    pads.reset();
    programMap.reset();
    EditorFixture::TearDown();
  }
  void OpenPads() {
    CComCtrls::Init();
    CContainerFrame::mSavePosition = false;
    ASSERT_NE(Start(), nullptr);
    device->Expand(1);
    folder = dynamic_cast<w26::CMemPrgFolder*>(Child(device->GetChild(), "Programs"));
    ASSERT_NE(folder, nullptr);
    if (!folder->GetChild()) folder->Expand(1);
    pads = std::make_unique<w26::CW26PadEditorFrame>();
    pads->CreateWnd(CRect(40, 40, 630, 416), CRect(0, 0, 590, 376), "PE [" + device->GetName() + "]",
                    CComCtrls::LibraryModule(), device, 0, true, false);
    ASSERT_NE(pads->GetSurface(), nullptr);
  }
  // Shows the map of program `name` (3 keygroups for "Bass").
  void ShowProgramMap(const std::string& name) {
    program = Program(name);
    ASSERT_NE(program, nullptr);
    program->LoadProgramData();
    programMap = std::make_unique<w26::CPad>(program);
    programMap->LoadFromDevice();
    pads->SetCurrentPad(programMap.get());
  }
  Surface* S() { return pads->GetSurface(); }
  CW26PadXFadeCtrl* Pad(int id) { return S()->GetPad(UINT(id)); }
  static int State(CControl* c) {
    auto* b = dynamic_cast<CAniPushButton*>(c);
    return b ? b->GetState() : -1;
  }
  // A point on zone `zone` of pad control `id`.
  CPoint ZonePoint(int id, int zone) {
    const CRect r = Pad(id)->GetBounds();
    return CPoint(r.left + 70, r.top + 19 + 13 * zone + 5);
  }

  std::unique_ptr<w26::CW26PadEditorFrame> pads;
  std::unique_ptr<w26::CPad> programMap;
};

TEST_F(PadEditor, DeviceMapsGreyThePadsAndOfferTheModes) {
  OpenPads();
  struct Case {
    w26::CPad* map;
    const char* title;
    unsigned mode;
  };
  for (const Case& c : {Case{device->GetDefaultPad(), "Default", 0}, Case{device->GetChromaticPad(), "Chromatic", 1}}) {
    SCOPED_TRACE(c.title);
    pads->SetCurrentPad(c.map);
    EXPECT_EQ(pads->windowTitle().toStdString(), std::string("PE ") + c.title + " [" + device->GetName() + "]");
    auto* mode = dynamic_cast<CCombo*>(S()->GetControl(Surface::kPadMode));
    ASSERT_NE(mode, nullptr);
    EXPECT_TRUE(mode->IsEnabled());
    EXPECT_EQ(mode->GetSelection(), c.mode);
    for (int id = 1; id <= 16; ++id) {
      EXPECT_TRUE(Pad(id)->AreZonesGreyed()) << id;
      EXPECT_EQ(Pad(id)->GetNote(), c.map->GetNote(0, static_cast<uchar>(id - 1))) << id;
    }
    const std::string wav = velmo::test::MakeTempDir("wav") + "/Hat.wav";
    EXPECT_EQ(pads->OnDragOver(Files({wav}).get(), 0, ZonePoint(1, 0)), DROPEFFECT_NONE);
  }
  // The mode list asks the unit for the chosen mode.
  const size_t from = Mark();
  S()->OnControlChange(Surface::kPadMode, 0);
  ASSERT_FALSE(Bodies(from).empty());
  EXPECT_EQ(Bodies(from).front(), (Bytes{0x06, 0x50, 0x00}));

  // A mode the unit refuses leaves the list on the mode of the map still shown.
  pads->SetCurrentPad(device->GetDefaultPad());
  fakew26::Behaviour refuse;
  refuse.kind = fakew26::Behaviour::Error;
  unit.ScriptFor({0x06, 0x50}, refuse);
  auto* mode = dynamic_cast<CCombo*>(S()->GetControl(Surface::kPadMode));
  ASSERT_NE(mode, nullptr);
  const size_t picked = Mark();
  mode->OnCommand(2);  // "Chromatic" picked from the list
  EXPECT_EQ(Bodies(picked), std::vector<Bytes>{Bytes({0x06, 0x50, 0x01})});
  EXPECT_EQ(pads->GetCurrentPad(), device->GetDefaultPad());
  EXPECT_EQ(mode->GetSelection(), 0u);
}

TEST_F(PadEditor, NotesBanksSensitivityAndChannelGoToTheUnit) {
  OpenPads();
  w26::CPad* chromatic = device->GetChromaticPad();
  pads->SetCurrentPad(chromatic);
  // A note typed on pad 2 moves every pad of the chromatic map.
  Pad(2)->SetNoteValue(20);
  size_t from = Mark();
  S()->OnControlChange(2, 0);
  EXPECT_EQ(Bodies(from), std::vector<Bytes>{Bytes({0x06, 0x54, 19})});
  for (int id = 1; id <= 16; ++id) EXPECT_EQ(Pad(id)->GetNote(), 19 + id - 1) << id;

  // Bank 4 lights its button alone and shows positions 48 to 63.
  S()->OnControlChange(Surface::kFirstBank + 3, 0);
  for (UINT id = Surface::kFirstBank; id <= Surface::kLastBank; ++id)
    EXPECT_EQ(State(S()->GetControl(int(id))), id == Surface::kFirstBank + 3 ? 1 : 0) << id;
  EXPECT_EQ(Pad(1)->GetNote(), 19 + 48);
  EXPECT_EQ(Pad(16)->GetNote(), 19 + 63);

  // 150 % sends 100; channel 0 sends channel 1 (the unit's 0).
  auto* sens = dynamic_cast<CPadSensEditCtrl*>(S()->GetControl(Surface::kFirstSens + 2));
  ASSERT_NE(sens, nullptr);
  sens->SetValue(std::string("150"));
  from = Mark();
  S()->OnControlChange(Surface::kFirstSens + 2, 0);
  EXPECT_EQ(Bodies(from), std::vector<Bytes>{Bytes({0x06, 0x52, 0x02, 100})});
  EXPECT_EQ(sens->GetValueInt() + 100, 100);
  auto* channel = dynamic_cast<CEditCtrl*>(S()->GetControl(Surface::kMidiChannel));
  ASSERT_NE(channel, nullptr);
  channel->SetValue(std::string("0"));
  from = Mark();
  S()->OnControlChange(Surface::kMidiChannel, 0);
  EXPECT_EQ(Bodies(from), std::vector<Bytes>{Bytes({0x06, 0x51, 0x00})});
  EXPECT_EQ(channel->GetValueInt(), 1);

  // A refused sensitivity shows the stored one again.
  fakew26::Behaviour refuse;
  refuse.kind = fakew26::Behaviour::Error;
  unit.ScriptFor({0x06, 0x52}, refuse);
  sens->SetValue(std::string("40"));
  S()->OnControlChange(Surface::kFirstSens + 2, 0);
  EXPECT_EQ(sens->GetValueInt() + 100, 100);
}

TEST_F(PadEditor, DrumProgramMapShowsZonesAndTakesSamples) {
  progs[0x0303].keygroups[1].zones = {"Kick", "Snare", "", ""};
  OpenPads();
  ShowProgramMap("Bass");
  EXPECT_EQ(pads->windowTitle().toStdString(), "PE Bass [" + device->GetName() + "]");
  auto* mode = dynamic_cast<CCombo*>(S()->GetControl(Surface::kPadMode));
  EXPECT_FALSE(mode->IsEnabled());
  EXPECT_EQ(mode->GetSelection(), 1u);
  // Pad 2 (note 1) plays keygroup 2.
  EXPECT_FALSE(Pad(2)->AreZonesGreyed());
  EXPECT_EQ(std::string(Pad(2)->GetZoneData(0)->sampleName), "Kick");
  EXPECT_EQ(std::string(Pad(2)->GetZoneData(1)->sampleName), "Snare");

  const std::string dir = velmo::test::MakeTempDir("wav");
  const std::string wav = dir + "/Clap.wav";
  velmo::test::WriteFile(wav, velmo::test::WavOfDataBytes(20));
  EXPECT_EQ(pads->OnDragOver(Files({wav, dir + "/b.wav"}).get(), 0, ZonePoint(2, 2)), DROPEFFECT_NONE);
  EXPECT_EQ(pads->OnDragOver(Files({dir + "/a.aif"}).get(), 0, ZonePoint(2, 2)), DROPEFFECT_NONE);
  auto drop = Files({wav});
  EXPECT_EQ(pads->OnDragOver(drop.get(), 0, ZonePoint(2, 2)), DROPEFFECT_MOVE);
  const size_t received = unit.mReceived.size();
  pads->OnDrop(drop.get(), DROPEFFECT_COPY, ZonePoint(2, 2));
  EXPECT_EQ(unit.mReceived.size(), received + 1);  // loaded from the computer first
  EXPECT_EQ(progs[0x0303].keygroups[1].zones[2], "Clap");
  EXPECT_EQ(std::string(Pad(2)->GetZoneData(2)->sampleName), "Clap");
  EXPECT_TRUE(std::filesystem::exists(wav));

  // A sample of another unit: its drag carries the node and the file the browser wrote it to,
  // which is loaded into this unit and removed afterwards.
  w26::CW26Device other;
  w26::CSample tom(&other, "Tom", 9);
  DragNode(&tom);
  const std::string cache = velmo::Paths::UploadCacheDir();
  std::filesystem::create_directories(cache);
  const std::string copy = cache + "/Tom.wav";
  velmo::test::WriteFile(copy, velmo::test::WavOfDataBytes(20));
  auto foreign = NodeDrag();
  foreign->setUrls({QUrl::fromLocalFile(QString::fromStdString(copy))});
  answer = [&other](e_VelmoAppCallBackMsg code, void* arg) -> uint32_t {
    return code == eCBGetDragDevice && (!arg || static_cast<CNode*>(arg)->GetDeviceNode() == &other) ? 1 : 0;
  };
  EXPECT_EQ(pads->OnDragOver(foreign.get(), 0, ZonePoint(2, 3)), DROPEFFECT_MOVE);
  pads->OnDrop(foreign.get(), DROPEFFECT_COPY, ZonePoint(2, 3));
  EXPECT_EQ(unit.mReceived.size(), received + 2);
  EXPECT_EQ(progs[0x0303].keygroups[1].zones[3], "Tom");
  EXPECT_FALSE(std::filesystem::exists(copy));
  answer = nullptr;

  // "Clear" from the zone menu of zone 1 (the pad reports 2 + the command).
  CPopupMenu::TrackHook() = [](const CPopupMenu&, CPoint) -> UINT { return CW26PadXFadeCtrl::kClear; };
  Pad(2)->OnRightClick(0, ZonePoint(2, 1));
  CPopupMenu::TrackHook() = nullptr;
  EXPECT_EQ(Pad(2)->GetMenuZone(), 1);
  EXPECT_EQ(progs[0x0303].keygroups[1].zones[1], "");
  EXPECT_EQ(std::string(Pad(2)->GetZoneData(1)->sampleName), "");
}

// A drum program's map turns the pad-mode list off, and a list that is off draws nothing: the
// editor writes the mode it stands at on its field, dimmed, so that the field is not empty.
TEST_F(PadEditor, AnOffPadModeListStillShowsItsMode) {
  OpenPads();
  auto* mode = dynamic_cast<CCombo*>(S()->GetControl(Surface::kPadMode));
  ASSERT_NE(mode, nullptr);
  // The pixels of the list's field that are not its ground (its top left corner).
  auto written = [&] {
    const QImage img = pads->GetView()->Compose();
    const CRect r = mode->GetBounds();
    int n = 0;
    for (int y = r.top; y < r.bottom; ++y)
      for (int x = r.left; x < r.right; ++x) n += img.pixel(x, y) != img.pixel(r.left, r.top);
    return n;
  };
  ShowProgramMap("Bass");
  ASSERT_FALSE(mode->IsEnabled());
  EXPECT_GT(written(), 20);
}

TEST_F(PadEditor, KeygroupRepliesOfTheProgramEditorRefreshThePad) {
  OpenPads();
  ShowProgramMap("Bass");
  w26::CKeygroupData* keygroup = program->GetProgramData()->GetKeygroup(3);  // pad 3 plays note 2
  ASSERT_NE(keygroup, nullptr);
  CIntParameter* low =
      CIntParameter::FindParameterByID(keygroup->GetParamList(ParamListID(17))->GetParameterList(), 0x61, 10);
  ASSERT_NE(low, nullptr);
  low->SetValueDirect(CParamVal(static_cast<unsigned char>(33)));
  {
    w26::CW26Msg msg(device, program, 80);
    msg.SetChange(0x61, 10, 2, 1);
    EXPECT_EQ(w26::CW26PadEditorFrame::OnProgramEditorMessage(&msg, pads.get()), 1u);
  }
  EXPECT_EQ(Pad(3)->GetZoneData(1)->low, 33);
  // Another program's message changes nothing.
  low->SetValueDirect(CParamVal(static_cast<unsigned char>(44)));
  w26::CW26Msg other(device, Program("Piano"), 80);
  other.SetChange(0x61, 10, 2, 1);
  w26::CW26PadEditorFrame::OnProgramEditorMessage(&other, pads.get());
  EXPECT_EQ(Pad(3)->GetZoneData(1)->low, 33);

  // A map that goes is no longer shown.
  programMap.reset();
  EXPECT_EQ(pads->GetCurrentPad(), nullptr);
}

// A program renamed on the unit itself: the program editor's name field and the pad editor's
// title show the new name as soon as the folder lists it, and following it sends nothing: the
// folder's reading sends what it sends when no name changed.
TEST_F(PadEditor, ARenameOnTheUnitShowsInTheNameFieldAndThePadTitleWithoutARequest) {
  OpenPads();
  ShowProgramMap("Bass");
  ASSERT_NE(OpenLoadedEditor(), nullptr);
  auto* name = dynamic_cast<CEditCtrl*>(editor->GetHeader()->GetControl(w26::CW26ProgramHeaderSurface::kName));
  ASSERT_NE(name, nullptr);
  ASSERT_EQ(name->GetText(), "Bass");
  size_t from = Mark();
  folder->UpdateFolder(0);
  const std::vector<Bytes> unchanged = Bodies(from);
  ASSERT_FALSE(unchanged.empty());  // the folder is read from the unit
  unit.FindItem(0x14, program->GetHandle())->name = "Fat Bass";
  from = Mark();
  folder->UpdateFolder(0);
  ASSERT_EQ(Program("Fat Bass"), program);
  EXPECT_EQ(Bodies(from), unchanged);
  EXPECT_EQ(name->GetText(), "Fat Bass");
  EXPECT_EQ(pads->windowTitle().toStdString(), "PE Fat Bass [" + device->GetName() + "]");
  EXPECT_EQ(editor->windowTitle().toStdString().rfind("Fat Bass [", 0), 0u);
}

}  // namespace
}  // namespace w26test
