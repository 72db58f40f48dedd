#pragma once
// Base of the memory folders under a unit's "Memory" node. A folder learns its items from the
// unit by count and index and keeps its child item nodes in step with the unit's list: nodes
// whose names still exist survive with their state, new names get new nodes, the rest go.
//
// Also here: the small request helpers that the memory folders and their items share.
#include <string>
#include <vector>

#include "framework/CBusyCursor.h"
#include "model/CK34Device.h"
#include "framework/CVelmoMsg.h"
#include "model/K34Request.h"

namespace VELMO_NS {

// An item number that addresses nothing: the builders refuse it (it does not fit 14 bits),
// so a node that has it sends nothing. A deleted item keeps it until its folder is updated.
inline constexpr unsigned short kNoItemIndex = 0xFFFF;
// Most items one list of the unit can hold: item numbers travel in 14 bits.
inline constexpr unsigned kMaxFolderItems = 0x4000;

class CExtFolder;

// The disk folder or drive of the same unit that a memory node was dropped on (null for any
// other target).
CExtFolder* DiskDropTarget(CNode* self, DropData* drop);
// A memory folder (kind 1 multis, 2 programs, 3 samples, 4 MIDI files, 6 scenes; 0 the
// whole memory) dropped on a disk: the unit saves it there.
void SaveMemoryFolderOnDrop(CNode* self, DropData* drop, unsigned kind, const std::string& status);
// A memory item dropped on a disk: the unit saves it there under its number.
void SaveMemoryItemOnDrop(CNode* self, DropData* drop, unsigned kind, unsigned number, const std::string& status);

// Status text on the main window while the hub exists.
void K34StatusText(const std::string& text);

// Moves `item` from the unit into `path` (its Upload) through a new file beside it, which takes
// the final name only once the item arrived whole: a failed save leaves neither a partial file
// nor a lost older file, and is reported with the system's reason when there is one. A
// framework exception passes on once the new file is gone, reported unless it is a cancel.
uchar SaveItemFile(CNode* item, const std::string& path);

// The reply a message carries, seen only within the bytes that belong to it (an invalid
// reply when there is none).
COlderReply ReplyIn(const CVelmoMsg* msg);

// After the item `self` (index `deleted`) was deleted on the unit: every other item of the
// same class whose number was above it moves down by one, as the unit's list did.
template <class T>
void ShiftIndexesAfterDelete(T* self, unsigned short deleted) {
  CNode* parent = self ? self->GetParent() : nullptr;
  if (!parent || deleted == kNoItemIndex) return;
  for (CNode* n = parent->GetChild(); n; n = n->GetSibling()) {
    T* item = dynamic_cast<T*>(n);
    if (!item || item == self) continue;
    const unsigned short index = item->GetIndex();
    if (index != kNoItemIndex && index > deleted) item->SetIndex(static_cast<unsigned short>(index - 1));
  }
}

class CFolderNode : public CK34Device {
 public:
  explicit CFolderNode(CK34Device* master);
  CFolderNode(const CFolderNode&) = delete;
  CFolderNode& operator=(const CFolderNode&) = delete;

  uchar IsFolder() override { return 1; }
  // The folder's menu, from the table each folder sets (mMenu).
  std::string GetMenuItemText(unsigned short index) override;
  unsigned short GetMenuItemFlags(unsigned short index, uchar fromEditor) override;
  short GetDefaultMenuItem() override;
  uchar OnMenuCommand(unsigned short index) override;
  void UpdateChildren(uchar flag) override { UpdateFolder(flag != 0); }
  // Reads the items and shows the folder collapsed.
  uchar PostInit() override;
  // A disk file or disk folder of the same unit.
  uchar CanAcceptNodeDrop(CNode* node, eWindowDropType where) override;
  // Kind 1: the folder's closed icon, 2: its open one; else the icon it shows now.
  uint32_t GetIconID(uchar kind) override;
  // An item of the folder's kind, or a file of one of its kinds (mDropKind).
  uchar CanAcceptDropType(uint32_t type) override;
  // Dropped on a disk folder or drive of the same unit: the unit saves it there.
  void OnDropped(DropData* drop) override;

  // ---- The folder's own operations, after the device's ----
  // Asks the unit how many items the folder has.
  virtual unsigned short GetNumItemsInFolder() { return 0; }
  // Asks the unit for the name of item `index`; throws code 19 when the unit gives none.
  virtual std::string GetIndexedFolderItemName(unsigned short index) {
    (void)index;
    return " ";
  }
  // A new item node of the folder's kind, not yet linked.
  virtual CNode* CreateFolderItem() { return nullptr; }
  // The folder's contents changed.
  virtual void OnFolderChanged() {}
  // Brings the child nodes in step with the unit's list. With `fullSync` every item re-reads
  // its data afterwards; without it only those that ask for it (UpdateDataDuringUpdate).
  virtual void UpdateFolder(bool fullSync);
  // Re-reads which of the folder's items is the unit's current one (multis and programs).
  virtual void ReadCurrentItem() {}

  // The count the unit gave last, capped.
  unsigned short GetItemCount() const { return mItemCount; }
  // "Delete All": after the user confirmed, every item deletes itself on the unit.
  void DeleteAllFromMenu() { DeleteAllItems(mDeleteStatus); }
  // "Save to PC ...": asks the shell for a folder and saves the folder's items into it.
  void SaveToPCFromMenu();

  uchar GetRefreshFlag() const { return mRefresh; }
  void SetRefreshFlag(uchar on) { mRefresh = on; }
  uchar DoRefresh() const { return mRefresh; }
  // Clears the saved state of every item (after a save that marks what it saved).
  void ClearItemsSavedFlags();

