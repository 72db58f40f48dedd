// Saving nodes as files into a folder of the computer.
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <cstring>
#include <filesystem>
#include <functional>
#include <map>

#include "framework/CFile.h"
#include "framework/CSaveFile.h"
#include "framework/CVelmoException.h"
#include "platform/SaveNames.h"
#include "FakeHost.h"
#include "TestEnv.h"
#include "TestNodes.h"

namespace fs = std::filesystem;

namespace {

struct Item : RecNode {
  std::string bytes;
  uint32_t type = FileTypeCode(".nvp");
  bool fail = false;
  std::function<void()> afterWrite;  // what goes wrong once the bytes are written
  int uploads = 0;
  Item(std::string name, std::string b) : RecNode(std::move(name)), bytes(std::move(b)) {}
  uint32_t GetFileType() override { return type; }
  uchar Upload(CFile* f) override {
    ++uploads;
    f->Write(bytes.data(), static_cast<uint32_t>(bytes.size()));
    if (afterWrite) afterWrite();
    return fail ? 0 : 1;
  }
};

struct Folder : RecNode {
  explicit Folder(std::string name) : RecNode(std::move(name)) { SetCapability(kCapUploadDir, true); }
};

struct SaveTest : HubFixture {
  ScopedFakeHost ui;
  std::string dest;
  std::vector<std::string> failed;  // paths reported through eCBTransferFailed
  int escAfter = -1;                // Esc goes down at that query (-1: never)
  int escQueries = 0;
  std::string path;
  SaveToData data;

  void SetUp() override {
    HubFixture::SetUp();
    dest = velmo::test::MakeTempDir("save");
    path = dest;
    data.mpPath = &path;
    data.mWarnOverwrite = 1;
    answer = [this](e_VelmoAppCallBackMsg code, void* arg) -> uint32_t {
      if (code == eCBTransferFailed) failed.push_back(*static_cast<VelmoDownloadData*>(arg)->mpPath);
      if (code == eCBIsEscapePressed) return escAfter >= 0 && escQueries++ >= escAfter;
      if (code == eCBEnsureFolder)
        return fs::create_directories(*static_cast<std::string*>(arg)) ||
               fs::is_directory(*static_cast<std::string*>(arg));
      return 0;
    };
  }
};

}  // namespace

TEST_F(SaveTest, NodeIsSavedUnderItsNameAndFileTypeAsOneSafeComponent) {
  struct Row {
    std::string name;
    uint32_t type;
    std::string file;
  };
  const Row rows[] = {
      {"Piano", FileTypeCode(".nvp"), "Piano.nvp"},
      {"Kick", FileTypeCode(".wav"), "Kick.wav"},
      {"Song", 0x002E6D69u, "Song.mi"},  // zero bytes of the code are left out
      {"../../evil", FileTypeCode(".wav"), ".._.._evil.wav"},
      {"a/b\\c", FileTypeCode(".nvm"), "a_b_c.nvm"},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(r.name);
    Item item(r.name, "data of " + r.name);
    item.type = r.type;
    item.SaveNodeTo(&data);
    EXPECT_EQ(velmo::test::ReadFile(dest + "/" + r.file), item.bytes);
  }
  EXPECT_TRUE(failed.empty());
  EXPECT_FALSE(fs::exists(fs::path(dest).parent_path() / "evil.wav"));
}

TEST_F(SaveTest, NothingIsWrittenWithoutFileTypeOrWhileAborted) {
  Item none("None", "x");
  none.type = 0;
  none.SaveNodeTo(&data);
  CHub::mpOSConnect->SetAbortOpFlag(1);
  Item aborted("Aborted", "x");
  aborted.SaveNodeTo(&data);
  CHub::mpOSConnect->SetAbortOpFlag(0);
  EXPECT_EQ(none.uploads + aborted.uploads, 0);
  EXPECT_TRUE(fs::is_empty(dest));
}

TEST_F(SaveTest, ExistingFileIsKeptWhenTheUserSaysNo) {
  velmo::test::WriteFile(dest + "/Piano.nvp", "old");
  ui.host.overwriteAnswers = {COSHost::kOverwriteNo, COSHost::kOverwriteYes};
  Item item("Piano", "new");
  item.SaveNodeTo(&data);
  EXPECT_EQ(velmo::test::ReadFile(dest + "/Piano.nvp"), "old");
  item.SaveNodeTo(&data);
  EXPECT_EQ(velmo::test::ReadFile(dest + "/Piano.nvp"), "new");
  EXPECT_EQ(ui.host.overwriteTexts[0], "Do you want to overwrite this file : Piano.nvp ?");
}

