// Loading files of the computer into the unit's memory: what goes over the link, what the
// user is asked, what a failure looks like; and finding memory items by kind and name.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>

#include "model/CFolderNode.h"
#include "model/CMemItem.h"
#include "DeviceFixture.h"
#include "framework/CVelmoException.h"
#include "TestEnv.h"
#include "WavFiles.h"

namespace w26test {
namespace {

class LoadsTest : public DeviceFixture {
 protected:
  void Open() {
    ASSERT_NE(Start(), nullptr);
    ASSERT_EQ(device->Expand(1), 1);
    programs = device->GetFolderNodeFromType(eNodeProgramsFolder);
    samples = device->GetFolderNodeFromType(eNodeSamplesFolder);
    ASSERT_NE(programs, nullptr);
    ASSERT_NE(samples, nullptr);
    dir = velmo::test::MakeTempDir("loads");
  }
  // A file in the test folder holding `size` bytes of a pattern; its path.
  // A file of `size` bytes that count up in sevens; a sample file gets a WAV header over them.
  std::string File(const std::string& name, size_t size) {
    std::string bytes(size, '\0');
    for (size_t i = 0; i < size; ++i) bytes[i] = static_cast<char>((i * 7 + 3) & 0xFF);
    if (size >= 44 && name.size() > 4 &&
        (name.substr(name.size() - 4) == ".wav" || name.substr(name.size() - 4) == ".WAV"))
      bytes.replace(0, 44, velmo::test::WavOfDataBytes(static_cast<uint32_t>(size - 44)).substr(0, 44));
    const std::string path = dir + "/" + name;
    velmo::test::WriteFile(path, bytes);
    return path;
  }
  uchar Load(std::string path, CNode* into, uchar deps = 0, uchar mark = 0) {
    loadPath = std::move(path);
    load = VelmoDownloadData{};
    load.mpPath = &loadPath;
    load.mpDevice = into;
    return device->LoadFile(&load, deps, mark);
  }
  size_t Failures() const { return std::count(callbacks.begin(), callbacks.end(), eCBTransferFailed); }

