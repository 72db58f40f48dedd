#pragma once
// Base of the memory folders of a unit (multis, programs, samples, MIDI files): reads the
// folder's item list from the unit, keeps it in step by handle, and follows which item is
// the unit's current one. A folder speaks folder commands in its own protocol section.
#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "devices/common/model/ItemMenu.h"
#include "framework/CNode.h"

class CVelmoMsg;

namespace VELMO_NS {

class CW26Device;
class CW26Msg;
class CMemItem;

// Hands a message that came back with its reply to `node`'s handler of the message's status
// ('R' reply, 'D' done, 'E' error, 'O' OK; any other is ignored): how the folders and the
// device take their replies.
template <class Node, class Msg>
void HandleByStatus(Node* node, Msg* msg) {
  switch (msg->GetStatus()) {
    case 'R': node->OnReply(msg); break;
    case 'D': node->OnDone(msg); break;
    case 'E': node->OnError(msg); break;
    case 'O': node->OnOK(msg); break;
    default: break;
  }
}

class CFolderNode : public CNode {
 public:
  // What tells the memory folders apart (multis, programs, samples, MIDI files); the expand,
  // icons, drops, column headers and the menu's shared entries are answered from it below, so
  // that each folder class keeps only what differs.
  struct ListKind {
    const char* name = "";                   // the folder's name in the browser
    e_VelmoNodeType nodeType = eNodeNone;    // the folder's node type
    uchar section = 0;                       // protocol section of the folder commands
    uint32_t capabilities = 0;               // capability bits
    uint32_t icon = 0;                       // icon of kind 1 (and the node's own to start with)
    uint32_t openIcon = 0;                   // icon of kind 2
    uint32_t fileType = 0;                   // GetFileType
    e_VelmoNodeType itemType = eNodeNone;    // node type of the items, accepted as a drop
    std::span<const uint32_t> dropFiles{};   // file-type codes accepted as a drop
    unsigned char diskKind = 0;              // what the unit saves when dropped on a disk
    const char* saveStatus = "";             // status text of that save
    std::span<const char* const> headers{};  // list-view column headers
    // The menu: "Refresh", "Delete All", "Save to PC ..." (the lines below), then the kind's own.
    ItemMenu<CFolderNode> menu{};
    short sortMode = -1;  // the list's quick-sort mode to begin with (-1: the unit's order)
    CNode* (*makeItem)(CW26Device* device, std::string name, unsigned long handle) = nullptr;  // item factory
  };

  // The item factory of a kind whose items are `Item` nodes.
  template <class Item>
  static CNode* MakeItem(CW26Device* device, std::string name, unsigned long handle) {
    return new Item(device, std::move(name), handle);
  }

  // A unit reporting more items than this is not believed: the list is read up to here.
  static constexpr uint32_t kMaxItems = 0xFFFF;
  // Handle the unit reports when it has no current item of a kind.
  static constexpr uint32_t kNoCurrentItem = 0x0FFFFFFF;

  explicit CFolderNode(CW26Device* device);
  // A folder of the described kind: name, node type, section, capabilities and icon set.
  CFolderNode(CW26Device* device, const ListKind& kind);
  ~CFolderNode() override;

  // ---- CNode ----
  void UpdateChildren(uchar sync) override;
  uchar OnMessage(CVelmoMsg* msg) override;
  uchar LoadFile(VelmoDownloadData* data, uchar loadDependants, uchar flag) override;
  uchar IsFolder() override { return 1; }
  CNode* GetDeviceNode() override;
  // Answered from the folder's kind (the node's own defaults when it has none).
  uchar Expand(uchar expand) override;
  uchar PostInit() override;
  uint32_t GetIconID(uchar kind) override;
  uint32_t GetFileType() override;
  uchar CanAcceptDropType(uint32_t type) override;
  uchar CanAcceptNodeDrop(CNode* node, eWindowDropType where) override;
  void OnDropped(DropData* data) override;
  std::string GetDataHeaders(unsigned short column) override;
  std::string GetMenuItemText(unsigned short index) override;
  // The lines of the kind's menu (the node's own answers without a kind).
  unsigned short GetMenuItemFlags(unsigned short index, uchar fromEditor) override;
  uchar OnMenuCommand(unsigned short index) override;