TEST_F(SaveTest, FailedUploadRemovesThePartialFileAndIsReported) {
  Item item("Broken", "half");
  item.fail = true;
  item.SaveNodeTo(&data);
  EXPECT_FALSE(fs::exists(dest + "/Broken.nvp"));
  EXPECT_EQ(failed, std::vector<std::string>{dest + "/Broken.nvp"});
}

TEST_F(SaveTest, FileThatCannotBeCreatedIsReported) {
  path = dest + "/no/such/folder";
  Item item("Lost", "x");
  item.SaveNodeTo(&data);
  EXPECT_EQ(failed, std::vector<std::string>{dest + "/no/such/folder/Lost.nvp"});
  EXPECT_EQ(item.uploads, 0);
}

TEST_F(SaveTest, FolderSavesItsChildrenAndTheirSubFoldersFlat) {
  Folder folder("Programs");
  folder.AddChild(new Item("A", "a"));
  auto* sub = new Folder("Sub");
  folder.AddChild(sub);
  sub->AddChild(new Item("B", "b"));
  folder.AddChild(new Item("C", "c"));
  folder.SaveNodeAndChildrenTo(&data, 0);
  EXPECT_EQ(path, dest + "/");
  for (const char* f : {"A.nvp", "B.nvp", "C.nvp"}) EXPECT_TRUE(fs::exists(dest + "/" + f)) << f;
  EXPECT_FALSE(fs::exists(dest + "/Sub"));
}

TEST_F(SaveTest, EscEndsTheSaveQuietly) {
  Folder folder("Samples");
  for (const char* n : {"A", "B", "C", "D"}) folder.AddChild(new Item(n, n));
  escAfter = 3;  // the start check, then A and B are saved, then Esc
  folder.SaveNodeAndChildrenTo(&data, 0);
  EXPECT_TRUE(fs::exists(dest + "/A.nvp"));
  EXPECT_TRUE(fs::exists(dest + "/B.nvp"));
  EXPECT_FALSE(fs::exists(dest + "/C.nvp"));
  EXPECT_TRUE(ui.host.boxes.empty());
  EXPECT_TRUE(failed.empty());
}

TEST_F(SaveTest, FolderThatCannotBeCreatedWarnsAndAbortsTheBatch) {
  velmo::test::WriteFile(dest + "/Blocked", "a file where the folder should go");
  Folder parent("Top");
  auto* blocked = new Folder("Blocked");
  parent.AddChild(blocked);
  blocked->AddChild(new Item("X", "x"));
  answer = [inner = answer](e_VelmoAppCallBackMsg code, void* arg) -> uint32_t {
    if (code == eCBEnsureFolder) return fs::is_directory(*static_cast<std::string*>(arg));
    return inner(code, arg);
  };
  parent.SaveNodeAndChildrenTo(&data, 1);
  ASSERT_EQ(ui.host.boxes.size(), 1u);
  EXPECT_EQ(ui.host.boxes[0].text, "Couldn't create folder on disk");
  EXPECT_EQ(CHub::mpOSConnect->GetAbortOpFlag(), 1);
  Item later("Later", "l");
  later.SaveNodeTo(&data);
  EXPECT_EQ(later.uploads, 0);
  CHub::mpOSConnect->SetOverwriteFlag();
}

TEST_F(SaveTest, NullDestinationIsIgnored) {
  SaveToData none;
  Item item("A", "a");
  item.SaveNodeAndChildrenTo(&none, 0);
  item.SaveNodeTo(nullptr);
  EXPECT_EQ(item.uploads, 0);
}

namespace {

std::map<std::string, std::string> Entries(const std::string& dir) {
  std::map<std::string, std::string> out;
  for (const auto& e : fs::directory_iterator(dir))
    out[e.path().filename().string()] = velmo::test::ReadFile(e.path().string());
  return out;
}

}  // namespace

