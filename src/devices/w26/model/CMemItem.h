#pragma once
// Base of the items of a unit's memory (multis, programs, samples, MIDI files). An item is
// addressed on the wire by the 28-bit handle the unit gave it; it renames, deletes and tags
// itself on the unit and carries the unit's current-item flag.
#include <cstdint>
#include <string>

#include "framework/CNode.h"

namespace VELMO_NS {

class CW26Device;

class CMemItem : public CNode {
 public:
  static constexpr size_t kMaxNameLength = 32;

  CMemItem(CW26Device* device, std::string name, unsigned long handle);
  ~CMemItem() override;

  // ---- CNode ----
  std::string GetName() override { return mName; }
  uchar DeleteDeviceItem() override;
  void Rename(std::string name) override;
  size_t GetMaxNameLength() override { return kMaxNameLength; }
  void OnTagged(uchar tag) override;
  CNode* GetDeviceNode() override;

  // ---- Own virtual operation ----
  virtual void OnSetCurrent(uchar current);

  // ---- Members ----
  void SetCurrentOnSampler();
  void SetCurrentFromHandle(unsigned long handle);
  void SyncNameWithSampler();

  uint32_t GetHandle() const { return mHandle; }
  void SetHandle(uint32_t handle) { mHandle = handle; }
  uchar GetSection() const { return mSection; }
  uchar IsCurrent() const { return mCurrent; }
  CW26Device* GetDevice() const { return mpDevice; }
  e_NVIntMsgTypes GetRenameMsgType() const { return mRenameMsgType; }

 protected:
  // Gives the item its new name, then tells the device's nodes of the change when the item's
  // kind is one whose names other items refer to.
  void TakeNameAndAnnounce(const std::string& newName);
  // Moves the item from the unit into `file` with transfer `kind` (`expectedSize` bytes, 0 when
  // unknown). True only when the link marked the file as arrived whole.
  bool TransferToFile(CFile* file, uint8_t kind, uint32_t expectedSize = 0);
  // The same for an item's upload: only an item that arrived whole counts as saved and loses
  // its modified mark; 1 then, else 0.
  uchar UploadWhole(CFile* file, uint8_t kind, uint32_t expectedSize = 0);
  // Throws the cancellation (code 20, naming `source` and `line`) when the user stopped the
  // operation: the abort flag is set or Esc was pressed.
  static void ThrowIfStopped(const char* source, long line);

  // Fields, in this order.
  CW26Device* mpDevice = nullptr;
  uint32_t mHandle = 0;
  uchar mSection = 0;
  uchar mCurrent = 0;
  e_NVIntMsgTypes mRenameMsgType = eIntMsgNone;
};

}  // namespace VELMO_NS
