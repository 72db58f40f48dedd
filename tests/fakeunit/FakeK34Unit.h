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
#include <cstdint>
#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "UsbTransport.h"

namespace velmo {
class SimulatorHost;
}

namespace velmo::test {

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
  struct Drive {
    uint16_t handle = 0;
    uint8_t type = 0, format = 1, number = 0, writable = 1;
    std::string name;
  };

  FakeK34Unit() = default;

  // Answers through this USB unit from now on.
  void Attach(velmo::FakeUsbUnit& usb);
  // A new USB unit already attached (for a FakeUsbTransport).
  std::unique_ptr<velmo::FakeUsbUnit> MakeUsbUnit(std::string id = "k34-fake");
  // Serves the computer over the simulator link (each transfer one message) until `stop`
  // returns true.
  void Serve(velmo::SimulatorHost& host, const std::function<bool()>& stop);
  // A unit with something in every memory folder and one drive, for trying the program.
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

  // Memory: the unit's item lists (index = the item's number on the unit).
  struct Program {
    std::string name;
    uint8_t keygroups = 1;
    int progNum = -1;  // program-change number, -1 for none
  };
  struct Multi {
    std::string name;
    uint8_t parts = 1;
    int progNum = -1;
    // Per part: bit 0 muted, bit 1 soloed (as the part-status reply carries them).
    std::vector<uint8_t> partStates;
  };
  std::vector<Program> mPrograms;
  std::vector<Multi> mMultis;
  std::vector<std::string> mSamples, mScenes, mMidiFiles, mSetLists;
  uint16_t mCurrentProgram = 0, mCurrentMulti = 0, mCurrentSample = 0, mCurrentScene = 0, mCurrentMidi = 0;
  // Disk: the contents of the unit's open folder.
  struct DiskFile {
    std::string name;
    uint32_t size = 0;
  };
  std::vector<std::string> mFolders;
  std::vector<DiskFile> mFiles;
  std::vector<std::string> mOpenedFolders;  // every folder opened (0x13), "" for the top

  // ---- Transfers ----
  // What the unit sends for an upload request: (request byte, item number) -> bytes.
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
  std::vector<uint8_t> mAcks;       // every acknowledgement byte the computer sent
  Bytes mDisplay = Bytes(9600, 0);  // display image for the display read
  uint8_t mDisplayLeds = 0;         // the LED byte sent after the display image

  // ---- Faults ----
  unsigned mBusyFrames = 0;          // F0 F7 frames before every reply
  bool mAckFirst = false;            // an 'O' reply before every reply
  bool mSilent = false;              // no reply at all
  size_t mPiece = 64;                // transfer size of replies
  bool mRejectBadChecksums = false;  // answer 'E' 0x81 to a request whose checksum is wrong

  // ---- Record ----
  std::vector<Received> mReceived;
  std::vector<Bytes> SysExFrames() const;
  std::vector<Bytes> RawCommands() const;
  void ClearRecord() { mReceived.clear(); }

 private:
  void OnWrite(velmo::FakeUsbUnit& usb, const uint8_t* data, size_t n);
  void OnFrame(velmo::FakeUsbUnit& usb, const Bytes& frame);
  Transfers DefaultAnswer(const Bytes& request);

  void OnRaw(velmo::FakeUsbUnit& usb, const uint8_t* data, size_t n);
  void SendNextChunk(velmo::FakeUsbUnit& usb, bool cancelled);
  void SendNextDownloadRequest(velmo::FakeUsbUnit& usb);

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
  uint8_t mPendingParts = 1;

  Bytes mAssembly;
  std::map<std::pair<uint8_t, uint8_t>, std::deque<Transfers>> mScript;
  std::map<std::pair<uint8_t, uint8_t>, Transfers> mAlways;
  std::vector<Responder> mResponders;
};

}  // namespace velmo::test
