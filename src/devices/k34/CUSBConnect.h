#pragma once
// The per-unit USB link of the older family. This is the part the device node needs now:
// SysEx requests with their replies (kinds 0 and 1), the status poll with its notification
// block, the two-byte unit commands, the keep-alive flag, demo answers and the unplug
// handling. Display reads, item transfers and the busy-frame feedback (Esc, wait cursor)
// belong to the full link.
#include <cstdint>

#include "CVelmoMsg.h"
#include "devices/common/CDemoResponder.h"

namespace velmo {
class UsbUnit;
}

namespace VELMO_NS {

class CK34Device;

class CUSBConnect {
 public:
  static constexpr size_t kPacketPayload = 61;
  static constexpr size_t kReadPiece = 64;

  explicit CUSBConnect(CK34Device* device);
  virtual ~CUSBConnect();
  CUSBConnect(const CUSBConnect&) = delete;
  CUSBConnect& operator=(const CUSBConnect&) = delete;

  bool Open();
  // The unit's pipes (not owned; the USB manager keeps the unit open).
  void SetUnit(velmo::UsbUnit* unit) { mpUnit = unit; }
  velmo::UsbUnit* GetUnit() const { return mpUnit; }
  bool IsFailed() const { return mFailed; }
  void SetKeepAlive(bool on) { mKeepAlive = on; }
  bool GetKeepAlive() const { return mKeepAlive; }

  // Sends the message by its kind; requests (kind 0) come back with their reply in the
  // message's buffer, its status and, with the route-reply flag, delivered to the target.
  void SendMessage(CVelmoMsg* msg);
  void SetDeviceID(uint8_t id);
  void SendStartCommand(uint8_t value);
  void SetUSBTaskPriority(uint8_t priority);
  // The unit's 32-bit status word (0 when nothing was read); the 128-byte notification block
  // follows into `notification` when the word says so.
  uint32_t Poll(uint8_t* notification);

 private:
  bool CanTalk() const;
  bool WriteRaw(const uint8_t* data, size_t n);
  bool SendSysEx(const uint8_t* data, size_t n);
  // Reads one reply into the message; true only for an 'O' acknowledgement.
  bool ReadSysExReply(CVelmoMsg* msg, uint8_t section);
  void Fail();

  CK34Device* mpDevice;
  velmo::UsbUnit* mpUnit = nullptr;
  bool mKeepAlive = false;
  bool mOpen = false;
  bool mFailed = false;
  bool mTransferRunning = false;
  CDemoResponder mDemoResponder;
};

}  // namespace VELMO_NS
