/*
 * Plays the unit's side of a USB conversation: each write from the computer is sorted by the
 * current mode into transfer data, acknowledgements, SysEx packets or raw commands, and the
 * answers are queued as reads. SysEx frames can be answered by a test's responders and scripts;
 * the rest go to DefaultAnswer(), which works on a model of programs, multis, samples, disks and
 * effects. Transfers in both directions are small state machines, advanced by the computer's
 * acknowledgements. Items may keep the file bytes they arrived with, and edits made by SysEx drop
 * them so that the next read encodes the model. Serve() runs all this over the simulator link.
 */
#include "FakeK34Unit.h"

#include "FakeWavFormat.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <thread>

#include "FakeK34Panel.h"
#include "platform/SimulatorLink.h"

namespace velmo::test {

using Bytes = FakeK34Unit::Bytes;
using Transfers = FakeK34Unit::Transfers;

// Constructor and destructor are defined here, where FakeK34Panel.h is included, because
// destroying the panel that mPanel owns needs its complete type.
FakeK34Unit::FakeK34Unit() = default;
FakeK34Unit::~FakeK34Unit() = default;

// SysEx frames are counted even with recording off; mReceived grows just while mRecord is set, so
// a long run does not pile up frames.
void FakeK34Unit::Record(Received r) {
  if (r.sysex) ++mFramesAnswered;
  if (mRecord) mReceived.push_back(std::move(r));
}

// The panel is made on first use and keeps a reference to this unit, so it must not outlive it.
FakeK34Panel& FakeK34Unit::Panel() {
  if (!mPanel) mPanel = std::make_unique<FakeK34Panel>(*this);
  return *mPanel;
}

void FakeK34Unit::Serve(velmo::SimulatorHost& host, const std::function<bool()>& stop) {
  velmo::FakeUsbUnit usb("k34-simulator");
  Attach(usb);
  std::vector<uint8_t> buffer(velmo::kSimMaxMessage);
  // Holds a message that was read from the unit but not yet taken by the host, so that it is sent
  // again later and not lost.
  std::optional<Bytes> pending;
  while (!stop()) {
    // A program that went away in the middle of an exchange (killed, crashed) left the unit
    // half-way through it: the next program starts with a unit that waits for a new order.
    if (host.ProgramLeft()) {
      pending.reset();
      usb.ClearReads();
      ForgetExchange();
    }
    // Everything the unit has to say goes first, one transfer a message.
    for (;;) {
      // A new transfer is read just when none is waiting, which keeps the messages in order when a
      // send has to be repeated.
      if (!pending) {
        const velmo::UsbResult r = usb.Read(buffer.data(), buffer.size(), 0);
        if (r.status != velmo::UsbStatus::Ok) break;
        pending = Bytes(buffer.begin(), buffer.begin() + static_cast<std::ptrdiff_t>(r.bytes));
        // A slow link slows the blocks of a transfer; the unit answers polls and requests at
        // its own pace, so that the program stays usable around a slow transfer.
        if (mBlockDelayMs && mMode != Mode::Idle) std::this_thread::sleep_for(std::chrono::milliseconds(mBlockDelayMs));
      }
      // On failure the message stays in pending and the loop ends, so that writes from the
      // computer still get their turn before the next attempt.
      if (!host.Send(pending->data(), pending->size(), 20)) break;
      pending.reset();
    }
    // The condition groups as (pending or reads waiting) ? 5 : 50: with something left to send the
    // wait for a message is short, otherwise it can be longer.
    if (auto msg = host.Take(pending || usb.PendingReads() ? 5 : 50)) usb.Write(msg->data(), msg->size(), 0);
    // Without recording nobody needs the log of writes, and over a long session it would keep
    // growing.
    if (!mRecord) usb.mWrites.clear();
  }
}

// Returns the unit to waiting for an order. A left-over mAssembly would be joined to the front of
// the next program's first frame, and a left-over mode would swallow its commands as transfer
// data. Files received so far stay in mReceivedFiles.
void FakeK34Unit::ForgetExchange() {
  mMode = Mode::Idle;
  mAssembly.clear();
  mUploadData.clear();
  mUploadAt = 0;
  mDownloadRemaining = 0;
  mJudgeSample = false;
  mJudgeProgram = false;
}

void FakeK34Unit::Attach(velmo::FakeUsbUnit& usb) {
  // The handler keeps a plain pointer to this unit, so the unit has to live as long as writes can
  // reach the USB side. OnWrite() runs inside the write, and its answers are queued by the time
  // the write returns.
  usb.SetWriteHandler([this](velmo::FakeUsbUnit& u, const uint8_t* data, size_t n) { OnWrite(u, data, n); });
}

std::unique_ptr<velmo::FakeUsbUnit> FakeK34Unit::MakeUsbUnit(std::string id) {
  auto usb = std::make_unique<velmo::FakeUsbUnit>(std::move(id));
  Attach(*usb);
  return usb;
}

// Builds F0 47 5E 20 00 00, the status letter, section, op, the data and F7. The letters used are
// 'R' for data, 'D' for done, 'E' for an error and 'O' for an early acknowledgement. A reply has
// its section at index 7, a request at index 6, so Key() does not fit replies.
Bytes FakeK34Unit::Reply(uint8_t status, uint8_t section, uint8_t op, const Bytes& data) {
  Bytes f = {0xF0, 0x47, 0x5E, 0x20, 0x00, 0x00, status, section, op};
  f.insert(f.end(), data.begin(), data.end());
  f.push_back(0xF7);
  return f;
}

// The code goes out as two 7-bit halves, high one first: 0x181 becomes 03 01.
Bytes FakeK34Unit::ErrorReply(uint8_t section, uint8_t op, uint16_t code) {
  return Reply('E', section, op, {static_cast<uint8_t>((code >> 7) & 0x7F), static_cast<uint8_t>(code & 0x7F)});
}

// Cuts a frame into transfers: 150 bytes in pieces of 64 give 64, 64 and 22. An empty frame gives
// no transfers at all.
Transfers FakeK34Unit::Split(const Bytes& frame, size_t piece) {
  Transfers out;
  // A piece of 0 means uncut. It has to be replaced, because the loop below would otherwise never
  // advance.
  if (piece == 0) piece = frame.size();
  for (size_t at = 0; at < frame.size(); at += piece)
    out.emplace_back(frame.begin() + static_cast<std::ptrdiff_t>(at),
                     frame.begin() + static_cast<std::ptrdiff_t>(std::min(frame.size(), at + piece)));
  return out;
}

// Finds the section and op that scripts and answers are looked up by. Sections that address a
// numbered item carry two number bytes before the op, and 0x38 and 0x3A a keygroup byte as well,
// which moves the op from index 7 to 9 or 10. A frame that is too short gives 0xFF.
std::pair<uint8_t, uint8_t> FakeK34Unit::Key(const Bytes& r) {
  if (r.size() < 8) return {0xFF, 0xFF};
  const uint8_t section = r[6];
  size_t opAt = 7;
  if (section == 0x2A || section == 0x2C || section == 0x2E || section == 0x3C) opAt = 9;
  if (section == 0x38 || section == 0x3A) opAt = 10;
  return {section, opAt < r.size() ? r[opAt] : uint8_t(0xFF)};
}

// Tells by section and op whether the byte before F7 is a checksum. In the forms listed here it is
// an ordinary value or the end of a name, and checking it as a sum would refuse good messages. A
// new op with single values has to be added here too.
bool FakeK34Unit::HasChecksum(const Bytes& r) {
  const auto key = Key(r);
  const uint8_t section = key.first, op = key.second;
  if (section == 0x38 || section == 0x3A || section == 0x3C) return false;
  if (section == 0x2A && op != 0x14) return false;  // single program parameters
  if (section == 0x2C &&
      (op == 0x13 || op == 0x17 || op == 0x45 || op == 0x47 || op == 0x32 || op == 0x33 || op == 0x34))
    return false;
  if (section == 0x00 && (op == 0x04 || op == 0x07) && r.size() > 8 && r[8] == 0) return false;
  return r.size() >= 10;
}

// The sum runs from index 4 up to the byte before the checksum, and its low seven bits are
// compared. In F0 47 5E 20 00 00 0A 06 00 05 15 F7 the bytes 0A, 06, 00 and 05 add up to 15 hex,
// so the frame passes.
bool FakeK34Unit::ChecksumValid(const Bytes& r) {
  if (r.size() < 7 || r.back() != 0xF7) return false;
  unsigned sum = 0;
  for (size_t i = 4; i + 2 < r.size(); ++i) sum += r[i];
  return (sum & 0x7F) == r[r.size() - 2];
}

// Replies queued here are used up one by one, in the order they were added, for frames with this
// section and op. An empty reply makes the unit stay silent for that frame.
void FakeK34Unit::Script(uint8_t section, uint8_t op, Transfers reply) {
  mScript[{section, op}].push_back(std::move(reply));
}

// One standing reply for each section and op, replaced by a later call. It answers once the queue
// filled by Script() has run out.
void FakeK34Unit::ScriptAlways(uint8_t section, uint8_t op, Transfers reply) {
  mAlways[{section, op}] = std::move(reply);
}

// Gives the recorded SysEx frames in the order they arrived; with mRecord off there are none.
std::vector<Bytes> FakeK34Unit::SysExFrames() const {
  std::vector<Bytes> out;
  for (const Received& r : mReceived)
    if (r.sysex) out.push_back(r.bytes);
  return out;
}

std::vector<Bytes> FakeK34Unit::RawCommands() const {
  std::vector<Bytes> out;
  for (const Received& r : mReceived)
    if (!r.sysex) out.push_back(r.bytes);
  return out;
}

namespace {
uint32_t BE32(const uint8_t* p) {
  return (uint32_t(p[0]) << 24) | (uint32_t(p[1]) << 16) | (uint32_t(p[2]) << 8) | p[3];
}
Bytes PutBE32(uint32_t v) {
  return {static_cast<uint8_t>(v >> 24), static_cast<uint8_t>(v >> 16), static_cast<uint8_t>(v >> 8),
          static_cast<uint8_t>(v)};
}
// Upload means that the unit sends an item to the computer. The request that stores the same kind
// in the unit is the code one lower, such as 0x20 for 0x21.
bool IsUploadRequest(uint8_t b) {
  return b == 0x21 || b == 0x23 || b == 0x25 || b == 0x27 || b == 0x29 || b == 0x2B || b == 0x2D || b == 0x41;
}
bool IsDownloadRequest(uint8_t b) {
  return b == 0x20 || b == 0x22 || b == 0x24 || b == 0x26 || b == 0x28 || b == 0x2A || b == 0x2C || b == 0x40;
}
}  // namespace

void FakeK34Unit::OnWrite(velmo::FakeUsbUnit& usb, const uint8_t* data, size_t n) {
  // While an upload runs, any single byte counts as an acknowledgement, even one that would be a
  // poll when idle. Longer writes fall through and are handled as usual.
  if (mMode == Mode::Upload && n == 1) {  // the acknowledgement of a chunk
    Record({false, Bytes(data, data + n)});
    mAcks.push_back(data[0]);
    SendNextChunk(usb, data[0] == 0xFF);
    return;
  }
  if (mMode == Mode::Download) {
    Record({false, Bytes(data, data + n)});
    ReceivedFile& file = mReceivedFiles.back();
    // Until the requested piece is complete, whatever arrives is file data and is not looked at as
    // a command, whatever its first byte.
    if (mDownloadRemaining > 0) {
      // Bytes beyond the requested length are dropped, so a write that is too long cannot spill
      // into the next piece.
      const uint32_t take = static_cast<uint32_t>(std::min<size_t>(n, mDownloadRemaining));
      const size_t end = size_t(mDownloadOffset) + take;
      // A piece may lie anywhere in the file when a test plans the requests; the gap before it is
      // filled with zeros until its own piece comes.
      if (file.data.size() < end) file.data.resize(end);
      std::copy(data, data + take, file.data.begin() + mDownloadOffset);
      mDownloadOffset += take;
      mDownloadRemaining -= take;
      return;
    }
    if (n == 1) {  // the acknowledgement of a request
      mAcks.push_back(data[0]);
      // 0xFF gives the transfer up: the unit confirms with a zero byte and waits for new orders,
      // and the file stays incomplete.
      if (data[0] == 0xFF) {
        usb.PushRead(Bytes{0});
        mMode = Mode::Idle;
      } else if (mGoneAfterReceiving && file.data.size() >= mGoneAfterReceiving) {
        usb.mGone = true;
        mMode = Mode::Idle;
      } else {
        SendNextDownloadRequest(usb);
      }
    }
    return;
  }
  // A SysEx packet: [0x10][payload length, at most 61][0x00][payload].
  if (n >= 3 && data[0] == 0x10 && data[2] == 0x00 && data[1] <= 61 && n == 3u + data[1]) {
    mAssembly.insert(mAssembly.end(), data + 3, data + n);
    // A frame ends with F7 or with a packet that is not full. 100 bytes arrive as payloads of 61
    // and 39: the first is full without F7 at its end, so the unit waits for the second. The
    // length rule also closes messages that have no F7.
    const bool ended = (data[1] > 0 && data[n - 1] == 0xF7) || data[1] < 61;
    if (ended) {
      Bytes frame;
      // The swap empties mAssembly before the frame is handled, so the next packet starts a new
      // frame.
      frame.swap(mAssembly);
      Record({true, frame});
      OnFrame(usb, frame);
    }
    return;
  }
  Record({false, Bytes(data, data + n)});
  OnRaw(usb, data, n);
}

void FakeK34Unit::OnRaw(velmo::FakeUsbUnit& usb, const uint8_t* data, size_t n) {
  if (n == 0) return;
  if (n == 1 && data[0] == 0x30) {  // status poll
    uint32_t word = 0;
    // Words set by a test go first; the collected change bits are used when that queue is empty.
    if (!mPollWords.empty()) {
      word = mPollWords.front();
      mPollWords.pop_front();
    } else if (mReportChanges) {
      word = mChanges;
      // Reading clears the bits, so each change is reported by one poll.
      mChanges = 0;
    }
    // Has to come before the word is sent, because it may set the bit that announces the
    // notification block pushed after it.
    if (mLive) LiveNotification(word);
    usb.PushRead(PutBE32(word));
    if (word & 0x01000000u) usb.PushRead(mNotification);
  } else if (n == 1 && data[0] == 0x50) {  // meters
    usb.PushRead(mLive ? LiveMeters() : mMeters);
  } else if (n == 1 && data[0] == 0x01) {  // display image, then the LED byte
    if (mLive) {
      usb.PushRead(Panel().Screen());
      usb.PushRead(Bytes{Panel().Leds()});
    } else {
      usb.PushRead(mDisplay);
      usb.PushRead(Bytes{mDisplayLeds});
    }
  } else if (n == 3 && IsUploadRequest(data[0])) {
    // The item number is a plain 16-bit value here, high byte first, unlike the 7-bit halves in
    // SysEx.
    const uint16_t item = static_cast<uint16_t>((data[1] << 8) | data[2]);
    mUploadData = UploadContents(data[0], item);
    mUploadAt = 0;
    mChunkIndex = 0;
    mMode = Mode::Upload;
    // The first chunk goes out at once; the ones after it wait for an acknowledgement.
    SendNextChunk(usb, false);
  } else if (n >= 6 && IsDownloadRequest(data[0]) && data[n - 1] == 0) {
    ReceivedFile file;
    file.request = data[0];
    file.announced = BE32(data + 1);
    file.name.assign(reinterpret_cast<const char*>(data + 5), n - 6);
    // Asked before the file is moved into the list; from then on it can be reached just through
    // mReceivedFiles.back().
    const std::string full = RoomFor(file);
    mReceivedFiles.push_back(std::move(file));
    if (!full.empty()) {
      // No room: the unit ends the transfer before its first piece, and what it held stays.
      Refuse(usb, mReceivedFiles.back().name + ": " + full);
      return;
    }
    mDownloadNext = 0;
    mPlanIndex = 0;
    // Samples are judged after their first piece; programs just when the unit's CPU memory is
    // being counted. SendNextDownloadRequest() clears the flag once it has judged.
    mJudgeSample = data[0] == 0x20;
    mJudgeProgram = data[0] == 0x22 && mCpuMemory;
    mMode = Mode::Download;
    SendNextDownloadRequest(usb);
  }
  // Two-byte commands (0x03 start, 0x04 priority, 0x09 device id) and the abort byte 'D'
  // are only recorded.
}

// Sends a 4-byte length and then that many bytes; a length of 0 ends the upload. With mChunkSize
// at 8192, a 10000-byte item goes out as 8192, 1808 and 0, one step for each acknowledgement. An
// item without contents gives a single 0.
void FakeK34Unit::SendNextChunk(velmo::FakeUsbUnit& usb, bool cancelled) {
  uint32_t length = 0;
  // Lengths set by a test replace the real ones, whatever the item holds, and a 0 follows after
  // the last of them.
  if (!mChunkLengths.empty()) {
    length = mChunkIndex < mChunkLengths.size() ? mChunkLengths[mChunkIndex] : 0;
  } else if (!cancelled) {
    length = static_cast<uint32_t>(std::min(mChunkSize, mUploadData.size() - mUploadAt));
  }
  ++mChunkIndex;
  // These extra words come before every length word, the closing zero included.
  for (unsigned i = 0; i < mNorVBeforeChunks; ++i) usb.PushRead(Bytes{'N', 'o', 'r', 'V'});
  usb.PushRead(PutBE32(length));
  // A hostile length far beyond any chunk is refused by the computer before it reads on: its
  // bytes are not made (gigabytes of zeros would only fill the test machine's memory).
  if (length == 0 || length > (1u << 20)) {
    mMode = Mode::Idle;
    return;
  }
  // The chunk's bytes (zeros past the item's end, for hostile lengths), in blocks of 4096.
  Bytes chunk(length, 0);
  for (uint32_t i = 0; i < length && mUploadAt + i < mUploadData.size(); ++i) chunk[i] = mUploadData[mUploadAt + i];
  // Held at the item's end, because the size minus mUploadAt is unsigned and would wrap round if a
  // set length went past it.
  mUploadAt = std::min(mUploadData.size(), mUploadAt + length);
  for (const Bytes& t : Split(chunk, 4096)) usb.PushRead(t);
}

// Ends a download with a single zero byte and passes the reason on. It leaves mMode alone: a
// caller with a transfer under way has to set it to idle itself.
void FakeK34Unit::Refuse(velmo::FakeUsbUnit& usb, const std::string& why) {
  if (mRecord) mRefusals.push_back(why);
  if (mOnRefusal) mOnRefusal(why);
  usb.PushRead(Bytes{0});
}

// Decides the next step of a download: a planned request, a judgement on the first piece, the end,
// or the next piece. A request is 8 bytes, offset and length; a single zero byte is the end. An
// unjudged file of 20000 bytes is asked for as (0, 16384) and (16384, 3616), then the zero
// follows.
void FakeK34Unit::SendNextDownloadRequest(velmo::FakeUsbUnit& usb) {
  ReceivedFile& file = mReceivedFiles.back();
  uint32_t offset = 0, length = 0;
  bool done = false;
  if (!mDownloadPlan.empty()) {
    if (mPlanIndex < mDownloadPlan.size()) {
      offset = mDownloadPlan[mPlanIndex].first;
      length = mDownloadPlan[mPlanIndex].second;
      ++mPlanIndex;
    } else {
      done = true;
    }
  } else if (mJudgeProgram && mDownloadNext > 0) {
    // The program's head came: its keygroups must fit beside what the unit holds (the one of
    // its name given back).
    mJudgeProgram = false;
    const Bytes& d = file.data;
    // The name starts at byte 5 of the file and the keygroup count follows its NUL. If the first
    // piece has no NUL or nothing after it, the count is taken as 0.
    const auto nul = d.size() > 5 ? std::find(d.begin() + 5, d.end(), uint8_t{0}) : d.end();
    const unsigned keygroups = nul != d.end() && nul + 1 != d.end() ? *(nul + 1) : 0;
    // Cut to 58 characters as LoadItemFile() does, so that the program looked up here is the one
    // that would be replaced.
    const std::string name = k34files::BaseName(file.name).substr(0, 58);
    if (WontFit(0, 1u + keygroups, 2, name)) {
      Refuse(usb, file.name + ": CPU memory full");
      mMode = Mode::Idle;
      return;
    }
    return SendNextDownloadRequest(usb);
  } else if (mJudgeSample && mDownloadNext > 0) {
    // The header came: a format the unit does not play ends the transfer before the rest.
    mJudgeSample = false;
    static const FakeWavLimits kPlays{{16}};
    // Too short to hold a WAV header at all: nothing more of it could make it one.
    const bool nothingMore = file.data.size() >= file.announced || file.announced < 12;
    const std::optional<std::string> refusal = FakeWavRefusal(file.data.data(), file.data.size(), kPlays, nothingMore);
    // An empty reason counts as no refusal, just like no result, and the transfer goes on.
    if (refusal && !refusal->empty()) {
      Refuse(usb, file.name + ": " + *refusal);
      mMode = Mode::Idle;
      return;
    }
    return SendNextDownloadRequest(usb);
  } else if (mDownloadNext >= file.announced) {
    done = true;
  } else {
    offset = mDownloadNext;
    // A sample's first piece is its header (and never the whole file, so that the unit can
    // still refuse it).
    const uint32_t piece = mJudgeSample || mJudgeProgram ? std::clamp<uint32_t>(file.announced - 1, 1, 4096) : 16384;
    length = std::min<uint32_t>(piece, file.announced - mDownloadNext);
    mDownloadNext += length;
  }
  if (done) {
    // A planned set of requests can leave the file short or too long. It is then kept in
    // mReceivedFiles but not stored in memory or on a disk.
    file.complete = file.data.size() == file.announced;
    if (file.complete) {
      // The item joins its memory list under the file's name, or the file its disk folder.
      if (file.request == 0x40) {
        DiskFolder* folder = OpenFolder();
        // The folder is tested first, because mCurrentDrive is a usable index just when a folder
        // is open. On a read-only drive the file is not stored, though the transfer ends as usual.
        if (folder && mDrives[static_cast<size_t>(mCurrentDrive)].writable) {
          auto same = std::find_if(folder->files.begin(), folder->files.end(),
                                   [&](const DiskFile& f) { return f.name == file.name; });
          if (same != folder->files.end()) same->data = file.data;
          else folder->files.push_back(DiskFile{file.name, 0, file.data});
        }
      } else {
        static const std::pair<uint8_t, const char*> kExtensions[] = {{0x20, ".wav"}, {0x22, ".nvp"}, {0x24, ".nvm"},
                                                                      {0x26, ".asc"}, {0x28, ".mid"}, {0x2A, ".cfg"},
                                                                      {0x2C, ".set"}};
        // The request byte decides what kind of item the file becomes: its extension is added to
        // the base name, and LoadItemFile() goes by that.
        for (const auto& [request, ext] : kExtensions)
          if (request == file.request) LoadItemFile(k34files::BaseName(file.name) + ext, file.data);
      }
    }
    usb.PushRead(Bytes{0});
    mMode = Mode::Idle;
    return;
  }
  Bytes req = PutBE32(offset);
  const Bytes len = PutBE32(length);
  req.insert(req.end(), len.begin(), len.end());
  usb.PushRead(req);
  // OnWrite() places the coming bytes by these two fields, so they have to match the request just
  // sent.
  mDownloadOffset = offset;
  mDownloadRemaining = length;
}

void FakeK34Unit::OnFrame(velmo::FakeUsbUnit& usb, const Bytes& frame) {
  // The note message (no F7) and frames that are not ours get no answer.
  if (frame.size() < 9 || frame[0] != 0xF0 || frame[1] != 0x47 || frame[2] != 0x5E || frame.back() != 0xF7) return;
  // A silent unit still has the frame in its record, since OnWrite() records before it calls this.
  if (mSilent) return;
  if (mPauseNextMs) {
    std::this_thread::sleep_for(std::chrono::milliseconds(mPauseNextMs));
    mPauseNextMs = 0;
  }

  Transfers reply;
  bool answered = false;
  // Checksums come before responders and scripts, so a scripted answer is not given to a damaged
  // frame while this check is on.
  if (mRejectBadChecksums && HasChecksum(frame) && !ChecksumValid(frame)) {
    const auto [section, op] = Key(frame);
    reply = {ErrorReply(section, op, 0x81)};
    answered = true;
  }
  // Responders are asked in order, and the first that returns a reply decides, even if that reply
  // is empty.
  for (auto it = mResponders.begin(); !answered && it != mResponders.end(); ++it) {
    if (auto r = (*it)(frame)) {
      reply = std::move(*r);
      answered = true;
    }
  }
  const auto key = Key(frame);
  if (!answered) {
    auto q = mScript.find(key);
    if (q != mScript.end() && !q->second.empty()) {
      reply = std::move(q->second.front());
      q->second.pop_front();
      answered = true;
    }
  }
  if (!answered) {
    auto a = mAlways.find(key);
    if (a != mAlways.end()) {
      // Copied, not moved as above, because the same reply has to serve the next frame too.
      reply = a->second;
      answered = true;
    }
  }
  if (!answered) {
    // The default answer is joined and cut again to mPiece bytes a transfer; replies from tests go
    // out in the pieces they were given in.
    Bytes whole;
    for (const Bytes& t : DefaultAnswer(frame)) whole.insert(whole.end(), t.begin(), t.end());
    reply = Split(whole, mPiece);
  }
  // An empty reply means no answer at all, so the busy frames and the early acknowledgement are
  // left out as well.
  if (reply.empty()) return;

  for (unsigned i = 0; i < mBusyFrames; ++i) usb.PushRead(Bytes{0xF0, 0xF7});
  if (mAckFirst) usb.PushRead(Reply('O', key.first, key.second));
  for (Bytes& t : reply) usb.PushRead(std::move(t));
}

// Contents set by a test come first, then the files of the open folder, then the items in memory.
// An unknown number gives no bytes, and the computer then sees an upload of length 0.
Bytes FakeK34Unit::UploadContents(uint8_t request, uint16_t item) {
  if (auto it = mItems.find({request, item}); it != mItems.end()) return it->second;
  if (request != 0x41) return ItemFile(request, item);
  // A file of the open folder.
  const std::vector<DiskFile>& files = OpenFolder() ? OpenFolder()->files : mFiles;
  return item < files.size() ? FileBytes(files[item]) : Bytes();
}

// ---------------------------------------------------------------------------------------
// Memory

namespace {

// One parameter of the record sections: its set op, its get op, whether a sub-index (LFO,
// stage, slot or zone number) follows the op in a set record and in a get record, and
// whether the value travels as sign and magnitude. Zone parameters carry the zone as their
// sub-index; the zone's sample position and filter frequency travel in 14 bits.
struct ParamSpec {
  // Values are stored under the set op alone, so a read looks up the entry by `set` and not by the
  // op it was asked with.
  uint8_t set, get;
  bool setSub, getSub, sign;
  bool wide = false;
};

// The row {0x21, 0x29, false, false, true} means that 0x21 sets a signed value without a sub-index
// and 0x29 reads it back. RecordAnswer() tries the get ops before the set ops, so within a table
// no code may stand in both columns.
constexpr ParamSpec kProgramParams[] = {
    {0x20, 0x28, false, false, false},
    {0x21, 0x29, false, false, true},
    {0x22, 0x2A, true, true, false},
    {0x23, 0x2B, true, true, true},
    {0x24, 0x2C, true, true, false},
    {0x25, 0x2D, true, true, true},
    {0x30, 0x38, false, false, true},
    {0x31, 0x39, false, false, true},
    {0x32, 0x3A, false, false, false},
    {0x40, 0x48, false, false, false},
    {0x41, 0x49, false, false, false},
    {0x42, 0x4A, false, false, false},
    {0x43, 0x4B, false, false, true},
    {0x44, 0x4C, false, false, false},
    {0x45, 0x4D, false, false, false},
    {0x46, 0x4E, false, false, false},
    {0x47, 0x4F, false, false, false},
    {0x70, 0x74, true, true, false},
    {0x71, 0x75, true, true, false},
    {0x72, 0x76, true, true, false},
    {0x0D, 0x15, false, true, false},
    // The two LFOs (sub-index 1 and 2).
    {0x50, 0x60, true, true, false},
    {0x51, 0x61, true, true, false},
    {0x52, 0x62, true, true, false},
    {0x53, 0x63, true, true, false},
    {0x54, 0x64, true, true, false},
    {0x55, 0x65, true, true, false},
    {0x56, 0x66, true, true, false},
    {0x57, 0x67, true, true, true},
    {0x58, 0x68, true, true, false},
    {0x59, 0x69, true, true, true},
    {0x5A, 0x6A, true, true, false},
    {0x5B, 0x6B, true, true, true},
    {0x5C, 0x6C, true, true, false},
    {0x5D, 0x6D, true, true, false},
    {0x5E, 0x6E, true, true, false},
    {0x5F, 0x6F, true, true, false},
};

// Many codes here are also in the program table with another meaning, so the section has to decide
// which table is searched.
constexpr ParamSpec kKeygroupParams[] = {
    {0x04, 0x0A, false, false, false}, {0x05, 0x0B, false, false, false}, {0x06, 0x0C, false, false, false},
    {0x09, 0x0F, false, false, false}, {0x10, 0x18, false, false, true},  {0x11, 0x19, false, false, true},
    {0x12, 0x1A, false, false, false}, {0x07, 0x0D, false, false, false}, {0x13, 0x1B, true, true, true},
    {0x14, 0x1C, true, true, true},    {0x08, 0x0E, false, false, false}, {0x20, 0x28, false, false, false},
    {0x21, 0x29, false, false, false}, {0x22, 0x2A, false, false, false}, {0x23, 0x2B, false, false, true},
    {0x24, 0x2C, true, true, true},    {0x25, 0x2D, false, false, false}, {0x37, 0x47, false, false, true},
    {0x30, 0x40, false, false, false}, {0x31, 0x41, false, false, true},  {0x32, 0x42, false, false, false},
    {0x33, 0x43, false, false, false}, {0x34, 0x44, false, false, false}, {0x35, 0x45, false, false, true},
    {0x36, 0x46, false, false, true},  {0x38, 0x48, false, false, true},  {0x50, 0x58, false, false, false},
    {0x51, 0x59, false, false, true},  {0x52, 0x5A, false, false, false}, {0x53, 0x5B, false, false, false},
    {0x54, 0x5C, false, false, false}, {0x55, 0x5D, false, false, true},  {0x56, 0x5E, false, false, true},
    {0x57, 0x5F, false, false, true},  {0x60, 0x68, true, true, false},   {0x61, 0x69, true, true, true},
    {0x62, 0x6A, false, false, true},  {0x63, 0x6B, true, true, false},   {0x64, 0x6C, true, true, true},
};

// The zone's sample name is not in this table: RecordAnswer() handles 0x01 and 0x21 before it
// looks here, because a name has no fixed length.
constexpr ParamSpec kZoneParams[] = {
    {0x02, 0x22, true, true, true},  {0x03, 0x23, true, true, false}, {0x04, 0x24, true, true, false},
    {0x05, 0x25, true, true, true},  {0x06, 0x26, true, true, true},  {0x07, 0x27, true, true, true},
    {0x08, 0x28, true, true, false}, {0x09, 0x29, true, true, false}, {0x0A, 0x2A, true, true, true, true},
    {0x0B, 0x2B, true, true, false}, {0x0C, 0x2C, true, true, false}, {0x0D, 0x2D, true, true, false},
    {0x0E, 0x2E, true, true, false},
};

// Gives nullptr for an op the table does not have, which the callers answer with kUnsupported.
template <size_t N>
const ParamSpec* BySet(const ParamSpec (&table)[N], uint8_t op) {
  for (const ParamSpec& p : table)
    if (p.set == op) return &p;
  return nullptr;
}
template <size_t N>
const ParamSpec* ByGet(const ParamSpec (&table)[N], uint8_t op) {
  for (const ParamSpec& p : table)
    if (p.get == op) return &p;
  return nullptr;
}

// The name field of a request from `at` up to its NUL.
std::string NameAt(const Bytes& r, size_t at) {
  std::string name;
  // Stops at bytes from 0x80 up as well, so that a name without its NUL does not take in the
  // closing F7.
  for (size_t i = at; i < r.size() && r[i] != 0 && r[i] < 0x80; ++i) name.push_back(static_cast<char>(r[i]));
  return name;
}
uint16_t Number(const Bytes& r, size_t at) {
  // Joins two 7-bit bytes: 01 05 is 133. A frame that ends too early gives 0, which is also a
  // valid item number.
  return at + 1 < r.size() ? static_cast<uint16_t>((r[at] << 7) | r[at + 1]) : 0;
}
// Reads 0 past the end, so the handlers can fetch optional bytes without checking the frame's
// length first.
uint8_t At(const Bytes& r, size_t at) { return at < r.size() ? r[at] : 0; }
int Signed(uint8_t sign, int magnitude) { return sign ? -magnitude : magnitude; }
Bytes Text(const std::string& s) {
  Bytes b(s.begin(), s.end());
  b.push_back(0);
  return b;
}
// 300 becomes 02 2C, that is 2 * 128 + 44. Bits above the lower 14 are dropped.
Bytes Number14(size_t v) { return {static_cast<uint8_t>((v >> 7) & 0x7F), static_cast<uint8_t>(v & 0x7F)}; }
// The same in four bytes, enough for sample rates and frame counts: 44100 becomes 00 02 58 44.
Bytes Number28(uint32_t v) {
  return {static_cast<uint8_t>((v >> 21) & 0x7F), static_cast<uint8_t>((v >> 14) & 0x7F),
          static_cast<uint8_t>((v >> 7) & 0x7F), static_cast<uint8_t>(v & 0x7F)};
}
// A value as the unit sends it: one byte, or sign and magnitude (and a 14-bit magnitude in
// two bytes for the wide zone values).
void PutValue(Bytes& out, const ParamSpec& p, int v) {
  if (!p.sign) {
    out.push_back(static_cast<uint8_t>(std::clamp(v, 0, 0x7F)));
    return;
  }
  const int magnitude = std::min(v < 0 ? -v : v, p.wide ? 0x3FFF : 0x7F);
  // Zero carries the sign byte 1, like the negative values: -5 goes out as 01 05, 5 as 00 05 and 0
  // as 01 00. A wide 300 is 00 02 2C.
  out.push_back(v <= 0 ? 1 : 0);
  if (p.wide) out.push_back(static_cast<uint8_t>(magnitude >> 7));
  out.push_back(static_cast<uint8_t>(magnitude & 0x7F));
}

constexpr uint16_t kUnsupported = 0, kOutOfRange = 2, kNotFound = 4, kNotCreated = 5, kNoKeygroup = 0x181;
constexpr uint8_t kMaxKeygroups = 99;

}  // namespace

// The comparison is exact, upper and lower case included, and of equal names the first one is
// found. -1 means none.
int FakeK34Unit::Find(const std::vector<std::string>& names, const std::string& name) {
  for (size_t i = 0; i < names.size(); ++i)
    if (names[i] == name) return static_cast<int>(i);
  return -1;
}

int FakeK34Unit::FindProgram(const std::string& name) const {
  for (size_t i = 0; i < mPrograms.size(); ++i)
    if (mPrograms[i].name == name) return static_cast<int>(i);
  return -1;
}

int FakeK34Unit::FindMulti(const std::string& name) const {
  for (size_t i = 0; i < mMultis.size(); ++i)
    if (mMultis[i].name == name) return static_cast<int>(i);
  return -1;
}

// Brings the list to the length that p.keygroups gives, which is the number that counts, and
// returns it. Code calls this before it indexes p.groups. A change of length can move the
// keygroups, so pointers and references from before the call must not be used after it.
std::vector<FakeK34Unit::Keygroup>& FakeK34Unit::Groups(Program& p) {
  const size_t old = p.groups.size();
  p.groups.resize(p.keygroups);
  if (mLive) {
    // A keygroup the unit makes spans the keyboard, with the unit's starting values.
    const std::pair<std::pair<uint8_t, uint8_t>, int> values[] = {
        {{0x05, 0}, 127}, {{0x12, 0}, 10}, {{0x21, 0}, 100}, {{0x30, 0}, 1},  {{0x32, 0}, 50}, {{0x33, 0}, 60},
        {{0x34, 0}, 10},  {{0x50, 0}, 1},  {{0x52, 0}, 50},  {{0x53, 0}, 30}, {{0x54, 0}, 15}, {{0x60, 2}, 50},
        {{0x60, 3}, 80},  {{0x60, 4}, 15}, {{0x63, 1}, 100}, {{0x63, 2}, 20}, {{0x63, 3}, 70},
    };
    // Starts at the old length, so that existing keygroups keep their values and just the new ones
    // get the starting set.
    for (size_t k = old; k < p.groups.size(); ++k) {
      for (const auto& [key, v] : values) p.groups[k].values[key] = v;
      for (Zone& z : p.groups[k].zones) z.values = {{{0x03, 0}, 100}, {{0x0C, 0}, 127}};
    }
  }
  return p.groups;
}

// Does for a multi's parts what Groups() does for keygroups: m.parts sets the length, and
// references into the list are good until it changes. Without mLive, new parts keep the defaults
// of their type.
std::vector<FakeK34Unit::Part>& FakeK34Unit::Parts(Multi& m) {
  const size_t old = m.partList.size();
  m.partList.resize(m.parts);
  for (size_t i = old; i < m.partList.size(); ++i) {
    if (!mLive) continue;
    auto& v = m.partList[i].values;
    // Channels count from 0 and start again after sixteen parts: part index 17 gets 1.
    v[kPartMidiChannel] = static_cast<uint8_t>(i % 16);
    v[kPartLevel] = 80;
    v[kPartPan] = 64;
    v[kPartFineTune] = 50;
    v[kPartTranspose] = 36;
    v[kPartHighNote] = 127;
  }
  return m.partList;
}

// Names and sample data are two lists joined by index, and the data list may lag behind after a
// name was added. It is filled up here, which can move the entries, so an earlier reference may no
// longer hold. An index past the names makes at() throw.
FakeK34Unit::Sample& FakeK34Unit::SampleAt(size_t i) {
  if (mSampleData.size() < mSamples.size()) mSampleData.resize(mSamples.size());
  return mSampleData.at(i);
}

// Creates the keygroups too, so the caller can index p.groups straight away. That holds for a live
// unit; otherwise the program stays without values until Groups() is called.
void FakeK34Unit::NewProgramValues(Program& p) {
  if (!mLive) return;
  p.params = {{{0x47, 0}, 100}, {{0x50, 1}, 40}, {{0x51, 1}, 20}, {{0x50, 2}, 60}, {{0x51, 2}, 0}};
  Groups(p);
}

void FakeK34Unit::NewMultiValues(Multi& m) { Parts(m); }

// Gives an item's file as the computer reads it. Samples, programs and multis return the bytes
// they were loaded from, if they still have them, or are encoded from the model. An index past the
// list gives no bytes.
Bytes FakeK34Unit::ItemFile(uint8_t request, size_t i) {
  auto made = [&](std::vector<Bytes>& data, const std::vector<std::string>& names, auto make) -> Bytes {
    if (i >= names.size()) return {};
    if (data.size() < names.size()) data.resize(names.size());
    // Made on the first read and then kept, so a file loaded from the computer comes back
    // unchanged. Whoever renames the item clears the entry to have it made again.
    if (data[i].empty()) data[i] = make(names[i]);
    return data[i];
  };
  switch (request) {
    case 0x21:
      if (i >= mSamples.size()) return {};
      if (SampleAt(i).file) return *SampleAt(i).file;
      return k34files::EncodeWav(SampleAt(i));
    case 0x23:
      if (i >= mPrograms.size()) return {};
      if (mPrograms[i].file) return *mPrograms[i].file;
      // Lines up the keygroup list with the count before encoding, as the program may never have
      // been looked at since it was made.
      Groups(mPrograms[i]);
      return k34files::EncodeProgram(mPrograms[i]);
    case 0x25:
      if (i >= mMultis.size()) return {};
      if (mMultis[i].file) return *mMultis[i].file;
      Parts(mMultis[i]);
      return k34files::EncodeMulti(mMultis[i]);
    case 0x27:
      return made(mSceneData, mScenes, [&](const std::string& name) {
        return k34files::MakeText("K34 SCENE\r\nNAME=" + name +
                                  "\r\nMULTI=" + (mMultis.empty() ? std::string() : mMultis[0].name) + "\r\n");
      });
    case 0x29:
      return made(mMidiData, mMidiFiles,
                  [&](const std::string& name) { return k34files::MakeMidiFile(name, static_cast<int>(i)); });
    case 0x2B:
      return k34files::MakeText("K34 SETTINGS\r\nNAME=" + mName + "\r\nPLAYMODE=" + std::to_string(mPlayMode) +
                                "\r\nPANELLOCK=" + std::to_string(mPanelLock) + "\r\n");
    case 0x2D:
      return made(mSetListData, mSetLists, [&](const std::string& name) {
        std::string text = "K34 SET LIST\r\nNAME=" + name + "\r\n";
        // Lists the MIDI files present at the first read; later changes to them do not show until
        // the stored text is cleared.
        for (const std::string& song : mMidiFiles) text += "SONG=" + song + "\r\n";
        return k34files::MakeText(text);
      });
    default: return {};
  }
}

// Stores a file as the item its extension stands for, replacing one of the same name in its place,
// so that item numbers and the current selection still hold. An unknown extension changes nothing
// and gives false.
bool FakeK34Unit::LoadItemFile(const std::string& fileName, const Bytes& data) {
  const std::string ext = k34files::Extension(fileName);
  const std::string name = k34files::BaseName(fileName).substr(0, 58);
  auto replaceNamed = [&](std::vector<std::string>& names, std::vector<Bytes>* contents, uint32_t bit) {
    int at = Find(names, name);
    if (at < 0) {
      names.push_back(name);
      at = static_cast<int>(names.size()) - 1;
    }
    if (contents) {
      // The contents list is filled as needed and may be shorter than the names, so it is extended
      // before it is indexed.
      if (contents->size() < names.size()) contents->resize(names.size());
      (*contents)[static_cast<size_t>(at)] = data;
    }
    mChanges |= bit;
  };
  if (ext == ".wav") {
    int at = Find(mSamples, name);
    if (at < 0) {
      mSamples.push_back(name);
      at = static_cast<int>(mSamples.size()) - 1;
    }
    // If decoding fails, an empty sample stands in, but the bytes are kept below, and a later read
    // gives back exactly what was sent.
    Sample s = k34files::DecodeWav(data).value_or(Sample{});
    s.file = data;
    SampleAt(static_cast<size_t>(at)) = std::move(s);
    mChanges |= 0x04;
  } else if (ext == ".nvp") {
    Program p = k34files::DecodeProgram(data).value_or(Program{});
    // The name comes from the file name and replaces whatever name the file's contents carry.
    p.name = name;
    p.file = data;
    const int at = FindProgram(name);
    if (at >= 0) mPrograms[static_cast<size_t>(at)] = std::move(p);
    else mPrograms.push_back(std::move(p));
    mChanges |= 0x02;
  } else if (ext == ".nvm") {
    Multi m = k34files::DecodeMulti(data).value_or(Multi{});
    m.name = name;
    m.file = data;
    const int at = FindMulti(name);
    if (at >= 0) mMultis[static_cast<size_t>(at)] = std::move(m);
    else mMultis.push_back(std::move(m));
    mChanges |= 0x01;
  } else if (ext == ".mid") {
    replaceNamed(mMidiFiles, &mMidiData, 0x10);
  } else if (ext == ".asc") {
    replaceNamed(mScenes, &mSceneData, 0x08);
  } else if (ext == ".set") {
    replaceNamed(mSetLists, &mSetListData, 0x20);
  } else if (ext == ".cfg") {
    // The unit's settings: its name.
    const std::string text(data.begin(), data.end());
    const size_t at = text.find("NAME=");
    if (at != std::string::npos) {
      const size_t end = text.find_first_of("\r\n", at);
      // In "K34 SETTINGS\r\nNAME=Rig\r\n" the key is at 14 and the line ends at 22, which leaves
      // 22 - 14 - 5 = 3 characters. A name that is empty or longer than 58 leaves the old one in
      // place.
      const std::string unitName = text.substr(at + 5, end == std::string::npos ? std::string::npos : end - at - 5);
      if (!unitName.empty() && unitName.size() <= 58) mName = unitName;
    }
  } else {
    return false;
  }
  return true;
}

// Kinds 1 to 6 are multi, program, sample, MIDI file, set list and scene. Contents kept in a
// second list are erased at the same index as the name, otherwise each later item would take over
// its neighbour's contents.
void FakeK34Unit::DeleteItem(uint8_t kind, size_t i) {
  auto eraseAt = [i](auto& list) {
    if (i < list.size()) list.erase(list.begin() + static_cast<std::ptrdiff_t>(i));
  };
  switch (kind) {
    case 1: eraseAt(mMultis), mChanges |= 0x01; break;
    case 2: eraseAt(mPrograms), mChanges |= 0x02; break;
    case 3:
      if (mSampleData.size() > i) eraseAt(mSampleData);
      eraseAt(mSamples), mChanges |= 0x04;
      break;
    case 4:
      if (mMidiData.size() > i) eraseAt(mMidiData);
      eraseAt(mMidiFiles), mChanges |= 0x10;
      break;
    case 5:
      if (mSetListData.size() > i) eraseAt(mSetListData);
      eraseAt(mSetLists), mChanges |= 0x20;
      break;
    case 6:
      if (mSceneData.size() > i) eraseAt(mSceneData);
      eraseAt(mScenes), mChanges |= 0x08;
      break;
    default: break;
  }
}

// Answers a frame from the model. The section picks the group, and helpers return no value for an
// op they do not know; those cases, like unknown sections, end in the kUnsupported error at the
// bottom.
Transfers FakeK34Unit::DefaultAnswer(const Bytes& r) {
  // Plain variables rather than a structured binding: the lambdas below capture them, which
  // clang 14 does not allow for bindings.
  const auto key = Key(r);
  const uint8_t section = key.first, op = key.second;
  auto data = [&](const Bytes& d) { return Transfers{Reply('R', section, op, d)}; };
  auto done = [&] { return Transfers{Reply('D', section, op)}; };
  auto error = [&](uint16_t code) { return Transfers{ErrorReply(section, op, code)}; };
  // Plain lists: count, name by number, select, delete current, rename current. A renamed
  // sample keeps its zones: they follow its name.
  auto list = [&](std::vector<std::string>& items, std::vector<Bytes>* contents, uint16_t& current, uint8_t countOp,
                  uint8_t nameOp, uint32_t changeBit) -> std::optional<Transfers> {
    if (op == countOp) return data(Number14(items.size()));
    if (op == nameOp) {
      const uint16_t n = Number(r, 8);
      return n < items.size() ? data(Text(items[n])) : error(kNotFound);
    }
    if (op == 0x06) {
      const uint16_t n = Number(r, 8);
      if (n >= items.size()) return error(kNotFound);
      current = n;
      return done();
    }
    if (op == 0x08) {
      // Deleting does not move the current number: the next item slides into its place, or the
      // number points past the end and is caught here the next time.
      if (current >= items.size()) return error(kNotFound);
      if (contents && contents->size() > current) contents->erase(contents->begin() + current);
      // Samples pass no contents list, because their data is in mSampleData, so it has to be
      // erased here to stay in step with the names.
      if (&items == &mSamples && mSampleData.size() > current) mSampleData.erase(mSampleData.begin() + current);
      items.erase(items.begin() + current);
      mChanges |= changeBit;
      return done();
    }
    if (op == 0x09) {
      if (current >= items.size()) return error(kNotFound);
      const std::string name = NameAt(r, 8);
      // The zones are matched against the old name, so this has to be done before the entry itself
      // is renamed below.
      if (&items == &mSamples) {
        for (Program& p : mPrograms)
          for (Keygroup& g : p.groups)
            for (Zone& z : g.zones)
              if (z.sample == items[current]) z.sample = name;
        SampleAt(current).file.reset();
      } else if (contents && contents->size() > current) {
        (*contents)[current].clear();  // the file carries the name: made anew
      }
      items[current] = name;
      mChanges |= changeBit;
      return done();
    }
    return std::nullopt;
  };

  switch (section) {
    case 0x00:
      if (op == 0x07 && !mAcceptStillAlive) return error(kUnsupported);
      if (op == 0x01 || op == 0x03 || op == 0x04 || op == 0x07) return done();
      break;
    case 0x02:
      switch (op) {
        case 0x00: return data({mOSMajor, mOSMinor});
        case 0x01: return data({mOSSub});
        case 0x02: mName = NameAt(r, 8); return done();
        case 0x03: return data(Text(mName));
        case 0x04: return data({mModel});
        case 0x10:
          if (r.size() > 8) mPlayMode = r[8];
          return data({mPlayMode});
        case 0x11:
          if (r.size() > 8) mPanelLock = r[8];
          return done();
        case 0x20: return data({mPlayMode});
        case 0x21: return data({mPanelLock});
        case 0x30: return data({FreePercent(Store::Wave, mWaveFree)});
        case 0x31: return data({FreePercent(Store::Cpu, mCPUFree)});
        case 0x32:
          mPrograms.clear(), mMultis.clear(), mSamples.clear(), mSampleData.clear();
          mScenes.clear(), mSceneData.clear(), mMidiFiles.clear(), mMidiData.clear();
          mSetLists.clear(), mSetListData.clear();
          // Sets the bits of all six lists: 0x01 multis, 0x02 programs, 0x04 samples, 0x08 scenes,
          // 0x10 MIDI files and 0x20 set lists.
          mChanges |= 0x3F;
          return done();
        default: break;
      }
      break;
    case 0x0A:
      switch (op) {
        case 0x03: {
          Program p;
          p.keygroups = std::min<uint8_t>(At(r, 8), kMaxKeygroups);
          // Tested before anything is made, so a refused program leaves the memory as it was. The
          // program counts as one on top of its keygroups.
          if (const uint16_t full = WontFit(0, 1u + p.keygroups)) return error(full);
          p.name = NameAt(r, 9);
          NewProgramValues(p);
          mPrograms.push_back(std::move(p));
          mChanges |= 0x02;
          return done();
        }
        case 0x05: {
          const int at = FindProgram(NameAt(r, 8));
          if (at < 0) return error(kNotFound);
          mCurrentProgram = static_cast<uint16_t>(at);
          return done();
        }
        case 0x06: {
          const uint16_t n = Number(r, 8);
          if (n >= mPrograms.size()) return error(kNotFound);
          mCurrentProgram = n;
          return done();
        }
        case 0x08:
          if (mCurrentProgram >= mPrograms.size()) return error(kNotFound);
          mPrograms.erase(mPrograms.begin() + mCurrentProgram);
          mChanges |= 0x02;
          return done();
        case 0x09: {
          if (mCurrentProgram >= mPrograms.size()) return error(kNotFound);
          Program& p = mPrograms[mCurrentProgram];
          const std::string name = NameAt(r, 8);
          // Parts playing the program follow it.
          for (Multi& m : mMultis)
            for (Part& part : m.partList)
              if (part.program == p.name) part.program = name, m.file.reset();
          // Renamed last, since the loop above finds the parts by the old name. The program's
          // stored file holds the old name too and is dropped with it.
          p.name = name;
          p.file.reset();
          mChanges |= 0x02;
          return done();
        }
        case 0x10: return data(Number14(mPrograms.size()));
        case 0x12: return data(Number14(mCurrentProgram));
        case 0x13:
          return mCurrentProgram < mPrograms.size() ? data(Text(mPrograms[mCurrentProgram].name)) : error(kNotFound);
        default: break;
      }
      break;
    case 0x2A: {
      // In this section the program's number is at index 7 and 8, the op at 9 and its arguments
      // from 10.
      const uint16_t n = Number(r, 7);
      if (n >= mPrograms.size()) return error(kNotFound);
      Program& p = mPrograms[n];
      if (op == 0x14) return data({p.keygroups});
      if (op == 0x0B) {  // add keygroups
        // Ten bytes and F7 make a frame of 11 without a count, which adds one keygroup; a longer
        // frame has the count at index 10.
        const unsigned count = r.size() > 11 ? At(r, 10) : 1;
        // 98 keygroups and 2 more would make 100, above the limit of 99, so none is added.
        if (count == 0 || p.keygroups + count > kMaxKeygroups) return error(kNotCreated);
        if (const uint16_t full = WontFit(0, count)) return error(full);
        Groups(p);
        p.keygroups = static_cast<uint8_t>(p.keygroups + count);
        Groups(p);
        p.file.reset();
        return done();
      }
      if (op == 0x0C) {  // delete keygroup (0-based)
        const unsigned k = At(r, 10);
        // The last keygroup cannot be deleted: a program keeps at least one.
        if (k >= p.keygroups || p.keygroups <= 1) return error(kNoKeygroup);
        // In C++17 Groups() runs before the argument is evaluated, so the iterator belongs to the
        // list after any change of length. The count goes down right after, or the next Groups()
        // call would add a keygroup again.
        Groups(p).erase(p.groups.begin() + k);
        --p.keygroups;
        p.file.reset();
        return done();
      }
      const ParamSpec* spec = BySet(kProgramParams, op);
      if (!spec) return error(kUnsupported);
      // Reads the sub-index first if the op has one. For op 0x23 the bytes 02 01 05 mean sub-index
      // 2 and the value -5.
      size_t at = 10;
      const uint8_t sub = spec->setSub ? At(r, at++) : 0;
      const int value = spec->sign ? Signed(At(r, at), At(r, at + 1)) : At(r, at);
      p.params[{op, sub}] = value;
      p.file.reset();
      return done();
    }
    case 0x3C:
    case 0x3A:
    case 0x38:
      if (auto t = RecordAnswer(r, section, op)) return *t;
      break;
    case 0x0C:
      switch (op) {
        // The choice is just remembered here; the request 0x02 that makes the multi uses it.
        case 0x01: mPendingParts = At(r, 8); return done();
        case 0x02: {
          if (const uint16_t full = WontFit(0, 1)) return error(full);
          Multi m;
          m.name = NameAt(r, 8);
          // The part-count choice: 0 for 32 parts, 1 for 64, 2 for 128.
          m.parts = static_cast<uint8_t>(mPendingParts <= 2 ? 32u << mPendingParts : mPendingParts);
          NewMultiValues(m);
          mMultis.push_back(std::move(m));
          mChanges |= 0x01;
          return done();
        }
        case 0x06: {
          const uint16_t n = Number(r, 8);
          if (n >= mMultis.size()) return error(kNotFound);
          mCurrentMulti = n;
          return done();
        }
        case 0x08:
          if (mCurrentMulti >= mMultis.size()) return error(kNotFound);
          mMultis.erase(mMultis.begin() + mCurrentMulti);
          mChanges |= 0x01;
          return done();
        case 0x30:
          if (mCurrentMulti >= mMultis.size()) return error(kNotFound);
          mMultis[mCurrentMulti].name = NameAt(r, 8);
          mMultis[mCurrentMulti].file.reset();
          mChanges |= 0x01;
          return done();
        case 0x40: return data(Number14(mMultis.size()));
        case 0x42: return data(Number14(mCurrentMulti));
        default: break;
      }
      break;
    case 0x2C:
      if (auto t = MultiAnswer(r, op)) return *t;
      break;
    case 0x0E:
      // Answered ahead of the common list, which has no op for asking the current number.
      if (op == 0x13) return data(Number14(mCurrentSample));
      if (auto t = list(mSamples, nullptr, mCurrentSample, 0x10, 0x11, 0x04)) return *t;
      break;
    case 0x2E:
      if (auto t = SampleAnswer(r, op)) return *t;
      break;
    case 0x14:
      if (auto t = list(mScenes, &mSceneData, mCurrentScene, 0x10, 0x11, 0x08)) return *t;
      break;
    case 0x16:
      // Set lists share this section with the MIDI files, and their ops carry the item's number
      // instead of using a current one. That is why the new name starts at index 10, after the
      // number's two bytes.
      if (op == 0x20) return data(Number14(mSetLists.size()));
      if (op == 0x21 || op == 0x22 || op == 0x23) {
        const uint16_t n = Number(r, 8);
        if (n >= mSetLists.size()) return error(kNotFound);
        if (op == 0x21) return data(Text(mSetLists[n]));
        if (op == 0x22) {
          DeleteItem(5, n);
        } else {
          mSetLists[n] = NameAt(r, 10);
          if (mSetListData.size() > n) mSetListData[n].clear();
        }
        mChanges |= 0x20;
        return done();
      }
      if (auto t = list(mMidiFiles, &mMidiData, mCurrentMidi, 0x10, 0x11, 0x10)) return *t;
      break;
    case 0x10:
      if (auto t = DiskAnswer(r, op)) return *t;
      break;
    case 0x12:
      if (auto t = BoardAnswer(r, op)) return *t;
      break;
    case 0x20:
      if (auto t = PanelAnswer(r, op)) return *t;
      break;
    default: break;
  }
  return error(kUnsupported);
}

// Walks through a frame that holds any number of records for one program, one keygroup or a zone.
// Sets change the model and gets add to one common reply, so the answer is 'R' if anything was
// asked and 'D' otherwise. An error ends the walk at once; records before it have been carried
// out.
std::optional<Transfers> FakeK34Unit::RecordAnswer(const Bytes& r, uint8_t section, uint8_t op) {
  auto error = [&](uint16_t code) { return Transfers{ErrorReply(section, op, code)}; };
  const uint16_t n = Number(r, 7);
  if (n >= mPrograms.size()) return error(kNotFound);
  Program& p = mPrograms[n];
  const bool program = section == 0x3C;
  const uint8_t keygroup = program ? 0 : At(r, 9);
  // Keygroups count from 1 here, so the count itself is still valid. 0 stands for all of them,
  // which works for sets; a get needs a single one.
  if (!program && keygroup > p.keygroups) return error(kNoKeygroup);
  std::vector<Keygroup>& groups = Groups(p);
  // The keygroups a set goes to: one, or every keygroup for keygroup 0.
  auto targets = [&]() {
    std::vector<Keygroup*> out;
    for (size_t k = 0; k < groups.size(); ++k)
      if (keygroup == 0 || k + 1 == keygroup) out.push_back(&groups[k]);
    return out;
  };
  Bytes reply;
  bool asked = false, changed = false;
  // The first record begins at the frame's op, at the index where Key() finds it in these
  // sections.
  size_t at = program ? 9 : 10;
  while (at < r.size() && r[at] != 0xF7) {
    const uint8_t rop = r[at];
    if (section == 0x38) {
      const uint8_t zone = At(r, at + 1);
      if (zone < 1 || zone > 4) return error(kOutOfRange);
      if (rop == 0x01 || rop == 0x21) {  // the zone's sample name
        if (rop == 0x21) {
          if (keygroup == 0) return error(kNoKeygroup);
          const Bytes name = Text(groups[keygroup - 1].zones[zone - 1].sample);
          reply.insert(reply.end(), name.begin(), name.end());
          asked = true;
          // A get takes four bytes in the frame, though just its op and zone are used.
          at += 4;
        } else {
          const std::string name = NameAt(r, at + 2).substr(0, 32);
          for (Keygroup* g : targets()) g->zones[zone - 1].sample = name;
          changed = true;
          // The record is the op, the zone, the name and its NUL: "Kick" takes 2 + 4 + 1 = 7
          // bytes.
          at += 2 + name.size() + 1;
        }
        continue;
      }
      if (const ParamSpec* get = ByGet(kZoneParams, rop)) {
        if (keygroup == 0) return error(kNoKeygroup);
        const auto& values = groups[keygroup - 1].zones[zone - 1].values;
        const auto it = values.find({get->set, 0});
        PutValue(reply, *get, it == values.end() ? 0 : it->second);
        asked = true;
        at += 4;
        continue;
      }
      const ParamSpec* set = BySet(kZoneParams, rop);
      if (!set) return error(kUnsupported);
      int value = set->sign ? Signed(At(r, at + 2), At(r, at + 3)) : At(r, at + 2);
      // A wide value has the sign and two 7-bit bytes: 0A 01 00 02 2C sets 300 in zone 1. Its
      // record is therefore 5 bytes long, the others 4.
      if (set->wide) value = Signed(At(r, at + 2), (At(r, at + 3) << 7) | At(r, at + 4));
      for (Keygroup* g : targets()) g->zones[zone - 1].values[{rop, 0}] = value;
      changed = true;
      at += set->wide ? 5 : 4;
      continue;
    }
    auto find = [&](bool byGet) -> const ParamSpec* {
      if (program) return byGet ? ByGet(kProgramParams, rop) : BySet(kProgramParams, rop);
      return byGet ? ByGet(kKeygroupParams, rop) : BySet(kKeygroupParams, rop);
    };
    if (program && (rop == 0x0A || rop == 0x11)) {  // the program-change number: 0 none
      if (rop == 0x11) {
        // Sent as a flag and the number less one: program change 10 goes out as 01 09, none as 00
        // 00.
        reply.push_back(p.progNum >= 0 ? 1 : 0);
        reply.push_back(static_cast<uint8_t>(p.progNum > 0 ? p.progNum - 1 : 0));
        asked = true;
      } else {
        p.progNum = At(r, at + 2) ? At(r, at + 2) : -1;
        changed = true;
      }
      at += 4;
      continue;
    }
    if (const ParamSpec* get = find(true)) {
      if (!program && keygroup == 0) return error(kNoKeygroup);
      const uint8_t sub = get->setSub ? At(r, at + 1) : 0;
      const Params& values = program ? p.params : groups[keygroup - 1].values;
      const auto it = values.find({get->set, sub});
      PutValue(reply, *get, it == values.end() ? 0 : it->second);
      asked = true;
      at += 4;
      continue;
    }
    const ParamSpec* set = find(false);
    if (!set) return error(kUnsupported);
    size_t v = at + 1;
    const uint8_t sub = set->setSub ? At(r, v++) : 0;
    const int value = set->sign ? Signed(At(r, v), At(r, v + 1)) : At(r, v);
    if (program) {
      p.params[{rop, sub}] = value;
    } else {
      for (Keygroup* g : targets()) g->values[{rop, sub}] = value;
    }
    changed = true;
    // Records without a sub-index or sign still fill four bytes, so the step does not depend on
    // how many of them were read.
    at += 4;
  }
  if (changed) p.file.reset();
  return asked ? Transfers{Reply('R', section, op, reply)} : Transfers{Reply('D', section, op)};
}

// Ops that concern the whole multi are answered first, because they carry no part index. For the
// others the index is checked once, and each change drops the multi's stored file.
std::optional<Transfers> FakeK34Unit::MultiAnswer(const Bytes& r, uint8_t op) {
  auto data = [&](const Bytes& d) { return Transfers{Reply('R', 0x2C, op, d)}; };
  auto done = [&] { return Transfers{Reply('D', 0x2C, op)}; };
  auto error = [&](uint16_t code) { return Transfers{ErrorReply(0x2C, op, code)}; };
  const uint16_t n = Number(r, 7);
  if (n >= mMultis.size()) return error(kNotFound);
  Multi& m = mMultis[n];
  std::vector<Part>& parts = Parts(m);
  switch (op) {
    case 0x41:
      return data(
          {static_cast<uint8_t>(m.progNum >= 0 ? 1 : 0), static_cast<uint8_t>(m.progNum > 0 ? m.progNum - 1 : 0)});
    case 0x43: return data(Text(m.name));
    // Sent as the count less one, so that 128 parts still fit in seven bits as 127.
    case 0x44: return data({static_cast<uint8_t>(m.parts ? m.parts - 1 : 0)});
    case 0x48: {
      Bytes status;
      // One byte a part: bit 0 for mute and bit 1 for solo, so a part with both sends 3.
      for (const Part& part : parts)
        status.push_back(static_cast<uint8_t>((part.values[kPartMute] ? 1 : 0) | (part.values[kPartSolo] ? 2 : 0)));
      return data(status);
    }
    default: break;
  }
  const uint8_t index = At(r, 10);
  if (index >= parts.size()) return error(kOutOfRange);
  Part& part = parts[index];
  if (op == 0x45) return data(Text(part.program));
  if (op == 0x47) return data(Bytes(part.values.begin(), part.values.end()));
  // Sets and gets use the same twelve places: 0x14 sets what 0x24 reads, both at index 4.
  if (op >= 0x20 && op <= 0x2B) return data({part.values[op - 0x20]});
  if (op >= 0x10 && op <= 0x1B) {
    part.values[op - 0x10] = At(r, 11);
    m.file.reset();
    return done();
  }
  // 0x32 assigns a program by number and 0x34 clears the part. The part keeps the program's name,
  // not its number, so deleting another program does not change what it plays.
  if (op == 0x32 || op == 0x34) {
    const uint16_t program = Number(r, 11);
    if (op == 0x32 && program >= mPrograms.size()) return error(kNotFound);
    part.program = op == 0x32 ? mPrograms[program].name : std::string();
    m.file.reset();
    return done();
  }
  if (op == 0x33) {
    const std::string name = NameAt(r, 11);
    if (FindProgram(name) < 0) return error(kNotFound);
    part.program = name;
    m.file.reset();
    return done();
  }
  return std::nullopt;
}

// Sets leave the switch with break and meet at the end, where the stored file is dropped. Gets and
// the audition ops return inside the switch and so leave the file alone.
std::optional<Transfers> FakeK34Unit::SampleAnswer(const Bytes& r, uint8_t op) {
  auto data = [&](const Bytes& d) { return Transfers{Reply('R', 0x2E, op, d)}; };
  auto done = [&] { return Transfers{Reply('D', 0x2E, op)}; };
  auto error = [&](uint16_t code) { return Transfers{ErrorReply(0x2E, op, code)}; };
  const uint16_t n = Number(r, 7);
  if (n >= mSamples.size()) return error(kNotFound);
  Sample& s = SampleAt(n);
  auto cat = [](Bytes a, const Bytes& b) {
    a.insert(a.end(), b.begin(), b.end());
    return a;
  };
  auto sm = [](int v) {
    return Bytes{static_cast<uint8_t>(v <= 0 ? 1 : 0), static_cast<uint8_t>(std::min(v < 0 ? -v : v, 0x7F))};
  };
  switch (op) {
    // Auditioning makes no sound: it sets a time until which LiveMeters() shows higher levels. The
    // stop op puts that time back to the clock's zero point.
    case 0x0A: mAuditionUntil = std::chrono::steady_clock::now() + std::chrono::seconds(2); return done();
    case 0x0B: mAuditionUntil = {}; return done();
    case 0x22: {
      const uint8_t note = At(r, 10);
      if (note > 127) return error(kOutOfRange);
      s.rootNote = note;
      break;
    }
    case 0x23:
    case 0x24: {
      const int v = Signed(At(r, 10), At(r, 11));
      // Semitones go to 36 either way and cents to 50. A value outside is refused, not cut.
      const int limit = op == 0x23 ? 36 : 50;
      if (v < -limit || v > limit) return error(kOutOfRange);
      (op == 0x23 ? s.semitone : s.cent) = v;
      break;
    }
    case 0x28: {
      const uint8_t mode = At(r, 10);
      if (mode > 5) return error(kOutOfRange);
      s.playbackMode = mode;
      break;
    }
    case 0x30: return data({s.memoryType});
    case 0x31: return data({s.channels});
    case 0x32: return data(Number28(s.frames));
    case 0x33: return data(Number28(s.rate));
    case 0x34: return data(cat(cat({s.memoryType, s.channels}, Number28(s.frames)), Number28(s.rate)));
    case 0x40: return data(Number28(s.positions[0]));
    case 0x41: return data(Number28(s.positions[1]));
    case 0x42: return data({s.rootNote});
    case 0x43: return data(sm(s.semitone));
    case 0x44: return data(sm(s.cent));
    case 0x49: return data(Number28(s.positions[2]));
    case 0x4A: return data(Number28(s.positions[3]));
    case 0x4B: {
      Bytes d = cat(Number28(s.positions[0]), Number28(s.positions[1]));
      d.push_back(s.rootNote);
      d = cat(cat(d, sm(s.semitone)), sm(s.cent));
      d.push_back(s.playbackMode);
      return data(cat(cat(d, Number28(s.positions[2])), Number28(s.positions[3])));
    }
    default: return std::nullopt;
  }
  s.file.reset();
  return done();
}

// ---------------------------------------------------------------------------------------
// Effects board, front panel, meters

void FakeK34Unit::FitEffectsBoard() {
  mBoard = Board{};
  mBoard.fitted = true;
  // FX channels: distortion, equaliser, chorus, stereo delay, reverb, output mix; RV channels:
  // reverb input and reverb.
  mBoard.types = {{1, 9, 2, 13, 14, 15}, {1, 9, 3, 10, 14, 15}, {16, 14}, {16, 14}};
  for (int c = 0; c < 4; ++c)
    for (int m = 0; m < int(mBoard.types[size_t(c)].size()); ++m) mBoard.active[{c, m}] = 1;
  // Values a board starts with: a medium hall on every reverb, a short delay.
  for (int c = 0; c < 4; ++c) {
    // The reverb is module 4 in the first two channels and module 1, behind the reverb input, in
    // the other two. The index has to follow the module lists above.
    const int reverb = c < 2 ? 4 : 1;
    const int hall[] = {0, 20, 60, 50, 50, 70, 0, 10, 50};
    for (int p = 0; p < 9; ++p) mBoard.values[{c, reverb, p}] = hall[p];
  }
  for (int c = 0; c < 2; ++c) {
    // In both FX channels module 3 is the delay and module 5 the output mix.
    mBoard.values[{c, 3, 0}] = 250, mBoard.values[{c, 3, 1}] = 30, mBoard.values[{c, 3, 3}] = 250;
    mBoard.values[{c, 5, 0}] = 80, mBoard.values[{c, 5, 3}] = 1, mBoard.values[{c, 5, 5}] = 100;
  }
}

std::optional<Transfers> FakeK34Unit::BoardAnswer(const Bytes& r, uint8_t op) {
  auto data = [&](const Bytes& d) { return Transfers{Reply('R', 0x12, op, d)}; };
  auto done = [&] { return Transfers{Reply('D', 0x12, op)}; };
  auto error = [&](uint16_t code) { return Transfers{ErrorReply(0x12, op, code)}; };
  // This question is answered without a board too, so the computer can find out whether there is
  // one; the other ops are then refused.
  if (op == 0x01) return data({static_cast<uint8_t>(mBoard.fitted ? 1 : 0)});
  if (!mBoard.fitted) return error(kUnsupported);
  const int c = At(r, 8), m = At(r, 9);
  const bool channelOk = c < int(mBoard.types.size());
  // channelOk comes first so that an unknown channel is not used as an index.
  const bool moduleOk = channelOk && m < int(mBoard.types[size_t(c)].size());
  switch (op) {
    case 0x10: return data({static_cast<uint8_t>(mBoard.types.size())});
    case 0x11: return channelOk ? data({static_cast<uint8_t>(mBoard.types[size_t(c)].size())}) : error(kOutOfRange);
    case 0x20:
      if (!channelOk) return error(kOutOfRange);
      mBoard.mute[c] = At(r, 9) ? 1 : 0;
      return done();
    case 0x21: return channelOk ? data({mBoard.mute[c]}) : error(kOutOfRange);
    case 0x30: {
      const uint8_t type = At(r, 10);
      // 16 is the highest type the panel has a name for.
      if (!moduleOk || type > 16) return error(kOutOfRange);
      mBoard.types[size_t(c)][size_t(m)] = type;
      return done();
    }
    case 0x31: return moduleOk ? data({mBoard.types[size_t(c)][size_t(m)]}) : error(kOutOfRange);
    case 0x40:
      if (!moduleOk) return error(kOutOfRange);
      mBoard.active[{c, m}] = At(r, 10) ? 1 : 0;
      return done();
    case 0x41: return moduleOk ? data({mBoard.active[{c, m}]}) : error(kOutOfRange);
    case 0x50: {
      if (!moduleOk || At(r, 10) > 13) return error(kOutOfRange);
      // A sign and two 7-bit bytes: 250 arrives as 00 01 7A, that is 128 + 122.
      mBoard.values[{c, m, At(r, 10)}] = Signed(At(r, 11), (At(r, 12) << 7) | At(r, 13));
      return done();
    }
    case 0x51: {
      if (!moduleOk || At(r, 10) > 13) return error(kOutOfRange);
      // Looking up a parameter that was never set creates it with 0, which is sent as 01 00 00.
      const int v = mBoard.values[{c, m, At(r, 10)}];
      const int magnitude = std::min(v < 0 ? -v : v, 0x3FFF);
      return data({static_cast<uint8_t>(v <= 0 ? 1 : 0), static_cast<uint8_t>(magnitude >> 7),
                   static_cast<uint8_t>(magnitude & 0x7F)});
    }
    default: return std::nullopt;
  }
}

// Passes the computer's remote key, wheel and character messages on to the same panel that draws
// the display, so the next picture shows their effect.
std::optional<Transfers> FakeK34Unit::PanelAnswer(const Bytes& r, uint8_t op) {
  auto done = [&] { return Transfers{Reply('D', 0x20, op)}; };
  switch (op) {
    case 0x01:
    case 0x02: {
      const uint8_t key = At(r, 8);
      if (key < 0x40 || key > 0x6E) return Transfers{ErrorReply(0x20, op, kOutOfRange)};
      Panel().Key(key, op == 0x01);
      return done();
    }
    case 0x03: {
      // At most 8 steps are taken from one message. The byte before the count gives the direction:
      // 01 03 turns by -3.
      const int count = std::min<int>(At(r, 9), 8);
      Panel().Wheel(At(r, 8) ? -count : count);
      return done();
    }
    case 0x04: Panel().Char(At(r, 8)); return done();
    default: return std::nullopt;
  }
}

Bytes FakeK34Unit::LiveMeters() {
  // Levels below full scale (0 is a full bar, 96 none) that move with time; louder while a
  // sample plays, with an over now and then.
  const auto now = std::chrono::steady_clock::now();
  const double t = std::chrono::duration<double>(now - mBorn).count();
  const bool auditioning = now < mAuditionUntil;
  Bytes meters(32);
  for (int i = 0; i < 32; ++i) {
    // A sawtooth that starts twice a second, shifted a little from channel to channel so that the
    // bars do not move together.
    const double beat = std::fmod(t * 2.0 + i * 0.13, 1.0);
    // The terms keep the level between 16 and 94. Taking 25 off during an audition can bring it
    // below 0, so just then does the clamp matter and can a value under 4 set the over bit.
    double level = 40 + 18 * std::sin(t * 1.7 + i * 0.9) + 30 * beat + 6 * std::sin(t * 13.1 + i * 2.3);
    if (auditioning) level -= 25;
    const int v = std::clamp(static_cast<int>(level), 0, 96);
    meters[size_t(i)] = static_cast<uint8_t>(v | (v < 4 ? 0x80 : 0));
  }
  return meters;
}

void FakeK34Unit::LiveNotification(uint32_t& word) {
  // Once a second the current multi's parts that play a program show activity.
  if (++mPolls % 5 != 0 || mCurrentMulti >= mMultis.size()) return;
  const std::vector<Part>& parts = Parts(mMultis[mCurrentMulti]);
  const unsigned beat = mPolls / 5;
  for (size_t i = 0; i < mNotification.size(); ++i) {
    // Each part rests on one beat in three, and neighbouring parts rest on different beats.
    const bool playing = i < parts.size() && !parts[i].program.empty() && (i + beat) % 3 != 0;
    // Stays between 64 and 123, within seven bits: part index 1 on beat 3 gives 64 + (17 + 15) =
    // 96.
    mNotification[i] = playing ? static_cast<uint8_t>(0x40 + (i * 17 + beat * 5) % 60) : 0;
  }
  word |= 0x01000000u;
}

// ---------------------------------------------------------------------------------------
// A unit on the desk

void FakeK34Unit::Populate() {
  // Has to be set first: Groups(), Parts() and NewProgramValues() give starting values just to a
  // live unit, and the programs below index keygroups that are made by them.
  mLive = true;
  mName = "K34 Simulator";
  mPlayMode = 0;

  // Samples with audio: drums, a piano note, a bass, a pad; mono and stereo, three rates and
  // three bit depths.
  struct Made {
    const char* name;
    int voice;
    uint8_t channels;
    uint32_t rate;
    uint8_t bits;
    double seconds;
  };
  const Made made[] = {{"Kick", 0, 1, 44100, 16, 0.4},    {"Snare", 1, 1, 44100, 16, 0.3},
                       {"Hat", 2, 1, 32000, 8, 0.15},     {"Piano C3", 3, 2, 48000, 16, 1.2},
                       {"Bass A1", 4, 1, 44100, 24, 0.8}, {"Pad", 5, 2, 44100, 16, 1.5}};
  mSamples.clear();
  mSampleData.clear();
  // Name and data are added together, since SampleAt() pairs the two lists by index.
  for (const Made& m : made) {
    mSamples.push_back(m.name);
    mSampleData.push_back(k34files::MakeSample(m.voice, m.channels, m.rate, m.bits, m.seconds));
  }

  // Programs with keygroups over the keyboard and their zones' samples.
  auto program = [&](const std::string& name, int progNum, std::vector<std::vector<std::string>> zones,
                     std::vector<std::pair<int, int>> ranges) {
    Program p;
    p.name = name;
    p.progNum = progNum;
    p.keygroups = static_cast<uint8_t>(zones.size());
    NewProgramValues(p);
    // Needs a key range for each entry of zones. Keygroups past the zones given here do not exist,
    // as the count was taken from that list.
    for (size_t k = 0; k < zones.size(); ++k) {
      p.groups[k].values[{0x04, 0}] = ranges[k].first;
      p.groups[k].values[{0x05, 0}] = ranges[k].second;
      for (size_t z = 0; z < zones[k].size() && z < 4; ++z) p.groups[k].zones[z].sample = zones[k][z];
    }
    mPrograms.push_back(std::move(p));
  };
  mPrograms.clear();
  program("Grand Piano", 1, {{"Piano C3"}, {"Piano C3"}, {"Piano C3"}, {"Piano C3"}},
          {{0, 47}, {48, 59}, {60, 71}, {72, 127}});
  // Each drum sits on a single key: low and high note are the same, 36 being C1 in the panel's
  // naming.
  program("Drum Kit", 10, {{"Kick"}, {"Snare"}, {"Hat"}}, {{36, 36}, {38, 38}, {42, 42}});
  program("Bass", 3, {{"Bass A1"}}, {{0, 127}});
  program("Strings", -1, {{"Pad"}, {"Pad", "Piano C3"}}, {{0, 59}, {60, 127}});

  // Multis whose parts play the programs.
  mMultis.clear();
  auto multi = [&](const std::string& name, uint8_t parts, int progNum, std::vector<std::string> programs) {
    Multi m;
    m.name = name;
    m.parts = parts;
    m.progNum = progNum;
    Parts(m);
    for (size_t i = 0; i < programs.size() && i < m.partList.size(); ++i) m.partList[i].program = programs[i];
    mMultis.push_back(std::move(m));
  };
  multi("Live Set", 8, 1, {"Grand Piano", "Bass", "Drum Kit", "Strings"});
  multi("Studio", 4, -1, {"Strings", "Bass"});
  // Channels count from 0, so 9 is MIDI channel 10, the usual one for drums.
  mMultis[0].partList[2].values[kPartMidiChannel] = 9;
  mMultis[0].partList[3].values[kPartPan] = 90;

  mScenes = {"Opener", "Ballad"};
  mMidiFiles = {"Song 1", "Groove"};
  mSetLists = {"Friday Gig"};
  // Left empty on purpose: ItemFile() makes these contents from the names when they are first
  // read.
  mSceneData.clear();
  mMidiData.clear();
  mSetListData.clear();
  mCurrentMulti = 0;
  mCurrentProgram = 0;

  // Disks: a hard disk with folders of every kind of file, a CD of a sound library (read
  // only) and an empty removable drive.
  auto file = [](const std::string& name, Bytes data) { return DiskFile{name, 0, std::move(data)}; };
  auto wav = [](int voice, uint8_t channels, uint32_t rate, uint8_t bits, double seconds) {
    return k34files::EncodeWav(k34files::MakeSample(voice, channels, rate, bits, seconds));
  };
  Program drums;
  drums.name = "Drums";
  drums.keygroups = 2;
  NewProgramValues(drums);
  // These are the base names of the WAV files placed in the same folder below, so the program's
  // samples can be found beside it.
  drums.groups[0].zones[0].sample = "KICK";
  drums.groups[1].zones[0].sample = "SNARE";
  drums.groups[0].values[{0x04, 0}] = drums.groups[0].values[{0x05, 0}] = 36;
  drums.groups[1].values[{0x04, 0}] = drums.groups[1].values[{0x05, 0}] = 38;
  Multi band;
  band.name = "Band";
  band.parts = 2;
  Parts(band);
  band.partList[0].program = "Drums";

  Drive hd;
  hd.handle = 300;
  hd.type = 1;
  hd.format = 2;
  hd.name = "HD";
  hd.tree = true;
  DiskFolder kits{"Kits"};
  kits.files = {file("KICK.WAV", wav(0, 1, 44100, 16, 0.4)), file("SNARE.WAV", wav(1, 1, 44100, 16, 0.3)),
                file("DRUMS.NVP", k34files::EncodeProgram(drums))};
  kits.folders = {DiskFolder{
      "808", {}, {file("CLAP.WAV", wav(1, 1, 22050, 8, 0.2)), file("COWBELL.WAV", wav(2, 1, 22050, 8, 0.25))}}};
  DiskFolder songs{"Songs"};
  songs.files = {file("SONG 2.MID", k34files::MakeMidiFile("Song 2", 4)), file("BAND.NVM", k34files::EncodeMulti(band)),
                 file("TOUR.SET", k34files::MakeText("K34 SET LIST\r\nNAME=Tour\r\nSONG=Song 2\r\n")),
                 file("ENCORE.ASC", k34files::MakeText("K34 SCENE\r\nNAME=Encore\r\n"))};
  DiskFolder backup{"Backup"};
  hd.top.folders = {std::move(kits), std::move(songs), std::move(backup)};
  // The second file has a size but no bytes; the panel shows 70000 / 1024 = 68 KB for it.
  hd.top.files = {file("README.TXT", k34files::MakeText("Velmo test disk\r\n")), DiskFile{"NOTES.DAT", 70000, {}}};

  Drive cd;
  cd.handle = 301;
  cd.type = 2;
  cd.format = 3;
  cd.number = 1;
  // A file sent to this drive is received but not stored.
  cd.writable = 0;
  cd.name = "CD-ROM";
  cd.tree = true;
  cd.top.folders = {DiskFolder{"LIBRARY",
                               {DiskFolder{"PADS", {}, {file("WARM PAD.WAV", wav(5, 2, 44100, 16, 1.0))}}},
                               {file("UPRIGHT.WAV", wav(3, 1, 44100, 16, 0.8))}}};

  Drive zip;
  zip.handle = 302;
  zip.type = 3;
  zip.format = 1;
  zip.number = 2;
  zip.name = "ZIP";
  zip.tree = true;
  // The panel shows this drive as "NO DISK" and does not let it be opened.
  zip.empty = true;
  // The order fixes the drive indexes: 0 for the hard disk, 1 for the CD and 2 for the removable
  // drive.
  mDrives = {std::move(hd), std::move(cd), std::move(zip)};
  // No drive is open at the start; -1 is no index into mDrives.
  mCurrentDrive = -1;
  mPath.clear();
}

}  // namespace velmo::test