// However a save ends early, the file it was to replace and a file of the user's that
// happens to bear the name "<name>.part" stay as they were, and nothing else is left.
TEST_F(SaveTest, ASaveThatEndsEarlyLeavesTheUsersFilesAsTheyWere) {
  struct Case {
    const char* what;
    std::function<void(Item&)> arrange;
    bool throws;
    bool reported;
    const char* reason;  // noted for the failure report
  } cases[] = {
      {"the unit sends too little", [](Item& i) { i.fail = true; }, false, true, ""},
      {"the disk is full",
       [](Item& i) { i.afterWrite = [] { throw CFileException("", ENOSPC, "No space left on device"); }; }, false, true,
       "No space left on device"},
      {"the unit goes away",
       [](Item& i) { i.afterWrite = [] { throw CVelmoException("test", 1, eNVErrUSBReadFailed, eNVLevelError); }; },
       true, true, ""},
      {"Esc",
       [](Item& i) { i.afterWrite = [] { throw CVelmoException("test", 1, eNVErrOpCancelled, eNVLevelError); }; }, true,
       false, ""},
  };
  velmo::test::WriteFile(dest + "/Piano.nvp", "the earlier save");
  velmo::test::WriteFile(dest + "/Piano.nvp.part", "the user's own");
  const auto before = Entries(dest);
  ui.host.overwriteAnswers.assign(std::size(cases), COSHost::kOverwriteYes);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    failed.clear();
    Item item("Piano", "new bytes");
    c.arrange(item);
    if (c.throws) EXPECT_THROW(item.SaveNodeTo(&data), CVelmoException);
    else item.SaveNodeTo(&data);
    EXPECT_EQ(Entries(dest), before);
    EXPECT_EQ(failed.size(), c.reported ? 1u : 0u);
    EXPECT_EQ(CHub::mpOSConnect->TakeTransferError(), c.reason);
  }
}

// A file that cannot be made or written is reported with the system's reason.
TEST_F(SaveTest, AFailedWriteNamesTheSystemsReason) {
  velmo::test::WriteFile(dest + "/plain", "a file where a folder should be");
  path = dest + "/plain";  // no file can be made inside it (and root may write anywhere else)
  Item item("Piano", "x");
  item.SaveNodeTo(&data);
  EXPECT_EQ(failed, std::vector<std::string>{dest + "/plain/Piano.nvp"});
  EXPECT_EQ(CHub::mpOSConnect->TakeTransferError(), std::strerror(ENOTDIR));

  // A write the system refuses.
  path = dest;
  std::signal(SIGXFSZ, SIG_IGN);
  rlimit old{};
  getrlimit(RLIMIT_FSIZE, &old);
  rlimit small = old;
  small.rlim_cur = 2;
  setrlimit(RLIMIT_FSIZE, &small);
  Item big("Big", "more than two bytes");
  big.SaveNodeTo(&data);
  setrlimit(RLIMIT_FSIZE, &old);
  EXPECT_EQ(CHub::mpOSConnect->TakeTransferError(), std::strerror(EFBIG));
  EXPECT_EQ(Entries(dest).size(), 1u);  // "plain" alone
}

