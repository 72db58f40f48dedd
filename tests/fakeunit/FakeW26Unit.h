#pragma once
// A fake newer-family unit for tests: the peer at the other end of a velmo::FakeUsbUnit (or
// of the simulator link). It takes every write the computer makes, parses it the way the
// unit's firmware would (64-byte SysEx packets [0x10][n][0x00][n bytes], short commands,
// transfer requests, data and acknowledge bytes), reassembles request frames, answers each
// request with exactly one reply frame from a small item model, and records everything.
//
// Everything the fake sends is a list of "transfers", one per bulk IN transfer, because the
// computer's side reads meaning into transfer boundaries (a lone "NorV", a lone F0 F7).
//
// Scripting: Script(...) changes how the next request (or the next one matching a prefix)
// is answered: an error, an 'O' first, busy or keep-alive chunks, a reply split into several
// transfers, raw malformed bytes, or no answer at all.
#include <cstdint>
#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/UsbTransport.h"

namespace velmo {
class SimulatorHost;
}

namespace fakew26 {

using Bytes = std::vector<uint8_t>;

// Typed reply values, byte for byte as the unit writes them.
namespace V {
Bytes Byte(uint8_t v);             // 00 v
Bytes Signed7(int v);              // 01 sign magnitude
Bytes U14(uint16_t v);             // 02 lo hi
Bytes Signed14(int v);             // 03 sign lo hi
Bytes U28(uint32_t v);             // 04 four groups
Bytes Signed28(int32_t v);         // 05 sign four groups
Bytes U32(uint32_t v);             // 06 eight bytes
Bytes Text(const std::string& s);  // 08 text 00
Bytes Two(uint8_t a, uint8_t b);   // 09 a b
Bytes Rest();                      // 20
}  // namespace V

// Frames of the newer protocol.
Bytes ReplyFrame(uint8_t status, uint8_t section, uint8_t item, const Bytes& payload = {}, uint8_t id = 0);
Bytes ErrorFrame(uint8_t section, uint8_t item, uint16_t code, uint8_t id = 0);
// The unit's error code for a request that needs more processor memory than is left.
constexpr uint16_t kCpuMemoryFull = (1 << 7) | 3;
// The SysEx packets the computer writes for a frame (what the fake receives).
std::vector<Bytes> Packets(const Bytes& frame);
// Big-endian helpers of the transfers.
Bytes BE32(uint32_t v);
Bytes Header(uint32_t offset, uint32_t length);  // 8-byte block header / data request

// A parameter value as the unit holds it: the type code its replies carry and the value.
struct Stored {
  uint8_t type = 0;  // 0 byte, 1 signed 7-bit, 2 14-bit, 3 signed 14-bit, 4 28-bit, 5 signed 28-bit,
                     // 6 32-bit, 8 text
  int32_t value = 0;
  std::string text;
  Bytes Encode() const;  // the typed value of a reply
  bool operator==(const Stored&) const = default;
};
// Parameters by their address: [kind][2 or 6: the command class][argument byte after the
// handle, 0x7F when none][item code][the item's argument bytes].
using ParamMap = std::map<Bytes, Stored>;

struct Item {
  uint32_t handle = 0;
  std::string name;
  bool modified = false;
  bool tagged = false;
  Bytes data;                             // the item's file, for transfers to the computer
  uint8_t parts = 0;                      // multis: number of parts
  std::vector<std::string> partPrograms;  // multis: the program of each part
  std::vector<uint8_t> partStates;        // multis: one state byte per part
  // Samples: what the unit reports of them. The length in frames is the one the sample's WAV
  // file holds; for bytes that are no WAV file it is worked out from their size as a WAV file
  // of 144 header bytes and frames of `bits`, so the computer knows the size it gets.
  uint8_t channels = 1;
  uint32_t rate = 44100;
  uint8_t bits = 16;
  uint32_t frames = 0;  // samples: the length when known from the file, else worked out
  uint32_t Frames() const;
  // Every parameter the computer set (and, on a simulated unit, what the unit started with).
  ParamMap params;
  uint16_t keygroups = 0;  // programs: the number of keygroups
};

// A folder on one of the unit's disks.
struct DiskFolder {
  std::string name;
  std::vector<DiskFolder> folders;
  std::vector<std::pair<std::string, uint32_t>> files;  // name, size
  DiskFolder* Folder(const std::string& n);
};

struct Drive {
  uint16_t handle = 0;
  uint8_t type = 0, format = 0, number = 0, writable = 1;
  std::string name;
  DiskFolder root;                  // what the drive holds
  std::optional<uint64_t> space{};  // the bytes it holds at most (unset: never full)
};

// How the next matching request is answered.
struct Behaviour {
  enum Kind {
    Normal,  // the model's reply (with the options below)
    Error,   // an 'E' reply with `code`
    Silent,  // no answer at all (the computer times out)
    Raw,     // the transfers in `raw`, as they are (malformed replies)
    Custom,  // `reply` instead of the model's (options apply)
  };
  Kind kind = Normal;
  uint16_t code = 0;
  std::vector<Bytes> raw;
  Bytes reply;
  bool okFirst = false;           // an 'O' frame before the reply
  unsigned busyChunks = 0;        // F0 F7 transfers before the reply
  bool busyUntilAbandon = false;  // keep the reply back until the computer writes 'D'
  unsigned keepAlives = 0;        // "NorV" transfers before the reply
  std::vector<size_t> split;      // the reply cut into transfers of these sizes (rest last)
};

struct ReceivedFile {
  uint8_t command = 0;  // 0x20, 0x40 or 0x2E
  std::string name;
  uint32_t size = 0;
  uint32_t handle = 0;   // 0x2E: the program's handle
  uint8_t keygroup = 0;  // 0x2E
  Bytes data;
};

class FakeW26Unit {
 public:
  FakeW26Unit();
  ~FakeW26Unit();
  // Attaches to a fake USB unit: every write of the computer reaches OnWrite and every
  // transfer of the fake is queued for the computer's reads.
  explicit FakeW26Unit(velmo::FakeUsbUnit& usb);
  void Attach(velmo::FakeUsbUnit& usb);
  // Any other way to the computer (the simulator link): called once per transfer.
  void SetSink(std::function<void(Bytes)> sink) { mSink = std::move(sink); }
  // Serves the computer over the simulator link until `stop` returns true (the simulated
  // unit's main loop; the host must have been created).
  void Serve(velmo::SimulatorHost& host, const std::function<bool()>& stop);