  w26::CFolderNode* programs = nullptr;
  w26::CFolderNode* samples = nullptr;
  std::string dir, loadPath;
  VelmoDownloadData load;
};

TEST_F(LoadsTest, FileGoesToTheUnitByteForByteAfterItsRequest) {
  Open();
  const std::string path = File("Organ.nvp", 40000);  // more than one block of the unit
  const size_t writes = unit.mRawWrites.size();
  ASSERT_EQ(Load(path, programs), 1);
  ASSERT_EQ(unit.mReceived.size(), 1u);
  const fakew26::ReceivedFile& r = unit.mReceived[0];
  EXPECT_EQ(r.command, 0x20);
  EXPECT_EQ(r.name, "Organ.nvp");
  ASSERT_EQ(r.size, 40000u);
  const std::string bytes(r.data.begin(), r.data.end());
  std::string expect(40000, '\0');
  for (size_t i = 0; i < expect.size(); ++i) expect[i] = static_cast<char>((i * 7 + 3) & 0xFF);
  EXPECT_TRUE(bytes == expect);
  // The request: command, size big-endian, the bare file name ended by 0.
  ASSERT_GT(unit.mRawWrites.size(), writes);
  const Bytes want{0x20, 0x00, 0x00, 0x9C, 0x40, 'O', 'r', 'g', 'a', 'n', '.', 'n', 'v', 'p', 0x00};
  EXPECT_EQ(unit.mRawWrites[writes], want);
  EXPECT_EQ(Failures(), 0u);
}

// Nobody is asked to replace an item with a file that is there but cannot be sent: its load
// fails at once, with nothing sent, and the item stays. A file that is not there at all (a
// sample a program names, missing beside it) is asked about as ever.
TEST_F(LoadsTest, AFileThatCannotBeSentIsNotAskedAbout) {
  Open();
  std::filesystem::create_directories(dir + "/folder/Bass.nvp");
  const struct {
    std::string path;
    bool asked;
  } cases[] = {{File("Bass.nvp", 0), false}, {dir + "/folder/Bass.nvp", false}, {dir + "/gone/Bass.nvp", true}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.path);
    ui.host.overwriteTexts.clear();
    ui.host.overwriteAnswers = {COSHost::kOverwriteYes};
    const size_t writes = unit.mRawWrites.size(), before = Failures();
    EXPECT_EQ(Load(c.path, programs, 0, 1), 0);
    EXPECT_EQ(ui.host.overwriteTexts.size(), c.asked ? 1u : 0u);
    EXPECT_EQ(unit.mRawWrites.size(), writes);
    EXPECT_EQ(Failures(), before + 1);
  }
}

TEST_F(LoadsTest, FailedTransfersAreReportedAndNeverCountAsLoaded) {
  Open();
  struct Case {
    const char* what;
    bool present;
    uint8_t end;
  } cases[] = {{"unit ends the transfer with a failure byte", true, 1}, {"file missing", false, 0}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    unit.mDownloadEnd = c.end;
    const std::string path = c.present ? File("Lead.nvp", 500) : dir + "/Gone.nvp";
    const size_t before = Failures();
    EXPECT_EQ(Load(path, programs), 0);
    EXPECT_EQ(Failures(), before + 1);
  }
  unit.mDownloadEnd = 0;
  // An empty file is not sent at all.
  const size_t received = unit.mReceived.size();
  EXPECT_EQ(Load(File("Empty.wav", 0), samples), 0);
  EXPECT_EQ(unit.mReceived.size(), received);
}

// A unit that goes away while a file goes to it: the link's own box names the USB error, and
// the file is told as not taken whole, not as a failed read from the unit.
TEST_F(LoadsTest, AFileToAUnitThatGoesAwayIsToldAsNotTakenWhole) {
  Open();
  const std::string path = File("Organ.nvp", 40000);
  usb->SetWriteHandler([this](velmo::FakeUsbUnit& u, const uint8_t* d, size_t n) {
    unit.OnWrite(d, n);
    if (n > 0 && d[0] == 0x20) u.mGone = true;  // unplugged once the request went
  });
  EXPECT_THROW(Load(path, programs), CVelmoException);
  ASSERT_EQ(ui.host.boxes.size(), 1u);
  EXPECT_EQ(ui.host.boxes[0].text, "USB error 16 on " + device->GetName() + " - it may have been unplugged ?");
  EXPECT_EQ(CHub::mpOSConnect->TakeTransferError(), "The sampler did not take the whole file.");
}

TEST_F(LoadsTest, EveryKindGoesToTheUnitOnlyANamelessFileIsNot) {
  Open();
  // Settings, scenes and files without an extension are the unit's to judge.
  for (const char* name : {"notes.txt", "README", "scene.asc", "Setup.set", "LOUD.WAV"}) {
    SCOPED_TRACE(name);
    const size_t received = unit.mReceived.size();
    EXPECT_EQ(Load(File(name, 100), programs), 1);
    ASSERT_EQ(unit.mReceived.size(), received + 1);
    EXPECT_EQ(unit.mReceived.back().name, name);
    EXPECT_EQ(unit.mReceived.back().command, 0x20);
  }
  // A file whose name is nothing but an extension would make an item without a name.
  const size_t writes = unit.mRawWrites.size(), before = Failures();
  EXPECT_EQ(Load(File(".nvp", 100), programs), 0);
  EXPECT_EQ(unit.mRawWrites.size(), writes);
  EXPECT_EQ(Failures(), before + 1);
}

TEST_F(LoadsTest, ItemAlreadyInMemoryAsksOnlyWhenItExistedBeforeTheBatch) {
  Open();
  const std::string bass = File("Bass.nvp", 300);
  // Nothing marked: the program in memory stays and nobody is asked.
  EXPECT_EQ(Load(bass, programs), 0);
  EXPECT_TRUE(ui.host.overwriteTexts.empty());
  EXPECT_TRUE(unit.mReceived.empty());

  // Marked: the user is asked; "No" keeps it, "Yes" sends the file.
  ui.host.overwriteAnswers = {COSHost::kOverwriteNo, COSHost::kOverwriteYes};
  EXPECT_EQ(Load(bass, programs, 0, 1), 0);
  ASSERT_EQ(ui.host.overwriteTexts.size(), 1u);
  EXPECT_EQ(ui.host.overwriteTexts[0], "Do you want to overwrite: Bass.nvp ?");
  EXPECT_TRUE(unit.mReceived.empty());
  EXPECT_EQ(Load(bass, programs, 0, 1), 1);
  EXPECT_EQ(unit.mReceived.size(), 1u);
  // The marks are cleared after each load.
  for (CNode* n = programs->GetChild(); n; n = n->GetSibling()) EXPECT_EQ(n->DidExistBeforeLoad(), 0) << n->GetName();
  EXPECT_EQ(Failures(), 0u);
}

// The link sends at most 58 characters of a file's name and the unit names the item from
// them: a longer name replaces the item of the cut name, so that item is the one asked about.
TEST_F(LoadsTest, AFileNameLongerThanTheLinkSendsIsAskedAboutAsTheItemItReplaces) {
  Open();
  const std::string kept(58, 'L');
  CNode* item = Child(programs, "Bass");
  ASSERT_NE(item, nullptr);
  item->SetName(kept);
  struct Row {
    std::string file;
    bool asked;
  };
  const Row rows[] = {
      {kept + ".nvp", true},                   // the extension is what the cut takes off
      {kept + "Extra Take.nvp", true},         // so is the rest of the name
      {std::string(57, 'L') + ".nvp", false},  // the item would be named by 57 letters
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.file);
    ui.host.overwriteTexts.clear();
    ui.host.overwriteAnswers = {COSHost::kOverwriteNo};
    const size_t received = unit.mReceived.size();
    Load(File(row.file, 300), programs, 0, 1);
    if (row.asked) {
      ASSERT_EQ(ui.host.overwriteTexts.size(), 1u);
      EXPECT_EQ(ui.host.overwriteTexts[0], "Do you want to overwrite: " + row.file + " ?");
      EXPECT_EQ(unit.mReceived.size(), received);  // "No" keeps the unit's item
    } else {
      EXPECT_TRUE(ui.host.overwriteTexts.empty());
      ASSERT_EQ(unit.mReceived.size(), received + 1);
      EXPECT_EQ(unit.mReceived.back().name, row.file.substr(0, 58));
    }
  }
}

