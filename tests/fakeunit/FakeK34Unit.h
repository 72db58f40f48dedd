#pragma once
// A test-side older-family unit. It sits behind a velmo::FakeUsbUnit and speaks the protocol
// byte for byte: it takes the computer's SysEx packets ([0x10][n][0x00][n bytes]) apart into
// frames, answers each request from its script or from its own state, and answers the raw
// commands (status poll 0x30 with its notification block, meters 0x50, the display read 0x01)
// and the item transfers in both directions (unit to computer: chunks of at most 16384 bytes,
// each acknowledged; computer to unit: [offset][length] requests). It records every frame
// it receives. Faults: busy frames before a reply, an 'O' acknowledgement first, replies split
// into pieces of any size, silence (the computer's read times out), unplugging, and any
// malformed frame the script pushes.
//
//   velmo::FakeUsbUnit usb;
//   velmo::test::FakeK34Unit unit;
//   unit.Attach(usb);
//   unit.mName = "Studio";
//   unit.Script(0x0A, 0x10, {FakeK34Unit::Reply('R', 0x0A, 0x10, {0x01, 0x48})});
//   ... drive the plug-in ...
//   EXPECT_EQ(unit.SysExFrames()[0], ...);
#include <chrono>
#include <cstdint>
#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <tuple>
#include <utility>
#include <vector>

#include "FakeK34Items.h"
#include "platform/UsbTransport.h"

namespace velmo {
class SimulatorHost;
}

namespace velmo::test {

class FakeK34Panel;

class FakeK34Unit {
 public:
  using Bytes = std::vector<uint8_t>;
  // What the unit sends back: one entry per bulk transfer.
  using Transfers = std::vector<Bytes>;
  // A custom answer: nothing when it does not handle the request.
  using Responder = std::function<std::optional<Transfers>(const Bytes& request)>;

  struct Received {
    bool sysex = false;  // a SysEx frame (else a raw command)
    Bytes bytes;
  };
  // A file and a folder on a disk.
  struct DiskFile {
    std::string name;
    uint32_t size = 0;  // used when there are no bytes: the file then reads as a pattern
    Bytes data{};
  };
  struct DiskFolder {
    std::string name;
    std::vector<DiskFolder> folders{};
    std::vector<DiskFile> files{};
  };
  struct Drive {
    uint16_t handle = 0;
    uint8_t type = 0, format = 1, number = 0, writable = 1;
    std::string name;
    bool tree = false;  // the drive answers from `top` (else from the flat listing)
    DiskFolder top{};
    bool empty = false;               // no medium: selecting it answers "Disk empty"
    std::optional<uint64_t> space{};  // the bytes its files take at most (unset: never full)
  };

  FakeK34Unit();
  ~FakeK34Unit();
  FakeK34Unit(const FakeK34Unit&) = delete;
  FakeK34Unit& operator=(const FakeK34Unit&) = delete;

  // Answers through this USB unit from now on.
  void Attach(velmo::FakeUsbUnit& usb);
  // A new USB unit already attached (for a FakeUsbTransport).
  std::unique_ptr<velmo::FakeUsbUnit> MakeUsbUnit(std::string id = "k34-fake");
  // Serves the computer over the simulator link (each transfer one message) until `stop`
  // returns true.
  void Serve(velmo::SimulatorHost& host, const std::function<bool()>& stop);
  // Forgets a transfer and a frame half received: the computer that was in the middle of
  // them is gone.
  void ForgetExchange();
  // A unit on the desk, for trying the program: programs with keygroups and zones, samples
  // with audio, multis with parts, MIDI files, scenes and set lists, three drives with folder
  // trees of several kinds of files; see mLive.
  void Populate();

  // ---- Frames ----
  // F0 47 5E 20 00 00 status section op data F7.
  static Bytes Reply(uint8_t status, uint8_t section, uint8_t op, const Bytes& data = {});
  // An 'E' reply with a 14-bit error code, high 7 bits first.
  static Bytes ErrorReply(uint8_t section, uint8_t op, uint16_t code);
  // A frame cut into transfers of `piece` bytes (the last one shorter).
  static Transfers Split(const Bytes& frame, size_t piece = 64);
  // The section and op a request asks about (the op after the item number or keygroup of
  // the item and record sections).
  static std::pair<uint8_t, uint8_t> Key(const Bytes& request);
  // Whether the request carries a checksum, and whether it is right.
  static bool HasChecksum(const Bytes& request);
  static bool ChecksumValid(const Bytes& request);

