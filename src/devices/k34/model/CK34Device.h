#pragma once
// The older family's device node: one object per attached unit (or demo unit) under the hub.
// It owns the unit's USB link, dialog service, preferences, effects-board model and the
// creators of its device-level editor windows; it runs the start-up exchange, the change
// polling, the context menu and the translation of the unit's error codes. The same class is
// the base of every memory folder and item of the family: those are built with the item
// constructor, own nothing of the above and reach the unit through their master device.
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "devices/common/model/ItemMenu.h"
#include "framework/CBaseDevice.h"
#include "protocol/CK34LinkOwner.h"
#include "protocol/CNorvQ7750SysEx.h"

namespace velmo {
class ResourceModule;
}

namespace VELMO_NS {

class CUSBConnect;
class CK34OSConnect;
class CK34Prefs;
class CMF60;
class CProgram;
class CFrontPanelCreator;
class CMetersCreator;
class CEffectsEditorCreator;
class CFrontPanelWindow;
class CMetersWindow;
class CEffectsEditorWindow;
class CK34Device;
class CVOTAProgramFile;
class CSampleCellFile;

// Remembers the last unit error of a transfer and turns it into one warning at the next idle.
class CTransferErrorReporter {
 public:
  explicit CTransferErrorReporter(CK34Device* device) : mpDevice(device) {}
  void SetError(uint16_t code) { mError = code; }
  uint16_t GetError() const { return mError; }
  // Warns about the stored code when it is one the user must hear of, then forgets it.
  void Report();

 private:
  CK34Device* mpDevice;
  uint16_t mError = 0;
};

// One keygroup of an imported instrument: the sample of its first zone and its key.
struct SInstrumentEntry {
  std::string sampleName;
  int key = 60;
};

class CK34Device : public CK34LinkOwner {
 public:
  // Most keygroups a program of the unit holds.
  static constexpr size_t kMaxKeygroups = 99;
  static CNorvQ7750SysEx mSysExBuilder;
  static constexpr float REQUIRED_OS = 2.10f;
  static constexpr char REQUIRED_OS_SUBVERSION = 'A';

  // Icons.
  static constexpr uint32_t kIconDevice = 10006;
  static constexpr uint32_t kIconDeviceLocked = 10037;
  // Change bits of the unit's status word.
  enum : uint32_t {
    kChangeMultis = 0x01,
    kChangePrograms = 0x02,
    kChangeSamples = 0x04,
    kChangeScenes = 0x08,
    kChangeMidiFiles = 0x10,
    kChangeSetLists = 0x20,
    kChangeRestarted = 0x1000,
    kChangeDisks = 0x10000,
    kChangeNotification = 0x01000000,
  };

  // The unit (NewDevice passes 1): creates the link, the dialog service, the preferences and
  // the transfer error reporter.
  explicit CK34Device(unsigned char unit);
  // A folder or item of the unit `master`.
  explicit CK34Device(CK34Device* master);
  CK34Device();
  ~CK34Device() override;
  // A new name (the unit reported another one) reaches the titles of the device's editors.
  void SetName(std::string name) override;

  // The text of a unit error code ("Unknown error" outside the table).
  static std::string ErrorText(uint16_t code);

  // ---- CNode overrides ----
  void SendIOMessage(CVelmoMsg* msg, uint32_t param) override;
  CNode* RouteMessage(CVelmoMsg* msg) override;
  uchar Expand(uchar expand) override;
  uchar OnMessage(CVelmoMsg* msg) override;
  uchar LoadFile(VelmoDownloadData* data, uchar refresh, uchar flag) override;
  uchar Upload(CFile* file) override;
  void Rename(std::string name) override;
  std::string GetMenuItemText(unsigned short index) override;
  unsigned short GetMenuItemFlags(unsigned short index, uchar fromEditor) override;
  std::string GetDataHeaders(unsigned short column) override;
  std::string GetDataString(unsigned short column) override;
  uchar OnMenuCommand(unsigned short index) override;
  uchar OnBroadcastMessage(CInternalMsg* msg) override;
  uchar PostInit() override;
  uchar IsBusy() override;
  void SetDeviceID(uchar id) override;
  CNode* GetDeviceNode() override;
  uint32_t GetFileType() override;
  // ---- CBaseDevice overrides ----
  void SendMessage(CVelmoMsg* msg) override;
  void OnIdle() override;
  void OnTimer(unsigned short id) override;
  unsigned short GetFreeMem(e_MemType type) override;
  // ---- Reply handlers, after the framework's slots ----
  virtual uchar OnReply(CVelmoMsg* msg);
  virtual uchar OnDone(CVelmoMsg* msg);
  virtual uchar OnError(CVelmoMsg* msg);
  virtual uchar OnOK(CVelmoMsg* msg);

