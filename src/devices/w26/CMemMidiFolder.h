#pragma once
// The "MIDI Files" folder of a unit's memory: lists the MIDI files the unit holds (section
// 0x28), offers the folder's menu, accepts MIDI files dropped on it and saves its files onto
// the unit's disks or to the computer. MIDI files travel as opaque files.
#include <cstdint>

#include "CFolderNode.h"

namespace VELMO_NS {

class CMemMidiFolder : public CFolderNode {
 public:
  explicit CMemMidiFolder(CW26Device* device);
  ~CMemMidiFolder() override;

  // ---- CNode ----
  void OnDropped(DropData* data) override;
  uchar Expand(uchar expand) override;
  std::string GetMenuItemText(unsigned short index) override;
  unsigned short GetMenuItemFlags(unsigned short index, uchar fromEditor) override;
  uchar OnMenuCommand(unsigned short index) override;
  uchar PostInit() override;
  uint32_t GetIconID(uchar kind) override;
  uchar CanAcceptDropType(uint32_t type) override;
  uchar CanAcceptNodeDrop(CNode* node, eWindowDropType where) override;
  uint32_t GetFileType() override { return 7; }

  // ---- CFolderNode ----
  CNode* CreateFolderItem(std::string name, unsigned long handle) override;
  using CFolderNode::CreateFolderItem;
  // Replies of the older protocol's MIDI section; anything else is an unhandled message.
  uchar OnReply(CVelmoMsg* msg) override;

  uint16_t GetMidiIndex() const { return mMidiIndex; }

 private:
  uint16_t mMidiIndex = 0;
};

}  // namespace VELMO_NS