  // One write of the computer (one bulk OUT transfer).
  void OnWrite(const uint8_t* data, size_t n);

  // ---- Scripting ----
  // The next request answers by `b`.
  void Script(Behaviour b) { mScripts.push_back({{}, std::move(b)}); }
  // The next request whose bytes after the header start with `match` answers by `b`.
  void ScriptFor(Bytes match, Behaviour b) { mScripts.push_back({std::move(match), std::move(b)}); }
  // Transfers sent when a write that is not a packet starts with `match` (display requests
  // and other short orders the model does not know).
  // A later answer for the same match replaces the earlier one.
  void OnRaw(Bytes match, std::vector<Bytes> transfers) {
    for (auto& [m, t] : mRawAnswers)
      if (m == match) {
        t = std::move(transfers);
        return;
      }
    mRawAnswers.push_back({std::move(match), std::move(transfers)});
  }
  // Asked first for every request frame: an answer replaces the model's (the scripted
  // options still apply); no answer lets the model reply.
  std::function<std::optional<Bytes>(const Bytes& frame)> mAnswerHook;
  // Status words answered to polls, in order; once they run out, what changed since the last
  // poll (a folder bit for each memory folder whose items were created, deleted, renamed or
  // loaded), as a real unit reports it, or 0.
  std::deque<uint32_t> mPollWords;
  uint32_t mChanges = 0;
  bool mReportChanges = true;
  uint8_t mActivity[128] = {};