  // ---- Fields ----
  CK34Device* GetMaster() const { return mpMasterDevice; }
  CUSBConnect* GetUSBConnect() const override { return mpUSBConnect.get(); }
  CK34OSConnect* GetK34OSConnect() const;
  // The editor windows' creators, for the code above the model that knows their classes.
  template <class Creator = CFrontPanelCreator>
  Creator* GetFrontPanel() const {
    return static_cast<Creator*>(mpFrontPanelCreator.get());
  }
  template <class Creator = CMetersCreator>
  Creator* GetMeters() const {
    return static_cast<Creator*>(mpMetersCreator.get());
  }
  template <class Creator = CEffectsEditorCreator>
  Creator* GetEffectsEditor() const {
    return static_cast<Creator*>(mpEffectsEditorCreator.get());
  }
  CK34Prefs* GetPrefs() const { return mpPrefs.get(); }
  CMF60* GetMF60() const { return mpMF60.get(); }
  CTransferErrorReporter* GetErrorReporter() const { return mpErrorReporter.get(); }
  bool HasErrorReporter() const override { return mpErrorReporter != nullptr; }
  void SetIsBusy(uchar busy) { mBusy = busy; }
  void SetDemoMode(uchar demo) override { mDemoMode = demo; }
  uchar IsDemoMode() const override { return mDemoMode; }
  uchar IsDoingStillAlive() const { return mDoingStillAlive; }
  uchar IsPanelLocked() const { return mPanelLocked; }
  uint8_t GetModel() const { return mModel; }
  float GetSamplerOSVersion(unsigned char& subVersion) const {
    subVersion = mOSSubVersion;
    return mOSVersion;
  }
  uchar DoProgramEditorsAutoActivate();
  uchar DoMultiEditorsAutoActivate();
  CNode* GetCurrentDisk() const { return mpCurrentDisk; }
  void SetCurrentDisk(CNode* disk) { mpCurrentDisk = disk; }
  CNode* GetCurrentDiskFolder() const { return mpCurrentDiskFolder; }
  void SetCurrentDiskFolder(CNode* folder) { mpCurrentDiskFolder = folder; }
  uint32_t GetRefreshAccumulator() const { return mRefreshAccumulator; }

  // Program theme (the program editor's pictures); the device keeps the module alive.
  void SetProgramThemeResource(std::shared_ptr<velmo::ResourceModule> module);
  velmo::ResourceModule* GetProgramThemeResource() const { return mpProgramTheme.get(); }
  std::shared_ptr<velmo::ResourceModule> GetProgramThemeModule() const { return mpProgramTheme; }
  void SetProgramThemeName(std::string name) { mProgramThemeName = std::move(name); }
  std::string GetProgramThemeName() const { return mProgramThemeName; }
  // Panel theme: installs the module (CBaseDevice::SetThemeResource) and keeps it alive.
  void InstallPanelTheme(std::shared_ptr<velmo::ResourceModule> module);
  std::shared_ptr<velmo::ResourceModule> GetPanelThemeModule() const { return mpPanelTheme; }

