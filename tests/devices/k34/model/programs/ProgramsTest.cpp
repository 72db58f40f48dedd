// Program, MIDI file, scene and set list items of an older-family unit against the fake unit: what the unit reports
// becomes the list columns, renames reach the right program (a case-only rename through a temporary name), programs are
// saved to the computer byte for byte (failed saves leave no file), keygroups are added within the unit's limit and the
// menu follows the keygroup count.
#include <gtest/gtest.h>

#include <QWidget>

#include <algorithm>
#include <filesystem>
#include <memory>
#include <optional>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "editors/CProgramEditorCreator.h"
#include "framework/CHub.h"
#include "framework/CInternalMsg.h"
#include "model/CK34Device.h"
#include "model/CMemPrgFolder.h"
#include "framework/CFile.h"
#include "model/CMemRootNode.h"
#include "model/CMidiFile.h"
#include "model/CMulti.h"
#include "model/CSample.h"
#include "model/CScene.h"
#include "model/CSetList.h"
#include "framework/COSConnect.h"
#include "model/CProgram.h"
#include "model/CProgramData.h"
#include "model/EditorWindows.h"
#include "protocol/CUSBConnect.h"
#include "framework/CVelmoException.h"
#include "FakeK34Unit.h"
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

using velmo::test::Cat;
using velmo::test::Hex;
Bytes Text(const std::string& s) { return Bytes(s.begin(), s.end()); }
Bytes Req(const Bytes& body) { return velmo::test::OlderRequest(body); }
Bytes Req(const std::string& hex) { return Req(Hex(hex)); }
Bytes Rename(const std::string& name) { return Req(Cat(Hex("0A 09"), Cat(Text(name), {0}))); }

std::string gSaveDir;
std::vector<std::string> gFailedSaves;

uint32_t HubCallback(e_VelmoAppCallBackMsg code, void* arg, void*) {
  switch (code) {
    case eCBLoadPlugins: velmo::test::LoadK34Plugin(code, arg); return 0;
    case eCBGetSaveDestination:
      if (!gSaveDir.empty()) static_cast<SaveToData*>(arg)->mpPath = new std::string(gSaveDir);
      return 0;
    case eCBTransferFailed: gFailedSaves.push_back(*static_cast<VelmoDownloadData*>(arg)->mpPath); return 0;
    default: return 0;
  }
}

// A node below the unit that records the program renames broadcast to it.
struct Listener : CK34Device {
  using CK34Device::CK34Device;
  uchar OnBroadcastMessage(CInternalMsg* msg) override {
    if (msg->GetType() == eIntMsgProgramRenamed) {
      auto* names = static_cast<std::string*>(msg->GetData());
      renames.push_back(names[0] + ">" + names[1]);
    }
    return 0;
  }
  std::vector<std::string> renames;
};

class K34Programs : public velmo::test::K34UnitFixture {
 protected:
  void SetUp() override {
    gSaveDir.clear();
    gFailedSaves.clear();
    StartHub(&HubCallback);
  }
  void TearDown() override { StopHub(); }
  // The unit holds these programs; Memory is expanded. Answers the programs in list order.
  std::vector<CProgram*> Load(std::vector<FakeK34Unit::Program> programs) {
    unit.mPrograms = std::move(programs);
    dev->Expand(1);
    auto* root = dynamic_cast<CMemRootNode*>(dev->GetChild());
    CNode* folder = CNode::FindFirstNode(eNodeProgramsFolder, root->GetChild());
    std::vector<CProgram*> out;
    for (CNode* n = folder ? folder->GetChild() : nullptr; n; n = n->GetSibling())
      if (auto* p = dynamic_cast<CProgram*>(n)) out.push_back(p);
    std::sort(out.begin(), out.end(), [](CProgram* a, CProgram* b) { return a->GetIndex() < b->GetIndex(); });
    return out;
  }
  size_t Sent() const { return unit.SysExFrames().size(); }
  std::vector<Bytes> SentSince(size_t from) const {
    const auto all = unit.SysExFrames();
    return std::vector<Bytes>(all.begin() + static_cast<long>(from), all.end());
  }
};

