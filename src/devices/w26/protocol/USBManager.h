#pragma once
// The newer family's USB manager: the one owner of the units' pipes in this plug-in. It finds
// the units (and a unit on the local simulator link), makes a device for each under the node
// the host hands to EnumerateDevices, and carries out every transfer for the devices' links:
// block reads and writes with time-outs, SysEx frames cut into packets, the display image and
// the chunked transfers of whole items in both directions.
//
// Everything runs on the user-interface thread and blocks it; while data is awaited only the
// busy popup is repainted. Transfer errors are CVelmoException objects (15 time-out, 16 read,
// 17 write, 18 transfer failed, 20 cancelled, 22 file not found) that the link catches.
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "devices/common/protocol/CItemReceiver.h"
#include "devices/common/protocol/CSendProgress.h"
#include "devices/common/protocol/TransferResult.h"
#include "framework/VelmoTypes.h"
#include "platform/SimulatorLink.h"
#include "platform/UsbTransport.h"

class CNode;
class CBaseDevice;
class CVelmoMsg;
class CFile;

namespace VELMO_NS {

class CUSBConnect;
class CBusyIndicator;

// What the manager and the links need of the program around them. Each member left empty
// takes the default: the hub's Esc state (callback 25), COSConnect's boxes, status line, busy
// cursor and abort flag, CHub::CreateDevice(2), the family's simulators running under the
// user, the profile's "usb" ids of the family. Tests replace them.
struct USBServices {
  std::function<bool()> escapePressed;
  std::function<void(const std::string& caption, const std::string& text)> messageBox;
  std::function<void(const std::string& text)> statusText;
  std::function<void(bool busy)> busyCursor;
  std::function<void()> setAbortFlag;
  std::function<CBaseDevice*(CNode* parent)> createDevice;
  // Units of the running simulators that have no device yet (each once).
  std::function<std::vector<std::shared_ptr<velmo::UsbUnit>>()> openSimulators;
  // Lets go of every simulator handed out (a refresh attaches them all again).
  std::function<void()> closeSimulators;
  std::function<std::vector<velmo::UsbId>()> unitIds;
};

class USBManager {
 public:
  static constexpr int kMaxUnits = 32;
  static constexpr uint32_t kReadBlockSize = 4096;   // reads go in blocks of this size
  static constexpr uint32_t kMaxItemBlock = 16384;   // largest block of an item from the unit
  static constexpr uint32_t kMaxWriteChunk = 65536;  // largest write of an item to the unit
  static constexpr uint32_t kScreenBytes = 1860;     // display image: 60 rows of 31 bytes
  static constexpr uint32_t kScreenRows = 60;
  static constexpr uint32_t kScreenRowBytes = 31;
  static constexpr uint32_t kMaxPacketData = 61;  // SysEx bytes per packet
  static constexpr const char* kReadPipeName = "PIPE00";
  static constexpr const char* kWritePipeName = "PIPE01";
  static constexpr const char* kSimulatorName = "KLD prototype";

  USBManager();
  virtual ~USBManager();
  USBManager(const USBManager&) = delete;
  USBManager& operator=(const USBManager&) = delete;

  // The plug-in's manager.
  static USBManager& Instance();

  // Replaces the services (empty members take the defaults).
  void SetServices(USBServices services) { mServices = std::move(services); }
  const USBServices& GetServices() const { return mServices; }

  // Closes the pipes of the last enumeration, attaches the unit of every simulator of the
  // family that runs and then every unit found, one device each; false only for a null parent.
  bool EnumerateAndAttach(CNode* parent);
  // Attaches the units of simulators started since the last enumeration or poll, one device
  // each; answers how many devices were added.
  int AttachNewSimulators(CNode* parent);

  // One bulk read of up to count bytes on the link's read pipe; adds what arrived to *total.
  // A lone keep-alive "NorV" transfer is dropped and the read repeated (not while Esc is down).
  bool ReadBlock(CUSBConnect* link, uint8_t* buffer, uint32_t count, uint32_t* total);
  // Reads count bytes in blocks of 4096, stopping after a short block; with a null total one
  // block of count bytes. False without a read pipe or buffer; errors are exceptions.
  bool Read(CUSBConnect* link, uint8_t* buffer, uint32_t count, uint32_t* total, bool unused = false);
  // One bulk write; a short write is error 17.
  bool WriteBlock(velmo::UsbUnit* pipe, const uint8_t* data, uint32_t count);
  // Writes to the pipe; a null pipe writes nothing. Answers true (errors are exceptions).
  bool Write(velmo::UsbUnit* pipe, const uint8_t* data, uint32_t count);
  // A SysEx frame in packets [0x10][n][0x00][n bytes], n at most 61; one write per packet.
  bool SendSysEx(velmo::UsbUnit* pipe, uint32_t count, const uint8_t* data);
  // Reads the display image into a display mirror's picture block; whether all of it came.
  bool ReadScreen(CUSBConnect* link, uint8_t* pictureBlock);
  // Transfer of an item from the unit into the CFile the message's reply pointer names
  // (kinds 4, 5, 6, 7, 9, 10, 11, 15). True only when the whole item arrived; after a failure
  // or a cancel the destination file is emptied. A failure answers its reason, which
  // TellTransferFailure passes on.
  CTransferResult UploadItem(CUSBConnect* link, CVelmoMsg* msg);
  // Notes the reason of a failed transfer for the failure report (a message box when there is
  // no application); nothing for a transfer that worked or failed without a known reason.
  void TellTransferFailure(const CTransferResult& result) const;
  // Transfer of the file of the VelmoDownloadData the reply pointer names to the unit
  // (kinds 13, 14). True when done, false without pipes; failures are exceptions.
  bool DownloadItem(CUSBConnect* link, CVelmoMsg* msg);
  // The pipe abort.
  void AbortPipe(velmo::UsbUnit* pipe);
  // Repaints the busy popup, and nothing else.
  void PumpPaintMessages();

