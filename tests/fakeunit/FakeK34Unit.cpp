#include "FakeK34Unit.h"

#include <cctype>

#include <algorithm>

#include "SimulatorLink.h"

namespace velmo::test {

using Bytes = FakeK34Unit::Bytes;
using Transfers = FakeK34Unit::Transfers;

void FakeK34Unit::Serve(velmo::SimulatorHost& host, const std::function<bool()>& stop) {
  velmo::FakeUsbUnit usb("k34-simulator");
  Attach(usb);
  std::vector<uint8_t> buffer(velmo::kSimMaxMessage);
  std::optional<Bytes> pending;
  while (!stop()) {
    // Everything the unit has to say goes first, one transfer a message.
    for (;;) {
      if (!pending) {
        const velmo::UsbResult r = usb.Read(buffer.data(), buffer.size(), 0);
        if (r.status != velmo::UsbStatus::Ok) break;
        pending = Bytes(buffer.begin(), buffer.begin() + static_cast<std::ptrdiff_t>(r.bytes));
      }
      if (!host.Send(pending->data(), pending->size(), 20)) break;
      pending.reset();
    }
    if (auto msg = host.Take(pending || usb.PendingReads() ? 5 : 50)) usb.Write(msg->data(), msg->size(), 0);
  }
}

void FakeK34Unit::Populate() {
  mName = "K34 Simulator";
  mPrograms = {{"Grand Piano", 4, 1}, {"Strings", 2, -1}, {"Bass", 1, 3}};
  mMultis = {{"Live Set", 4, 1}, {"Studio", 2, -1}};
  mSamples = {"Kick", "Snare", "Piano C3"};
  mScenes = {"Scene 1"};
  mMidiFiles = {"Song.mid"};
  mSetLists = {"Gig"};
  Drive hd;
  hd.handle = 300;
  hd.type = 5;
  hd.name = "HD";
  mDrives = {hd};
  mFolders = {"Songs", "Kits"};
  mFiles = {{"KICK.WAV", 2048}, {"PIANO.NVP", 4096}};
}

void FakeK34Unit::Attach(velmo::FakeUsbUnit& usb) {
  usb.SetWriteHandler([this](velmo::FakeUsbUnit& u, const uint8_t* data, size_t n) { OnWrite(u, data, n); });
}

std::unique_ptr<velmo::FakeUsbUnit> FakeK34Unit::MakeUsbUnit(std::string id) {
  auto usb = std::make_unique<velmo::FakeUsbUnit>(std::move(id));
  Attach(*usb);
  return usb;
}

Bytes FakeK34Unit::Reply(uint8_t status, uint8_t section, uint8_t op, const Bytes& data) {
  Bytes f = {0xF0, 0x47, 0x5E, 0x20, 0x00, 0x00, status, section, op};
  f.insert(f.end(), data.begin(), data.end());
  f.push_back(0xF7);
  return f;
}

Bytes FakeK34Unit::ErrorReply(uint8_t section, uint8_t op, uint16_t code) {
  return Reply('E', section, op, {static_cast<uint8_t>((code >> 7) & 0x7F), static_cast<uint8_t>(code & 0x7F)});
}

Transfers FakeK34Unit::Split(const Bytes& frame, size_t piece) {
  Transfers out;
  if (piece == 0) piece = frame.size();
  for (size_t at = 0; at < frame.size(); at += piece)
    out.emplace_back(frame.begin() + static_cast<std::ptrdiff_t>(at),
                     frame.begin() + static_cast<std::ptrdiff_t>(std::min(frame.size(), at + piece)));
  return out;
}

std::pair<uint8_t, uint8_t> FakeK34Unit::Key(const Bytes& r) {
  if (r.size() < 8) return {0xFF, 0xFF};
  const uint8_t section = r[6];
  size_t opAt = 7;
  if (section == 0x2A || section == 0x2C || section == 0x2E || section == 0x3C) opAt = 9;
  if (section == 0x38 || section == 0x3A) opAt = 10;
  return {section, opAt < r.size() ? r[opAt] : uint8_t(0xFF)};
}

bool FakeK34Unit::HasChecksum(const Bytes& r) {
  const auto [section, op] = Key(r);
  if (section == 0x38 || section == 0x3A || section == 0x3C) return false;
  if (section == 0x2A && op != 0x14) return false;  // single program parameters
  if (section == 0x2C &&
      (op == 0x13 || op == 0x17 || op == 0x45 || op == 0x47 || op == 0x32 || op == 0x33 || op == 0x34))
    return false;
  if (section == 0x00 && (op == 0x04 || op == 0x07) && r.size() > 8 && r[8] == 0) return false;
  return r.size() >= 10;
}

bool FakeK34Unit::ChecksumValid(const Bytes& r) {
  if (r.size() < 7 || r.back() != 0xF7) return false;
  unsigned sum = 0;
  for (size_t i = 4; i + 2 < r.size(); ++i) sum += r[i];
  return (sum & 0x7F) == r[r.size() - 2];
}

void FakeK34Unit::Script(uint8_t section, uint8_t op, Transfers reply) {
  mScript[{section, op}].push_back(std::move(reply));
}

void FakeK34Unit::ScriptAlways(uint8_t section, uint8_t op, Transfers reply) {
  mAlways[{section, op}] = std::move(reply);
}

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
bool IsUploadRequest(uint8_t b) {
  return b == 0x21 || b == 0x23 || b == 0x25 || b == 0x27 || b == 0x29 || b == 0x2B || b == 0x2D || b == 0x41;
}
bool IsDownloadRequest(uint8_t b) {
  return b == 0x20 || b == 0x22 || b == 0x24 || b == 0x26 || b == 0x28 || b == 0x2A || b == 0x2C || b == 0x40;
}
}  // namespace