TEST_F(K34Programs, ColumnsShowKeygroupsAndProgramChange) {
  const auto items = Load({{"Piano", 3, 5}, {"Bass", 1, -1}, {"Pad", 99, 128}});
  ASSERT_EQ(items.size(), 3u);
  struct Case {
    const char* name;
    const char* keygroups;
    const char* progNum;
  } const cases[] = {{"Piano", "3", "5"}, {"Bass", "1", "OFF"}, {"Pad", "99", "128"}};
  for (size_t i = 0; i < 3; ++i) {
    SCOPED_TRACE(cases[i].name);
    EXPECT_EQ(items[i]->GetName(), cases[i].name);
    EXPECT_EQ(items[i]->GetDataString(0), cases[i].keygroups);
    EXPECT_EQ(items[i]->GetDataString(1), cases[i].progNum);
    EXPECT_EQ(items[i]->GetDataString(2), "");
  }
  // Each program asked for its keygroup count by its number.
  const auto frames = unit.SysExFrames();
  EXPECT_NE(std::find(frames.begin(), frames.end(), Req("2A 00 01 14")), frames.end());
  EXPECT_EQ(items[0]->GetFileType(), FileTypeCode(".nvp"));
  // A program-change number the unit confirms shows; one it cannot hold is not sent.
  const size_t from = Sent();
  EXPECT_FALSE(items[1]->SetProgNum(200));
  EXPECT_EQ(Sent(), from);
  EXPECT_TRUE(items[1]->SetProgNum(7));
  EXPECT_EQ(items[1]->GetDataString(1), "7");
}

TEST_F(K34Programs, NameAskedWhileTheLinkIsBusyIsKept) {
  // A program asked for its name while the link is in the middle of another exchange (its
  // editor activated while a file goes to the unit) sends nothing and learns nothing: it keeps
  // the name it has.
  const auto items = Load({{"Piano", 3, 5}, {"Bass", 1, -1}});
  ASSERT_EQ(items.size(), 2u);
  bool nested = false;
  unit.AddResponder([&](const Bytes&) -> std::optional<FakeK34Unit::Transfers> {
    if (!nested) {
      nested = true;
      items[1]->RequestNameFromDevice();
    }
    return std::nullopt;
  });
  items[0]->RequestNameFromDevice();
  ASSERT_TRUE(nested);
  EXPECT_EQ(items[1]->GetName(), "Bass");
  EXPECT_EQ(items[0]->GetName(), "Piano");
}

TEST_F(K34Programs, RenameReachesTheRightProgramAndTellsTheMultis) {
  struct Case {
    const char* to;
    std::vector<Bytes> frames;  // after the select
  } const cases[] = {
      {"Organ", {Rename("Organ")}},
      // Only the letter case changes: the unit takes a temporary name first.
      {"PIANO", {Rename("#B#S#B#H#H#"), Rename("PIANO")}},
  };
  const auto items = Load({{"Bass"}, {"Piano"}});
  auto* listener = new Listener(dev);
  dev->AddChild(listener);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.to);
    unit.mPrograms[1].name = "Piano";
    items[1]->SetName("Piano");
    listener->renames.clear();
    const size_t from = Sent();
    items[1]->Rename(c.to);
    std::vector<Bytes> expected = {Req("0A 06 00 01")};
    expected.insert(expected.end(), c.frames.begin(), c.frames.end());
    EXPECT_EQ(SentSince(from), expected);
    EXPECT_EQ(items[1]->GetName(), c.to);
    EXPECT_EQ(unit.mPrograms[1].name, c.to);
    EXPECT_EQ(listener->renames, (std::vector<std::string>{std::string("Piano>") + c.to}));
  }
  EXPECT_TRUE(host.boxes.empty());
}

TEST_F(K34Programs, RefusedRenameKeepsTheNameOnTheUnitAndTheNode) {
  const auto items = Load({{"Bass"}, {"Piano"}});
  auto* listener = new Listener(dev);
  dev->AddChild(listener);
  // A case-only rename whose final step the unit refuses: the temporary name is taken back.
  unit.Script(0x0A, 0x09, {FakeK34Unit::Reply('D', 0x0A, 0x09)});
  unit.Script(0x0A, 0x09, {FakeK34Unit::ErrorReply(0x0A, 0x09, 5)});
  const size_t from = Sent();
  items[1]->Rename("piano");
  const auto sent = SentSince(from);
  ASSERT_EQ(sent.size(), 4u);
  EXPECT_EQ(sent[3], Rename("Piano"));
  EXPECT_EQ(items[1]->GetName(), "Piano");
  EXPECT_EQ(unit.mPrograms[1].name, "Piano");
  ASSERT_EQ(host.boxes.size(), 1u);
  EXPECT_EQ(host.boxes[0].text, "Couldn't rename the program, possibly due to invalid characters in the name");
  // A program the unit cannot select is not renamed: that would rename the current one.
  unit.mPrograms.pop_back();
  items[1]->Rename("Other");
  EXPECT_EQ(unit.mPrograms[0].name, "Bass");
  EXPECT_EQ(items[1]->GetName(), "Piano");
  EXPECT_TRUE(listener->renames.empty());
}

