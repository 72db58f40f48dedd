#pragma once
// CMainFrame: the program's main window and the application side of the node framework. It
// makes the hub (which loads the device plug-ins through this frame), answers every callback
// of the hub, carries out the framework's requests to the user interface (COSHost: boxes,
// status text, progress, timers), runs the idle work and the timers that drive every device,
// carries out drops onto the browser, and decides whether the program may close.
//
// Life: the constructor makes the options and the hub (plug-ins load here; a fatal error is
// left in COSConnect::GetFatalExitCode()), Create() builds the window and enumerates the
// devices, the destructor deletes the hub and with it every device and node.
#include <QElapsedTimer>
#include <QMainWindow>
#include <QPointer>
#include <cstdint>
#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "framework/COSHost.h"
#include "app/CHubListView.h"
#include "app/CVelmoTreeView.h"
#include "framework/VelmoTypes.h"

class CVelmoException;
class CHub;
class CNode;
class CAboutDlg;
class CHubListView;
class CIdleDispatcher;
class CMainStatusBar;
class CNodeFinder;
class CSampleFileWatcher;
class COptionsList;
class QAction;
class QMenu;
class QProgressBar;
class QSplitter;
class QTimer;
class QToolBar;

class CMainFrame : public QMainWindow, public COSHost {
  Q_OBJECT
 public:
  // Command ids of the menu, the toolbar and the keys.
  enum Command : int {
    kCmdFreeMem = 32771,
    kCmdViewStyle = 32779,
    kCmdFileWatch = 32783,
    kCmdDeleteCache = 32784,
    kCmdUpdateNode = 32799,
    kCmdFrontPanel = 32800,
    kCmdEditorList = 32801,
    kCmdOptions = 32805,
    kCmdSearch = 32812,
    kCmdWeb = 32814,
    kCmdMeters = 32815,
    kCmdUp = 32817,
    kCmdBack = 32818,
    kCmdEditLabel = 32824,
    kCmdChooseEditor = 32826,
    kCmdAbout = 57664,
    kCmdExit = 57665,
    kCmdNextPane = 57680,
    kCmdPrevPane = 57681,
    kCmdToolbar = 59392,
    kCmdStatusBar = 59393,
  };
  static constexpr uint16_t kStatusTimer = 1000;
  // The number plug-in editors compare a drop's format with (the hub's disk-drag format).
  static uint32_t idDiskDrag;

  // When the device plug-ins are loaded: as the frame is made (a load that fails is fatal
  // there), or by StartDevices, once the window is on screen.
  enum class PluginLoad { AtConstruction, WithDevices };
  explicit CMainFrame(QWidget* parent = nullptr, PluginLoad pluginLoad = PluginLoad::AtConstruction);
  ~CMainFrame() override;
  CMainFrame(const CMainFrame&) = delete;
  CMainFrame& operator=(const CMainFrame&) = delete;

  // The frame of this process (null when none).
  static CMainFrame* Instance();

  // Builds the window: upload cache, toolbar, status bar, the browser views, the splash, the
  // device enumeration, the control library. False when a part of the window cannot be made.
  bool Create();
  // Enumerates the plug-ins' units into the tree, once: Create leaves it to the first idle
  // pass after the window's first paint (or kStartDevicesLatestMs after the event loop
  // first ran). Loads the plug-ins first when the frame was made with PluginLoad::WithDevices;
  // a plug-in that fails to load, or whose Init fails, ends the program as a fatal error and
  // no unit is enumerated.
  void StartDevices();
  bool DevicesStarted() const { return mDevicesStarted; }
  // Runs `hook` once, at the idle pass after the tree was painted with the units, before the
  // editors' warm-ups begin (the start-up bench ends there).
  void OnUnitsShown(std::function<void()> hook) { mUnitsShownHook = std::move(hook); }
  // The editors' fonts and pictures wait for the idle pass after the tree's paint with the
  // units.
  bool WarmUpsDue() const { return mWarmUpsDue; }
  static constexpr int kStartDevicesLatestMs = 1000;
  // The start-up's changes to the profile go out this long after the units came into the tree.
  static constexpr int kStartupWriteDelayMs = 1000;
  // How long the editors' warm-ups wait at most for the tree's paint with the units.
  static constexpr int kTreePaintWaitMs = 100;

