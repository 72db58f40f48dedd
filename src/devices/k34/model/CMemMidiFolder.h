#pragma once
// The "MIDI Files" folder: the unit's set lists (listed first) and its MIDI files, each kind
// numbered from 0 on its own. The folder rebuilds its items from the unit's two lists instead
// of matching them by name. Shown in the browser only while the device preference "Show midi
// folder" is on.
#include <cstdint>
#include <string>

#include "model/CFolderNode.h"

namespace VELMO_NS {

class CMemMidiFolder : public CFolderNode {
 public:
  explicit CMemMidiFolder(CK34Device* master);

  uint32_t GetFileType() override { return 7; }
  uchar PostInit() override;
  uchar Expand(uchar expand) override;
  uchar OnReply(CVelmoMsg* msg) override;
  std::string GetDataHeaders(unsigned short) override { return ""; }

  // MIDI files plus set lists.
  unsigned short GetNumItemsInFolder() override;
  // Set lists first, then the MIDI files.
  std::string GetIndexedFolderItemName(unsigned short index) override;
  CNode* CreateFolderItem() override;
  // Deletes the items and makes them anew from the unit's lists.
  void UpdateFolder(bool fullSync) override;

  unsigned short GetMidiFileCount() const { return mMidiFileCount; }
  unsigned short GetSetListCount() const { return mSetListCount; }

 private:
  static const ItemMenuLine<CFolderNode> kMenu[];
  // Asks both counts, each 0 unless the unit answers it.
  void ReadCounts();
  // Set list and MIDI file nodes for the counts read.
  void CreateItems();

  // Fields, in this order.
  unsigned short mMidiFileCount = 0;
  unsigned short mSetListCount = 0;
};

}  // namespace VELMO_NS