TEST_F(K34Programs, CreateKeygroupsStaysWithinTheUnitsLimit) {
  const auto items = Load({{"Piano", 3}, {"Full", 99}});
  size_t from = Sent();
  EXPECT_TRUE(items[0]->CreateKeygroups(1));
  auto sent = SentSince(from);
  ASSERT_FALSE(sent.empty());
  // A program parameter goes without a checksum.
  EXPECT_EQ(sent[0], Hex("F0 47 5E 20 00 00 2A 00 00 0B 01 F7"));
  // The count is read again from the unit afterwards.
  EXPECT_EQ(items[0]->GetKeygroupCount(), 4u);
  EXPECT_EQ(items[0]->GetDataString(0), "4");
  // Nothing that would pass 99 keygroups, and no empty request, reaches the unit.
  from = Sent();
  EXPECT_FALSE(items[1]->CreateKeygroups(1));
  EXPECT_FALSE(items[0]->CreateKeygroups(96));
  EXPECT_FALSE(items[0]->CreateKeygroups(0));
  EXPECT_EQ(Sent(), from);
}

TEST_F(K34Programs, MenuFollowsKeygroupCountAndEditor) {
  const auto items = Load({{"Small", 98}, {"Full", 99}});
  EXPECT_EQ(items[0]->GetMenuItemText(8), "Create New Keygroups ...");
  EXPECT_EQ(items[0]->GetMenuItemFlags(8, 0), 2);
  EXPECT_EQ(items[1]->GetMenuItemFlags(8, 0), 0);
  // Keygroup commands of the editor need the program data and the editor.
  EXPECT_EQ(items[0]->GetMenuItemFlags(12, 1), 0);
  items[0]->GetProgramData();
  items[1]->GetProgramData();
  EXPECT_EQ(items[0]->GetMenuItemFlags(12, 1), 2);
  EXPECT_EQ(items[0]->GetMenuItemFlags(12, 0), 0);
  EXPECT_EQ(items[1]->GetMenuItemFlags(12, 1), 0);
  EXPECT_EQ(items[0]->GetMenuItemFlags(9, 1), 2);
  // Delete and rename are the browser's; the editor's search is the editor's.
  EXPECT_EQ(items[0]->GetMenuItemFlags(1, 1), 0);
  EXPECT_EQ(items[0]->GetMenuItemFlags(1, 0), 2);
  EXPECT_EQ(items[0]->GetMenuItemFlags(14, 0), 0);
  EXPECT_EQ(items[0]->GetMenuItemFlags(14, 1), 2);
  EXPECT_EQ(items[0]->GetMenuItemText(2), "Rename");
  items[0]->SetSelected(1);
  items[1]->SetSelected(1);
  EXPECT_EQ(items[0]->GetMenuItemText(2), "Batch Rename ...");
  EXPECT_EQ(items[0]->GetMenuItemFlags(6, 0), 0);
  EXPECT_EQ(items[0]->GetMenuItemText(15), "");
  EXPECT_EQ(items[0]->GetMenuItemFlags(15, 0), 0);
}

TEST_F(K34Programs, MakeActiveAsksThePlayModeOnceAndBracketsOnlyAChange) {
  unit.mPlayMode = 0;  // multi mode
  const auto items = Load({{"Piano", 2}, {"Bass", 1}});
  struct Case {
    const char* what;
    CProgram* program;
    bool setsMode, changes;  // a change (mode set or program selected) is bracketed
  } const cases[] = {{"from multi mode", items[1], true, true},
                     {"another program in program mode", items[0], false, true},
                     {"the current program in program mode", items[0], false, false}};
  for (const Case& c : cases) {
    const size_t from = Sent();
    c.program->OnMenuCommand(6);  // "Make Active"
    const auto sent = SentSince(from);
    EXPECT_EQ(std::count(sent.begin(), sent.end(), Req("02 20")), 1) << c.what;
    EXPECT_EQ(std::count(sent.begin(), sent.end(), Req("02 10 01")), c.setsMode ? 1 : 0) << c.what;
    // One bracket for the check of the current items, one more around a change.
    EXPECT_EQ(std::count(sent.begin(), sent.end(), Req("00 03 01")), c.changes ? 2 : 1) << c.what;
    EXPECT_TRUE(c.program->IsCurrent()) << c.what;
    EXPECT_EQ(unit.mPlayMode, 1) << c.what;
  }
  EXPECT_FALSE(items[1]->IsCurrent());
}

