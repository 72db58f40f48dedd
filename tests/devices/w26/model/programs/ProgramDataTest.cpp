// Program data and keygroups: reading, resizing, adding and deleting keygroups, the note
// range, and keygroup files (copy, paste, duplicate, append) byte for byte.
#include <cstring>
#include <filesystem>
#include <functional>

#include "model/CKeygroupData.h"
#include "model/CKeygroupParamList.h"
#include "model/CProgramData.h"
#include "editors/CProgramEditorCreator.h"
#include "ProgramFixture.h"
#include "TestEnv.h"
#include "framework/CFile.h"
#include "framework/CIntParameter.h"
#include "framework/CInternalMsg.h"

namespace w26test {
namespace {

using velmo::test::MakeTempDir;
using velmo::test::ReadFile;
using velmo::test::WriteFile;

class ProgramData : public ProgramFixture {
 protected:
  // Opens the memory and the program data of a program.
  w26::CProgramData* Load(const std::string& name) {
    Open();
    program = Program(name);
    if (!program) return nullptr;
    program->LoadProgramData();
    return program->GetProgramData();
  }
  std::vector<Bytes> Since(size_t from) const { return Bodies(from); }
  w26::CProgram* program = nullptr;
};

TEST_F(ProgramData, ReadsTheProgramListsAndTheCurrentKeygroup) {
  progs[0x0303].keygroups[1].low = 41;
  progs[0x0303].keygroups[1].high = 60;
  progs[0x0303].keygroups[1].zones[1] = "Snare";
  w26::CProgramData* data = Load("Bass");  // 3 keygroups
  ASSERT_NE(data, nullptr);
  EXPECT_EQ(data->GetNumKeygroups(), 3);
  EXPECT_EQ(data->GetCurrentKeygroup(), 1);
  ASSERT_NE(data->GetParamList(ParamListID(2)), nullptr);
  ASSERT_NE(data->GetParamList(ParamListID(3)), nullptr);
  EXPECT_EQ(data->GetParamList(ParamListID(4)), nullptr);
  w26::CKeygroupData* k = data->GetKeygroup(2);
  ASSERT_NE(k, nullptr);
  EXPECT_EQ(k->GetWireIndex(), 1);
  for (uint32_t id : w26::CKeygroupData::kListIDs) EXPECT_NE(k->GetParamList(ParamListID(id)), nullptr) << id;
  EXPECT_EQ(k->GetParamList(ParamListID(7)), nullptr);
  EXPECT_EQ(k->GetParamList(ParamListID(15)), nullptr);

  // Refreshing keygroup 2 reads its lists in order, each naming keygroup wire index 1.
  const size_t from = unit.mFrames.size();
  data->SetCurrentKeygroup(2);
  const std::vector<Bytes> sent = Since(from);
  ASSERT_EQ(sent.size(), 14u);
  const Bytes h = H(0x0303);
  // Settings (sub-parameter read, no argument), then main filter (argument 0), then zone 1
  // (indexed read, argument zone 1), then LFO 2 last (argument 1).
  EXPECT_EQ(Bytes(sent[0].begin(), sent[0].begin() + 9), Cat({{0x61, 0x07}, h, {0x01, 0x01, 0x01}}));
  EXPECT_EQ(sent[1], Cat({{0x61, 0x07}, h, {0x01, 0x02, 0x20, 0x00, 0x02, 0x21, 0x00, 0x02, 0x22, 0x00}}));
  EXPECT_EQ(Bytes(sent[8].begin(), sent[8].begin() + 10), Cat({{0x61, 0x03}, h, {0x01, 0x02, 0x01, 0x01}}));
  EXPECT_EQ(Bytes(sent[13].begin(), sent[13].begin() + 10), Cat({{0x61, 0x07}, h, {0x01, 0x02, 0x50, 0x01}}));
  // The values the unit answered are in place.
  EXPECT_EQ(k->GetLowNote(0), 41u);
  EXPECT_EQ(k->GetHiNote(0), 60u);
  EXPECT_EQ(std::string(data->GetZoneSampleParam(1, 0xFFFF)->GetText()), "Snare");
  EXPECT_EQ(std::string(data->GetZoneSampleParam(0, 0xFFFF)->GetText()), "");
}

TEST_F(ProgramData, ResizingKeepsOrRebuildsKeygroupsAndClampsTheCurrentOne) {
  w26::CProgramData* data = Load("Strings");
  ASSERT_NE(data, nullptr);
  data->SetNumKeygroups(10);
  std::vector<w26::CKeygroupData*> before;
  for (unsigned short i = 1; i <= 10; ++i) before.push_back(data->GetKeygroup(i));

  data->SetNumKeygroups(12);  // growing keeps the first ten
  for (unsigned short i = 1; i <= 10; ++i) EXPECT_EQ(data->GetKeygroup(i), before[i - 1]);
  EXPECT_EQ(data->GetKeygroup(12)->GetWireIndex(), 11);

  struct Case {
    unsigned short current, count, expectedCurrent;
  };
  for (Case c : {Case{5, 3, 3}, Case{2, 8, 2}, Case{1, 0, 0}, Case{0, 4, 0}}) {
    data->SetNumKeygroups(12);
    data->SetCurrentKeygroup(c.current);
    data->SetNumKeygroups(c.count);
    EXPECT_EQ(data->GetNumKeygroups(), c.count);
    EXPECT_EQ(data->GetCurrentKeygroup(), c.expectedCurrent) << c.current << " -> " << c.count;
  }
  // Shrinking rebuilds: none of the old keygroup objects survives.
  data->SetNumKeygroups(10);
  for (unsigned short i = 1; i <= 10; ++i) before[i - 1] = data->GetKeygroup(i);
  data->SetNumKeygroups(8);
  EXPECT_EQ(data->GetKeygroup(1)->GetWireIndex(), 0);
  data->SetNumKeygroups(300);
  EXPECT_EQ(data->GetNumKeygroups(), 128);

  data->SetCurrentKeygroup(0);
  for (unsigned n : {0u, 129u, 0xFFFFu}) EXPECT_EQ(data->GetKeygroup(static_cast<unsigned short>(n)), nullptr) << n;
  EXPECT_EQ(data->GetZoneSampleParam(4, 1), nullptr);
  EXPECT_NE(data->GetZoneSampleParam(3, 1), nullptr);
}

TEST_F(ProgramData, KeygroupsAddedAndDeletedOnTheUnit) {
  w26::CProgramData* data = Load("Piano");  // 2 keygroups
  ASSERT_NE(data, nullptr);
  const Bytes h = H(0x0301);

  size_t from = unit.mFrames.size();
  EXPECT_EQ(program->AddKeygroups(3), 1);
  EXPECT_EQ(Since(from)[0], Cat({{0x62, 0x00}, h, {0x02, 0x41, 0x03}}));
  EXPECT_EQ(program->GetNumKeygroups(), 5);
  EXPECT_EQ(data->GetNumKeygroups(), 5);

  data->SetCurrentKeygroup(4);
  from = unit.mFrames.size();
  program->DeleteKeygroup(0xFFFF);
  EXPECT_EQ(Since(from)[0], Cat({{0x62, 0x00}, h, {0x02, 0x42, 0x03}}));
  EXPECT_EQ(data->GetNumKeygroups(), 4);

  // Numbers the program does not have, a refused change and a count of 0 change nothing.
  from = unit.mFrames.size();
  program->DeleteKeygroup(4);
  EXPECT_EQ(program->AddKeygroups(0), 0);
  EXPECT_TRUE(Since(from).empty());
  refuseFolderOps = true;
  EXPECT_EQ(program->AddKeygroups(1), 0);
  EXPECT_EQ(data->GetNumKeygroups(), 4);

  // "Delete Blank Keygroups" asks the unit and reads the count again.
  refuseFolderOps = false;
  progs[0x0301].keygroups.resize(2);
  from = unit.mFrames.size();
  program->OnMenuCommand(13);
  EXPECT_EQ(Since(from)[0], Cat({{0x62, 0x00}, h, {0x01, 0x43}}));
  EXPECT_EQ(data->GetNumKeygroups(), 2);
}

TEST_F(ProgramData, TheEditorsMenuLinesRunTheirKeygroupCommands) {
  w26::CProgramData* data = Load("Piano");  // 2 keygroups
  ASSERT_NE(data, nullptr);
  // "Search ..." opens the search on the unit's samples folder.
  std::vector<void*> searched;
  callbackHook = [&](e_VelmoAppCallBackMsg code, void* arg) -> std::optional<uint32_t> {
    if (code == eCBSearchInNode) searched.push_back(arg);
    return std::nullopt;
  };
  program->OnMenuCommand(15);
  EXPECT_EQ(searched, std::vector<void*>{program->GetRelativeFolder()});
  // "Copy Current Keygroup" fills the clipboard.
  w26::CProgramData::mClipboardFull = 0;
  program->OnMenuCommand(10);
  EXPECT_EQ(w26::CProgramData::mClipboardFull, 1);
  // "Delete Current Keygroup" asks first: declined it sends nothing, confirmed it deletes.
  data->SetCurrentKeygroup(1);
  ui.host.okCancelAnswer = false;
  size_t from = unit.mFrames.size();
  program->OnMenuCommand(9);
  EXPECT_TRUE(Since(from).empty());
  EXPECT_EQ(ui.host.questions.back(), "Are you sure you want to do this ?");
  ui.host.okCancelAnswer = true;
  program->OnMenuCommand(9);
  ASSERT_FALSE(Since(from).empty());
  EXPECT_EQ(Since(from)[0], Cat({{0x62, 0x00}, H(0x0301), {0x02, 0x42, 0x00}}));
  EXPECT_EQ(data->GetNumKeygroups(), 1);
}

TEST_F(ProgramData, NoteRangesFindKeygroupsAndStayInOrder) {
  progs[0x0303].keygroups[0].low = 0, progs[0x0303].keygroups[0].high = 40;
  progs[0x0303].keygroups[1].low = 41, progs[0x0303].keygroups[1].high = 60;
  progs[0x0303].keygroups[2].low = 70, progs[0x0303].keygroups[2].high = 80;
  w26::CProgramData* data = Load("Bass");
  ASSERT_NE(data, nullptr);
  struct Case {
    uint8_t note;
    unsigned short keygroup;
  };
  for (Case c : {Case{0, 0}, Case{40, 0}, Case{41, 1}, Case{60, 1}, Case{65, 0xFFFF}, Case{80, 2}, Case{127, 0xFFFF}})
    EXPECT_EQ(data->FindKeygroupForNote(c.note), c.keygroup) << int(c.note);
  data->SelectKeygroupForNote(75);
  EXPECT_EQ(data->GetCurrentKeygroup(), 3);

  // A low note above the high note is sent as the high note, and the other way round.
  w26::CKeygroupData* k = data->GetKeygroup(2);
  k->GetHiNote(1);
  k->GetLowNote(1);
  k->SetLowNote(70);
  EXPECT_EQ(progs[0x0303].keygroups[1].low, 60);
  EXPECT_EQ(k->GetLowNote(0), 60u);
  k->SetLowNote(20);
  k->SetHiNote(10);
  EXPECT_EQ(progs[0x0303].keygroups[1].high, 20);
  EXPECT_TRUE(program->IsModified());

  // A drum program plays each note on its own keygroup: nothing is asked.
  progs[0x0303].type = 1;
  program->SyncDataWithDevice();
  const size_t from = unit.mFrames.size();
  EXPECT_EQ(data->FindKeygroupForNote(36), 36);
  EXPECT_TRUE(Since(from).empty());
}

TEST_F(ProgramData, ASampleOnANoteGetsANewKeygroupOnlyWhenOneWasAdded) {
  progs[0x0302].keygroups[0].zones[0] = "Kick";
  w26::CProgramData* data = Load("Strings");
  ASSERT_NE(data, nullptr);
  refuseFolderOps = true;
  data->AddKeygroupForSample("Snare", 50, 0);
  EXPECT_EQ(progs[0x0302].keygroups[0].zones[0], "Kick");  // the existing keygroup keeps its sample
  refuseFolderOps = false;
  data->AddKeygroupForSample("Snare", 50, 0);
  ASSERT_EQ(progs[0x0302].keygroups.size(), 2u);
  EXPECT_EQ(progs[0x0302].keygroups[1].zones[0], "Snare");
  EXPECT_EQ(progs[0x0302].keygroups[1].low, 50);
  EXPECT_EQ(progs[0x0302].keygroups[1].high, 50);
  EXPECT_EQ(data->GetCurrentKeygroup(), 2);
  EXPECT_EQ(std::string(data->GetZoneSampleParam(0, 2)->GetText()), "Snare");
}

// A sample dropped on a key of a program that has all the keygroups it can have gets none; the
// unit is asked for nothing, and the user is told so once instead of seeing nothing happen.
TEST_F(ProgramData, ASampleOnAFullProgramIsToldOnceAndAsksTheUnitNothing) {
  progs[0x0302].keygroups.resize(128);
  w26::CProgramData* data = Load("Strings");
  ASSERT_NE(data, nullptr);
  ASSERT_EQ(data->GetNumKeygroups(), 128);
  const size_t from = unit.mFrames.size();
  const size_t boxes = ui.host.boxes.size();
  data->AddKeygroupForSample("Snare", 50, 0);
  EXPECT_TRUE(Since(from).empty());
  EXPECT_EQ(progs[0x0302].keygroups.size(), 128u);
  ASSERT_EQ(ui.host.boxes.size(), boxes + 1);
  EXPECT_EQ(ui.host.boxes.back().text,
            "The program Strings already has 128 keygroups, the most a program can have:\n"
            "no keygroup was added for the sample Snare.");
}

TEST_F(ProgramData, KeygroupsCopiedPastedAndDuplicatedThroughFiles) {
  w26::CProgramData* data = Load("Strings");  // 1 keygroup
  ASSERT_NE(data, nullptr);
  const std::string clipboard = CHub::mpOSConnect->GetPathToTempFolder("kgclipboard.wkg");

  ASSERT_TRUE(data->CopyKeygroup(0xFFFF));
  EXPECT_EQ(w26::CProgramData::mClipboardFull, 1);
  // The dump request names the program's handle and wire index 0.
  EXPECT_NE(std::find(unit.mRawWrites.begin(), unit.mRawWrites.end(), Bytes{0x2F, 0x00, 0x00, 0x03, 0x02, 0x00}),
            unit.mRawWrites.end());
  const std::string copied = ReadFile(clipboard);
  EXPECT_EQ(Bytes(copied.begin(), copied.end()), unit.mKeygroupFile);

  ASSERT_TRUE(data->PasteKeygroup(1));
  ASSERT_FALSE(unit.mReceived.empty());
  const fakew26::ReceivedFile& pasted = unit.mReceived.back();
  EXPECT_EQ(pasted.command, 0x2E);
  EXPECT_EQ(pasted.handle, 0x0302u);
  EXPECT_EQ(pasted.keygroup, 0);
  EXPECT_EQ(pasted.name, "kgclipboard.wkg");
  EXPECT_EQ(pasted.data, unit.mKeygroupFile);

  // Duplicating twice appends at wire indexes 1 and 2.
  const size_t before = unit.mReceived.size();
  ASSERT_TRUE(data->DuplicateKeygroup(2, 1));
  ASSERT_EQ(unit.mReceived.size(), before + 2);
  EXPECT_EQ(unit.mReceived[before].keygroup, 1);
  EXPECT_EQ(unit.mReceived[before + 1].keygroup, 2);
  EXPECT_EQ(unit.mReceived[before + 1].data, unit.mKeygroupFile);
  EXPECT_EQ(data->GetNumKeygroups(), 3);

  // A dump that fails leaves the clipboard as it was, and nothing of itself.
  WriteFile(clipboard, "earlier keygroup");
  unit.mGiveUpAtBlock = 0;
  EXPECT_FALSE(data->CopyKeygroup(1));
  EXPECT_EQ(w26::CProgramData::mClipboardFull, 1);
  EXPECT_EQ(ReadFile(clipboard), "earlier keygroup");
  for (const auto& e : std::filesystem::directory_iterator(std::filesystem::path(clipboard).parent_path()))
    EXPECT_EQ(e.path().filename().string().rfind(".velmo-", 0), std::string::npos) << e.path();
  const size_t sends = unit.mReceived.size();
  EXPECT_FALSE(data->DuplicateKeygroup(1, 1));
  EXPECT_EQ(unit.mReceived.size(), sends);
  unit.mGiveUpAtBlock.reset();

  // Keygroup numbers the program does not have are neither dumped nor sent.
  EXPECT_FALSE(data->CopyKeygroup(4));
  EXPECT_FALSE(data->PasteKeygroup(0));
}

// A keygroup copied or duplicated goes through a file in the scratch folder. When that file
// cannot be had (the folder has no room left, the unit gives up), the user is told, naming the
// file and why: a copy that seemed to work would have the next paste put back an earlier
// keygroup over the one it lands on.
TEST_F(ProgramData, AKeygroupFileThatCannotBeHadIsTold) {
  w26::CProgramData* data = Load("Strings");
  ASSERT_NE(data, nullptr);
  ASSERT_TRUE(data->CopyKeygroup(0xFFFF));  // an earlier keygroup on the clipboard
  const std::string clipboard = CHub::mpOSConnect->GetPathToTempFolder("kgclipboard.wkg");
  const std::string duplicate = CHub::mpOSConnect->GetPathToTempFolder("duptemp.wkg");
  const std::string scratch = std::filesystem::path(clipboard).parent_path().string();
  std::vector<std::pair<std::string, std::string>> told;  // the file and the reason
  callbackHook = [&told](e_VelmoAppCallBackMsg code, void* arg) -> std::optional<uint32_t> {
    if (code == eCBTransferFailed)
      told.emplace_back(*static_cast<VelmoDownloadData*>(arg)->mpPath, CHub::mpOSConnect->TakeTransferError());
    return std::nullopt;
  };
  struct Case {
    const char* what;
    std::function<void()> spoil, mend;
    std::string reason;  // empty: any
  } cases[] = {
      {"a scratch folder that cannot hold the file",
       [&] {
         std::filesystem::remove_all(scratch);
         WriteFile(scratch, "a file where the folder was");
       },
       [&] {
         std::filesystem::remove(scratch);
         std::filesystem::create_directory(scratch);
       },
       std::strerror(ENOTDIR)},
      {"a unit that gives up", [&] { unit.mGiveUpAtBlock = 0; }, [&] { unit.mGiveUpAtBlock.reset(); }, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    c.spoil();
    told.clear();
    EXPECT_FALSE(data->CopyKeygroup(1));
    EXPECT_FALSE(data->DuplicateKeygroup(1, 1));
    c.mend();
    ASSERT_EQ(told.size(), 2u);
    EXPECT_EQ(told[0].first, clipboard);
    EXPECT_EQ(told[1].first, duplicate);
    for (const auto& [file, reason] : told)
      if (!c.reason.empty()) EXPECT_EQ(reason, c.reason) << file;
  }
  callbackHook = nullptr;
}

TEST_F(ProgramData, AppendingFromAFileStopsAtAFullProgram) {
  w26::CProgramData* data = Load("Strings");
  ASSERT_NE(data, nullptr);
  const std::string path = MakeTempDir("kgf") + "/drop.wkg";
  WriteFile(path, std::string(32, '\x11'));
  struct Case {
    size_t count;
    uint8_t copies;
    size_t added;
  };
  for (Case c : {Case{126, 5, 2}, Case{128, 5, 0}, Case{1, 3, 3}}) {
    progs[0x0302].keygroups.resize(c.count);
    program->SyncKeygroups(0);
    ASSERT_EQ(data->GetNumKeygroups(), c.count);
    const size_t before = unit.mReceived.size();
    CFile file;
    ASSERT_TRUE(file.Open(path, CFile::modeRead));
    EXPECT_EQ(data->AddKeygroupsFromFile(&file, c.copies), c.added);
    EXPECT_FALSE(file.IsOpen());
    EXPECT_EQ(unit.mReceived.size(), before + c.added);
    EXPECT_EQ(data->GetNumKeygroups(), std::min<size_t>(c.count + c.copies, 128));
  }
}

TEST_F(ProgramData, ChangesReachTheUnitAndOnlyListChangesMarkTheProgram) {
  w26::CProgramData* data = Load("Piano");
  ASSERT_NE(data, nullptr);
  const Bytes h = H(0x0301);
  // An own parameter (the type) is sent but leaves the modified mark alone.
  size_t from = unit.mFrames.size();
  CIntParameter* type = CIntParameter::FindParameterByID(program->GetParameters(), 0x62, 3);
  ASSERT_NE(type, nullptr);
  type->SetIntValue(1, 1, 0);
  EXPECT_EQ(Since(from)[0], Cat({{0x62, 0x02}, h, {0x05, 0x03, 0x01, 0x00, 0x00, 0x00}}));  // as the unit typed it
  EXPECT_FALSE(program->IsModified());
  // A program list parameter marks the program once the unit took it.
  CIntParameter* portaTime = CIntParameter::FindParameterByID(*data->GetParamList(ParamListID(2)), 0x62, 71);
  ASSERT_NE(portaTime, nullptr);
  fakew26::Behaviour refuse;
  refuse.kind = fakew26::Behaviour::Error;
  unit.Script(refuse);
  portaTime->SetIntValue(12, 1, 0);
  EXPECT_FALSE(program->IsModified());
  from = unit.mFrames.size();
  portaTime->SetIntValue(12, 1, 0);
  EXPECT_EQ(Since(from)[0], Cat({{0x62, 0x02}, h, {0x02, 0x47, 0x0C}}));  // PortaTime, a byte as read
  EXPECT_TRUE(program->IsModified());
}

TEST_F(ProgramData, SampleChangesRereadTheCurrentZonesAndLoadingAsksEveryZone) {
  w26::CProgramData* data = Load("Piano");  // 2 keygroups
  ASSERT_NE(data, nullptr);
  progs[0x0301].keygroups[0].zones[2] = "Hat";
  size_t from = unit.mFrames.size();
  CInternalMsg samplesChanged(eIntMsgSampleListChanged, nullptr);
  EXPECT_EQ(program->OnBroadcastMessage(&samplesChanged), 1);
  EXPECT_EQ(Since(from).size(), 4u);  // the four zones of the current keygroup
  EXPECT_EQ(std::string(data->GetZoneSampleParam(2, 0xFFFF)->GetText()), "Hat");
  EXPECT_TRUE(data->GetKeygroup(1)->ZonesLoaded());

  // Loading the samples a program plays asks for each zone's sample of each keygroup.
  from = unit.mFrames.size();
  EXPECT_EQ(program->LoadDependantFiles(MakeTempDir("deps")), 1);
  size_t zoneReads = 0;
  for (const Bytes& b : Since(from)) zoneReads += b.size() > 1 && b[0] == 0x61 && b[1] == 0x03;
  EXPECT_EQ(zoneReads, 8u);
}

TEST_F(ProgramData, EditModeFromTheUnitIsCheckedAndChangesReachEveryEditor) {
  editMode = 7;
  Open();
  EXPECT_LT(w26::CProgram::mKeygroupEditMode, 3);
  w26::CProgram* piano = Program("Piano");
  w26::CProgram* bass = Program("Bass");
  piano->ShowEditor();
  bass->ShowEditor();
  const size_t from = unit.mFrames.size();
  piano->SetKeygroupEditMode(2);
  EXPECT_EQ(Since(from)[0], Cat({{0x61, 0x06}, H(0x0301), {0x00, 0x02, 0x02, 0x02}}));
  EXPECT_EQ(w26::CProgram::mKeygroupEditMode, 2);
  EXPECT_EQ(piano->GetEditorCreator()->GetModeUpdateCount(), 1u);
  EXPECT_EQ(bass->GetEditorCreator()->GetModeUpdateCount(), 1u);
}

}  // namespace
}  // namespace w26test
