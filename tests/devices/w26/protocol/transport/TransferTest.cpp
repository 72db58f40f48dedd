// Whole items between the unit and the computer: requests byte for byte, blocks and
// acknowledgements, give-up, Esc, a full disk, hostile offsets, and what is left on disk.
#include <sys/stat.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <random>

#include "LinkFixture.h"
#include "devices/common/dialogs/CBusyIndicator.h"
#include "devices/common/dialogs/CProgressBarWnd.h"
#include "TestEnv.h"
#include "WavFiles.h"
#include "framework/CFile.h"
#include "framework/CVelmoException.h"

namespace w26test {
namespace {

using fakew26::BE32;
using fakew26::Header;

Bytes Noise(size_t n, unsigned seed) {
  std::mt19937 gen(seed);
  Bytes b(n);
  for (auto& x : b) x = static_cast<uint8_t>(gen());
  return b;
}

Bytes Slurp(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return Bytes(std::istreambuf_iterator<char>(in), {});
}

class TransferFixture : public LinkFixture {
 protected:
  void SetUp() override {
    LinkFixture::SetUp();
    dir = velmo::test::MakeTempDir("xfer");
  }

  // An item from the unit into `path`; answers the link's result.
  bool Upload(uint32_t kind, uint32_t handle, uint32_t expected, const std::string& path, int32_t extra = 0,
              const char* diskName = nullptr) {
    CFile file;
    EXPECT_TRUE(
        file.Open(path, path.rfind("/dev/", 0) == 0 ? CFile::modeWrite : CFile::modeCreate | CFile::modeReadWrite));
    CVelmoMsg msg;
    msg.SetKind(kind);
    msg.SetItemHandle(handle);
    msg.SetExtra(extra);
    msg.SetDataLen(expected);
    msg.SetData2(const_cast<char*>(diskName));
    msg.SetReply(reinterpret_cast<unsigned char*>(&file));
    const bool ok = link->ReceiveItem(&msg);
    lastStatus = msg.GetStatus();
    return ok;
  }

  // A file to the unit; answers the link's result and leaves the message's fields.
  bool Download(uint32_t kind, std::string path, CNode* target = nullptr, uint32_t handle = 0, int32_t extra = 0) {
    recordPath = std::move(path);
    VelmoDownloadData rec{&recordPath, 0, target, 1, 0};
    CVelmoMsg msg;
    msg.SetKind(kind);
    msg.SetItemHandle(handle);
    msg.SetExtra(extra);
    msg.SetReply(reinterpret_cast<unsigned char*>(&rec));
    const bool ok = link->SendItem(&msg);
    lastStatus = msg.GetStatus();
    lastHandle = msg.GetItemHandle();
    lastExtra = msg.GetExtra();
    return ok;
  }

