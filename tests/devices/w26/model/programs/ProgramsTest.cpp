// The programs folder and program items: listing with the own parameters, creating, naming,
// renaming, deleting, sorting, menus, and saving to the computer byte for byte.
#include <QApplication>
#include <QDialog>
#include <QLineEdit>
#include <QRadioButton>
#include <QTimer>

#include <cstdio>
#include <filesystem>
#include <functional>
#include <fstream>

#include "model/CMemItem.h"
#include "model/CMulti.h"
#include "model/CPad.h"
#include "model/CProgramData.h"
#include "editors/CProgramEditorCreator.h"
#include "protocol/CW26SysEx.h"
#include "ProgramFixture.h"
#include "TestEnv.h"
#include "devices/common/dialogs/CItemDialog.h"
#include "framework/CVelmoException.h"

namespace w26test {
namespace {

using velmo::test::MakeTempDir;
using velmo::test::ReadFile;
using velmo::test::WriteFile;

using Programs = ProgramFixture;

TEST_F(Programs, ListedWithTheirOwnParametersAndColumns) {
  progs[0x0301].number = 0;
  progs[0x0302].number = 0x105;  // the column shows the low byte
  progs[0x0303].type = 1;
  progs[0x0303].genre = "Rock";
  Open();
  EXPECT_EQ(Names(folder), (std::vector<std::string>{"Piano", "Strings", "Bass"}));
  EXPECT_FALSE(folder->IsExpanded());
  struct Row {
    const char* name;
    const char* keygroups;
    const char* number;
    const char* type;
  };
  for (Row r :
       {Row{"Piano", "2", "OFF", "KEYGROUP"}, Row{"Strings", "1", "5", "KEYGROUP"}, Row{"Bass", "3", "OFF", "DRUM"}}) {
    SCOPED_TRACE(r.name);
    w26::CProgram* p = Program(r.name);
    ASSERT_NE(p, nullptr);
    EXPECT_EQ(p->GetDataString(0), r.keygroups);
    EXPECT_EQ(p->GetDataString(1), r.number);
    EXPECT_EQ(p->GetDataString(2), r.type);
    EXPECT_EQ(p->GetDataString(3), "");
  }
  EXPECT_EQ(Program("Bass")->GetGenre(), "Rock");
  EXPECT_NE(Program("Bass")->GetPad(), nullptr);  // drum programs get their pad map
  EXPECT_EQ(Program("Piano")->GetPad(), nullptr);
  EXPECT_EQ(folder->GetDataHeaders(0), "Keygroups");
  EXPECT_EQ(folder->GetDataHeaders(2), "Type");

  // Each program asked for its edit mode, then its four parameters, by handle.
  const Bytes h = H(0x0302);
  size_t editMode = 0, params = 0;
  for (const Bytes& b : Bodies()) {
    editMode += b == Cat({{0x61, 0x07}, h, {0x00, 0x01, 0x02}});
    params += b == Cat({{0x62, 0x03}, h, {0x01, 0x09, 0x01, 0x08, 0x01, 0x03, 0x01, 0x04}});
  }
  EXPECT_EQ(editMode, 1u);
  EXPECT_EQ(params, 1u);
}

TEST_F(Programs, AKeygroupCountBeyondWhatAProgramHoldsIsNotBelieved) {
  extraCount = 5000;
  Open();
  w26::CProgram* piano = Program("Piano");
  EXPECT_EQ(piano->GetNumKeygroups(), 128);
  piano->LoadProgramData();
  ASSERT_NE(piano->GetProgramData(), nullptr);
  EXPECT_EQ(piano->GetProgramData()->GetNumKeygroups(), 128);

  // A signed count below zero is no keygroup at all.
  fakew26::Behaviour negative;
  negative.kind = fakew26::Behaviour::Custom;
  negative.reply = fakew26::ReplyFrame('R', 0x62, 0x03, fakew26::V::Signed28(-3));
  unit.ScriptFor(Cat({{0x62, 0x03}, H(0x0301), {0x01, 0x09}}), negative);
  piano->SyncKeygroups(1);
  EXPECT_EQ(piano->GetNumKeygroups(), 0);
  EXPECT_EQ(piano->GetProgramData()->GetNumKeygroups(), 0);
  EXPECT_EQ(piano->GetProgramData()->GetKeygroup(0xFFFF), nullptr);
}

TEST_F(Programs, UniqueNamesIgnoreCaseAndEndAtTheFourteenthCharacter) {
  Open();
  struct Case {
    std::vector<std::string> taken;
    std::string expected;
  };
  std::vector<std::string> nine, ninetyNine;
  for (int i = 1; i <= 9; ++i) nine.push_back("New Program  " + std::to_string(i));
  for (int i = 1; i <= 99; ++i) ninetyNine.push_back((i < 10 ? "New Program  " : "New Program ") + std::to_string(i));
  for (const Case& c : {Case{{}, "New Program  1"}, Case{{"New Program  1", "new program  2"}, "New Program  3"},
                        Case{nine, "New Program 10"}, Case{ninetyNine, "New Program100"}}) {
    auto& items = unit.mFolders[0x14];
    items.resize(3);
    for (const std::string& n : c.taken) unit.AddItem(0x14, n);
    folder->UpdateFolder(0);
    EXPECT_EQ(folder->MakeUniqueName(), c.expected);
  }
}

TEST_F(Programs, CreatedOnTheUnitAndListedNext) {
  Open();
  struct Case {
    uint8_t type;
    std::optional<Bytes> reply;  // replaces the unit's answer to the create request
    bool created;
  };
  const std::vector<Case> cases = {
      {0, std::nullopt, true},
      {1, std::nullopt, true},
      {1, fakew26::ReplyFrame('R', 0x14, 0x40, fakew26::V::U28(0x0FFFFFFF)), false},  // the none-handle
      {1, fakew26::ReplyFrame('R', 0x14, 0x40, fakew26::V::Byte(9)), false},          // not a handle
      {1, fakew26::ErrorFrame(0x14, 0x40, 4), false},
  };
  for (const Case& c : cases) {
    const size_t from = unit.mFrames.size();
    const uint32_t next = unit.mNextHandle;
    if (c.reply) {
      fakew26::Behaviour b;
      b.kind = fakew26::Behaviour::Custom;
      b.reply = *c.reply;
      unit.ScriptFor({0x14, 0x40}, b);
    }
    w26::SNewProgramData data{"Lead", c.type, 3};
    const uint32_t handle = folder->CreateProgram(&data);
    const std::vector<Bytes> sent = Bodies(from);
    ASSERT_GE(sent.size(), 1u);
    EXPECT_EQ(sent[0], (Bytes{0x14, 0x40, 0x03, 0x00, 'L', 'e', 'a', 'd', 0x00}));
    if (!c.created) {
      EXPECT_EQ(handle, 0u);
      EXPECT_EQ(sent.size(), 1u);  // no type is set on a program that was not made
      continue;
    }
    EXPECT_EQ(handle, next);
    if (c.type == 1) {
      ASSERT_EQ(sent.size(), 2u);
      EXPECT_EQ(sent[1], Cat({{0x62, 0x02}, H(handle), {0x02, 0x03, 0x01}}));
    } else {
      EXPECT_EQ(sent.size(), 1u);
    }
    progs[handle].type = c.type;
    folder->UpdateFolder(0);
    w26::CProgram* made = dynamic_cast<w26::CProgram*>(folder->FindItemByHandle(handle));
    ASSERT_NE(made, nullptr);
    EXPECT_EQ(made->GetProgramType(), c.type);
    unit.mFolders[0x14].pop_back();
    folder->UpdateFolder(0);
  }
}

// Answers the next modal dialog: `fill` sets its fields, then OK is pressed until it closes
// (at most twice, so a refused value can be corrected once by `retry`).
void AnswerDialog(std::function<void(QDialog*)> fill, std::function<void(QDialog*)> retry = {}) {
  QTimer::singleShot(0, [fill, retry] {
    auto* dlg = qobject_cast<QDialog*>(QApplication::activeModalWidget());
    ASSERT_NE(dlg, nullptr);
    fill(dlg);
    dlg->accept();
    if (dlg->isVisible() && retry) {
      retry(dlg);
      dlg->accept();
    }
    if (dlg->isVisible()) dlg->reject();
  });
}

TEST_F(Programs, MenuCommandsAskThroughTheItemDialogs) {
  Open();
  std::vector<std::string> refusals;
  w26::CItemDialog::SetValidationMessageHandler([&](const QString& t) { refusals.push_back(t.toStdString()); });
  // "Create Program ..." proposes the next free name; a drum program gets 128 keygroups.
  size_t from = unit.mFrames.size();
  std::string proposed;
  AnswerDialog([&](QDialog* d) {
    proposed = d->findChild<QLineEdit*>("name")->text().toStdString();
    d->findChild<QRadioButton*>("drum")->click();
  });
  folder->OnMenuCommand(3);
  EXPECT_EQ(proposed, "New Program  1");
  std::vector<Bytes> sent = Bodies(from);
  ASSERT_EQ(sent.size(), 2u);
  EXPECT_EQ(Bytes(sent[0].begin(), sent[0].begin() + 4), (Bytes{0x14, 0x40, 0x00, 0x01}));
  EXPECT_EQ(Bytes(sent[1].begin(), sent[1].begin() + 2), (Bytes{0x62, 0x02}));

  // "Create New Keygroups ..." allows only what the program has room for (2 of 128 used).
  from = unit.mFrames.size();
  AnswerDialog([](QDialog* d) { d->findChild<QLineEdit*>("count")->setText("127"); },
               [](QDialog* d) { d->findChild<QLineEdit*>("count")->setText("126"); });
  Program("Piano")->OnMenuCommand(8);
  EXPECT_EQ(refusals.size(), 1u);
  sent = Bodies(from);
  ASSERT_FALSE(sent.empty());
  EXPECT_EQ(sent[0], Cat({{0x62, 0x00}, H(0x0301), {0x02, 0x41, 0x7E}}));
  EXPECT_EQ(Program("Piano")->GetNumKeygroups(), 128);
  w26::CItemDialog::SetValidationMessageHandler({});
}

TEST_F(Programs, RenamedDeletedAndPurged) {
  Open();
  w26::CProgram* strings = Program("Strings");
  ProbeNode* probe = new ProbeNode;
  device->AddChild(probe);
  strings->Rename("Violins");
  EXPECT_EQ(strings->GetName(), "Violins");
  EXPECT_EQ(unit.FindItem(0x14, 0x0302)->name, "Violins");
  EXPECT_EQ(probe->texts, (std::vector<std::string>{"Strings->Violins"}));  // multi parts follow

  // Delete from the menu acts on the selected programs after a confirmation.
  Program("Piano")->SetSelected(1);
  Program("Bass")->SetSelected(1);
  ui.host.okCancelAnswers = {false};
  strings->OnMenuCommand(1);
  EXPECT_EQ(unit.mFolders[0x14].size(), 3u);
  strings->OnMenuCommand(1);
  folder->UpdateFolder(0);
  EXPECT_EQ(Names(folder), (std::vector<std::string>{"Violins"}));
  // The list change reaches the device's other nodes (multi parts re-read their programs).
  EXPECT_NE(std::find(probe->types.begin(), probe->types.end(), uint32_t(eIntMsgProgramListChanged)),
            probe->types.end());

  const size_t from = unit.mFrames.size();
  folder->OnMenuCommand(4);
  EXPECT_EQ(Bodies(from), (std::vector<Bytes>{{0x04, 0x19, 0x01}}));
}

TEST_F(Programs, SortedByNameOrType) {
  Open();
  auto* a = new w26::CProgram(device, "Prog 2", 1);
  auto* b = new w26::CProgram(device, "prog 10", 2);
  folder->AddChild(a);
  folder->AddChild(b);
  struct Case {
    uint16_t menu;
    short mode;
    int32_t sign;  // of a compared with b
  };
  for (Case c : {Case{6, 1, -1}, Case{7, 7, 0}}) {
    const size_t before = callbacks.size();
    folder->OnMenuCommand(c.menu);
    EXPECT_EQ(folder->GetQuickSortMode(), c.mode);
    EXPECT_EQ(callbacks.size(), before + 1);
    EXPECT_EQ(callbacks.back(), eCBSortList);
    EXPECT_EQ(folder->GetMenuItemFlags(c.menu, 0), 3);
    const int32_t r = a->QSCompareNodes(b);
    EXPECT_EQ((r > 0) - (r < 0), c.sign);
  }
  // Descending by name, and by type: a drum program sorts after a keygroup program.
  folder->SetQuickSortMode(2);
  EXPECT_GT(a->QSCompareNodes(b), 0);
  folder->SetQuickSortMode(7);
  EXPECT_EQ(Program("Piano")->QSCompareNodes(b), 0);
  progs[0x0303].type = 1;
  Program("Bass")->SyncDataWithDevice();
  EXPECT_EQ(Program("Bass")->QSCompareNodes(Program("Piano")), 1);
  EXPECT_EQ(Program("Piano")->QSCompareNodes(Program("Bass")), -1);
}

TEST_F(Programs, MenusFollowTheProgramAndWhereTheyAreShown) {
  Open();
  w26::CProgram* piano = Program("Piano");  // 2 keygroups
  struct Case {
    uint16_t index;
    uint8_t fromEditor;
    uint16_t flags;
  };
  auto check = [&](std::initializer_list<Case> cases) {
    for (Case c : cases)
      EXPECT_EQ(piano->GetMenuItemFlags(c.index, c.fromEditor), c.flags) << c.index << " editor " << int(c.fromEditor);
  };
  EXPECT_EQ(piano->GetMenuItemText(2), "Rename");
  EXPECT_EQ(piano->GetMenuItemText(16), "");
  EXPECT_EQ(piano->GetDefaultMenuItem(), 5);
  check({{1, 0, 2},
         {1, 1, 0},
         {5, 0, 2},
         {5, 1, 0},
         {8, 0, 2},
         {9, 1, 0},
         {10, 1, 0},
         {13, 0, 2},
         {15, 0, 0},
         {15, 1, 2}});
  piano->ShowEditor();
  ASSERT_NE(piano->GetEditorCreator(), nullptr);
  EXPECT_TRUE(piano->GetEditorCreator()->IsShown());
  piano->OnSetCurrent(1);  // the editor follows the unit's current program
  EXPECT_EQ(piano->GetEditorCreator()->IsActive(), 1);
  w26::CProgramData::mClipboardFull = 0;
  check({{5, 0, 2}, {9, 0, 0}, {9, 1, 2}, {10, 1, 2}, {11, 1, 0}, {12, 1, 2}});
  Program("Strings")->SetSelected(1);
  piano->SetSelected(1);
  EXPECT_EQ(piano->GetMenuItemText(2), "Batch Rename ...");
  check({{5, 0, 0}, {6, 0, 0}});
  // A full program offers no more keygroups; a drum program deletes no keygroup.
  progs[0x0301].keygroups.resize(128);
  progs[0x0301].type = 1;
  piano->SyncDataWithDevice();
  check({{8, 0, 0}, {12, 1, 0}, {9, 1, 0}, {13, 0, 0}});
  EXPECT_EQ(folder->GetMenuItemFlags(1, 0), 2);
  EXPECT_EQ(folder->GetMenuItemText(3), "Create Program ...");
}

TEST_F(Programs, DroppedOnAMultiPartTheProgramPlaysThere) {
  Open();
  CNode* multi = Child(Child(device->GetChild(), "Multis"), "Multi One");
  ASSERT_NE(multi, nullptr);
  ASSERT_NE(dynamic_cast<w26::CMulti*>(multi), nullptr);
  dynamic_cast<w26::CMulti*>(multi)->CreateParts(2);
  auto mentionsBass = [](const Bytes& b) {
    const std::string s(b.begin(), b.end());
    return s.find("Bass") != std::string::npos;
  };
  struct Case {
    bool withPart;
    bool sent;
  };
  for (Case c : {Case{false, false}, Case{true, true}}) {
    uint16_t part = 1;
    DropData drop{multi, 0, 0, c.withPart ? &part : nullptr};
    const size_t from = unit.mFrames.size();
    Program("Bass")->OnDropped(&drop);
    const std::vector<Bytes> sent = Bodies(from);
    EXPECT_EQ(std::any_of(sent.begin(), sent.end(), mentionsBass), c.sent);
  }
  // A target of another device, or none, is not acted on.
  ProbeNode other;
  DropData stray{&other, 0, 0, nullptr};
  const size_t from = unit.mFrames.size();
  Program("Bass")->OnDropped(&stray);
  Program("Bass")->OnDropped(nullptr);
  EXPECT_EQ(unit.mFrames.size(), from);
}

TEST_F(Programs, OnThePadModelTheCurrentDrumProgramPlaysItsOwnPadMap) {
  unit.mModel = 2;
  unit.mOsMinor = 16;
  progs[0x0303].type = 1;
  ASSERT_NE(Start(), nullptr);  // the pad model opens its memory itself
  ASSERT_TRUE(device->IsRVT7740());
  folder = dynamic_cast<w26::CMemPrgFolder*>(Child(device->GetChild(), "Programs"));
  ASSERT_NE(folder, nullptr);
  w26::CProgram* bass = Program("Bass");
  ASSERT_NE(bass->GetPad(), nullptr);
  const size_t from = unit.mFrames.size();
  bass->OnSetCurrent(1);
  EXPECT_NE(bass->GetProgramData(), nullptr);
  EXPECT_EQ(device->GetCurrentPad(), bass->GetPad());
  size_t padReads = 0;
  for (const Bytes& b : Bodies(from)) padReads += b.size() > 8 && b[0] == 0x62 && b[1] == 0x03 && b[7] == 0x18;
  EXPECT_GT(padReads, 0u);
  // A program that goes takes its map out of use first.
  unit.mFolders[0x14].pop_back();
  folder->UpdateFolder(0);
  EXPECT_EQ(Program("Bass"), nullptr);
  EXPECT_NE(device->GetCurrentPad(), nullptr);
  EXPECT_NE(device->GetCurrentPad()->GetMode(), w26::CPad::ePadProgram);
}

class ProgramSave : public ProgramFixture {
 protected:
  std::string dir = MakeTempDir("prgsave");
  std::string destination = dir;
  SaveToData Data(uchar samples = 0) {
    SaveToData d;
    d.mpPath = &destination;
    d.mSaveSamples = samples;
    return d;
  }
  static Bytes FileBytes(const std::string& path) {
    const std::string s = ReadFile(path);
    return Bytes(s.begin(), s.end());
  }
};

TEST_F(ProgramSave, WritesTheUnitsProgramByteForByteAndLoadsItBack) {
  Open();
  w26::CProgram* strings = Program("Strings");
  strings->SetModified(1);
  SaveToData data = Data();
  EXPECT_EQ(strings->SaveToFolder(&data), 1);
  const std::string path = dir + "/Strings.nvp";
  EXPECT_EQ(FileBytes(path), unit.FindItem(0x14, 0x0302)->data);
  EXPECT_FALSE(strings->IsModified());
  // The item was asked for by its handle.
  EXPECT_NE(std::find(unit.mRawWrites.begin(), unit.mRawWrites.end(), Bytes{0x22, 0x00, 0x00, 0x03, 0x02}),
            unit.mRawWrites.end());

  // The file goes back to the unit whole and becomes a program there.
  std::string load = path;
  VelmoDownloadData record{&load, 0, folder, 1, 0};
  CVelmoMsg msg(folder, 80, 0);
  msg.SetKind(13);
  msg.SetReply(reinterpret_cast<unsigned char*>(&record));
  device->SendIOMessage(&msg, 0);
  EXPECT_EQ(msg.GetStatus(), 'D');
  ASSERT_FALSE(unit.mReceived.empty());
  EXPECT_EQ(unit.mReceived.back().name, "Strings.nvp");
  EXPECT_EQ(unit.mReceived.back().data, unit.FindItem(0x14, 0x0302)->data);
  EXPECT_EQ(unit.mFolders[0x14].back().name, "Strings");
}

TEST_F(ProgramSave, TheWholeFolderSavesEveryProgram) {
  Open();
  SaveToData data = Data();
  folder->SaveNodeAndChildrenTo(&data, 0);
  for (const fakew26::Item& item : unit.mFolders[0x14])
    EXPECT_EQ(FileBytes(dir + "/" + item.name + ".nvp"), item.data) << item.name;
  // Saved again while the unit fails: the earlier files stay as they were.
  WriteFile(dir + "/Piano.nvp", "earlier");
  unit.mGiveUpAtBlock = 1;
  folder->SaveNodeAndChildrenTo(&data, 0);
  EXPECT_EQ(ReadFile(dir + "/Piano.nvp"), "earlier");
  EXPECT_EQ(FileBytes(dir + "/Bass.nvp"), unit.FindItem(0x14, 0x0303)->data);
}

TEST_F(ProgramSave, AFailedSaveLeavesNoFileKeepsTheMarkAndIsReported) {
  Open();
  w26::CProgram* piano = Program("Piano");
  piano->SetModified(1);
  unit.mGiveUpAtBlock = 1;  // the unit stops after the first block
  SaveToData data = Data();
  const size_t before = callbacks.size();
  EXPECT_EQ(piano->SaveToFolder(&data), 0);
  EXPECT_FALSE(std::filesystem::exists(dir + "/Piano.nvp"));
  EXPECT_TRUE(std::filesystem::is_empty(dir));  // nothing of the transfer is left behind
  // An earlier copy survives a failed save over it.
  WriteFile(dir + "/Piano.nvp", "earlier");
  EXPECT_EQ(piano->SaveToFolder(&data), 0);
  EXPECT_EQ(ReadFile(dir + "/Piano.nvp"), "earlier");
  EXPECT_TRUE(piano->IsModified());
  EXPECT_NE(std::find(callbacks.begin() + long(before), callbacks.end(), eCBTransferFailed), callbacks.end());
}

// A sample the unit does not send ends the save of the program's samples; each sample that
// save leaves is named in the summary of failed transfers, and naming them asks the unit
// nothing.
TEST_F(ProgramSave, SamplesLeftByAFailedSampleAreNamedWithoutAskingTheUnit) {
  progs[0x0303].keygroups[0].zones = {"Kick", "Snare", "", ""};
  progs[0x0303].keygroups[1].zones = {"Hat", "Kick", "Pad C3", ""};
  progs[0x0303].keygroups[2].zones = {"Hat", "", "", ""};
  Open();
  CNode* samples = device->GetFolderNodeFromType(eNodeSamplesFolder);
  ASSERT_NE(samples, nullptr);
  samples->Expand(1);
  for (fakew26::Item& item : unit.mFolders[0x1C])
    if (item.name == "Snare") item.handle = 0x0499;  // the unit has nothing to send for it
  std::vector<std::string> failed;
  callbackHook = [&failed](e_VelmoAppCallBackMsg code, void* arg) -> std::optional<uint32_t> {
    if (code == eCBTransferFailed) failed.push_back(*static_cast<VelmoDownloadData*>(arg)->mpPath);
    return std::nullopt;
  };
  SaveToData data = Data(1);
  EXPECT_EQ(Program("Bass")->SaveToFolder(&data), 0);
  EXPECT_TRUE(std::filesystem::exists(dir + "/Bass.nvp"));
  EXPECT_TRUE(std::filesystem::exists(dir + "/Kick.wav"));
  EXPECT_EQ(failed, (std::vector<std::string>{dir + "/Snare.wav", dir + "/Hat.wav", dir + "/Pad C3.wav"}));
  for (const char* name : {"Snare.wav", "Hat.wav", "Pad C3.wav"})
    EXPECT_FALSE(std::filesystem::exists(dir + "/" + name));
  size_t laterFetches = 0;  // of Hat (0x0403) and Pad C3 (0x0404)
  for (const Bytes& w : unit.mRawWrites)
    laterFetches += w.size() == 5 && (w[0] & 0xF0) == 0x20 && w[3] == 0x04 && (w[4] == 0x03 || w[4] == 0x04);
  EXPECT_EQ(laterFetches, 0u);
}

TEST_F(ProgramSave, UnitNamesStayInsideTheDestinationFolder) {
  unit.mFolders[0x14][0].name = "../../escape";
  Open();
  w26::CProgram* p = dynamic_cast<w26::CProgram*>(folder->FindItemByHandle(0x0301));
  ASSERT_NE(p, nullptr);
  SaveToData data = Data();
  EXPECT_EQ(p->SaveToFolder(&data), 1);
  std::vector<std::string> files;
  for (const auto& e : std::filesystem::directory_iterator(dir)) files.push_back(e.path().filename().string());
  ASSERT_EQ(files.size(), 1u);
  EXPECT_EQ(files[0].find('/'), std::string::npos);
  EXPECT_FALSE(std::filesystem::exists(std::filesystem::path(dir).parent_path().parent_path() / "escape.nvp"));
}

TEST_F(ProgramSave, EscStopsBeforeTheFileIsWritten) {
  Open();
  CHub::mpOSConnect->SetAbortOpFlag(1);
  SaveToData data = Data();
  try {
    Program("Bass")->SaveToFolder(&data);
    ADD_FAILURE() << "no exception";
  } catch (CVelmoException& e) {
    EXPECT_EQ(e.GetCode(), eNVErrOpCancelled);
  }
  CHub::mpOSConnect->SetAbortOpFlag(0);
  EXPECT_FALSE(std::filesystem::exists(dir + "/Bass.nvp"));
}

TEST_F(ProgramSave, SamplesTheZonesShareAreWrittenOnceAndTheMarksCleared) {
  progs[0x0301].keygroups[0].zones = {"Kick", "Snare", "", "Missing"};
  progs[0x0301].keygroups[1].zones = {"Kick", "", "", ""};
  Open();
  CNode* samples = Child(device->GetChild(), "Samples");
  ASSERT_NE(samples, nullptr);
  SaveToData data = Data(1);
  EXPECT_EQ(Program("Piano")->SaveToFolder(&data), 1);
  EXPECT_TRUE(std::filesystem::exists(dir + "/Piano.nvp"));
  EXPECT_EQ(FileBytes(dir + "/Kick.wav").size(), 300u);
  EXPECT_TRUE(std::filesystem::exists(dir + "/Snare.wav"));
  EXPECT_FALSE(std::filesystem::exists(dir + "/Hat.wav"));
  size_t kickFetches = 0;
  for (const Bytes& w : unit.mRawWrites)
    kickFetches += w.size() == 5 && (w[0] & 0xF0) == 0x20 && w[3] == 0x04 && w[4] == 0x01;
  EXPECT_EQ(kickFetches, 1u);
  for (CNode* n = samples->GetChild(); n; n = n->GetSibling()) EXPECT_FALSE(n->IsSaved()) << n->GetName();

  // A sample that does not arrive ends the save with a failure, and no mark stays behind to
  // keep the next save from writing it.
  std::filesystem::remove(dir + "/Snare.wav");
  auto& unitSamples = unit.mFolders[0x1C];
  unitSamples.erase(unitSamples.begin() + 1);  // the unit no longer sends Snare (Kick comes first)
  EXPECT_EQ(Program("Piano")->SaveToFolder(&data), 0);
  EXPECT_TRUE(std::filesystem::exists(dir + "/Kick.wav"));
  EXPECT_FALSE(std::filesystem::exists(dir + "/Snare.wav"));
  for (CNode* n = samples->GetChild(); n; n = n->GetSibling()) EXPECT_FALSE(n->IsSaved()) << n->GetName();
}

}  // namespace
}  // namespace w26test
