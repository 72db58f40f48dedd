#include "FakeK34Unit.h"

#include <algorithm>

namespace velmo::test {

using Bytes = FakeK34Unit::Bytes;
using Transfers = FakeK34Unit::Transfers;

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
  if (section == 0x2C && (op == 0x13 || op == 0x17 || op == 0x45 || op == 0x47 || op == 0x32 || op == 0x33 ||
                          op == 0x34))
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

void FakeK34Unit::OnWrite(velmo::FakeUsbUnit& usb, const uint8_t* data, size_t n) {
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
  Bytes raw(data, data + n);
  mReceived.push_back({false, raw});
  if (n == 0) return;
  if (data[0] == 0x30) {  // status poll
    uint32_t word = 0;
    if (!mPollWords.empty()) {
      word = mPollWords.front();
      mPollWords.pop_front();
    }
    usb.PushRead(Bytes{static_cast<uint8_t>(word >> 24), static_cast<uint8_t>(word >> 16),
                       static_cast<uint8_t>(word >> 8), static_cast<uint8_t>(word)});
    if (word & 0x01000000u) usb.PushRead(mNotification);
  } else if (data[0] == 0x50) {  // meters
    usb.PushRead(mMeters);
  }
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

Transfers FakeK34Unit::DefaultAnswer(const Bytes& r) {
  const auto [section, op] = Key(r);
  auto data = [&](const Bytes& d) { return Transfers{Reply('R', section, op, d)}; };
  auto done = [&] { return Transfers{Reply('D', section, op)}; };
  auto text = [](const std::string& s) {
    Bytes b(s.begin(), s.end());
    b.push_back(0);
    return b;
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
        case 0x02: {
          // The new name runs from offset 8 to its NUL.
          std::string name;
          for (size_t i = 8; i < r.size() && r[i] != 0 && r[i] < 0x80; ++i) name.push_back(static_cast<char>(r[i]));
          mName = name;
          return done();
        }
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
        default: break;
      }
      break;
    case 0x10:
      if (op == 0x01) return done();
      if (op == 0x04) return data({static_cast<uint8_t>(mDrives.size())});
      if (op == 0x05) {
        Bytes d;
        for (const Drive& drive : mDrives) {
          d.insert(d.end(), {static_cast<uint8_t>(drive.handle >> 7), static_cast<uint8_t>(drive.handle & 0x7F),
                             drive.type, drive.format, drive.number, drive.writable});
          const Bytes name = text(drive.name);
          d.insert(d.end(), name.begin(), name.end());
        }
        return data(d);
      }
      break;
    case 0x12:
      if (op == 0x01) return data({0});  // no effects board
      break;
    default:
      break;
  }
  return {ErrorReply(section, op, 0)};  // "Unsupported operation"
}

}  // namespace velmo::test
