#pragma once
// The "Samples" folder of a unit's memory: lists the unit's samples (one CSample each) when
// it is first expanded, shows their settings in the list view's columns, sorts them by name,
// size, pitch or rate, and offers the folder-wide commands (refresh, delete all, save to the
// computer, purge). Dropped onto a disk of the unit, it has the unit save its samples there.
#include "model/CFolderNode.h"

namespace VELMO_NS {

class CMemSmpFolder : public CFolderNode {
 public:
  // Sort modes of the list (what the samples compare by).
  enum : short { kSortName = 1, kSortNameReverse = 2, kSortSize = 3, kSortRate = 5, kSortPitch = 6 };

  explicit CMemSmpFolder(CW26Device* device);
  ~CMemSmpFolder() override;

  // ---- CNode ----
  uchar OnBroadcastMessage(CInternalMsg*) override { return 1; }

  // ---- CFolderNode ----
  void OnFolderChanged() override;
  // A reply routed to the folder in the older protocol's layout (the demo responder's).
  uchar OnReply(CVelmoMsg* msg) override;

  // ---- Members ----
  // Has the unit purge the samples no program uses.
  void Purge();
  // "Purge": after the user confirmed.
  void PurgeFromMenu();
};

}  // namespace VELMO_NS
