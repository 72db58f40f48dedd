#pragma once
// The per-unit USB link of the older family, owned by the unit's device node. Every message
// of the device and its nodes arrives here and becomes USB traffic by its kind:
//   0  SysEx request with a reply        1  SysEx message without a reply
//   3  display image                     4-10, 15  item from the unit into a file
//   13 computer file to the unit (or an imported program file)
// The link also carries the unit's side channels, which are raw bytes rather than SysEx: the
// status poll with its notification block, the meter read, and the two-byte unit commands.
// Demo units are answered by the demo responder.
//
// One exchange at a time: while a request and its reply, a transfer, a display read, a poll
// or a meter read runs, a poll, meter read, display read or transfer that reaches the link is
// refused, so no byte is written into the middle of an exchange. A lost unit (USB errors 15,
// 16, 17) ends the link for good: the pipes close, the user is told with the error's code and
// the device is flagged for deletion on the next idle pass.
#include <cstdint>
#include <mutex>
#include <string>

#include "framework/CVelmoMsg.h"
#include "devices/common/protocol/CBusyReplyShow.h"
#include "devices/common/protocol/CDemoResponder.h"

class CVelmoException;

namespace velmo {
class UsbUnit;
}

namespace VELMO_NS {

class CK34LinkOwner;
class USBManager;

class CUSBConnect {
 public:
  static constexpr size_t kReadPiece = 64;  // replies are read in the unit's packet size
  static constexpr uint32_t kNotificationSize = 128;
  static constexpr uint32_t kMeterSize = 32;
  static constexpr uint8_t kCmdPoll = 0x30;    // '0'
  static constexpr uint8_t kCmdMeters = 0x50;  // 'P'
  static constexpr uint8_t kCmdAbort = 0x44;   // 'D': give up the operation the unit is busy with
  static constexpr uint8_t kCmdStart = 0x03;
  static constexpr uint8_t kCmdPriority = 0x04;
  static constexpr uint8_t kCmdDeviceID = 0x09;
  static constexpr uint32_t kNotifyFlag = 0x01000000;
  // Empty transfers in a row that a reply read accepts before it takes the unit as lost.
  static constexpr unsigned kMaxEmptyReads = 64;
  // Why a transfer of a demo unit's item to the computer fails.
  static constexpr const char* kDemoHoldsNoData = "A demo unit holds no data to send to the computer.";
  // Why a file sent to a demo unit fails.
  static constexpr const char* kDemoTakesNoData = "A demo unit cannot take files from the computer.";
  // The message kind of a file sent to the unit.
  static constexpr uint32_t kKindSendItem = 13;

  explicit CUSBConnect(CK34LinkOwner* device);
  virtual ~CUSBConnect();
  CUSBConnect(const CUSBConnect&) = delete;
  CUSBConnect& operator=(const CUSBConnect&) = delete;

  // Sets the open flag, clears the failed flag and the pipes. True.
  bool Open();
  // The unit's pipes (not owned: the USB manager keeps the unit open). Both pipes are on the
  // one unit.
  void SetUnit(velmo::UsbUnit* unit) { mpReadPipe = mpWritePipe = unit; }
  velmo::UsbUnit* GetUnit() const { return mpReadPipe; }
  velmo::UsbUnit* ReadPipe() const { return mpReadPipe; }
  velmo::UsbUnit* WritePipe() const { return mpWritePipe; }
  // Lets go of the pipes without closing them (the manager is closing them itself).
  void ForgetPipes() { mpReadPipe = mpWritePipe = nullptr; }
  // The manager is going away.
  void DetachManager() { mpManager = nullptr; }

  bool IsOpen() const { return mOpen; }
  bool IsFailed() const { return mFailed; }
  bool IsTransferRunning() const { return mTransferRunning; }
  bool IsInExchange() const { return mInExchange; }
  CK34LinkOwner* GetDevice() const { return mpDevice; }
  // The unit accepted keep-alive mode: an F0 F7 reply then means "busy", and is read past.
  void SetKeepAlive(bool on) { mKeepAlive = on; }
  bool GetKeepAlive() const { return mKeepAlive; }

  // Entry point of every message: demo answer, nothing (failed link, no pipes, no device), or
  // DispatchMessage. Requests (kind 0) come back with their reply in the message's buffer and
  // its status, and with the route-reply flag are handed to the target node.
  void SendMessage(CVelmoMsg* msg);
  void DispatchMessage(CVelmoMsg* msg);

  void SetDeviceID(uint8_t id);
  void SendStartCommand(uint8_t value);
  void SetUSBTaskPriority(uint8_t priority);
  // The unit's 32-bit status word (0 when nothing was read); the 128-byte notification block
  // follows into `notification` when the word says so.
  uint32_t Poll(uint8_t* notification);
  void ReadNotification(uint8_t* notification);
  // The unit's 32 meter bytes; false when nothing was read (busy, failed, demo).
  bool ReadMeters(uint8_t* meters);
  // A USB error: hides the busy popup; for 15, 16 and 17 ends the link (see above).
  void OnUSBError(CVelmoException& e);

  // Readers of other programs' files that become programs on the unit ("INS" instrument
  // files, "QXP" program files): a reader reads the file and has the device create the
  // program; it answers false, with what is wrong in `problem`, when the file could not be
  // read. The plug-in's own readers are in place from the start; a null reader puts the
  // plug-in's own back.
  using ProgramFileReader = bool (*)(CK34LinkOwner* device, const std::string& path, std::string* problem);
  static void SetProgramFileReader(const std::string& type, ProgramFileReader reader);

 private:
  class Exchange;
  bool CanTalk() const;
  bool IsDemo() const;
  bool SendSysExRequest(CVelmoMsg* msg);
  // Reads one reply into the message; true only for an 'O' acknowledgement. The reply of
  // another section (left by an earlier request that gave up) is skipped.
  bool ReadSysExReply(CVelmoMsg* msg, uint8_t section);
  // Reads one reply frame (up to its F7) into buf, showing the unit's busy frames on the way;
  // false when the frame was longer than the buffer (its rest is read off and dropped).
  bool ReadReplyFrame(uint8_t* buf, size_t size, CBusyReplyShow& busy, size_t* length);
  bool ReadScreen(CVelmoMsg* msg);
  bool ReceiveItem(CVelmoMsg* msg);
  bool SendItem(CVelmoMsg* msg);
  bool SendImport(const std::string& type, const std::string& path);
  void ReadNotificationLocked(uint8_t* notification);
  void WriteCommand(uint8_t command, uint8_t value);

  bool mKeepAlive = false;
  CK34LinkOwner* mpDevice;
  bool mOpen = false;
  bool mFailed = false;
  velmo::UsbUnit* mpReadPipe = nullptr;
  velmo::UsbUnit* mpWritePipe = nullptr;
  bool mTransferRunning = false;
  bool mInExchange = false;
  std::recursive_timed_mutex mMutex;
  CDemoResponder mDemoResponder;
  USBManager* mpManager;
};

}  // namespace VELMO_NS
