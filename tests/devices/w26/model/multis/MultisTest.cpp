// The multis folder and its multis: listing with their columns, creation, refresh, rename,
// deletion, the part count changes, the menus, and saving to the computer byte for byte.
#include <filesystem>
#include <map>

#include "editors/CMultiEditorCreator.h"
#include "MultiFixture.h"
#include "TestEnv.h"

namespace w26test {
namespace {

using velmo::test::MakeTempDir;
using velmo::test::ReadFile;

class MultiItems : public MultiFixture {
 protected:
  // Bodies of the frames sent since `from` that are by the handle of a multi.
  std::vector<Bytes> ByHandle(uint32_t handle, size_t from = 0) const {
    std::vector<Bytes> out;
    const Bytes h = H(handle);
    for (const Bytes& b : Bodies(from))
      if (b.size() > 6 && b[0] == 0x63 && std::equal(h.begin(), h.end(), b.begin() + 2)) out.push_back(b);
    return out;
  }
  static fakew26::Behaviour Reply(const Bytes& frame) {
    fakew26::Behaviour b;
    b.kind = fakew26::Behaviour::Custom;
    b.reply = frame;
    return b;
  }
};

TEST_F(MultiItems, ListedWithPartCountAndProgramNumberPartsBuiltOnlyForTheCurrentMulti) {
  values[{0x0201, kNoPart, 8}] = 5;
  Open();
  w26::CMemMltFolder* folder = Multis();
  EXPECT_EQ(Names(folder), (std::vector<std::string>{"Multi One", "Multi Two"}));
  EXPECT_EQ(folder->GetDataHeaders(0), "Parts");
  EXPECT_EQ(folder->GetDataHeaders(1), "Prog Num");
  EXPECT_EQ(folder->GetDataHeaders(2), "");
  w26::CMulti* one = Multi("Multi One");
  w26::CMulti* two = Multi("Multi Two");
  EXPECT_EQ(one->GetDataString(0), "2");
  EXPECT_EQ(one->GetDataString(1), "005");
  EXPECT_EQ(two->GetDataString(0), "1");
  EXPECT_EQ(two->GetDataString(1), "OFF");
  EXPECT_EQ(two->GetDataString(2), "");
  // A multi reads its part count, then its multi list, by its handle.
  const std::vector<Bytes> reads = ByHandle(0x0202);
  ASSERT_GE(reads.size(), 2u);
  EXPECT_EQ(reads[0], Cat({{0x63, 0x03}, H(0x0202), {0x01, 0x0F}}));
  EXPECT_EQ(reads[1], Cat({{0x63, 0x03}, H(0x0202), {0x01, 0x03, 0x01, 0x08}}));
  EXPECT_FALSE(two->HasParts());

  // The unit's current multi builds its parts; the other keeps only its count.
  folder->SyncCurrentItemWithSampler();
  EXPECT_EQ(folder->GetCurrentMulti(), one);
  ASSERT_TRUE(one->HasParts());
  EXPECT_EQ(one->GetPart(0)->GetName(), "Piano");
  EXPECT_EQ(one->GetPart(1)->GetName(), "Strings");
  EXPECT_EQ(one->GetPart(2), nullptr);
  EXPECT_FALSE(two->HasParts());

  // Make Active: the unit's current multi changes, and the new one builds its parts.
  two->OnMenuCommand(6);
  EXPECT_EQ(unit.mCurrent[0x18], 0x0202u);
  EXPECT_EQ(folder->GetCurrentMulti(), two);
  ASSERT_TRUE(two->HasParts());
  EXPECT_EQ(two->GetPart(0)->GetName(), "Bass");
  EXPECT_FALSE(one->IsCurrent());
}

TEST_F(MultiItems, PartCountFromTheUnitIsCheckedAndCapped) {
  Open();
  w26::CMulti* two = Multi("Multi Two");
  const Bytes countRequest = Cat({{0x63, 0x03}, H(0x0202), {0x01, 0x0F}});
  struct Case {
    Bytes reply;
    unsigned expected;
  } cases[] = {
      {fakew26::ReplyFrame('R', 0x63, 3, V::U14(3)), 3},
      {fakew26::ReplyFrame('R', 0x63, 3, V::U14(200)), 128},  // never more than 128 parts
      {fakew26::ReplyFrame('R', 0x63, 3, V::U28(0x0FFFFFFF)), 128},
      {fakew26::ReplyFrame('R', 0x63, 3, V::Text("9")), 128},  // no count: kept
      {fakew26::ErrorFrame(0x63, 3, 2), 128},
      {fakew26::ReplyFrame('R', 0x63, 3, V::Byte(0)), 0},
  };
  for (const Case& c : cases) {
    unit.ScriptFor(countRequest, Reply(c.reply));
    two->SyncDataWithDevice();
    EXPECT_EQ(two->GetPartCount(), c.expected);
    EXPECT_EQ(two->GetDataString(0), std::to_string(c.expected));
  }

  // With parts built, a count above 128 builds 128 parts.
  SetUnitParts(0x0202, std::vector<std::string>(128, "Bass"));
  two->CreateParts(1);
  ASSERT_TRUE(two->HasParts());
  unit.ScriptFor(countRequest, Reply(fakew26::ReplyFrame('R', 0x63, 3, V::U14(300))));
  two->SyncDataWithDevice();
  EXPECT_EQ(two->GetPartCount(), 128);
  EXPECT_NE(two->GetPart(127), nullptr);
  EXPECT_EQ(two->GetPart(128), nullptr);
  EXPECT_EQ(two->GetPart(127)->GetPartIndex(), 127);
}

TEST_F(MultiItems, CreateMultiProposesAFreeNameAndSendsTheDialogsCount) {
  unit.AddItem(0x18, "new multi  1", 0x0203);
  Open();
  w26::CMemMltFolder* folder = Multis();
  struct Entry {
    const char* text;
    unsigned short flags;
  } menu[] = {{"Refresh", 2}, {"Delete All", 2}, {"Save to PC ...", 2}, {"Create Multi ...", 2}, {"", 0}};
  for (unsigned short i = 0; i < 5; ++i) {
    EXPECT_EQ(folder->GetMenuItemText(i), menu[i].text) << i;
    EXPECT_EQ(folder->GetMenuItemFlags(i, 0), menu[i].flags) << i;
  }
  EXPECT_EQ(folder->MakeUniqueName(), "New Multi  2");

  AnswerDialog("parts", "16");
  const size_t from = unit.mFrames.size();
  folder->OnMenuCommand(3);
  Bytes expected{0x18, 0x40, 0x10, 0x00};
  for (char c : std::string("New Multi  2")) expected.push_back(uint8_t(c));
  expected.push_back(0);
  ASSERT_EQ(Bodies(from).size(), 1u);
  EXPECT_EQ(Bodies(from)[0], expected);

  // Cancel sends nothing; the new multi is listed at the next refresh.
  AnswerDialog(nullptr, "", false);
  folder->OnMenuCommand(3);
  EXPECT_EQ(Bodies(from).size(), 1u);
  folder->OnMenuCommand(0);
  EXPECT_EQ(Names(folder), (std::vector<std::string>{"Multi One", "Multi Two", "new multi  1", "New Multi  2"}));
}

TEST_F(MultiItems, UniqueNamesFillTwelveCharacters) {
  Open();
  w26::CMemMltFolder* folder = Multis();
  // Taken names, compared without case, and the name proposed next.
  for (int i = 1; i <= 11; ++i) unit.AddItem(0x18, "NEW MULTI " + std::string(i < 10 ? " " : "") + std::to_string(i));
  folder->OnMenuCommand(0);
  EXPECT_EQ(folder->MakeUniqueName(), "New Multi 12");
  for (int i = 12; i <= 99; ++i) unit.AddItem(0x18, "New Multi " + std::to_string(i));
  folder->OnMenuCommand(0);
  EXPECT_EQ(folder->MakeUniqueName(), "New Multi100");
}

TEST_F(MultiItems, RefreshRenameAndDeleteFollowTheUnitAndForgetAVanishedCurrentMulti) {
  Open();
  w26::CMemMltFolder* folder = Multis();
  folder->SyncCurrentItemWithSampler();
  w26::CMulti* one = Multi("Multi One");
  ASSERT_EQ(folder->GetCurrentMulti(), one);
  one->OnMenuCommand(5);  // opens the editor: its lights follow the unit's activity
  folder->GetPartActivityBuffer()[1] = 0x40;
  folder->ShowPartActivity();
  EXPECT_EQ(one->GetEditorCreator()->GetPartLEDs()[1], 0x40);

  Multi("Multi Two")->Rename("Live Set");
  EXPECT_EQ(UnitMulti(0x0202).name, "Live Set");

  // The unit lost the current multi: the refresh drops it and the folder forgets it.
  unit.mFolders[0x18].erase(unit.mFolders[0x18].begin());
  folder->OnMenuCommand(0);
  EXPECT_EQ(Names(folder), (std::vector<std::string>{"Live Set"}));
  EXPECT_EQ(folder->GetCurrentMulti(), nullptr);
  folder->ShowPartActivity();

  // Delete asks first; only a yes deletes on the unit.
  ui.host.okCancelAnswers = {false, true};
  w26::CMulti* live = Multi("Live Set");
  live->OnMenuCommand(1);
  EXPECT_EQ(unit.mFolders[0x18].size(), 1u);
  live->OnMenuCommand(1);
  EXPECT_TRUE(unit.mFolders[0x18].empty());
  folder->OnMenuCommand(0);
  EXPECT_TRUE(Names(folder).empty());
  EXPECT_EQ(folder->GetMenuItemFlags(1, 0), 0);
  EXPECT_EQ(folder->GetMenuItemFlags(2, 0), 0);
}

TEST_F(MultiItems, RefreshReadsThisMultiAloneWhateverElseIsSelected) {
  Open();
  w26::CMulti* one = Multi("Multi One");
  w26::CMulti* two = Multi("Multi Two");
  one->SetSelected(1);
  two->SetSelected(1);
  const size_t from = unit.mFrames.size();
  two->OnMenuCommand(0);
  EXPECT_TRUE(ByHandle(0x0201, from).empty());
  const std::vector<Bytes> reads = ByHandle(0x0202, from);
  ASSERT_FALSE(reads.empty());
  EXPECT_EQ(reads[0], Cat({{0x63, 0x03}, H(0x0202), {0x01, 0x0F}}));
}

TEST_F(MultiItems, MenuOffersPartCommandsByPartCountAndCurrentPart) {
  Open();
  w26::CMulti* one = Multi("Multi One");
  struct Entry {
    const char* text;
    unsigned short browser, editor;
  } menu[] = {{"Refresh", 2, 2},
              {"Delete", 2, 0},
              {"Rename", 2, 0},
              {"Save to PC ...", 2, 2},
              {"-", 0, 0},
              {"Edit", 2, 0},
              {"Make Active", 2, 2},
              {"-", 0, 0},
              {"Create Parts", 2, 2},
              {"Delete Blank Parts", 2, 2},
              {"", 2, 2}};
  for (unsigned short i = 0; i < 11; ++i) {
    EXPECT_EQ(one->GetMenuItemText(i), menu[i].text) << i;
    EXPECT_EQ(one->GetMenuItemFlags(i, 0), menu[i].browser) << i;
    EXPECT_EQ(one->GetMenuItemFlags(i, 1), menu[i].editor) << i;
  }
  EXPECT_EQ(one->GetDefaultMenuItem(), 5);
  one->SetCurrentPart(1);
  EXPECT_EQ(one->GetMenuItemText(10), "Delete Part 2");
  one->OnMenuCommand(5);
  EXPECT_EQ(one->GetMenuItemFlags(5, 0), 2);  // ticked only while a window shows; none here
  EXPECT_TRUE(one->GetEditorCreator()->IsShown());

  // A single part: Delete Part is grey. 128 parts: Create Parts is grey.
  Multi("Multi Two")->SetCurrentPart(0);
  EXPECT_EQ(Multi("Multi Two")->GetMenuItemFlags(10, 1), 0);
  SetUnitParts(0x0202, std::vector<std::string>(128, ""));
  Multi("Multi Two")->SyncDataWithDevice();
  EXPECT_EQ(Multi("Multi Two")->GetMenuItemFlags(8, 1), 0);
  // Several selected multis: batch rename, no edit, no make active.
  one->SetSelected(1);
  Multi("Multi Two")->SetSelected(1);
  EXPECT_EQ(one->GetMenuItemText(2), "Batch Rename ...");
  EXPECT_EQ(one->GetMenuItemFlags(5, 0), 0);
  EXPECT_EQ(one->GetMenuItemFlags(6, 0), 0);
}

// Opening the editor reads the multi's settings and each part once.
TEST_F(MultiItems, EditorOpeningReadsEachPartOnce) {
  Open();
  w26::CMulti* two = Multi("Multi Two");
  SetUnitParts(0x0202, std::vector<std::string>(16, ""));
  unit.mFrames.clear();
  two->OnMenuCommand(5);
  ASSERT_NE(two->GetEditorCreator(), nullptr);
  EXPECT_EQ(two->GetPartCount(), 16u);
  // Each part: its program's name (1B 0A part) and its settings (63 03 ... 02 10 part ...).
  std::map<uint8_t, int> names, settings;
  for (const auto& f : unit.FramesFor(0x1B, 0x0A))
    if (f.size() > 6) ++names[f[6]];
  for (const auto& f : unit.FramesFor(0x63, 3))
    if (f.size() > 12 && f[10] == 0x02 && f[11] == 0x10) ++settings[f[12]];
  EXPECT_EQ(names.size(), 16u);
  EXPECT_EQ(settings.size(), 16u);
  for (const auto& [part, n] : names) EXPECT_EQ(n, 1) << "name of part " << int(part);
  for (const auto& [part, n] : settings) EXPECT_EQ(n, 1) << "settings of part " << int(part);
}

TEST_F(MultiItems, PartCountChangesGoToTheUnitAndTheMultiIsReadAgain) {
  Open();
  Multis()->SyncCurrentItemWithSampler();
  w26::CMulti* one = Multi("Multi One");
  one->OnMenuCommand(5);
  const unsigned rebuilds = one->GetEditorCreator()->GetRebuildCount();

  // Create Parts: the dialog offers what is left up to 128; the new total goes to the unit.
  AnswerDialog("count", "3");
  size_t from = unit.mFrames.size();
  one->OnMenuCommand(8);
  ASSERT_FALSE(ByHandle(0x0201, from).empty());
  EXPECT_EQ(ByHandle(0x0201, from)[0], Cat({{0x63, 0x02}, H(0x0201), {0x03, 0x0F, 0x05, 0x00}}));
  EXPECT_EQ(one->GetPartCount(), 5);
  EXPECT_NE(one->GetPart(4), nullptr);
  EXPECT_GT(one->GetEditorCreator()->GetRebuildCount(), rebuilds);

  // Delete Part takes the part the editor's menu was opened on.
  UnitMulti(0x0201).partPrograms = {"Piano", "", "Strings", "", ""};
  one->SetCurrentPart(2);
  from = unit.mFrames.size();
  one->OnMenuCommand(10);
  ASSERT_FALSE(ByHandle(0x0201, from).empty());
  EXPECT_EQ(ByHandle(0x0201, from)[0], Cat({{0x63, 0x00}, H(0x0201), {0x02, 0x42, 0x02}}));
  EXPECT_EQ(UnitMulti(0x0201).partPrograms, (std::vector<std::string>{"Piano", "", "", ""}));
  EXPECT_EQ(one->GetPartCount(), 4);

  // Delete Blank Parts.
  from = unit.mFrames.size();
  one->OnMenuCommand(9);
  EXPECT_EQ(one->GetPartCount(), 1);
  EXPECT_EQ(one->GetPart(0)->GetName(), "Piano");

  // A part the multi does not have is never sent, nor is "no part".
  from = unit.mFrames.size();
  one->DeletePart(1);
  one->SetCurrentPart(w26::CMulti::kNoPart);
  one->OnMenuCommand(10);
  EXPECT_TRUE(ByHandle(0x0201, from).empty());
}

TEST_F(MultiItems, SavedToTheComputerByteForByteAndAFailedSaveLeavesNoFile) {
  Open();
  saveDir = MakeTempDir("multis");
  UnitMulti(0x0202).data = Bytes(40000, 0x22);  // three blocks
  w26::CMulti* one = Multi("Multi One");
  w26::CMulti* two = Multi("Multi Two");
  one->SetModified(1);
  two->SetSelected(1);
  one->OnMenuCommand(3);
  EXPECT_EQ(ReadFile(saveDir + "/Multi One.nvm"), std::string(100, '\x11'));
  EXPECT_EQ(ReadFile(saveDir + "/Multi Two.nvm"), std::string(40000, '\x22'));
  EXPECT_FALSE(one->IsModified());
  EXPECT_TRUE(failedPaths.empty());

  // A name from the unit stays one file inside the folder.
  UnitMulti(0x0201).name = "../../Escape";
  Multis()->OnMenuCommand(0);
  two->SetSelected(0);
  w26::CMulti* escape = Multi("../../Escape");
  ASSERT_NE(escape, nullptr);
  const std::string dir = MakeTempDir("multis");
  saveDir = dir + "/inner";
  std::filesystem::create_directory(saveDir);
  escape->OnMenuCommand(3);
  std::vector<std::string> files;
  for (auto& e : std::filesystem::recursive_directory_iterator(dir)) files.push_back(e.path().string());
  ASSERT_EQ(files.size(), 2u);  // the folder and the one file in it
  EXPECT_EQ(std::filesystem::path(files[1]).parent_path().string(), saveDir);

  // The unit gives up half way: no file is left, the failure is reported, the mark stays.
  saveDir = MakeTempDir("multis");
  unit.mGiveUpAtBlock = 1;
  two->SetModified(1);
  two->OnMenuCommand(3);
  EXPECT_FALSE(std::filesystem::exists(saveDir + "/Multi Two.nvm"));
  ASSERT_EQ(failedPaths.size(), 1u);
  EXPECT_EQ(failedPaths[0], saveDir + "/Multi Two.nvm");
  EXPECT_TRUE(two->IsModified());

  // A multi whose data does not come (the unit ends at once) is a failure too, with no file.
  unit.mGiveUpAtBlock.reset();
  UnitMulti(0x0202).data.clear();
  failedPaths.clear();
  two->OnMenuCommand(3);
  EXPECT_FALSE(std::filesystem::exists(saveDir + "/Multi Two.nvm"));
  ASSERT_EQ(failedPaths.size(), 1u);
  EXPECT_EQ(failedPaths[0], saveDir + "/Multi Two.nvm");
  EXPECT_TRUE(two->IsModified());
}

TEST_F(MultiItems, SavingWithProgramsWritesEachProgramOnceAndLoadingReadsConsecutiveRepeatsOnce) {
  SetUnitParts(0x0201, {"Piano", "Piano", "Strings", "Piano", "Gone", ""});
  Open();
  saveDir = MakeTempDir("multis");
  savePrograms = 1;
  Multi("Multi One")->OnMenuCommand(3);
  EXPECT_EQ(velmo::test::FileNames(saveDir), (std::vector<std::string>{"Multi One.nvm", "Piano.nvp", "Strings.nvp"}));
  EXPECT_EQ(ReadFile(saveDir + "/Piano.nvp"), std::string(40000, '\x01'));
  // The saved marks do not outlive the save.
  EXPECT_FALSE(Child(Child(device->GetChild(), "Programs"), "Piano")->IsSaved());

  // Loading the multi's dependants: a program the previous part also plays is not loaded
  // again; a name from the unit stays inside the folder; a part without a program loads nothing.
  struct Recorder : w26::CW26Device {
    explicit Recorder(w26::CW26Device* master) : w26::CW26Device(master) {}
    uchar LoadFile(VelmoDownloadData* data, uchar withDependants, uchar flag) override {
      loads.push_back(*data->mpPath + (withDependants ? " 1" : " 0") + (flag ? "1" : "0"));
      parents.push_back(data->mpDevice);
      return 1;
    }
    std::vector<std::string> loads;
    std::vector<CNode*> parents;
  } recorder(device);
  UnitMulti(0x0201).partPrograms[4] = "../x";
  auto* loading = new w26::CMulti(&recorder, "Multi One", 0x0201);
  Multis()->AddChild(loading);
  EXPECT_EQ(loading->LoadDependantFiles("/in"), 1);
  EXPECT_EQ(recorder.loads, (std::vector<std::string>{"/in/Piano.nvp 10", "/in/Strings.nvp 10", "/in/Piano.nvp 10",
                                                      "/in/.._x.nvp 10"}));
  EXPECT_EQ(recorder.parents, std::vector<CNode*>(4, Multis()));
  // The abort flag stops the walk after the file that set it.
  recorder.loads.clear();
  CHub::mpOSConnect->SetAbortOpFlag(1);
  loading->LoadDependantFiles("/in");
  CHub::mpOSConnect->SetAbortOpFlag(0);
  EXPECT_EQ(recorder.loads.size(), 1u);
  loading->Delete(0);
}

}  // namespace
}  // namespace w26test
