// Items between the older family's unit and the computer through the link and the manager:
// the request bytes, the chunk protocol both ways, and what a failed file, Esc, a hostile unit
// or a unit that only says it is alive do to a transfer.
#include <sys/stat.h>
#include <unistd.h>

#include <QImage>
#include <QPalette>
#include <algorithm>
#include <cstring>
#include <filesystem>

#include "framework/CFile.h"
#include "framework/CSaveFile.h"
#include "framework/CVelmoException.h"
#include "K34TransportFixture.h"
#include "TestEnv.h"
#include "WavFiles.h"
#include "devices/common/dialogs/CBusyIndicator.h"
#include "devices/common/dialogs/CProgressBarWnd.h"
#include "devices/common/protocol/CStopwatch.h"
#include "platform/DrawTypes.h"

using namespace k34test;

namespace {

class TransferTest : public TransportTest {
 protected:
  void SetUp() override {
    TransportTest::SetUp();
    dir = velmo::test::MakeTempDir("k34x");
  }
  void TearDown() override {
    k34::CStopwatch::SetClock(nullptr);
    TransportTest::TearDown();
  }
  // Asks the unit for an item into `file`; the message's status tells the result.
  uchar Receive(CFile& file, uint32_t kind, uint16_t item, uint32_t expected = 0) {
    CVelmoMsg msg(dev, 80, 0);
    msg.SetKind(kind);
    msg.SetItemHandle(item);
    msg.SetDataLen(expected);
    msg.SetData2(dev);
    msg.SetReply(reinterpret_cast<unsigned char*>(&file));
    dev->SendIOMessage(&msg, 0);
    return msg.GetStatus();
  }
  // Sends a computer file; `target` picks memory or a disk.
  uchar Send(const std::string& path, CNode* target = nullptr) {
    std::string p = path;
    VelmoDownloadData data;
    data.mpPath = &p;
    data.mpDevice = target ? target : dev;
    CVelmoMsg msg(dev, 80, 0);
    msg.SetKind(13);
    msg.SetReply(reinterpret_cast<unsigned char*>(&data));
    dev->SendIOMessage(&msg, 0);
    return msg.GetStatus();
  }
  std::string MakeFile(const std::string& name, const Bytes& bytes) {
    const std::string path = dir + "/" + name;
    velmo::test::WriteFile(path, std::string(bytes.begin(), bytes.end()));
    return path;
  }
  Bytes FileBytes(const std::string& path) {
    const std::string s = velmo::test::ReadFile(path);
    return Bytes(s.begin(), s.end());
  }
  std::string dir;
};

// A file that fails every write after the first `good` bytes, like a full disk.
class FailingFile : public CFile {
 public:
  uint32_t good = 0;
  uint32_t written = 0;
  void Write(const void* buffer, uint32_t count) override {
    if (written + count > good) throw CFileException(GetFilePath(), 28, "No space left on device");
    CFile::Write(buffer, count);
    written += count;
  }
};

// ---- From the unit ----

TEST_F(TransferTest, RequestBytesOfEveryKind) {
  const std::pair<uint32_t, uint8_t> kinds[] = {{4, 0x25}, {5, 0x21}, {6, 0x23},  {7, 0x29},
                                                {8, 0x27}, {9, 0x2B}, {10, 0x2D}, {15, 0x41}};
  for (const auto& [kind, request] : kinds) {
    SCOPED_TRACE(kind);
    unit->mItems[{request, 0x0102}] = Pattern(100, kind);
    CFile file;
    ASSERT_TRUE(file.Open(dir + "/k" + std::to_string(kind), CFile::modeCreate | CFile::modeReadWrite));
    unit->ClearRecord();
    EXPECT_EQ(Receive(file, kind, 0x0102), 'D');
    file.Close();
    ASSERT_FALSE(unit->RawCommands().empty());
    EXPECT_EQ(unit->RawCommands()[0], (Bytes{request, 0x01, 0x02}));
    EXPECT_EQ(FileBytes(dir + "/k" + std::to_string(kind)), Pattern(100, kind));
  }
  // Other kinds are not transfers.
  CFile file;
  ASSERT_TRUE(file.Open(dir + "/k11", CFile::modeCreate | CFile::modeReadWrite));
  unit->ClearRecord();
  EXPECT_EQ(Receive(file, 11, 1), 0);
  EXPECT_TRUE(unit->RawCommands().empty());
}

// Items whose chunks are exactly 4096, 8192 and 16384 bytes long are read without a read of
// nothing (which waits for an empty packet on real hardware and times out).
TEST_F(TransferTest, ChunksOfWholeBlocksNeedNoEmptyRead) {
  for (size_t size : {4096u, 8192u, 16384u, 16384u * 3 + 4096u, 70000u}) {
    SCOPED_TRACE(size);
    unit->mItems[{0x21, 3}] = Pattern(size, 9);
    usb->readSizes.clear();
    const std::string path = dir + "/s" + std::to_string(size) + ".wav";
    CFile file;
    ASSERT_TRUE(file.Open(path, CFile::modeCreate | CFile::modeReadWrite));
    EXPECT_EQ(Receive(file, 5, 3, static_cast<uint32_t>(size)), 'D');
    file.Close();
    EXPECT_EQ(FileBytes(path), Pattern(size, 9));
    for (size_t n : usb->readSizes) EXPECT_GT(n, 0u);
    EXPECT_FALSE(link()->IsFailed());
    for (uint8_t a : unit->mAcks) EXPECT_EQ(a, 0x00);
    // The expected size is not cut to 16 bits: the bar ends full, never past it.
    k34::CBusyIndicator* busy = k34::TheUSBManager().GetBusyIndicator();
    ASSERT_TRUE(busy && busy->GetDlg());
    EXPECT_EQ(busy->GetDlg()->FileBar()->GetPos(), 100);
  }
  EXPECT_TRUE(host.boxes.empty());
}

TEST_F(TransferTest, ChunkLengthLimitAndEmptyItem) {
  struct Case {
    std::vector<uint32_t> lengths;
    uchar status;
    bool linkLost;
  };
  const Case cases[] = {
      {{16384, 0}, 'D', false},
      {{16385, 0}, 'E', true},  // more than a chunk holds: the unit is out of step
      {{0}, 'E', false},        // nothing arrived: a failed, empty file
      {{100, 0xFFFFFFFFu}, 'E', true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.lengths[0]);
    Reset();
    unit->mItems[{0x23, 0}] = Pattern(20000);
    unit->mChunkLengths = c.lengths;
    const std::string path = dir + "/p.nvp";
    CFile file;
    ASSERT_TRUE(file.Open(path, CFile::modeCreate | CFile::modeReadWrite));
    EXPECT_EQ(Receive(file, 6, 0), c.status);
    file.Close();
    EXPECT_EQ(link()->IsFailed(), c.linkLost);
    // A failure waits for the failure report with its reason.
    const std::string reason = CHub::mpOSConnect->TakeTransferError();
    if (c.status != 'D') {
      EXPECT_TRUE(FileBytes(path).empty());
      if (!c.linkLost) {
        EXPECT_EQ(host.statusTexts.back(), " **** A zero length file has been created ");
        EXPECT_EQ(reason, "The sampler sent no data.");
      } else {
        EXPECT_EQ(reason, "Reading from the sampler failed.");
      }
    } else {
      EXPECT_EQ(reason, "");
    }
  }
}

// Esc during an item: the unit is told to stop, the rest is read off the pipe, the file is
// emptied and the rest of the batch stops; the link goes on working.
TEST_F(TransferTest, EscCancelsAnItemFromTheUnit) {
  unit->mItems[{0x21, 1}] = Pattern(100000);
  int chunks = 0;
  const std::string path = dir + "/c.wav";
  CFile file;
  ASSERT_TRUE(file.Open(path, CFile::modeCreate | CFile::modeReadWrite));
  gEscape = true;
  EXPECT_EQ(Receive(file, 5, 1, 100000), 'E');
  gEscape = false;
  file.Close();
  for (uint8_t a : unit->mAcks) chunks += a == 0xFF;
  EXPECT_EQ(chunks, 1);
  EXPECT_TRUE(FileBytes(path).empty());
  EXPECT_TRUE(AbortFlag());
  EXPECT_FALSE(link()->IsFailed());
  EXPECT_EQ(usb->PendingReads(), 0u);
  unit->mPollWords = {0x04};
  EXPECT_EQ(link()->Poll(nullptr), 0x04u);
}

TEST_F(TransferTest, FailedFileWriteIsAFailureWithTheSystemsMessage) {
  unit->mItems[{0x23, 2}] = Pattern(50000);
  FailingFile file;
  file.good = 16384;
  ASSERT_TRUE(file.Open(dir + "/full.nvp", CFile::modeCreate | CFile::modeReadWrite));
  EXPECT_EQ(Receive(file, 6, 2), 'E');
  EXPECT_EQ(file.GetLength(), 0u);
  EXPECT_EQ(unit->mAcks, (std::vector<uint8_t>{0x00, 0xFF}));
  // No box of its own: the save that failed reports the file once, with this reason.
  EXPECT_TRUE(host.boxes.empty());
  EXPECT_EQ(CHub::mpOSConnect->TakeTransferError(), "No space left on device");
  EXPECT_TRUE(AbortFlag());
  EXPECT_FALSE(link()->IsFailed());
  EXPECT_EQ(usb->PendingReads(), 0u);
}

// A unit that goes on sending after it was told to stop is not followed for ever.
TEST_F(TransferTest, UnitThatIgnoresTheRefusalIsGivenUp) {
  unit->mItems[{0x23, 2}] = Pattern(100);
  unit->mChunkLengths = std::vector<uint32_t>(500, 16);
  FailingFile file;
  ASSERT_TRUE(file.Open(dir + "/x.nvp", CFile::modeCreate | CFile::modeReadWrite));
  EXPECT_EQ(Receive(file, 6, 2), 'E');
  EXPECT_LE(unit->mAcks.size(), 70u);
  EXPECT_TRUE(link()->IsFailed());
  EXPECT_EQ(file.GetLength(), 0u);
}

TEST_F(TransferTest, KeepAliveMarkersAreSkippedButNotForEver) {
  unit->mItems[{0x29, 0}] = Pattern(30000);
  unit->mNorVBeforeChunks = 3;
  const std::string path = dir + "/m.mid";
  {
    CFile file;
    ASSERT_TRUE(file.Open(path, CFile::modeCreate | CFile::modeReadWrite));
    EXPECT_EQ(Receive(file, 7, 0), 'D');
  }
  EXPECT_EQ(FileBytes(path), Pattern(30000));

  // A unit that only ever says it is alive: after five minutes the read times out.
  static uint32_t now = 0;
  now = 0;
  k34::CStopwatch::SetClock([]() -> uint32_t { return now += 1000; });
  unit->mNorVBeforeChunks = 1000;
  CFile file;
  ASSERT_TRUE(file.Open(path, CFile::modeCreate | CFile::modeReadWrite));
  EXPECT_EQ(Receive(file, 7, 0), 'E');
  EXPECT_TRUE(link()->IsFailed());
  ASSERT_FALSE(host.boxes.empty());
  EXPECT_EQ(host.boxes.back().text, "USB error 15 on K34 - it may have been unplugged ?");
}

// ---- To the unit ----

TEST_F(TransferTest, FileToMemoryHeaderAndBytes) {
  const Bytes content = Pattern(40000, 4);
  const std::string path = MakeFile("patch.nvp", content);
  EXPECT_EQ(Send(path), 'D');
  ASSERT_EQ(unit->mReceivedFiles.size(), 1u);
  const auto& got = unit->mReceivedFiles[0];
  EXPECT_EQ(got.request, 0x22);
  EXPECT_EQ(got.announced, 40000u);
  EXPECT_EQ(got.name, "patch.nvp");
  EXPECT_TRUE(got.complete);
  EXPECT_EQ(got.data, content);
  // The header on the wire: request, length big-endian, name, NUL.
  const Bytes header = unit->RawCommands()[0];
  EXPECT_EQ(header, (Bytes{0x22, 0x00, 0x00, 0x9C, 0x40, 'p', 'a', 't', 'c', 'h', '.', 'n', 'v', 'p', 0}));
  // Pieces of at most 4096 bytes.
  for (const Bytes& w : usb->mWrites) EXPECT_LE(w.size(), 4096u);
  EXPECT_EQ(usb->PendingReads(), 0u);
}

// The busy popup names what moves, in the batch when there is one, and goes away after.
TEST_F(TransferTest, BusyPopupShowsWhatMovesAndCloses) {
  const std::string path = MakeFile("b.nvp", Pattern(20000));
  std::string p = path;
  VelmoDownloadData data{&p, 0, dev, 3, 1};
  CVelmoMsg msg(dev, 80, 0);
  msg.SetKind(13);
  msg.SetReply(reinterpret_cast<unsigned char*>(&data));
  dev->SendIOMessage(&msg, 0);
  EXPECT_EQ(msg.GetStatus(), 'D');
  k34::CBusyIndicator* busy = k34::TheUSBManager().GetBusyIndicator();
  ASSERT_NE(busy, nullptr);
  ASSERT_NE(busy->GetDlg(), nullptr);
  EXPECT_EQ(busy->GetDlg()->GetStatusText(), "Transfer file 2 of 3 to Sampler : b.nvp\n ");
  EXPECT_TRUE(busy->GetDlg()->IsCloseTimerRunning());
  EXPECT_EQ(busy->GetDlg()->FileBar()->GetPos(), 100);
  EXPECT_EQ(host.statusTexts.back().rfind("File download transfer rate = ", 0), 0u);

  unit->mItems[{0x2B, 0}] = Pattern(100);
  CFile file;
  ASSERT_TRUE(file.Open(dir + "/unit.cfg", CFile::modeCreate | CFile::modeReadWrite));
  EXPECT_EQ(Receive(file, 9, 0), 'D');
  EXPECT_EQ(busy->GetDlg()->GetStatusText(), "Transfer file to PC : " + dir + "/unit.cfg\n ");
  EXPECT_TRUE(busy->GetDlg()->IsCloseTimerRunning());
  EXPECT_EQ(host.statusTexts.back().rfind("File upload transfer rate = ", 0), 0u);

  // A file that is being filled before it takes its place is shown under its final name.
  CSaveFile saved;
  ASSERT_TRUE(saved.Create(dir + "/Snare.wav"));
  EXPECT_EQ(Receive(saved, 9, 0), 'D');
  EXPECT_EQ(busy->GetDlg()->GetStatusText(), "Transfer file to PC : " + dir + "/Snare.wav\n ");
}

// The percentage reads where it lies on the bar's track, which is in the desktop's button
// colour: black on a light one, and still readable on a dark one.
TEST(ProgressBar, PercentageReadsOnTheTrackInTheDesktopsButtonColour) {
  struct Case {
    const char* name;
    QColor button, buttonText;
  };
  for (const Case& c : {Case{"light", QColor(239, 239, 239), QColor(Qt::black)},
                        Case{"dark", QColor(53, 53, 53), QColor(238, 238, 236)}}) {
    QWidget owner;
    QPalette pal = owner.palette();
    pal.setColor(QPalette::Button, c.button);
    pal.setColor(QPalette::ButtonText, c.buttonText);
    owner.setPalette(pal);
    auto* bar = new k34::CProgressBarWnd(&owner);
    bar->resize(200, 14);
    bar->SetRange(0, 100);
    bar->SetPos(20);  // the filled part ends well left of the centred text
    const QImage shot = bar->grab().toImage();
    double best = 0;
    for (int y = 0; y < shot.height(); ++y)
      for (int x = 60; x < 140; ++x) best = std::max(best, velmo::ContrastRatio(shot.pixelColor(x, y), c.button));
    EXPECT_GE(best, velmo::kReadableContrast) << c.name;
  }
}

TEST_F(TransferTest, FileTypesAndTargets) {
  struct Case {
    std::string name;
    bool toDisk;
    int request;  // -1: refused, nothing sent
  };
  const Case cases[] = {{"song.Mid", false, 0x28}, {"a.wav", false, 0x20},    {"m.NVM", false, 0x24},
                        {"s.asc", false, 0x26},    {"u.cfg", false, 0x2A},    {"l.set", false, 0x2C},
                        {"x.nvp", true, 0x40},     {"readme.txt", false, -1}, {"inst.ins", false, -1}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    unit->mReceivedFiles.clear();
    unit->ClearRecord();
    CNode folder;
    folder.SetNodeType(eNodeExtFolder);
    const std::string path = MakeFile(c.name, WavPattern(60));
    const uchar status = Send(path, c.toDisk ? &folder : nullptr);
    if (c.request < 0) {
      EXPECT_EQ(status, 'E');
      EXPECT_TRUE(unit->mReceived.empty());
    } else {
      EXPECT_EQ(status, 'D');
      ASSERT_EQ(unit->mReceivedFiles.size(), 1u);
      EXPECT_EQ(unit->mReceivedFiles[0].request, c.request);
    }
  }
}

// Instrument and other programs' program files go to their readers, not over the pipe.
TEST_F(TransferTest, ImportedProgramFilesGoToTheirReaders) {
  static std::vector<std::string> read;
  read.clear();
  k34::CUSBConnect::SetProgramFileReader("INS", [](k34::CK34LinkOwner*, const std::string& path, std::string*) {
    read.push_back(path);
    return true;
  });
  k34::CUSBConnect::SetProgramFileReader("QXP", [](k34::CK34LinkOwner*, const std::string& path, std::string*) {
    read.push_back(path);
    return false;
  });
  const std::string ins = MakeFile("strings.INS", Pattern(10));
  const std::string qxp = MakeFile("pad.qxp", Pattern(10));
  EXPECT_EQ(Send(ins), 'D');
  EXPECT_EQ(Send(qxp), 'E');
  EXPECT_EQ(read, (std::vector<std::string>{ins, qxp}));
  EXPECT_TRUE(unit->mReceived.empty());
  // A failed import shows nothing itself: the load reports the file once (status 'E'),
  // with the reason noted here.
  EXPECT_EQ(CHub::mpOSConnect->TakeTransferError(), "Invalid VOTA file.");
  // The plug-in's own readers are back: these files are not what they claim, and the reason
  // says what is wrong with each.
  k34::CUSBConnect::SetProgramFileReader("INS", nullptr);
  k34::CUSBConnect::SetProgramFileReader("QXP", nullptr);
  EXPECT_EQ(Send(ins), 'E');
  EXPECT_EQ(CHub::mpOSConnect->TakeTransferError(), "Invalid instrument file: it is not an instrument file.");
  EXPECT_EQ(Send(qxp), 'E');
  EXPECT_EQ(CHub::mpOSConnect->TakeTransferError(), "Invalid VOTA file: it is not a VOTA program file.");
  EXPECT_TRUE(unit->mReceived.empty());
  EXPECT_TRUE(host.boxes.empty());
}

TEST_F(TransferTest, LongFileNameIsCutTo58Characters) {
  const std::string name = std::string(66, 'n') + ".wav";
  EXPECT_EQ(Send(MakeFile(name, WavPattern(60))), 'D');
  ASSERT_EQ(unit->mReceivedFiles.size(), 1u);
  EXPECT_EQ(unit->mReceivedFiles[0].name, name.substr(0, 58));
}

// A damaged sample file is refused before anything goes to the unit's memory, with its reason
// naming the file; one the unit does not play goes to the unit, which refuses it itself.
TEST_F(TransferTest, DamagedSamplesAreRefusedTheUnitJudgesTheFormat) {
  const struct {
    const char* name;
    std::string bytes;
    const char* reason;
  } damaged[] = {
      {"noise.wav", std::string(500, '\x33'), "noise.wav was not sent to the sampler: it is not a WAV file."},
      {"cut.wav", velmo::test::WavBytes(1000).substr(0, 900),
       "cut.wav was not sent to the sampler: its sample data runs past the end of the file."},
  };
  for (const auto& c : damaged) {
    SCOPED_TRACE(c.name);
    unit->ClearRecord();
    const std::string path = dir + "/" + c.name;
    velmo::test::WriteFile(path, c.bytes);
    EXPECT_EQ(Send(path), 'E');
    EXPECT_TRUE(unit->mReceived.empty());
    EXPECT_EQ(CHub::mpOSConnect->TakeTransferError(), c.reason);
  }
  std::string floating = velmo::test::WavBytes(1000, 1, 44100, 32, true);
  floating[20] = 3;  // IEEE float
  const struct {
    const char* name;
    std::string bytes;
    const char* unitsReason;
  } unplayable[] = {
      {"hd.WAV", velmo::test::WavBytes(1000, 2, 48000, 24, true), "hd.WAV: 24-bit samples"},
      {"float.wav", floating, "float.wav: samples not in whole-number PCM"},
      {"three.wav", velmo::test::WavBytes(1000, 3, 8000, 16, true), "three.wav: 3 channels"},
      {"slow.wav", velmo::test::WavBytes(1000, 1, 2000, 16, true), "slow.wav: a sample rate of 2000 Hz"},
  };
  for (const auto& c : unplayable) {
    SCOPED_TRACE(c.name);
    unit->mRefusals.clear();
    unit->mReceivedFiles.clear();
    const std::string path = dir + "/" + c.name;
    velmo::test::WriteFile(path, c.bytes);
    // The unit ending early is a failed transfer, thrown on to the load that asked for it.
    try {
      Send(path);
      ADD_FAILURE() << "the unit's refusal was taken for a load";
    } catch (const CVelmoException& e) {
      EXPECT_EQ(e.GetCode(), eNVErrFileTransferFailed);
    }
    // The unit was asked to take it, read its header and ended before the rest.
    ASSERT_EQ(unit->mReceivedFiles.size(), 1u);
    EXPECT_EQ(unit->mReceivedFiles[0].request, 0x20);
    EXPECT_FALSE(unit->mReceivedFiles[0].complete);
    EXPECT_EQ(unit->mRefusals, std::vector<std::string>{c.unitsReason});
    EXPECT_EQ(CHub::mpOSConnect->TakeTransferError(), "The sampler did not take the whole file.");
  }
  EXPECT_TRUE(host.boxes.empty());
  EXPECT_FALSE(link()->IsFailed());
  // One it plays goes whole.
  const std::string good = velmo::test::WavBytes(30000, 2, 44100, 16, true);
  velmo::test::WriteFile(dir + "/good.wav", good);
  unit->mReceivedFiles.clear();
  unit->mRefusals.clear();
  EXPECT_EQ(Send(dir + "/good.wav"), 'D');
  ASSERT_EQ(unit->mReceivedFiles.size(), 1u);
  EXPECT_EQ(unit->mReceivedFiles[0].data, Bytes(good.begin(), good.end()));
  EXPECT_TRUE(unit->mRefusals.empty());
}

// A copy onto a disk is a file like any other: bytes named ".wav" go as they are.
TEST_F(TransferTest, DiskCopyOfAnyWavNamedFileGoesByteForByte) {
  CNode folder;
  folder.SetNodeType(eNodeExtFolder);
  const Bytes noise = Pattern(20000, 7);
  EXPECT_EQ(Send(MakeFile("noise.wav", noise), &folder), 'D');
  ASSERT_EQ(unit->mReceivedFiles.size(), 1u);
  EXPECT_EQ(unit->mReceivedFiles[0].request, 0x40);
  EXPECT_EQ(unit->mReceivedFiles[0].data, noise);
  EXPECT_EQ(CHub::mpOSConnect->TakeTransferError(), "");
}

// A file longer than the request's 32-bit size can tell is refused before a byte goes out,
// to memory and to a disk alike (where no sample check stands in the way): sent, its size
// would reach the unit cut to its low 32 bits. The files are sparse: they take no disk space.
TEST_F(TransferTest, FilesBeyondThe32BitSizeAreRefusedBeforeAnythingIsSent) {
  CNode folder;
  folder.SetNodeType(eNodeExtFolder);
  for (const std::string& path : velmo::test::FilesBeyondThe32BitSize(dir)) {
    for (CNode* target : {static_cast<CNode*>(nullptr), &folder}) {
      SCOPED_TRACE(path + (target ? " to a disk" : " to memory"));
      unit->ClearRecord();
      EXPECT_EQ(Send(path, target), 'E');
      EXPECT_TRUE(unit->mReceived.empty());
      EXPECT_EQ(CHub::mpOSConnect->TakeTransferError(), "The file is too large for the sampler.");
    }
  }
  EXPECT_FALSE(link()->IsFailed());
}

// An empty file is one failure: the load's one report names the file with the reason; no box
// of its own comes before it.
TEST_F(TransferTest, FilesThatCannotBeSent) {
  // Missing: nothing goes out.
  EXPECT_EQ(Send(dir + "/none.wav"), 'E');
  EXPECT_TRUE(unit->mReceived.empty());
  CHub::mpOSConnect->ClearTransferState();
  std::string path = MakeFile("empty.wav", {});
  VelmoDownloadData data;
  data.mpPath = &path;
  data.mpDevice = dev;
  EXPECT_EQ(dev->LoadFile(&data, 0, 0), 0);
  EXPECT_TRUE(unit->mReceived.empty());
  EXPECT_TRUE(host.boxes.empty());
  EXPECT_EQ(gFailedLoads, std::vector<std::string>{path + "|The file is empty."});
  EXPECT_FALSE(link()->IsFailed());
  // A type the browser takes in a drop but the link never sends (a Mac sound file named by
  // its type, say): nothing goes out, and the failure says why rather than nothing.
  for (const char* name : {"Loop.aiff", "Take.wave", "song.data"}) {
    gFailedLoads.clear();
    std::string p = MakeFile(name, WavPattern(60));
    VelmoDownloadData d;
    d.mpPath = &p;
    d.mpDevice = dev;
    EXPECT_EQ(dev->LoadFile(&d, 0, 0), 0);
    EXPECT_TRUE(unit->mReceived.empty());
    EXPECT_EQ(gFailedLoads, std::vector<std::string>{p + "|Files of this type are not sent to the sampler."});
  }
  EXPECT_TRUE(host.boxes.empty());
  // A pipe named like a sample must not block the program, a folder is no sample: each is one
  // failure with the system's reason.
  const std::string pipe = dir + "/Kick.wav", folder = dir + "/Snare.WAV";
  ASSERT_EQ(::mkfifo(pipe.c_str(), 0644), 0);
  std::filesystem::create_directory(folder);
  for (std::string p : {pipe, folder}) {
    gFailedLoads.clear();
    VelmoDownloadData d;
    d.mpPath = &p;
    d.mpDevice = dev;
    EXPECT_EQ(dev->LoadFile(&d, 0, 0), 0);
    EXPECT_TRUE(unit->mReceived.empty());
    ASSERT_EQ(gFailedLoads.size(), 1u);
    EXPECT_EQ(gFailedLoads[0], p + (p == pipe ? "|The file could not be read: Not a regular file."
                                              : "|The file could not be read: Is a directory."));
  }
}

// What the unit asks for must lie inside the file, must cover it before the unit says it has
// finished, and is not served for ever: otherwise the transfer fails with code 18 and the link
// stays up.
TEST_F(TransferTest, HostileRequestsFailTheTransfer) {
  struct Case {
    const char* what;
    std::vector<std::pair<uint32_t, uint32_t>> plan;
  };
  const Case cases[] = {
      {"past the end", {{30000, 16384}}},
      {"wrapping offset", {{0xFFFFFF00u, 0x200}}},
      {"empty request", {{0, 0}}},
      {"early end", {{0, 16384}}},
      {"same piece twice", {{0, 16384}, {0, 16384}}},
      {"for ever", std::vector<std::pair<uint32_t, uint32_t>>(100, {0, 16384})},
  };
  const std::string path = MakeFile("h.wav", WavPattern(32768));
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Reset();
    unit->mDownloadPlan = c.plan;
    try {
      Send(path);
      ADD_FAILURE() << "no failure reported";
    } catch (const CVelmoException& e) {
      EXPECT_EQ(e.GetCode(), eNVErrFileTransferFailed);
    }
    EXPECT_TRUE(AbortFlag());
    EXPECT_FALSE(link()->IsFailed());
    EXPECT_FALSE(link()->IsTransferRunning());
    EXPECT_LE(unit->mAcks.size(), 4u);
  }
}