TEST_F(LoadsTest, MidiFileKeptUnderItsFileNameIsAskedAboutBeforeItIsReplaced) {
  Open();
  w26::CFolderNode* midi = device->GetFolderNodeFromType(eNodeMidiFilesFolder);
  ASSERT_NE(midi, nullptr);
  ASSERT_NE(Child(midi, "Song.mid"), nullptr);  // the unit names a MIDI file with its extension
  const std::string song = File("Song.mid", 120);
  ui.host.overwriteAnswers = {COSHost::kOverwriteNo, COSHost::kOverwriteYes};
  EXPECT_EQ(Load(song, midi), 0);
  ASSERT_EQ(ui.host.overwriteTexts.size(), 1u);
  EXPECT_EQ(ui.host.overwriteTexts[0], "Do you want to overwrite: Song.mid ?");
  EXPECT_TRUE(unit.mReceived.empty());
  EXPECT_EQ(Load(song, midi), 1);
  ASSERT_EQ(unit.mReceived.size(), 1u);
  EXPECT_EQ(unit.mReceived[0].name, "Song.mid");
  // A new MIDI file goes without a question.
  EXPECT_EQ(Load(File("Other.mid", 120), midi), 1);
  EXPECT_EQ(ui.host.overwriteTexts.size(), 2u);
  EXPECT_EQ(Failures(), 0u);
}

TEST_F(LoadsTest, AbortStopsTheRestOfTheBatch) {
  Open();
  ui.host.overwriteAnswers = {COSHost::kOverwriteAbort};
  EXPECT_EQ(Load(File("Piano.nvp", 200), programs, 0, 1), 0);
  EXPECT_EQ(Load(File("New.nvp", 200), programs, 0, 1), 0);
  EXPECT_TRUE(unit.mReceived.empty());
  EXPECT_EQ(ui.host.overwriteTexts.size(), 1u);
  CHub::mpOSConnect->SetOverwriteFlag();  // the next batch starts afresh
  EXPECT_EQ(Load(File("New.nvp", 200), programs, 0, 1), 1);
}

