#include "protocol/CUSBConnect.h"

#include <algorithm>
#include <cctype>
#include <chrono>
#include <map>
#include <cstdio>
#include <string>

#include "framework/CFile.h"
#include "framework/CHub.h"
#include "protocol/CK34LinkOwner.h"
#include "framework/COSConnect.h"
#include "framework/COSHost.h"
#include "framework/CVelmoException.h"
#include "framework/DebugLog.h"
#include "protocol/USBManager.h"
#include "platform/UsbTransport.h"
#include "devices/common/dialogs/CBusyIndicator.h"
#include "devices/common/protocol/CBusyReplyShow.h"
#include "devices/common/imports/CSampleCellFile.h"
#include "devices/common/imports/CVOTAProgramFile.h"
#include "devices/common/protocol/OlderProtocolSysEx.h"

namespace VELMO_NS {

namespace {
constexpr const char* kSource = "CUSBConnect";
// A reply that overflows its message is drained up to its F7, but never for ever.
constexpr int kMaxDrainReads = 4096;
// Replies of other sections skipped before a request gives up.
constexpr int kMaxStaleReplies = 16;
constexpr auto kMutexWait = std::chrono::milliseconds(10);

[[noreturn]] void Throw(e_NVErrorCodes code, long line) { throw CVelmoException(kSource, line, code, eNVLevelError); }

bool EndsLink(uint32_t code) {
  return code == eNVErrUSBTimeout || code == eNVErrUSBReadFailed || code == eNVErrUSBWriteFailed;
}

COSConnect* OS() { return CNode::mpHub ? CHub::mpOSConnect : nullptr; }

// The message kinds that bring an item from the unit into a file of the computer.
bool IsTransferFromUnit(uint32_t kind) { return (kind >= 4 && kind <= 10) || kind == 15; }

}  // namespace

// Marks the link busy with one exchange for as long as it lives (or until Release).
class CUSBConnect::Exchange {
 public:
  explicit Exchange(CUSBConnect& link) : mLink(link) { mLink.mInExchange = true; }
  ~Exchange() { Release(); }
  void Release() {
    if (mHeld) mLink.mInExchange = false;
    mHeld = false;
  }
  Exchange(const Exchange&) = delete;
  Exchange& operator=(const Exchange&) = delete;