  // ---- The hub's application callback ----
  static uint32_t OnHubCallback(e_VelmoAppCallBackMsg code, void* arg, void* context);
  uint32_t HandleCallback(e_VelmoAppCallBackMsg code, void* arg);

  // ---- Run time ----
  // One idle pass (count 0 and 1 as the dispatcher calls it).
  void DoIdle(int count = 0);
  // Enables and checks the commands and fills the free-memory pane.
  void UpdateCommandUI();
  void OnTimer(uint16_t id);
  void OnCommand(int id);
  bool IsCommandEnabled(int id) const;
  bool IsCommandChecked(int id) const;
  QAction* Action(int id) const;

  // Drops onto the browser, carried out later on the user-interface thread.
  void QueueFileDrop(const PendingFileDrop& drop);
  void QueueNodeDrop(const PendingNodeDrop& drop);
  void TransferDroppedFiles();
  // A file of a drop (or of "Load from PC ...") whose load threw: counted in the failure
  // summary with its reason.
  void NoteDropFailure(const std::string& path, CNode* target, const CVelmoException& e);
  void NoteDropFailure(const std::string& path, CNode* target, const std::string& reason);
  // Whether a batch of loads ends before its next file: a failure that stops the rest (a unit
  // that refused a file, "Abort" at an overwrite question) has set the abort flag. The files
  // left are then not sent, which the failure summary says.
  bool BatchStopped();
  // A batch stopped by its unit's loss: the file or folder at `path`, which it had not come to,
  // is named in that unit's box file by file (a folder's files at any depth), as a save names
  // the files it did not try. Nothing is noted when the batch stopped for another reason.
  void NoteNotTried(CNode* node, const std::string& path);
  // A dropped folder into a node: 0 not a folder, 1 handled, -1 refused by the node.
  int TransferFolder(const std::string& folder, CNode* node, VelmoDownloadData& record, std::string& recordPath);
  void HandleNodeDrops();
  // The sample editor changed a watched file: asks, and sends it back to its sampler: the device
  // node it was handed out for while that node lives (renamed or not), else the one attached
  // unit of the recorded name and family, or the device of that ID when no name was recorded.
  void OnWatchedFileChanged(const std::string& path, unsigned char deviceID, const std::string& deviceName = {},
                            const void* device = nullptr, uint32_t deviceFamily = 0);

  void ApplyOption(int index, unsigned char value);
  void ClearUploadCache();
  void ShowAboutPopup();
  // Closes the popup, or keeps the start-up splash from showing when it has not yet.
  void CloseAboutPopup();
  CAboutDlg* AboutPopup() const { return mAbout; }
  // Toggles the sample-file watcher setting (command 32783).
  void ToggleFileWatch();

  // Four-character type code of a file name: its last four characters upper-cased, the first
  // of them the most significant byte; a shorter name is padded with zero bytes in front.
  static uint32_t TypeCodeOfName(const std::string& path);
  // The first node from `start` up through its parents that accepts the type code.
  static CNode* FindDropTarget(CNode* start, uint32_t code);
  // Files (not folders) inside a folder at any depth, symbolic links to folders not followed.
  static uint32_t CountFiles(const std::string& folder);

