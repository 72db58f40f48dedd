/*
 * Plays the unit's side of the conversation in memory: writes go in through OnWrite and answers
 * leave through mSink, which Attach or Serve sets. OnWrite joins packets into frames, and a frame
 * passes through OnFrame, Deliver, Answer and SendReply, where a scripted Behaviour can delay,
 * replace or split the answer. Other writes go to OnRawWrite, which handles short commands and
 * file transfers. A transfer is a state machine on mMode, started by StartUpload or StartDownload
 * and moved on by the computer's next write. Frames and transfers work on the same folders,
 * current items and disk contents, so what one changes the other sees.
 */
#include "FakeW26Unit.h"

#include <algorithm>
#include <cctype>
#include <chrono>
#include <cstring>
#include <thread>

#include "FakeW26Panel.h"
#include "FakeWavFormat.h"

#include "platform/SimulatorLink.h"

namespace fakew26 {

namespace {

constexpr uint8_t kF7 = 0xF7;
// All 28 bits set, the largest value that V::U28 and Read28 can carry, so "no current item" goes
// out in the same field as a real handle.
constexpr uint32_t kNoHandle = 0x0FFFFFFF;

void Append(Bytes& to, const Bytes& from) { to.insert(to.end(), from.begin(), from.end()); }

// Low seven bits first: 05 01 gives 5 + 1 * 128 = 133. A field that runs past the end reads as 0,
// which the caller can't tell from a real 0.
uint16_t Read14(const Bytes& f, size_t at) {
  if (at + 2 > f.size()) return 0;
  return static_cast<uint16_t>((f[at] & 0x7F) | ((f[at + 1] & 0x7F) << 7));
}

// Same byte order as Read14 over four bytes: 01 06 00 00 gives 1 + 6 * 128 = 769, which is handle
// 0x0301.
uint32_t Read28(const Bytes& f, size_t at) {
  if (at + 4 > f.size()) return 0;
  return uint32_t(f[at] & 0x7F) | (uint32_t(f[at + 1] & 0x7F) << 7) | (uint32_t(f[at + 2] & 0x7F) << 14) |
         (uint32_t(f[at + 3] & 0x7F) << 21);
}

// Stops at a zero, at F7 or at the end of the frame, so a text that is absent or has no terminator
// gives what is there, or an empty string.
std::string ReadText(const Bytes& f, size_t at) {
  std::string s;
  while (at < f.size() && f[at] != 0 && f[at] != kF7) s += static_cast<char>(f[at++]);
  return s;
}

// Raw writes carry full eight-bit bytes, high byte first, unlike the seven-bit fields of frames.
// The caller must have checked that four bytes are there.
uint32_t GetBE32(const uint8_t* p) {
  return (uint32_t(p[0]) << 24) | (uint32_t(p[1]) << 16) | (uint32_t(p[2]) << 8) | uint32_t(p[3]);
}

// A sample file by its name (".wav" in any case).
bool IsSampleName(const std::string& name) {
  if (name.size() < 4) return false;
  std::string type = name.substr(name.size() - 4);
  // The cast to unsigned char matters: std::tolower is undefined for negative values, which a
  // plain char above 0x7F can be.
  for (char& c : type) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return type == ".wav";
}

bool StartsWith(const Bytes& b, size_t from, const Bytes& prefix) {
  // The length test comes first so that std::equal can't read past b. An empty prefix matches as
  // long as from is not beyond the end.
  if (b.size() < from + prefix.size()) return false;
  return std::equal(prefix.begin(), prefix.end(), b.begin() + static_cast<std::ptrdiff_t>(from));
}

}  // namespace

// ---- Values and frames ----

namespace V {
// Each value of this namespace starts with a type byte, and its numbers are cut into seven-bit
// bytes because SysEx data must keep the top bit clear. A value above 127 loses its top bit here.
Bytes Byte(uint8_t v) { return {0x00, static_cast<uint8_t>(v & 0x7F)}; }
// Sign and magnitude, not two's complement: -5 becomes 01 01 05.
Bytes Signed7(int v) { return {0x01, static_cast<uint8_t>(v < 0 ? 1 : 0), static_cast<uint8_t>(std::abs(v) & 0x7F)}; }
// Low seven bits first, as Read14 expects after the type byte: 300 becomes 02 2C 02, since 300 = 2
// * 128 + 44.
Bytes U14(uint16_t v) { return {0x02, static_cast<uint8_t>(v & 0x7F), static_cast<uint8_t>((v >> 7) & 0x7F)}; }
// The sign byte comes before the magnitude: -200 becomes 03 01 48 01, since 200 = 1 * 128 + 72.
Bytes Signed14(int v) {
  const unsigned m = static_cast<unsigned>(std::abs(v));
  return {0x03, static_cast<uint8_t>(v < 0 ? 1 : 0), static_cast<uint8_t>(m & 0x7F),
          static_cast<uint8_t>((m >> 7) & 0x7F)};
}
// Bits 28 and up are dropped, so handles and sizes sent this way must stay below 0x10000000.
Bytes U28(uint32_t v) {
  return {0x04, static_cast<uint8_t>(v & 0x7F), static_cast<uint8_t>((v >> 7) & 0x7F),
          static_cast<uint8_t>((v >> 14) & 0x7F), static_cast<uint8_t>((v >> 21) & 0x7F)};
}
Bytes Signed28(int32_t v) {
  // Negating in unsigned arithmetic avoids the overflow that -v would have for the lowest int32_t.
  const uint32_t m = v < 0 ? 0u - static_cast<uint32_t>(v) : static_cast<uint32_t>(v);
  Bytes b = U28(m);
  // U28's type byte is overwritten with the sign, then 05 is put in front: -1 becomes 05 01 01 00
  // 00 00.
  b[0] = static_cast<uint8_t>(v < 0 ? 1 : 0);
  b.insert(b.begin(), 0x05);
  return b;
}
// U28 supplies the low 28 bits, a fifth byte the top four, and three zeros fill the field to eight
// bytes after the type: 0xFFFFFFFF becomes 06 7F 7F 7F 7F 0F 00 00 00.
Bytes U32(uint32_t v) {
  Bytes b = U28(v);
  b[0] = 0x06;
  b.push_back(static_cast<uint8_t>((v >> 28) & 0x0F));
  b.insert(b.end(), {0, 0, 0});
  return b;
}
// The closing zero lets texts follow one another in a list. Characters above 0x7F lose their top
// bit, so they don't come back unchanged.
Bytes Text(const std::string& s) {
  Bytes b{0x08};
  for (char c : s) b.push_back(static_cast<uint8_t>(c) & 0x7F);
  b.push_back(0);
  return b;
}
Bytes Two(uint8_t a, uint8_t b) { return {0x09, a, b}; }
// Only a type byte: the caller appends its own run of values after it, as the item list in
// AnswerFolder does.
Bytes Rest() { return {0x20}; }
}  // namespace V

// The status sits at offset 4, so section and item are one place further on than in a request (5
// and 6 instead of 4 and 5). SendReply relies on those two offsets.
Bytes ReplyFrame(uint8_t status, uint8_t section, uint8_t item, const Bytes& payload, uint8_t id) {
  Bytes f{0xF0, 0x47, 0x5F, id, status, section, item};
  Append(f, payload);
  f.push_back(kF7);
  return f;
}

// The code goes low seven bits first: 0x204 is sent as 04 04.
Bytes ErrorFrame(uint8_t section, uint8_t item, uint16_t code, uint8_t id) {
  return ReplyFrame('E', section, item, {static_cast<uint8_t>(code & 0x7F), static_cast<uint8_t>((code >> 7) & 0x7F)},
                    id);
}

// The counterpart of the packet branch in OnWrite. Three header bytes and at most 61 of the frame
// make up to 64 bytes; a frame of 100 bytes gives packets carrying 61 and 39. An empty frame gives
// none.
std::vector<Bytes> Packets(const Bytes& frame) {
  std::vector<Bytes> out;
  for (size_t off = 0; off < frame.size();) {
    const size_t n = std::min<size_t>(61, frame.size() - off);
    Bytes p{0x10, static_cast<uint8_t>(n), 0x00};
    p.insert(p.end(), frame.begin() + static_cast<std::ptrdiff_t>(off),
             frame.begin() + static_cast<std::ptrdiff_t>(off + n));
    out.push_back(std::move(p));
    off += n;
  }
  return out;
}

Bytes BE32(uint32_t v) {
  return {static_cast<uint8_t>(v >> 24), static_cast<uint8_t>(v >> 16), static_cast<uint8_t>(v >> 8),
          static_cast<uint8_t>(v)};
}

// Announces a block of a transfer. With length 0 it ends the upload instead: offset 0 means a
// normal end, any other offset that the unit gives up.
Bytes Header(uint32_t offset, uint32_t length) {
  Bytes b = BE32(offset);
  Append(b, BE32(length));
  return b;
}

// ---- Construction and model ----

FakeW26Unit::FakeW26Unit() {
  // Indexing alone creates the empty folder. Clearing the memory walks mFolders, so this is what
  // makes all four folders report a change even when nothing was ever added.
  for (uint8_t s : {0x14, 0x18, 0x1C, 0x28}) {
    mFolders[s];
    mCurrent[s] = kNoHandle;
  }
  for (int i = 0; i < 64; ++i) {
    // Pads 0 to 63 get the notes 36 to 99.
    mPadNote[i] = static_cast<uint8_t>(36 + (i % 64));
    mPadSens[i] = 64;
  }
}

FakeW26Unit::FakeW26Unit(velmo::FakeUsbUnit& usb) : FakeW26Unit() { Attach(usb); }

FakeW26Unit::~FakeW26Unit() = default;

FakeW26Unit::Panel& FakeW26Unit::FrontPanel() {
  if (!mPanel) mPanel = std::make_unique<Panel>(*this);
  return *mPanel;
}

// The handler captures this unit and the sink keeps the address of usb, so each must stay alive
// and in place for as long as the other can call it.
void FakeW26Unit::Attach(velmo::FakeUsbUnit& usb) {
  usb.SetWriteHandler([this](velmo::FakeUsbUnit&, const uint8_t* d, size_t n) { OnWrite(d, n); });
  velmo::FakeUsbUnit* u = &usb;
  mSink = [u](Bytes b) { u->PushRead(std::move(b)); };
}

// Runs on the caller's thread until stop returns true. Answers are queued because a Send to the
// host can fail; a transfer leaves the queue only after it was sent, which keeps the order.
void FakeW26Unit::Serve(velmo::SimulatorHost& host, const std::function<bool()>& stop) {
  std::deque<Bytes> out;
  auto saved = mSink;
  // This sink refers to the local queue, so the former one has to be put back before the function
  // returns.
  mSink = [&out](Bytes b) { out.push_back(std::move(b)); };
  while (!stop()) {
    // A program that went away in the middle of an exchange (killed, crashed) left the unit
    // half-way through it: the next program starts with a unit that waits for a new order.
    if (host.ProgramLeft()) {
      // Queued answers were meant for the program that left; ForgetExchange doesn't know of this
      // queue.
      out.clear();
      ForgetExchange();
    }
    while (!out.empty() && host.Send(out.front().data(), out.front().size(), 20)) out.pop_front();
    if (auto msg = host.Take(out.empty() ? 50 : 5)) OnWrite(msg->data(), msg->size());
  }
  mSink = saved;
}

// Handle 0 asks for the next free number from mNextHandle; a given handle is not checked for
// duplicates. The reference points into the folder's vector and holds only until that folder gains
// or loses an item.
Item& FakeW26Unit::AddItem(uint8_t section, const std::string& name, uint32_t handle) {
  Item it;
  it.handle = handle ? handle : mNextHandle++;
  it.name = name;
  mFolders[section].push_back(it);
  return mFolders[section].back();
}

// Uses find rather than indexing, so asking for an unknown section doesn't create a folder. Null
// means no such section or no such handle, and the pointer dies with the next change to the
// folder.
Item* FakeW26Unit::FindItem(uint8_t section, uint32_t handle) {
  auto f = mFolders.find(section);
  if (f == mFolders.end()) return nullptr;
  for (Item& it : f->second)
    if (it.handle == handle) return &it;
  return nullptr;
}

namespace {
// Where FindItemAnywhere last found an item, per unit (a hint, checked before use).
struct FoundAt {
  // The constructor makes no folder 0, so a fresh hint normally leads straight to the full walk.
  uint8_t section = 0;
  size_t index = 0;
};
// Entries are keyed by address and outlive their unit. A later unit at the same address may start
// with an old hint, which the index and handle checks in FindItemAnywhere allow for.
std::map<const FakeW26Unit*, FoundAt>& LastFound() {
  static std::map<const FakeW26Unit*, FoundAt> found;
  return found;
}
}  // namespace

Item* FakeW26Unit::FindItemAnywhere(uint32_t handle) {
  // The computer asks for item after item in the listed order: the one after the last found is
  // tried first, so a listing of many items costs the fake no walk per item.
  FoundAt& last = LastFound()[this];
  // With the last hit at index 4 this tries 5, then 4 again for repeated questions about one item.
  // The size check is needed because items may have been deleted since.
  if (auto f = mFolders.find(last.section); f != mFolders.end())
    for (size_t i : {last.index + 1, last.index})
      if (i < f->second.size() && f->second[i].handle == handle) {
        last.index = i;
        return &f->second[i];
      }
  // The hint failed: walk all folders and remember the place for the next call.
  for (auto& [section, items] : mFolders)
    for (size_t i = 0; i < items.size(); ++i)
      if (items[i].handle == handle) {
        last = FoundAt{section, i};
        return &items[i];
      }
  return nullptr;
}

// Bits add up in mChanges until a poll reads and clears them, so several changes to one folder
// between two polls are reported once. Other sections are ignored.
void FakeW26Unit::Changed(uint8_t section) {
  // The poll's folder bits: 0 multis, 1 programs, 2 samples, 4 MIDI files.
  switch (section) {
    case 0x18: mChanges |= 0x01; break;
    case 0x14: mChanges |= 0x02; break;
    case 0x1C: mChanges |= 0x04; break;
    case 0x28: mChanges |= 0x10; break;
    default: break;
  }
}

// A stored frame count wins; otherwise it is worked out from the data behind a header of 144
// bytes. For 24-bit stereo a frame is 6 bytes, so 164 bytes of data give (20 + 5) / 6 = 4 frames.
uint32_t Item::Frames() const {
  if (frames) return frames;
  constexpr size_t kHeader = 144;
  // Bits round up to whole bytes, 12 bits taking 2. The lower bounds of 1 keep the divisor above
  // zero when bits or channels are 0.
  const size_t frameBytes = std::max<size_t>((bits + 7u) / 8u, 1) * std::max<uint8_t>(channels, 1);
  // Must come before the subtraction below, which would wrap around for data shorter than the
  // header.
  if (data.size() <= kHeader) return 0;
  // Rounded up: the size worked out from the frames is never below the bytes sent.
  return static_cast<uint32_t>((data.size() - kHeader + frameBytes - 1) / frameBytes);
}

// Gives the unit a fixed stock with fixed handles. The multis' parts name their programs by text,
// so these names have to match the programs added below.
void FakeW26Unit::Populate() {
  Item& m1 = AddItem(0x18, "Multi One", 0x0201);
  // m1 must be filled before the next AddItem to the same section, which may move the items and
  // leave the reference dangling.
  m1.parts = 2;
  m1.partPrograms = {"Piano", "Strings"};
  m1.partStates = {1, 0};
  m1.data = Bytes(100, 0x11);
  Item& m2 = AddItem(0x18, "Multi Two", 0x0202);
  m2.parts = 1;
  m2.partPrograms = {"Bass"};
  m2.partStates = {0};
  // The fill byte is the low seven bits of the handle (0x0302 gives 02), so the contents show
  // which program was sent.
  for (auto [name, h] : {std::pair{"Piano", 0x0301u}, {"Strings", 0x0302u}, {"Bass", 0x0303u}}) {
    Item& p = AddItem(0x14, name, h);
    p.data = Bytes(40000, static_cast<uint8_t>(h & 0x7F));  // spans three blocks
  }
  for (auto [name, h] : {std::pair{"Kick", 0x0401u}, {"Snare", 0x0402u}, {"Hat", 0x0403u}, {"Pad C3", 0x0404u}}) {
    Item& s = AddItem(0x1C, name, h);
    s.data = Bytes(300, static_cast<uint8_t>(h & 0x7F));
  }
  AddItem(0x28, "Song.mid", 0x0501).data = Bytes(50, 0x55);
  mCurrent[0x14] = 0x0301;
  mCurrent[0x18] = 0x0201;
  mCurrent[0x1C] = 0x0401;
  Drive disk{1, 2, 1, 0, 1, "Hard Disk", {}};
  // The entries have a name and a size, but nothing here puts contents into mDiskFiles. Until
  // something does, op 0x2A answers done without loading an item, and a 0x41 read gets the give-up
  // header.
  disk.root.files = {{"Piano.nvp", 40000}, {"Kick.wav", 300}};
  DiskFolder drums{"Drums", {}, {{"Snare.wav", 1200}, {"Hat.wav", 800}}};
  disk.root.folders.push_back(drums);
  mDrives.push_back(disk);
  mSettings = Bytes(64, 0x26);
  // While this is not empty, each keygroup request (0x2F) gets these bytes, whatever handle and
  // index it names.
  mKeygroupFile = Bytes(20, 0x2F);
}

// Looks at offsets 4 and 5, the section and command of a request in the newer format. A negative
// command matches any command of the section.
std::vector<Bytes> FakeW26Unit::FramesFor(uint8_t section, int command) const {
  std::vector<Bytes> out;
  for (const Bytes& f : mFrames)
    if (f.size() > 5 && f[4] == section && (command < 0 || f[5] == command)) out.push_back(f);
  return out;
}

// ---- Byte level ----

void FakeW26Unit::Send(Bytes transfer) {
  // Without a sink the transfer is dropped, so a unit that isn't attached can still take writes.
  if (mSink) mSink(std::move(transfer));
}

// Packets are recognised only while idle. During a download everything goes to OnRawWrite, since
// file data could happen to look like a packet.
void FakeW26Unit::OnWrite(const uint8_t* d, size_t n) {
  if (n == 0) return;
  // Anything but an acknowledge byte means the computer left the transfer (it failed on its
  // side): the unit drops it and takes the write as a new order.
  if (mMode == Mode::Uploading && n != 1) mMode = Mode::Idle;
  // The count byte must equal the bytes that follow the three header bytes; a write that fails
  // this test is taken as a raw command.
  if (mMode == Mode::Idle && n >= 3 && d[0] == 0x10 && d[2] == 0x00 && d[1] <= 61 && d[1] == n - 3) {
    // One SysEx packet: its data joins the frame being assembled.
    mAssembling.insert(mAssembling.end(), d + 3, d + n);
    // Only a packet that ends in F7 completes the frame. A frame of 100 bytes arrives as 61 and
    // 39, and the first part waits in mAssembling for the second.
    if (!mAssembling.empty() && mAssembling.back() == kF7) {
      Bytes frame;
      // Swapping empties mAssembling before the frame is handled, so the next packet starts a new
      // frame.
      frame.swap(mAssembling);
      // Anything before the F0 (a note message's 00 9x nn vv) is not a request.
      if (frame.front() == 0xF0) OnFrame(frame);
    } else if (!mAssembling.empty() && mAssembling.front() != 0xF0 && mAssembling.size() >= 5) {
      // A note message (00 9x note velocity 00) has no F7: it needs no answer.
      mAssembling.clear();
    }
    return;
  }
  OnRawWrite(d, n);
}

// The mode is tested before the command byte, because bytes of a running transfer may have the
// value of a command. Each raw write is recorded, acknowledges and file data included.
void FakeW26Unit::OnRawWrite(const uint8_t* d, size_t n) {
  mRawWrites.emplace_back(d, d + n);
  if (mMode == Mode::Uploading) {
    if (n == 1) OnAck(d[0]);
    return;
  }
  if (mMode == Mode::Downloading) {
    OnDownloadData(d, n);
    return;
  }
  switch (d[0]) {
    case 0x03:
      if (n >= 2) mStartValues.push_back(d[1]);
      return;
    case 0x09:
      if (n >= 2) mDeviceIds.push_back(d[1]);
      return;
    case 0x30: {
      ++mPolls;
      uint32_t word = 0;
      // Queued poll words go first, one per poll. Changes made meanwhile stay in mChanges until
      // the queue is empty, and reading them clears them, so each is told once.
      if (!mPollWords.empty()) {
        word = mPollWords.front();
        mPollWords.pop_front();
      } else if (mReportChanges) {
        word = mChanges;
        mChanges = 0;
      }
      Send(BE32(word));
      // Bit 24 of the word announces a second transfer, the 128 activity bytes, which must follow
      // the word directly.
      if (word & 0x01000000u) Send(Bytes(mActivity, mActivity + 128));
      return;
    }
    case 0x44:
      ++mAbandons;
      if (mHeldReply) {
        Bytes r = *mHeldReply;
        mHeldReply.reset();
        // The held reply is sent now with its delays switched off. If busyUntilAbandon stayed set,
        // SendReply would hold it again; the split sizes still apply.
        Behaviour b = mHeldBehaviour;
        b.okFirst = false;
        b.busyChunks = 0;
        b.keepAlives = 0;
        b.busyUntilAbandon = false;
        SendReply(r, b);
      }
      return;
    case 0x21:
    case 0x22:
    case 0x23:
    case 0x24:
    case 0x25:
    case 0x26:
    case 0x2F: {
      // The command byte and a handle of four bytes are needed before GetBE32 may read.
      if (n < 5) return;
      const uint32_t handle = GetBE32(d + 1);
      std::optional<Bytes> data;
      if (d[0] == 0x26) {
        data = mSettings;
      } else if (d[0] == 0x2F) {
        // A keygroup of a program: the one the unit holds, unless a test gave one.
        const Item* program = FindItem(0x14, handle);
        // Without a given keygroup file, the byte after the handle picks the keygroup, counted
        // from 0. An index not below the program's count leaves data unset, and the request is
        // refused below.
        if (!mKeygroupFile.empty()) data = mKeygroupFile;
        else if (program && n >= 6 && d[5] < program->keygroups) data = KeygroupFile(*program, d[5]);
      } else {
        // The command byte doesn't limit the search: an item is sent from whichever folder holds
        // the handle.
        for (auto& [section, items] : mFolders)
          for (const Item& it : items)
            if (it.handle == handle) data = ItemFile(it, section);
      }
      if (!data) {
        Send(Header(1, 0));  // nothing to send: the unit gives up at once
        return;
      }
      StartUpload(*data);
      return;
    }
    case 0x41: {
      // strnlen bounds the name by the write's own length, as it may come without a closing zero.
      std::string name(reinterpret_cast<const char*>(d + 1), strnlen(reinterpret_cast<const char*>(d + 1), n - 1));
      // A file of the current folder ("A/B/name") before one known by its name alone.
      auto f = mDiskFiles.find(DiskPathOf(name));
      if (f == mDiskFiles.end()) f = mDiskFiles.find(name);
      if (f == mDiskFiles.end()) {
        Send(Header(1, 0));
        return;
      }
      StartUpload(f->second);
      return;
    }
    case 0x20:
    case 0x40:
    case 0x2E: StartDownload(d, n); return;
    default: break;
  }
  // Only commands without a case above get here, so an entry in mRawAnswers can't replace those.
  // It can replace the display read below, and the first matching prefix wins.
  Bytes w(d, d + n);
  for (auto& [match, transfers] : mRawAnswers)
    if (StartsWith(w, 0, match)) {
      for (const Bytes& t : transfers) Send(t);
      return;
    }
  // The display read: the picture of the display, then the panel state.
  if (d[0] == 0x01 && n == 2 && mAnswerPanel) {
    Send(FrontPanel().Screen());
    Send(FrontPanel().State());
  }
}

// ---- Frames ----

std::optional<Behaviour> FakeW26Unit::TakeScript(const Bytes& frame) {
  // Scripts are tried in order and used once. The match is compared from offset 4, past F0 47, the
  // format byte and the device byte, and an empty match fits any frame.
  for (auto it = mScripts.begin(); it != mScripts.end(); ++it) {
    if (it->match.empty() || StartsWith(frame, 4, it->match)) {
      Behaviour b = it->b;
      mScripts.erase(it);
      return b;
    }
  }
  return std::nullopt;
}

void FakeW26Unit::OnFrame(const Bytes& frame) {
  // Recorded before any behaviour applies, so frames that get no answer or an error are in the
  // list too.
  mFrames.push_back(frame);
  if (mPauseNextMs) {
    std::this_thread::sleep_for(std::chrono::milliseconds(mPauseNextMs));
    // Cleared after use: the pause holds up one frame only, on the thread that wrote it.
    mPauseNextMs = 0;
  }
  Behaviour b = TakeScript(frame).value_or(mUsual);
  Deliver(frame, b);
}

void FakeW26Unit::Deliver(const Bytes& frame, const Behaviour& b) {
  // Only the newer format has section and item at offsets 4 and 5; for other frames an error reply
  // carries zeros there.
  const bool newer = frame.size() > 3 && frame[2] == 0x5F;
  const uint8_t sec = newer ? (frame.size() > 4 ? frame[4] : 0) : 0;
  const uint8_t item = newer ? (frame.size() > 5 ? frame[5] : 0) : 0;
  switch (b.kind) {
    case Behaviour::Silent: return;
    case Behaviour::Raw:
      // Raw transfers bypass SendReply, so the early OK, busy, hold and split settings don't apply
      // to them.
      for (const Bytes& t : b.raw) Send(t);
      return;
    case Behaviour::Error: SendReply(ErrorFrame(sec, item, b.code), b); return;
    case Behaviour::Custom: SendReply(b.reply, b); return;
    case Behaviour::Normal: {
      // The hook comes before the model, and nullopt passes the frame on to Answer. An empty
      // result from either means that nothing is sent.
      std::optional<Bytes> hooked = mAnswerHook ? mAnswerHook(frame) : std::nullopt;
      Bytes r = hooked ? *hooked : Answer(frame);
      if (!r.empty()) SendReply(r, b);
      return;
    }
  }
}

// The order is fixed: early OK, keep-alives, busy chunks, then the reply itself, held or cut up.
// An error reply takes the same path.
void FakeW26Unit::SendReply(const Bytes& reply, const Behaviour& b) {
  if (b.okFirst && reply.size() > 6) Send(ReplyFrame('O', reply[5], reply[6]));
  for (unsigned i = 0; i < b.keepAlives; ++i) Send({'N', 'o', 'r', 'V'});
  for (unsigned i = 0; i < b.busyChunks; ++i) Send({0xF0, 0xF7});
  if (b.busyUntilAbandon) {
    // Stays here until a raw 0x44 releases it or ForgetExchange drops it.
    mHeldReply = reply;
    mHeldBehaviour = b;
    return;
  }
  // Each split entry is the size of one transfer and the remainder goes as the last: a reply of 20
  // bytes with split 3, 5 is sent as 3, 5 and 12.
  size_t off = 0;
  for (size_t cut : b.split) {
    if (off >= reply.size()) break;
    const size_t n = std::min(cut, reply.size() - off);
    Send(Bytes(reply.begin() + static_cast<std::ptrdiff_t>(off), reply.begin() + static_cast<std::ptrdiff_t>(off + n)));
    off += n;
  }
  if (off < reply.size()) Send(Bytes(reply.begin() + static_cast<std::ptrdiff_t>(off), reply.end()));
}

// The third byte picks the format: 5F newer, 5E older. An empty result means no answer at all, not
// an error.
Bytes FakeW26Unit::Answer(const Bytes& f) {
  if (f.size() < 4 || f[0] != 0xF0 || f[1] != 0x47) return {};
  if (f[2] == 0x5F) return AnswerNewer(f);
  if (f[2] == 0x5E) return AnswerOlder(f);
  return {};
}

Bytes FakeW26Unit::AnswerNewer(const Bytes& f) {
  // The shortest request is F0 47 5F, device, section, command and F7, seven bytes. The handlers
  // below rely on this check when they read f[5].
  if (f.size() < 7) return ErrorFrame(f.size() > 4 ? f[4] : 0, 0, 1);
  const uint8_t sec = f[4];
  switch (sec) {
    case 0x00:
    case 0x04:
    case 0x06:
    case 0x07: return AnswerSystem(f);
    case 0x14:
    case 0x18:
    case 0x1C:
    case 0x28: return AnswerFolder(f);
    case 0x16:
    case 0x17:
    case 0x1A:
    case 0x1B: return AnswerCurrentItem(f);
    case 0x2C:
      if (!mAnswerPanel) return {};
      FrontPanel().OnFrame(f);
      return ReplyFrame('D', sec, f[5]);
    default:
      if (sec >= 0x60 && sec <= 0x6F) return AnswerByHandle(f);
      return ErrorFrame(sec, f[5], 1);
  }
}

Bytes FakeW26Unit::AnswerSystem(const Bytes& f) {
  const uint8_t sec = f[4], cmd = f[5];
  // More than seven bytes are needed for f[6] to be data rather than the closing F7; otherwise the
  // argument is 0.
  const uint8_t arg = f.size() > 7 ? f[6] : 0;
  auto R = [&](const Bytes& v) { return ReplyFrame('R', sec, cmd, v); };
  auto D = [&]() { return ReplyFrame('D', sec, cmd); };
  switch (sec) {
    case 0x00:
      if (cmd == 7) mStillAlive = arg == 1;
      return D();
    case 0x04:
      switch (cmd) {
        case 0: return R(V::Two(mOsMajor, mOsMinor));
        case 1: return R(V::Byte(mRevision));
        case 4: return R(V::Byte(mModel));
        case 16: return R(V::Byte(FreePercent(Store::Sample, mFreeSample)));
        case 17: return R(V::Byte(FreePercent(Store::Cpu, mFreeCpu)));
        case 24:
          // Memory cleared: every folder changed, as the next poll tells.
          for (auto& [s, items] : mFolders) {
            items.clear();
            Changed(s);
          }
          for (auto& [s, h] : mCurrent) h = kNoHandle;
          return D();
        case 25:
        case 26: return D();
        default: return ErrorFrame(sec, cmd, 1);
      }
    case 0x06:
      switch (cmd) {
        case 0x01: mName = ReadText(f, 6); break;
        case 0x07: mPrefs[0] = arg; break;
        case 0x08: mPrefs[1] = arg; break;
        case 0x10: mLock = arg; break;
        case 0x50: mPadMode = arg; break;
        case 0x51: mPadChannel = arg; break;
        case 0x52:
          // The pad index is masked to 0 to 63 to stay inside the array, so 64 means pad 0. The
          // length check makes sure that f[7] is data and not F7.
          if (f.size() > 8) mPadSens[arg & 63] = f[7];
          break;
        case 0x53:
          if (f.size() > 8) mPadNote[arg & 63] = f[7];
          break;
        case 0x54: mPadBase = arg; break;
        default: break;
      }
      return D();
    case 0x07:
      switch (cmd) {
        case 0x01: return R(V::Text(mName));
        case 0x03:
        case 0x04: return R(V::Byte(0));
        case 0x10: return R(V::Byte(mLock));
        case 0x50: return R(V::Byte(mPadMode));
        case 0x51: return R(V::Byte(mPadChannel));
        case 0x52: return R(V::Byte(mPadSens[arg & 63]));
        case 0x53: return R(V::Byte(mPadNote[arg & 63]));
        case 0x54: return R(V::Byte(mPadBase));
        default: return ErrorFrame(sec, cmd, 1);
      }
  }
  return ErrorFrame(sec, cmd, 1);
}

Bytes FakeW26Unit::AnswerFolder(const Bytes& f) {
  const uint8_t sec = f[4], cmd = f[5];
  std::vector<Item>& items = mFolders[sec];
  auto R = [&](const Bytes& v) { return ReplyFrame('R', sec, cmd, v); };
  auto D = [&]() { return ReplyFrame('D', sec, cmd); };
  auto E = [&](uint16_t code) { return ErrorFrame(sec, cmd, code); };
  // Read for each command, though only some carry a handle; the others ignore the value.
  const uint32_t handle = Read28(f, 6);
  switch (cmd) {
    case 0x01: return R(V::U28(static_cast<uint32_t>(items.size())));
    case 0x02: {
      // After the list's type byte each item follows as a typed handle and a typed text. The mark
      // is part of the text: a modified, untagged "Kick" is listed as "*Kick".
      Bytes v = V::Rest();
      for (const Item& it : items) {
        Append(v, V::U28(it.handle));
        std::string marked;
        if (it.modified && it.tagged) marked += '\x17';
        else if (it.modified) marked += '*';
        else if (it.tagged) marked += '\x1B';
        Append(v, V::Text(marked + it.name));
      }
      return R(v);
    }
    case 0x03:
      if (!FindItem(sec, handle)) return E(2);
      mCurrent[sec] = handle;
      return D();
    case 0x05: return R(V::U28(mCurrent.count(sec) ? mCurrent[sec] : kNoHandle));
    case 0x07:
      if (Item* it = FindItem(sec, handle)) return R(V::Text(it->name));
      return E(2);
    case 0x09:
      items.clear();
      mCurrent[sec] = kNoHandle;
      Changed(sec);
      return D();
    case 0x0B: {
      auto it = std::find_if(items.begin(), items.end(), [&](const Item& i) { return i.handle == handle; });
      if (it == items.end()) return E(2);
      items.erase(it);
      // Erasing the current item must also clear mCurrent, which would otherwise name a handle
      // that no longer exists.
      if (mCurrent[sec] == handle) mCurrent[sec] = kNoHandle;
      Changed(sec);
      return D();
    }
    case 0x0D:
      if (Item* it = FindItem(sec, handle)) {
        // The old name is copied before it is overwritten, because the multis refer to programs by
        // name and are searched for it below. The new name starts at offset 10, after the handle.
        const std::string old = it->name;
        it->name = ReadText(f, 10);
        // The multis' parts go on playing a renamed program under its new name.
        if (sec == 0x14) {
          for (Item& multi : mFolders[0x18]) {
            std::replace(multi.partPrograms.begin(), multi.partPrograms.end(), old, it->name);
          }
        }
        Changed(sec);
        return D();
      }
      return E(2);
    case 0x0E:
      // Sets or clears the tag of the whole folder. The flag is at offset 7, and a frame too short
      // to hold it clears the tags.
      for (Item& it : items) it.tagged = f.size() > 8 && f[7] != 0;
      return D();
    case 0x18:
      items.erase(std::remove_if(items.begin(), items.end(), [](const Item& i) { return i.tagged; }), items.end());
      Changed(sec);
      return D();
    case 0x40:
      if (sec == 0x14 || sec == 0x18) {
        // The keygroups or parts asked for, as many as the unit holds, at least one.
        const uint16_t count = std::clamp<uint16_t>(Read14(f, 6), 1, 128);
        // Asked before AddItem, so a refusal leaves the folder as it was. A program counts itself
        // and its keygroups, 5 for one with 4 keygroups; a multi counts 1.
        if (!CpuFits(1u + (sec == 0x14 ? count : 0))) return E(kCpuMemoryFull);
        Item& it = AddItem(sec, ReadText(f, 8));
        if (sec == 0x14) it.keygroups = count;
        if (sec == 0x18) {
          it.parts = static_cast<uint8_t>(count);
          // Both lists get one entry per part, so that a part number can index them.
          it.partPrograms.assign(count, "");
          it.partStates.assign(count, 0);
        }
        Changed(sec);
        return R(V::U28(it.handle));
      }
      return D();
    default: break;
  }
  if (sec == 0x14) {
    // The modulation catalogue.
    switch (cmd) {
      case 0x54: return R(V::Byte(mModRows));
      case 0x55: return R(V::U14(static_cast<uint16_t>(mModSources.size())));
      case 0x56: return R(V::U14(static_cast<uint16_t>(mModDestinations.size())));
      case 0x57: {
        // Indexes count from 0, and one at or past the end of the list gets error 3.
        const uint16_t i = Read14(f, 6);
        return i < mModSources.size() ? R(V::Text(mModSources[i])) : E(3);
      }
      case 0x58: {
        const uint16_t j = Read14(f, 6);
        return j < mModDestinations.size() ? R(V::Text(mModDestinations[j])) : E(3);
      }
      default: break;
    }
  }
  // Commands not handled above are acknowledged without any effect.
  return D();
}

Bytes FakeW26Unit::AnswerByHandle(const Bytes& f) {
  const uint8_t kind = f[4], cmd = f[5];
  // Eleven bytes are the six up to the command, the handle's four and F7. Shorter frames have no
  // full handle.
  if (f.size() < 11) return ErrorFrame(kind, cmd, 1);
  const uint32_t handle = Read28(f, 6);
  const bool itemKind = kind == 0x60 || kind == 0x61 || kind == 0x62 || kind == 0x63 || kind == 0x65;
  Item* item = FindItemAnywhere(handle);
  // Only the kinds listed above need an item. For the others the pointer may be null and goes to
  // HandleGroup like that.
  if (itemKind && !item) return ErrorFrame(kind, cmd, 2);
  size_t p = 10;
  const size_t last = f.size() - 1;  // the F7
  // Commands 6 and 7, and every keygroup request, name a sub-item (a keygroup) first.
  int argByte = -1;
  // The sub-item byte shifts the first group from offset 10 to 11. Without one, argByte stays -1.
  if ((cmd == 6 || cmd == 7 || kind == 0x61) && p < last) argByte = f[p++];
  Bytes payload;
  bool rest = false;
  // Each group is a length byte and that many bytes: one with length 3 at offset 10 ends at 13,
  // and the next starts at 14. HandleGroup adds what it reads to payload.
  while (p < last) {
    const size_t len = f[p];
    if (len == 0 || p + 1 + len > last) break;  // a malformed group ends the walk
    // An error left at 0 by a failing group is sent as 3. The first failure ends the request,
    // although the groups before it have already been handled.
    uint16_t error = 0;
    if (!HandleGroup(item, kind, cmd, argByte, f.data() + p + 1, len, payload, &rest, &error))
      return ErrorFrame(kind, cmd, error ? error : 3);
    if (rest) break;
    p += 1 + len;
  }
  // Commands 3 and 7 return the collected values; the others only say done.
  if (cmd == 3 || cmd == 7) return ReplyFrame('R', kind, cmd, payload);
  return ReplyFrame('D', kind, cmd);
}

// Maps the current-item sections onto the requests by handle, so HandleGroup serves both: 0x16 and
// 0x17 set and read the program, 0x1A and 0x1B the multi.
Bytes FakeW26Unit::AnswerCurrentItem(const Bytes& f) {
  const uint8_t sec = f[4], code = f[5];
  const bool program = sec == 0x16 || sec == 0x17;
  const bool set = sec == 0x16 || sec == 0x1A;
  const uint8_t folder = program ? 0x14 : 0x18;
  // Null when nothing is current; HandleGroup gets it like that and its result decides the answer.
  Item* item = FindItem(folder, mCurrent[folder]);
  // The plain frame's fields after the item code are one item group of the current item.
  const Bytes group(f.begin() + 5, f.end() - 1);
  Bytes payload;
  bool rest = false;
  uint16_t error = 0;
  if (!HandleGroup(item, program ? 0x62 : 0x63, set ? 2 : 3, -1, group.data(), group.size(), payload, &rest, &error))
    return ErrorFrame(sec, code, error ? error : 3);
  return set ? ReplyFrame('D', sec, code) : ReplyFrame('R', sec, code, payload);
}

// Looks at direct subfolders only, with the exact name. The pointer is good until the list of
// folders changes.
DiskFolder* DiskFolder::Folder(const std::string& n) {
  for (DiskFolder& f : folders)
    if (f.name == n) return &f;
  return nullptr;
}

// Follows mDiskPath by name from the drive's top folder on each call, so no pointer is kept
// between requests. Null means the disk isn't open, the drive is not listed, or a folder on the
// path is gone.
DiskFolder* FakeW26Unit::CurrentDiskFolder() {
  if (!mDiskOpen) return nullptr;
  for (Drive& d : mDrives) {
    if (d.handle != mSelectedDrive) continue;
    DiskFolder* f = &d.root;
    for (const std::string& n : mDiskPath)
      if (!(f = f->Folder(n))) return nullptr;
    return f;
  }
  return nullptr;
}

// The disks: F0 47 5E dev index index 10 op data checksum F7.
Bytes FakeW26Unit::AnswerDisk(const Bytes& f) {
  // AnswerOlder has checked that the frame holds at least nine bytes.
  const uint8_t op = f[7];
  auto reply = [&](uint8_t status, const Bytes& data) {
    // The status goes in front of the section, so section and op are one place further on than in
    // the request.
    Bytes r{0xF0, 0x47, 0x5E, f[3], f[4], f[5], status, 0x10, op};
    Append(r, data);
    r.push_back(kF7);
    return r;
  };
  auto R = [&](const Bytes& d) { return reply('R', d); };
  auto D = [&]() { return reply('D', {}); };
  auto E = [&](uint16_t code) {
    return reply('E', {static_cast<uint8_t>(code & 0x7F), static_cast<uint8_t>((code >> 7) & 0x7F)});
  };
  auto n14 = [](size_t v) { return Bytes{static_cast<uint8_t>(v & 0x7F), static_cast<uint8_t>((v >> 7) & 0x7F)}; };
  // Texts start at offset 8; the checksum and F7 follow the last one.
  const std::string text1 = ReadText(f, 8);
  // Starts after the first text and its zero: with "Kick" at 8 to 11 and the zero at 12, the
  // second text begins at 13.
  const std::string text2 = ReadText(f, 8 + text1.size() + 1);
  DiskFolder* cur = CurrentDiskFolder();
  bool writable = true;
  for (const Drive& d : mDrives)
    if (d.handle == mSelectedDrive) writable = d.writable != 0;
  switch (op) {
    case 0x01: return D();
    case 0x02:
    case 0x03: {
      const uint16_t h = Read14(f, 8);
      for (const Drive& d : mDrives)
        if (d.handle == h) {
          // Op 0x03 only tells whether the drive exists; op 0x02 also selects it.
          if (op == 0x02) {
            // A simulated unit stands in the drive's top folder once the drive is selected.
            mSelectedDrive = h;
            mDiskPath.clear();
            // Without the factory defaults the drive stays closed, and ops that need a current
            // folder answer with an error until op 0x13 with an empty name opens it.
            mDiskOpen = mFactoryDefaults;
          }
          return D();
        }
      return E(1);
    }
    case 0x04: return R({static_cast<uint8_t>(mDrives.size() & 0x7F)});
    case 0x05: {
      Bytes d;
      for (const Drive& dr : mDrives) {
        Append(d, n14(dr.handle));
        d.insert(d.end(), {dr.type, dr.format, dr.number, dr.writable});
        for (char c : dr.name) d.push_back(static_cast<uint8_t>(c) & 0x7F);
        d.push_back(0);
      }
      return R(d);
    }
    case 0x0D: return D();
    case 0x10: return cur ? R(n14(cur->folders.size())) : E(1);
    case 0x12: {
      if (!cur) return E(1);
      Bytes d;
      for (const DiskFolder& sub : cur->folders) {
        for (char c : sub.name) d.push_back(static_cast<uint8_t>(c) & 0x7F);
        d.push_back(0);
      }
      return R(d);
    }
    case 0x13:
      // An empty name opens the selected drive at its top folder. This must not ask for cur, which
      // is null while the disk is closed.
      if (text1.empty()) {
        bool known = false;
        for (const Drive& d : mDrives) known = known || d.handle == mSelectedDrive;
        if (!known) return E(1);
        mDiskOpen = true;
        mDiskPath.clear();
        return D();
      }
      if (!cur || !cur->Folder(text1)) return E(1);
      mDiskPath.push_back(text1);
      return D();
    case 0x14:
      // At the top folder there is nothing to leave, and the answer is still done.
      if (!mDiskPath.empty()) mDiskPath.pop_back();
      return D();
    case 0x15: {
      // Every file of the folder into memory.
      DiskFolder* sub = cur ? cur->Folder(text1) : nullptr;
      if (!sub) return E(1);
      // Contents are keyed by full path, so the folder's files are found as "Drums/Snare.wav".
      // Files listed without contents are passed over, and subfolders are not entered.
      const std::string path = DiskPathOf(text1) + "/";
      for (const auto& [name, size] : sub->files)
        if (auto content = mDiskFiles.find(path + name); content != mDiskFiles.end()) LoadFile(name, content->second);
      return D();
    }
    case 0x16:
      if (!cur || cur->Folder(text1) || !writable) return E(1);
      cur->folders.push_back({text1, {}, {}});
      return D();
    case 0x18:
      if (DiskFolder* sub = cur && writable ? cur->Folder(text1) : nullptr) {
        sub->name = text2;
        // The contents are keyed by path, so they have to move along with the folder:
        // "Drums/Hat.wav" becomes "Beats/Hat.wav".
        MoveDiskFiles(DiskPathOf(text1) + "/", DiskPathOf(text2) + "/");
        return D();
      }
      return E(1);
    case 0x20: return cur ? R(n14(cur->files.size())) : E(1);
    case 0x22: {
      if (!cur) return E(1);
      Bytes d;
      for (const auto& [name, size] : cur->files) {
        for (char c : name) d.push_back(static_cast<uint8_t>(c) & 0x7F);
        d.push_back(0);
        // The size goes without its type byte, as four seven-bit bytes: 40000 is sent as 40 38 02
        // 00.
        Bytes sz = V::U28(size);
        d.insert(d.end(), sz.begin() + 1, sz.end());
      }
      return R(d);
    }
    case 0x24:
      if (cur)
        for (size_t i = 0; i < cur->files.size(); ++i)
          if (cur->files[i].first == text1) return R(n14(i));
      return E(1);
    case 0x28:
    case 0x29:
    case 0x2A:
    case 0x2B: {
      if (!cur) return E(1);
      auto file = std::find_if(cur->files.begin(), cur->files.end(), [&](const auto& e) { return e.first == text1; });
      if (file == cur->files.end()) {
        // Op 0x29 removes a folder when no file has that name, so a file is preferred over a
        // folder of the same name.
        if (op == 0x29 && cur->Folder(text1) && writable) {
          cur->folders.erase(std::find_if(cur->folders.begin(), cur->folders.end(),
                                          [&](const DiskFolder& d) { return d.name == text1; }));
          // An empty target drops the contents of everything below the folder.
          MoveDiskFiles(DiskPathOf(text1) + "/", "");
          return D();
        }
        return E(1);
      }
      // Renaming and deleting change the disk; loading with 0x2A or 0x2B only reads it, so a
      // write-protected drive allows that.
      if ((op == 0x28 || op == 0x29) && !writable) return E(1);
      if (op == 0x28) {
        file->first = text2;
        // extract takes the entry out of the map so that its key can be changed without copying
        // the contents.
        if (auto content = mDiskFiles.extract(DiskPathOf(text1))) {
          content.key() = DiskPathOf(text2);
          mDiskFiles.insert(std::move(content));
        }
      }
      if (op == 0x29) {
        // The iterator is invalid after this, so nothing below may use it for op 0x29.
        cur->files.erase(file);
        mDiskFiles.erase(DiskPathOf(text1));
      }
      if (op == 0x2A || op == 0x2B) {
        // Into memory, as the kind its contents say.
        auto content = mDiskFiles.find(DiskPathOf(text1));
        // Contents may be stored under the bare name, as FinishDownload does when there is no
        // current folder.
        if (content == mDiskFiles.end()) content = mDiskFiles.find(text1);
        if (content != mDiskFiles.end() && !LoadFile(text1, content->second) && mFactoryDefaults) return E(1);
      }
      return D();
    }
    case 0x2C: {
      if (!cur) return E(1);
      const uint32_t handle = Read28(f, 8);
      const uint8_t overwrite = f.size() > 14 ? f[13] : 0;
      const uint8_t move = f.size() > 15 ? f[14] : 0;
      // FindItemAnywhere doesn't tell the folder, but the save needs it for the file type and the
      // delete for the right list.
      uint8_t section = 0;
      for (auto& [sec, items] : mFolders)
        for (const Item& it : items)
          if (it.handle == handle) section = sec;
      Item* it = FindItemAnywhere(handle);
      if (!it) return E(2);
      if (!writable) return E(1);
      if (!SaveToDisk(*cur, *it, section, overwrite)) return E(0x204);
      // Only after a successful save, and last, since it points into the list that this changes.
      if (move) DeleteItem(section, handle);
      return D();
    }
    case 0x2D: {
      if (!cur || !writable) return E(1);
      const uint8_t kind = f.size() > 9 ? f[8] : 0;
      const uint8_t move = f.size() > 11 ? f[10] : 0;
      // Kind 1 to 4 picks the entry one lower, so kind 2 is section 0x14; kind 0 takes all four.
      static constexpr uint8_t kSections[] = {0x18, 0x14, 0x1C, 0x28};
      for (uint8_t k = 1; k <= 4; ++k) {
        if (kind != 0 && kind != k) continue;
        const uint8_t section = kSections[k - 1];
        // The handles are copied first because DeleteItem changes the list that a direct loop
        // would be walking.
        std::vector<uint32_t> handles;
        for (const Item& it : mFolders[section]) handles.push_back(it.handle);
        for (uint32_t h : handles) {
          if (Item* it = FindItem(section, h)) SaveToDisk(*cur, *it, section, 1);
          if (move) DeleteItem(section, h);
        }
      }
      return D();
    }
    default: return D();
  }
}

Bytes FakeW26Unit::AnswerOlder(const Bytes& f) {
  // F0 47 5E dev index index section op ... checksum F7
  if (f.size() < 9) return {};
  const uint8_t sec = f[6], op = f[7];
  auto reply = [&](uint8_t status, const Bytes& data) {
    Bytes r{0xF0, 0x47, 0x5E, f[3], f[4], f[5], status, sec, op};
    Append(r, data);
    r.push_back(kF7);
    return r;
  };
  if (sec == 0x10) return AnswerDisk(f);
  if (sec == 0x0E && op == 0x13) return reply('R', {0x00, 0x00});
  return reply('D', {});
}

// Rebuilds the whole map, replacing the prefix from with to, or dropping the matches when to is
// empty. The prefix must end in "/", or "Drums" would also catch "Drums2/Hat.wav".
void FakeW26Unit::MoveDiskFiles(const std::string& from, const std::string& to) {
  std::map<std::string, Bytes> kept;
  for (auto& [path, content] : mDiskFiles) {
    if (path.compare(0, from.size(), from) != 0) kept[path] = std::move(content);
    else if (!to.empty()) kept[to + path.substr(from.size())] = std::move(content);
  }
  mDiskFiles.swap(kept);
}

// The folder must be the current one, because the contents are stored under DiskPathOf, which uses
// mDiskPath. False means that the name exists and may not be overwritten; nothing has changed
// then.
bool FakeW26Unit::SaveToDisk(DiskFolder& folder, const Item& item, uint8_t section, bool overwrite) {
  std::string name = item.name;
  if (mFactoryDefaults) {
    // A simulated unit names its files by their kind, so that they load back as that kind.
    const char* ext = section == 0x14 ? ".nvp" : section == 0x18 ? ".nvm" : section == 0x1C ? ".wav" : ".mid";
    const std::string lower = [&] {
      std::string l = name;
      for (char& c : l) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
      return l;
    }();
    // The lower-case copy serves the comparison only. A sample "Kick" is saved as "Kick.wav",
    // while "KICK.WAV" keeps its name.
    if (lower.size() < 4 || lower.compare(lower.size() - 4, 4, ext) != 0) name += ext;
  }
  const Bytes content = ItemFile(item, section);
  auto exists = std::find_if(folder.files.begin(), folder.files.end(), [&](const auto& e) { return e.first == name; });
  if (exists != folder.files.end()) {
    if (!overwrite) return false;
    exists->second = static_cast<uint32_t>(content.size());
  } else {
    folder.files.push_back({name, static_cast<uint32_t>(content.size())});
  }
  mDiskFiles[DiskPathOf(name)] = content;
  return true;
}

// Reports the folder as changed even if no item had the handle.
void FakeW26Unit::DeleteItem(uint8_t section, uint32_t handle) {
  std::vector<Item>& items = mFolders[section];
  items.erase(std::remove_if(items.begin(), items.end(), [&](const Item& i) { return i.handle == handle; }),
              items.end());
  if (mCurrent[section] == handle) mCurrent[section] = kNoHandle;
  Changed(section);
}

// ---- Transfers to the computer ----

std::string FakeW26Unit::DiskPathOf(const std::string& name) const {
  // With mDiskPath holding "Drums", "Hat.wav" becomes "Drums/Hat.wav"; in the top folder the name
  // stays as it is.
  std::string path;
  for (const std::string& part : mDiskPath) path += part + "/";
  return path + name;
}

void FakeW26Unit::StartUpload(const Bytes& data) {
  // Set before the first block, because UploadNextBlock goes back to Idle at once when there is no
  // data or the unit gives up.
  mMode = Mode::Uploading;
  // A copy, so the item or file may change or vanish while the transfer runs.
  mUpData = data;
  mUpOffset = 0;
  mUpLen = 0;
  mUpBlock = 0;
  UploadNextBlock();
}

// Called at the start and again after each good acknowledge. It sends one block, header first, or
// one of the two end headers and returns to Idle.
void FakeW26Unit::UploadNextBlock() {
  if (mOnBlock) mOnBlock();
  if (mGiveUpAtBlock && *mGiveUpAtBlock == mUpBlock) {
    // At least 1, because at block 0 the offset is 0 and a header of two zeros would mean a normal
    // end.
    Send(Header(static_cast<uint32_t>(std::max<size_t>(mUpOffset, 1)), 0));
    mMode = Mode::Idle;
    return;
  }
  if (mUpOffset >= mUpData.size()) {
    Send(Header(0, 0));
    mMode = Mode::Idle;
    return;
  }
  // The last block is shorter: 40000 bytes with a block size of 16384 go as 16384, 16384 and 7232.
  mUpLen = std::min(mBlockSize, mUpData.size() - mUpOffset);
  Send(Header(static_cast<uint32_t>(mUpOffset), static_cast<uint32_t>(mUpLen)));
  Send(Bytes(mUpData.begin() + static_cast<std::ptrdiff_t>(mUpOffset),
             mUpData.begin() + static_cast<std::ptrdiff_t>(mUpOffset + mUpLen)));
}

void FakeW26Unit::OnAck(uint8_t ack) {
  mAcks.push_back(ack);
  if (ack != 0x00) {
    // The computer stopped: the unit ends with a give-up header so the exchange stays in step.
    Send(Header(static_cast<uint32_t>(std::max<size_t>(mUpOffset + mUpLen, 1)), 0));
    mMode = Mode::Idle;
    return;
  }
  // The offset moves only here, after the acknowledge, so until then it still marks the start of
  // the block just sent.
  mUpOffset += mUpLen;
  ++mUpBlock;
  UploadNextBlock();
}

// ---- Transfers from the computer ----

void FakeW26Unit::StartDownload(const uint8_t* d, size_t n) {
  ReceivedFile r;
  r.command = d[0];
  size_t nameAt = 5;
  if (n < 6) return;
  r.size = GetBE32(d + 1);
  if (r.command == 0x2E) {
    if (n < 11) return;
    r.handle = GetBE32(d + 5);
    r.keygroup = d[9];
    nameAt = 10;
  }
  r.name.assign(reinterpret_cast<const char*>(d + nameAt),
                strnlen(reinterpret_cast<const char*>(d + nameAt), n - nameAt));
  // A test unit takes at most 64 MiB; more is a broken request.
  if (r.size > (64u << 20)) {
    Send({0x01});
    return;
  }
  // The full size is set aside up front, so that OnDownloadData can copy to any offset a request
  // names.
  r.data.assign(r.size, 0);
  mDown = std::move(r);
  mDownOffset = 0;
  mMode = Mode::Downloading;
  DownloadNextRequest();
}

// Without clearing mAssembling, the next program's first packet would join a half-finished frame,
// and a held reply would go out at its first 0x44. Items, disks and scripts stay as they are.
void FakeW26Unit::ForgetExchange() {
  ResetTransfer();
  mAssembling.clear();
  mHeldReply.reset();
}

void FakeW26Unit::ResetTransfer() {
  mMode = Mode::Idle;
  mForcedRequests.clear();
  mDownForced = false;
  mDownAwaitAck = false;
}

// The unit drives the download: it asks for a block, takes the bytes, then waits for an
// acknowledge before it asks again. Forced requests are used up before the normal sequence goes
// on.
void FakeW26Unit::DownloadNextRequest() {
  if (mOnBlock) mOnBlock();
  if (!mForcedRequests.empty()) {
    const auto [offset, length] = mForcedRequests.front();
    mForcedRequests.pop_front();
    mDownForced = true;
    // The header goes out with the forced numbers, but the copy stays inside the file: with size
    // 100, offset 90 and length 20, only 10 bytes are taken. If none are left, the unit waits for
    // the acknowledge directly.
    mDownCur = std::min<size_t>(offset, mDown.size);
    mDownLen = length;
    mDownWant = std::min<size_t>(length, mDown.size - mDownCur);
    mDownAwaitAck = mDownWant == 0;
    Send(Header(offset, length));
    return;
  }
  mDownForced = false;
  // An empty file ends here on the first call, without a block being asked for.
  if (mDownOffset >= mDown.size) {
    FinishDownload();
    return;
  }
  mDownLen = std::min(mBlockSize, mDown.size - mDownOffset);
  mDownCur = mDownOffset;
  mDownWant = mDownLen;
  mDownAwaitAck = false;
  Send(Header(static_cast<uint32_t>(mDownOffset), static_cast<uint32_t>(mDownLen)));
}

void FakeW26Unit::OnDownloadData(const uint8_t* d, size_t n) {
  if (mDownAwaitAck) {
    if (n != 1) return;
    mAcks.push_back(d[0]);
    if (d[0] != 0x00 && !mIgnoreRefusals) {
      Send({0x01});  // the computer gave up: end with a failure byte
      mMode = Mode::Idle;
      return;
    }
    // A forced request leaves the offset alone, so the normal sequence continues where it was.
    if (!mDownForced) mDownOffset += mDownLen;
    DownloadNextRequest();
    return;
  }
  // A block may come in several writes. Bytes beyond the requested length are dropped, which keeps
  // the copy inside the buffer.
  const size_t take = std::min(n, mDownWant);
  std::memcpy(mDown.data.data() + mDownCur, d, take);
  mDownCur += take;
  mDownWant -= take;
  if (mDownWant == 0) mDownAwaitAck = true;
}

// The checks run before the end byte, because that byte already tells the computer whether the
// file was taken. A refused file changes no item or disk but is still kept in mReceived.
void FakeW26Unit::FinishDownload() {
  mMode = Mode::Idle;
  // Only files sent with command 0x20 under a sample name have their format checked, and only if
  // no test has set a failing end byte.
  if (mDownloadEnd == 0 && mDown.command == 0x20 && IsSampleName(mDown.name)) {
    static const velmo::test::FakeWavLimits kPlays{{16, 24}};
    const std::optional<std::string> refusal =
        velmo::test::FakeWavRefusal(mDown.data.data(), mDown.data.size(), kPlays, true);
    if (refusal && !refusal->empty()) {
      mRefusals.push_back(mDown.name + ": " + *refusal);
      if (mOnRefusal) mOnRefusal(mRefusals.back());
      Send({0x01});
      mReceived.push_back(std::move(mDown));
      mDown = ReceivedFile{};
      return;
    }
  }
  if (mDownloadEnd == 0) {
    // A file that does not fit is refused whole: what the unit held stays as it was.
    const std::string full = WontFit(mDown);
    if (!full.empty()) {
      mRefusals.push_back(mDown.name + ": " + full);
      if (mOnRefusal) mOnRefusal(mRefusals.back());
      Send({0x01});
      mReceived.push_back(std::move(mDown));
      mDown = ReceivedFile{};
      return;
    }
  }
  Send({mDownloadEnd});
  // A failing end byte closes the exchange: nothing is stored and no status transfer follows.
  if (mDownloadEnd != 0) return;
  uint32_t handle = 0;
  uint8_t status = mDownloadStatus;
  if (mDown.command == 0x2E) {
    // A keygroup file into a program (the index one past the last appends a keygroup).
    if (Item* program = FindItem(0x14, mDown.handle)) {
      if (LoadKeygroup(*program, mDown.keygroup, mDown.data)) Changed(0x14);
    }
  } else {
    if (mDown.command == 0x20) {
      if (Item* it = LoadFile(mDown.name, mDown.data)) handle = it->handle;
      else if (mFactoryDefaults) status = 1;  // no kind of item the unit holds
    } else {
      // With no current folder the contents are kept under the bare name, where the 0x41 read and
      // the load ops look second.
      mDiskFiles[CurrentDiskFolder() ? DiskPathOf(mDown.name) : mDown.name] = mDown.data;
      // The file lands in the current folder of the selected drive.
      if (DiskFolder* cur = CurrentDiskFolder()) {
        auto same =
            std::find_if(cur->files.begin(), cur->files.end(), [&](const auto& e) { return e.first == mDown.name; });
        if (same != cur->files.end()) same->second = mDown.size;
        else cur->files.push_back({mDown.name, mDown.size});
      }
    }
    // Five bytes: the status, then the new item's handle high byte first, or 0 when no item was
    // made. A keygroup file gets no such answer.
    Bytes answer{status};
    Append(answer, BE32(handle));
    Send(answer);
  }
  mReceived.push_back(std::move(mDown));
  // mDown was moved from, so it is set back to a known empty state.
  mDown = ReceivedFile{};
}

}  // namespace fakew26
