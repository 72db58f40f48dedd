#pragma once
// A node of the browser tree. Everything the browser shows is a CNode: the hub, every device
// and every folder, item and disk entry below a device. The main program drives every node
// only through the virtual operations below; the plug-ins derive their node classes from it.
//
// A node owns its first child and its next sibling: deleting a node with `delete` deletes its
// whole sub-tree and every sibling that follows it; Delete() removes only the node and its
// sub-tree. Sibling chains are walked with loops, so chains of any length are safe.
#include <cstddef>
#include <cstdint>
#include <string>

#include "framework/VelmoTypes.h"

class CHub;
class CFile;
class CVelmoMsg;
class CInternalMsg;
namespace velmo {
class ResourceModule;
}

// Indexes into the shared table of node menu texts (0..52) and list column titles (53..71).
enum e_NodeText : unsigned {
  eTxtSeparator,
  eTxtSelectAll,
  eTxtDeleteAll,
  eTxtRefresh,
  eTxtProperties,
  eTxtEdit,
  eTxtShowFrontPanel,
  eTxtShowMeters,
  eTxtCreateProgram,
  eTxtCreateMulti,
  eTxtSaveAs,
  eTxtDelete,
  eTxtSortByIndex,
  eTxtSortAlphabetically,
  eTxtSortBySize,
  eTxtSortBySampleRate,
  eTxtMakeActive,
  eTxtAudition,
  eTxtCreateKeygroups,
  eTxtDeleteKeygroup,
  eTxtCopyKeygroup,
  eTxtCutKeygroup,
  eTxtPasteKeygroup,
  eTxtDuplicateKeygroup,
  eTxtRename,
  eTxtLoad,
  eTxtLoadWithDependents,
  eTxtCreateSubfolder,
  eTxtEjectDisk,
  eTxtScanDisks,
  eTxtSaveToPC,
  eTxtLoadFromPC,
  eTxtLockFrontPanel,
  eTxtShowMidiFiles,
  eTxtShowScenes,
  eTxtPreferences,
  eTxtBatchRename,
  eTxtSearch,
  eTxtEffects,
  eTxtPurge,
  eTxtPurgeUnusedItems,
  eTxtTag,
  eTxtUntag,
  eTxtSortByPitch,
  eTxtSortByType,
  eTxtTagUnusedItems,
  eTxtDeleteTaggedItems,
  eTxtDeleteBlankParts,
  eTxtDeleteBlankKeygroups,
  eTxtDeletePart,
  eTxtCreateParts,
  eTxtUntagAllItems,
  eTxtPadEditor,
  // Column titles.
  eColParts,
  eColType,
  eColMode,
  eColLength,
  eColRate,
  eColPitch,
  eColSemi,
  eColFine,
  eColPrograms,
  eColMultis,
  eColSamples,
  eColWaveFree,
  eColCPUFree,
  eColKeygroups,
  eColProgNum,
  eColFileSize,
  eColDevice,
  eColTune,
  eColBits,
  eNodeTextCount
};

class CNode {
 public:
  // State bits.
  enum : uint32_t {
    kStateInitialised = 1u << 0,
    kStateExpanded = 1u << 1,
    kStateSelected = 1u << 2,
    kStateFolderOpen = 1u << 3,
    kStateSaved = 1u << 4,
    kStateActive = 1u << 5,
    kStateModified = 1u << 6,
    kStateTagged = 1u << 8,
    kStateExistedBeforeLoad = 1u << 9,
  };
  // Capability bits.
  enum : uint32_t {
    kCapRename = 1u << 0,
    kCapDelete = 1u << 1,
    kCapExpand = 1u << 2,
    kCapUpload = 1u << 3,
    kCapDisclosure = 1u << 4,
    kCapUpdateChildren = 1u << 5,
    kCapDownload = 1u << 6,
    kCapUploadDir = 1u << 7,
    kCapNeedsRefresh = 1u << 8,
    kCapCreateFoldersDuringTransfer = 1u << 9,
    kCapShowSysIcon = 1u << 10,
    kCapFolderOnConnectedDrive = 1u << 11,
    kCapSearchSubFolders = 1u << 12,
    kCapHidden = 1u << 13,
    kCapAudition = 1u << 14,
    kCapConnectedDrive = 1u << 15,
    kCapShowTagModifiedIcons = 1u << 16,
    kCapUpdateDuringLoadWithDeps = 1u << 17,
  };
  static constexpr uintptr_t kNoItem = ~uintptr_t(0);  // tree item / list item: none
  static constexpr uint32_t kDefaultIconID = 156;