// A file that can no longer be read in the middle of a transfer (cut short on the disk):
// the unit gets the count it asked for, is told to stop, and the transfer fails.
TEST_F(TransferTest, FileCutShortDuringTheTransferFailsIt) {
  const std::string path = MakeFile("cut.wav", WavPattern(50000));
  gOnEscapeQuery = [&](int query) {
    if (query == 2) ::truncate(path.c_str(), 20000);  // after the first piece was served
  };
  try {
    Send(path);
    ADD_FAILURE() << "no failure reported";
  } catch (const CVelmoException& e) {
    EXPECT_EQ(e.GetCode(), eNVErrFileTransferFailed);
  }
  EXPECT_EQ(unit->mAcks, (std::vector<uint8_t>{0x00, 0xFF}));
  ASSERT_EQ(unit->mReceivedFiles.size(), 1u);
  // Both pieces had their full count: the sample's header alone, then 16384 bytes.
  EXPECT_EQ(unit->mReceivedFiles[0].data.size(), 4096u + 16384u);
  EXPECT_TRUE(AbortFlag());
  EXPECT_FALSE(link()->IsFailed());
  EXPECT_EQ(usb->PendingReads(), 0u);
}

// A unit that goes away while a file goes to it: the link's own box names the USB error, and
// the file is told as not taken whole, not as a failed read from the unit; what went out up to
// then is the transfer as ever.
TEST_F(TransferTest, AFileToAUnitThatGoesAwayIsToldAsNotTakenWhole) {
  const Bytes content = Pattern(50000);
  const std::string path = MakeFile("Organ.nvp", content);
  unit->mGoneAfterReceiving = 16384;  // after the first piece
  EXPECT_THROW(Send(path), CVelmoException);
  EXPECT_TRUE(link()->IsFailed());
  ASSERT_EQ(host.boxes.size(), 1u);
  EXPECT_EQ(host.boxes[0].text, "USB error " + std::to_string(eNVErrUSBReadFailed) + " on " + dev->GetName() +
                                    " - it may have been unplugged ?");
  EXPECT_EQ(CHub::mpOSConnect->TakeTransferError(), "The sampler did not take the whole file.");
  ASSERT_EQ(unit->mReceivedFiles.size(), 1u);
  EXPECT_EQ(unit->mReceivedFiles[0].data, Bytes(content.begin(), content.begin() + 16384));
  EXPECT_EQ(unit->mAcks, (std::vector<uint8_t>{0x00}));
}

