/*
 * Finds the USB units and running simulators, gives each a device node and a link, and moves
 * items, files and display images over their pipes. The manager owns the units, while links hold
 * plain pointers to them, so a link has to let go before its unit is destroyed. An upload sends a
 * short command and then takes length-prefixed blocks until a zero length; a download sends a
 * header and then answers the unit's own read requests until it reports the end. Both drive one
 * shared busy popup, and both raise the abort flag when a running transfer throws.
 */
#include "protocol/USBManager.h"

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <cstring>

#include "devices/common/protocol/SendableFile.h"
#include "devices/common/protocol/SentFileNames.h"
#include "framework/CFile.h"
#include "framework/CHub.h"
#include "protocol/CK34LinkOwner.h"
#include "framework/COSConnect.h"
#include "framework/COSHost.h"
#include "protocol/CUSBConnect.h"
#include "framework/CVelmoException.h"
#include "framework/CaughtException.h"
#include "framework/DebugLog.h"
#include "platform/Profile.h"
#include "platform/SimulatorLink.h"
#include "devices/common/dialogs/CBusyIndicator.h"
#include "devices/common/imports/CWavCheck.h"
#include "devices/common/protocol/CFileServer.h"
#include "devices/common/protocol/CItemReceiver.h"
#include "devices/common/protocol/CSendProgress.h"
#include "devices/common/protocol/CStopwatch.h"
#include "devices/common/protocol/IndicatorGuard.h"
#include "devices/common/protocol/PictureBlock.h"