 private:
  CUSBConnect& mLink;
  bool mHeld = true;
};

CUSBConnect::CUSBConnect(CK34LinkOwner* device) : mpDevice(device), mpManager(&TheUSBManager()) {
  mpManager->RegisterLink(this);
}

CUSBConnect::~CUSBConnect() {
  if (mpManager) mpManager->UnregisterLink(this);
}

bool CUSBConnect::Open() {
  mOpen = true;
  mFailed = false;
  ForgetPipes();
  return true;
}

bool CUSBConnect::CanTalk() const { return mOpen && !mFailed && mpReadPipe && mpWritePipe && mpDevice && mpManager; }
bool CUSBConnect::IsDemo() const { return mpDevice && mpDevice->IsDemoMode(); }

// ---------------------------------------------------------------------------------------
// Failures

void CUSBConnect::OnUSBError(CVelmoException& e) {
  if (mpManager)
    if (CBusyIndicator* busy = mpManager->GetBusyIndicator()) busy->Hide();
  if (!EndsLink(e.GetCode()) || mFailed) return;

  // The rest of a batch of loads stops.
  if (CHub::mpOSConnect) CHub::mpOSConnect->SetAbortOpFlag(1);
  velmo::UsbUnit* write = mpWritePipe;
  velmo::UsbUnit* read = mpReadPipe;
  ForgetPipes();
  if (mpManager) {
    mpManager->AbortPipe(write);
    if (read != write) mpManager->AbortPipe(read);
    mpManager->ReleaseUnit(write);
    if (read != write) mpManager->ReleaseUnit(read);
  }
  // Failed and flagged before the box is shown: the box runs an event loop, in which timer
  // ticks must find the link closed.
  mFailed = true;
  mTransferRunning = false;
  CK34LinkOwner* device = mpDevice;
  mpDevice = nullptr;
  std::string name;
  if (device) {
    name = device->GetName();
    device->PleaseDeleteMe();
    // This box is the one message of the fault: a transfer that fails with it says no more.
    if (COSConnect* os = OS()) os->NoteUnitLost(device);
  }
  char text[256];
  std::snprintf(text, sizeof text, "USB error %d on %s - it may have been unplugged ?", static_cast<int>(e.GetCode()),
                name.c_str());
  DebugLog::Out("%s\n", text);
  if (COSHost* host = COSConnect::GetHost()) host->UnitLostBox(device, kBoxCaption, text);
}

// ---------------------------------------------------------------------------------------
// Messages

void CUSBConnect::SendMessage(CVelmoMsg* msg) {
  if (!msg) return;
  if (IsDemo()) {
    // A demo unit answers from canned replies, written into the message's own buffer. Its
    // items are names only: a transfer of one has nothing to bring, and says so. Nor does it
    // keep what the computer sends: a file sent to it fails with the reason, instead of
    // passing for loaded.
    if (msg->GetKind() != 0) {
      COSConnect* os = OS();
      if (os && IsTransferFromUnit(msg->GetKind())) os->NoteTransferError(kDemoHoldsNoData);
      if (msg->GetKind() == kKindSendItem) {
        if (os) os->NoteTransferError(kDemoTakesNoData);
        msg->SetStatus('E');
      }
      return;
    }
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
  DispatchMessage(msg);
}

void CUSBConnect::DispatchMessage(CVelmoMsg* msg) {
  switch (msg->GetKind()) {
    case 0:
    case 1: SendSysExRequest(msg); break;
    case 3: ReadScreen(msg); break;
    case 4:
    case 5:
    case 6:
    case 7:
    case 8:
    case 9:
    case 10:
    case 15: ReceiveItem(msg); break;
    case kKindSendItem: SendItem(msg); break;
    default: break;
  }
}

bool CUSBConnect::SendSysExRequest(CVelmoMsg* msg) {
  msg->SetStatus(0);
  if (mInExchange) {
    DebugLog::Out("link busy: request not sent\n");
    return false;
  }
  const size_t n = std::min<size_t>(msg->GetDataLen(), msg->GetBufferSize());
  if (n == 0) return false;  // the builder refused: nothing is sent
  const uint8_t section = n > 6 ? msg->GetData()[6] : 0;
  try {
    {
      Exchange exchange(*this);
      mpManager->SendSysEx(mpWritePipe, static_cast<uint32_t>(n), msg->GetData());
    }
    if (msg->GetKind() == 0 && ReadSysExReply(msg, section)) ReadSysExReply(msg, section);
  } catch (CVelmoException& e) {
    OnUSBError(e);
  }
  return true;
}

bool CUSBConnect::ReadSysExReply(CVelmoMsg* msg, uint8_t section) {
  if (!CanTalk()) return false;
  CBusyReplyShow busy(
      31,
      [](const std::string& text) {
        if (OS()) OS()->OnStatusText(text);
      },
      [](bool on) {
        if (OS()) OS()->ShowBusy(on);
      });
  Exchange exchange(*this);
  try {
    for (int stale = 0;;) {
      size_t length = 0;
      if (!ReadReplyFrame(msg->GetData(), msg->GetBufferSize(), busy, &length)) {
        msg->SetStatus(0);
        return false;
      }
      // Only a well-formed reply frame gives a status; anything else is no reply.
      const COlderReply reply(msg->GetData(), length, kK34Dialect);
      const bool itemSection = section == 0x2A || section == 0x2C || section == 0x2E;
      if (reply.Valid() && reply.Section() != section && !(itemSection && reply.Section() == (section & ~0x20))) {
        // A reply to some earlier request (left in the pipe when that one gave up): it is not
        // this request's answer. Skip it and read on, a few times at most.
        DebugLog::Out("stale reply of section %02X skipped\n", reply.Section());
        if (++stale > kMaxStaleReplies) {
          msg->SetStatus(0);
          return false;
        }
        continue;
      }
      msg->SetReply(msg->GetData());
      msg->SetStatus(reply.Status());
      if (reply.Status() == COlderReply::kOk) return true;
      msg->SetDataLen(static_cast<uint32_t>(length));
      // The exchange is over before the reply is handled: a handler may send requests of its own.
      exchange.Release();
      if (msg->GetFlag() && mpDevice && reply.Valid()) mpDevice->RouteMessage(msg);
      return false;
    }
  } catch (CVelmoException& e) {
    exchange.Release();
    mTransferRunning = false;
    if (e.GetCode() >= eNVErrUSBNotAvailable) OnUSBError(e);
    return false;
  }
}

bool CUSBConnect::ReadReplyFrame(uint8_t* buf, size_t size, CBusyReplyShow& busy, size_t* length) {
  size_t offset = 0;
  unsigned empty = 0;
  for (;;) {
    uint8_t piece[kReadPiece];
    uint32_t got = 0;
    if (!mpManager->Read(mpReadPipe, piece, sizeof piece, &got)) Throw(eNVErrUSBReadFailed, __LINE__);
    if (got == 0) {
      if (++empty > kMaxEmptyReads) Throw(eNVErrUSBReadFailed, __LINE__);
      continue;
    }
    empty = 0;
    // An empty frame while keep-alive is on: the unit is busy; read on.
    if (mKeepAlive && got >= 2 && piece[0] == 0xF0 && piece[1] == 0xF7) {
      // Esc asks the unit to give up what it is doing.
      if (CNode::EscapePressed()) {
        const uint8_t abort = kCmdAbort;
        mpManager->Write(mpWritePipe, &abort, 1);
      }
      busy.OneMoreFrame();
      continue;
    }
    if (offset + got > size) {
      // Longer than the message can hold: drain the rest of this reply so that the next
      // exchange does not take it for its own.
      bool ended = piece[got - 1] == 0xF7;
      for (int i = 0; !ended && i < kMaxDrainReads; ++i) {
        uint32_t more = 0;
        mpManager->Read(mpReadPipe, piece, sizeof piece, &more);
        ended = more > 0 && piece[more - 1] == 0xF7;
      }
      if (!ended) Throw(eNVErrUSBReadFailed, __LINE__);
      DebugLog::Out("reply longer than its message (%zu bytes) dropped\n", size);
      return false;
    }
    std::copy(piece, piece + got, buf + offset);
    offset += got;
    if (buf[offset - 1] == 0xF7) {
      *length = offset;
      return true;
    }
  }
}

// ---------------------------------------------------------------------------------------
// Display image and item transfers

bool CUSBConnect::ReadScreen(CVelmoMsg* msg) {
  if (IsDemo() || !CanTalk() || mTransferRunning || mInExchange) return false;
  Exchange exchange(*this);
  mTransferRunning = true;
  try {
    const uint32_t n = std::min(msg->GetDataLen(), msg->GetBufferSize());
    mpManager->Write(mpWritePipe, msg->GetData(), n);
    const bool whole = mpManager->ReadScreen(mpReadPipe, msg->GetReply());
    // The byte that follows the image is the unit's panel state.
    uint32_t got = 0;
    mpManager->Read(mpReadPipe, msg->GetData(), 1, &got);
    // A picture that did not arrive whole is not shown.
    msg->SetStatus(whole && got == 1 ? 'D' : 'B');
  } catch (CVelmoException& e) {
    mTransferRunning = false;
    exchange.Release();
    OnUSBError(e);
    return false;
  }
  mTransferRunning = false;
  return msg->GetStatus() == 'D';
}

bool CUSBConnect::ReceiveItem(CVelmoMsg* msg) {
  if (IsDemo() || !CanTalk() || mTransferRunning || mInExchange) return false;
  Exchange exchange(*this);
  mTransferRunning = true;
  auto* file = reinterpret_cast<CFile*>(msg->GetReply());
  bool ok = false;
  try {
    const CTransferResult result =
        mpManager->UploadItem(mpWritePipe, mpReadPipe, file, msg->GetKind(),
                              static_cast<uint16_t>(msg->GetItemHandle() & 0xFFFF), msg->GetDataLen());
    mpManager->TellTransferFailure(result);
    ok = result.ok;
  } catch (CVelmoException& e) {
    mTransferRunning = false;
    exchange.Release();
    msg->SetStatus('E');
    CTransferResult::NoteReasonOf(e.GetCode());
    OnUSBError(e);
    return false;
  }
  mTransferRunning = false;
  msg->SetStatus(ok ? 'D' : 'E');
  if (!ok && file && mpDevice && mpDevice->HasErrorReporter() && OS())
    OS()->OnStatusText(" **** A zero length file has been created ");
  return ok;
}

namespace {
bool ReadInstrumentFile(CK34LinkOwner* device, const std::string& path, std::string* problem) {
  CSampleCellFile file(path);
  if (!file.Read()) {
    if (problem) *problem = file.GetProblem();
    return false;
  }
  device->CreateProgramFromINSFile(&file);
  return true;
}

bool ReadVOTAFile(CK34LinkOwner* device, const std::string& path, std::string* problem) {
  CVOTAProgramFile file(path);
  if (!file.Read()) {
    if (problem) *problem = file.GetProblem();
    return false;
  }
  device->CreateProgramFromVOTAFile(&file);
  return true;
}

CUSBConnect::ProgramFileReader OwnReader(const std::string& type) {
  if (type == "INS") return &ReadInstrumentFile;
  if (type == "QXP") return &ReadVOTAFile;
  return nullptr;
}

std::map<std::string, CUSBConnect::ProgramFileReader>& Readers() {
  static std::map<std::string, CUSBConnect::ProgramFileReader> readers = {{"INS", &ReadInstrumentFile},
                                                                          {"QXP", &ReadVOTAFile}};
  return readers;
}
}  // namespace

void CUSBConnect::SetProgramFileReader(const std::string& type, ProgramFileReader reader) {
  if (!reader) reader = OwnReader(type);
  if (reader) Readers()[type] = reader;
  else Readers().erase(type);
}

bool CUSBConnect::SendImport(const std::string& type, const std::string& path) {
  auto it = Readers().find(type);
  if (it == Readers().end() || !mpDevice) {
    DebugLog::Out("no reader for %s files: %s not loaded\n", type.c_str(), path.c_str());
    return false;
  }
  std::string problem;
  if (it->second(mpDevice, path, &problem)) return true;
  // The failed load is reported once, by the failure report that names the file (a box of
  // its own here came on top of it): this is the reason it gives.
  const std::string what = type == "QXP" ? "Invalid VOTA file" : "Invalid instrument file";
  mpManager->TellTransferFailure(CTransferResult::Failed(what + (problem.empty() ? "." : ": " + problem + ".")));
  return false;
}

bool CUSBConnect::SendItem(CVelmoMsg* msg) {
  if (IsDemo() || !CanTalk() || mTransferRunning || mInExchange) return true;
  auto* data = reinterpret_cast<VelmoDownloadData*>(msg->GetReply());
  if (!data || !data->mpPath) {
    msg->SetStatus('E');
    return false;
  }
  const std::string path = *data->mpPath;
  std::string type = path.size() >= 3 ? path.substr(path.size() - 3) : path;
  for (char& c : type) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));

