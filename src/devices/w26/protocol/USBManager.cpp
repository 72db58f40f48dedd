/*
 * Keeps the table of open units, pairs them with the links of the devices it creates, and runs
 * blocking transfers over the pipes those links hold. EnumerateAndAttach drops the old pipes,
 * attaches simulators, then opens the hardware units; a link must have registered itself by the
 * time CreateDevice returns, or its unit is released. The transfers funnel into ReadBlock and
 * WriteBlock, which turn time-outs and errors into exceptions, while a short read counts as
 * success that the caller must judge by the byte total. UploadItem and DownloadItem build a
 * request, loop over the unit's blocks or requests, and then report the result. They share one
 * busy popup, and calls that reach the outside go to a replaceable service first and to the hub or
 * host otherwise.
 */
#include "protocol/USBManager.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

#include "devices/common/protocol/SendableFile.h"
#include "devices/common/protocol/SentFileNames.h"
#include "protocol/CUSBConnect.h"
#include "framework/CaughtException.h"
#include "devices/common/dialogs/CBusyIndicator.h"
#include "devices/common/imports/CWavCheck.h"
#include "devices/common/protocol/CFileServer.h"
#include "devices/common/protocol/CItemReceiver.h"
#include "devices/common/protocol/CStopwatch.h"
#include "devices/common/protocol/IndicatorGuard.h"
#include "devices/common/protocol/PictureBlock.h"
#include "framework/CBaseDevice.h"
#include "framework/CFile.h"
#include "framework/CHub.h"
#include "framework/COSConnect.h"
#include "framework/COSHost.h"
#include "framework/CVelmoException.h"
#include "framework/CVelmoMsg.h"
#include "framework/DebugLog.h"
#include "platform/SimulatorLink.h"