// A transfer that fails and stops the save (the link sets the abort flag on a full disk) leaves
// the rest of the folder unwritten: that is noted for the failure summary. A save stopped by the
// user, or one whose failure was its last file, has no rest to tell of.
TEST_F(SaveTest, ASaveStoppedByAFailureNotesThatTheRestWasNotSaved) {
  const auto stops = [](Item& i) {
    i.fail = true;
    i.afterWrite = [] { CHub::mpOSConnect->SetAbortOpFlag(1); };
  };
  struct Case {
    const char* what;
    const char* arranged;  // the item the case arranges
    std::function<void(Item&)> arrange;
    std::vector<int> answers;
    uchar restNotSaved;
  } const cases[] = {
      {"a failure in the middle", "B", stops, {}, 1},
      {"a failure at the last file", "C", stops, {}, 0},
      {"Esc in the middle",
       "B",
       [](Item& i) {
         i.fail = true;
         i.afterWrite = [] {
           CHub::mpOSConnect->NoteUserCancel();
           CHub::mpOSConnect->SetAbortOpFlag(1);
         };
       },
       {},
       0},
      {"Abort chosen at the overwrite question", "A", [](Item&) {}, {COSHost::kOverwriteAbort}, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const std::string into = velmo::test::MakeTempDir("rest");
    velmo::test::WriteFile(into + "/A.nvp", "earlier");
    path = into;
    ui.host.overwriteAnswers.assign(c.answers.begin(), c.answers.end());
    if (c.answers.empty()) data.mWarnOverwrite = 0;
    CHub::mpOSConnect->SetOverwriteFlag();
    Folder folder("Programs");
    for (const char* n : {"A", "B", "C"}) {
      auto* item = new Item(n, n);
      if (std::string(n) == c.arranged) c.arrange(*item);
      folder.AddChild(item);
    }
    folder.SaveNodeAndChildrenTo(&data, 0);
    EXPECT_EQ(CHub::mpOSConnect->RestNotSaved(), c.restNotSaved);
    CHub::mpOSConnect->ClearTransferState();
    EXPECT_EQ(CHub::mpOSConnect->RestNotSaved(), 0) << "forgotten with the operation";
    data.mWarnOverwrite = 1;
  }
  CHub::mpOSConnect->SetOverwriteFlag();
}

// On a file system that ignores case (a memory stick, a network share), two items whose names
// differ only in case would make one file, the later replacing the earlier: the later one is
// numbered instead, and nobody is asked about a file the save itself just wrote. A folder that
// tells case apart keeps every name as it is. The case-blind folder is made by a library
// preloaded into a child that runs this test again.
TEST_F(SaveTest, NamesDifferingOnlyInCaseKeepTheirOwnFilesWhereTheFolderIgnoresCase) {
  const bool inChild = std::getenv("VELMO_TEST_CASE_BLIND_CHILD") != nullptr;
  if (!inChild) {
    EXPECT_TRUE(
        velmo::test::RunTestInChild("SaveTest.NamesDifferingOnlyInCaseKeepTheirOwnFilesWhereTheFolderIgnoresCase",
                                    "VELMO_TEST_CASE_BLIND_CHILD", VELMO_CASE_BLIND_FOLDER)
            .Passed())
        << "the save into a case-blind folder failed";
  }
  const std::string sensitive = dest + "/sensitive";
  const std::string blind = dest + "/blind";
  fs::create_directory(sensitive);
  fs::create_directory(blind);
  if (inChild) {
    setenv("VELMO_CASE_BLIND_FOLDER", blind.c_str(), 1);
    velmo::test::WriteFile(blind + "/Probe", "p");
    ASSERT_TRUE(fs::exists(blind + "/PROBE")) << "the case-blind folder was not preloaded";
    fs::remove(blind + "/Probe");
  }
  const std::pair<const char*, const char*> items[] = {{"Kick", "kick"}, {"KICK", "KICK"}, {"kick", "kick, low"}};
  struct Case {
    std::string folder;
    uchar warn;
    std::vector<std::string> files;  // of the items in turn
  };
  std::vector<Case> cases = {{sensitive, 1, {"Kick.nvp", "KICK.nvp", "kick.nvp"}}};
  if (inChild)
    for (uchar warn : {0, 1}) cases.push_back({blind, warn, {"Kick.nvp", "KICK (2).nvp", "kick (3).nvp"}});
  for (const Case& c : cases) {
    SCOPED_TRACE(c.folder + (c.warn ? ", asking" : ", not asking"));
    std::map<std::string, std::string> expected;
    for (size_t i = 0; i < std::size(items); ++i) expected[c.files[i]] = items[i].second;

    fs::remove_all(c.folder);
    fs::create_directory(c.folder);
    path = c.folder;
    data.mWarnOverwrite = c.warn;
    ui.host.overwriteTexts.clear();
    Folder folder("Drums");
    for (const auto& [name, bytes] : items) folder.AddChild(new Item(name, bytes));
    folder.SaveNodeAndChildrenTo(&data, 0);
    EXPECT_EQ(Entries(c.folder), expected);
    EXPECT_TRUE(ui.host.overwriteTexts.empty());
    EXPECT_TRUE(failed.empty());

    // The names of a disk folder's files, and of a drag's, are kept apart the same way.
    fs::remove_all(c.folder);
    fs::create_directory(c.folder);
    std::vector<std::string> used;
    for (const auto& [name, bytes] : items) {
      const std::string file = velmo::UniqueComponent(std::string(name) + ".nvp", used, c.folder);
      EXPECT_TRUE(SaveWhole(c.folder + "/" + file, [bytes = std::string(bytes)](CFile& f) {
        f.Write(bytes.data(), static_cast<uint32_t>(bytes.size()));
        return true;
      }));
    }
    EXPECT_EQ(Entries(c.folder), expected);
  }
}
