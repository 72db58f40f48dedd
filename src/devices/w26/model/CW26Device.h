#pragma once
// The browser node of one attached newer-family sampler, and the object through which every
// other node of that sampler reaches it: it owns the unit's link, the dialog and file-name
// service, the preference table and the editor launchers, runs the start-up handshake with
// the unit, dispatches replies by their status byte, and on its first expansion creates the
// "Memory" node.
//
// Every request a device operation sends is a CW26Msg from the master device (whose link
// carries it) to the device itself; the status the message holds after Send is the unit's
// reply status ('R', 'D', 'E', 'O') or 0 when nothing came back.
#include <cstdint>
#include <memory>
#include <string>

#include "protocol/CW26Msg.h"
#include "protocol/CW26SysEx.h"
#include "devices/common/model/ItemMenu.h"
#include "framework/CBaseDevice.h"

class CVelmoMsg;
class CInternalMsg;

namespace VELMO_NS {

class CUSBConnect;
class CK34OSConnect;
class CK34Prefs;
class CFolderNode;
class CFrontPanelCreator;
class CPadEditorCreator;
class CFrontPanelWindow;
class CPadEditorWindow;
class CPad;
class CExtDrive;
class CExtFolder;
class CMulti;
class CProgram;
class CTransferErrorReporter;
class CVOTAProgramFile;
class CSampleCellFile;

class CW26Device : public CBaseDevice, public CW26ErrorReceiver {
 public:
  // Lowest operating-system versions accepted: the family's own models, and model 2.
  static const float REQUIRED_W26_OS;
  static const float REQUIRED_RVT_OS;
  // Models as the unit reports them.
  enum : uchar { kModelW2 = 0, kModelW6 = 1, kModelRVT7740 = 2, kModelCount = 3 };
  // Icons of the device node.
  enum : uint32_t { kIconW2 = 10, kIconW6 = 20039, kIconRVT = 20006, kIconLocked = 20037 };

  static CW26SysEx mW26SysExBuilder;

  // The unit device (what NewDevice makes): its own master, with a link, a service object
  // and an error reporter. The argument is not used.
  explicit CW26Device(unsigned char unit);
  // A device that uses the master's link and services.
  explicit CW26Device(CW26Device* master);
  // A plain base object: no master, no link.
  CW26Device();
  ~CW26Device() override;
  // A new name (the unit reported another one) reaches the titles of the device's editors.
  void SetName(std::string name) override;
  CW26Device(const CW26Device&) = delete;
  CW26Device& operator=(const CW26Device&) = delete;

  void Init();

  // ---- CNode ----
  void SendIOMessage(CVelmoMsg* msg, uint32_t param) override;
  CNode* RouteMessage(CVelmoMsg* msg) override;
  uchar Expand(uchar expand) override;
  uchar OnMessage(CVelmoMsg* msg) override;
  uchar LoadFile(VelmoDownloadData* data, uchar loadDependants, uchar flag) override;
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
  uchar CanAcceptDropType(uint32_t type) override;
  CNode* GetDeviceNode() override { return this; }
  uint32_t GetFileType() override;

  // ---- CBaseDevice ----
  void SendMessage(CVelmoMsg* msg) override;
  void OnIdle() override;
  void OnTimer(unsigned short id) override;
  unsigned short GetFreeMem(e_MemType type) override;

  // ---- Own virtual operations ----
  virtual uchar OnReply(CVelmoMsg* msg);
  virtual uchar OnDone(CVelmoMsg* msg);
  uchar OnError(CW26Msg* msg) override;
  virtual uchar OnError(CVelmoMsg* msg);
  virtual uchar OnOK(CVelmoMsg* msg);