  static uint32_t GetBE32(const uint8_t* p) {
    return (uint32_t(p[0]) << 24) | (uint32_t(p[1]) << 16) | (uint32_t(p[2]) << 8) | uint32_t(p[3]);
  }
  static void PutBE32(uint8_t* p, uint32_t v) {
    p[0] = uint8_t(v >> 24), p[1] = uint8_t(v >> 16), p[2] = uint8_t(v >> 8), p[3] = uint8_t(v);
  }

  CBusyIndicator* GetBusyIndicator() const { return mpBusy.get(); }
  bool SimulatorTried() const { return mSimulatorTried; }
  size_t UnitCount() const { return mUnits.size(); }
  size_t SimulatorCount() const { return mSimUnits.size(); }

  // ---- Links ----
  // Every link registers itself, so that the manager finds the link of a device it created.
  void RegisterLink(CUSBConnect* link);
  void UnregisterLink(CUSBConnect* link);
  CUSBConnect* FindLink(CBaseDevice* device) const;
  // Closes a unit's pipes (the link of a lost unit, or of a deleted device).
  void ReleaseUnit(velmo::UsbUnit* unit);

  // ---- Services ----
  bool EscapePressed() const;
  void MessageBox(const std::string& caption, const std::string& text) const;
  // The box of a unit whose link ended (COSHost::UnitLostBox; the message-box service in tests).
  void UnitLostBox(const CNode* device, const std::string& caption, const std::string& text) const;
  void StatusText(const std::string& text) const;
  void BusyCursor(bool busy) const;
  void SetAbortFlag() const;

  // Set when the last ReadBlock gave up a keep-alive because Esc was down (it then brought no
  // data without the unit having sent an empty transfer).
  bool LastReadCutByEscape() const { return mKeepAliveCut; }

 private:
  void CloseAllPipes();
  void OpenAllPipes();
  CBaseDevice* CreateDevice(CNode* parent);
  void ShowIndicator();
  // The phases of the item transfers.
  CTransferPipes PipesOf(CUSBConnect* link, bool showProgress);
  static std::vector<uint8_t> UploadRequest(const CVelmoMsg& msg);
  bool ReceiveBlocks(const CTransferPipes& pipes, CItemReceiver& receiver, uint32_t expected);
  CTransferResult FinishUpload(const CItemReceiver& receiver, bool whole, CFile* file, const std::string& fileName,
                               uint32_t elapsedMs);
  uint32_t OpenDownloadFile(std::string& path, CFile& file);
  // A damaged sample file on its way to memory is refused with its reason (error 18): nothing
  // is sent. Whether the unit plays its format is the unit's to say. A copy onto a disk is a
  // file like any other and is not looked into.
  // What the popup shows of the file: a sample's frames and length, else its bytes.
  CSendProgress CheckedSendProgress(const std::string& path, uint32_t size, bool toDisk) const;
  // Whether a file sent for `target` goes onto one of the unit's disks (else into memory).
  static bool IsDiskTarget(const CNode* target);
  static std::vector<uint8_t> DownloadRequest(const CVelmoMsg& msg, CNode* target, uint32_t size,
                                              const std::string& name);
  // Serves the unit's requests until it ends the transfer; the bytes sent. `unreadable` is set
  // when the unit took the item although a piece could not be read from the file.
  uint64_t ServeRequests(CUSBConnect* link, const CTransferPipes& pipes, CFile& file, uint32_t size, bool* unreadable);
  void FinishDownload(uint64_t sent, uint32_t size, const CSendProgress& shown, uint32_t elapsedMs);
  void ReadNewItem(CUSBConnect* link, CVelmoMsg* msg);

  USBServices mServices;
  std::vector<std::shared_ptr<velmo::UsbUnit>> mUnits;     // the pipe table
  std::vector<std::shared_ptr<velmo::UsbUnit>> mSimUnits;  // the simulators' units
  velmo::SimulatorPool mSimulators{velmo::kSimFamilyW26};  // this family's simulators under the user
  std::unique_ptr<CBusyIndicator> mpBusy;
  std::vector<CUSBConnect*> mLinks;
  bool mSimulatorTried = false;
  bool mKeepAliveCut = false;
  uint8_t mScreen[kScreenBytes] = {};
};

}  // namespace VELMO_NS