  CNode();
  CNode(const CNode&) = delete;
  CNode& operator=(const CNode&) = delete;

  // ---- The virtual operations, in their fixed order ----
  virtual ~CNode();
  virtual std::string GetName();
  virtual void DumpInfo();
  virtual void DoUpdate(uchar flag);
  virtual void Update(CNode* node, uchar flag);
  virtual void RequestNameFromDevice();
  virtual void OnDropped(DropData* data);
  virtual void UpdateChildren(uchar flag);
  virtual void SetIndex(unsigned short index);
  virtual CNode* GetRelativeFolder();
  virtual void SendIOMessage(CVelmoMsg* msg, uint32_t param);
  virtual CNode* RouteMessage(CVelmoMsg* msg);
  virtual uchar Expand(uchar expand);
  virtual uchar OnMessage(CVelmoMsg* msg);
  virtual void SetFolderOpen(uchar open);
  virtual uchar LoadFile(VelmoDownloadData* data, uchar loadDependants, uchar flag);
  virtual uchar UpdateDataDuringUpdate();
  virtual uchar Upload(CFile* file);
  virtual uchar Download();
  virtual void Delete(uchar flag);
  virtual uchar DeleteDeviceItem();
  virtual void Rename(std::string name);
  virtual std::string GetMenuItemText(unsigned short index);
  virtual unsigned short GetMenuItemFlags(unsigned short index, uchar fromEditor);
  virtual short GetDefaultMenuItem();
  virtual std::string GetDataHeaders(unsigned short column);
  virtual std::string GetDataString(unsigned short column);
  virtual uchar OnMenuCommand(unsigned short index);
  virtual void BroadcastMessageToChildren(CInternalMsg* msg);
  virtual void BroadcastMessage(CInternalMsg* msg);
  virtual uchar OnBroadcastMessage(CInternalMsg* msg);
  virtual void OnSelected(uchar selected);
  virtual uchar PostInit();
  virtual uchar IsFolder();
  virtual uchar IsBusy();
  virtual uint32_t GetIconID(uchar kind);
  virtual void SetModified(uchar modified);
  virtual void SetTagged(uchar tagged);
  virtual void OnTagged(uchar tagged);
  virtual void SetExistBeforeLoad(uchar existed);
  virtual void ToggleTaggedBit();
  virtual void SetSelected(uchar selected);
  virtual uchar CanDelete();
  virtual uchar CanExpand();
  virtual uchar CanUpload();
  virtual uchar HasDisclosure();
  virtual uchar CanAudition();
  virtual uchar IsConnectedDrive();
  virtual void SaveNodeAndChildrenTo(SaveToData* data, uchar createFolders);
  virtual void SaveFolder(SaveToData* data, uchar createFolders);
  virtual void SaveNodeTo(SaveToData* data);
  virtual uchar LoadDependantFiles(std::string folder);
  virtual void SetDeviceID(uchar id);
  virtual void StartAudition();
  virtual void EndAudition();
  virtual uchar CanAcceptDropType(uint32_t type);
  virtual uchar CanAcceptNodeDrop(CNode* node, eWindowDropType where);
  virtual CNode* GetDeviceNode();
  virtual uint32_t GetFileType();
  virtual int32_t QSCompareNodes(CNode* other);
  virtual void SyncDataWithDevice();
  virtual void SetName(std::string name);
  virtual const char* GetLoadFilterStr();
  // The longest name the unit keeps for this item, in characters; 0 when it sets no limit.
  // Fields where the user types the item's name hold to it.
  virtual size_t GetMaxNameLength() { return 0; }