  bool ok = false;
  {
    Exchange exchange(*this);
    mTransferRunning = true;
    try {
      if (type == "SET" || type == "CFG" || type == "WAV" || type == "MID" || type == "ASC" || type == "NVM" ||
          type == "NVP") {
        ok = mpManager->DownloadItem(mpWritePipe, mpReadPipe, path, data);
      } else if (type == "INS" || type == "QXP") {
        exchange.Release();
        mTransferRunning = false;
        ok = SendImport(type, path);
      } else {
        // The browser takes more types in a drop than go to the unit (sound files named by
        // their type): nothing is sent, and the failure report says why.
        mpManager->TellTransferFailure(CTransferResult::Failed("Files of this type are not sent to the sampler."));
      }
    } catch (CVelmoException& e) {
      mTransferRunning = false;
      exchange.Release();
      msg->SetStatus('E');
      // The failure report names the file; this says why, unless a closer reason was noted. A
      // read that fails here is the unit no longer asking for the file: for the user the file
      // did not arrive whole (the link's own box names the USB error).
      if (e.GetCode() == eNVErrFileTransferFailed)
        mpManager->TellTransferFailure(CTransferResult::Failed(CTransferResult::ReasonOf(e.GetCode())));
      else CTransferResult::NoteReasonOf(e.GetCode() == eNVErrUSBReadFailed ? eNVErrFileTransferFailed : e.GetCode());
      if (e.GetCode() == eNVErrOpCancelled) {
        // The user stopped it: not a failure of the unit, and the rest of a batch stops.
        if (CHub::mpOSConnect) CHub::mpOSConnect->SetAbortOpFlag(1);
        OnUSBError(e);
        return false;
      }
      OnUSBError(e);
      throw;
    }
    mTransferRunning = false;
  }
  msg->SetStatus(ok ? 'D' : 'E');
  return ok;
}