void FakeK34Unit::OnWrite(velmo::FakeUsbUnit& usb, const uint8_t* data, size_t n) {
  if (mMode == Mode::Upload && n == 1) {  // the acknowledgement of a chunk
    mReceived.push_back({false, Bytes(data, data + n)});
    mAcks.push_back(data[0]);
    SendNextChunk(usb, data[0] == 0xFF);
    return;
  }
  if (mMode == Mode::Download) {
    mReceived.push_back({false, Bytes(data, data + n)});
    ReceivedFile& file = mReceivedFiles.back();
    if (mDownloadRemaining > 0) {
      const uint32_t take = static_cast<uint32_t>(std::min<size_t>(n, mDownloadRemaining));
      const size_t end = size_t(mDownloadOffset) + take;
      if (file.data.size() < end) file.data.resize(end);
      std::copy(data, data + take, file.data.begin() + mDownloadOffset);
      mDownloadOffset += take;
      mDownloadRemaining -= take;
      return;
    }
    if (n == 1) {  // the acknowledgement of a request
      mAcks.push_back(data[0]);
      if (data[0] == 0xFF) {
        usb.PushRead(Bytes{0});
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
    const bool ended = (data[1] > 0 && data[n - 1] == 0xF7) || data[1] < 61;
    if (ended) {
      Bytes frame;
      frame.swap(mAssembly);
      mReceived.push_back({true, frame});
      OnFrame(usb, frame);
    }
    return;
  }
  mReceived.push_back({false, Bytes(data, data + n)});
  OnRaw(usb, data, n);
}

void FakeK34Unit::OnRaw(velmo::FakeUsbUnit& usb, const uint8_t* data, size_t n) {
  if (n == 0) return;
  if (n == 1 && data[0] == 0x30) {  // status poll
    uint32_t word = 0;
    if (!mPollWords.empty()) {
      word = mPollWords.front();
      mPollWords.pop_front();
    } else if (mReportChanges) {
      word = mChanges;
      mChanges = 0;
    }
    usb.PushRead(PutBE32(word));
    if (word & 0x01000000u) usb.PushRead(mNotification);
  } else if (n == 1 && data[0] == 0x50) {  // meters
    usb.PushRead(mMeters);
  } else if (n == 1 && data[0] == 0x01) {  // display image, then the LED byte
    usb.PushRead(mDisplay);
    usb.PushRead(Bytes{mDisplayLeds});
  } else if (n == 3 && IsUploadRequest(data[0])) {
    const uint16_t item = static_cast<uint16_t>((data[1] << 8) | data[2]);
    auto it = mItems.find({data[0], item});
    mUploadData = it != mItems.end() ? it->second : Bytes();
    mUploadAt = 0;
    mChunkIndex = 0;
    mMode = Mode::Upload;
    SendNextChunk(usb, false);
  } else if (n >= 6 && IsDownloadRequest(data[0]) && data[n - 1] == 0) {
    ReceivedFile file;
    file.request = data[0];
    file.announced = BE32(data + 1);
    file.name.assign(reinterpret_cast<const char*>(data + 5), n - 6);
    mReceivedFiles.push_back(std::move(file));
    mDownloadNext = 0;
    mPlanIndex = 0;
    mMode = Mode::Download;
    SendNextDownloadRequest(usb);
  }
  // Two-byte commands (0x03 start, 0x04 priority, 0x09 device id) and the abort byte 'D'
  // are only recorded.
}

void FakeK34Unit::SendNextChunk(velmo::FakeUsbUnit& usb, bool cancelled) {
  uint32_t length = 0;
  if (!mChunkLengths.empty()) {
    length = mChunkIndex < mChunkLengths.size() ? mChunkLengths[mChunkIndex] : 0;
  } else if (!cancelled) {
    length = static_cast<uint32_t>(std::min(mChunkSize, mUploadData.size() - mUploadAt));
  }
  ++mChunkIndex;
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
  mUploadAt = std::min(mUploadData.size(), mUploadAt + length);
  for (const Bytes& t : Split(chunk, 4096)) usb.PushRead(t);
}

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
  } else if (mDownloadNext >= file.announced) {
    done = true;
  } else {
    offset = mDownloadNext;
    length = std::min<uint32_t>(16384, file.announced - mDownloadNext);
    mDownloadNext += length;
  }
  if (done) {
    file.complete = file.data.size() == file.announced;
    if (file.complete) {
      // The loaded item joins its memory list.
      const size_t dot = file.name.rfind('.');
      std::string ext = dot == std::string::npos ? "" : file.name.substr(dot);
      for (char& c : ext) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
      const std::string base = file.name.substr(0, dot);
      if (ext == ".wav") mSamples.push_back(base), mChanges |= 0x04;
      else if (ext == ".nvp") mPrograms.push_back(Program{base}), mChanges |= 0x02;
      else if (ext == ".nvm") mMultis.push_back(Multi{base}), mChanges |= 0x01;
      else if (ext == ".mid") mMidiFiles.push_back(base), mChanges |= 0x10;
    }
    usb.PushRead(Bytes{0});
    mMode = Mode::Idle;
    return;
  }
  Bytes req = PutBE32(offset);
  const Bytes len = PutBE32(length);
  req.insert(req.end(), len.begin(), len.end());
  usb.PushRead(req);
  mDownloadOffset = offset;
  mDownloadRemaining = length;
}

