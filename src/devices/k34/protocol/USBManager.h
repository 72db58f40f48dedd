#pragma once
// The older family's USB manager, one for the whole plug-in: it finds the units, keeps their
// pipes, makes one device per unit under the hub (or two demo units when none is attached and
// the profile allows them) and does every transfer for the devices' links: block reads and
// writes with time-outs, SysEx packets, the display image and the item transfers in both
// directions.
//
// Everything runs on the user-interface thread and blocks it; while data is awaited only the
// busy popup is repainted. Transfer errors are CVelmoException objects (15 time-out, 16 read
// failed, 17 write failed, 18 transfer failed, 20 cancelled) that the links catch.
//
// Item protocol, unit to computer: [request][item number, 16-bit big-endian]; then chunks,
// each a 32-bit big-endian length (at most 16384) and that many bytes, acknowledged by one
// byte (0x00 go on, 0xFF stop); a length of 0 ends the item.
// Computer to unit: [request][file length, 32-bit big-endian][name][0]; then the unit asks
// for [offset, 32-bit][length, 32-bit] pieces of the file, each acknowledged after its bytes,
// and says it has finished with the single byte 0.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/SimulatorLink.h"
#include "platform/UsbTransport.h"
#include "devices/common/protocol/CItemReceiver.h"
#include "devices/common/protocol/TransferResult.h"
#include "devices/common/protocol/UsbBlockIO.h"

class CNode;
class CFile;
struct VelmoDownloadData;

namespace VELMO_NS {

class CBusyIndicator;
class CUSBConnect;
struct CWavFormat;

class USBManager {
 public:
  static constexpr size_t kMaxUnits = 32;
  static constexpr uint32_t kMaxChunk = 16384;      // largest chunk of an item from the unit
  static constexpr uint32_t kDownloadPiece = 4096;  // largest write of an item to the unit
  static constexpr uint32_t kScreenBytes = 9600;    // display image: 320 x 240, 1 bit a pixel
  static constexpr unsigned kMaxChunksAfterRefusal = 64;
  static constexpr int32_t kDefaultPriority = 3;

  USBManager();
  ~USBManager();
  USBManager(const USBManager&) = delete;
  USBManager& operator=(const USBManager&) = delete;

  // Closes the pipes of the last attach, opens every unit (at most 32) and makes a device for
  // each under `parent`, or two demo units when none was found and "Run Demos" allows them.
  // False only for a null parent (or no hub).
  bool EnumerateAndAttach(CNode* parent);
  // Attaches the units of the family's simulators started since the last attach or poll, one
  // device each; answers how many devices were added.
  int AttachNewSimulators(CNode* parent);
  void OpenAllPipes();
  void CloseAllPipes();
  size_t GetUnitCount() const { return mUnits.size(); }
  // Name of the unit on the simulator link until it reports its own.
  static constexpr const char* kSimulatorName = "KLD prototype";
  bool IsSimulatorLinked() const { return !mSimUnits.empty(); }
  size_t GetSimulatorCount() const { return mSimUnits.size(); }
  int32_t GetTaskPriority() const { return mPriority; }

  // ---- Links ----
  // Every link registers itself, so that its pipes can be taken back when the units close.
  void RegisterLink(CUSBConnect* link);
  void UnregisterLink(CUSBConnect* link);
  // Closes one unit (after its link failed). Units the manager does not hold are left alone.
  void ReleaseUnit(velmo::UsbUnit* unit);

  // ---- Block I/O (errors are exceptions) ----
  // Reads n bytes in blocks of 4096, stopping after a short block; *got gets what arrived.
  bool Read(velmo::UsbUnit* pipe, uint8_t* buffer, uint32_t n, uint32_t* got) { return mIO.Read(pipe, buffer, n, got); }
  uint32_t ReadBlock(velmo::UsbUnit* pipe, uint8_t* buffer, uint32_t n) { return mIO.ReadBlock(pipe, buffer, n); }
  bool Write(velmo::UsbUnit* pipe, const uint8_t* data, uint32_t n) { return mIO.Write(pipe, data, n); }
  bool SendSysEx(velmo::UsbUnit* pipe, uint32_t n, const uint8_t* data) { return mIO.SendSysEx(pipe, n, data); }
  void AbortPipe(velmo::UsbUnit* pipe);
  // Repaints the busy popup, and nothing else.
  void PumpPaintMessages();
  static uint32_t GetBE32(const uint8_t* p) { return CUsbBlockIO::GetBE32(p); }
  static void PutBE32(uint8_t* p, uint32_t v) { CUsbBlockIO::PutBE32(p, v); }