// ---------------------------------------------------------------------------------------
// Unit commands and side channels

void CUSBConnect::WriteCommand(uint8_t command, uint8_t value) {
  const uint8_t cmd[2] = {command, value};
  try {
    mpManager->Write(mpWritePipe, cmd, 2);
  } catch (CVelmoException& e) {
    mTransferRunning = false;
    OnUSBError(e);
  }
}

void CUSBConnect::SetDeviceID(uint8_t id) {
  if (IsDemo() || mTransferRunning || mInExchange || !CanTalk()) return;
  Exchange exchange(*this);
  mTransferRunning = true;
  WriteCommand(kCmdDeviceID, id);
  mTransferRunning = false;
}

void CUSBConnect::SendStartCommand(uint8_t value) {
  if (IsDemo() || mInExchange || !CanTalk()) return;
  Exchange exchange(*this);
  WriteCommand(kCmdStart, value);
}

void CUSBConnect::SetUSBTaskPriority(uint8_t priority) {
  if (IsDemo() || mInExchange || !CanTalk()) return;
  Exchange exchange(*this);
  WriteCommand(kCmdPriority, priority);
}

uint32_t CUSBConnect::Poll(uint8_t* notification) {
  if (IsDemo()) return 0;
  std::unique_lock<std::recursive_timed_mutex> lock(mMutex, std::defer_lock);
  if (!lock.try_lock_for(kMutexWait)) return 0;
  // Taken before the link's state is looked at: another thread changes it only under the lock.
  if (!CanTalk() || mTransferRunning || mInExchange) return 0;
  Exchange exchange(*this);
  try {
    const uint8_t cmd = kCmdPoll;
    mpManager->Write(mpWritePipe, &cmd, 1);
    uint8_t word[4] = {};
    uint32_t got = 0;
    mpManager->Read(mpReadPipe, word, 4, &got);
    if (got != 4) Throw(eNVErrUSBReadFailed, __LINE__);
    const uint32_t status = USBManager::GetBE32(word);
    if (status & kNotifyFlag) ReadNotificationLocked(notification);
    return status;
  } catch (CVelmoException& e) {
    exchange.Release();
    lock.unlock();
    OnUSBError(e);
    return 0;
  }
}