  // What tells apart the folders that list one kind of item by count and index (multis,
  // programs, samples, scenes); the expand, count, reply and menu code they share is below.
  struct ListKind {
    int (*countRequest)(uint8_t* buffer, size_t capacity);  // asks the unit for the count
    uint8_t section;                                        // section of the count reply
    uint8_t countOp;                                        // operation of the count reply
    const char* deleteStatus;                               // status text of "Delete All", before each item's name
  };

 protected:
  // The count the unit reports, capped to what one list can hold.
  static unsigned short CapCount(unsigned count) {
    return static_cast<unsigned short>(count < kMaxFolderItems ? count : kMaxFolderItems);
  }
  // Links `node` after `*tail` (or as the first child) and advances the tail.
  void LinkLast(CNode* node, CNode*& tail);
  // Links `count` new items of the folder's kind, numbered 0..count-1, after `*tail`.
  template <class Item>
  void LinkIndexedItems(unsigned short count, CNode*& tail) {
    for (unsigned short i = 0; i < count; ++i) {
      Item* item = new Item(GetMaster());
      LinkLast(item, tail);
      item->SetIndex(i);
    }
  }
  // After new items were linked: the folder counts as expanded, the items are initialised and
  // the browser rebuilds its tree.
  void FinishNewItems();
  static std::string NameFromReply(const CVelmoMsg& msg, uint8_t section, uint8_t op);
  // The name the unit gives for the item that `build(buffer, capacity)` asks about, read from
  // the reply `op` of `section`; throws code 19 when the unit gives none.
  template <typename F>
  std::string RequestItemName(F build, uint8_t section, uint8_t op) {
    CVelmoMsg msg(this, 80, 1);
    SendK34Request(this, msg, build);
    return NameFromReply(msg, section, op);
  }
  // Sends the count request; its reply (through OnReply and TakeCountReply) sets mItemCount.
  // The count, capped.
  unsigned short ReadItemCount(const ListKind& kind) {
    CVelmoMsg msg(this, 80, 1);
    SendK34Request(this, msg, kind.countRequest);
    return CapCount(mItemCount);
  }
  // The first opening reads the count and links that many new `Item` nodes; 1 when it read.
  template <class Item>
  uchar ExpandList(uchar expand, const ListKind& kind) {
    CNode::Expand(expand);
    if (mpChild || !expand) return 0;
    mItemCount = 0;
    const unsigned short count = ReadItemCount(kind);
    if (count == 0) return 1;
    CBusyCursor busy;
    CNode* tail = nullptr;
    LinkIndexedItems<Item>(count, tail);
    FinishNewItems();
    return 1;
  }
  // A count reply of the kind sets mItemCount (capped); true when `reply` was one.
  bool TakeCountReply(const COlderReply& reply, const ListKind& kind);
  // "Delete All": after the user confirmed, every item deletes itself on the unit, in order
  // (each delete moves the numbers of the items after it down, so the order stays right).
  void DeleteAllItems(const std::string& statusPrefix);
  // Status text while the hub exists.
  static void Status(const std::string& text);
  // A name proposal for a new item: `base` with n written so that its last digit is the
  // character at position `width` (1-based), the first n whose text no item has (case
  // ignored).
  std::string ProposeName(const std::string& base, size_t width);

  // While the list is read again: the unit's report that it changed is taken in, so its items
  // may be asked for once more (the reading itself asks for some); a reading that fails leaves
  // the list waiting to be read.
  class CListReading {
   public:
    explicit CListReading(CFolderNode& folder) : mFlag(folder.mRefresh), mWas(folder.mRefresh) { mFlag = 0; }
    ~CListReading() {
      if (!mRead) mFlag = mWas;
    }
    CListReading(const CListReading&) = delete;
    CListReading& operator=(const CListReading&) = delete;
    void Read() { mRead = true; }

   private:
    uchar& mFlag;
    const uchar mWas;
    bool mRead = false;
  };

  uchar mRefresh = 0;
  unsigned short mItemCount = 0;  // the count the unit gave last, capped
  // The folder's menu and the status text of its "Delete All", before each item's name.
  ItemMenu<CFolderNode> mMenu;
  const char* mDeleteStatus = "";

  // What each folder takes in a drop, and how the unit saves the folder to one of its disks.
  struct DropKind {
    std::vector<uint32_t> types;  // its items' node type and the type codes of its files
    unsigned saveKind = 0;        // of SaveMemoryFolderOnDrop
    const char* saveStatus = "";
  };
  DropKind mDropKind;
  uint32_t mClosedIconID = 0;
  uint32_t mOpenIconID = 0;
};

// The lines every list folder's menu starts with: "Refresh", then "Delete All" and "Save to
// PC ..." while the folder holds items.
inline unsigned short WhileFolderHasItems(CFolderNode& folder, bool) {
  return folder.GetItemCount() ? kMenuOn : kMenuOff;
}
inline constexpr ItemMenuLine<CFolderNode> kFolderRefreshLine = {
    .text = "Refresh", .flags = MenuAlways<CFolderNode>, .run = [](CFolderNode& f) { f.Update(&f, 1); }};
inline constexpr ItemMenuLine<CFolderNode> kFolderDeleteAllLine = {
    .text = "Delete All", .flags = WhileFolderHasItems, .run = [](CFolderNode& f) { f.DeleteAllFromMenu(); }};
inline constexpr ItemMenuLine<CFolderNode> kFolderSaveLine = {
    .text = "Save to PC ...", .flags = WhileFolderHasItems, .run = [](CFolderNode& f) { f.SaveToPCFromMenu(); }};

}  // namespace VELMO_NS

// The memory root and the folder the device polls for notifications come with this header.
#include "model/CMemMltFolder.h"
#include "model/CMemRootNode.h"