TEST_F(K34Programs, DependantSamplesAreLoadedByTheNamesTheZonesGive) {
  const std::string top = velmo::test::MakeTempDir("k34dep"), dir = top + "/samples";
  fs::create_directories(dir);
  for (const char* f : {"Kick.wav", "Snare.wav"}) velmo::test::WriteFile(dir + "/" + f, velmo::test::WavBytes(10));
  velmo::test::WriteFile(top + "/evil.wav", velmo::test::WavBytes(10));
  const std::vector<Bytes> zones = {
      Cat(Text("Kick"), {0}), Cat(Text("?Snare"), {0}), {0, 0}, Cat(Text("../evil"), {0})};
  size_t asked = 0;
  unit.AddResponder([&](const Bytes& r) -> std::optional<FakeK34Unit::Transfers> {
    const auto [section, op] = FakeK34Unit::Key(r);
    if (section != 0x38) return std::nullopt;
    const Bytes d = asked < zones.size() ? zones[asked] : Bytes{0};
    ++asked;
    return FakeK34Unit::Transfers{FakeK34Unit::Reply('R', section, op, d)};
  });
  const auto items = Load({{"Drums", 1}, {"Hostile", 100}});
  asked = 0;
  EXPECT_TRUE(items[0]->LoadDependantFiles(dir));
  EXPECT_EQ(asked, 4u);  // one keygroup, four zones
  std::vector<std::string> loaded;
  for (const auto& f : unit.mReceivedFiles) loaded.push_back(f.name);
  // An empty zone loads nothing; a name from the unit never reaches outside the folder.
  EXPECT_EQ(loaded, (std::vector<std::string>{"Kick.wav", "Snare.wav"}));
  // A keygroup count beyond what a program holds asks for no zone.
  asked = 0;
  EXPECT_TRUE(items[1]->LoadDependantFiles(dir));
  EXPECT_EQ(asked, 0u);
}

// A program loaded from the computer with the samples beside its file, where the unit refuses
// one sample (it plays 16-bit samples only): the failure named is that sample's, with the
// unit's reason; the program itself is in, and the samples after the refused one are not sent.
TEST_F(K34Programs, ASampleTheUnitRefusesIsNamedInALoadWithSamples) {
  Load({{"Piano", 1}});
  const std::string dir = velmo::test::MakeTempDir("k34refused");
  FakeK34Unit::Program drums{"Drums", 1};
  drums.groups.resize(1);
  drums.groups[0].zones[0].sample = "Kick";
  drums.groups[0].zones[1].sample = "Snare";
  const Bytes file = velmo::test::k34files::EncodeProgram(drums);
  velmo::test::WriteFile(dir + "/Drums.nvp", std::string(file.begin(), file.end()));
  velmo::test::WriteFile(dir + "/Kick.wav", velmo::test::WavBytes(1000, 1, 44100, 24, true));
  velmo::test::WriteFile(dir + "/Snare.wav", velmo::test::WavBytes(1000));
  std::string path = dir + "/Drums.nvp";
  VelmoDownloadData data;
  data.mpPath = &path;
  data.mpDevice = dev;
  EXPECT_EQ(dev->LoadFile(&data, 1, 1), 1);
  EXPECT_EQ(gFailedSaves, std::vector<std::string>{dir + "/Kick.wav"});
  EXPECT_EQ(CHub::mpOSConnect->TakeTransferError(), "The sampler did not take the whole file.");
  EXPECT_EQ(unit.mRefusals, std::vector<std::string>{"Kick.wav: 24-bit samples"});
  EXPECT_GE(unit.FindProgram("Drums"), 0);
  std::vector<std::string> sent;
  for (const auto& f : unit.mReceivedFiles) sent.push_back(f.name);
  EXPECT_EQ(sent, (std::vector<std::string>{"Drums.nvp", "Kick.wav"}));
}

TEST_F(K34Programs, EditorAndKeygroupDeleteWorkOnTheProgramData) {
  const auto items = Load({{"Piano", 3}});
  CProgram* piano = items[0];
  // Without program data there is no current keygroup: nothing is sent.
  size_t from = Sent();
  piano->DeleteKeygroup(255);
  EXPECT_EQ(Sent(), from);
  piano->OnMenuCommand(5);  // Edit
  ASSERT_NE(piano->GetProgramDataIfMade(), nullptr);
  ASSERT_NE(piano->GetEditorCreator(), nullptr);
  EXPECT_TRUE(piano->GetEditorCreator()->IsShown());
  EXPECT_EQ(piano->GetMenuItemFlags(5, 0), 2);  // ticked only while a window shows; none here
  piano->GetProgramDataIfMade()->SetCurrentKeygroup(2);
  from = Sent();
  piano->DeleteKeygroup(255);
  const auto sent = SentSince(from);
  ASSERT_FALSE(sent.empty());
  // The current keygroup (2) goes to the unit as 1, without a checksum.
  EXPECT_EQ(sent[0], Hex("F0 47 5E 20 00 00 2A 00 00 0C 01 F7"));
  // A keygroup the unit did not report is not asked for.
  from = Sent();
  piano->DeleteKeygroup(3);
  EXPECT_EQ(Sent(), from);
}