  // ---- The model ----
  std::string mName = "W26 Test Unit";
  uint8_t mModel = 0;
  uint8_t mOsMajor = 1, mOsMinor = 15;
  uint8_t mRevision = 3;
  uint8_t mLock = 0;
  uint8_t mFreeSample = 75, mFreeCpu = 90;
  // What a trial leaves free of the unit's stores (see SetLeft). Unset, a store never fills
  // and the unit reports mFreeSample and mFreeCpu as they are. Set, the unit reports what is
  // free in percent and refuses what does not fit, as a full unit does: a load ends with a
  // failure byte (and the console's refusal names the unit's reason), and a request that
  // would make an item or a keygroup gets the error "CPU Memory full". Sample memory counts
  // the bytes of the samples' sound, processor memory one for each item and each keygroup,
  // disk space the bytes of the files of each drive.
  enum class Store { Sample, Cpu, Disk };
  std::optional<uint64_t> mSampleMemory, mCpuMemory;  // the sizes
  // From now on `left` is free in the store (on every drive, for the disks); `std::nullopt`
  // makes the store endless again.
  void SetLeft(Store store, std::optional<uint64_t> left);
  uint64_t Used(Store store, const Drive* drive = nullptr) const;
  // What is free of a store, of its size, in percent (`unlimited` when it has no size).
  uint8_t FreePercent(Store store, uint8_t unlimited) const;
  // Why the unit cannot take the file just received (its error text), or "" when it fits.
  std::string WontFit(const ReceivedFile& file);
  // Whether `need` more fits in processor memory.
  bool CpuFits(uint64_t need) const;
  uint8_t mPrefs[2] = {1, 1};  // system sets 7 and 8
  uint8_t mPadMode = 1, mPadChannel = 9, mPadBase = 36;
  uint8_t mPadSens[64] = {}, mPadNote[64] = {};
  std::map<uint8_t, std::vector<Item>> mFolders;  // by folder section 0x14, 0x18, 0x1C, 0x28
  std::map<uint8_t, uint32_t> mCurrent;           // current handle per folder (0x0FFFFFFF none)
  uint8_t mModRows = 4;
  std::vector<std::string> mModSources{"None", "Velocity", "Mod Wheel"};
  std::vector<std::string> mModDestinations{"None", "Pitch", "Filter"};
  // Parameter values by (kind, item): a typed value; a missing one answers V::Byte(0).
  std::map<std::pair<uint8_t, uint8_t>, Bytes> mParams;
  std::vector<Drive> mDrives;
  // Where disk browsing stands: the selected drive (0 none) and the open folders below its
  // top folder.
  uint16_t mSelectedDrive = 0;
  std::vector<std::string> mDiskPath;
  bool mDiskOpen = false;  // the top folder of the selected drive was opened
  DiskFolder* CurrentDiskFolder();
  // Disk files the computer may fetch (0x41): by their path from the drive's top folder
  // ("A/B/name"), or by the name alone for a file of any folder.
  std::map<std::string, Bytes> mDiskFiles;
  std::string DiskPathOf(const std::string& name) const;
  Bytes mSettings;            // the unit's settings file (0x26)
  Bytes mKeygroupFile;        // a keygroup of any program (0x2F)
  size_t mBlockSize = 16384;  // largest block of a transfer
  uint32_t mNextHandle = 0x1000;
  bool mAnswerPanel = true;  // front-panel frames get a 'D'
  // Transfers to the computer give up (header offset != 0, length 0) before this block.
  std::optional<size_t> mGiveUpAtBlock;
  // A transfer from the computer ends with this byte (0 normal) and this status.
  uint8_t mDownloadEnd = 0;
  uint8_t mDownloadStatus = 0;
  // A transfer from the computer goes on after a refused piece as after an accepted one, and
  // ends as usual (with the status and the new item's handle).
  bool mIgnoreRefusals = false;
  // A sample sent to memory whose format the unit does not play (16-bit or 24-bit PCM, mono
  // or stereo, 4,000 to 96,000 Hz) is refused: the transfer ends with a failure byte and no
  // item is made. Each refusal: "name: reason" (also handed to mOnRefusal, the simulator's
  // console).
  std::vector<std::string> mRefusals;
  std::function<void(const std::string&)> mOnRefusal;
  // Data requests (offset, length) a transfer from the computer asks first, whatever the
  // file: a misbehaving unit.
  std::deque<std::pair<uint32_t, uint32_t>> mForcedRequests;
  // Forgets a transfer the computer gave up (and the forced requests).
  void ResetTransfer();
  // Forgets a transfer, a frame half received and a reply held back: the computer that was
  // in the middle of them is gone.
  void ForgetExchange();

  // Items and helpers.
  Item& AddItem(uint8_t section, const std::string& name, uint32_t handle = 0);
  Item* FindItem(uint8_t section, uint32_t handle);
  Item* FindItemAnywhere(uint32_t handle);
  // A standard unit: two multis, three programs, four samples, one MIDI file, one drive.
  void Populate();
  // A unit to try the program with: programs with keygroups and zones, samples with real
  // audio, multis with parts, MIDI files, two drives with folders of files of every kind, and
  // the values a unit starts with for every parameter (mFactoryDefaults).
  void PopulateSimulated();
  // `count` more samples, "Sample 00001" on, each a short sound with its WAV file.
  void AddGeneratedSamples(unsigned count);
  // Parameters never set answer the unit's own starting values (else a byte 0), disk files
  // saved from memory carry their kind's extension, programs and multis without a file of
  // their own are saved as their state, and samples go out in the unit's own WAV file.
  bool mFactoryDefaults = false;
  // Called before every block of an item transfer in either direction (a slow link).
  std::function<void()> mOnBlock;

  // ---- Changes behind the computer's back (the simulator's command file) ----
  // Runs one line (see SimulatorProgram.h) and answers what it did, or why it did nothing.
  std::string RunCommand(const std::string& line);
  // The answer to the next request frame waits this long (then 0 again).
  unsigned mPauseNextMs = 0;
  // How every request frame is answered when no script says otherwise.
  Behaviour mUsual;