namespace VELMO_NS {

namespace {

constexpr const char* kSource = "USBManager";

// Never returns, so a value-returning function may end in USB_FAIL without a return statement. The
// macro is what makes __LINE__ name the place of the failure instead of this line.
[[noreturn]] void Fail(e_NVErrorCodes code, long line) { throw CVelmoException(kSource, line, code, eNVLevelError); }
#define USB_FAIL(code) Fail((code), __LINE__)

// The part of a path after its last separator.
std::string FileNameOf(const std::string& path) {
  // Both separators count, so "C:\a/b.wav" gives "b.wav". A path that ends in a separator gives an
  // empty name.
  const size_t cut = path.find_last_of("/\\");
  return cut == std::string::npos ? path : path.substr(cut + 1);
}

// The result is cut at 511 characters, so a long path shortens the text instead of overrunning the
// buffer. A format with a single %s simply ignores the second argument.
std::string Format(const char* format, const std::string& a, const std::string& b = std::string()) {
  char text[512];
  std::snprintf(text, sizeof text, format, a.c_str(), b.c_str());
  return text;
}

// The simulator's mapping carries smaller messages than a USB bulk write may be.
uint32_t WriteChunkFor(velmo::UsbUnit* pipe) {
  // The limit follows from the object's actual type: 32768 bytes for a simulator, 65536 for
  // anything else. CFileServer is given this value for the pieces it sends.
  if (dynamic_cast<velmo::SimulatorUnit*>(pipe)) return 32768;
  return USBManager::kMaxWriteChunk;
}

USBManager gManager;

}  // namespace

USBManager& USBManager::Instance() { return gManager; }

USBManager::USBManager() = default;

// The links let go first, because they may hold the same shared units as the two lists cleared
// after them.
USBManager::~USBManager() {
  for (CUSBConnect* link : mLinks) link->ForgetPipes();
  mUnits.clear();
  mSimUnits.clear();
  if (mSimulatorTried) {
    if (mServices.closeSimulators) mServices.closeSimulators();
    else mSimulators.Forget();
  }
}

// ---------------------------------------------------------------------------------------
// Services

bool USBManager::EscapePressed() const {
  // A service that is set replaces the default completely; the same pattern holds for the other
  // service calls below.
  if (mServices.escapePressed) return mServices.escapePressed();
  return CNode::EscapePressed();
}

void USBManager::MessageBox(const std::string& caption, const std::string& text) const {
  // Logged before a way to show it is chosen, so the text is on record even when there is neither
  // a service nor a host.
  DebugLog::Out("%s: %s\n", caption.c_str(), text.c_str());
  if (mServices.messageBox) return mServices.messageBox(caption, text);
  if (COSHost* host = COSConnect::GetHost())
    host->MessageBox(COSHost::BoxOwner::FocusWindow, caption, text, COSHost::BoxIcon::Warning);
}

void USBManager::UnitLostBox(const CNode* device, const std::string& caption, const std::string& text) const {
  DebugLog::Out("%s: %s\n", caption.c_str(), text.c_str());
  if (mServices.messageBox) return mServices.messageBox(caption, text);
  if (COSHost* host = COSConnect::GetHost()) host->UnitLostBox(device, caption, text);
}

void USBManager::StatusText(const std::string& text) const {
  if (mServices.statusText) return mServices.statusText(text);
  // The hub is tested first; without one the text is dropped silently, as this may run before or
  // without the application.
  if (CNode::mpHub && CHub::mpOSConnect) CHub::mpOSConnect->OnStatusText(text);
}

void USBManager::BusyCursor(bool busy) const {
  if (mServices.busyCursor) return mServices.busyCursor(busy);
  if (CNode::mpHub && CHub::mpOSConnect) CHub::mpOSConnect->ShowBusy(busy);
}

void USBManager::SetAbortFlag() const {
  if (mServices.setAbortFlag) return mServices.setAbortFlag();
  if (CNode::mpHub && CHub::mpOSConnect) CHub::mpOSConnect->SetAbortOpFlag(1);
}

CBaseDevice* USBManager::CreateDevice(CNode* parent) {
  if (mServices.createDevice) return mServices.createDevice(parent);
  // Null without a hub. Both attach loops accept a null device and go on with the next unit.
  return CNode::mpHub ? CNode::mpHub->CreateDevice(eDevW26) : nullptr;
}

// ---------------------------------------------------------------------------------------
// Links and pipes

void USBManager::RegisterLink(CUSBConnect* link) {
  // Registering twice has no effect, so one UnregisterLink is enough to take a link out.
  if (std::find(mLinks.begin(), mLinks.end(), link) == mLinks.end()) mLinks.push_back(link);
}

// The list holds plain pointers and owns nothing. A link must be taken out before it is destroyed,
// or FindLink and CloseAllPipes would follow a dangling pointer.
void USBManager::UnregisterLink(CUSBConnect* link) {
  mLinks.erase(std::remove(mLinks.begin(), mLinks.end(), link), mLinks.end());
}

CUSBConnect* USBManager::FindLink(CBaseDevice* device) const {
  if (!device) return nullptr;
  for (CUSBConnect* link : mLinks)
    if (link->GetDevice() == device) return link;
  return nullptr;
}

// The pointer is only compared, not dereferenced. Removing the entry drops the manager's share;
// the unit itself lives on while another shared pointer holds it.
void USBManager::ReleaseUnit(velmo::UsbUnit* unit) {
  if (!unit) return;
  // A simulator's unit closes with the last holder; a poll may then attach its simulator anew.
  mSimUnits.erase(std::remove_if(mSimUnits.begin(), mSimUnits.end(), [unit](const auto& u) { return u.get() == unit; }),
                  mSimUnits.end());
  mUnits.erase(std::remove_if(mUnits.begin(), mUnits.end(), [unit](const auto& u) { return u.get() == unit; }),
               mUnits.end());
}

void USBManager::CloseAllPipes() {
  // A link that still holds a pipe of the last pass lets go of it, so the unit is released
  // before it is opened again.
  for (CUSBConnect* link : mLinks) link->ForgetPipes();
  mUnits.clear();
  mSimUnits.clear();
  if (mServices.closeSimulators) mServices.closeSimulators();
  else mSimulators.Forget();
}

void USBManager::OpenAllPipes() {
  mUnits.clear();
  const std::vector<velmo::UsbId> ids = mServices.unitIds ? mServices.unitIds() : velmo::UsbIdsFromProfile("w26");
  std::vector<std::unique_ptr<velmo::UsbUnit>> units = velmo::CurrentUsbTransport().OpenUnits(ids);
  for (auto& unit : units) {
    // Units past the 32nd are not moved into the table, so they are destroyed with the local
    // vector when this function returns.
    if (mUnits.size() >= static_cast<size_t>(kMaxUnits)) break;
    DebugLog::Out("opened unit %s (%s, %s)\n", unit->Id().c_str(), kReadPipeName, kWritePipeName);
    // Ownership becomes shared here because the table and the unit's link both need to refer to
    // it.
    mUnits.push_back(std::shared_ptr<velmo::UsbUnit>(std::move(unit)));
  }
  if (units.size() >= static_cast<size_t>(kMaxUnits)) MessageBox(kBoxCaption, "Velmo can only support 32 samplers !!");
}

bool USBManager::EnumerateAndAttach(CNode* parent) {
  // Runs before the parent is tested, so a call with a null parent still closes the pipes and
  // answers false.
  CloseAllPipes();
  if (!parent) return false;

  // Turns true only after the simulators were attached; if CreateDevice throws in there, it stays
  // false.
  mSimulatorTried = false;
  AttachNewSimulators(parent);
  mSimulatorTried = true;

  if (!mpBusy) mpBusy = std::make_unique<CBusyIndicator>();

  OpenAllPipes();
  // A copy: a unit without a device is let go again, and CreateDevice may throw.
  std::vector<std::shared_ptr<velmo::UsbUnit>> units = mUnits;
  for (size_t i = 0; i < units.size(); ++i) {
    const auto& unit = units[i];
    CBaseDevice* device = nullptr;
    try {
      device = CreateDevice(parent);
    } catch (...) {
      // The hub refuses more devices: the units still waiting for one are let go.
      for (size_t j = i; j < units.size(); ++j) ReleaseUnit(units[j].get());
      throw;
    }
    // Works because a link registers itself while its device is being created. A device without a
    // link still joins the tree, but its unit is released below since nothing could drive it.
    CUSBConnect* link = device ? FindLink(device) : nullptr;
    if (device) parent->AddChild(device);
    if (!link) {
      ReleaseUnit(unit.get());
      continue;
    }
    // One unit serves as both read and write pipe. The pipes are set before the start command, as
    // the link has none to send on until then.
    link->SetPipes(unit, unit);
    link->SendStartCommand(1);
  }
  return true;
}

int USBManager::AttachNewSimulators(CNode* parent) {
  if (!parent) return 0;
  // Only simulators without a device are handed out, so repeated polls do not attach one twice.
  std::vector<std::shared_ptr<velmo::UsbUnit>> sims =
      mServices.openSimulators ? mServices.openSimulators() : mSimulators.OpenNew();
  int added = 0;
  for (size_t i = 0; i < sims.size(); ++i) {
    const std::shared_ptr<velmo::UsbUnit>& sim = sims[i];
    if (!sim) continue;
    // A throw here leaves the simulators handled earlier in the loop attached, each with its
    // device already in the tree.
    CBaseDevice* device = CreateDevice(parent);  // may throw when the hub is full
    CUSBConnect* link = device ? FindLink(device) : nullptr;
    if (device) {
      device->SetName(kSimulatorName);
      parent->AddChild(device);
      // Counts devices, not links: a device whose link was not found is in the tree and is counted
      // too.
      ++added;
    }
    // The simulated unit gets no start command: it is running already.
    if (link) {
      mSimUnits.push_back(sim);
      link->SetPipes(sim, sim);
    }
  }
  return added;
}

// ---------------------------------------------------------------------------------------
// Block I/O

bool USBManager::ReadBlock(CUSBConnect* link, uint8_t* buffer, uint32_t count, uint32_t* total) {
  // Cleared before the argument checks, so a read that fails at once does not leave the flag of an
  // earlier read standing.
  mKeepAliveCut = false;
  velmo::UsbUnit* pipe = link ? link->ReadPipe() : nullptr;
  if (!pipe || !buffer) return false;
  // The time allowed grows with the size but not below 5000: a block of 4096 would give 1024 and
  // gets 5000, while 40000 bytes get 10000.
  const unsigned timeout = std::max<uint32_t>(count / 4, 5000);
  for (;;) {
    const velmo::UsbResult r = pipe->Read(buffer, count, timeout);
    // Held to count, so that the running total cannot grow past what the caller's buffer takes.
    const uint32_t got = static_cast<uint32_t>(std::min<size_t>(r.bytes, count));
    // Tested before the general error so that a time-out keeps its own code.
    if (r.status == velmo::UsbStatus::Timeout) {
      DebugLog::Out("USB Read timeout : buf size = %u bytes read = %u\n", count, total ? *total : 0);
      USB_FAIL(eNVErrUSBTimeout);
    }
    if (!r.ok()) {
      DebugLog::Out("USB Read Error 1 : buf size = %u bytes read = %u\n", count, total ? *total : 0);
      USB_FAIL(eNVErrUSBReadFailed);
    }
    // Only a transfer of exactly four bytes counts as a keep-alive; the same letters at the start
    // of longer data are passed on as data. The repeated read overwrites them in the buffer.
    if (got == 4 && std::memcmp(buffer, "NorV", 4) == 0) {
      DebugLog::Out("Still alive\n");
      PumpPaintMessages();
      if (!EscapePressed()) continue;
      // The total is left unchanged and the answer is still true, so callers see a short read. The
      // flag is what tells this apart from an empty transfer.
      mKeepAliveCut = true;
      return true;
    }
    if (total) *total += got;
    return true;
  }
}

bool USBManager::Read(CUSBConnect* link, uint8_t* buffer, uint32_t count, uint32_t* total, bool) {
  if (!link || !link->ReadPipe() || !buffer) return false;
  // Without a total there is no way to notice a short block, so the whole count goes into a single
  // read.
  if (!total) {
    uint32_t ignored = 0;
    return ReadBlock(link, buffer, count, &ignored);
  }
  *total = 0;
  // For example, 10000 bytes are read as two blocks of 4096 and a rest of 1808. An 8-byte header
  // has no full block and is read as the rest alone.
  const uint32_t blocks = count / kReadBlockSize;
  for (uint32_t i = 0; i < blocks; ++i) {
    // An earlier block came back short: the unit sent all it had.
    if (*total < i * kReadBlockSize) return true;
    if (!ReadBlock(link, buffer + i * kReadBlockSize, kReadBlockSize, total)) return false;
  }
  const uint32_t rest = count % kReadBlockSize;
  if (rest) {
    // The same test as in the loop, for the last full block: if it came back short, asking for the
    // rest would wait for data that is not coming.
    if (*total < blocks * kReadBlockSize) return true;
    if (!ReadBlock(link, buffer + count - rest, rest, total)) return false;
  }
  // Gives the popup a chance to repaint after a read that was not cut short by the unit. True does
  // not promise count bytes; the caller compares the total.
  PumpPaintMessages();
  return true;
}

bool USBManager::WriteBlock(velmo::UsbUnit* pipe, const uint8_t* data, uint32_t count) {
  // A full chunk of 65536 bytes gets 6553, and anything up to 10000 bytes gets the floor of 1000.
  const unsigned timeout = std::max<uint32_t>(count / 10, 1000);
  const velmo::UsbResult r = pipe->Write(data, count, timeout);
  if (r.status == velmo::UsbStatus::Timeout) {
    DebugLog::Out("USB Write timeout : buf size = %u\n", count);
    USB_FAIL(eNVErrUSBTimeout);
  }
  if (!r.ok()) {
    DebugLog::Out("USB Write Error 1 : buf size = %u\n", count);
    USB_FAIL(eNVErrUSBWriteFailed);
  }
  // A write the unit did not take whole is lost data, not success.
  if (r.bytes != count) {
    DebugLog::Out("USB Write short : buf size = %u written = %zu\n", count, r.bytes);
    USB_FAIL(eNVErrUSBWriteFailed);
  }
  return true;
}

bool USBManager::Write(velmo::UsbUnit* pipe, const uint8_t* data, uint32_t count) {
  // A missing pipe looks like success, so a caller that must know tests the pipe first, as
  // UploadItem and DownloadItem do.
  if (!pipe) return true;
  return WriteBlock(pipe, data, count);
}

bool USBManager::SendSysEx(velmo::UsbUnit* pipe, uint32_t count, const uint8_t* data) {
  uint8_t packet[3 + kMaxPacketData];
  for (uint32_t offset = 0; offset < count;) {
    // A frame of 130 bytes goes out as 61, 61 and 8 data bytes, that is, writes of 64, 64 and 11
    // bytes. The length fits its one header byte, and a count of 0 sends nothing.
    const uint32_t n = std::min(kMaxPacketData, count - offset);
    packet[0] = 0x10;
    packet[1] = static_cast<uint8_t>(n);
    packet[2] = 0x00;
    std::memcpy(packet + 3, data + offset, n);
    Write(pipe, packet, n + 3);
    offset += n;
  }
  return true;
}

void USBManager::AbortPipe(velmo::UsbUnit* pipe) {
  if (pipe) pipe->Abort();
}

void USBManager::PumpPaintMessages() {
  // There may be no indicator yet, or an indicator without a dialog; then nothing is painted.
  if (mpBusy)
    if (CBusyDlg* dlg = mpBusy->GetDlg()) dlg->PaintNow();
}

// ---------------------------------------------------------------------------------------
// Display image

bool USBManager::ReadScreen(CUSBConnect* link, uint8_t* block) {
  uint32_t got = 0;
  // The answer of Read is not needed: without a pipe the count stays 0 and the next test fails. A
  // short read has by then overwritten part of mScreen.
  Read(link, mScreen, kScreenBytes, &got);
  if (got != kScreenBytes) return false;
  if (!block) return true;
  PictureRows picture;
  // A block that cannot be opened is not a failed read: the image did arrive, and it stays in
  // mScreen.
  if (!OpenPictureBlock(block, &picture)) return true;
  // Limits the copy to the narrower of the two rows: a width of 248 pixels gives 31 bytes, 200
  // gives 25, and a wider picture still takes 31.
  const uint32_t copy = std::min<uint32_t>(picture.width / 8, kScreenRowBytes);
  for (uint32_t r = 0; r < picture.height; ++r) {
    const uint32_t src = picture.height - 1 - r;  // rows are stored bottom-up
    // In a picture taller than the display, the surplus rows are left as they were. With a height
    // of 64, r = 0 to 3 map to 63 to 60 and are skipped, and r = 4 takes display row 59.
    if (src >= kScreenRows) continue;
    std::memcpy(picture.rows + static_cast<size_t>(r) * picture.stride, mScreen + src * kScreenRowBytes, copy);
  }
  return true;
}

// ---------------------------------------------------------------------------------------
// Item transfers

void USBManager::ShowIndicator() {
  if (!mpBusy) mpBusy = std::make_unique<CBusyIndicator>();
  mpBusy->Show();
}

CTransferPipes USBManager::PipesOf(CUSBConnect* link, bool showProgress) {
  CTransferPipes pipes;
  // The callbacks keep plain pointers to the manager and the link, so the returned object must not
  // outlive either.
  pipes.read = [this, link](uint8_t* buffer, uint32_t n, uint32_t* got) { return Read(link, buffer, n, got); };
  pipes.write = [this, link](const uint8_t* data, uint32_t n) { Write(link->WritePipe(), data, n); };
  pipes.escapePressed = [this] { return EscapePressed(); };
  if (showProgress)
    pipes.progress = [this](uint64_t done, uint64_t total) {
      // The done count is held to the total, so the bar stops at 100, and a total of 0 shows 0
      // instead of dividing by it. The indicator must exist by now; UploadItem shows it before
      // asking for progress.
      mpBusy->SetProgress(total ? static_cast<int>(std::min<uint64_t>(done, total) * 100 / total) : 0);
    };
  return pipes;
}

std::vector<uint8_t> USBManager::UploadRequest(const CVelmoMsg& msg) {
  static const std::pair<uint32_t, uint8_t> kCommands[] = {{4, 0x23}, {5, 0x21},  {6, 0x22}, {7, 0x24},
                                                           {9, 0x26}, {10, 0x25}, {11, 0x2F}};
  std::vector<uint8_t> request;
  const uint32_t kind = msg.GetKind();
  if (kind == 15) {
    const char* name = static_cast<const char*>(msg.GetData2());
    // An empty request is the sign of failure here, as it is for a kind missing from the table;
    // UploadItem then gives up before anything is sent.
    if (!name) return request;
    const size_t len = std::strlen(name);
    // Room for the command, the name and a closing zero, which the fill provides: "BC" becomes 41
    // 42 43 00.
    request.assign(len + 2, 0);
    request[0] = 0x41;
    std::memcpy(request.data() + 1, name, len);
    return request;
  }
  for (const auto& [k, command] : kCommands) {
    if (k != kind) continue;
    request.resize(5);
    request[0] = command;
    // The handle goes high byte first: kind 5 with handle 0x102 gives 21 00 00 01 02. Kind 11 adds
    // a sixth byte.
    PutBE32(&request[1], msg.GetItemHandle());
    if (kind == 11) request.push_back(static_cast<uint8_t>(msg.GetExtra()));
  }
  return request;
}

CTransferResult USBManager::UploadItem(CUSBConnect* link, CVelmoMsg* msg) {
  // The message's reply field carries a pointer to the caller's open file on the way in.
  CFile* file = reinterpret_cast<CFile*>(msg->GetReply());
  if (!file || !link->WritePipe() || !link->ReadPipe()) return CTransferResult::Failed();
  const std::vector<uint8_t> request = UploadRequest(*msg);
  if (request.empty()) return CTransferResult::Failed();

  // A keygroup goes without a popup of its own: it is part of a program's transfer.
  const bool popup = msg->GetKind() != 11;
  const uint32_t expected = msg->GetDataLen();
  const std::string fileName = FileNameOf(file->GetFilePath());
  if (popup) {
    ShowIndicator();
    mpBusy->SetStatusText(Format("Sampler -> PC : %s\n ", fileName).c_str());
    if (CBusyDlg* dlg = mpBusy->GetDlg()) {
      // Without an announced length there is no total to work out a percentage from, so the bar
      // gets the other mode.
      dlg->SetProgressMode(expected == 0 ? 1 : 0);
      dlg->SetNumFiles(1);
    }
  }
  CIndicatorGuard hide(popup ? mpBusy.get() : nullptr);

  const CTransferPipes pipes = PipesOf(link, popup);
  CItemReceiver receiver(pipes, file, kMaxItemBlock, expected);
  CStopwatch watch;
  bool whole = false;
  try {
    Write(link->WritePipe(), request.data(), static_cast<uint32_t>(request.size()));
    whole = ReceiveBlocks(pipes, receiver, expected);
  } catch (const CVelmoException&) {
    // What arrived before the error is discarded so that a partial file is not taken for a whole
    // one. Whichever transfer error was caught, a time-out included, the caller gets the read
    // error.
    EmptyReceivedFile(file);
    SetAbortFlag();
    USB_FAIL(eNVErrUSBReadFailed);
  }
  return FinishUpload(receiver, whole, file, fileName, watch.GetElapsed());
}

bool USBManager::ReceiveBlocks(const CTransferPipes& pipes, CItemReceiver& receiver, uint32_t expected) {
  for (;;) {
    uint8_t header[8] = {};
    ReadExactly(pipes, header, 8, "**** Read Chunk size failed\n",
                "**** wrong number of bytes read reading chunk size\n");
    // Each block is led by eight bytes, its offset and then its length, both high byte first.
    // Offset 0 with length 0 ends a complete item.
    const uint32_t offset = GetBE32(header);
    const uint32_t length = GetBE32(header + 4);
    // Tested before the block is taken, so a length from the unit cannot exceed the block size the
    // receiver was set up with.
    if (length > kMaxItemBlock) USB_FAIL(eNVErrUSBReadFailed);
    if (length == 0) {
      DebugLog::Out("len = 0 bail OUT of loop\n");
      // Any other offset: the unit gave the item up.
      return offset == 0 && !receiver.Refused();
    }
    // The unit's block must lie inside the item it announced.
    if (expected && (uint64_t(offset) + length > expected || receiver.Received() + length > expected)) {
      // With 1000 bytes announced, a block of 200 at offset 900 ends at 1100 and is rejected. The
      // received count also catches blocks that each fit but add up to too much. The offset is
      // widened to 64 bits so the sum cannot wrap. An announced size of 0 turns both tests off.
      DebugLog::Out("**** block %u+%u outside the item of %u bytes\n", offset, length, expected);
      USB_FAIL(eNVErrUSBReadFailed);
    }
    // The length comes first here, the reverse of the order in the header.
    receiver.TakeBlock(length, offset);
  }
}

CTransferResult USBManager::FinishUpload(const CItemReceiver& receiver, bool whole, CFile* file,
                                         const std::string& fileName, uint32_t elapsedMs) {
  char rate[96];
  // The time is taken as at least 1 ms to avoid dividing by zero. 1048576 bytes in 2000 ms give
  // 512.0 k/s.
  std::snprintf(rate, sizeof rate, "File upload transfer rate = %.1f k/s\n",
                receiver.Received() / 1024.0 / std::max<uint32_t>(elapsedMs, 1) * 1000.0);
  StatusText(rate);
  DebugLog::Out("%s", rate);
  if (!whole) {
    EmptyReceivedFile(file);
    if (receiver.Refused()) SetAbortFlag();
  }
  if (mpBusy) mpBusy->Hide();
  // A transfer the user stopped is no error at all; a failure answers its reason.
  if (receiver.Cancelled()) {
    if (COSConnect* os = CNode::mpHub ? CHub::mpOSConnect : nullptr) os->NoteUserCancel();
    StatusText("Transfer cancelled");
    return CTransferResult::Done(false);
  }
  // A known file error is more telling than the general text below, so it is answered first.
  if (receiver.FileFailed()) return CTransferResult::Failed(receiver.FileError());
  if (!whole) return CTransferResult::Failed(Format("There was a problem transferring the file %s", fileName));
  return CTransferResult::Done();
}

void USBManager::TellTransferFailure(const CTransferResult& result) const {
  // Failures without a reason, such as missing pipes in UploadItem, pass without a report from
  // here.
  if (result.ok || result.reason.empty()) return;
  // The caller of the transfer reports the failed file once, with this reason.
  if (COSConnect* os = CNode::mpHub ? CHub::mpOSConnect : nullptr) os->NoteTransferError(result.reason);
  else MessageBox(kBoxCaption, result.reason);
}

uint32_t USBManager::OpenDownloadFile(std::string& path, CFile& file) {
  // When neither the file named nor a sample kept as ".snd" is there, the path stays the one
  // named, so that the failure names the file the user had.
  uint64_t size = 0;
  std::string reason;
  // The path is passed by reference and may come back naming the ".snd" file, so whatever is
  // derived from it must wait until after this call.
  const FileToSend found = OpenFileToSend(path, true, file, size, reason);
  if (found == FileToSend::kMissing) USB_FAIL(eNVErrFileNotFound);
  if (found == FileToSend::kUnsendable) {
    TellTransferFailure(CTransferResult::Failed(reason));
    USB_FAIL(eNVErrFileTransferFailed);
  }
  return static_cast<uint32_t>(size);
}

CSendProgress USBManager::CheckedSendProgress(const std::string& path, uint32_t size, bool toDisk) const {
  // Only a WAV file bound for memory is examined; for the rest the progress is built from the size
  // alone.
  if (toDisk || !CWavCheck::IsWavPath(path)) return CSendProgress(size);
  CWavFormat format;
  const std::string problem = CWavCheck::Problem(path, &format);
  if (problem.empty()) return CSendProgress(size, format);
  TellTransferFailure(CTransferResult::Failed(CWavCheck::Refusal(path, problem)));
  USB_FAIL(eNVErrFileTransferFailed);
}

bool USBManager::IsDiskTarget(const CNode* target) {
  // A null target counts as memory, which DownloadItem relies on when the record names no device.
  return target && (target->GetNodeType() == eNodeExtDrive || target->GetNodeType() == eNodeExtFolder);
}

std::vector<uint8_t> USBManager::DownloadRequest(const CVelmoMsg& msg, CNode* target, uint32_t size,
                                                 const std::string& name) {
  // A disk target outranks the message kind, so kind 14 sent to a disk still uses 0x40 and carries
  // no handle.
  const uint8_t command = IsDiskTarget(target) ? 0x40 : msg.GetKind() == 14 ? 0x2E : 0x20;
  std::vector<uint8_t> request(5);
  request[0] = command;
  PutBE32(&request[1], size);
  if (command == 0x2E) {
    // This command puts the handle and one extra byte between size and name, so the name starts at
    // byte 10 instead of 5.
    request.resize(10);
    PutBE32(&request[5], msg.GetItemHandle());
    request[9] = static_cast<uint8_t>(msg.GetExtra());
  }
  const size_t head = request.size();
  // The added bytes are zero, which leaves a terminator after the name. "a.wav" makes 11 bytes for
  // 0x20 and 0x40, and 16 for 0x2E.
  request.resize(head + name.size() + 1, 0);
  std::memcpy(request.data() + head, name.data(), name.size());
  return request;
}

bool USBManager::DownloadItem(CUSBConnect* link, CVelmoMsg* msg) {
  if (!link->WritePipe() || !link->ReadPipe()) return false;
  auto* record = reinterpret_cast<VelmoDownloadData*>(msg->GetReply());
  if (!record || !record->mpPath) USB_FAIL(eNVErrFileNotFound);
  std::string& path = *record->mpPath;
  CFile file;
  // The file is opened and checked before the popup appears or a byte is sent, so a refused file
  // leaves the unit untouched.
  const uint32_t size = OpenDownloadFile(path, file);
  const CSendProgress shown = CheckedSendProgress(path, size, IsDiskTarget(record->mpDevice));

  ShowIndicator();
  CIndicatorGuard hide(mpBusy.get());
  if (CBusyDlg* dlg = mpBusy->GetDlg()) {
    dlg->SetProgressMode(0);
    dlg->SetNumFiles(record->mFileCount);
    dlg->SetFileIndex(record->mFileIndex);
  }
  CNode* target = record->mpDevice;
  // Taken from the path after OpenDownloadFile, which may have changed it to the file really
  // found.
  const std::string name = SentFileName(path);
  const std::vector<uint8_t> request = DownloadRequest(*msg, target, size, name);
  CNode* device = target ? target->GetDeviceNode() : nullptr;
  const std::string described = shown.Describe(name);
  mpBusy->SetStatusText((target ? Format("PC -> %s : %s\n ", device ? device->GetName() : target->GetName(), described)
                                : Format("PC -> sampler : %s\n ", described))
                            .c_str());
  // A file starts at 0 %, not at the full bar the last one left.
  mpBusy->SetProgress(shown.Percent(0));
  // The last point at which a cancel costs nothing: once the request is written, the unit expects
  // the transfer to be served.
  if (EscapePressed()) USB_FAIL(eNVErrOpCancelled);

  Write(link->WritePipe(), request.data(), static_cast<uint32_t>(request.size()));
  CStopwatch watch;
  CTransferPipes pipes = PipesOf(link, false);
  // Replaces the plain percentage with the one CSendProgress works out. It refers to a local
  // object, so the pipes must stay within this call.
  pipes.progress = [this, &shown](uint64_t done, uint64_t) { mpBusy->SetProgress(shown.Percent(done)); };
  bool unreadable = false;
  const uint64_t sent = ServeRequests(link, pipes, file, size, &unreadable);
  if (!unreadable) FinishDownload(sent, size, shown, watch.GetElapsed());
  file.Close();
  mpBusy->Hide();
  // The unit answers a file sent to memory whatever became of it: that answer is read before
  // any failure is reported, so that the next request gets its own reply.
  if (msg->GetKind() == 13) ReadNewItem(link, msg);
  // The unit took the item, but a piece it asked for could not be read from the file.
  if (unreadable) {
    TellTransferFailure(CTransferResult::Failed("The file could not be read."));
    USB_FAIL(eNVErrFileTransferFailed);
  }
  return true;
}

uint64_t USBManager::ServeRequests(CUSBConnect* link, const CTransferPipes& pipes, CFile& file, uint32_t size,
                                   bool* unreadable) {
  CFileServer server(pipes, file, size, WriteChunkFor(link->WritePipe()));
  for (;;) {
    uint8_t request[8] = {};
    uint32_t got = 0;
    Read(link, request, 8, &got);
    // The size of the message is what tells a request from an ending: eight bytes ask for a piece,
    // and anything shorter closes the transfer.
    if (got == 8) {
      server.Serve(request);
      continue;
    }
    // A short message starting with 0 means the unit accepted the item. The server may still have
    // failed to read a piece, which the caller learns through the flag.
    if (got >= 1 && request[0] == 0) {
      *unreadable = server.Failed();
      return server.Sent();
    }
    // Any other ending is a failure, an empty read included. It counts as a cancel only if the
    // last acknowledgement was 0xFF, the server noted a cancel and no file read failed.
    if (server.LastAck() == 0xFF && server.Cancelled() && !server.Failed()) USB_FAIL(eNVErrOpCancelled);
    // The unit ended on the refusal of a piece the file no longer had (cut short on the way):
    // the file is at fault, not the unit.
    if (server.Failed()) TellTransferFailure(CTransferResult::Failed("The file could not be read."));
    USB_FAIL(eNVErrFileTransferFailed);
  }
}

void USBManager::FinishDownload(uint64_t sent, uint32_t size, const CSendProgress& shown, uint32_t elapsedMs) {
  mpBusy->SetProgress(shown.Percent(sent));
  const double rate = size / 1024.0 / std::max<uint32_t>(elapsedMs, 1) * 1000.0;
  // Slow transfers are not reported: 51200 bytes in 1000 ms are 50 k/s and leave the status line
  // alone. The bar has been updated by then in either case.
  if (rate <= 100) return;
  char text[96];
  std::snprintf(text, sizeof text, "File download transfer rate = %.1f k/s\n", rate);
  StatusText(text);
  DebugLog::Out("%s", text);
}

void USBManager::ReadNewItem(CUSBConnect* link, CVelmoMsg* msg) {
  // After a file went to memory the unit answers its status and the new item's handle.
  uint8_t answer[5] = {};
  uint32_t got = 0;
  Read(link, answer, 5, &got);
  // Five bytes are needed, one of status and four of handle; with fewer, the message is left
  // unchanged.
  if (got < 5) USB_FAIL(eNVErrUSBReadFailed);
  // The status is handed on without being judged here. An answer of 00 00 00 01 2C sets the extra
  // value to 0 and the handle to 300.
  msg->SetExtra(answer[0]);
  msg->SetItemHandle(GetBE32(answer + 1));
}

}  // namespace VELMO_NS