  // ---- Script ----
  // The next request for (section, op) gets these transfers (queued, used once each).
  void Script(uint8_t section, uint8_t op, Transfers reply);
  // Every request for (section, op) gets these transfers.
  void ScriptAlways(uint8_t section, uint8_t op, Transfers reply);
  // Asked first for every request.
  void AddResponder(Responder r) { mResponders.push_back(std::move(r)); }

  // ---- State the default answers come from ----
  std::string mName = "K34 Unit";
  uint8_t mModel = 0;
  uint8_t mOSMajor = 2, mOSMinor = 10, mOSSub = 1;
  uint8_t mPanelLock = 0;
  uint8_t mPlayMode = 0;
  uint8_t mWaveFree = 50, mCPUFree = 75;
  // What a trial leaves free of the unit's stores (see SetLeft). Unset, a store never fills
  // and the unit reports mWaveFree and mCPUFree as they are. Set, the unit reports what is
  // free in percent and refuses what does not fit, as a full unit does: a load from the
  // computer ends before its first piece (the console's refusal names the unit's reason), and
  // a request that would make an item or keygroup, load from a disk or save to one gets the
  // error "CPU memory full" (7), "Wave memory full" (8) or "Disk space error" (0x109). Wave
  // memory counts the bytes of the samples' sound, CPU memory one for each item and each
  // keygroup, disk space the bytes of the files of each drive.
  enum class Store { Wave, Cpu, Disk };
  static constexpr uint16_t kCpuFull = 7, kWaveFull = 8, kDiskSpace = 0x109;
  std::optional<uint64_t> mWaveMemory, mCpuMemory;  // the sizes
  // From now on `left` is free in the store (on every drive, for the disks); `std::nullopt`
  // makes the store endless again.
  void SetLeft(Store store, std::optional<uint64_t> left);
  uint64_t Used(Store store, const Drive* drive = nullptr) const;
  uint8_t FreePercent(Store store, uint8_t unlimited) const;
  // The unit's error code for `wave` bytes of sound and `cpu` items and keygroups more, with
  // what the item of `name` it replaces (`kind` 1 multi, 2 program, 3 sample) held given
  // back; 0 when they fit.
  uint16_t WontFit(uint64_t wave, uint64_t cpu, uint8_t kind = 0, const std::string& name = {}) const;
  bool mAcceptStillAlive = true;
  std::vector<Drive> mDrives;
  // Status words of successive polls (0 once the queue is empty) and the notification block
  // sent after a word with bit 0x01000000.
  std::deque<uint32_t> mPollWords;
  // Once the scripted words run out, polls answer what changed since the last poll, as a real
  // unit does: a bit per memory list whose items were created, deleted, renamed or loaded
  // (0x01 multis, 0x02 programs, 0x04 samples, 0x08 scenes, 0x10 MIDI files, 0x20 set lists).
  uint32_t mChanges = 0;
  bool mReportChanges = true;
  Bytes mNotification = Bytes(128, 0);
  Bytes mMeters = Bytes(32, 0);

  // ---- Memory: the unit's item lists (index = the item's number on the unit) ----
  using Params = K34Params;
  using Zone = K34Zone;
  using Keygroup = K34Keygroup;
  using Program = K34Program;
  using Part = K34Part;
  using Multi = K34Multi;
  using Sample = K34Sample;
  std::vector<Program> mPrograms;
  std::vector<Multi> mMultis;
  std::vector<std::string> mSamples, mScenes, mMidiFiles, mSetLists;
  // The contents of the samples, scenes, MIDI files and set lists, by the same numbers as the
  // name lists (made as needed, so a test may set the names alone).
  std::vector<Sample> mSampleData;
  std::vector<Bytes> mSceneData, mMidiData, mSetListData;
  uint16_t mCurrentProgram = 0, mCurrentMulti = 0, mCurrentSample = 0, mCurrentScene = 0, mCurrentMidi = 0;
  // The keygroups of a program and the parts of a multi, as many as its count says.
  std::vector<Keygroup>& Groups(Program& p);
  std::vector<Part>& Parts(Multi& m);
  Sample& SampleAt(size_t i);
  // Bytes of a scene, MIDI file or set list (made up when it has none).
  Bytes ItemFile(uint8_t request, size_t i);
  // The item a file becomes in memory (by its extension; one of the same name is replaced);
  // false for a file of no memory kind.
  bool LoadItemFile(const std::string& fileName, const Bytes& data);
  // Index of the named item in a list, or -1.
  static int Find(const std::vector<std::string>& names, const std::string& name);
  int FindProgram(const std::string& name) const;
  int FindMulti(const std::string& name) const;