TEST_F(TransferTest, PiecesInAnyOrderAreServed) {
  const Bytes content = WavPattern(20000, 2);
  unit->mDownloadPlan = {{16384, 3616}, {0, 10000}, {10000, 6384}};
  EXPECT_EQ(Send(MakeFile("o.wav", content)), 'D');
  ASSERT_EQ(unit->mReceivedFiles.size(), 1u);
  EXPECT_EQ(unit->mReceivedFiles[0].data, content);
}

// A sample on its way shows its length and how many of its frames went, from the one check of
// its header; the unit still gets every byte of the file, the chunk after the data included.
TEST_F(TransferTest, SampleProgressShowsItsLengthAndFrames) {
  // Mono 16-bit, 1000 frames at 8000 Hz: header 44 bytes, sample data 2000, a 2000-byte chunk
  // after it; the unit asks for it in four pieces of 1011 bytes.
  const std::string take = velmo::test::WithChunkAfterData(velmo::test::WavBytes(1000, 1, 8000, 16, true), 2000);
  ASSERT_EQ(take.size(), 4044u);
  std::vector<int> bar;  // the file bar each time Esc is asked: before the header, after each piece
  std::vector<std::string> status;
  gOnEscapeQuery = [&](int) {
    k34::CBusyDlg* dlg = k34::TheUSBManager().GetBusyIndicator()->GetDlg();
    ASSERT_NE(dlg, nullptr);
    bar.push_back(dlg->FileBar()->GetPos());
    status.push_back(dlg->GetStatusText());
  };
  unit->mDownloadPlan = {{0, 1011}, {1011, 1011}, {2022, 1011}, {3033, 1011}};
  EXPECT_EQ(Send(MakeFile("Take.wav", Bytes(take.begin(), take.end()))), 'D');
  ASSERT_EQ(unit->mReceivedFiles.size(), 1u);
  EXPECT_EQ(unit->mReceivedFiles[0].data, Bytes(take.begin(), take.end()));
  // After 1011 bytes: 967 of the sample's 2000, 483 frames (a byte count would show 25 %);
  // after 2022: 989 frames; the chunk after the data adds nothing.
  EXPECT_EQ(bar, (std::vector<int>{0, 48, 98, 100, 100}));
  ASSERT_FALSE(status.empty());
  EXPECT_EQ(status.back(), "Transfer file to " + dev->GetName() + " : Take.wav (0.125 s)\n ");

  // Any other file shows the share of its bytes, and its name alone.
  bar.clear();
  status.clear();
  unit->mReceivedFiles.clear();
  unit->mDownloadPlan = {{0, 1011}, {1011, 1011}, {2022, 1011}, {3033, 1011}};
  EXPECT_EQ(Send(MakeFile("Take.nvp", Bytes(take.begin(), take.end()))), 'D');
  EXPECT_EQ(bar, (std::vector<int>{0, 25, 50, 75, 100}));
  ASSERT_FALSE(status.empty());
  EXPECT_EQ(status.back(), "Transfer file to " + dev->GetName() + " : Take.nvp\n ");
  gOnEscapeQuery = nullptr;
}

TEST_F(TransferTest, EscCancelsAFileToTheUnit) {
  const std::string path = MakeFile("big.wav", WavPattern(100000));
  // Held before anything was sent: nothing goes out, and the batch stops.
  gEscape = true;
  EXPECT_NE(Send(path), 'E');
  EXPECT_TRUE(unit->mReceived.empty());
  EXPECT_TRUE(AbortFlag());

  // Pressed during the transfer (Esc is asked before the header and after each piece): the
  // unit is told to stop; a cancel, not a failure of the unit->
  gEscape = false;
  CHub::mpOSConnect->SetAbortOpFlag(0);
  gEscapeFromQuery = 2;
  gEscapeQueries = 0;
  uchar status = 0;
  EXPECT_NO_THROW(status = Send(path));
  EXPECT_EQ(status, 'E');
  EXPECT_EQ(unit->mAcks, (std::vector<uint8_t>{0xFF}));
  EXPECT_TRUE(AbortFlag());
  EXPECT_FALSE(link()->IsFailed());
  EXPECT_TRUE(host.boxes.empty());
  EXPECT_EQ(usb->PendingReads(), 0u);
}

}  // namespace