TEST_F(K34Programs, EditWithoutTheEditorsIsAFatalErrorAndOpensNothing) {
  const auto items = Load({{"Piano", 3}});
  CEditorWindows::Set(nullptr);
  items[0]->OnMenuCommand(5);  // Edit
  CEditorWindows::Set(&PluginEditorWindows());
  EXPECT_EQ(items[0]->GetEditorWindow(), nullptr);
  ASSERT_EQ(host.boxes.size(), 1u);
  EXPECT_EQ(host.boxes[0].text, "Fatal exception in Velmo");
  EXPECT_EQ(host.quits.size(), 1u);
  COSConnect::ResetFatalExitCode();
}

// ---- Saving to the computer ----

class K34ProgramSave : public K34Programs {
 protected:
  void SetUp() override {
    K34Programs::SetUp();
    dir = velmo::test::MakeTempDir("k34prg");
    gSaveDir = dir;
  }
  std::vector<std::string> Files() const { return velmo::test::FileNames(dir); }
  // The unit answers the zones' sample names with `zones` in turn (then no name).
  void AnswerZoneSamples() {
    unit.AddResponder([this](const Bytes& r) -> std::optional<FakeK34Unit::Transfers> {
      const auto [section, op] = FakeK34Unit::Key(r);
      if (section != 0x38) return std::nullopt;
      const Bytes d = zonesAsked < zones.size() ? zones[zonesAsked] : Bytes{0};
      ++zonesAsked;
      return FakeK34Unit::Transfers{FakeK34Unit::Reply('R', section, op, d)};
    });
  }
  std::string dir;
  std::vector<Bytes> zones;
  size_t zonesAsked = 0;
};

TEST_F(K34ProgramSave, SelectedProgramsAreSavedByteForByte) {
  const auto items = Load({{"Bass"}, {"Piano"}, {"../Evil"}});
  Bytes piano(5000), evil(700);
  for (size_t i = 0; i < piano.size(); ++i) piano[i] = static_cast<uint8_t>(i * 5 + 1);
  for (size_t i = 0; i < evil.size(); ++i) evil[i] = static_cast<uint8_t>(i * 3 + 2);
  unit.mItems[{0x23, 1}] = piano;
  unit.mItems[{0x23, 2}] = evil;
  items[2]->SetSelected(1);
  const size_t raw = unit.RawCommands().size();
  items[1]->OnMenuCommand(3);
  // One request per program, by its number.
  const auto raws = unit.RawCommands();
  std::vector<Bytes> requests;
  for (size_t i = raw; i < raws.size(); ++i)
    if (raws[i].size() == 3) requests.push_back(raws[i]);
  EXPECT_EQ(requests, (std::vector<Bytes>{{0x23, 0, 1}, {0x23, 0, 2}}));
  // A name from the unit stays one file inside the folder.
  const auto files = Files();
  ASSERT_EQ(files.size(), 2u);
  EXPECT_EQ(files[1], "Piano.nvp");
  EXPECT_EQ(files[0].find('/'), std::string::npos);
  EXPECT_EQ(velmo::test::ReadFile(dir + "/Piano.nvp"), std::string(piano.begin(), piano.end()));
  EXPECT_EQ(velmo::test::ReadFile(dir + "/" + files[0]), std::string(evil.begin(), evil.end()));
  EXPECT_TRUE(gFailedSaves.empty());
}

TEST_F(K34ProgramSave, SaveWithSamplesSavesEachZoneSampleOnce) {
  unit.mSamples = {"Kick", "Snare", "Hat"};
  zones = {Cat(Text("Kick"), {0}), Cat(Text("?Snare"), {0}), Cat(Text("Kick"), {0}), {0, 0}};
  AnswerZoneSamples();
  const auto items = Load({{"Drums", 1}});
  zonesAsked = 0;
  const Bytes program(300, 7), kick(500, 1), snare(400, 2);
  unit.mItems[{0x23, 0}] = program;
  unit.mItems[{0x21, 0}] = kick;
  unit.mItems[{0x21, 1}] = snare;
  const size_t raw = unit.RawCommands().size();
  items[0]->OnMenuCommand(3);
  EXPECT_EQ(Files(), (std::vector<std::string>{"Drums.nvp", "Kick.wav", "Snare.wav"}));
  EXPECT_EQ(velmo::test::ReadFile(dir + "/Drums.nvp"), std::string(program.begin(), program.end()));
  EXPECT_EQ(velmo::test::ReadFile(dir + "/Kick.wav"), std::string(kick.begin(), kick.end()));
  EXPECT_EQ(velmo::test::ReadFile(dir + "/Snare.wav"), std::string(snare.begin(), snare.end()));
  // Kick, used by two zones, was asked for once.
  const auto raws = unit.RawCommands();
  EXPECT_EQ(std::count(raws.begin() + static_cast<long>(raw), raws.end(), Bytes{0x21, 0, 0}), 1);
  EXPECT_TRUE(gFailedSaves.empty());
}