namespace VELMO_NS {

namespace {

// Profile values read with this default count as absent (also when 64 is stored).
constexpr int32_t kAbsent = 64;
constexpr const char* kSource = "USBManager";

// Declared noreturn, so callers need no return value or further branch after it.
[[noreturn]] void Throw(e_NVErrorCodes code, long line) { throw CVelmoException(kSource, line, code, eNVLevelError); }

// Takes the last three characters without looking for a dot, so the types compared with it must be
// three letters long. The cast to unsigned char matters because toupper is undefined for negative
// values.
std::string UpperType(const std::string& path) {
  std::string t = path.size() >= 3 ? path.substr(path.size() - 3) : path;
  for (char& c : t) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  return t;
}

// Time is raised to at least 1 ms so that a very short transfer does not divide by zero. For
// example, 2,048,000 bytes in 2000 ms are 2000 K in 2 s, or 1000 k/s.
double RateKPerSecond(uint64_t bytes, uint32_t elapsedMs) {
  return (static_cast<double>(bytes) / 1024.0) / (std::max<uint32_t>(elapsedMs, 1) / 1000.0);
}

}  // namespace

// The screen buffer is allocated once at full size and reused by every ReadScreen. The pump given
// to mIO captures this manager and repaints the busy popup.
USBManager::USBManager() : mScreen(kScreenBytes, 0) {
  mIO.SetPump([this] { PumpPaintMessages(); });
}

// Links can outlive the manager, so they drop their pipe pointers and their way back to it before
// the units are freed.
USBManager::~USBManager() {
  for (CUSBConnect* link : mLinks) {
    link->ForgetPipes();
    link->DetachManager();
  }
  mLinks.clear();
  mUnits.clear();
  CloseSimulators();
}

void USBManager::CloseSimulators() {
  mSimUnits.clear();
  mSimulators.Forget();
}

// Returns the number of devices added, which EnumerateAndAttach uses to decide about demo units. A
// device without a link still counts, but its simulator unit is not kept.
int USBManager::AttachNewSimulators(CNode* parent) {
  if (!parent || !CNode::mpHub) return 0;
  int added = 0;
  for (std::shared_ptr<velmo::UsbUnit>& sim : mSimulators.OpenNew()) {
    auto* device = dynamic_cast<CK34LinkOwner*>(CNode::mpHub->CreateDevice(eDevK34));  // throws when the hub is full
    if (!device) continue;
    device->SetName(kSimulatorName);
    parent->AddChild(device);
    ++added;
    // The simulated unit gets no start command: it is running already.
    if (CUSBConnect* link = device->GetUSBConnect()) {
      // The list's shared pointer keeps the unit alive; the link receives only the plain pointer.
      mSimUnits.push_back(sim);
      link->SetUnit(sim.get());
    }
  }
  return added;
}

// ---------------------------------------------------------------------------------------
// Services of the program around the manager

void USBManager::MessageBox(const std::string& caption, const std::string& text) const {
  // The log gets the text even when there is no host to show a box.
  DebugLog::Out("%s: %s\n", caption.c_str(), text.c_str());
  if (COSHost* host = COSConnect::GetHost())
    host->MessageBox(COSHost::BoxOwner::FocusWindow, caption, text, COSHost::BoxIcon::Warning);
}

void USBManager::StatusText(const std::string& text) const {
  if (CNode::mpHub && CHub::mpOSConnect) CHub::mpOSConnect->OnStatusText(text);
}

void USBManager::SetAbortFlag() const {
  if (CHub::mpOSConnect) CHub::mpOSConnect->SetAbortOpFlag(1);
}

// Creates the popup on first use, so mpBusy is set for the guards built right after this call.
// Progress goes back to 0 because the same popup serves every transfer.
void USBManager::ShowIndicator() {
  if (!mpBusy) mpBusy = std::make_unique<CBusyIndicator>();
  mpBusy->Show();
  mpBusy->SetProgress(0);
}

void USBManager::HideIndicator() {
  if (mpBusy) mpBusy->Hide();
}

void USBManager::SetIndicatorText(const std::string& text) {
  if (mpBusy) mpBusy->SetStatusText(text.c_str());
}

// A total of 0 is ignored, as it would divide by zero. Otherwise 3000 of 4000 gives 75, and
// anything beyond the total stays at 100.
void USBManager::SetIndicatorProgress(uint64_t done, uint64_t total) {
  if (!mpBusy || total == 0) return;
  mpBusy->SetProgress(static_cast<int>(std::min<uint64_t>(done * 100 / total, 100)));
}

void USBManager::PumpPaintMessages() {
  if (mpBusy)
    if (CBusyDlg* dlg = mpBusy->GetDlg()) dlg->PaintNow();
}

void USBManager::AbortPipe(velmo::UsbUnit* pipe) {
  if (pipe) pipe->Abort();
}

// ---------------------------------------------------------------------------------------
// Units and links

void USBManager::RegisterLink(CUSBConnect* link) {
  if (link && std::find(mLinks.begin(), mLinks.end(), link) == mLinks.end()) mLinks.push_back(link);
}

// Links are stored as plain pointers and walked by CloseAllPipes and the destructor, so a link
// must be taken out before it is destroyed. An unknown link changes nothing.
void USBManager::UnregisterLink(CUSBConnect* link) {
  mLinks.erase(std::remove(mLinks.begin(), mLinks.end(), link), mLinks.end());
}

// Destroys the unit in whichever list owns it, so the pointer is dead afterwards. Links are not
// told here: one that still holds this unit must forget its pipes itself.
void USBManager::ReleaseUnit(velmo::UsbUnit* unit) {
  if (!unit) return;
  auto held = [unit](const auto& u) { return u.get() == unit; };
  mUnits.erase(std::remove_if(mUnits.begin(), mUnits.end(), held), mUnits.end());
  // A simulator's unit closes; a poll may then attach its simulator anew.
  mSimUnits.erase(std::remove_if(mSimUnits.begin(), mSimUnits.end(), held), mSimUnits.end());
}

void USBManager::CloseAllPipes() {
  // A link that still holds a unit of the last attach lets go of it before the unit closes.
  for (CUSBConnect* link : mLinks) {
    velmo::UsbUnit* unit = link->GetUnit();
    auto held = [unit](const auto& u) { return u.get() == unit; };
    // Only a link whose unit is in one of the two lists is cut off. A link without a unit, or with
    // one the manager does not own, is left as it is.
    if (unit &&
        (std::any_of(mSimUnits.begin(), mSimUnits.end(), held) || std::any_of(mUnits.begin(), mUnits.end(), held)))
      link->ForgetPipes();
  }
  mUnits.clear();
  CloseSimulators();
}

void USBManager::OpenAllPipes() {
  mUnits.clear();
  std::vector<std::unique_ptr<velmo::UsbUnit>> found =
      velmo::CurrentUsbTransport().OpenUnits(velmo::UsbIdsFromProfile("k34"));
  for (auto& unit : found) {
    if (!unit) continue;
    // Tested before the push, so the list never grows beyond kMaxUnits.
    if (mUnits.size() >= kMaxUnits) {
      MessageBox(kBoxCaption, "Velmo can only support 32 samplers !!");
      break;  // the units past the 32nd close with `found`
    }
    DebugLog::Out("opened handles read %zu, write %zu (%s)\n", mUnits.size(), mUnits.size(), unit->Id().c_str());
    mUnits.push_back(std::move(unit));
  }
}

bool USBManager::EnumerateAndAttach(CNode* parent) {
  // Old pipes close even when the call then returns false for want of a parent or hub. A true
  // result does not mean that a unit was found.
  CloseAllPipes();
  if (!parent || !CNode::mpHub) return false;
  if (!mpBusy) mpBusy = std::make_unique<CBusyIndicator>();

  OpenAllPipes();

  velmo::Profile& profile = velmo::Profile::App();
  int32_t priority = profile.GetInt("options", "USB task priority", kAbsent);
  if (priority == kAbsent) {
    profile.WriteInt("options", "USB task priority", kDefaultPriority);
    priority = kDefaultPriority;
  }
  DebugLog::Out(" USB priority = %d \n", priority);
  // The stored value stays as it is and only the working copy is limited: a stored 1 runs as 3, a
  // stored 20 as 10.
  mPriority = std::clamp<int32_t>(priority, 3, 10);

  const int32_t demos = profile.GetInt("options", "Run Demos", kAbsent);
  const bool demosAllowed = demos == kAbsent || demos != 0;
  // With nothing stored, demos are allowed this time and 0 is written, so the next enumeration
  // finds them switched off.
  if (demos == kAbsent) profile.WriteInt("options", "Run Demos", 0);

  // The running simulators of this family are more units (and no demo units stand in then).
  const bool simulator = AttachNewSimulators(parent) > 0;

  if (mUnits.empty()) {
    if (!demosAllowed || simulator) return true;
    for (int i = 1; i <= 2; ++i) {
      auto* device = dynamic_cast<CK34LinkOwner*>(CNode::mpHub->CreateDevice(eDevK34));
      if (!device) continue;
      char name[32];
      std::snprintf(name, sizeof name, "Demo K34K %d", i);
      device->SetName(name);
      device->SetDemoMode(1);
      parent->AddChild(device);
    }
    return true;
  }

  // A copy: a unit that gets no device is closed again at once.
  std::vector<velmo::UsbUnit*> units;
  for (const auto& u : mUnits) units.push_back(u.get());
  // The device joins the tree even if it has no link; only its unit is closed then.
  for (size_t i = 0; i < units.size(); ++i) {
    velmo::UsbUnit* unit = units[i];
    CK34LinkOwner* device = nullptr;
    try {
      device = dynamic_cast<CK34LinkOwner*>(CNode::mpHub->CreateDevice(eDevK34));
    } catch (...) {
      // The hub holds no more devices: the units still waiting for one close.
      for (size_t j = i; j < units.size(); ++j) ReleaseUnit(units[j]);
      throw;
    }
    CUSBConnect* link = device ? device->GetUSBConnect() : nullptr;
    if (device) parent->AddChild(device);
    if (!link) {
      ReleaseUnit(unit);
      continue;
    }
    // The pipes must be set before the two commands below, which travel over them.
    link->SetUnit(unit);
    link->SendStartCommand(20);
    link->SetUSBTaskPriority(static_cast<uint8_t>(mPriority));
  }
  return true;
}

// ---------------------------------------------------------------------------------------
// Display image

void USBManager::CopyScreenToDib(uint8_t* block, const uint8_t* source) {
  PictureRows rows;
  if (!source || !OpenPictureBlock(block, &rows)) return;
  // One bit per pixel: a width of 320 gives rows of 40 bytes. A width below 8 gives 0, and nothing
  // is copied.
  const uint32_t rowBytes = rows.width / 8;
  if (rowBytes == 0) return;
  CopyRowsBottomUp(rows, source, kScreenBytes, rowBytes, true);
}

bool USBManager::ReadScreen(velmo::UsbUnit* read, uint8_t* block) {
  uint32_t got = 0;
  // The image must arrive whole in a single read; after a short one the caller's block stays
  // untouched.
  if (!Read(read, mScreen.data(), kScreenBytes, &got) || got != kScreenBytes) return false;
  CopyScreenToDib(block, mScreen.data());
  return true;
}

// ---------------------------------------------------------------------------------------
// Item transfers

uint8_t USBManager::UploadRequestFor(uint32_t kind) {
  // The result 0 marks a kind that cannot be fetched, and UploadItem gives up on it before it
  // shows the popup or writes to the unit.
  switch (kind) {
    case 4: return 0x25;
    case 5: return 0x21;
    case 6: return 0x23;
    case 7: return 0x29;
    case 8: return 0x27;
    case 9: return 0x2B;
    case 10: return 0x2D;
    case 15: return 0x41;
    default: return 0;
  }
}

// A target on an external drive or folder takes any file type, through 0x40. Elsewhere the type
// decides, and 0 means that the unit has no request for such a file.
uint8_t USBManager::DownloadRequestFor(const std::string& path, CNode* target) {
  if (target && (target->GetNodeType() == eNodeExtDrive || target->GetNodeType() == eNodeExtFolder)) return 0x40;
  const std::string type = UpperType(path);
  static const char* const kTypes[] = {"WAV", "NVP", "NVM", "ASC", "MID", "CFG", "SET"};
  // Matched with kTypes by index, so both lists must grow together: "NVM" at index 2 gives 0x24.
  static const uint8_t kRequests[] = {0x20, 0x22, 0x24, 0x26, 0x28, 0x2A, 0x2C};
  for (size_t i = 0; i < std::size(kTypes); ++i)
    if (type == kTypes[i]) return kRequests[i];
  return 0;
}

// The callbacks capture this manager and plain unit pointers, so the returned set must not be kept
// beyond the transfer.
CTransferPipes USBManager::PipesOf(velmo::UsbUnit* write, velmo::UsbUnit* read) {
  CTransferPipes pipes;
  pipes.read = [this, read](uint8_t* buffer, uint32_t n, uint32_t* got) { return Read(read, buffer, n, got); };
  pipes.write = [this, write](const uint8_t* data, uint32_t n) { Write(write, data, n); };
  pipes.escapePressed = [] { return CNode::EscapePressed(); };
  pipes.progress = [this](uint64_t done, uint64_t total) { SetIndicatorProgress(done, total); };
  return pipes;
}

CTransferResult USBManager::UploadItem(velmo::UsbUnit* write, velmo::UsbUnit* read, CFile* file, uint32_t kind,
                                       uint16_t itemNumber, uint32_t expectedSize) {
  if (!file || !write || !read) return CTransferResult::Failed();
  const uint8_t request = UploadRequestFor(kind);
  if (!request) return CTransferResult::Failed();

  ShowIndicator();
  // Hides the popup on every way out, including the exceptions thrown below.
  CIndicatorGuard hide(mpBusy.get());
  // A file being saved names its destination: the popup shows the file the user will find.
  SetIndicatorText("Transfer file to PC : " + file->GetFilePath() + "\n ");

  const CTransferPipes pipes = PipesOf(write, read);
  CItemReceiver receiver(pipes, file, kMaxChunk, expectedSize);
  CStopwatch watch;
  try {
    // The item number goes high byte first: item 0x0123 is sent as 0x01, 0x23.
    const uint8_t cmd[3] = {request, static_cast<uint8_t>(itemNumber >> 8), static_cast<uint8_t>(itemNumber & 0xFF)};
    Write(write, cmd, 3);
    watch.Start();
    ReceiveChunks(pipes, receiver);
  } catch (const CVelmoException&) {
    EmptyReceivedFile(file);
    SetAbortFlag();
    throw;
  } catch (const std::exception& e) {
    // Other standard exceptions are turned into the USB read error, so callers meet the same
    // exception type as for a failed pipe. The file is emptied first so that no partial item is
    // left in it.
    DebugLog::Out("transfer from the unit: %s\n", e.what());
    EmptyReceivedFile(file);
    SetAbortFlag();
    Throw(eNVErrUSBReadFailed, __LINE__);
  }
  return FinishUpload(receiver, file, watch.GetElapsed());
}

// Each block starts with its length as four bytes, high byte first: 00 00 10 00 announces 4096
// bytes. A length of 0 ends the item.
void USBManager::ReceiveChunks(const CTransferPipes& pipes, CItemReceiver& receiver) {
  for (;;) {
    uint8_t word[4] = {};
    ReadExactly(pipes, word, 4, "**** Read Chunk size failed\n",
                "**** wrong number of bytes read reading chunk size\n");
    const uint32_t length = GetBE32(word);
    if (length == 0) return;
    receiver.TakeBlock(length);
    // The sum is tested after each block, so 4,294,967,295 bytes still pass and one more ends the
    // transfer.
    if (receiver.Received() > 0xFFFFFFFFull) {
      DebugLog::Out("**** item larger than 4 GB\n");
      Throw(eNVErrUSBReadFailed, __LINE__);
    }
  }
}

CTransferResult USBManager::FinishUpload(const CItemReceiver& receiver, CFile* file, uint32_t elapsedMs) {
  char rate[96];
  std::snprintf(rate, sizeof rate, "File upload transfer rate = %.1f k/s\n",
                RateKPerSecond(receiver.Received(), elapsedMs));
  StatusText(rate);
  HideIndicator();

  // An item counts as whole only if bytes came and none were refused; otherwise the file is
  // emptied. A file error is reported before the "no data" case, and a cancelled item without a
  // file error ends as Done(false) rather than as a failure.
  const bool whole = receiver.Received() > 0 && !receiver.Refused();
  if (!whole) EmptyReceivedFile(file);
  if (receiver.Refused()) SetAbortFlag();
  if (receiver.FileFailed()) return CTransferResult::Failed(receiver.FileError());
  if (!whole && !receiver.Cancelled()) return CTransferResult::Failed("The sampler sent no data.");
  return CTransferResult::Done(whole);
}

void USBManager::TellTransferFailure(const CTransferResult& result) const {
  // Failures without a reason stay silent here.
  if (result.ok || result.reason.empty()) return;
  // The caller of the transfer reports the failed file once, with this reason.
  if (COSConnect* os = CNode::mpHub ? CHub::mpOSConnect : nullptr) os->NoteTransferError(result.reason);
  else MessageBox(kBoxCaption, result.reason);
}

// True means that the file must not be sent and the user's reason has already been passed on.
// Files that are not WAV return false and leave format untouched.
bool USBManager::RefusedSample(const std::string& path, CWavFormat* format) const {
  if (!CWavCheck::IsWavPath(path)) return false;
  const std::string problem = CWavCheck::Problem(path, format);
  if (problem.empty()) return false;
  TellTransferFailure(CTransferResult::Failed(CWavCheck::Refusal(path, problem)));
  return true;
}

std::string USBManager::DownloadStatus(const std::string& name, uint8_t request, CNode* target,
                                       const VelmoDownloadData* data) {
  char text[512];
  // The file index counts from 0, so index 0 of 3 reads "file 1 of 3".
  if (data && data->mFileCount > 0) {
    std::snprintf(text, sizeof text, "Transfer file %d of %d to %s : %s\n ", data->mFileIndex + 1, data->mFileCount,
                  request == 0x40 ? "Disk" : "Sampler", name.c_str());
  } else if (target) {
    CNode* device = target->GetDeviceNode();
    std::snprintf(text, sizeof text, "Transfer file to %s : %s\n ",
                  (device ? device->GetName() : target->GetName()).c_str(), name.c_str());
  } else {
    std::snprintf(text, sizeof text, "Transfer file to sampler : %s\n ", name.c_str());
  }
  return text;
}

// Returns false when the file is turned down before anything is sent, and true after a full
// transfer or when Esc was already pressed. A failure during the transfer is thrown.
bool USBManager::DownloadItem(velmo::UsbUnit* write, velmo::UsbUnit* read, const std::string& path,
                              VelmoDownloadData* data) {
  if (!write || !read) return false;
  CFile file;
  std::string opened = path;
  uint64_t size64 = 0;
  std::string reason;
  if (OpenFileToSend(opened, false, file, size64, reason) != FileToSend::kSendable) {
    DebugLog::Out("Can't send file %s\n ", path.c_str());
    // The failure report names the file; this says why (a pipe, a device, a missing file, an
    // empty one, one longer than the unit is told in 32 bits).
    TellTransferFailure(CTransferResult::Failed(reason));
    return false;
  }
  // Nothing is lost in this cast, because OpenFileToSend has already turned down files whose size
  // does not fit 32 bits.
  const uint32_t size = static_cast<uint32_t>(size64);
  CNode* target = data ? data->mpDevice : nullptr;
  const uint8_t request = DownloadRequestFor(path, target);
  // A copy onto a disk is a file like any other: it is not looked into.
  CWavFormat sample;
  if (!request || (request != 0x40 && RefusedSample(path, &sample))) return false;
  const CSendProgress shown = sample.frames > 0 ? CSendProgress(size, sample) : CSendProgress(size);
  ShowIndicator();
  CIndicatorGuard hide(mpBusy.get());
  const std::string name = SentFileName(path);
  // Layout: request byte, four size bytes with the high byte first, the name and a closing zero,
  // which the vector's fill supplies. A five-letter name makes 11 bytes.
  std::vector<uint8_t> header(5 + name.size() + 1, 0);
  header[0] = request;
  PutBE32(&header[1], size);
  std::memcpy(header.data() + 5, name.data(), name.size());
  SetIndicatorText(DownloadStatus(shown.Describe(name), request, target, data));

  if (CNode::EscapePressed()) {
    // Nothing was sent; the rest of a batch stops too.
    SetAbortFlag();
    return true;
  }

  CStopwatch watch;
  try {
    Write(write, header.data(), static_cast<uint32_t>(header.size()));
    watch.Start();
    CTransferPipes pipes = PipesOf(write, read);
    // Replaces the plain byte percentage from PipesOf, so the bar follows the same CSendProgress
    // that worded the status text.
    pipes.progress = [this, &shown](uint64_t done, uint64_t) {
      if (mpBusy) mpBusy->SetProgress(shown.Percent(done));
    };
    ServeRequests(pipes, file, size);
  } catch (...) {
    SetAbortFlag();
    throw;
  }
  if (mpBusy) mpBusy->SetProgress(shown.Percent(size));
  char rate[96];
  std::snprintf(rate, sizeof rate, "File download transfer rate = %.1f k/s\n",
                RateKPerSecond(size, watch.GetElapsed()));
  StatusText(rate);
  return true;
}

// The unit leads: it sends 8-byte requests, which the file server answers, until a single zero
// byte says that it has finished. Any other length ends the transfer with an error, including 0
// when nothing was read.
void USBManager::ServeRequests(const CTransferPipes& pipes, CFile& file, uint32_t size) {
  CFileServer server(pipes, file, size, kDownloadPiece);
  for (;;) {
    uint8_t request[8] = {};
    uint32_t got = 0;
    pipes.read(request, 8, &got);
    if (got == 1 && request[0] == 0) {
      // The unit has finished: it must have had every byte of the file, each read well.
      if (server.Covered() < size || server.Failed()) {
        if (server.Failed()) TellTransferFailure(CTransferResult::Failed("The file could not be read."));
        DebugLog::Out("!!!!! transfer failed Sent = %llu, Total = %u \n ",
                      static_cast<unsigned long long>(server.Covered()), size);
        // Reported as cancelled only if the file itself was read well; a read failure takes
        // precedence. With 600 of 1000 bytes covered and no cancel, this is a failed transfer.
        Throw(server.Cancelled() && !server.Failed() ? eNVErrOpCancelled : eNVErrFileTransferFailed, __LINE__);
      }
      return;
    }
    if (got != 8) {
      DebugLog::Out("!!!!! malformed request of %u bytes from the unit\n", got);
      Throw(eNVErrFileTransferFailed, __LINE__);
    }
    server.Serve(request);
  }
}

}  // namespace VELMO_NS
