#pragma once
// The "MIDI Files" folder of a unit's memory: lists the MIDI files the unit holds (section
// 0x28), offers the folder's menu, accepts MIDI files dropped on it and saves its files onto
// the unit's disks or to the computer. MIDI files travel as opaque files.
#include <cstdint>

#include "model/CFolderNode.h"

namespace VELMO_NS {

class CMemMidiFolder : public CFolderNode {
 public:
  explicit CMemMidiFolder(CW26Device* device);
  ~CMemMidiFolder() override;

  // ---- CNode ----
  // Reads the list, then shows or hides the folder by the device's preference.
  uchar PostInit() override;

  // ---- CFolderNode ----
  // Replies of the older protocol's MIDI section; anything else is an unhandled message.
  uchar OnReply(CVelmoMsg* msg) override;

  uint16_t GetMidiIndex() const { return mMidiIndex; }

 private:
  uint16_t mMidiIndex = 0;
};

}  // namespace VELMO_NS