  // ---- Members ----
  CW26Device* GetMaster() const { return mpMaster; }
  CUSBConnect* GetUSBConnect() const { return mpUSBConnect.get(); }
  CK34OSConnect* GetK34OSConnect() const;
  CK34Prefs* GetPrefs() const { return mpPrefs.get(); }
  // The editor windows' creators, for the code above the model that knows their classes.
  template <class Creator = CFrontPanelCreator>
  Creator* GetFrontPanel() const {
    return static_cast<Creator*>(mpFrontPanel.get());
  }
  template <class Creator = CPadEditorCreator>
  Creator* GetPadEditor() const {
    return static_cast<Creator*>(mpPadEditor.get());
  }
  uchar GetModel() const { return mModel; }
  float GetOSVersion() const { return mOSVersion; }
  uchar GetOSRevision() const { return mOSRevision; }
  bool IsRVT7740() const { return mModel == kModelRVT7740; }
  void SetDemoMode(uchar on);
  uchar IsDemoMode() const { return mDemoMode; }
  uchar IsDoingStillAlive() const { return mStillAlive; }
  void SetIsBusy(uchar busy) { mBusy = busy; }
  uchar IsFrontPanelLocked() const { return mFrontPanelLocked; }
  void SendMIDIMessage(CVelmoMsg* msg);
  uchar DoProgramEditorsAutoActivate() const;
  uchar DoMultiEditorsAutoActivate() const;
  CFolderNode* GetMultisFolder() const { return mpMultisFolder; }
  // The first memory folder of that node type below the master's first child; null when none.
  CFolderNode* GetFolderNodeFromType(e_VelmoNodeType type);
  // Kinds of item the link reports after a file went into memory.
  enum eMemItemType : uchar {
    eMemItemNone = 0,
    eMemItemSample = 1,
    eMemItemProgram = 2,
    eMemItemMulti = 3,
    eMemItemMidiFile = 4
  };
  // The memory folder that holds items of that kind; null for other kinds or when absent.
  CFolderNode* GetFolderNodeFromItemType(uchar kind);
  // Whether the folder of an item node type (or a folder type itself) holds an item of
  // exactly that name; 0 when there is no such folder.
  uchar IsItemInMemory(std::string name, e_VelmoNodeType type);
  // The name, or "?" and the name when the unit's memory has no such item.
  std::string GetItemDisplayString(std::string name, e_VelmoNodeType type);
  uchar CheckProgramExists(std::string name);
  // The current multi plays the program; without one the program plays alone.
  void AuditionProgramInCurrentMulti(CProgram* program, uchar a, uchar b);
  // A new, empty keygroup program named after a program file of another format that was read
  // successfully, with the file's keygroup count; a program of that name is deleted first when
  // the user agrees to overwrite it. The file's keygroup and sample data is not sent. True
  // when the unit made the program.
  bool CreateProgramFromVOTAFile(const CVOTAProgramFile* file);
  bool CreateProgramFromINSFile(const CSampleCellFile* file);
  CPad* GetDefaultPad() const { return mpDefaultPad.get(); }
  CPad* GetChromaticPad() const { return mpChromaticPad.get(); }

  // Themes. The panel theme is the device's theme (CBaseDevice::SetThemeResource, which
  // broadcasts the change); the device keeps the pack alive while it uses it.
  void InstallPanelTheme(std::shared_ptr<velmo::ResourceModule> module);
  std::shared_ptr<velmo::ResourceModule> GetPanelThemeModule() const { return mpPanelTheme; }
  // The program theme (pictures of the program, sample and pad editors): installed, then the
  // change is broadcast to the device's nodes (internal message 5).
  void SetProgramThemeResource(std::shared_ptr<velmo::ResourceModule> module);
  velmo::ResourceModule* GetProgramThemeResource() const { return mpProgramTheme.get(); }
  std::shared_ptr<velmo::ResourceModule> GetProgramThemeModule() const { return mpProgramTheme; }
  void SetProgramThemeName(std::string name) { mProgramThemeName = std::move(name); }
  std::string GetProgramThemeName() const { return mProgramThemeName; }

  // Pads of the pad-based model. On the other models every one of these does nothing and
  // answers 0 or null.
  CPad* GetCurrentPad() const;
  // A program's own map (when the program became the unit's current item), or null for the
  // device-wide map of the unit's pad mode, which is read again from the unit.
  void SetCurrentPad(CPad* pad);
  uint32_t GetPadMode() const { return IsRVT7740() ? mPadMode : 0; }
  // 1 (default map) or 2 (chromatic map); 1 when the unit took it.
  uchar SetPadMode(uint32_t mode);
  void SyncPadMode();
  void SyncPadSensitivity();
  uchar GetPadSens(uchar pad) const;
  // True for a pad 0..15 and a sensitivity 0..100 (also when the unit refused them).
  uchar SetPadSens(uchar pad, uchar sensitivity);
  uchar GetPadMIDIChan() const { return IsRVT7740() ? mPadMIDIChan : 0; }
  // The channel is clamped to 1..16; 1 when the unit took it.
  uchar SetPadMIDIChan(uchar channel);
  void SyncPadMIDIChan();
  void SyncPadExtraData();
  void UpdatePadEditor(uchar reload);
  // A program going away: its own map stops being the current one.
  void CheckPadValid(CProgram* program);
  // A map being deleted: when it is still the current one the default map takes its place
  // (nothing is read from the unit), so the device never keeps a map that is gone.
  void ForgetPad(CPad* pad);
  // A pad setting as the unit sends it: bytes and signed bytes their byte, 16-bit values the
  // 16-bit value, 28- and 32-bit values the whole word, anything else 0.
  static uint32_t PadSettingValue(const SW26Value& value);

  // Preferences: read from the profile (and applied), written, applied.
  void ReadPrefs();
  void WritePrefs();
  void DoPrefs();

