#pragma once
// The link of one newer-family device to its unit. The device hands it every message it sends
// or routes; the link turns the message into USB traffic through the plug-in's USBManager by
// the message's kind:
//   0  SysEx request with reply      1  SysEx message without reply     3  display image
//   4, 5, 6, 7, 9, 10, 11, 15  item from the unit     13, 14  item to the unit
// It also polls the unit, sets its device id and sends the start command. A lost unit (USB
// errors 15, 16, 17) ends the link: the pipes are closed, the user is told and the device is
// flagged for deletion on the next idle pass.
//
// One exchange at a time: while a request and its reply, a transfer, a display read or a
// poll runs, anything else that reaches the link (a timer poll while the busy popup paints,
// a message sent from an event handler) is refused, so no byte is ever written into the
// middle of an exchange.
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>

#include "devices/common/protocol/CBusyReplyShow.h"
#include "framework/VelmoTypes.h"

class CBaseDevice;
class CVelmoMsg;
class CVelmoException;

namespace velmo {
class UsbUnit;
}

namespace VELMO_NS {

class CUSBConnect {
 public:
  // Short commands, written as they are (not as SysEx packets).
  static constexpr uint8_t kCmdSetDeviceID = 0x09;
  static constexpr uint8_t kCmdStart = 0x03;
  static constexpr uint8_t kCmdPoll = 0x30;            // '0'
  static constexpr uint8_t kCmdAbandon = 0x44;         // 'D': give up a busy request
  static constexpr uint32_t kNotifyFlag = 0x01000000;  // a 128-byte notification follows
  static constexpr uint32_t kNotificationSize = 128;
  static constexpr uint32_t kPanelStateSize = 18;
  // A reply that fills its buffer without its closing F7 is read on and dropped up to this
  // many bytes; a unit that sends more is treated as lost.
  static constexpr uint32_t kMaxDrain = 1u << 20;
  // Empty transfers in a row that a reply read accepts before it takes the unit as lost.
  static constexpr unsigned kMaxEmptyReads = 64;

  // The device the link reports to (not owned). The link registers with the manager, which
  // finds it by its device when it hands out pipes.
  explicit CUSBConnect(CBaseDevice* device);
  virtual ~CUSBConnect();
  CUSBConnect(const CUSBConnect&) = delete;
  CUSBConnect& operator=(const CUSBConnect&) = delete;

  // Sets the open flag, clears the dead flag and the pipes. True.
  bool Open();

  // The entry for every message: demo answer, nothing (dead, no pipes, no device, busy with
  // another exchange), or DispatchMessage.
  void SendMessage(CVelmoMsg* msg);
  void DispatchMessage(CVelmoMsg* msg);
  // Kinds 0 and 1; false when the link was busy with another exchange.
  bool SendSysExRequest(CVelmoMsg* msg);
  // Reads one reply frame into the message's buffer; true only for an 'O' reply.
  bool ReadSysExReply(CVelmoMsg* msg);
  bool ReadScreen(CVelmoMsg* msg);
  // Transfers; true only when the item went through whole. The message's status is 'D' then,
  // 'E' after a failure ('F' when the file to send was missing).
  bool ReceiveItem(CVelmoMsg* msg);
  bool SendItem(CVelmoMsg* msg);
  // The unit's status word, or 0 when nothing could be asked; a notification flagged in it is
  // read into `notification` (128 bytes).
  uint32_t Poll(uint8_t* notification);
  void ReadNotification(uint8_t* buffer);
  void SetDeviceID(uchar id);
  void SendStartCommand(uchar value);
  void OnUSBError(CVelmoException* e);

  // ---- Set by the device ----
  // The unit agreed to send still-alive replies (F0 F7 while busy with a request).
  void SetDoingStillAlive(bool on) { mStillAlive = on; }
  bool IsDoingStillAlive() const { return mStillAlive; }
  // Demo mode: messages are answered by the responder instead of a unit.
  void SetDemoMode(bool on) { mDemoMode = on; }
  bool IsDemoMode() const { return mDemoMode; }
  void SetDemoResponder(std::function<void(CVelmoMsg*)> responder) { mDemoResponder = std::move(responder); }

  // ---- Set by the manager ----
  void SetPipes(std::shared_ptr<velmo::UsbUnit> read, std::shared_ptr<velmo::UsbUnit> write);
  // Lets go of the pipes without telling the manager (it is closing them itself).
  void ForgetPipes();
  velmo::UsbUnit* ReadPipe() const { return mReadPipe.get(); }
  velmo::UsbUnit* WritePipe() const { return mWritePipe.get(); }

  CBaseDevice* GetDevice() const { return mpDevice; }
  bool IsOpen() const { return mOpen; }
  bool IsDead() const { return mDead; }
  // An exchange is under way.
  bool IsInExchange() const { return mInExchange; }

 private:
  class Exchange;
  void ClosePipes();
  void DrainReply();
  // Reads one reply frame (up to its F7) into buf, showing the unit's busy frames on the way;
  // false when the frame was longer than the buffer (its rest is read off and dropped).
  bool ReadReplyFrame(uint8_t* buf, uint32_t size, CBusyReplyShow& busy, uint32_t* length);
  uint32_t PollLocked(uint8_t* notification);
  void ReadNotificationLocked(uint8_t* buffer);

  bool mStillAlive = false;
  CBaseDevice* mpDevice = nullptr;
  bool mOpen = false;
  bool mDead = false;
  bool mInExchange = false;
  std::recursive_timed_mutex mMutex;
  std::shared_ptr<velmo::UsbUnit> mReadPipe;
  std::shared_ptr<velmo::UsbUnit> mWritePipe;
  bool mDemoMode = false;
  std::function<void(CVelmoMsg*)> mDemoResponder;
};

}  // namespace VELMO_NS