  // ---- Disks ----
  // A drive with a tree answers from it and keeps the open folder; a drive without one
  // answers every folder from mFolders and mFiles (a flat listing scripted by a test).
  std::vector<std::string> mFolders;
  std::vector<DiskFile> mFiles;
  std::vector<std::string> mOpenedFolders;  // every folder opened (0x13), "" for the top
  // The selected drive (index into mDrives, -1 none) and the open folder's path below its top.
  int mCurrentDrive = -1;
  std::vector<std::string> mPath;
  DiskFolder* OpenFolder();
  DiskFolder* FolderAt(size_t drive, const std::vector<std::string>& path);
  // A file's bytes: its own, or a pattern of its size.
  static Bytes FileBytes(const DiskFile& f);

  // ---- Effects board ----
  struct Board {
    bool fitted = false;
    std::vector<std::vector<uint8_t>> types;  // module type by channel and module slot
    std::map<int, uint8_t> mute;
    std::map<std::pair<int, int>, uint8_t> active;
    std::map<std::tuple<int, int, int>, int> values;  // board values by channel, module, parameter
  };
  Board mBoard;
  // Fits the board as it leaves the factory: two FX channels of six modules, two RV channels
  // of two.
  void FitEffectsBoard();

  // ---- A unit on the desk ----
  // Set by Populate: new items start with a real unit's values, the display read shows the
  // unit's menus (mPanel) instead of mDisplay, the meters read moving levels instead of
  // mMeters, and the current multi's parts show activity in the poll's notification block.
  bool mLive = false;
  FakeK34Panel& Panel();
  // Milliseconds the simulator waits before each block of an item transfer it sends (a slow
  // link); its other answers come at once.
  unsigned mBlockDelayMs = 0;

  // ---- Transfers ----
  // What the unit sends for an upload request instead of the item's file: (request byte, item
  // number) -> bytes; no bytes: the unit sends nothing.
  std::map<std::pair<uint8_t, uint16_t>, Bytes> mItems;
  size_t mChunkSize = 16384;            // bytes per chunk the unit sends
  std::vector<uint32_t> mChunkLengths;  // when set: the length words sent, in order (hostile values)
  unsigned mNorVBeforeChunks = 0;       // "NorV" keep-alive markers before every chunk length
  // Files the computer sent: request byte, the name of the header, the bytes received.
  struct ReceivedFile {
    uint8_t request = 0;
    std::string name;
    uint32_t announced = 0;
    Bytes data;
    bool complete = false;
  };
  std::vector<ReceivedFile> mReceivedFiles;
  // When set: the [offset, length] requests the unit makes instead of reading the file in
  // order (then it says it has finished).
  std::vector<std::pair<uint32_t, uint32_t>> mDownloadPlan;
  std::vector<uint8_t> mAcks;  // every acknowledgement byte the computer sent
  // A sample sent to memory: the unit asks for its first bytes alone, reads the header and,
  // when it does not play the format (16-bit PCM, mono or stereo, 4,000 to 96,000 Hz), says it
  // has finished before it took the rest: the transfer fails. Each refusal: "name: reason"
  // (kept while mRecord is on, and handed to mOnRefusal, the simulator's console).
  std::vector<std::string> mRefusals;
  std::function<void(const std::string&)> mOnRefusal;
  Bytes mDisplay = Bytes(9600, 0);  // display image for the display read
  uint8_t mDisplayLeds = 0;         // the LED byte sent after the display image

