/*
 * Carries a device's messages to its unit over a read and a write pipe: SysEx requests, screen
 * reads, item transfers and polls. SendMessage sorts them by kind, USBManager moves the bytes, and
 * the outcome is left in the message's status, reply and data length. One exchange runs at a time;
 * a call that arrives during another is turned away, not queued. After a timeout or a failed read
 * or write, OnUSBError closes the pipes and marks the link dead. Open clears that mark but also
 * drops the pipes, so SetPipes must come after it.
 */
#include "protocol/CUSBConnect.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <string>

#include "protocol/USBManager.h"
#include "devices/common/dialogs/CBusyIndicator.h"
#include "devices/common/protocol/CBusyReplyShow.h"
#include "framework/CBaseDevice.h"
#include "framework/CHub.h"
#include "framework/COSConnect.h"
#include "framework/CVelmoException.h"
#include "framework/CVelmoMsg.h"
#include "framework/DebugLog.h"
#include "platform/UsbTransport.h"

namespace VELMO_NS {

namespace {
constexpr const char* kSource = "CWUSBConnect";
[[noreturn]] void Fail(e_NVErrorCodes code, long line) { throw CVelmoException(kSource, line, code, eNVLevelError); }
// A macro, so that the exception carries the line of the failing check and not that of Fail.
#define LINK_FAIL(code) Fail((code), __LINE__)

// Errors after which the link is given up; OnUSBError leaves it open for other codes.
bool IsLinkKiller(uint32_t code) {
  return code == eNVErrUSBTimeout || code == eNVErrUSBReadFailed || code == eNVErrUSBWriteFailed;
}
}  // namespace

// Marks the link busy with one exchange for as long as it lives.
class CUSBConnect::Exchange {
 public:
  explicit Exchange(CUSBConnect& link) : mLink(link) { mLink.mInExchange = true; }
  // Runs on early returns and exceptions too, so a failed exchange cannot leave the link busy. The
  // mark is a plain flag and not a count: a nested Exchange would clear it too early, which is why
  // mInExchange is tested before one is made.
  ~Exchange() { mLink.mInExchange = false; }
  Exchange(const Exchange&) = delete;
  Exchange& operator=(const Exchange&) = delete;