void FakeK34Unit::OnFrame(velmo::FakeUsbUnit& usb, const Bytes& frame) {
  // The note message (no F7) and frames that are not ours get no answer.
  if (frame.size() < 9 || frame[0] != 0xF0 || frame[1] != 0x47 || frame[2] != 0x5E || frame.back() != 0xF7) return;
  if (mSilent) return;

  Transfers reply;
  bool answered = false;
  if (mRejectBadChecksums && HasChecksum(frame) && !ChecksumValid(frame)) {
    const auto [section, op] = Key(frame);
    reply = {ErrorReply(section, op, 0x81)};
    answered = true;
  }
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
      reply = a->second;
      answered = true;
    }
  }
  if (!answered) {
    Bytes whole;
    for (const Bytes& t : DefaultAnswer(frame)) whole.insert(whole.end(), t.begin(), t.end());
    reply = Split(whole, mPiece);
  }
  if (reply.empty()) return;

  for (unsigned i = 0; i < mBusyFrames; ++i) usb.PushRead(Bytes{0xF0, 0xF7});
  if (mAckFirst) usb.PushRead(Reply('O', key.first, key.second));
  for (Bytes& t : reply) usb.PushRead(std::move(t));
}

namespace {
// Get ops of the record sections (their set ops are disjoint from these).
bool IsRecordRequest(uint8_t section, uint8_t op) {
  auto in = [op](uint8_t lo, uint8_t hi) { return op >= lo && op <= hi; };
  switch (section) {
    case 0x3C:
      return in(0x28, 0x2D) || in(0x38, 0x3A) || in(0x48, 0x4F) || in(0x60, 0x6F) || in(0x74, 0x76) || op == 0x15 ||
             op == 0x11;
    case 0x3A:
      return in(0x0A, 0x0F) || in(0x18, 0x1C) || in(0x28, 0x2D) || in(0x40, 0x48) || in(0x58, 0x5F) || in(0x68, 0x6C);
    case 0x38: return in(0x21, 0x2E);
    default: return false;
  }
}
// The name field of a request from `at` up to its NUL.
std::string NameAt(const Bytes& r, size_t at) {
  std::string name;
  for (size_t i = at; i < r.size() && r[i] != 0 && r[i] < 0x80; ++i) name.push_back(static_cast<char>(r[i]));
  return name;
}
uint16_t Number(const Bytes& r, size_t at) {
  return at + 1 < r.size() ? static_cast<uint16_t>((r[at] << 7) | r[at + 1]) : 0;
}
}  // namespace

