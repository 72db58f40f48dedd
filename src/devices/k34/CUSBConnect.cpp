#include "CUSBConnect.h"

#include <algorithm>
#include <cstdio>
#include <string>

#include "CHub.h"
#include "CK34Device.h"
#include "COSConnect.h"
#include "COSHost.h"
#include "CVelmoException.h"
#include "DebugLog.h"
#include "UsbTransport.h"
#include "devices/common/OlderProtocolSysEx.h"

namespace VELMO_NS {

namespace {
constexpr unsigned kWriteTimeoutMs = 1000;
constexpr unsigned kReadTimeoutMs = 5000;
// A reply that overflows its message is drained up to its F7, but never forever.
constexpr int kMaxDrainReads = 4096;
// Replies of other sections skipped before a request gives up.
constexpr int kMaxStaleReplies = 16;
}  // namespace

CUSBConnect::CUSBConnect(CK34Device* device) : mpDevice(device) {}
CUSBConnect::~CUSBConnect() = default;

bool CUSBConnect::Open() {
  mOpen = true;
  mFailed = false;
  return true;
}

bool CUSBConnect::CanTalk() const { return mOpen && !mFailed && mpUnit && mpDevice; }

void CUSBConnect::Fail() {
  // The unit is gone or stopped answering: the link is failed for good and the device asks
  // the hub to delete it; the rest of a batch of loads stops.
  if (mFailed) return;
  mFailed = true;
  if (mpUnit) mpUnit->Abort();
  if (CHub::mpOSConnect) CHub::mpOSConnect->SetAbortOpFlag(1);
  CK34Device* device = mpDevice;
  mpDevice = nullptr;
  mpUnit = nullptr;
  if (!device) return;
  device->PleaseDeleteMe();
  if (COSHost* host = COSConnect::GetHost()) {
    char text[256];
    std::snprintf(text, sizeof text, "USB error %d on %s - it may have been unplugged ?", 16,
                  device->GetName().c_str());
    host->MessageBox(COSHost::BoxOwner::FocusWindow, "VELMO", text, COSHost::BoxIcon::Warning);
  }
}

bool CUSBConnect::WriteRaw(const uint8_t* data, size_t n) {
  if (!CanTalk()) return false;
  const velmo::UsbResult r = mpUnit->Write(data, n, std::max<unsigned>(kWriteTimeoutMs, static_cast<unsigned>(n / 10)));
  if (!r.ok() || r.bytes != n) {
    Fail();
    return false;
  }
  return true;
}

bool CUSBConnect::SendSysEx(const uint8_t* data, size_t n) {
  uint8_t packet[64];
  size_t at = 0;
  do {
    const size_t piece = std::min(kPacketPayload, n - at);
    packet[0] = 0x10;
    packet[1] = static_cast<uint8_t>(piece);
    packet[2] = 0x00;
    std::copy(data + at, data + at + piece, packet + 3);
    if (!WriteRaw(packet, piece + 3)) return false;
    at += piece;
  } while (at < n);
  return true;
}

bool CUSBConnect::ReadSysExReply(CVelmoMsg* msg, uint8_t section) {
  if (!CanTalk()) return false;
  uint8_t* buf = msg->GetData();
  const size_t size = msg->GetBufferSize();
  size_t offset = 0;
  // While the unit reports itself busy: a growing "Busy ..." status and the wait cursor,
  // restored on every way out.
  std::string busyText = "Busy ";
  int busyCount = 0;
  int stale = 0;
  struct Cursor {
    bool shown = false;
    ~Cursor() {
      if (shown && CHub::mpOSConnect) CHub::mpOSConnect->ShowBusy(false);
    }
  } cursor;
  for (;;) {
    uint8_t piece[kReadPiece];
    const velmo::UsbResult r = mpUnit->Read(piece, sizeof piece, kReadTimeoutMs);
    if (!r.ok()) {
      Fail();
      return false;
    }
    if (r.bytes == 0) continue;
    // An empty frame while keep-alive is on: the unit is busy; read on.
    if (mKeepAlive && r.bytes >= 2 && piece[0] == 0xF0 && piece[1] == 0xF7) {
      // Esc asks the unit to abort what it is doing.
      if (CNode::mpHub && CNode::mpHub->DoCallback(eCBIsEscapePressed, nullptr)) {
        const uint8_t abort = 0x44;
        if (!WriteRaw(&abort, 1)) return false;
      }
      if (busyCount > 30) {
        busyText = "Busy ";
        busyCount = 0;
      }
      ++busyCount;
      busyText += '.';
      if (CHub::mpOSConnect) {
        CHub::mpOSConnect->OnStatusText(busyText);
        if (!cursor.shown) CHub::mpOSConnect->ShowBusy(true);
      }
      cursor.shown = true;
      continue;
    }
    if (offset + r.bytes > size) {
      // Longer than the message can hold: drain the rest of this reply so that the next
      // exchange does not take it for its own, and report no reply.
      bool ended = piece[r.bytes - 1] == 0xF7;
      for (int i = 0; !ended && i < kMaxDrainReads; ++i) {
        const velmo::UsbResult d = mpUnit->Read(piece, sizeof piece, kReadTimeoutMs);
        if (!d.ok()) {
          Fail();
          return false;
        }
        ended = d.bytes > 0 && piece[d.bytes - 1] == 0xF7;
      }
      if (DebugLog::s_this) DebugLog::Out("reply longer than its message (%zu bytes) dropped\n", size);
      msg->SetStatus(0);
      return false;
    }
    std::copy(piece, piece + r.bytes, buf + offset);
    offset += r.bytes;
    if (buf[offset - 1] != 0xF7) continue;

    // Complete. Only a well-formed reply frame gives a status; anything else is no reply.
    const COlderReply reply(buf, offset, kK34Dialect);
    const bool itemSection = section == 0x2A || section == 0x2C || section == 0x2E;
    if (reply.Valid() && reply.Section() != section && !(itemSection && reply.Section() == (section & ~0x20))) {
      // A reply to some earlier request (left in the pipe when that one gave up): it is not
      // this request's answer. Skip it and read on, a few times at most.
      if (DebugLog::s_this) DebugLog::Out("stale reply of section %02X skipped\n", reply.Section());
      offset = 0;
      if (++stale > kMaxStaleReplies) {
        msg->SetStatus(0);
        return false;
      }
      continue;
    }
    msg->SetReply(buf);
    msg->SetStatus(reply.Status());
    if (reply.Status() == COlderReply::kOk) return true;
    msg->SetDataLen(static_cast<uint32_t>(offset));
    if (msg->GetFlag() && mpDevice && reply.Valid()) mpDevice->RouteMessage(msg);
    return false;
  }
}

void CUSBConnect::SendMessage(CVelmoMsg* msg) {
  if (!msg) return;
  if (mpDevice && mpDevice->IsDemoMode()) {
    // A demo unit answers from canned replies, written into the message's own buffer.
    if (msg->GetKind() != 0) return;
    msg->SetStatus(0);
    mDemoResponder.Respond(msg);
    if (msg->GetStatus() == 0) return;
    // The canned answers carry no F7 of their own: end the frame after the longest answer
    // (data bytes 9 to 24; names end at their NUL, numbers are read by size).
    uint8_t* d = msg->GetData();
    bool ended = false;
    for (size_t i = 9; i < 25 && i < msg->GetBufferSize() && !ended; ++i) ended = d[i] >= 0x80;
    if (!ended && msg->GetBufferSize() > 25) d[25] = 0xF7;
    msg->SetReply(msg->GetData());
    msg->SetDataLen(msg->GetBufferSize());  // the reply ends at its F7
    if (msg->GetFlag()) mpDevice->RouteMessage(msg);
    return;
  }
  if (!CanTalk()) return;  // failed links and units without pipes: the message keeps status 0
  try {
    switch (msg->GetKind()) {
      case 0:
      case 1: {
        const size_t n = std::min<size_t>(msg->GetDataLen(), msg->GetBufferSize());
        if (n == 0) return;  // the builder refused: nothing is sent
        msg->SetStatus(0);
        const uint8_t section = n > 6 ? msg->GetData()[6] : 0;
        if (!SendSysEx(msg->GetData(), n)) return;
        if (msg->GetKind() == 0 && ReadSysExReply(msg, section)) ReadSysExReply(msg, section);
        return;
      }
      default:
        // Transfers are carried by the full link; until then they fail visibly.
        msg->SetStatus('E');
        return;
    }
  } catch (CVelmoException& e) {
    // USB errors end the link; what a reply handler refused ends only this request.
    const auto code = e.GetCode();
    if (code == eNVErrUSBTimeout || code == eNVErrUSBReadFailed || code == eNVErrUSBWriteFailed) Fail();
    else if (CHub::mpOSConnect) CHub::mpOSConnect->OnException(&e);
  }
}

void CUSBConnect::SetDeviceID(uint8_t id) {
  if (!CanTalk() || mTransferRunning) return;
  const uint8_t cmd[2] = {0x09, id};
  mTransferRunning = true;
  WriteRaw(cmd, 2);
  mTransferRunning = false;
}

void CUSBConnect::SendStartCommand(uint8_t value) {
  const uint8_t cmd[2] = {0x03, value};
  WriteRaw(cmd, 2);
}

void CUSBConnect::SetUSBTaskPriority(uint8_t priority) {
  const uint8_t cmd[2] = {0x04, priority};
  WriteRaw(cmd, 2);
}

uint32_t CUSBConnect::Poll(uint8_t* notification) {
  if (!CanTalk()) return 0;
  const uint8_t cmd = 0x30;
  if (!WriteRaw(&cmd, 1)) return 0;
  uint8_t word[4];
  const velmo::UsbResult r = mpUnit->Read(word, sizeof word, kReadTimeoutMs);
  if (!r.ok() || r.bytes != 4) {
    Fail();
    return 0;
  }
  const uint32_t status = (uint32_t(word[0]) << 24) | (uint32_t(word[1]) << 16) | (uint32_t(word[2]) << 8) | word[3];
  if ((status & CK34Device::kChangeNotification) && notification) {
    const velmo::UsbResult n = mpUnit->Read(notification, 128, kReadTimeoutMs);
    if (!n.ok() || n.bytes != 128) {
      Fail();
      return 0;
    }
  }
  return status;
}

}  // namespace VELMO_NS