 private:
  CUSBConnect& mLink;
};

CUSBConnect::CUSBConnect(CBaseDevice* device) : mpDevice(device) { USBManager::Instance().RegisterLink(this); }

CUSBConnect::~CUSBConnect() {
  USBManager::Instance().UnregisterLink(this);
  ClosePipes();
}

bool CUSBConnect::Open() {
  mOpen = true;
  mDead = false;
  // The link has no pipes from here until SetPipes, and SendMessage drops what it is given outside
  // demo mode.
  ClosePipes();
  return true;
}

// Only replaces the pointers: pipes held before are not handed to ReleaseUnit, as ClosePipes does.
// Both arguments may be the same unit.
void CUSBConnect::SetPipes(std::shared_ptr<velmo::UsbUnit> read, std::shared_ptr<velmo::UsbUnit> write) {
  mReadPipe = std::move(read);
  mWritePipe = std::move(write);
}

void CUSBConnect::ForgetPipes() {
  mReadPipe.reset();
  mWritePipe.reset();
}

void CUSBConnect::ClosePipes() {
  USBManager& mgr = USBManager::Instance();
  velmo::UsbUnit* read = mReadPipe.get();
  velmo::UsbUnit* write = mWritePipe.get();
  // The members are emptied first, so the link already counts as closed while the units are
  // released.
  ForgetPipes();
  mgr.ReleaseUnit(read);
  // One unit may serve both directions, and is then released only once.
  if (write != read) mgr.ReleaseUnit(write);
}

// ---------------------------------------------------------------------------------------

void CUSBConnect::SendMessage(CVelmoMsg* msg) {
  if (!msg) return;
  if (mpDevice && mDemoMode) {
    if (mDemoResponder) mDemoResponder(msg);
    // A status other than 0 means that the responder answered. The answer lies in the message's
    // own data buffer and goes to the device before SendMessage returns.
    if (mpDevice && msg->GetStatus() != 0) {
      msg->SetReply(msg->GetData());
      mpDevice->RouteMessage(msg);
    }
    return;
  }
  // The message is dropped without a status, so its sender sees it unchanged.
  if (mDead || !mReadPipe || !mWritePipe || !mpDevice) return;
  if (mInExchange) {
    DebugLog::Out("link busy: message of kind %u not sent\n", msg->GetKind());
    return;
  }
  DispatchMessage(msg);
}

// The results of the calls are not passed on; senders read the message's status instead. Unknown
// kinds are ignored and leave the message as it was.
void CUSBConnect::DispatchMessage(CVelmoMsg* msg) {
  switch (msg->GetKind()) {
    case 0:
    case 1: SendSysExRequest(msg); break;
    case 3: ReadScreen(msg); break;
    case 4:
    case 5:
    case 6:
    case 7:
    case 9:
    case 10:
    case 11:
    case 15: ReceiveItem(msg); break;
    case 13:
    case 14: SendItem(msg); break;
    default: break;
  }
}

// False means only that the link was busy. True is returned after a USB error as well, so the
// reply and status tell how the request went.
bool CUSBConnect::SendSysExRequest(CVelmoMsg* msg) {
  if (mInExchange) return false;
  Exchange exchange(*this);
  try {
    // The stated length is held to the buffer's size, so a wrong one cannot send bytes from beyond
    // it.
    const uint32_t len = std::min(msg->GetDataLen(), msg->GetBufferSize());
    USBManager::Instance().SendSysEx(mWritePipe.get(), len, msg->GetData());
    // Kind 1 is sent without waiting for a reply. For kind 0, a first frame with status 'O' is
    // followed by a second one, which is read over the first; any other status ends the exchange
    // after one frame.
    if (msg->GetKind() == 0 && ReadSysExReply(msg)) ReadSysExReply(msg);
  } catch (CVelmoException& e) {
    OnUSBError(&e);
  }
  return true;
}

void CUSBConnect::DrainReply() {
  // Reads on to the end of the frame the buffer could not hold, so the next request does not
  // take its tail for its own reply.
  USBManager& mgr = USBManager::Instance();
  uint8_t scratch[USBManager::kReadBlockSize];
  uint32_t drained = 0;
  unsigned empty = 0;
  for (;;) {
    uint32_t got = 0;
    mgr.Read(this, scratch, sizeof scratch, &got);
    if (got == 0) {
      // Counts empty reads in a row, as any data resets the count. Reads cut short by Esc do not
      // count, since they say nothing about the unit.
      if (!mgr.LastReadCutByEscape() && ++empty > kMaxEmptyReads) LINK_FAIL(eNVErrUSBReadFailed);
      continue;
    }
    empty = 0;
    drained += got;
    // Only the last byte of a block is tested, so the frame must end where the read ends.
    if (scratch[got - 1] == 0xF7) break;
    if (drained > kMaxDrain) LINK_FAIL(eNVErrUSBReadFailed);
  }
  DebugLog::Out("reply longer than its buffer: %u more bytes dropped\n", drained);
}

// True only for a frame with status 'O', meaning that one more is to be read. A complete final
// reply gives false, just as a failure does; the message's status and reply tell them apart.
bool CUSBConnect::ReadSysExReply(CVelmoMsg* msg) {
  if (mDead || !mOpen) return false;
  uint8_t* buf = msg->GetData();
  const uint32_t size = msg->GetBufferSize();
  // The reply is read over the request in the same buffer. Clearing it first keeps request bytes
  // from passing for the status of a short reply.
  std::memset(buf, 0, size);
  if (!mReadPipe) return false;

  USBManager& mgr = USBManager::Instance();
  try {
    CBusyReplyShow busy(
        21, [&mgr](const std::string& text) { mgr.StatusText(text); }, [&mgr](bool on) { mgr.BusyCursor(on); });
    uint32_t length = 0;
    if (!ReadReplyFrame(buf, size, busy, &length)) {
      // A full buffer and still no F7: the rest of the frame was dropped; no reply.
      std::memset(buf, 0, size);
      msg->SetReply(nullptr);
      msg->SetStatus(0);
      msg->SetDataLen(0);
      return false;
    }
    msg->SetReply(buf);
    // The status byte's place depends on the protocol: offset 6 for protocol 1, offset 4
    // otherwise, counting the leading F0 as 0.
    const uchar status = msg->GetProtocol() == 1 ? buf[6] : buf[4];
    msg->SetStatus(status);
    if (status == 'O') return true;
    msg->SetDataLen(length);
    return false;
  } catch (CVelmoException& e) {
    // Relies on the order of the error codes: those below eNVErrUSBNotAvailable end the read
    // quietly and leave the link as it is.
    if (e.GetCode() >= eNVErrUSBNotAvailable) OnUSBError(&e);
    return false;
  }
}

// Collects blocks until one ends with F7. False means that the frame outgrew the buffer and was
// drained; read failures throw.
bool CUSBConnect::ReadReplyFrame(uint8_t* buf, uint32_t size, CBusyReplyShow& busy, uint32_t* length) {
  USBManager& mgr = USBManager::Instance();
  uint32_t offset = 0;
  unsigned empty = 0;
  for (;;) {
    // A frame that just fits has already returned below: with a 256-byte buffer, 256 bytes ending
    // in F7 are a reply, while 257 bytes fill it without an F7 and are drained.
    if (offset >= size) {
      DrainReply();
      return false;
    }
    // One block at a time, so that a reply of exactly a block's length is seen whole without
    // waiting for a further block that never comes.
    uint32_t got = 0;
    const uint32_t ask = std::min(size - offset, USBManager::kReadBlockSize);
    if (!mgr.Read(this, buf + offset, ask, &got)) LINK_FAIL(eNVErrUSBReadFailed);
    if (got == 0) {
      if (!mgr.LastReadCutByEscape() && ++empty > kMaxEmptyReads) LINK_FAIL(eNVErrUSBReadFailed);
      continue;
    }
    empty = 0;
    // An F0 F7 pair read on its own is a sign of life and not a reply. The offset stays where it
    // is, so the real reply overwrites the pair, and the count of empty reads has started again.
    if (mStillAlive && got == 2 && buf[offset] == 0xF0 && buf[offset + 1] == 0xF7) {
      // Still busy with the request: Esc asks the unit to give it up.
      if (mgr.EscapePressed()) {
        const uint8_t abandon = kCmdAbandon;
        mgr.Write(mWritePipe.get(), &abandon, 1);
      }
      busy.OneMoreFrame();
      buf[offset] = buf[offset + 1] = 0;
      continue;
    }
    offset += got;
    if (buf[offset - 1] == 0xF7) {
      *length = offset;
      return true;
    }
  }
}

// Makes two reads after the request: the picture goes to the reply buffer, which the caller must
// have set, and the panel state goes over the request data. False is returned only for a USB
// error; a skipped read gives true with the status untouched.
bool CUSBConnect::ReadScreen(CVelmoMsg* msg) {
  if (mDead || mDemoMode || mInExchange) return true;
  Exchange exchange(*this);
  if (!mReadPipe) return true;
  USBManager& mgr = USBManager::Instance();
  try {
    const uint32_t len = std::min(msg->GetDataLen(), msg->GetBufferSize());
    mgr.Write(mWritePipe.get(), msg->GetData(), len);
    const bool whole = mgr.ReadScreen(this, msg->GetReply());
    // An incomplete picture gives 'B', and the panel state is still read so that it does not stay
    // in the pipe.
    msg->SetStatus(whole ? 'D' : 'B');
    uint32_t got = 0;
    mgr.Read(this, msg->GetData(), std::min(kPanelStateSize, msg->GetBufferSize()), &got);
    // The panel state is only as long as what arrived: a short read must not pass for one.
    msg->SetDataLen(got);
  } catch (CVelmoException& e) {
    OnUSBError(&e);
    return false;
  }
  return true;
}

// Fetches an item from the unit. A failure can come as a result, which leaves the link open, or as
// an exception, which goes through OnUSBError; both give status 'E'.
bool CUSBConnect::ReceiveItem(CVelmoMsg* msg) {
  if (mDead || mDemoMode || mInExchange) return false;
  Exchange exchange(*this);
  if (!mOpen || !msg || !mReadPipe) return false;
  try {
    const CTransferResult result = USBManager::Instance().UploadItem(this, msg);
    USBManager::Instance().TellTransferFailure(result);
    const bool ok = result.ok;
    msg->SetStatus(ok ? 'D' : 'E');
    if (!ok && mpDevice && CNode::mpHub)
      USBManager::Instance().StatusText(" **** A zero length file has been created ");
    return ok;
  } catch (CVelmoException& e) {
    msg->SetStatus('E');
    // Noted before OnUSBError, which may show a box and run an event loop.
    CTransferResult::NoteReasonOf(e.GetCode());
    OnUSBError(&e);
    return false;
  }
}

// Sends an item to the unit. A missing file, a failed transfer or a cancelled one returns false
// and keeps the link; other errors go through OnUSBError and are thrown on.
bool CUSBConnect::SendItem(CVelmoMsg* msg) {
  if (mDead || mDemoMode || mInExchange) return false;
  Exchange exchange(*this);
  if (!mOpen || !msg || !mReadPipe) return false;
  try {
    const bool ok = USBManager::Instance().DownloadItem(this, msg);
    msg->SetStatus(ok ? 'D' : 'E');
    return ok;
  } catch (CVelmoException& e) {
    // The failure report names the file; this says why, unless a closer reason was noted.
    const CTransferResult failed = CTransferResult::Failed(CTransferResult::ReasonOf(e.GetCode()));
    switch (e.GetCode()) {
      case eNVErrFileTransferFailed:
        USBManager::Instance().TellTransferFailure(failed);
        msg->SetStatus('E');
        return false;
      // Cancelling sets no status: the message keeps the one it had.
      case eNVErrOpCancelled: USBManager::Instance().SetAbortFlag(); return false;
      case eNVErrFileNotFound:
        USBManager::Instance().TellTransferFailure(failed);
        msg->SetStatus('F');
        return false;
      default:
        // A read that fails here is the unit no longer asking for the file: for the user the
        // file did not arrive whole (the link's own box names the USB error).
        CTransferResult::NoteReasonOf(e.GetCode() == eNVErrUSBReadFailed ? eNVErrFileTransferFailed : e.GetCode());
        msg->SetStatus('E');
        OnUSBError(&e);
        // Unlike in ReceiveItem, the exception goes on through DispatchMessage and SendMessage, so
        // their callers must be ready for it.
        throw;
    }
  }
}

// Returns the unit's status word. A skipped or failed poll gives 0, which a caller cannot tell
// from a status of 0.
uint32_t CUSBConnect::Poll(uint8_t* notification) {
  if (mDead || !mReadPipe || mDemoMode) return 0;
  // Never in the middle of another exchange (a timer tick while the busy popup paints).
  if (mInExchange) return 0;
  // Waits at most 10 ms, so a timer tick is not held up by another thread. The mutex is recursive
  // and would let the same thread in again; the mInExchange test above stops that case.
  std::unique_lock<std::recursive_timed_mutex> lock(mMutex, std::defer_lock);
  if (!lock.try_lock_for(std::chrono::milliseconds(10))) return 0;
  Exchange exchange(*this);
  try {
    return PollLocked(notification);
  } catch (CVelmoException& e) {
    OnUSBError(&e);
    return 0;
  }
}

uint32_t CUSBConnect::PollLocked(uint8_t* notification) {
  USBManager& mgr = USBManager::Instance();
  const uint8_t poll = kCmdPoll;
  mgr.Write(mWritePipe.get(), &poll, 1);
  uint8_t word[4] = {};
  uint32_t got = 0;
  mgr.Read(this, word, 4, &got);
  if (got < 4) LINK_FAIL(eNVErrUSBReadFailed);
  // The first byte is the highest: 00 00 01 02 gives 258.
  const uint32_t status = USBManager::GetBE32(word);
  // The notification follows the status word in the pipe. It must be taken now, or the next
  // exchange would read it as its own reply.
  if (status & kNotifyFlag) ReadNotificationLocked(notification);
  return status;
}

void CUSBConnect::ReadNotificationLocked(uint8_t* buffer) {
  uint8_t scratch[kNotificationSize];
  uint32_t got = 0;
  // Read even when the caller wants no data, to empty the pipe. A given buffer must hold
  // kNotificationSize bytes.
  USBManager::Instance().Read(this, buffer ? buffer : scratch, kNotificationSize, &got);
  if (got < kNotificationSize) LINK_FAIL(eNVErrUSBReadFailed);
}

void CUSBConnect::ReadNotification(uint8_t* buffer) {
  if (mDead || mDemoMode || !mReadPipe || mInExchange) return;
  std::unique_lock<std::recursive_timed_mutex> lock(mMutex, std::defer_lock);
  if (!lock.try_lock_for(std::chrono::milliseconds(10))) return;
  Exchange exchange(*this);
  try {
    ReadNotificationLocked(buffer);
  } catch (CVelmoException& e) {
    OnUSBError(&e);
  }
}

void CUSBConnect::SetDeviceID(uchar id) {
  if (mDemoMode || mInExchange) return;
  Exchange exchange(*this);
  // Needs no test of mDead, because OnUSBError empties both pipes when it marks the link dead.
  if (!mReadPipe || !mWritePipe) return;
  try {
    const uint8_t cmd[2] = {kCmdSetDeviceID, id};
    USBManager::Instance().Write(mWritePipe.get(), cmd, 2);
  } catch (CVelmoException& e) {
    OnUSBError(&e);
  }
}

void CUSBConnect::SendStartCommand(uchar value) {
  if (mDemoMode || !mReadPipe || mInExchange) return;
  Exchange exchange(*this);
  try {
    // Command byte and value go out as one write, and no reply is awaited.
    const uint8_t cmd[2] = {kCmdStart, value};
    USBManager::Instance().Write(mWritePipe.get(), cmd, 2);
  } catch (CVelmoException& e) {
    OnUSBError(&e);
  }
}

void CUSBConnect::OnUSBError(CVelmoException* e) {
  USBManager& mgr = USBManager::Instance();
  // Hidden for every error, even one that leaves the link open, so that no busy sign outlasts the
  // failed exchange.
  if (CBusyIndicator* busy = mgr.GetBusyIndicator()) busy->Hide();
  // The mDead test keeps a second error from closing the link and showing the box again.
  if (!e || !IsLinkKiller(e->GetCode()) || mDead) return;

  mgr.SetAbortFlag();
  // Must come before ClosePipes, which empties the pointers used here.
  mgr.AbortPipe(mWritePipe.get());
  mgr.AbortPipe(mReadPipe.get());
  ClosePipes();
  // Dead and flagged before the box is shown: the box runs an event loop, in which timer
  // ticks must find the link closed.
  mDead = true;
  CBaseDevice* device = mpDevice;
  // Cleared before the deletion request, so the link does not route messages to a device that is
  // going away; the local copy serves the rest of this method.
  mpDevice = nullptr;
  std::string name;
  if (device) {
    // Copied first, so the text does not depend on the device after PleaseDeleteMe.
    name = device->GetName();
    device->PleaseDeleteMe();
    // This box is the one message of the fault: a transfer that fails with it says no more.
    if (CNode::mpHub && CHub::mpOSConnect) CHub::mpOSConnect->NoteUnitLost(device);
  }
  char text[256];
  // A long device name is cut: the text holds at most 255 characters.
  std::snprintf(text, sizeof text, "USB error %d on %s - it may have been unplugged ?", static_cast<int>(e->GetCode()),
                name.c_str());
  mgr.UnitLostBox(device, kBoxCaption, text);
}

}  // namespace VELMO_NS