void CUSBConnect::ReadNotificationLocked(uint8_t* notification) {
  uint8_t scratch[kNotificationSize];
  uint32_t got = 0;
  mpManager->Read(mpReadPipe, notification ? notification : scratch, kNotificationSize, &got);
  if (got != kNotificationSize) Throw(eNVErrUSBReadFailed, __LINE__);
}

void CUSBConnect::ReadNotification(uint8_t* notification) {
  if (IsDemo()) return;
  std::unique_lock<std::recursive_timed_mutex> lock(mMutex, std::defer_lock);
  if (!lock.try_lock_for(kMutexWait)) return;
  // Taken before the link's state is looked at: another thread changes it only under the lock.
  if (!CanTalk() || mTransferRunning || mInExchange) return;
  Exchange exchange(*this);
  try {
    ReadNotificationLocked(notification);
  } catch (CVelmoException& e) {
    exchange.Release();
    lock.unlock();
    OnUSBError(e);
  }
}

bool CUSBConnect::ReadMeters(uint8_t* meters) {
  if (!meters || IsDemo()) return false;
  std::unique_lock<std::recursive_timed_mutex> lock(mMutex, std::defer_lock);
  if (!lock.try_lock_for(kMutexWait)) return false;
  // Taken before the link's state is looked at: another thread changes it only under the lock.
  if (!CanTalk() || mTransferRunning || mInExchange) return false;
  Exchange exchange(*this);
  try {
    const uint8_t cmd = kCmdMeters;
    mpManager->Write(mpWritePipe, &cmd, 1);
    uint32_t got = 0;
    mpManager->Read(mpReadPipe, meters, kMeterSize, &got);
    if (got != kMeterSize) Throw(eNVErrUSBReadFailed, __LINE__);
    return true;
  } catch (CVelmoException& e) {
    exchange.Release();
    lock.unlock();
    OnUSBError(e);
    return false;
  }
}

}  // namespace VELMO_NS