  // ---- Fields and their accessors ----
  void Init();

  uchar GetDeviceID() const { return mDeviceID; }
  e_VelmoNodeType GetNodeType() const { return mNodeType; }
  void SetNodeType(e_VelmoNodeType type) { mNodeType = type; }
  short GetQuickSortMode() const { return mQuickSortMode; }
  void SetQuickSortMode(short mode) { mQuickSortMode = mode; }
  const std::string* GetPointerToName() const { return &mName; }
  uint32_t GetStateBits() const { return mState; }
  uint32_t GetCapabilityBits() const { return mCaps; }
  void SetCapabilityBits(uint32_t caps) { mCaps = caps; }
  void SetCapability(uint32_t bits, bool on) { mCaps = on ? (mCaps | bits) : (mCaps & ~bits); }
  uintptr_t GetTreeItem() const { return mTreeItem; }
  void SetTreeItem(uintptr_t item) { mTreeItem = item; }
  uintptr_t GetListItem() const { return mListItem; }
  void SetListItem(uintptr_t item) { mListItem = item; }
  CNode* GetChild() const { return mpChild; }
  CNode* GetSibling() const { return mpSibling; }
  void SetSibling(CNode* node) { mpSibling = node; }
  CNode* GetParent() const { return mpParent; }
  void SetParent(CNode* node) { mpParent = node; }
  void SetIconID(uint32_t id) { mIconID = id; }
  velmo::ResourceModule* GetResourceModule() const { return mpResourceModule; }

  // State bits.
  uchar IsInitialised() const { return Bit(mState, kStateInitialised); }
  void SetIntialised(uchar on) { SetBit(mState, kStateInitialised, on); }
  uchar IsExpanded() const { return Bit(mState, kStateExpanded); }
  void SetExpandFlag() { mState |= kStateExpanded; }
  uchar IsSelected() const { return Bit(mState, kStateSelected); }
  uchar IsFolderOpen() const { return Bit(mState, kStateFolderOpen); }
  uchar IsSaved() const { return Bit(mState, kStateSaved); }
  void SetSaved(uchar on) { SetBit(mState, kStateSaved, on); }
  uchar IsActiveNode() const { return Bit(mState, kStateActive); }
  uchar IsModified() const { return Bit(mState, kStateModified); }
  uchar IsTagged() const { return Bit(mState, kStateTagged); }
  uchar DidExistBeforeLoad() const { return Bit(mState, kStateExistedBeforeLoad); }

  // Capability bits (non-virtual ones; the virtual ones are above).
  uchar CanRename() const { return Bit(mCaps, kCapRename); }
  uchar CanUpdateChildren() const { return Bit(mCaps, kCapUpdateChildren); }
  uchar CanDownload() const { return Bit(mCaps, kCapDownload); }
  uchar CanUploadDir() const { return Bit(mCaps, kCapUploadDir); }
  uchar NeedsRefresh() const { return Bit(mCaps, kCapNeedsRefresh); }
  uchar CreateFoldersDuringTransfer() const { return Bit(mCaps, kCapCreateFoldersDuringTransfer); }
  uchar ShowSysIcon() const { return Bit(mCaps, kCapShowSysIcon); }
  uchar IsFolderOnConnectedDrive() const { return Bit(mCaps, kCapFolderOnConnectedDrive); }
  uchar DoSearchSubFolders() const { return Bit(mCaps, kCapSearchSubFolders); }
  uchar ShowInBrowser() const { return (mCaps & kCapHidden) ? 0 : 1; }
  void SetShowInBroswer(uchar show) { SetBit(mCaps, kCapHidden, !show); }
  uchar ShowTagModifiedIcons() const { return Bit(mCaps, kCapShowTagModifiedIcons); }
  uchar CanUpdateDuringLoadWithDeps() const { return Bit(mCaps, kCapUpdateDuringLoadWithDeps); }