  // ---- COSHost ----
  bool HasFocusWindow() override;
  void SetDropWindow(QWidget* window) override { mDropWindow = window; }
  // The window a box asking or warning about the current operation belongs to.
  QWidget* FocusWindow();
  void MessageBox(BoxOwner owner, const std::string& caption, const std::string& text, BoxIcon icon) override;
  // Waits for the end of the operation: the box then names the files that failed with the unit.
  void UnitLostBox(const CNode* device, const std::string& caption, const std::string& text) override;
  bool OkCancelBox(const std::string& caption, const std::string& text, BoxIcon icon) override;
  int OverwriteDialog(const std::string& text) override;
  int AlreadyInPoolDialog() override;
  bool BatchRenameDialog(std::string* name, size_t maxChars) override;
  void SetStatusText(const std::string& text) override;
  // The "Choose Sample Editor" dialog; the path chosen is stored, "" when none was.
  std::string ChooseSampleEditor() override;
  void ShowProgress(unsigned short percent, const std::string* text) override;
  void StartTimer(uint16_t id, uint32_t periodMs) override;
  void SetBusyCursor(bool busy) override;
  bool HasWatcher() override;
  void WatcherStop() override;
  void WatcherStart() override;
  void WatcherAddFile(const std::string& path, unsigned char deviceID) override;
  void WatcherRemoveFile(const std::string& path) override;
  std::string UploadCacheDir() override;
  void QuitApplication(int exitCode) override;

  // ---- State, for the application object and the tests ----
  CHub* Hub() const { return mHub; }
  CVelmoTreeView* TreeView() const { return mTree; }
  CHubListView* ListView() const { return mList; }
  CMainStatusBar* StatusBar() const { return mStatus; }
  QToolBar* ToolBar() const { return mToolBar; }
  QSplitter* Splitter() const { return mSplitter; }
  QProgressBar* ProgressBar() const { return mProgress; }
  COptionsList* Options() const { return mOptions.get(); }
  CIdleDispatcher* IdleDispatcher() const { return mIdle; }
  CSampleFileWatcher* Watcher() const { return mWatcher; }
  CNodeFinder* Finder() const { return mFinder; }
  // The search window, made on first use (null before the window is created).
  CNodeFinder* EnsureFinder();
  bool FinderShown() const;
  void ShowFinder();
  bool IsTimerActive(uint16_t id) const;
  int TimerInterval(uint16_t id) const;
  // A failed transfer the next summary names: the file and why it failed (empty: not known).
  struct FailedTransfer {
    std::string path;
    std::string reason;
  };
  int FailedTransferCount() const { return mFailedCount; }
  const std::vector<FailedTransfer>& FailedTransfers() const { return mFailures; }
  bool TreeChangedFlag() const { return mTreeChanged; }
  int ViewStyle() const { return mViewStyle; }
  bool FileWatch() const { return mFileWatch; }
  unsigned char ClosingFlag() const { return mClosing; }
  bool FrameEventSet() const { return mEventSet; }
  size_t PendingFileDrops() const { return mFileDrops.size(); }
  size_t PendingNodeDrops() const { return mNodeDrops.size(); }
  const std::string& SampleEditorPath() const { return mSampleEditor; }
  // Whether closing the window also ends the event loop (tests turn it off).
  void SetQuitOnClose(bool quit) { mQuitOnClose = quit; }
  int PendingExitCode() const { return mExitCode; }

  // The placement text of a window ("swp" and ten numbers of eight characters) and back.
  static std::string PlacementText(const QWidget* window);
  static bool ApplyPlacementText(QWidget* window, const std::string& text);
  // Applies the placement stored in ("velmo", "mainfrm"); false when none is stored.
  bool RestorePlacement();

 protected:
  // No menu of the window's bars on a right click: the View menu shows and hides them through
  // their options, which the toolkit's own menu would leave behind.
  QMenu* createPopupMenu() override { return nullptr; }
  void changeEvent(QEvent* event) override;
  void closeEvent(QCloseEvent* event) override;
  void focusInEvent(QFocusEvent* event) override;
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void CreateActions();
  void CreateMenus();
  bool CreateToolBar();
  bool CreateStatusBar();
  void CreateClient();
  void RefreshStatusLine();
  void RunGuarded(const char* what, const std::function<void()>& work);
  CNode* SelectedNode() const;
  static bool IsRootNode(const CNode* node);
  CNode* SelectedDevice() const;
  void ForgetNode(CNode* node);
  uint32_t SaveDestination(SaveToData* data);
  void LoadFilesToDevice(CNode* node);
  void WritePlacement();
  bool AboutPopupFilter(QObject* watched, QEvent* event);
  void KeyboardBackAfterBox(QObject* watched, QEvent* event);
  // Ends the warm-ups' wait for the tree's paint (the paint came, or the wait ran out).
  void TreePaintAwaitEnded();