  std::string dir;
  std::string recordPath;
  uchar lastStatus = 0;
  uint32_t lastHandle = 0;
  int32_t lastExtra = 0;
};

// ---- From the unit ----

TEST_F(TransferFixture, ItemsArriveWholeWithTheirRequests) {
  struct Case {
    uint32_t kind;
    Bytes request;
    uint32_t expected;  // 0: size unknown
  };
  const Bytes data = Noise(40000, 1);  // two full blocks and a short one
  unit.AddItem(0x14, "Piano", 0x0ABCDEF).data = data;
  unit.mSettings = data;
  unit.mKeygroupFile = data;
  unit.mDiskFiles["SONG.MID"] = data;
  Bytes disk = {0x41, 'S', 'O', 'N', 'G', '.', 'M', 'I', 'D', 0x00};
  const Case cases[] = {
      {4, {0x23, 0x00, 0xAB, 0xCD, 0xEF}, 40000},
      {5, {0x21, 0x00, 0xAB, 0xCD, 0xEF}, 40000},
      {6, {0x22, 0x00, 0xAB, 0xCD, 0xEF}, 0},
      {7, {0x24, 0x00, 0xAB, 0xCD, 0xEF}, 40000},
      {9, {0x26, 0x00, 0x00, 0x00, 0x00}, 40000},
      {11, {0x2F, 0x00, 0xAB, 0xCD, 0xEF, 0x07}, 40000},
      {15, disk, 40000},
  };
  for (const Case& c : cases) {
    usb->mWrites.clear();
    unit.mAcks.clear();
    const std::string path = dir + "/item" + std::to_string(c.kind);
    const uint32_t handle = c.kind == 9 ? 0 : 0x0ABCDEF;
    ASSERT_TRUE(Upload(c.kind, handle, c.expected, path, 7, "SONG.MID")) << c.kind;
    EXPECT_EQ(lastStatus, 'D');
    ASSERT_FALSE(usb->mWrites.empty());
    EXPECT_EQ(usb->mWrites[0], c.request) << c.kind;
    EXPECT_EQ(Slurp(path), data) << c.kind;
    EXPECT_EQ(unit.mAcks, (std::vector<uint8_t>{0, 0, 0})) << c.kind;
    EXPECT_EQ(usb->PendingReads(), 0u);
  }
  EXPECT_TRUE(rec.boxes.empty());
  EXPECT_EQ(rec.aborts, 0);
  ASSERT_NE(w26::USBManager::Instance().GetBusyIndicator(), nullptr);
}

// A transfer that does not end well leaves an empty file, answers false and tells the user;
// the link stays up, because the unit ended the exchange in step.
TEST_F(TransferFixture, FailedItemLeavesNoCompleteLookingFile) {
  const Bytes data = Noise(40000, 2);
  unit.AddItem(0x14, "Piano", 0x100).data = data;

  unit.mGiveUpAtBlock = 1;
  EXPECT_FALSE(Upload(6, 0x100, 40000, dir + "/giveup.akp"));
  EXPECT_EQ(lastStatus, 'E');
  EXPECT_TRUE(Slurp(dir + "/giveup.akp").empty());
  EXPECT_EQ(rec.boxes.back(), "Velmo|There was a problem transferring the file giveup.akp");
  EXPECT_EQ(rec.aborts, 0);
  unit.mGiveUpAtBlock.reset();

  // Esc: the block is refused, the unit gives up, the batch is stopped.
  unit.mAcks.clear();
  rec.boxes.clear();
  rec.esc = true;
  EXPECT_FALSE(Upload(6, 0x100, 40000, dir + "/esc.akp"));
  rec.esc = false;
  EXPECT_TRUE(rec.boxes.empty()) << "a cancel by the user is no error";
  EXPECT_EQ(unit.mAcks, (std::vector<uint8_t>{0xFF}));
  EXPECT_TRUE(Slurp(dir + "/esc.akp").empty());
  EXPECT_EQ(rec.aborts, 1);

  // A full disk: the unit is told to stop and the file system's reason is shown.
  unit.mAcks.clear();
  rec.boxes.clear();
  EXPECT_FALSE(Upload(6, 0x100, 40000, "/dev/full"));
  EXPECT_EQ(unit.mAcks, (std::vector<uint8_t>{0xFF}));
  ASSERT_EQ(rec.boxes.size(), 1u);
  EXPECT_EQ(rec.boxes[0].rfind("Velmo|", 0), 0u);
  EXPECT_NE(rec.boxes[0].find("space"), std::string::npos) << rec.boxes[0];
  EXPECT_EQ(rec.aborts, 2);

  EXPECT_FALSE(LinkDead());
  EXPECT_EQ(usb->PendingReads(), 0u);
  EXPECT_TRUE(Upload(6, 0x100, 40000, dir + "/after.akp"));
  EXPECT_EQ(Slurp(dir + "/after.akp"), data);
}

// Headers from the unit are checked against the item before anything is written.
TEST_F(TransferFixture, HostileBlockHeadersEndTheLink) {
  struct Case {
    const char* what;
    std::vector<Bytes> transfers;
  };
  const Case cases[] = {
      {"block beyond the item", {Header(999, 100), Bytes(100, 1)}},
      {"block longer than 16384", {Header(0, 16385), Bytes(16385, 1)}},
      {"short header", {Bytes{0, 0, 0, 0}}},
      {"block shorter than its header", {Header(0, 100), Bytes(50, 1)}},
      {"more blocks than the item", {Header(0, 600), Bytes(600, 1), Header(0, 600), Bytes(600, 1)}},
  };
  for (const Case& c : cases) {
    TearDown();
    rec = Recorded();
    SetUp();
    std::vector<Bytes> transfers = c.transfers;
    usb->SetWriteHandler([transfers](velmo::FakeUsbUnit& u, const uint8_t* d, size_t) {
      if (d[0] == 0x22)
        for (const Bytes& t : transfers) u.PushRead(t);
    });
    const std::string path = dir + "/hostile";
    EXPECT_FALSE(Upload(6, 1, 1000, path)) << c.what;
    EXPECT_TRUE(LinkDead()) << c.what;
    EXPECT_TRUE(Slurp(path).empty()) << c.what;
    EXPECT_EQ(rec.boxes, (std::vector<std::string>{"Velmo|USB error 16 on Unit - it may have been unplugged ?"}))
        << c.what;
  }
}

// A lone "NorV" transfer is the unit saying it is still there; the same bytes inside a block
// are data.
TEST_F(TransferFixture, KeepAliveBetweenBlocksIsDroppedButNotInsideThem) {
  const Bytes data = {'N', 'o', 'r', 'V', 'N', 'o', 'r', 'V'};
  usb->SetWriteHandler([data](velmo::FakeUsbUnit& u, const uint8_t* d, size_t n) {
    if (d[0] == 0x22) {
      u.PushRead(Bytes{'N', 'o', 'r', 'V'});
      u.PushRead(Header(0, 8));
      u.PushRead(Bytes{'N', 'o', 'r', 'V'});
      u.PushRead(data);
    } else if (n == 1) {
      u.PushRead(Bytes{'N', 'o', 'r', 'V'});
      u.PushRead(Header(0, 0));
    }
  });
  EXPECT_TRUE(Upload(6, 1, 8, dir + "/norv"));
  EXPECT_EQ(Slurp(dir + "/norv"), data);
  EXPECT_EQ(usb->PendingReads(), 0u);
}

// ---- To the unit ----

TEST_F(TransferFixture, FileGoesToMemoryAndTheNewHandleComesBack) {
  const Bytes data = Noise(40000, 3);
  velmo::test::WriteFile(dir + "/Piano.nvp", std::string(data.begin(), data.end()));
  unit.mDownloadStatus = 0x05;
  ASSERT_TRUE(Download(13, dir + "/Piano.nvp"));
  EXPECT_EQ(lastStatus, 'D');
  ASSERT_EQ(unit.mReceived.size(), 1u);
  const fakew26::ReceivedFile& got = unit.mReceived[0];
  EXPECT_EQ(got.command, 0x20);
  EXPECT_EQ(got.name, "Piano.nvp");
  EXPECT_EQ(got.size, 40000u);
  EXPECT_EQ(got.data, data);
  Bytes request = {0x20};
  for (uint8_t b : BE32(40000)) request.push_back(b);
  for (char ch : std::string("Piano.nvp")) request.push_back(static_cast<uint8_t>(ch));
  request.push_back(0);
  EXPECT_EQ(usb->mWrites[0], request);
  EXPECT_EQ(unit.mAcks, (std::vector<uint8_t>{0, 0, 0}));
  EXPECT_EQ(lastExtra, 0x05);
  const fakew26::Item* item = nullptr;
  for (const auto& it : unit.mFolders[0x14])
    if (it.name == "Piano") item = &it;
  ASSERT_NE(item, nullptr);
  EXPECT_EQ(lastHandle, item->handle);
  EXPECT_EQ(usb->PendingReads(), 0u);
}

TEST_F(TransferFixture, RequestsByTarget) {
  velmo::test::WriteFile(dir + "/kg1.wkg", "KEYGROUP");
  ASSERT_TRUE(Download(14, dir + "/kg1.wkg", nullptr, 0x1234, 5));
  Bytes kg = {0x2E, 0, 0, 0, 8, 0, 0, 0x12, 0x34, 5};
  for (char ch : std::string("kg1.wkg")) kg.push_back(static_cast<uint8_t>(ch));
  kg.push_back(0);
  EXPECT_EQ(usb->mWrites[0], kg);
  EXPECT_EQ(unit.mReceived.back().data, Bytes({'K', 'E', 'Y', 'G', 'R', 'O', 'U', 'P'}));

  // To a disk drive or folder.
  for (e_VelmoNodeType type : {eNodeExtDrive, eNodeExtFolder}) {
    CNode drive;
    drive.SetNodeType(type);
    usb->mWrites.clear();
    ASSERT_TRUE(Download(13, dir + "/kg1.wkg", &drive));
    EXPECT_EQ(usb->mWrites[0][0], 0x40);
  }

  // A missing .wav goes as its .snd; a long name is cut to 58 characters.
  velmo::test::WriteFile(dir + "/Kick.snd", "SND");
  ASSERT_TRUE(Download(13, dir + "/Kick.WAV"));
  EXPECT_EQ(recordPath, dir + "/Kick.snd");
  EXPECT_EQ(unit.mReceived.back().name, "Kick.snd");
  const std::string longName(66, 'n');
  velmo::test::WriteFile(dir + "/" + longName + ".nvp", "P");
  ASSERT_TRUE(Download(13, dir + "/" + longName + ".nvp"));
  EXPECT_EQ(unit.mReceived.back().name, (longName + ".nvp").substr(0, 58));
  EXPECT_FALSE(LinkDead());
}

TEST_F(TransferFixture, FailuresToTheUnitAreReportedNotSwallowed) {
  // Missing, empty: nothing goes out.
  usb->mWrites.clear();
  EXPECT_FALSE(Download(13, dir + "/none.nvp"));
  EXPECT_EQ(lastStatus, 'F');
  // A missing sample with no ".snd" beside it either is told by the name it was given.
  EXPECT_FALSE(Download(13, dir + "/Gone.wav"));
  EXPECT_EQ(lastStatus, 'F');
  EXPECT_EQ(recordPath, dir + "/Gone.wav");
  velmo::test::WriteFile(dir + "/empty.nvp", "");
  EXPECT_FALSE(Download(13, dir + "/empty.nvp"));
  EXPECT_EQ(lastStatus, 'E');
  EXPECT_TRUE(usb->mWrites.empty());

  // The unit ends with a failure byte.
  velmo::test::WriteFile(dir + "/big.nvp", std::string(40000, 'x'));
  unit.mDownloadEnd = 1;
  EXPECT_FALSE(Download(13, dir + "/big.nvp"));
  EXPECT_EQ(lastStatus, 'E');
  unit.mDownloadEnd = 0;
  EXPECT_EQ(rec.aborts, 0);

  // Esc: the block is refused and the transfer counts as cancelled.
  unit.mAcks.clear();
  rec.esc = true;
  usb->mWrites.clear();
  EXPECT_FALSE(Download(13, dir + "/big.nvp"));
  EXPECT_TRUE(usb->mWrites.empty());  // Esc already down: nothing is started
  rec.esc = false;
  int acks = 0;
  usb->SetWriteHandler([&](velmo::FakeUsbUnit&, const uint8_t* d, size_t n) {
    unit.OnWrite(d, n);
    if (n == 1 && d[0] == 0x00 && ++acks == 1) rec.esc = true;
  });
  EXPECT_FALSE(Download(13, dir + "/big.nvp"));
  rec.esc = false;
  EXPECT_EQ(unit.mAcks, (std::vector<uint8_t>{0x00, 0xFF}));
  EXPECT_EQ(rec.aborts, 2);
  EXPECT_FALSE(LinkDead());
  EXPECT_EQ(usb->PendingReads(), 0u);
}

// A file cut short while the unit reads it: the unit still takes the item and answers with its
// status and handle; that answer is read before the failure is told, so the link stays in step.
TEST_F(TransferFixture, AFileCutShortMidwayFailsAfterTheUnitsAnswerIsRead) {
  const Bytes data = Noise(40000, 4);
  const std::string path = dir + "/Cut.nvp";
  velmo::test::WriteFile(path, std::string(data.begin(), data.end()));
  int requests = 0;
  unit.mOnBlock = [&] {
    if (++requests == 2) std::filesystem::resize_file(path, 20000);
  };
  unit.mIgnoreRefusals = true;
  unit.mDownloadStatus = 0x05;
  EXPECT_FALSE(Download(13, path));
  EXPECT_EQ(lastStatus, 'E');
  EXPECT_EQ(unit.mAcks, (std::vector<uint8_t>{0x00, 0xFF, 0xFF}));
  ASSERT_EQ(unit.mReceived.size(), 1u);
  EXPECT_EQ(Bytes(unit.mReceived[0].data.begin(), unit.mReceived[0].data.begin() + 20000),
            Bytes(data.begin(), data.begin() + 20000));
  EXPECT_EQ(std::count_if(rec.boxes.begin(), rec.boxes.end(),
                          [](const std::string& b) { return b.find("could not be read") != std::string::npos; }),
            1);
  EXPECT_EQ(usb->PendingReads(), 0u);

  auto next = Request(NameRequest());
  link->SendMessage(next.get());
  EXPECT_EQ(next->GetStatus(), 'R');
  EXPECT_EQ(ReplyOf(*next), unit.Answer(NameRequest()));
  EXPECT_FALSE(LinkDead());
}

// A file cut short while it goes to the unit's memory or to its disk, with a unit that takes
// the refusal and ends the transfer with a failure byte: the user is told the file could not
// be read, not that the sampler did not take it, and the link stays in step.
TEST_F(TransferFixture, AFileCutShortMidwayIsToldAsUnreadableWhenTheUnitEndsOnTheRefusal) {
  const Bytes data = Noise(40000, 5);
  const std::string path = dir + "/Cut.nvp";
  for (const bool toDisk : {false, true}) {
    SCOPED_TRACE(toDisk ? "to a disk" : "to memory");
    velmo::test::WriteFile(path, std::string(data.begin(), data.end()));
    int requests = 0;
    unit.mOnBlock = [&] {
      if (++requests == 2) std::filesystem::resize_file(path, 20000);
    };
    rec.boxes.clear();
    unit.mAcks.clear();
    CNode drive;
    drive.SetNodeType(eNodeExtDrive);
    EXPECT_FALSE(Download(13, path, toDisk ? &drive : nullptr));
    EXPECT_EQ(lastStatus, 'E');
    EXPECT_EQ(unit.mAcks, (std::vector<uint8_t>{0x00, 0xFF}));
    EXPECT_TRUE(unit.mReceived.empty());
    EXPECT_EQ(std::count(rec.boxes.begin(), rec.boxes.end(), "Velmo|The file could not be read."), 1);
    EXPECT_EQ(usb->PendingReads(), 0u);
    auto next = Request(NameRequest());
    link->SendMessage(next.get());
    EXPECT_EQ(next->GetStatus(), 'R');
    EXPECT_FALSE(LinkDead());
  }
}

// A damaged sample file is refused before anything goes to the unit's memory, with its reason
// after the file's name; a format the unit does not play goes to the unit, which refuses it
// itself, and that failure says why too.
TEST_F(TransferFixture, DamagedSamplesAreRefusedTheUnitJudgesTheFormat) {
  const struct {
    const char* name;
    std::string bytes;
    const char* box;
  } refused[] = {
      {"noise.wav", std::string(500, '\x33'), "Velmo|noise.wav was not sent to the sampler: it is not a WAV file."},
      {"cut.wav", velmo::test::WavBytes(1000).substr(0, 900),
       "Velmo|cut.wav was not sent to the sampler: its sample data runs past the end of the file."},
      {"empty.nvp", "", "Velmo|The file is empty."},
  };
  // What stands under a sample's name but is no file is told as unreadable, not as missing:
  // a pipe (which must not block the program), a folder, a loop of links.
  ASSERT_EQ(::mkfifo((dir + "/pipe.wav").c_str(), 0644), 0);
  std::filesystem::create_directory(dir + "/folder.wav");
  std::filesystem::create_symlink(dir + "/loop.wav", dir + "/loop.wav");
  const struct {
    const char* name;
    const char* box;
  } unreadable[] = {
      {"pipe.wav", "Velmo|The file could not be read: Not a regular file."},
      {"folder.wav", "Velmo|The file could not be read: Is a directory."},
      {"loop.wav", "Velmo|The file could not be read: Too many levels of symbolic links."},
  };
  for (const auto& c : unreadable) {
    SCOPED_TRACE(c.name);
    rec.boxes.clear();
    usb->mWrites.clear();
    EXPECT_FALSE(Download(13, dir + "/" + c.name));
    EXPECT_TRUE(usb->mWrites.empty());
    ASSERT_FALSE(rec.boxes.empty());
    EXPECT_EQ(rec.boxes.front(), c.box);
  }
  for (const auto& c : refused) {
    SCOPED_TRACE(c.name);
    rec.boxes.clear();
    usb->mWrites.clear();
    velmo::test::WriteFile(dir + "/" + c.name, c.bytes);
    EXPECT_FALSE(Download(13, dir + "/" + c.name));
    EXPECT_EQ(lastStatus, 'E');
    EXPECT_TRUE(usb->mWrites.empty());
    // The closest reason comes first (without a hub each one is a box of its own).
    ASSERT_FALSE(rec.boxes.empty());
    EXPECT_EQ(rec.boxes.front(), c.box);
  }
  std::string floating = velmo::test::WavBytes(1000, 1, 44100, 32, true);
  floating[20] = 3;  // IEEE float
  const struct {
    const char* name;
    std::string bytes;
    const char* unitsReason;
  } unplayable[] = {
      {"six.WAV", velmo::test::WavBytes(100, 6, 44100, 16, true), "six.WAV: 6 channels"},
      {"float.wav", floating, "float.wav: samples not in whole-number PCM"},
      {"three.wav", velmo::test::WavBytes(1000, 3, 8000, 16, true), "three.wav: 3 channels"},
      {"fast.wav", velmo::test::WavBytes(100, 1, 192000, 16, true), "fast.wav: a sample rate of 192000 Hz"},
  };
  for (const auto& c : unplayable) {
    SCOPED_TRACE(c.name);
    rec.boxes.clear();
    unit.mRefusals.clear();
    unit.mReceived.clear();
    velmo::test::WriteFile(dir + "/" + c.name, c.bytes);
    EXPECT_FALSE(Download(13, dir + "/" + c.name));
    EXPECT_EQ(lastStatus, 'E');
    // The unit was sent the whole file and refused it.
    ASSERT_EQ(unit.mReceived.size(), 1u);
    EXPECT_EQ(unit.mReceived[0].data, Bytes(c.bytes.begin(), c.bytes.end()));
    EXPECT_EQ(unit.mRefusals, std::vector<std::string>{c.unitsReason});
    EXPECT_EQ(rec.boxes, (std::vector<std::string>{"Velmo|The sampler did not take the whole file."}));
  }
  // A sample the unit takes goes out whole.
  const std::string good = velmo::test::WavBytes(1000, 2, 96000, 24, true);
  velmo::test::WriteFile(dir + "/good.wav", good);
  unit.mRefusals.clear();
  ASSERT_TRUE(Download(13, dir + "/good.wav"));
  EXPECT_EQ(unit.mReceived.back().name, "good.wav");
  EXPECT_TRUE(unit.mRefusals.empty());
  EXPECT_FALSE(LinkDead());
}

// A copy onto a disk is a file like any other: bytes named ".wav" go as they are, the popup
// counting bytes.
TEST_F(TransferFixture, DiskCopyOfAnyWavNamedFileGoesByteForByte) {
  std::string noise(20000, '\0');
  for (size_t i = 0; i < noise.size(); ++i) noise[i] = static_cast<char>((i * 2654435761u) >> 13);
  velmo::test::WriteFile(dir + "/noise.wav", noise);
  for (e_VelmoNodeType type : {eNodeExtDrive, eNodeExtFolder}) {
    CNode disk;
    disk.SetNodeType(type);
    usb->mWrites.clear();
    ASSERT_TRUE(Download(13, dir + "/noise.wav", &disk));
    EXPECT_EQ(usb->mWrites[0][0], 0x40);
    EXPECT_EQ(unit.mReceived.back().data, Bytes(noise.begin(), noise.end()));
  }
  EXPECT_TRUE(rec.boxes.empty());
}

// A file longer than the request's 32-bit size can tell is refused before a byte goes out,
// to memory and to a disk alike (where no sample check stands in the way): sent, its size
// would reach the unit cut to its low 32 bits. The files are sparse: they take no disk space.
TEST_F(TransferFixture, FilesBeyondThe32BitSizeAreRefusedBeforeAnythingIsSent) {
  CNode disk;
  disk.SetNodeType(eNodeExtFolder);
  for (const std::string& path : velmo::test::FilesBeyondThe32BitSize(dir)) {
    for (CNode* target : {static_cast<CNode*>(nullptr), &disk}) {
      SCOPED_TRACE(path + (target ? " to a disk" : " to memory"));
      rec.boxes.clear();
      usb->mWrites.clear();
      EXPECT_FALSE(Download(13, path, target));
      EXPECT_EQ(lastStatus, 'E');
      EXPECT_TRUE(usb->mWrites.empty());
      // The closest reason comes first (without a hub each one is a box of its own).
      ASSERT_FALSE(rec.boxes.empty());
      EXPECT_EQ(rec.boxes.front(), "Velmo|The file is too large for the sampler.");
    }
  }
  EXPECT_FALSE(LinkDead());
}

// A sample on its way shows its length and how many of its frames went, from the one check of
// its header; the unit still gets every byte of the file, the chunk after the data included.
TEST_F(TransferFixture, SampleProgressShowsItsLengthAndFrames) {
  // Mono 16-bit, 1000 frames at 8000 Hz: header 44 bytes, sample data 2000, a 2000-byte chunk
  // after it; the unit asks for it in four blocks of 1011 bytes.
  const std::string take = velmo::test::WithChunkAfterData(velmo::test::WavBytes(1000, 1, 8000, 16, true), 2000);
  ASSERT_EQ(take.size(), 4044u);
  velmo::test::WriteFile(dir + "/Take.wav", take);
  velmo::test::WriteFile(dir + "/Take.nvp", take);
  unit.mBlockSize = 1011;
  w26::CBusyDlg* dlg = nullptr;
  std::vector<int> bar;  // the file bar as each block is asked for, and at the end
  std::vector<std::string> status;
  unit.mOnBlock = [&] {
    dlg = w26::USBManager::Instance().GetBusyIndicator()->GetDlg();
    ASSERT_NE(dlg, nullptr);
    bar.push_back(dlg->FileBar()->GetPos());
    status.push_back(dlg->GetStatusText());
  };
  ASSERT_TRUE(Download(13, dir + "/Take.wav", device));
  EXPECT_EQ(unit.mReceived.back().data, Bytes(take.begin(), take.end()));
  // After 1011 bytes: 967 of the sample's 2000, 483 frames (a byte count would show 25 %);
  // after 2022: 989 frames; the chunk after the data adds nothing.
  EXPECT_EQ(bar, (std::vector<int>{0, 48, 98, 100, 100}));
  EXPECT_EQ(status.front(), "PC -> Unit : Take.wav (0.125 s)\n ");
  EXPECT_EQ(dlg->FileBar()->GetPos(), 100);

  // Any other file shows the share of its bytes, and its name alone.
  bar.clear();
  status.clear();
  ASSERT_TRUE(Download(13, dir + "/Take.nvp"));
  EXPECT_EQ(bar, (std::vector<int>{0, 25, 50, 75, 100}));
  EXPECT_EQ(status.front(), "PC -> sampler : Take.nvp\n ");
  EXPECT_TRUE(rec.boxes.empty());
}

TEST_F(TransferFixture, RequestOutsideTheFileIsRefused) {
  velmo::test::WriteFile(dir + "/small.nvp", std::string(1000, 'x'));
  usb->SetWriteHandler([](velmo::FakeUsbUnit& u, const uint8_t* d, size_t) {
    if (d[0] == 0x20) u.PushRead(Header(900, 200));
  });
  EXPECT_FALSE(Download(13, dir + "/small.nvp"));
  EXPECT_EQ(lastStatus, 'E');
  // No byte of data went out.
  EXPECT_EQ(usb->mWrites.size(), 1u);
}

}  // namespace
}  // namespace w26test