TEST_F(LoadsTest, MarksComeOffWhenTheTransferFails) {
  Open();
  unit.mDownloadEnd = 1;
  EXPECT_EQ(Load(File("Kick.wav", 100), samples, 0, 1), 0);  // asked (existed), then failed
  for (w26::CFolderNode* f : {programs, samples})
    for (CNode* n = f->GetChild(); n; n = n->GetSibling()) EXPECT_EQ(n->DidExistBeforeLoad(), 0) << n->GetName();
}

TEST_F(LoadsTest, LoadWithDependantsReadsTheFolderAgainAndFindsTheNewItem) {
  Open();
  unit.mDownloadStatus = w26::CW26Device::eMemItemProgram;  // the kind the unit reports
  ASSERT_EQ(Load(File("Choir.nvp", 100), programs, 1, 0), 1);
  EXPECT_NE(Child(programs, "Choir"), nullptr);
}

TEST_F(LoadsTest, LookupsByKindAndName) {
  Open();
  using D = w26::CW26Device;
  EXPECT_EQ(device->GetFolderNodeFromItemType(D::eMemItemSample), samples);
  EXPECT_EQ(device->GetFolderNodeFromItemType(D::eMemItemProgram), programs);
  EXPECT_EQ(device->GetFolderNodeFromItemType(D::eMemItemMulti), device->GetFolderNodeFromType(eNodeMultisFolder));
  EXPECT_EQ(device->GetFolderNodeFromItemType(D::eMemItemMidiFile),
            device->GetFolderNodeFromType(eNodeMidiFilesFolder));
  EXPECT_EQ(device->GetFolderNodeFromItemType(0), nullptr);
  EXPECT_EQ(device->GetFolderNodeFromItemType(9), nullptr);

  EXPECT_EQ(device->IsItemInMemory("Kick", eNodeSample), 1);
  EXPECT_EQ(device->IsItemInMemory("Kick", eNodeProgram), 0);
  EXPECT_EQ(device->IsItemInMemory("Multi One", eNodeMulti), 1);
  EXPECT_EQ(device->IsItemInMemory("Piano", eNodeProgramsFolder), 1);  // a folder type as such
  EXPECT_EQ(device->GetItemDisplayString("Snare", eNodeSample), "Snare");
  EXPECT_EQ(device->GetItemDisplayString("Clap", eNodeSample), "?Clap");
  EXPECT_EQ(device->CheckProgramExists("Strings"), 1);
  EXPECT_EQ(device->CheckProgramExists("strings"), 0);
}

}  // namespace
}  // namespace w26test

namespace w26test {
namespace {

// Older-protocol frames of section 0x10 with that operation (F0 47 5E 20 idx idx sec op ...).
size_t DiskFrames(const fakew26::FakeW26Unit& unit, uint8_t op, size_t from = 0) {
  size_t n = 0;
  for (size_t i = from; i < unit.mFrames.size(); ++i) {
    const Bytes& f = unit.mFrames[i];
    if (f.size() > 8 && f[1] == 0x47 && f[2] == 0x5E && f[6] == 0x10 && f[7] == op) ++n;
  }
  return n;
}

TEST_F(DeviceFixture, ScanDisksAsksTheUnitToRebuildAndScansAfterItReportsTheChange) {
  ASSERT_NE(Start(), nullptr);
  ASSERT_EQ(device->Expand(1), 1);
  const size_t from = unit.mFrames.size();
  device->OnMenuCommand(1);  // "Scan disks"
  EXPECT_EQ(DiskFrames(unit, 0x01, from), 1u);
  EXPECT_EQ(DiskFrames(unit, 0x04, from), 0u);  // nothing read back yet
  unit.mPollWords = {0x10000, 0x0};
  device->CheckRefresh();
  EXPECT_EQ(DiskFrames(unit, 0x04, from), 0u);
  device->CheckRefresh();  // the quiet poll after the change
  EXPECT_EQ(DiskFrames(unit, 0x04, from), 1u);
  EXPECT_EQ(DiskFrames(unit, 0x05, from), 1u);
  EXPECT_NE(Child(device, "Hard Disk"), nullptr);
}

}  // namespace
}  // namespace w26test

#include "disks/CExtDrive.h"