  std::unique_ptr<COptionsList> mOptions;
  CHub* mHub = nullptr;
  CVelmoTreeView* mTree = nullptr;
  CHubListView* mList = nullptr;
  QSplitter* mSplitter = nullptr;
  CMainStatusBar* mStatus = nullptr;
  QToolBar* mToolBar = nullptr;
  QProgressBar* mProgress = nullptr;
  QElapsedTimer mProgressPainted;  // since the pane's last immediate paint
  CAboutDlg* mAbout = nullptr;
  bool mSplashPending = false;  // the start-up splash waits for the window's first idle pass
  CIdleDispatcher* mIdle = nullptr;
  CSampleFileWatcher* mWatcher = nullptr;
  CNodeFinder* mFinder = nullptr;
  std::map<int, QAction*> mActions;
  std::map<uint16_t, QTimer*> mTimers;

  unsigned char mClosing = 0;
  bool mEventSet = false;
  static constexpr int kDefaultViewStyle = 0;  // large icons
  int mViewStyle = kDefaultViewStyle;
  int mFailedCount = 0;  // every failure since the last summary, also those without a path
  int mCancelledCount = 0;
  bool mRestNotSent = false;  // a batch stopped with files left, not by the user's Esc
  std::vector<FailedTransfer> mFailures;
  // The box of a unit lost since the last idle pass, the files that failed with it and those
  // its save did not try once it had gone.
  struct LostUnit {
    const CNode* device = nullptr;  // only compared: it may be gone
    std::string caption, text;
    int failedCount = 0;
    std::vector<FailedTransfer> failures;
    int notTriedCount = 0;
    std::vector<std::string> notTried;
  };
  std::vector<LostUnit> mLostUnits;
  // The lost unit `node` belongs to (a live node, or the device itself); null when none.
  LostUnit* LostUnitOf(CNode* node);
  int mDropAbort = 0;
  bool mFileWatch = true;
  bool mTreeChanged = false;
  bool mCreated = false;
  bool mDevicesStarted = false;
  bool mWarmUpsDue = false;
  bool mWindowClosed = false;  // the close was accepted: the program is ending
  bool mWarmUpsWaited = false;
  bool mTreePaintAwaited = false;  // the warm-ups wait for the tree's paint of its new rows
  std::function<void()> mUnitsShownHook;
  bool mQuitOnClose = true;
  bool mBusyCursor = false;
  int mTimerDepth = 0;
  int mExitCode = 0;
  bool mPlacementWritten = false;
  std::string mSampleEditor;
  std::string mUploadCache;

  // Drops waiting for the user-interface thread's next chance, and the one being carried out
  // (kept here so that a node deleted meanwhile is forgotten in it too).
  std::deque<PendingFileDrop> mFileDrops;
  std::deque<PendingNodeDrop> mNodeDrops;
  PendingFileDrop mActiveFileDrop;
  // While dropped files are carried out, the program is the one the user is dealing with, though
  // the window manager may not yet have handed it the keyboard from the program the files came
  // from: the questions and warnings of the batch are shown all the same.
  bool mFileDropInForeground = false;
  // An editor window taking files dropped from another program, likewise.
  QPointer<QWidget> mDropWindow;
  // Each modal box shown, with the window that had the keyboard when it came, and whether the
  // box holds the keyboard now.
  struct BoxAsked {
    QPointer<QWidget> box;
    QPointer<QWidget> before;
    bool held = false;
  };
  std::vector<BoxAsked> mBoxesAsked;
  PendingNodeDrop mActiveNodeDrop;
  bool mNodeDropQueued = false;
};
