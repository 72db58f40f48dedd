#include "USBManager.h"

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <cstring>

#include "CFile.h"
#include "CHub.h"
#include "CK34Device.h"
#include "COSConnect.h"
#include "COSHost.h"
#include "CUSBConnect.h"
#include "CVelmoException.h"
#include "CaughtException.h"
#include "DebugLog.h"
#include "Profile.h"
#include "SimulatorLink.h"
#include "devices/common/dialogs/CBusyIndicator.h"
#include "devices/common/protocol/CStopwatch.h"
#include "devices/common/editors/PictureBlock.h"

namespace VELMO_NS {

namespace {

// Profile values read with this default count as absent (also when 64 is stored).
constexpr int32_t kAbsent = 64;
constexpr const char* kSource = "USBManager";

[[noreturn]] void Throw(e_NVErrorCodes code, long line) { throw CVelmoException(kSource, line, code, eNVLevelError); }

std::string FileNameOf(const std::string& path) {
  const size_t cut = path.find_last_of("/\\");
  return cut == std::string::npos ? path : path.substr(cut + 1);
}

std::string UpperType(const std::string& path) {
  std::string t = path.size() >= 3 ? path.substr(path.size() - 3) : path;
  for (char& c : t) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  return t;
}

// A destination file that did not receive the whole item is emptied, so that nothing that
// looks like a complete item is left behind.
void EmptyFile(CFile* file) {
  try {
    file->SetLength(0);
    file->SeekToBegin();
  } catch (...) {
    DebugLog::Out("could not empty %s after a failed transfer: %s\n", file->GetFilePath().c_str(),
                  DescribeCaughtException().c_str());
  }
}

double RateKPerSecond(uint64_t bytes, uint32_t elapsedMs) {
  return (static_cast<double>(bytes) / 1024.0) / (std::max<uint32_t>(elapsedMs, 1) / 1000.0);
}

// The bytes of a file that the unit has asked for, as merged ranges: a unit that asks for the
// same piece twice has not received more of the file.
class Coverage {
 public:
  void Add(uint64_t begin, uint64_t end) {
    mRanges.emplace_back(begin, end);
    std::sort(mRanges.begin(), mRanges.end());
    std::vector<std::pair<uint64_t, uint64_t>> merged;
    for (const auto& r : mRanges) {
      if (!merged.empty() && r.first <= merged.back().second)
        merged.back().second = std::max(merged.back().second, r.second);
      else merged.push_back(r);
    }
    mRanges.swap(merged);
  }
  uint64_t Covered() const {
    uint64_t n = 0;
    for (const auto& r : mRanges) n += r.second - r.first;
    return n;
  }

 private:
  std::vector<std::pair<uint64_t, uint64_t>> mRanges;
};

}  // namespace

USBManager::USBManager() : mScreen(kScreenBytes, 0) {
  mIO.SetPump([this] { PumpPaintMessages(); });
}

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

int USBManager::AttachNewSimulators(CNode* parent) {
  if (!parent || !CNode::mpHub) return 0;
  int added = 0;
  for (std::shared_ptr<velmo::UsbUnit>& sim : mSimulators.OpenNew()) {
    auto* device = dynamic_cast<CK34Device*>(CNode::mpHub->CreateDevice(eDevK34));  // throws when the hub is full
    if (!device) continue;
    device->SetName(kSimulatorName);
    parent->AddChild(device);
    ++added;
    // The simulated unit gets no start command: it is running already.
    if (CUSBConnect* link = device->GetUSBConnect()) {
      mSimUnits.push_back(sim);
      link->SetUnit(sim.get());
    }
  }
  return added;
}

// ---------------------------------------------------------------------------------------
// Services of the program around the manager

bool USBManager::EscapePressed() const {
  return CNode::mpHub && CNode::mpHub->DoCallback(eCBIsEscapePressed, nullptr) != 0;
}

void USBManager::MessageBox(const std::string& caption, const std::string& text) const {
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

void USBManager::UnregisterLink(CUSBConnect* link) {
  mLinks.erase(std::remove(mLinks.begin(), mLinks.end(), link), mLinks.end());
}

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
    if (mUnits.size() >= kMaxUnits) {
      MessageBox("VELMO error", "Velmo can only support 32 samplers !!");
      break;  // the units past the 32nd close with `found`
    }
    DebugLog::Out("opened handles read %zu, write %zu (%s)\n", mUnits.size(), mUnits.size(), unit->Id().c_str());
    mUnits.push_back(std::move(unit));
  }
}