  // ---- Item files ----
  // The file of an item as the unit sends it: its own bytes when it has them, else (programs,
  // multis) its state written out.
  Bytes ItemFile(const Item& item, uint8_t section) const;
  // Takes a file into memory as an item of the kind its contents or name say; the item made,
  // or null when the file is of no kind the unit holds.
  Item* LoadFile(const std::string& fileName, const Bytes& data);
  // A program's keygroup as a file, and one put back (index == count appends a keygroup).
  Bytes KeygroupFile(const Item& program, uint8_t index) const;
  bool LoadKeygroup(Item& program, uint8_t index, const Bytes& data);

  // ---- The front panel ----
  class Panel;
  Panel& FrontPanel();

  // ---- What the computer sent ----
  std::vector<Bytes> mFrames;           // every request frame, F0 .. F7
  std::vector<Bytes> mRawWrites;        // every write that was not a SysEx packet
  std::vector<uint8_t> mStartValues;    // 03 v
  std::vector<uint8_t> mDeviceIds;      // 09 id
  unsigned mPolls = 0;                  // 30
  unsigned mAbandons = 0;               // 44
  std::vector<uint8_t> mAcks;           // acknowledge bytes of transfers to the computer
  std::vector<ReceivedFile> mReceived;  // files the computer sent
  bool mStillAlive = false;             // system command 7 with 1 was answered 'D'
  // Frames of one section (and command, unless -1).
  std::vector<Bytes> FramesFor(uint8_t section, int command = -1) const;

  // The model's answer to a frame (no scripting): what a test expects the unit to say.
  Bytes Answer(const Bytes& frame);

 private:
  struct Scripted {
    Bytes match;
    Behaviour b;
  };
  enum class Mode { Idle, Uploading, Downloading };

  void Send(Bytes transfer);
  // Notes that the items of a memory folder (by its section) changed.
  void Changed(uint8_t section);
  void OnFrame(const Bytes& frame);
  void OnRawWrite(const uint8_t* d, size_t n);
  std::optional<Behaviour> TakeScript(const Bytes& frame);
  void Deliver(const Bytes& frame, const Behaviour& b);
  void SendReply(const Bytes& reply, const Behaviour& b);

  Bytes AnswerNewer(const Bytes& f);
  Bytes AnswerOlder(const Bytes& f);
  Bytes AnswerDisk(const Bytes& f);
  Bytes AnswerSystem(const Bytes& f);
  Bytes AnswerFolder(const Bytes& f);
  Bytes AnswerByHandle(const Bytes& f);
  Bytes AnswerCurrentItem(const Bytes& f);
  // One item group of a by-handle request (or of a plain request on a current item, given
  // as one group): the values it reads are appended to `payload`; false for an error.
  bool HandleGroup(Item* item, uint8_t kind, uint8_t cmd, int argByte, const uint8_t* group, size_t len, Bytes& payload,
                   bool* rest, uint16_t* error);
  std::optional<Stored> DefaultParam(const Item* item, const Bytes& key) const;
  void RemoveKeygroup(Item& program, uint8_t index);
  // Disk file contents follow their folders: every path starting with `from` gets `to` in its
  // place (an empty `to` removes them).
  void MoveDiskFiles(const std::string& from, const std::string& to);
  // A memory item as a file of the folder; false when the file exists and may not be replaced.
  bool SaveToDisk(DiskFolder& folder, const Item& item, uint8_t section, bool overwrite);
  void DeleteItem(uint8_t section, uint32_t handle);

  // Transfers.
  void StartUpload(const Bytes& data);
  void UploadNextBlock();
  void OnAck(uint8_t ack);
  void StartDownload(const uint8_t* d, size_t n);
  void DownloadNextRequest();
  void OnDownloadData(const uint8_t* d, size_t n);
  void FinishDownload();

  std::function<void(Bytes)> mSink;
  std::unique_ptr<Panel> mPanel;
  std::deque<Scripted> mScripts;
  std::vector<std::pair<Bytes, std::vector<Bytes>>> mRawAnswers;
  Bytes mAssembling;                // packet data of a frame not yet complete
  std::optional<Bytes> mHeldReply;  // reply kept back until the computer abandons
  Behaviour mHeldBehaviour;

  Mode mMode = Mode::Idle;
  Bytes mUpData;
  size_t mUpOffset = 0;
  size_t mUpLen = 0;
  size_t mUpBlock = 0;
  ReceivedFile mDown;
  size_t mDownOffset = 0;  // next offset to ask for
  size_t mDownCur = 0;     // where the next data byte goes
  size_t mDownLen = 0;     // length of the current request
  size_t mDownWant = 0;    // bytes of the current request still to come
  bool mDownAwaitAck = false;
  bool mDownForced = false;  // the current request is a forced one
};

}  // namespace fakew26