// A sample the unit does not send ends the save of the samples; each sample it leaves is
// named in the summary of failed transfers without anything more asked of the unit.
TEST_F(K34ProgramSave, SamplesLeftByAFailedSampleAreNamedWithoutAskingTheUnit) {
  unit.mSamples = {"Kick", "Snare", "Hat"};
  zones = {Cat(Text("Kick"), {0}), Cat(Text("Snare"), {0}), Cat(Text("Hat"), {0}), Cat(Text("Kick"), {0})};
  AnswerZoneSamples();
  const auto items = Load({{"Drums", 1}});
  zonesAsked = 0;
  unit.mItems[{0x23, 0}] = Bytes(300, 7);
  unit.mItems[{0x21, 0}] = Bytes(500, 1);
  unit.mItems[{0x21, 1}] = {};  // the unit sends nothing for Snare
  unit.mItems[{0x21, 2}] = Bytes(400, 3);
  const size_t raw = unit.RawCommands().size();
  items[0]->OnMenuCommand(3);
  EXPECT_EQ(Files(), (std::vector<std::string>{"Drums.nvp", "Kick.wav"}));
  EXPECT_EQ(gFailedSaves, (std::vector<std::string>{dir + "/Snare.wav", dir + "/Hat.wav"}));
  const auto raws = unit.RawCommands();
  EXPECT_EQ(std::count(raws.begin() + static_cast<long>(raw), raws.end(), Bytes{0x21, 0, 2}), 0);
}

TEST_F(K34ProgramSave, FailedSaveLeavesNoFileAndKeepsAnOldOne) {
  const auto items = Load({{"Bass"}, {"Piano"}});
  unit.mItems[{0x23, 0}] = {};
  unit.mItems[{0x23, 1}] = {};
  // The unit sends nothing for Bass: no file that looks saved, and the failure is reported.
  SaveToData data;
  std::string path = dir;
  data.mpPath = &path;
  EXPECT_FALSE(items[0]->SaveToPC(&data));
  EXPECT_TRUE(Files().empty());
  EXPECT_EQ(gFailedSaves, (std::vector<std::string>{dir + "/Bass.nvp"}));
  // An existing file the user agreed to overwrite survives a failed save untouched.
  velmo::test::WriteFile(dir + "/Piano.nvp", "old program");
  EXPECT_FALSE(items[1]->SaveToPC(&data));
  EXPECT_EQ(Files(), (std::vector<std::string>{"Piano.nvp"}));
  EXPECT_EQ(velmo::test::ReadFile(dir + "/Piano.nvp"), "old program");
}

// ---- MIDI files, scenes and set lists ----

class K34OtherItems : public K34Programs {
 protected:
  void SetUp() override {
    K34Programs::SetUp();
    unit.mMidiFiles = {"Song1", "Song2", "Song3", "Song4"};
    unit.mScenes = {"Gig", "Jam"};
    unit.mSetLists = {"ListA", "ListB"};
    dev->Expand(1);
  }
  // The items of one class in list order.
  template <class T>
  std::vector<T*> All() const {
    std::vector<T*> out;
    std::vector<CNode*> todo = {dev};
    while (!todo.empty()) {
      CNode* n = todo.back();
      todo.pop_back();
      for (CNode* c = n->GetChild(); c; c = c->GetSibling()) {
        if (auto* t = dynamic_cast<T*>(c)) out.push_back(t);
        todo.push_back(c);
      }
    }
    std::sort(out.begin(), out.end(), [](T* a, T* b) { return a->GetIndex() < b->GetIndex(); });
    return out;
  }
};