namespace w26test {
namespace {

TEST_F(DeviceFixture, DriveRunIsTakenOffTheDeviceAndDrivesFoundByHandle) {
  unit.mDrives.push_back(fakew26::Drive{7, 3, 1, 1, 1, "Card", {}});
  ASSERT_NE(Start(), nullptr);
  ASSERT_EQ(device->Expand(1), 1);
  ASSERT_EQ(Names(device), (std::vector<std::string>{"Memory", "Hard Disk", "Card"}));
  w26::CExtDrive* list = device->ExtractDiskList();
  ASSERT_NE(list, nullptr);
  EXPECT_EQ(Names(device), (std::vector<std::string>{"Memory"}));
  EXPECT_EQ(device->ExtractDiskList(), nullptr);  // none left
  ASSERT_NE(list->GetSibling(), nullptr);         // the drives stay linked to each other

  EXPECT_EQ(w26::CW26Device::ExtractDiskByHandle(99, &list), nullptr);
  w26::CExtDrive* first = list;
  w26::CExtDrive* card = w26::CW26Device::ExtractDiskByHandle(7, &list);
  ASSERT_NE(card, nullptr);
  EXPECT_EQ(card->GetName(), "Card");
  EXPECT_EQ(card->GetSibling(), nullptr);
  EXPECT_EQ(list, first);
  w26::CExtDrive* disk = w26::CW26Device::ExtractDiskByHandle(first->GetDriveHandle(), &list);
  EXPECT_EQ(disk, first);  // the head moves on
  EXPECT_EQ(list, nullptr);
  EXPECT_EQ(w26::CW26Device::ExtractDiskByHandle(7, nullptr), nullptr);
  delete card;
  delete disk;
}

}  // namespace
}  // namespace w26test

namespace w26test {
namespace {

TEST_F(LoadsTest, KeptItemStillLoadsWhatItDependsOnFromTheFilesFolder) {
  // The first multi plays Piano and Strings; only Strings is in memory.
  auto& progs = unit.mFolders[0x14];
  progs.erase(std::remove_if(progs.begin(), progs.end(), [](const fakew26::Item& i) { return i.name == "Piano"; }),
              progs.end());
  Open();
  const std::string multi = File("Multi One.nvm", 100);
  File("Piano.nvp", 700);
  File("Strings.nvp", 700);
  ui.host.overwriteAnswers = {COSHost::kOverwriteNo};
  EXPECT_EQ(Load(multi, device->GetFolderNodeFromType(eNodeMultisFolder), 1, 0), 0);  // the multi stays
  ASSERT_EQ(ui.host.overwriteTexts.size(), 1u);
  EXPECT_EQ(ui.host.overwriteTexts[0], "Do you want to overwrite: Multi One.nvm ?");
  // Its missing program came from the multi file's folder; the one in memory was not sent.
  ASSERT_EQ(unit.mReceived.size(), 1u);
  EXPECT_EQ(unit.mReceived[0].name, "Piano.nvp");
  EXPECT_EQ(unit.mReceived[0].size, 700u);
}

}  // namespace
}  // namespace w26test

#include "model/CMemMltFolder.h"
#include "model/CProgram.h"

namespace w26test {
namespace {

TEST_F(LoadsTest, ProgramAuditionsAloneWithoutACurrentMulti) {
  Open();
  auto* multis = dynamic_cast<w26::CMemMltFolder*>(device->GetFolderNodeFromType(eNodeMultisFolder));
  ASSERT_NE(multis, nullptr);
  ASSERT_EQ(multis->GetCurrentMulti(), nullptr);
  auto* piano = dynamic_cast<w26::CProgram*>(Child(programs, "Piano"));
  ASSERT_NE(piano, nullptr);
  const size_t writes = usb->mWrites.size();
  device->AuditionProgramInCurrentMulti(piano, 60, 100);
  std::vector<Bytes> sent(usb->mWrites.begin() + long(writes), usb->mWrites.end());
  EXPECT_EQ(sent, (std::vector<Bytes>{{0x10, 0x05, 0x00, 0x00, 0x90, 60, 100, 0x00}}));
  device->AuditionProgramInCurrentMulti(nullptr, 60, 100);  // nothing to play
  EXPECT_EQ(usb->mWrites.size(), writes + 1);
}

}  // namespace
}  // namespace w26test