  // ---- Own virtual operations ----
  // The kind's item factory (null without a kind).
  virtual CNode* CreateFolderItem(std::string name, unsigned long handle);
  virtual CNode* CreateFolderItem();
  virtual void OnFolderChanged();
  virtual void UpdateFolder(uchar sync);
  virtual void OnSyncCurrentItem(unsigned long handle);
  virtual uchar OnReply(CVelmoMsg* msg);
  virtual uchar OnDone(CVelmoMsg* msg);
  virtual uchar OnError(CW26Msg* msg);
  virtual uchar OnError(CVelmoMsg* msg);
  virtual uchar OnOK(CVelmoMsg* msg);
  // The 128 bytes of part activity that a poll of the unit fills (null when the folder keeps
  // none), and handing them to whatever shows them. The multis folder has both.
  virtual uint8_t* GetPartActivityBuffer() { return nullptr; }
  virtual void ShowPartActivity() {}

  // ---- Members ----
  void BuildFolderList();
  // The memory folders' expand: the list is read from the unit on the first opening only;
  // 1 when it was read.
  uchar ExpandList(uchar expand);
  void SyncCurrentItemWithSampler();
  void SetItemCurrentOnSampler(CMemItem* item);
  void DeleteAllItems();
  // "Delete All": every item, once the user confirmed.
  void DeleteAllFromMenu();
  void DeleteTaggedItems();
  void UntagItems(uchar reread);
  void TagSelection(uchar tag);
  CMemItem* FindItemByHandle(unsigned long handle);
  CMemItem* FindItemByName(std::string name);
  static CMemItem* GetNodeAndDelink(CMemItem** list, unsigned long handle);
  // The same over a chain of any nodes (only items carry handles).
  static CMemItem* DelinkByHandle(CNode** list, unsigned long handle);
  unsigned short GetNumItemsInFolder() const { return static_cast<unsigned short>(mItemCount & 0xFFFF); }
  uint32_t GetItemCount() const { return mItemCount; }
  uint32_t GetCurrentItemHandle() const { return mCurrentItem; }
  void SetRefreshFlag(uchar on) { mRefresh = on; }
  uchar DoRefresh() const { return mRefresh; }
  void ClearItemsSavedFlags();
  void SetItemsExistFlags(bool existed);
  void Dump() {}
  uchar GetSection() const { return mSection; }
  CW26Device* GetDevice() const { return mpDevice; }

  // One entry of an item-list reply.
  struct SListEntry {
    uint32_t handle = 0;
    std::string name;
    uchar modified = 0;
    uchar tagged = 0;
  };
  // Takes a name's leading marks off: "*" modified, 0x1B tagged, 0x17 modified and tagged,
  // each at most once and in that order.
  static void TakeMarks(std::string& name, uchar* modified, uchar* tagged);
  // The entries of an item-list reply that is in place in `msg`; false when it is no list
  // (not an 'R' whose first value is the rest of the reply). Entries without a name are left
  // out; a value of the wrong type ends the list.
  static bool ParseItemList(CW26Msg& msg, std::vector<SListEntry>* entries);

 protected:
  // The user's answer to "Are you sure you want to do this ?" (false without a shell).
  static bool Confirmed();

  // The item count the unit reports (capped at kMaxItems); false when no count came back.
  bool ReadItemCount(uint32_t* count);
  // The item list in a buffer of `bufferSize` bytes; false when it is no list (the first
  // value is not the rest of the reply). Entries without a name are left out.
  bool ReadItemList(uint32_t bufferSize, std::vector<SListEntry>* entries);

  // Fields, in this order.
  const ListKind* mpKind = nullptr;
  uchar mRefresh = 0;
  uchar mSection = 0;
  CW26Device* mpDevice = nullptr;
  uint32_t mItemCount = 0;
  uint32_t mCurrentItem = 0;
  uchar mMakingCurrent = 0;  // a sync is making the first item current
};

// The lines every memory folder's menu starts with: "Refresh", then "Delete All" and "Save to
// PC ..." while the folder holds items.
inline unsigned short WhileFolderHasItems(CFolderNode& folder, bool) { return folder.GetChild() ? kMenuOn : kMenuOff; }
inline constexpr ItemMenuLine<CFolderNode> kFolderRefreshLine = {
    .text = "Refresh", .flags = MenuAlways<CFolderNode>, .run = [](CFolderNode& f) { f.Update(&f, 1); }};
inline constexpr ItemMenuLine<CFolderNode> kFolderDeleteAllLine = {
    .text = "Delete All", .flags = WhileFolderHasItems, .run = [](CFolderNode& f) { f.DeleteAllFromMenu(); }};
inline constexpr ItemMenuLine<CFolderNode> kFolderSaveLine = {
    .text = "Save to PC ...", .flags = WhileFolderHasItems, .run = [](CFolderNode& f) {
      CSaveDestination::SaveTree(&f);
    }};

}  // namespace VELMO_NS