  // ---- Display ----
  // Reads one display image; when all of it arrived, copies it into the picture block and
  // answers true.
  bool ReadScreen(velmo::UsbUnit* read, uint8_t* pictureBlock);
  // The unit's image (rows top-down, bits least significant first) into a display mirror's
  // picture block (rows bottom-up, bits most significant first).
  static void CopyScreenToDib(uint8_t* pictureBlock, const uint8_t* source);

  // ---- Item transfers ----
  // Request byte of an item kind (4 multi 0x25, 5 sample 0x21, 6 program 0x23, 7 MIDI file
  // 0x29, 8 scene 0x27, 9 settings 0x2B, 10 set list 0x2D, 15 disk file 0x41), 0 for others.
  static uint8_t UploadRequestFor(uint32_t kind);
  // Request byte of a file sent to the unit: 0x40 onto a disk drive or folder, else by the
  // file's type (WAV 0x20, NVP 0x22, NVM 0x24, ASC 0x26, MID 0x28, CFG 0x2A, SET 0x2C); 0 for
  // any other type.
  static uint8_t DownloadRequestFor(const std::string& path, CNode* target);
  // The item from the unit into the open file. True only when the whole item arrived. After a
  // failed file write or Esc the rest of the item is refused and read off the pipe; after any
  // failure the file is emptied. `expectedSize` (0 when unknown) drives the progress bar.
  // The answer carries the reason of a failed file write, which TellTransferFailure passes on.
  CTransferResult UploadItem(velmo::UsbUnit* write, velmo::UsbUnit* read, CFile* file, uint32_t kind,
                             uint16_t itemNumber, uint32_t expectedSize);
  // Notes the reason of a failed transfer for the failure report (a message box when there is
  // no application); nothing for a transfer that worked or failed without a known reason.
  void TellTransferFailure(const CTransferResult& result) const;
  // The file to the unit. False when nothing could be sent (no pipes, the file cannot be
  // opened, is empty or too large, or of an unknown type); true when the unit took the file or
  // Esc was held before anything was sent. A transfer that fails on the way throws code 18,
  // one cancelled with Esc code 20.
  bool DownloadItem(velmo::UsbUnit* write, velmo::UsbUnit* read, const std::string& path, VelmoDownloadData* data);

  CBusyIndicator* GetBusyIndicator() const { return mpBusy.get(); }
  CUsbBlockIO& BlockIO() { return mIO; }

 private:
  // The phases of the item transfers.
  CTransferPipes PipesOf(velmo::UsbUnit* write, velmo::UsbUnit* read);
  void ReceiveChunks(const CTransferPipes& pipes, CItemReceiver& receiver);
  CTransferResult FinishUpload(const CItemReceiver& receiver, CFile* file, uint32_t elapsedMs);
  static std::string DownloadStatus(const std::string& name, uint8_t request, CNode* target,
                                    const VelmoDownloadData* data);
  void ServeRequests(const CTransferPipes& pipes, CFile& file, uint32_t size);
  // A damaged sample file on its way to memory is refused with its reason; nothing is sent.
  // Whether the unit plays its format is the unit's to say. A whole sample leaves its format
  // in *format.
  bool RefusedSample(const std::string& path, CWavFormat* format) const;
  void ShowIndicator();
  void HideIndicator();
  void SetIndicatorText(const std::string& text);
  void SetIndicatorProgress(uint64_t done, uint64_t total);
  void MessageBox(const std::string& caption, const std::string& text) const;
  void StatusText(const std::string& text) const;
  void SetAbortFlag() const;

  CUsbBlockIO mIO;
  int32_t mPriority = kDefaultPriority;
  std::unique_ptr<CBusyIndicator> mpBusy;
  std::vector<std::unique_ptr<velmo::UsbUnit>> mUnits;     // the pipe table, in bus order
  std::vector<std::shared_ptr<velmo::UsbUnit>> mSimUnits;  // the units of the simulators attached
  velmo::SimulatorPool mSimulators{velmo::kSimFamilyK34};  // this family's simulators under the user
  void CloseSimulators();
  std::vector<CUSBConnect*> mLinks;
  std::vector<uint8_t> mScreen;
};

// The plug-in's one USB manager, kept with the rest of the module's state.
USBManager& TheUSBManager();

}  // namespace VELMO_NS