  // ---- Operations ----
  uchar CheckRefresh();
  uchar CheckForNewItem();
  // Loads into memory a file that an item just loaded names (a program's sample, a multi's
  // program), from the item's folder of the computer. A failure of that file is reported as
  // that file's, also when its transfer broke off: the item that named it is in all the same.
  uchar LoadDependantFile(VelmoDownloadData* data);
  // Reads the unit's current multi and program. A caller that has just read the unit's play
  // mode passes it (-1: not known), so that it is not asked for again.
  void CheckCurrents(int knownPlayMode = -1);
  void RefreshMemoryFolders();
  void DoScanDisks();
  CNode* ExtractDiskList();
  static CNode* ExtractDiskByHandle(uint16_t handle, CNode*& list);
  void UpdateDiskList();
  int GetPlayMode();
  uchar SetPlayMode(unsigned mode);
  uchar CheckProgramExists(const std::string& name);
  void ReadPrefs();
  void WritePrefs();
  void DoPrefs();
  void SyncMF60Editor(CNode* multi);
  // Shows the effects editor for the multi when the unit has the effects board.
  void ShowEffectsEditor(CNode* multi);
  // Plays (velocity above 0) or stops (velocity 0) a note on the program through the unit's
  // current multi, or on the program alone when no multi is current.
  void AuditionProgramInCurrentMulti(CProgram* program, uint8_t note, uint8_t velocity);
  // Deletes this item and its selected siblings on the unit, in list order, until Esc. The
  // selection is taken before anything goes, because deleting renumbers the following items.
  void DeleteThisAndSelectedSiblings();

  // Programs made from other programs' files (the file readers call these). Both ask before
  // replacing a program of the same name. The program-file import creates the program with
  // `keygroups` keygroups and hands the new program node to `takeData`; the instrument import
  // creates one keygroup per entry (at most 99) and sets each keygroup's sample and key; a
  // file of more keygroups than a program can have is told in a box once the program is made.
  // False when nothing was created.
  bool CreateProgramFromVOTA(const std::string& name, unsigned keygroups,
                             const std::function<void(CNode* program)>& takeData);
  // `inFile`: the keygroups the file holds, when the reader kept fewer entries than that.
  bool CreateProgramFromINS(const std::string& name, const std::vector<SInstrumentEntry>& entries, size_t inFile = 0);
  // The same from read files, named after the file; nothing for a file that was not read.
  bool CreateProgramFromVOTAFile(const CVOTAProgramFile* file) override;
  bool CreateProgramFromINSFile(const CSampleCellFile* file) override;

 private:
  // Tells the user that program `name` was made with fewer keygroups than its file's `inFile`.
  void TellKeygroupsLeftOut(const std::string& name, size_t inFile);

 protected:
  // The device's menu (its folders and items have menus of their own).
  static const ItemMenuLine<CK34Device> kMenu[];

  void InitIdentity();
  // A request through the master: builds with `build` into a message of `size` bytes and
  // sends it; false when the builder refused or nothing could be sent.
  template <typename F>
  bool Request(CVelmoMsg& msg, F build);
  // The folder of that node type under the master's memory root (null when none).
  CNode* FindMemoryFolder(e_VelmoNodeType type);
  // Replaces an existing program of that name (after asking) and creates the new one.
  bool CreateNamedProgram(const std::string& name, unsigned keygroups);

  // Fields after CBaseDevice's, in order.
  std::shared_ptr<velmo::ResourceModule> mpProgramTheme;
  std::string mProgramThemeName;
  CK34Device* mpMasterDevice = nullptr;
  CNode* mpCurrentDiskFolder = nullptr;
  CNode* mpCurrentDisk = nullptr;
  std::unique_ptr<CTransferErrorReporter> mpErrorReporter;
  uint8_t mModel = 0;
  uint8_t mOSSubVersion = 0;
  float mOSVersion = 0.0f;
  std::string mPendingName;
  std::unique_ptr<CMF60> mpMF60;
  std::unique_ptr<CK34Prefs> mpPrefs;
  std::unique_ptr<CUSBConnect> mpUSBConnect;
  std::unique_ptr<CK34OSConnect> mpK34OSConnect;
  std::unique_ptr<CFrontPanelWindow> mpFrontPanelCreator;
  std::unique_ptr<CMetersWindow> mpMetersCreator;
  std::unique_ptr<CEffectsEditorWindow> mpEffectsEditorCreator;
  uint32_t mRefreshAccumulator = 0;
  uchar mNotificationPending = 0;
  uchar mDemoMode = 0;
  uchar mDoingStillAlive = 0;
  uchar mBusy = 0;
  uchar mPanelLocked = 0;
  std::shared_ptr<velmo::ResourceModule> mpPanelTheme;
  // While the current items are read (master only): the play mode read once for both folders.
  int* mpPlayModeMemo = nullptr;
};

}  // namespace VELMO_NS