  // ---- Faults ----
  unsigned mBusyFrames = 0;          // F0 F7 frames before every reply
  bool mAckFirst = false;            // an 'O' reply before every reply
  bool mSilent = false;              // no reply at all
  size_t mPiece = 64;                // transfer size of replies
  bool mRejectBadChecksums = false;  // answer 'E' 0x81 to a request whose checksum is wrong
  // A file sent to the unit: once this many of its bytes came and their piece was acknowledged,
  // the unit is unplugged where it would ask for the next piece (every later read and write
  // fails); 0: never.
  size_t mGoneAfterReceiving = 0;

  // ---- Changes behind the computer's back (the simulator's command file) ----
  // Runs one line (see SimulatorProgram.h) and answers what it did, or why it did nothing.
  std::string RunCommand(const std::string& line);
  // The answer to the next request frame waits this long (then 0 again).
  unsigned mPauseNextMs = 0;

  // ---- Record ----
  bool mRecord = true;  // off: nothing is kept (a simulator that runs for hours)
  size_t mFramesAnswered = 0;
  std::vector<Received> mReceived;
  std::vector<Bytes> SysExFrames() const;
  std::vector<Bytes> RawCommands() const;
  void ClearRecord() { mReceived.clear(); }

 private:
  void Record(Received r);
  void OnWrite(velmo::FakeUsbUnit& usb, const uint8_t* data, size_t n);
  void OnFrame(velmo::FakeUsbUnit& usb, const Bytes& frame);
  Transfers DefaultAnswer(const Bytes& request);
  std::optional<Transfers> RecordAnswer(const Bytes& r, uint8_t section, uint8_t op);
  std::optional<Transfers> MultiAnswer(const Bytes& r, uint8_t op);
  std::optional<Transfers> SampleAnswer(const Bytes& r, uint8_t op);
  std::optional<Transfers> DiskAnswer(const Bytes& r, uint8_t op);
  std::optional<Transfers> BoardAnswer(const Bytes& r, uint8_t op);
  std::optional<Transfers> PanelAnswer(const Bytes& r, uint8_t op);
  // What an upload request sends: a test's bytes, else the item's file.
  Bytes UploadContents(uint8_t request, uint16_t item);
  // Disk and memory: a file of the open folder into memory (with the items it needs from the
  // same folder), and a memory item into the open folder as a file.
  uint16_t LoadFromDisk(const std::string& fileName, bool dependants);
  // Why the unit has no room for a file the computer announced (its error text), or "".
  std::string RoomFor(const ReceivedFile& file);
  uint16_t RoomForDiskFile(const DiskFile& file) const;
  uint16_t SaveToDisk(uint8_t kind, size_t item, bool overwrite, bool move);
  void DeleteItem(uint8_t kind, size_t item);
  void NewProgramValues(Program& p);
  void NewMultiValues(Multi& m);
  Bytes LiveMeters();
  void LiveNotification(uint32_t& word);

  void OnRaw(velmo::FakeUsbUnit& usb, const uint8_t* data, size_t n);
  void SendNextChunk(velmo::FakeUsbUnit& usb, bool cancelled);
  void SendNextDownloadRequest(velmo::FakeUsbUnit& usb);
  // Ends a transfer the unit will not take, as a full unit does; `why` goes to the refusals.
  void Refuse(velmo::FakeUsbUnit& usb, const std::string& why);

  enum class Mode { Idle, Upload, Download };
  Mode mMode = Mode::Idle;
  // Upload in progress.
  Bytes mUploadData;
  size_t mUploadAt = 0;
  size_t mChunkIndex = 0;
  // Download in progress: bytes still expected for the current request.
  uint32_t mDownloadOffset = 0;
  uint32_t mDownloadRemaining = 0;
  uint32_t mDownloadNext = 0;
  size_t mPlanIndex = 0;
  bool mJudgeSample = false;  // the sample's header is still to be judged
  // A program's keygroup count is still to be judged against the CPU memory left.
  bool mJudgeProgram = false;
  uint8_t mPendingParts = 0;

  Bytes mAssembly;
  std::map<std::pair<uint8_t, uint8_t>, std::deque<Transfers>> mScript;
  std::map<std::pair<uint8_t, uint8_t>, Transfers> mAlways;
  std::vector<Responder> mResponders;
  std::unique_ptr<FakeK34Panel> mPanel;
  std::chrono::steady_clock::time_point mBorn = std::chrono::steady_clock::now();
  unsigned mPolls = 0;
  std::chrono::steady_clock::time_point mAuditionUntil{};
};

}  // namespace velmo::test