  // ---- Tree operations ----
  void AddChild(CNode* child);
  void AddSibling(CNode* node);
  // Adds children at the end as AddChild does, finding the end of the chain once: a listing of
  // many entries is built in time linear in its size. Valid while nothing else changes the
  // parent's children.
  class ChildAppender {
   public:
    explicit ChildAppender(CNode* parent);
    void Add(CNode* child);

   private:
    CNode* mParent;
    CNode* mTail = nullptr;
  };
  static CNode* GetNodeAndDelink(CNode** head, std::string name);
  CNode* GetChildItemByName(std::string name);
  static CNode* FindFirstNode(e_VelmoNodeType type, CNode* start);
  std::string GetNodePath();

  void InitialiseAllNewNodes();
  static void InitialiseNewNode(CNode* node, uchar withSiblings);

  // Calls into the application through the hub; each does nothing while there is no hub.
  static void TreeChanged();
  void RefreshView();
  void InformUISelectNode();
  static void CallbackNodeDeleted(CNode* node);
  // True when Esc is down or was pressed since it was last asked (asked of the application):
  // the one way the whole program asks it.
  static bool EscapePressed();
  // Tells the application that the file `path` of a transfer of `node` (to or from the
  // computer) did not go through: it shows one summary per batch, or names the file in the box
  // of the node's unit when that unit was lost.
  static void ReportTransferFailure(CNode* node, const std::string& path);

  void SetActiveNode(uchar active);
  void Refresh();
  void ClearSelectedSiblings();
  uchar HasMoreThanOneSelectedSibling();
  void DoBatchRename();

  void WarnUser(std::string text, uchar flag);
  void AttachUICallback(VelmoUICallback callback, void* context);
  VelmoUICallback GetUICallback() const { return mpUICallback; }
  void* GetUICallbackContext() const { return mpUIContext; }
  void Dump(unsigned short depth);
  void SetChecksumState(uchar on);

  // The shared menu and column texts (empty text for an index beyond the table).
  static std::string GetSharedText(unsigned index);
  static const char* const sNodeText[eNodeTextCount];

  static CHub* mpHub;              // the one hub
  static unsigned long nodeCount;  // number of live nodes

 protected:
  static uchar Bit(uint32_t v, uint32_t bit) {
    // Bits up to 7 come back as their own value; higher bits as 1.
    return (v & bit) ? (bit <= 0x80 ? uchar(bit) : uchar(1)) : uchar(0);
  }
  static void SetBit(uint32_t& v, uint32_t bit, bool on) { v = on ? (v | bit) : (v & ~bit); }
  // Raises the hub's callback when a hub exists; answers 0 otherwise.
  static uint32_t Callback(e_VelmoAppCallBackMsg code, void* arg);

  static CNode* pLastActive;  // the node last made active

  // Fields, in this order.
  VelmoUICallback mpUICallback = nullptr;
  void* mpUIContext = nullptr;
  uchar mDeviceID = 0;
  e_VelmoNodeType mNodeType = eNodeNone;
  short mQuickSortMode = -1;
  std::string mName;
  uint32_t mState = 0;
  uint32_t mCaps = 0;
  uintptr_t mTreeItem = kNoItem;
  uintptr_t mListItem = kNoItem;
  CNode* mpChild = nullptr;
  CNode* mpSibling = nullptr;
  CNode* mpParent = nullptr;
  uint32_t mIconID = kDefaultIconID;
  velmo::ResourceModule* mpResourceModule = nullptr;
};