Transfers FakeK34Unit::DefaultAnswer(const Bytes& r) {
  // Plain variables rather than a structured binding: the lambdas below capture them, which
  // clang 14 does not allow for bindings.
  const auto key = Key(r);
  const uint8_t section = key.first, op = key.second;
  auto data = [&](const Bytes& d) { return Transfers{Reply('R', section, op, d)}; };
  auto done = [&] { return Transfers{Reply('D', section, op)}; };
  auto notFound = [&] { return Transfers{ErrorReply(section, op, 4)}; };  // "Requested item not found"
  auto text = [](const std::string& s) {
    Bytes b(s.begin(), s.end());
    b.push_back(0);
    return b;
  };
  auto number = [](size_t v) { return Bytes{static_cast<uint8_t>((v >> 7) & 0x7F), static_cast<uint8_t>(v & 0x7F)}; };
  // Plain lists: count, name by number, select, delete current, rename current.
  auto list = [&](std::vector<std::string>& items, uint16_t& current, uint8_t countOp, uint8_t nameOp,
                  uint32_t changeBit) -> std::optional<Transfers> {
    if (op == countOp) return data(number(items.size()));
    if (op == nameOp) {
      const uint16_t n = Number(r, 8);
      return n < items.size() ? data(text(items[n])) : notFound();
    }
    if (op == 0x06) {
      const uint16_t n = Number(r, 8);
      if (n >= items.size()) return notFound();
      current = n;
      return done();
    }
    if (op == 0x08) {
      if (current >= items.size()) return notFound();
      items.erase(items.begin() + current);
      mChanges |= changeBit;
      return done();
    }
    if (op == 0x09) {
      if (current >= items.size()) return notFound();
      items[current] = NameAt(r, 8);
      mChanges |= changeBit;
      return done();
    }
    return std::nullopt;
  };

  switch (section) {
    case 0x00:
      if (op == 0x07 && !mAcceptStillAlive) return {ErrorReply(section, op, 0)};
      if (op == 0x01 || op == 0x03 || op == 0x04 || op == 0x07) return done();
      break;
    case 0x02:
      switch (op) {
        case 0x00: return data({mOSMajor, mOSMinor});
        case 0x01: return data({mOSSub});
        case 0x02: mName = NameAt(r, 8); return done();
        case 0x03: return data(text(mName));
        case 0x04: return data({mModel});
        case 0x10:
          if (r.size() > 8) mPlayMode = r[8];
          return data({mPlayMode});
        case 0x11:
          if (r.size() > 8) mPanelLock = r[8];
          return done();
        case 0x20: return data({mPlayMode});
        case 0x21: return data({mPanelLock});
        case 0x30: return data({mWaveFree});
        case 0x31: return data({mCPUFree});
        case 0x32: mPrograms.clear(), mMultis.clear(), mSamples.clear(); return done();
        default: break;
      }
      break;
    case 0x0A:
      switch (op) {
        case 0x03: {
          Program p;
          p.keygroups = r.size() > 8 ? r[8] : 1;
          p.name = NameAt(r, 9);
          mPrograms.push_back(p);
          mChanges |= 0x02;
          return done();
        }
        case 0x05: {
          const std::string name = NameAt(r, 8);
          for (size_t i = 0; i < mPrograms.size(); ++i)
            if (mPrograms[i].name == name) {
              mCurrentProgram = static_cast<uint16_t>(i);
              return done();
            }
          return notFound();
        }
        case 0x06: {
          const uint16_t n = Number(r, 8);
          if (n >= mPrograms.size()) return notFound();
          mCurrentProgram = n;
          return done();
        }
        case 0x08:
          if (mCurrentProgram >= mPrograms.size()) return notFound();
          mPrograms.erase(mPrograms.begin() + mCurrentProgram);
          mChanges |= 0x02;
          return done();
        case 0x09:
          if (mCurrentProgram >= mPrograms.size()) return notFound();
          mPrograms[mCurrentProgram].name = NameAt(r, 8);
          mChanges |= 0x02;
          return done();
        case 0x10: return data(number(mPrograms.size()));
        case 0x12: return data(number(mCurrentProgram));
        case 0x13: return mCurrentProgram < mPrograms.size() ? data(text(mPrograms[mCurrentProgram].name)) : notFound();
        default: break;
      }
      break;
    case 0x2A: {
      const uint16_t n = Number(r, 7);
      if (n >= mPrograms.size()) return notFound();
      if (op == 0x14) return data({mPrograms[n].keygroups});
      if (op == 0x0B) ++mPrograms[n].keygroups;  // add one keygroup
      return done();
    }
    case 0x3C:
    case 0x3A:
    case 0x38: {
      const uint16_t n = Number(r, 7);
      if (n >= mPrograms.size()) return notFound();
      if (section == 0x3C && op == 0x11) {
        const int pn = mPrograms[n].progNum;
        return data({static_cast<uint8_t>(pn >= 0 ? 1 : 0), static_cast<uint8_t>(pn > 0 ? pn - 1 : 0)});
      }
      if (IsRecordRequest(section, op)) return data(Bytes((r.size() - 10) / 4 * 3 + 33, 0));
      return done();
    }
    case 0x0C:
      switch (op) {
        case 0x01: mPendingParts = r.size() > 8 ? r[8] : 1; return done();
        case 0x02: {
          Multi m;
          m.name = NameAt(r, 8);
          m.parts = mPendingParts;
          mMultis.push_back(m);
          mChanges |= 0x01;
          return done();
        }
        case 0x06: {
          const uint16_t n = Number(r, 8);
          if (n >= mMultis.size()) return notFound();
          mCurrentMulti = n;
          return done();
        }
        case 0x08:
          if (mCurrentMulti >= mMultis.size()) return notFound();
          mMultis.erase(mMultis.begin() + mCurrentMulti);
          mChanges |= 0x01;
          return done();
        case 0x30:
          if (mCurrentMulti >= mMultis.size()) return notFound();
          mMultis[mCurrentMulti].name = NameAt(r, 8);
          mChanges |= 0x01;
          return done();
        case 0x40: return data(number(mMultis.size()));
        case 0x42: return data(number(mCurrentMulti));
        default: break;
      }
      break;
    case 0x2C: {
      const uint16_t n = Number(r, 7);
      if (n >= mMultis.size()) return notFound();
      const Multi& m = mMultis[n];
      switch (op) {
        case 0x41:
          return data(
              {static_cast<uint8_t>(m.progNum >= 0 ? 1 : 0), static_cast<uint8_t>(m.progNum > 0 ? m.progNum - 1 : 0)});
        case 0x43: return data(text(m.name));
        case 0x44: return data({static_cast<uint8_t>(m.parts ? m.parts - 1 : 0)});
        case 0x45: return data(text(""));
        case 0x47: return data(Bytes(12, 0));
        case 0x48: return data(Bytes(size_t(m.parts) * 12, 0));
        default: return done();
      }
    }
    case 0x0E:
      if (op == 0x13) return data(number(mCurrentSample));
      if (auto t = list(mSamples, mCurrentSample, 0x10, 0x11, 0x04)) return *t;
      break;
    case 0x2E: {
      const uint16_t n = Number(r, 7);
      if (n >= mSamples.size()) return notFound();
      if (op == 0x34 || op == 0x4B) return data(Bytes(16, 0));
      return done();
    }
    case 0x14:
      if (auto t = list(mScenes, mCurrentScene, 0x10, 0x11, 0x08)) return *t;
      break;
    case 0x16:
      if (op == 0x20) return data(number(mSetLists.size()));
      if (op == 0x21 || op == 0x22 || op == 0x23) {
        const uint16_t n = Number(r, 8);
        if (n >= mSetLists.size()) return notFound();
        if (op == 0x21) return data(text(mSetLists[n]));
        if (op == 0x22) mSetLists.erase(mSetLists.begin() + n);
        else mSetLists[n] = NameAt(r, 10);
        mChanges |= 0x20;
        return done();
      }
      if (auto t = list(mMidiFiles, mCurrentMidi, 0x10, 0x11, 0x10)) return *t;
      break;
    case 0x10:
      switch (op) {
        case 0x01:
        case 0x02:
        case 0x03:
        case 0x0D:
        case 0x14:
        case 0x15:
        case 0x2A:
        case 0x2B:
        case 0x2C:
        case 0x2D:
        case 0x30:
        case 0x31: return done();
        case 0x04: return data({static_cast<uint8_t>(mDrives.size())});
        case 0x05: {
          Bytes d;
          for (const Drive& drive : mDrives) {
            d.insert(d.end(), {static_cast<uint8_t>(drive.handle >> 7), static_cast<uint8_t>(drive.handle & 0x7F),
                               drive.type, drive.format, drive.number, drive.writable});
            const Bytes name = text(drive.name);
            d.insert(d.end(), name.begin(), name.end());
          }
          return data(d);
        }
        case 0x10: return data(number(mFolders.size()));
        case 0x12: {
          Bytes d;
          for (const std::string& f : mFolders) {
            const Bytes name = text(f);
            d.insert(d.end(), name.begin(), name.end());
          }
          return data(d);
        }
        case 0x13: {
          const std::string name = NameAt(r, 8);
          mOpenedFolders.push_back(name);
          if (name.empty() || std::find(mFolders.begin(), mFolders.end(), name) != mFolders.end()) return done();
          return {ErrorReply(section, op, 0x103)};  // "Item not found on disk"
        }
        case 0x16: mFolders.push_back(NameAt(r, 8)); return done();
        case 0x17: {
          auto it = std::find(mFolders.begin(), mFolders.end(), NameAt(r, 8));
          if (it == mFolders.end()) return {ErrorReply(section, op, 0x103)};
          mFolders.erase(it);
          return done();
        }
        case 0x18: {
          const std::string from = NameAt(r, 8);
          auto it = std::find(mFolders.begin(), mFolders.end(), from);
          if (it == mFolders.end()) return {ErrorReply(section, op, 0x103)};
          *it = NameAt(r, 9 + from.size());
          return done();
        }
        case 0x20: return data(number(mFiles.size()));
        case 0x22: {
          Bytes d;
          for (const DiskFile& f : mFiles) {
            const Bytes name = text(f.name);
            d.insert(d.end(), name.begin(), name.end());
          }
          return data(d);
        }
        case 0x23: {
          const uint16_t n = Number(r, 8);
          if (n >= mFiles.size()) return {ErrorReply(section, op, 0x103)};
          const uint32_t v = mFiles[n].size;
          return data({static_cast<uint8_t>((v >> 21) & 0x7F), static_cast<uint8_t>((v >> 14) & 0x7F),
                       static_cast<uint8_t>((v >> 7) & 0x7F), static_cast<uint8_t>(v & 0x7F)});
        }
        case 0x24:
        case 0x28:
        case 0x29: {
          const std::string name = NameAt(r, 8);
          for (size_t i = 0; i < mFiles.size(); ++i) {
            if (mFiles[i].name != name) continue;
            if (op == 0x24) return data(number(i));
            if (op == 0x29) mFiles.erase(mFiles.begin() + static_cast<std::ptrdiff_t>(i));
            else mFiles[i].name = NameAt(r, 9 + name.size());
            return done();
          }
          return {ErrorReply(section, op, 0x103)};
        }
        default: break;
      }
      break;
    case 0x12:
      if (op == 0x01) return data({0});  // no effects board
      break;
    case 0x20: return done();
    default: break;
  }
  return {ErrorReply(section, op, 0)};  // "Unsupported operation"
}

}  // namespace velmo::test