  // Polling: one poll of the unit (1 when memory folders were flagged for a re-read), and
  // the re-read of the flagged folders on idle.
  uchar CheckRefresh();
  void RefreshMemoryFolders();
  uint32_t GetPendingChanges() const { return mPendingChanges; }
  uchar IsNotificationPending() const { return mNotificationPending; }
  CTransferErrorReporter* GetErrorReporter() const { return mpErrorReporter.get(); }

  // Current items and the display sync.
  void CheckCurrents();
  void SetLCDItemSync(uchar on);

  // Disks: the unit's drives below the memory node.
  void DoScanDisks();
  void UpdateDiskList();
  // Unlinks the run of drive nodes from the device's children and answers its first node
  // (the drives stay linked to each other); null when the device has no drive.
  CExtDrive* ExtractDiskList();
  // Unlinks the drive with that handle from the list (moving the head when it was first) and
  // answers it on its own; null when the list has none.
  static CExtDrive* ExtractDiskByHandle(unsigned short handle, CExtDrive** list);
  // The folder open on the unit, the drive selected on the unit, and the drive active in the
  // browser (null when none); the disk nodes set them and clear them when they go.
  CExtFolder* GetCurrentDiskFolder() const { return mpCurrentDiskFolder; }
  void SetCurrentDiskFolder(CExtFolder* folder) { mpCurrentDiskFolder = folder; }
  CExtDrive* GetSelectedDrive() const { return mpSelectedDrive; }
  void SetSelectedDrive(CExtDrive* drive) { mpSelectedDrive = drive; }
  CExtDrive* GetActiveDrive() const { return mpActiveDrive; }
  void SetActiveDrive(CExtDrive* drive) { mpActiveDrive = drive; }

  // Multis of this family have no effects editor: both do nothing.
  void ShowEffectsEditor(CMulti* multi);
  void SyncEffectsEditor(CMulti* multi);

  // The name of a model byte: the shared table's entry, or a text that says which byte it
  // was when the unit reported a model this program does not know.
  static std::string ModelName(uchar model);

 protected:
  // A request from the master to `target` (this device when null), built by the caller into
  // the message; sends it and answers the reply status.
  uchar SendRequest(CW26Msg& msg, uint32_t length);
  // The icon of the device node for its model and lock.
  void ChooseIcon();
  void ToggleFrontPanelLock();

  // Fields, in this order.
  std::shared_ptr<velmo::ResourceModule> mpProgramTheme;
  std::string mProgramThemeName;
  CW26Device* mpMaster = nullptr;
  CExtDrive* mpActiveDrive = nullptr;
  std::unique_ptr<CTransferErrorReporter> mpErrorReporter;  // made by the error reporting
  // The last error reply's text was noted as the reason of a failing transfer (its code, and
  // how many reasons had been shown then).
  bool mRefusalNoted = false;
  int32_t mRefusalCode = 0;
  uint32_t mRefusalsTakenBefore = 0;
  uchar mPadSens[16] = {};
  uchar mPadMIDIChan = 1;
  CPad* mpCurrentPad = nullptr;
  std::unique_ptr<CPad> mpDefaultPad;
  std::unique_ptr<CPad> mpChromaticPad;
  uint32_t mPadMode = 2;
  uchar mModel = 0;
  uchar mOSRevision = 0;
  float mOSVersion = 100.0f;
  std::unique_ptr<CK34Prefs> mpPrefs;
  CFolderNode* mpMultisFolder = nullptr;
  std::unique_ptr<CUSBConnect> mpUSBConnect;
  std::unique_ptr<CK34OSConnect> mpK34OSConnect;
  std::unique_ptr<CFrontPanelWindow> mpFrontPanel;
  std::unique_ptr<CPadEditorWindow> mpPadEditor;
  uint32_t mPendingChanges = 0;
  uchar mNotificationPending = 0;
  uchar mDemoMode = 0;
  uchar mStillAlive = 0;
  uchar mBusy = 0;
  uchar mFrontPanelLocked = 0;
  std::shared_ptr<velmo::ResourceModule> mpPanelTheme;
  CExtFolder* mpCurrentDiskFolder = nullptr;
  CExtDrive* mpSelectedDrive = nullptr;

 private:
  static const ItemMenuLine<CW26Device> kMenu[];
  static unsigned short TickedWhilePanelShows(CW26Device& device, bool fromEditor);

  enum class eImport { kCreated, kDeclined, kFailed };
  // Makes the program of `keygroups` keygroups for a file that holds `inFile`; when fewer are
  // made than the file holds, the user is told which were left out.
  eImport CreateProgramFromFile(const std::string& path, unsigned keygroups, size_t inFile);
  // Reads a ".qxp" or ".ins" file and makes its program; a file that cannot be read is
  // named in a warning and changes nothing on the unit.
  uchar ImportProgramFile(VelmoDownloadData* data, bool vota);
  // A pad setting request from the master; the reply status, and the first value when asked
  // for and one came.
  template <class Build>
  uchar PadRequest(Build build, uint32_t* value);
};

}  // namespace VELMO_NS