bool USBManager::EnumerateAndAttach(CNode* parent) {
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
  mPriority = std::clamp<int32_t>(priority, 3, 10);

  const int32_t demos = profile.GetInt("options", "Run Demos", kAbsent);
  const bool demosAllowed = demos == kAbsent || demos != 0;
  if (demos == kAbsent) profile.WriteInt("options", "Run Demos", 0);

  // The running simulators of this family are more units (and no demo units stand in then).
  const bool simulator = AttachNewSimulators(parent) > 0;

  if (mUnits.empty()) {
    if (!demosAllowed || simulator) return true;
    for (int i = 1; i <= 2; ++i) {
      auto* device = dynamic_cast<CK34Device*>(CNode::mpHub->CreateDevice(eDevK34));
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
  for (size_t i = 0; i < units.size(); ++i) {
    velmo::UsbUnit* unit = units[i];
    CK34Device* device = nullptr;
    try {
      device = dynamic_cast<CK34Device*>(CNode::mpHub->CreateDevice(eDevK34));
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
  const uint32_t rowBytes = rows.width / 8;
  if (rowBytes == 0) return;
  CopyRowsBottomUp(rows, source, kScreenBytes, rowBytes, true);
}

bool USBManager::ReadScreen(velmo::UsbUnit* read, uint8_t* block) {
  uint32_t got = 0;
  if (!Read(read, mScreen.data(), kScreenBytes, &got) || got != kScreenBytes) return false;
  CopyScreenToDib(block, mScreen.data());
  return true;
}

// ---------------------------------------------------------------------------------------
// Item transfers

uint8_t USBManager::UploadRequestFor(uint32_t kind) {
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

uint8_t USBManager::DownloadRequestFor(const std::string& path, CNode* target) {
  if (target && (target->GetNodeType() == eNodeExtDrive || target->GetNodeType() == eNodeExtFolder)) return 0x40;
  const std::string type = UpperType(path);
  static const char* const kTypes[] = {"WAV", "NVP", "NVM", "ASC", "MID", "CFG", "SET"};
  static const uint8_t kRequests[] = {0x20, 0x22, 0x24, 0x26, 0x28, 0x2A, 0x2C};
  for (size_t i = 0; i < std::size(kTypes); ++i)
    if (type == kTypes[i]) return kRequests[i];
  return 0;
}

CTransferResult USBManager::UploadItem(velmo::UsbUnit* write, velmo::UsbUnit* read, CFile* file, uint32_t kind,
                                       uint16_t itemNumber, uint32_t expectedSize) {
  if (!file || !write || !read) return CTransferResult::Failed();
  const uint8_t request = UploadRequestFor(kind);
  if (!request) return CTransferResult::Failed();

  ShowIndicator();
  struct Hide {
    USBManager* m;
    ~Hide() { m->HideIndicator(); }
  } hide{this};
  SetIndicatorText("Transfer file to PC : " + file->GetFilePath() + "\n ");

  bool fileFailed = false, cancelled = false;
  std::string fileError;
  uint64_t total = 0;
  unsigned refusedChunks = 0;
  std::vector<uint8_t> chunk(kMaxChunk);
  CStopwatch watch;
  try {
    const uint8_t cmd[3] = {request, static_cast<uint8_t>(itemNumber >> 8), static_cast<uint8_t>(itemNumber & 0xFF)};
    Write(write, cmd, 3);
    watch.Start();
    for (;;) {
      uint8_t word[4] = {};
      uint32_t got = 0;
      if (!Read(read, word, 4, &got)) {
        DebugLog::Out("**** Read Chunk size failed\n");
        Throw(eNVErrUSBReadFailed, __LINE__);
      }
      if (got < 4) {
        DebugLog::Out("**** wrong number of bytes read reading chunk size\n");
        Throw(eNVErrUSBReadFailed, __LINE__);
      }
      const uint32_t length = GetBE32(word);
      if (length > kMaxChunk) {
        DebugLog::Out("**** Chunk size over 16k received %u\n", length);
        Throw(eNVErrUSBReadFailed, __LINE__);
      }
      if (length == 0) break;
      got = 0;
      if (!Read(read, chunk.data(), length, &got)) {
        DebugLog::Out("**** Read USB failed\n");
        Throw(eNVErrUSBReadFailed, __LINE__);
      }
      if (got != length) {
        DebugLog::Out("**** Bytes read not equal to bytes expected - bailing out...\n");
        Throw(eNVErrUSBReadFailed, __LINE__);
      }
      if (!fileFailed && !cancelled) {
        try {
          file->Write(chunk.data(), length);
        } catch (const CFileException& e) {
          fileFailed = true;
          fileError = e.GetErrorMessage();
        }
      }
      if (!fileFailed && !cancelled && EscapePressed()) cancelled = true;
      const bool refuse = fileFailed || cancelled;
      const uint8_t ack = refuse ? 0xFF : 0x00;
      Write(write, &ack, 1);
      // After a refusal the unit ends the item; one that goes on regardless is not followed
      // for ever.
      if (refuse && ++refusedChunks > kMaxChunksAfterRefusal) {
        DebugLog::Out("**** unit goes on sending after the transfer was refused\n");
        Throw(eNVErrUSBReadFailed, __LINE__);
      }
      total += length;
      if (total > 0xFFFFFFFFull) {
        DebugLog::Out("**** item larger than 4 GB\n");
        Throw(eNVErrUSBReadFailed, __LINE__);
      }
      if (!refuse) SetIndicatorProgress(total, expectedSize);
    }
  } catch (const CVelmoException&) {
    EmptyFile(file);
    SetAbortFlag();
    throw;
  } catch (const std::exception& e) {
    DebugLog::Out("transfer from the unit: %s\n", e.what());
    EmptyFile(file);
    SetAbortFlag();
    Throw(eNVErrUSBReadFailed, __LINE__);
  }

  char rate[96];
  std::snprintf(rate, sizeof rate, "File upload transfer rate = %.1f k/s\n", RateKPerSecond(total, watch.GetElapsed()));
  StatusText(rate);
  HideIndicator();

  const bool whole = total > 0 && !fileFailed && !cancelled;
  if (!whole) EmptyFile(file);
  if (fileFailed || cancelled) SetAbortFlag();
  if (fileFailed) return CTransferResult::Failed(fileError);
  return CTransferResult::Done(whole);
}

void USBManager::TellTransferFailure(const CTransferResult& result) const {
  if (result.ok || result.reason.empty()) return;
  // The caller of the transfer reports the failed file once, with this reason.
  if (COSConnect* os = CNode::mpHub ? CHub::mpOSConnect : nullptr) os->NoteTransferError(result.reason);
  else MessageBox(result.caption, result.reason);
}

bool USBManager::DownloadItem(velmo::UsbUnit* write, velmo::UsbUnit* read, const std::string& path,
                              VelmoDownloadData* data) {
  if (!write || !read) return false;
  CFile file;
  if (!file.Open(path, CFile::modeRead)) {
    DebugLog::Out("Can't open file %s\n ", path.c_str());
    return false;
  }
  const uint64_t size64 = file.GetLength();
  // The unit is told the length in 32 bits.
  if (size64 == 0 || size64 > 0xFFFFFFFFull) {
    MessageBox("velmo", "Invalid file");
    return false;
  }
  const uint32_t size = static_cast<uint32_t>(size64);
  CNode* target = data ? data->mpDevice : nullptr;
  const uint8_t request = DownloadRequestFor(path, target);
  if (!request) return false;

  ShowIndicator();
  struct Hide {
    USBManager* m;
    ~Hide() { m->HideIndicator(); }
  } hide{this};

  const std::string name = FileNameOf(path).substr(0, kMaxFileName);
  std::vector<uint8_t> header(5 + name.size() + 1, 0);
  header[0] = request;
  PutBE32(&header[1], size);
  std::memcpy(header.data() + 5, name.data(), name.size());

  char text[512];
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
  SetIndicatorText(text);

  if (EscapePressed()) {
    // Nothing was sent; the rest of a batch stops too.
    SetAbortFlag();
    return true;
  }

  CStopwatch watch;
  try {
    Write(write, header.data(), static_cast<uint32_t>(header.size()));
    watch.Start();
    Coverage covered;
    uint64_t requested = 0, sentTotal = 0;
    bool failed = false, cancelled = false;
    std::vector<uint8_t> piece(kDownloadPiece);
    for (;;) {
      uint8_t req[8] = {};
      uint32_t got = 0;
      Read(read, req, 8, &got);
      if (got == 1 && req[0] == 0) {
        if (covered.Covered() < size || failed) {
          DebugLog::Out("!!!!! transfer failed Sent = %llu, Total = %u \n ",
                        static_cast<unsigned long long>(covered.Covered()), size);
          Throw(cancelled && !failed ? eNVErrOpCancelled : eNVErrFileTransferFailed, __LINE__);
        }
        break;
      }
      if (got != 8) {
        DebugLog::Out("!!!!! malformed request of %u bytes from the unit\n", got);
        Throw(eNVErrFileTransferFailed, __LINE__);
      }
      const uint32_t offset = GetBE32(req);
      const uint32_t length = GetBE32(req + 4);
      requested += length;
      // The unit asks only for bytes of the file it was told about, and not for ever.
      if (length == 0 || uint64_t(offset) + length > size || requested > 2ull * size) {
        DebugLog::Out("!!!!! request %u+%u outside the file of %u bytes\n", offset, length, size);
        Throw(eNVErrFileTransferFailed, __LINE__);
      }
      bool readFailed = false;
      try {
        file.Seek(offset, CFile::begin);
      } catch (const CFileException&) {
        readFailed = true;
      }
      for (uint32_t sent = 0; sent < length;) {
        const uint32_t n = std::min(kDownloadPiece, length - sent);
        uint32_t have = 0;
        if (!readFailed) {
          try {
            have = file.Read(piece.data(), n);
          } catch (const CFileException&) {
            have = 0;
          }
          if (have < n) readFailed = true;
        }
        // What the file could not give goes as zeros, so that the unit still gets the count
        // it asked for and reads the acknowledgement after it as one; the acknowledgement
        // then refuses the file.
        if (have < n) std::memset(piece.data() + have, 0, n - have);
        Write(write, piece.data(), n);
        sent += n;
        SetIndicatorProgress(sentTotal + sent, size);
      }
      sentTotal += length;
      if (readFailed) failed = true;
      else covered.Add(offset, uint64_t(offset) + length);
      if (!failed && !cancelled && EscapePressed()) cancelled = true;
      const uint8_t ack = (failed || cancelled) ? 0xFF : 0x00;
      Write(write, &ack, 1);
    }
  } catch (...) {
    SetAbortFlag();
    throw;
  }

  SetIndicatorProgress(size, size);
  char rate[96];
  std::snprintf(rate, sizeof rate, "File download transfer rate = %.1f k/s\n",
                RateKPerSecond(size, watch.GetElapsed()));
  StatusText(rate);
  return true;
}

}  // namespace VELMO_NS