TEST_F(K34OtherItems, RenameSendsTheItemsRequestsAndShowsTheStoredName) {
  auto midi = All<CMidiFile>();
  auto scenes = All<CScene>();
  auto lists = All<CSetList>();
  ASSERT_EQ(midi.size(), 4u);
  ASSERT_EQ(scenes.size(), 2u);
  ASSERT_EQ(lists.size(), 2u);
  EXPECT_EQ(midi[1]->GetName(), "Song2");
  struct Case {
    CK34Device* item;
    std::vector<Bytes> frames;
    const std::vector<std::string>* onUnit;
  } const cases[] = {
      {midi[1], {Req("16 06 00 01"), Req(Cat(Hex("16 09"), Cat(Text("New"), {0})))}, &unit.mMidiFiles},
      {scenes[1], {Req("14 06 00 01"), Req(Cat(Hex("14 09"), Cat(Text("New"), {0})))}, &unit.mScenes},
      {lists[1], {Req(Cat(Hex("16 23 00 01"), Cat(Text("New"), {0})))}, &unit.mSetLists},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.item->GetNodeType());
    const size_t from = Sent();
    c.item->Rename("New");
    EXPECT_EQ(SentSince(from), c.frames);
    EXPECT_EQ(c.item->GetName(), "New");
    EXPECT_EQ((*c.onUnit)[1], "New");
  }
  EXPECT_TRUE(host.boxes.empty());
}

// Every kind of memory item at once.
class K34ItemNames : public K34OtherItems {
 protected:
  void SetUp() override {
    unit.mPrograms = {{"Piano", 1, -1}};
    unit.mSamples = {"Kick"};
    unit.mMultis = {{"Live", 1, -1}};
    K34OtherItems::SetUp();
  }
};

// A name that shows nothing reaches no unit, whatever the item; the field that renames an item
// holds to what its rename request carries.
TEST_F(K34ItemNames, EmptyNamesAreNeverSentAndFieldsKnowTheLengths) {
  auto midi = All<CMidiFile>();
  auto scenes = All<CScene>();
  auto lists = All<CSetList>();
  ASSERT_EQ(All<CProgram>().size(), 1u);
  ASSERT_EQ(All<CSample>().size(), 1u);
  ASSERT_EQ(All<CMulti>().size(), 1u);
  CK34Device* program = All<CProgram>().front();
  CK34Device* sample = All<CSample>().front();
  CK34Device* multi = All<CMulti>().front();
  const struct {
    CNode* item;
    size_t limit;
  } cases[] = {{midi[1], 58}, {scenes[1], 58}, {lists[1], 58}, {program, 58}, {sample, 58}, {multi, 58}, {dev, 0}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.item->GetName());
    const std::string before = c.item->GetName();
    const size_t from = Sent();
    c.item->Rename("");
    c.item->Rename("   ");
    EXPECT_EQ(Sent(), from);
    EXPECT_EQ(c.item->GetName(), before);
    EXPECT_EQ(c.item->GetMaxNameLength(), c.limit);
  }
  // The longest name a field takes reaches the unit whole.
  const size_t from = Sent();
  lists[1]->Rename(std::string(58, 'L'));
  EXPECT_EQ(SentSince(from).size(), 1u);
  EXPECT_EQ(lists[1]->GetName(), std::string(58, 'L'));
  EXPECT_EQ(unit.mSetLists[1], std::string(58, 'L'));
  EXPECT_TRUE(host.boxes.empty());
}

// An item asked for its name while the link is in the middle of another exchange (an editor
// taking the focus while a file goes to the unit) sends nothing and learns nothing: it keeps the
// name it has. Asked with the link free, it takes the name the unit holds now.
TEST_F(K34ItemNames, NameAskedWhileTheLinkIsBusyIsKept) {
  CK34Device* program = All<CProgram>().front();
  const struct {
    CK34Device* item;
    const char* name;
    std::string* onUnit;
  } cases[] = {{All<CMulti>().front(), "Live", &unit.mMultis[0].name},
               {All<CSample>().front(), "Kick", &unit.mSamples[0]},
               {All<CMidiFile>().front(), "Song1", &unit.mMidiFiles[0]},
               {All<CScene>().front(), "Gig", &unit.mScenes[0]},
               {All<CSetList>().front(), "ListA", &unit.mSetLists[0]}};
  CK34Device* nested = nullptr;
  unit.AddResponder([&](const Bytes&) -> std::optional<FakeK34Unit::Transfers> {
    if (CK34Device* item = std::exchange(nested, nullptr)) item->RequestNameFromDevice();
    return std::nullopt;
  });
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    ASSERT_EQ(c.item->GetName(), c.name);
    *c.onUnit = "Renamed";
    nested = c.item;
    const size_t from = Sent();
    program->RequestNameFromDevice();  // the item asks while the program's select is under way
    EXPECT_EQ(nested, nullptr);
    EXPECT_EQ(SentSince(from).size(), 2u);  // the program's select and name request only
    EXPECT_EQ(c.item->GetName(), c.name);
    c.item->RequestNameFromDevice();
    EXPECT_EQ(c.item->GetName(), "Renamed");
  }
  EXPECT_EQ(program->GetName(), "Piano");
}

TEST_F(K34OtherItems, RefusedRenameWarnsAndKeepsTheName) {
  auto midi = All<CMidiFile>();
  auto scenes = All<CScene>();
  auto lists = All<CSetList>();
  // The unit no longer has the second item of each list.
  unit.mMidiFiles.resize(1);
  unit.mScenes.resize(1);
  unit.mSetLists.resize(1);
  struct Case {
    CK34Device* item;
    const char* old;
    const char* warning;
  } const cases[] = {
      {midi[1], "Song2", "Couldn't rename the midifile, possibly due to invalid characters in the name"},
      {scenes[1], "Jam", "Couldn't rename the playsheet, possibly due to invalid characters in the name"},
      {lists[1], "ListB", "Couldn't rename the setlist, possibly due to invalid characters in the name"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.old);
    host.boxes.clear();
    const size_t from = Sent();
    c.item->Rename("New");
    // Nothing beyond the refused first request reaches the unit: no other item is renamed.
    EXPECT_EQ(SentSince(from).size(), 1u);
    EXPECT_EQ(c.item->GetName(), c.old);
    ASSERT_EQ(host.boxes.size(), 1u);
    EXPECT_EQ(host.boxes[0].text, c.warning);
  }
  EXPECT_EQ(unit.mMidiFiles, (std::vector<std::string>{"Song1"}));
}

TEST_F(K34OtherItems, UploadWritesTheItemAndAnswersTheResult) {
  auto midi = All<CMidiFile>();
  auto scenes = All<CScene>();
  auto lists = All<CSetList>();
  const std::string dir = velmo::test::MakeTempDir("k34items");
  struct Case {
    CK34Device* item;
    uint8_t request;
    uint32_t type;
    uint8_t number;
  } const cases[] = {
      {midi[1], 0x29, FileTypeCode(".mid"), 1},
      {scenes[1], 0x27, FileTypeCode(".asc"), 1},
      {lists[1], 0x2D, FileTypeCode(".set"), 1},
      {dev, 0x2B, FileTypeCode(".cfg"), 0},  // the unit's settings
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.request);
    EXPECT_EQ(c.item->GetFileType(), c.type);
    Bytes bytes(1000 + c.request);
    for (size_t i = 0; i < bytes.size(); ++i) bytes[i] = static_cast<uint8_t>(i * 11 + c.request);
    unit.mItems[{c.request, c.number}] = bytes;
    const std::string path = dir + "/item" + std::to_string(c.request);
    CFile file;
    ASSERT_TRUE(file.Open(path, CFile::modeCreate | CFile::modeReadWrite));
    const size_t raw = unit.RawCommands().size();
    EXPECT_TRUE(c.item->Upload(&file));
    file.Close();
    EXPECT_EQ(unit.RawCommands().at(raw), (Bytes{c.request, 0, c.number}));
    EXPECT_EQ(velmo::test::ReadFile(path), std::string(bytes.begin(), bytes.end()));
    // An item the unit does not send is not reported as saved.
    unit.mItems[{c.request, c.number}] = {};
    CFile empty;
    ASSERT_TRUE(empty.Open(path + ".none", CFile::modeCreate | CFile::modeReadWrite));
    EXPECT_FALSE(c.item->Upload(&empty));
    empty.Close();
  }
}

TEST_F(K34OtherItems, DeleteFromTheMenuRenumbersTheFollowingFiles) {
  auto midi = All<CMidiFile>();
  EXPECT_EQ(midi[2]->GetMenuItemText(0), "Delete");
  EXPECT_EQ(midi[2]->GetMenuItemText(1), "Rename");
  EXPECT_EQ(midi[2]->GetMenuItemText(2), "");
  EXPECT_EQ(midi[2]->GetMenuItemFlags(1, 0), 2);
  EXPECT_EQ(midi[2]->GetMenuItemFlags(2, 0), 0);
  host.okCancelAnswer = false;
  midi[2]->OnMenuCommand(0);
  EXPECT_EQ(unit.mMidiFiles.size(), 4u);
  host.okCancelAnswer = true;
  midi[2]->OnMenuCommand(0);
  EXPECT_EQ(unit.mMidiFiles, (std::vector<std::string>{"Song1", "Song2", "Song4"}));
  EXPECT_EQ(midi[0]->GetIndex(), 0u);
  EXPECT_EQ(midi[1]->GetIndex(), 1u);
  EXPECT_EQ(midi[3]->GetIndex(), 2u);
  // The set lists of the same folder keep their numbers.
  EXPECT_EQ(All<CSetList>()[1]->GetIndex(), 1u);
}

}  // namespace
