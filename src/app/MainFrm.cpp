#include "app/MainFrm.h"

#include <QAction>
#include <QApplication>
#include <QCloseEvent>
#include <QCursor>
#include <QDesktopServices>
#include <QFileInfo>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QPainter>
#include <QPainterPath>
#include <QProgressBar>
#include <QScreen>
#include <QSplitter>
#include <QThread>
#include <QTimer>

#include "platform/DrawTypes.h"
#include "platform/FirstIdle.h"
#include <QToolBar>
#include <QUrl>
#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <system_error>
#include <utility>

#include "framework/BoxCaption.h"
#include "app/CAboutDlg.h"
#include "framework/CAlreadyInPoolDlg.h"
#include "framework/CBaseDevice.h"
#include "framework/CBatchRenameDlg.h"
#include "controls/CComCtrls.h"
#include "app/CFindSampleEditorDlg.h"
#include "framework/CHub.h"
#include "app/CHubListView.h"
#include "app/CIdleDispatcher.h"
#include "app/CKeyState.h"
#include "app/CLoadFromDlg.h"
#include "app/CMainStatusBar.h"
#include "app/CNodeDataSource.h"
#include "app/CNodeFinder.h"
#include "controls/CPictureWarmer.h"
#include "framework/COSConnect.h"
#include "app/COptionsDlg.h"
#include "app/CVelmoApp.h"
#include "app/COptionsList.h"
#include "framework/COverwriteDlg.h"
#include "app/CPluginLoader.h"
#include "app/CPrompt.h"
#include "app/CRegistryDataStore.h"
#include "app/CSampleFileWatcher.h"
#include "app/CSaveToDlg.h"
#include "framework/CVelmoException.h"
#include "framework/CVelmoMsg.h"
#include "app/CVelmoTreeView.h"
#include "app/CVelmoTreeViewMimeData.h"
#include "framework/DebugLog.h"
#include "platform/Paths.h"
#include "platform/LocalPaths.h"
#include "platform/Profile.h"

namespace fs = std::filesystem;

uint32_t CMainFrame::idDiskDrag = 0xC0DEu;

namespace {

CMainFrame* sFrame = nullptr;

constexpr const char* kSection = "velmo";
// The maker's web site is a setting of whoever installs the program ("web site" in section
// "velmo"); with none set, the menu item stays disabled rather than opening a made-up address.
std::string WebSiteAddress() { return velmo::Profile::App().GetString("velmo", "web site", ""); }
constexpr uint32_t kMsgCreateFolder = 16;
constexpr uint32_t kMsgSendFile = 13;
// Failed files named in the summary's text; with more, every one is in its details, which
// scroll. Past the last kept, failures are counted only.
constexpr size_t kFailuresInText = 5;
constexpr size_t kMaxFailuresKept = 10000;

// The family of a unit's device node: both models of the newer family are one family.
uint32_t FamilyOf(const CNode* device) {
  const uint32_t type = device->GetNodeType();
  return type == eNodeRVT7740Device ? static_cast<uint32_t>(eNodeW26Device) : type;
}

// A 16-pixel toolbar picture for a command, on the window's ground `ground`.
QIcon Glyph(int id, const QColor& ground) {
  QPixmap pm(16, 16);
  pm.fill(Qt::transparent);
  QPainter p(&pm);
  p.setRenderHint(QPainter::Antialiasing);
  const auto shown = [&ground](int r, int g, int b) { return velmo::StandOut(QColor(r, g, b), ground); };
  const QColor ink = shown(40, 50, 70);
  p.setPen(QPen(ink, 1.4));
  p.setBrush(Qt::NoBrush);
  switch (id) {
    case CMainFrame::kCmdViewStyle:
      for (int y = 2; y < 14; y += 6)
        for (int x = 2; x < 14; x += 6) p.fillRect(x, y, 4, 4, ink);
      break;
    case CMainFrame::kCmdUp: {
      QPainterPath a;
      a.moveTo(8, 2);
      a.lineTo(14, 9);
      a.lineTo(10, 9);
      a.lineTo(10, 14);
      a.lineTo(6, 14);
      a.lineTo(6, 9);
      a.lineTo(2, 9);
      a.closeSubpath();
      p.fillPath(a, shown(40, 110, 60));
      break;
    }
    case CMainFrame::kCmdBack: {
      QPainterPath a;
      a.moveTo(2, 8);
      a.lineTo(9, 2);
      a.lineTo(9, 6);
      a.lineTo(14, 6);
      a.lineTo(14, 10);
      a.lineTo(9, 10);
      a.lineTo(9, 14);
      a.closeSubpath();
      p.fillPath(a, shown(40, 80, 150));
      break;
    }
    case CMainFrame::kCmdUpdateNode:
      p.drawArc(QRectF(2.5, 2.5, 11, 11), 30 * 16, 300 * 16);
      p.fillRect(11, 1, 4, 4, ink);
      break;
    case CMainFrame::kCmdEditorList:
      p.drawRect(QRectF(1.5, 1.5, 13, 13));
      for (int y = 5; y < 14; y += 3) p.drawLine(4, y, 12, y);
      break;
    case CMainFrame::kCmdSearch:
      p.drawEllipse(QRectF(2, 2, 8, 8));
      p.setPen(QPen(ink, 2.2));
      p.drawLine(9, 9, 14, 14);
      break;
    case CMainFrame::kCmdFrontPanel:
      p.drawRect(QRectF(1.5, 3.5, 13, 9));
      p.fillRect(3, 5, 6, 3, shown(60, 160, 90));
      p.drawEllipse(QRectF(10, 8, 3, 3));
      break;
    case CMainFrame::kCmdMeters:
      p.fillRect(2, 9, 3, 5, shown(60, 160, 90));
      p.fillRect(7, 5, 3, 9, shown(200, 170, 40));
      p.fillRect(12, 2, 3, 12, shown(190, 60, 50));
      break;
    case CMainFrame::kCmdDeleteCache:
      p.drawRect(QRectF(4.5, 4.5, 7, 10));
      p.drawLine(3, 3, 13, 3);
      p.drawLine(7, 1, 9, 1);
      break;
    default: p.drawEllipse(QRectF(3, 3, 10, 10)); break;
  }
  return QIcon(pm);
}

// The program's own icon: a rounded square with a "V", at 16, 32 and 48 pixels.
QIcon AppIcon() {
  QIcon icon;
  for (int size : {16, 32, 48}) icon.addPixmap(QPixmap::fromImage(CVelmoApp::IconImage(size)));
  return icon;
}

// The entries of a folder in the order a dropped folder's transfer takes them (by path).
std::vector<fs::directory_entry> SortedEntries(const std::string& folder) {
  std::vector<fs::directory_entry> entries;
  std::error_code ec;
  for (fs::directory_iterator it(folder, fs::directory_options::skip_permission_denied, ec), end; !ec && it != end;
       it.increment(ec))
    entries.push_back(*it);
  std::sort(entries.begin(), entries.end(),
            [](const fs::directory_entry& x, const fs::directory_entry& y) { return x.path() < y.path(); });
  return entries;
}

std::string Printf(const char* format, int a, const char* b) {
  char buf[256];
  std::snprintf(buf, sizeof(buf), format, a, b);
  return buf;
}

std::string FailureEntry(const CMainFrame::FailedTransfer& f) {
  return f.reason.empty() ? f.path : f.path + "\n" + f.reason;
}

std::string FailedHeader(int count) {
  return Printf("%d file %s failed \n", count, count == 1 ? "transfer" : "transfers");
}

// Whether every one of `count` failures has the same reason, said once before the files.
bool SharedReason(int count, const std::vector<CMainFrame::FailedTransfer>& failures) {
  return failures.size() > 1 && count == int(failures.size()) && !failures[0].reason.empty() &&
         std::all_of(failures.begin(), failures.end(),
                     [&failures](const auto& f) { return f.reason == failures[0].reason; });
}

// What follows the files a box names when more are listed under "Show Details".
std::string MoreUnderDetails(size_t listed, size_t inText) {
  return listed > inText ? "... and " + std::to_string(listed - inText) + " more (all of them under \"Show Details\")."
                         : std::string();
}

// The files that did not reach the computer, in the order the transfers came to them: the
// transfers that failed, each with its reason (a reason they all share said once, before the
// files), then the files a lost unit's save did not try once it had gone, one a line. At most
// `limit` files are named, and `more` follows them.
std::string FilesNotSaved(int failedCount, const std::vector<CMainFrame::FailedTransfer>& failures, int notTriedCount,
                          const std::vector<std::string>& notTried, size_t limit, const std::string& more) {
  std::string out;
  std::string sep;  // before the next file; none right after a heading, which ends its line
  size_t room = limit;
  if (failedCount != 0) {
    const bool shared = SharedReason(failedCount, failures);
    out = FailedHeader(failedCount) + (shared ? failures[0].reason + "\n\n" : "");
    for (size_t i = 0; i < failures.size() && room != 0; ++i, --room) {
      out += sep + (shared ? failures[i].path : FailureEntry(failures[i]));
      sep = shared ? "\n" : "\n\n";
    }
  }
  if (notTriedCount != 0) {
    // A blank line between the two lists.
    sep.clear();
    while (!out.empty() && (out.size() < 2 || out.compare(out.size() - 2, 2, "\n\n") != 0)) out += '\n';
    out += Printf("%d %s not tried once the sampler had gone:\n", notTriedCount,
                  notTriedCount == 1 ? "file was" : "files were");
    for (size_t i = 0; i < notTried.size() && room != 0; ++i, --room) {
      out += sep + notTried[i];
      sep = "\n";
    }
  }
  if (!more.empty()) out += sep + more;
  return out;
}

// The one box that sums up the failed transfers since the last idle pass: how many failed,
// then each failed file with the reason it failed. A reason every failure shares (a demo unit,
// a full disk) is said once, before the files.
CPrompt::Request FailureSummary(int count, const std::vector<CMainFrame::FailedTransfer>& failures) {
  CPrompt::Request r;
  r.caption = kBoxCaption;
  r.topmost = true;
  const size_t inText = std::min(failures.size(), kFailuresInText);
  r.text = FilesNotSaved(count, failures, 0, {}, inText, MoreUnderDetails(failures.size(), inText));
  if (failures.size() > inText) {
    const bool shared = SharedReason(count, failures);
    const char* between = shared ? "\n" : "\n\n";
    for (size_t i = 0; i < failures.size(); ++i)
      r.details += (i ? between : "") + (shared ? failures[i].path : FailureEntry(failures[i]));
    if (count > int(failures.size()))
      r.details += std::string(between) + "... and " + std::to_string(count - int(failures.size())) + " more.";
  }
  return r;
}

// The box of a lost unit, followed by the summary of the transfers that failed with it and the
// files its save did not try once it had gone.
CPrompt::Request LostUnitBox(const std::string& caption, const std::string& text, int count,
                             const std::vector<CMainFrame::FailedTransfer>& failures, int notTriedCount,
                             const std::vector<std::string>& notTried) {
  CPrompt::Request r;
  if (notTriedCount != 0) {
    const size_t listed = failures.size() + notTried.size();
    const size_t inText = std::min(listed, kFailuresInText);
    r.text = text + "\n\n" +
             FilesNotSaved(count, failures, notTriedCount, notTried, inText, MoreUnderDetails(listed, inText));
    if (listed > inText) {
      const int unlisted = count + notTriedCount - int(listed);
      r.details = FilesNotSaved(count, failures, notTriedCount, notTried, listed,
                                unlisted > 0 ? "... and " + std::to_string(unlisted) + " more." : "");
    }
  } else if (count != 0) {
    r = FailureSummary(count, failures);
    r.text = text + "\n\n" + r.text;
  } else {
    r.text = text;
  }
  r.caption = caption;
  r.topmost = false;
  r.icon = CPrompt::Icon::Warning;
  r.owner = QApplication::activeWindow();
  return r;
}

}  // namespace

CMainFrame* CMainFrame::Instance() { return sFrame; }

CMainFrame::CMainFrame(QWidget* parent, PluginLoad pluginLoad) : QMainWindow(parent) {
  setObjectName("MainFrame");
  setWindowTitle("Velmo");
  setAttribute(Qt::WA_DeleteOnClose, false);
  sFrame = this;
  mOptions = std::make_unique<COptionsList>();
  mOptions->SetApply([this](int index, uchar value) { ApplyOption(index, value); });
  mSampleEditor = velmo::Profile::App().GetString(kSection, "Sample editor path", "");
  mIdle = new CIdleDispatcher([this](int count) { DoIdle(count); }, this);
  CKeyState::Instance();

  COSConnect::SetHost(this);
  try {
    // The hub loads the plug-ins through eCBLoadPlugins, before its constructor returns or
    // when StartDevices asks for it: until then the tree shows the hub alone.
    mHub = new CHub(&CMainFrame::OnHubCallback, this,
                    pluginLoad == PluginLoad::AtConstruction ? CHub::PluginLoad::AtConstruction
                                                             : CHub::PluginLoad::BeforeFirstEnumeration);
  } catch (...) {
    if (COSConnect::GetHost() == this) COSConnect::SetHost(nullptr);
    sFrame = nullptr;
    throw;
  }
}

CMainFrame::~CMainFrame() {
  mClosing = 1;
  // What the frame's end stores (its options, the devices' last values) goes out in one write,
  // with what closing the window stored.
  velmo::Profile::App().HoldWrites();
  CPictureWarmer::Stop();
  if (mCreated) {
    NodeMimeData::SetFileRenderer(nullptr);
    if (mHub) mHub->SetDragNodesResolver(nullptr);
  }
  CloseAboutPopup();
  for (auto& [id, timer] : mTimers) timer->stop();
  mFileDrops.clear();
  mNodeDrops.clear();
  mActiveFileDrop = PendingFileDrop{};
  mActiveNodeDrop = PendingNodeDrop{};
  // The views and the search window hold node pointers: they forget them before the nodes go.
  delete mFinder;
  mFinder = nullptr;
  if (mTree) mTree->DetachHub();
  if (mList) mList->ForgetAllNodes();
  if (mHub && mHub->mpOSConnect) mHub->mpOSConnect->ConnectMainFrame(nullptr);
  delete mHub;
  mHub = nullptr;
  if (CNode::nodeCount > 0 && DebugLog::s_this)
    DebugLog::Out("!! Memory leak nodes undeleted = %d\n", static_cast<int>(CNode::nodeCount));
  delete mWatcher;
  mWatcher = nullptr;
  if (COSConnect::GetHost() == this) COSConnect::SetHost(nullptr);
  mOptions.reset();  // writes the switches back
  velmo::Profile::App().ReleaseWrites();
  if (sFrame == this) sFrame = nullptr;
}

// ---------------------------------------------------------------------------------------------
// Window creation

bool CMainFrame::Create() {
  if (mCreated) return true;
  // Upload cache: made when missing, emptied at every start.
  mUploadCache = velmo::Paths::UploadCacheDir();
  velmo::Paths::EnsureDir(mUploadCache);
  mWatcher = new CSampleFileWatcher(
      mUploadCache, [this] { return mFileWatch; },
      [this](const std::string& path, unsigned char id, const std::string& name, const void* device, uint32_t family) {
        OnWatchedFileChanged(path, id, name, device, family);
      },
      this);
  ClearUploadCache();
  CRegistryDataStore store;
  uint32_t watch = 1;
  if (store.GetDword("File Watch", &watch)) mFileWatch = watch != 0;
  if (mFileWatch) mWatcher->Start();

  CreateActions();
  CreateMenus();
  CreateClient();
  if (!CreateToolBar()) return false;
  if (!CreateStatusBar()) return false;

  const QIcon icon = AppIcon();
  setWindowIcon(icon);
  if (QApplication::windowIcon().isNull()) QApplication::setWindowIcon(icon);

  qApp->installEventFilter(this);  // the About popup's filter
  // The splash comes once the window is on screen: its picture and its own window are no part
  // of the way to the window's first paint.
  if (mOptions->GetOption(COptionsList::kShowSplash)) {
    mSplashPending = true;
    velmo::FirstIdleAfterPaint::Run(this, [this] {
      if (!mSplashPending) return;
      mSplashPending = false;
      ShowAboutPopup();
    });
  }

  if (mHub && mHub->mpOSConnect) mHub->mpOSConnect->ConnectMainFrame(this);
  // The units come into the tree once the window is on screen: the first paint waits for no
  // plug-in's enumeration. Should no paint come (a window never exposed), a timer starts them;
  // it counts from the event loop's first pass, so that a slow start (a loaded machine, a
  // profiler) does not have it overtake the first paint.
  velmo::FirstIdleAfterPaint::Run(this, [this] { StartDevices(); });
  QTimer::singleShot(0, this, [this] { QTimer::singleShot(kStartDevicesLatestMs, this, [this] { StartDevices(); }); });

  CComCtrls::Init();
  CComCtrls::SetPotControl(mOptions->GetOption(COptionsList::kHorizontalDial) == 0);
  CComCtrls::SetEditorSavePosition(mOptions->GetOption(COptionsList::kSaveEditorPositions) != 0);
  if (mHub && mHub->mpOSConnect) mHub->mpOSConnect->SetWarnUser(mOptions->GetOption(COptionsList::kWarnDestructive));
  if (mHub) mHub->SetDiskDragFormat(idDiskDrag);
  // Editors take browser nodes dropped on them through the hub: the plug-ins cannot see the
  // drag's data class.
  if (mHub)
    mHub->SetDragNodesResolver([this](const QMimeData* mime) {
      const NodeMimeData* data = NodeMimeData::FromMime(mime);
      return data ? data->LiveNodes(mHub) : std::vector<CNode*>();
    });
  // Node drags out of the browser offer the nodes as files of the upload cache.
  NodeMimeData::SetFileRenderer([this](const NodeMimeData& data) {
    QList<QUrl> urls;
    RunGuarded("drag files", [&] { urls = CNodeDataSource(UploadCacheDir(), this).Render(data); });
    return urls;
  });
  mCreated = true;
  return true;
}

void CMainFrame::StartDevices() {
  if (mDevicesStarted || mClosing) return;
  mDevicesStarted = true;
  if (mHub && !mHub->PluginsLoaded()) {
    // A plug-in's Init that throws ends the program, whatever the level, as it did when the
    // plug-ins loaded with the frame.
    bool failed = false;
    try {
      mHub->LoadPlugins();
    } catch (CVelmoException& e) {
      DebugLog::Out("Start-up failed: code %u\n", static_cast<unsigned>(e.GetCode()));
      failed = true;
    } catch (std::exception& e) {
      DebugLog::Out("Start-up failed: %s\n", e.what());
      failed = true;
    }
    if (failed) {
      CVelmoException fatal(__FILE__, __LINE__, eNVErrFatal, eNVLevelFatal);
      mHub->OnException(&fatal);
    }
    if (COSConnect::GetFatalExitCode()) return;
    CVelmoApp::EndAtOnceOnExitInLoop();
  }
  RunGuarded("enumerate", [this] {
    if (mHub) mHub->Expand(1);
  });
  // What only an editor needs is made ready by an idle pass once the units have been painted
  // in the tree, still well before a hand can click one open: the fonts (several milliseconds
  // of the font system's look-ups) and the pictures the units queued as they installed their
  // themes (decoded on worker threads, which would otherwise take the processor from the
  // window's thread while it lists the units). A program ended at once does neither.
  mWarmUpsDue = true;
  if (mIdle) mIdle->Kick();
  // The start-up's changes to the profile (the settings-version reset, the defaults a first
  // start stores, what the units stored as they came) go out in one write, which the window
  // does not wait for, once the start is over: the disk's flush then keeps clear of the
  // first moments of use, and a program ended before it writes them with its end, in the
  // end's one write.
  QTimer::singleShot(kStartupWriteDelayMs, this, [] { velmo::Profile::App().ReleaseWritesInBackground(); });
}

void CMainFrame::CreateActions() {
  struct Def {
    int id;
    const char* text;
    const char* tip;
    QKeySequence key;
  };
  const Def defs[] = {
      {kCmdViewStyle, "View style change", "View style change", {}},
      {kCmdUp, "Up one level", "Up one level", {}},
      {kCmdBack, "Back", "Back", {}},
      {kCmdUpdateNode, "Update node", "Update node", QKeySequence(Qt::Key_F5)},
      {kCmdEditorList, "Show editor list", "Show editor list", {}},
      {kCmdSearch, "Search...", "Search", {}},
      {kCmdFrontPanel, "Show Front Panel", "Show Front Panel", {}},
      {kCmdMeters, "Show meters", "Show meters", {}},
      {kCmdDeleteCache, "Delete Sample Cache", "Delete Sample Cache", {}},
      {kCmdOptions, "Options...", "Options", {}},
      {kCmdWeb, "Norv on the web...", "Norv on the web", {}},
      {kCmdEditLabel, "Rename", "Rename", QKeySequence(Qt::Key_F2)},
      {kCmdChooseEditor, "Choose Sample Editor...", "Choose Sample Editor", {}},
      {kCmdAbout, "&About Velmo...", "About Velmo", {}},
      {kCmdExit, "E&xit", "Exit", {}},
      {kCmdFileWatch, "Activate sample pool", "Activate sample pool watch", {}},
      {kCmdToolbar, "&Toolbar", "Show or hide the toolbar", {}},
      {kCmdStatusBar, "&Status Bar", "Show or hide the status bar", {}},
      {kCmdNextPane, "Next pane", "Next pane", QKeySequence(Qt::Key_F6)},
      {kCmdPrevPane, "Previous pane", "Previous pane", QKeySequence(Qt::SHIFT | Qt::Key_F6)},
  };
  for (const Def& d : defs) {
    auto* a = new QAction(QString::fromUtf8(d.text), this);
    a->setToolTip(QString::fromUtf8(d.tip));
    a->setData(d.id);
    if (!d.key.isEmpty()) {
      a->setShortcut(d.key);
      a->setShortcutContext(Qt::WindowShortcut);
    }
    if (d.id == kCmdEditorList || d.id == kCmdSearch || d.id == kCmdFileWatch || d.id == kCmdToolbar ||
        d.id == kCmdStatusBar)
      a->setCheckable(true);
    if (d.id != kCmdExit && d.id != kCmdAbout && d.id != kCmdOptions && d.id != kCmdChooseEditor && d.id != kCmdWeb &&
        d.id != kCmdEditLabel && d.id != kCmdToolbar && d.id != kCmdStatusBar && d.id != kCmdNextPane &&
        d.id != kCmdPrevPane)
      a->setIcon(Glyph(d.id, palette().color(QPalette::Window)));
    connect(a, &QAction::triggered, this, [this, id = d.id] { OnCommand(id); });
    addAction(a);
    mActions[d.id] = a;
  }
  mActions[kCmdFileWatch]->setChecked(mFileWatch);
}

void CMainFrame::CreateMenus() {
  QMenuBar* bar = menuBar();
  QMenu* file = bar->addMenu("&File");
  file->addAction(mActions[kCmdExit]);
  QMenu* go = bar->addMenu("Go");
  go->addAction(mActions[kCmdBack]);
  go->addAction(mActions[kCmdUp]);
  QMenu* view = bar->addMenu("&View");
  view->addAction(mActions[kCmdSearch]);
  view->addAction(mActions[kCmdFrontPanel]);
  view->addAction(mActions[kCmdToolbar]);
  view->addAction(mActions[kCmdStatusBar]);
  view->addSeparator();
  view->addAction(mActions[kCmdOptions]);
  QMenu* sample = bar->addMenu("Sample Editing");
  sample->addAction(mActions[kCmdDeleteCache]);
  sample->addAction(mActions[kCmdChooseEditor]);
  QMenu* help = bar->addMenu("&Help");
  help->addAction(mActions[kCmdAbout]);
  help->addAction(mActions[kCmdWeb]);
}

bool CMainFrame::CreateToolBar() {
  mToolBar = new QToolBar("Toolbar", this);
  mToolBar->setObjectName("ToolBar");
  mToolBar->setIconSize(QSize(16, 16));
  mToolBar->setMovable(false);
  for (int id : std::initializer_list<int>{kCmdViewStyle, kCmdUp, kCmdBack, kCmdUpdateNode, 0, kCmdEditorList,
                                           kCmdSearch, 0, kCmdFrontPanel, kCmdMeters, kCmdDeleteCache}) {
    if (id == 0) mToolBar->addSeparator();
    else mToolBar->addAction(mActions[id]);
  }
  addToolBar(Qt::TopToolBarArea, mToolBar);
  const bool shown = mOptions->GetOption(COptionsList::kShowToolbar) != 0;
  mToolBar->setVisible(shown);
  mActions[kCmdToolbar]->setChecked(shown);
  return true;
}

bool CMainFrame::CreateStatusBar() {
  mStatus = new CMainStatusBar(this);
  setStatusBar(mStatus);
  const bool shown = mOptions->GetOption(COptionsList::kShowStatusBar) != 0;
  mStatus->setVisible(shown);
  mActions[kCmdStatusBar]->setChecked(shown);
  return true;
}

void CMainFrame::CreateClient() {
  mSplitter = new QSplitter(Qt::Horizontal, this);
  mSplitter->setObjectName("Splitter");
  mSplitter->setChildrenCollapsible(false);
  mTree = new CVelmoTreeView(mSplitter);
  mList = new CHubListView(mSplitter);
  mSplitter->addWidget(mTree);
  mSplitter->addWidget(mList);
  setCentralWidget(mSplitter);

  mTree->AttachHub(mHub);
  mTree->SetListView(mList);
  mList->SetTreeView(mTree);
  mList->InitList();
  CRegistryDataStore store;
  uint32_t style = 0;
  // The file is anyone's to edit: a value that names no style counts as none stored.
  if (store.GetDword("View style", &style) && style <= 3) mViewStyle = static_cast<int>(style);
  mList->SetViewStyle(776);
  mList->SetViewStyle(mViewStyle);

  connect(mTree, &CVelmoTreeView::FileDropped, this, &CMainFrame::QueueFileDrop);
  connect(mTree, &CVelmoTreeView::NodeDropped, this, &CMainFrame::QueueNodeDrop);
  connect(mList, &CHubListView::FileDropped, this, &CMainFrame::QueueFileDrop);
  connect(mList, &CHubListView::NodeDropped, this, &CMainFrame::QueueNodeDrop);

  // A third of the width for the tree, two thirds for the list, at least 10 pixels each.
  const int width = std::max(this->width(), 30);
  mSplitter->setSizes({std::max(10, width / 3), std::max(10, width - width / 3)});
  // 800 by 560 at most as far as the screen has room for it with the window manager's frame: a
  // small screen, or a desktop that draws everything larger (fewer pixels of the program's own
  // to the screen), left the status bar out of sight below the screen's edge.
  QSize room(800, 560);
  if (const QScreen* screen = this->screen() ? this->screen() : QGuiApplication::primaryScreen())
    room = room.boundedTo(screen->availableGeometry().size().shrunkBy(CComCtrls::FrameMargins(this)));
  resize(std::min(std::max(width, 800), room.width()), std::min(std::max(height(), 560), room.height()));
  const int w = this->width();
  mSplitter->setSizes({std::max(10, w / 3), std::max(10, w - w / 3)});
}

// ---------------------------------------------------------------------------------------------
// Hub callbacks

uint32_t CMainFrame::OnHubCallback(e_VelmoAppCallBackMsg code, void* arg, void* context) {
  if (!context) return 0;
  return static_cast<CMainFrame*>(context)->HandleCallback(code, arg);
}

uint32_t CMainFrame::HandleCallback(e_VelmoAppCallBackMsg code, void* arg) {
  switch (code) {
    case eCBLoadPlugins: CPluginLoader::LoadPlugins(static_cast<SPluginEntry*>(arg)); return 0;
    case eCBTreeChanged:
      mTreeChanged = true;
      if (mIdle) mIdle->Kick();
      return 0;
    case eCBSendIOMessage: return 0;
    case eCBRefreshView:
      if (mTree && arg) mTree->RefreshNode(static_cast<CNode*>(arg));
      if (mList && arg) mList->RetitleAfter(static_cast<CNode*>(arg));
      return 0;
    case eCBNodeDeleted:
      if (arg) ForgetNode(static_cast<CNode*>(arg));
      return 0;
    case eCBSelectNode:
      if (mTree && arg) mTree->SelectNode(static_cast<CNode*>(arg));
      return 0;
    case eCBGetDragDevice: {
      // A device pointer does not fit the 32-bit answer: the answer says whether a node drag
      // of the browser runs (null argument) or runs from the given node's device.
      CNode* dragDevice = mTree ? mTree->GetDragDevice() : nullptr;
      if (!dragDevice) return 0;
      if (!arg) return 1;
      CNode* device = static_cast<CNode*>(arg)->GetDeviceNode();
      return device == dragDevice ? 1 : 0;
    }
    case eCBSortList:
      if (mList && arg) mList->SortItems(static_cast<CNode*>(arg));
      return 0;
    case eCBSearchInNode:
      if (arg && EnsureFinder()) {
        mFinder->SearchInNode(static_cast<CNode*>(arg));
        ShowFinder();
        // Brought to the front with the keyboard, also when it was open behind the editor
        // that asked: what the user types next is the search's.
        mFinder->activateWindow();
      }
      return 0;
    case eCBEditLabel: {
      auto* node = static_cast<CNode*>(arg);
      if (!node) return 0;
      if (mList && mList->HasKeyboardFocus()) {
        // The menu of the folder the list shows (opened beside its rows) renames a node the
        // list has no row of: its name is edited where it shows, in the tree.
        if (!mList->EditNodeLabel(node) && mTree) mTree->EditNodeLabel(node);
      } else if (mTree && mTree->hasFocus()) {
        mTree->EditNodeLabel(node);
      } else if (mFinder && mFinder->isEnabled()) {
        mFinder->EditNodeLabel(node);
      }
      return 0;
    }
    case eCBSetFrameEvent: mEventSet = (arg == nullptr); return 0;
    case eCBGetFrameFlag:
      if (arg) *static_cast<unsigned char*>(arg) = mClosing;
      return 0;
    case eCBGetSaveDestination: return SaveDestination(static_cast<SaveToData*>(arg));
    case eCBIsEscapePressed:
      if (!CKeyState::Instance().PollEscape()) return 0;
      // What stops because of this press was cancelled, not failed.
      if (CHub::mpOSConnect) CHub::mpOSConnect->NoteUserCancel();
      return 1;
    case eCBEnsureFolder: {
      auto* path = static_cast<std::string*>(arg);
      if (!path || path->empty()) return 0;
      std::error_code ec;
      if (fs::exists(fs::path(*path), ec)) return 1;
      return fs::create_directory(fs::path(*path), ec) ? 1 : 0;
    }
    case eCBLoadFilesToDevice: LoadFilesToDevice(static_cast<CNode*>(arg)); return 0;
    case eCBTransferFailed: {
      // A record without a path still counts as a failure; only a path is ever read.
      auto* data = static_cast<VelmoDownloadData*>(arg);
      COSConnect* os = CHub::mpOSConnect;
      if (os && os->UserCancelled()) {
        ++mCancelledCount;  // the file the user stopped is no failure
      } else {
        // The reason noted is this failure's own: taken in every case, so that it never goes
        // with the next file. A reason nobody is shown stays with whoever noted it only when
        // the user cancelled (above).
        const std::string reason = os ? os->TakeTransferError() : std::string();
        if (os && data && os->IsOfLostUnit(data->mpDevice)) {
          // The unit's link ended with a box of its own: that box is the one message, and it
          // names the file when the box is still to come.
          DebugLog::Out("failed transfer of a lost unit: %s\n", data->mpPath ? data->mpPath->c_str() : "");
          if (LostUnit* lost = LostUnitOf(data->mpDevice)) {
            ++lost->failedCount;
            if (data->mpPath && lost->failures.size() < kMaxFailuresKept)
              lost->failures.push_back(FailedTransfer{*data->mpPath, reason});
          }
        } else {
          ++mFailedCount;
          if (data && data->mpPath && mFailures.size() < kMaxFailuresKept)
            mFailures.push_back(FailedTransfer{*data->mpPath, reason});
        }
      }
      if (mIdle) mIdle->Kick();
      return 0;
    }
    case eCBTransferNotTried: {
      // A file of a save that its unit's loss kept from its turn: named in that unit's box.
      auto* data = static_cast<VelmoDownloadData*>(arg);
      LostUnit* lost = data && data->mpPath ? LostUnitOf(data->mpDevice) : nullptr;
      if (lost) {
        ++lost->notTriedCount;
        if (lost->notTried.size() < kMaxFailuresKept) lost->notTried.push_back(*data->mpPath);
      }
      return 0;
    }
    default: return 0;
  }
}

// A search window minimised to the task bar counts as not shown: the Search command brings it
// back, as "Search ..." of an editor does, instead of hiding it.
bool CMainFrame::FinderShown() const { return mFinder && mFinder->isVisible() && !mFinder->isMinimized(); }

void CMainFrame::ShowFinder() {
  if (!mFinder) return;
  mFinder->setWindowState(mFinder->windowState() & ~Qt::WindowMinimized);
  mFinder->show();
  mFinder->raise();
}

CNodeFinder* CMainFrame::EnsureFinder() {
  // Made when first asked for: a hidden window costs start-up time and shows nothing.
  if (!mFinder && mCreated) {
    mFinder = new CNodeFinder(nullptr);
    mFinder->SetListView(mList);
    if (mList)
      connect(mList, &CHubListView::NodeSelectionChanged, mFinder, [this](CNode* node, bool) {
        if (mFinder) mFinder->SyncSelection(node);
      });
    mFinder->Create(mHub);
  }
  return mFinder;
}

void CMainFrame::ForgetNode(CNode* node) {
  if (mWatcher) mWatcher->ForgetDevice(node);
  if (mTree) mTree->RemoveNode(node);
  if (mFinder) mFinder->OnNodeDeleted(node);
  for (auto& d : mFileDrops) d.Forget(node);
  for (auto& d : mNodeDrops) d.Forget(node);
  mActiveFileDrop.Forget(node);
  mActiveNodeDrop.Forget(node);
}

uint32_t CMainFrame::SaveDestination(SaveToData* data) {
  if (!data) return 0;
  if (mHub && mHub->mpOSConnect) mHub->mpOSConnect->SetOverwriteFlag();
  data->mpPath = nullptr;
  const std::string start = velmo::Profile::App().GetString(kSection, "save path", "");
  CSaveToDlg dlg(data, QString::fromStdString(start), this);
  if (CPrompt::ExecDialog(dlg) == QDialog::Accepted && !dlg.Folder().isEmpty()) {
    const std::string folder = dlg.Folder().toStdString();
    data->mpPath = new std::string(folder);
    data->mSavePrograms = CSaveToDlg::sSavePrograms;
    data->mSaveSamples = CSaveToDlg::sSaveSamples;
    data->mWarnOverwrite = CSaveToDlg::sWarnOverwrite;
    repaint();
    velmo::Profile::App().WriteString(kSection, "save path", folder);
  }
  return 0;
}

void CMainFrame::LoadFilesToDevice(CNode* node) {
  if (!node) return;
  CNode* device = node->GetDeviceNode();
  if (!device) return;
  const std::string start = velmo::Profile::App().GetString(kSection, "load path", "");
  CLoadFromDlg dlg(device, node->GetLoadFilterStr(), QString::fromStdString(start), this);
  if (CPrompt::ExecDialog(dlg) != QDialog::Accepted) return;
  repaint();
  const QStringList files = dlg.selectedFiles();
  const uchar deps = CLoadFromDlg::sLoadDependants;
  VelmoDownloadData record;
  record.mpDevice = device;
  if (!deps) record.mFileCount = static_cast<uint16_t>(std::min<qsizetype>(files.size(), 0xFFFF));
  std::string path;
  for (qsizetype i = 0; i < files.size(); ++i) {
    if (BatchStopped()) {
      for (; i < files.size(); ++i) NoteNotTried(device, velmo::ChosenFileOnDisk(files[i]));
      break;
    }
    // The dialog's names of files whose names are not UTF-8 are not the names on disk.
    path = velmo::ChosenFileOnDisk(files[i]);
    record.mpPath = &path;
    try {
      device->LoadFile(&record, deps, 1);
    } catch (CVelmoException& e) {
      // Named in the one summary with its reason, as a dropped file is.
      NoteDropFailure(path, device, e);
    }
    if (!deps) ++record.mFileIndex;
  }
  velmo::Profile::App().WriteString(kSection, "load path", dlg.Folder().toStdString());
}

// ---------------------------------------------------------------------------------------------
// Idle work, timers, status line

void CMainFrame::RunGuarded(const char* what, const std::function<void()>& work) {
  try {
    work();
  } catch (CVelmoException& e) {
    if (mHub) mHub->OnException(&e);
    else DebugLog::Out("Exception in %s: code %u\n", what, static_cast<unsigned>(e.GetCode()));
  } catch (std::exception& e) {
    DebugLog::Out("Error in %s: %s\n", what, e.what());
  }
}

void CMainFrame::DoIdle(int count) {
  if (mClosing) return;
  // An Esc pressed while nothing ran (to close a box, say) must not cancel the next long
  // operation: only presses since the last idle pass count.
  if (count == 0) CKeyState::Instance().Clear();
  RunGuarded("node drop", [this] { HandleNodeDrops(); });
  RunGuarded("file drop", [this] {
    while (!mFileDrops.empty()) TransferDroppedFiles();
  });
  // Each lost unit's one box, now that the files that failed with it are known.
  for (const LostUnit& lost : std::exchange(mLostUnits, {}))
    CPrompt::Show(
        LostUnitBox(lost.caption, lost.text, lost.failedCount, lost.failures, lost.notTriedCount, lost.notTried));
  if (mFailedCount != 0) {
    CPrompt::Request r = FailureSummary(mFailedCount, mFailures);
    if (mCancelledCount != 0) r.text += "\nThe rest was cancelled.";
    else if (mRestNotSent) r.text += "\nThe rest was not sent.";
    else if (CHub::mpOSConnect && CHub::mpOSConnect->RestNotSaved()) r.text += "\nThe rest was not saved.";
    mFailedCount = 0;
    mCancelledCount = 0;
    mFailures.clear();
    // Over every window: the files may have come from another program's window.
    CPrompt::Show(r);
  } else if (mCancelledCount != 0) {
    mCancelledCount = 0;
    SetStatusText("Transfer cancelled");
  }
  mRestNotSent = false;
  // The operation that ran is over: a later one starts without its cancel or its reasons.
  if (CHub::mpOSConnect) CHub::mpOSConnect->ClearTransferState();
  // Once the window has closed for good, its views are not seen again: the passes the loop
  // still runs while the program ends rebuild nothing and warm up nothing (the units' own idle
  // work, the drops and the boxes above still run).
  const bool rebuilt = mTreeChanged && !mWindowClosed;
  if (rebuilt) {
    RunGuarded("rebuild", [this] {
      if (mTree) mTree->RebuildTree();
      if (mFinder) mFinder->Refresh();
    });
    mTreeChanged = false;
  }
  RunGuarded("hub idle", [this] {
    if (mHub) mHub->OnIdle();
  });
  if (mWindowClosed) return;
  if (count == 0) UpdateCommandUI();
  if (count == 0 && mWarmUpsDue) {
    if (rebuilt && !mWarmUpsWaited) {
      // The tree paints its new rows first: the window system asks for that paint a few
      // milliseconds after the rebuild, after more idle passes, so the pass that follows the
      // paint begins the warm-ups. Once only: a tree that changes at every pass does not put
      // them off for good, and a paint that never comes (a window not exposed) holds them
      // back a moment at most.
      mWarmUpsWaited = true;
      mTreePaintAwaited = mTree && mTree->isVisible();
      if (mTreePaintAwaited) {
        QTimer::singleShot(kTreePaintWaitMs, this, [this] { TreePaintAwaitEnded(); });
      } else if (mIdle) {
        mIdle->Kick();
      }
    } else if (!mTreePaintAwaited) {
      if (auto hook = std::exchange(mUnitsShownHook, nullptr)) {
        hook();
        if (mWindowClosed) return;
      }
      mWarmUpsDue = false;
      CPictureWarmer::Start();
      CComCtrls::GetFontManager();
    }
  }
}

void CMainFrame::StartTimer(uint16_t id, uint32_t periodMs) {
  QTimer*& timer = mTimers[id];
  if (!timer) {
    timer = new QTimer(this);
    connect(timer, &QTimer::timeout, this, [this, id] { OnTimer(id); });
  }
  timer->start(static_cast<int>(std::min<uint32_t>(periodMs, 0x7FFFFFFF)));
}

bool CMainFrame::IsTimerActive(uint16_t id) const {
  auto it = mTimers.find(id);
  return it != mTimers.end() && it->second->isActive();
}

int CMainFrame::TimerInterval(uint16_t id) const {
  auto it = mTimers.find(id);
  return it == mTimers.end() ? -1 : it->second->interval();
}

void CMainFrame::OnTimer(uint16_t id) {
  if (mClosing) return;
  if (id == kStatusTimer) {
    RefreshStatusLine();
    return;
  }
  // A tick that arrives while a box of an earlier tick is open waits for the next period: a
  // device's poll never runs inside its own poll.
  if (mTimerDepth > 0 || !mHub) return;
  ++mTimerDepth;
  RunGuarded("timer", [this, id] { mHub->OnTimer(id); });
  --mTimerDepth;
}

void CMainFrame::RefreshStatusLine() {
  if (!mStatus) return;
  if (mList && mList->SelectedCount() > 0) {
    char buf[64];
    std::snprintf(buf, sizeof(buf), "%d items of %d selected", mList->SelectedCount(), mList->RowCount());
    mStatus->SetMessage(QString::fromLatin1(buf));
  } else {
    mStatus->SetMessage("Ready");
  }
}

void CMainFrame::SetStatusText(const std::string& text) {
  StartTimer(kStatusTimer, 1000);
  if (mStatus) mStatus->SetMessage(QString::fromStdString(text));
}

void CMainFrame::ShowProgress(unsigned short percent, const std::string* text) {
  if (!text || !mStatus) return;
  if (!mProgress) {
    mStatus->SetMessage(QString::fromStdString(*text));
    mStatus->MessagePane()->repaint();
    const QRect pane = mStatus->MessageRect();
    const int textWidth = mStatus->fontMetrics().horizontalAdvance(QString::fromStdString(*text));
    mProgress = new QProgressBar(mStatus);
    mProgress->setObjectName("Progress");
    mProgress->setRange(0, 100);
    mProgress->setTextVisible(false);
    mProgress->setGeometry(pane.left() + textWidth, pane.top() + 1, std::max(1, pane.width() / 4),
                           std::max(1, pane.height() - 2));
    mProgress->show();
  }
  if (percent == 100) {
    delete mProgress;
    mProgress = nullptr;
    mStatus->SetMessage(" ");
  } else {
    const int value = std::min<int>(percent, 100);
    if (value == mProgress->value()) return;
    mProgress->setValue(value);
    // Drawn at once, since the thread may be blocked in a transfer, but at most about 30 times
    // a second; a change in between is drawn by the next one or by the event loop.
    if (!mProgressPainted.isValid() || mProgressPainted.elapsed() >= 33) {
      mProgress->repaint();
      mProgressPainted.start();
    } else {
      mProgress->update();
    }
  }
}

CNode* CMainFrame::SelectedNode() const { return mTree ? mTree->SelectedNode() : nullptr; }

bool CMainFrame::IsRootNode(const CNode* node) { return node && node == CNode::mpHub; }

CNode* CMainFrame::SelectedDevice() const {
  CNode* node = SelectedNode();
  return node ? node->GetDeviceNode() : nullptr;
}

void CMainFrame::UpdateCommandUI() {
  if (mActions.empty()) return;
  for (auto& [id, action] : mActions) {
    action->setEnabled(IsCommandEnabled(id));
    if (action->isCheckable()) action->setChecked(IsCommandChecked(id));
  }
  if (!mStatus) return;
  CNode* device = SelectedDevice();
  const e_VelmoNodeType type = device ? device->GetNodeType() : eNodeNone;
  auto* base = dynamic_cast<CBaseDevice*>(device);
  if (base && (type == eNodeK34Device || type == eNodeW26Device || type == eNodeRVT7740Device)) {
    char buf[64];
    std::snprintf(buf, sizeof(buf), " Free mem : Wave %d%% CPU %d%%", base->GetFreeMem(eMemWave),
                  base->GetFreeMem(eMemCPU));
    mStatus->SetFreeMem(QString::fromLatin1(buf), true);
  } else {
    mStatus->SetFreeMem(QString(), false);
  }
}

bool CMainFrame::IsCommandEnabled(int id) const {
  CNode* device = nullptr;
  switch (id) {
    case kCmdDeleteCache:
    case kCmdFileWatch: return mWatcher != nullptr;
    case kCmdUpdateNode:
      // On the root it looks for units again, as the root's own "Refresh" does.
      if (IsRootNode(SelectedNode())) return true;
      [[fallthrough]];
    case kCmdFrontPanel:
      device = SelectedDevice();
      return device && (device->GetNodeType() == eNodeK34Device || device->GetNodeType() == eNodeW26Device);
    case kCmdMeters: device = SelectedDevice(); return device && device->GetNodeType() == eNodeK34Device;
    case kCmdUp: return mTree && mTree->CanGoUp();
    case kCmdBack: return mTree && mTree->CanGoBack();
    case kCmdWeb: return !WebSiteAddress().empty();
    default: return true;
  }
}

bool CMainFrame::IsCommandChecked(int id) const {
  switch (id) {
    case kCmdEditorList: return CComCtrls::IsEditorListVisible() != 0;
    case kCmdSearch: return FinderShown();
    case kCmdFileWatch: return mFileWatch;
    case kCmdToolbar: return mToolBar && mToolBar->isVisible();
    case kCmdStatusBar: return mStatus && mStatus->isVisible();
    default: return false;
  }
}

QAction* CMainFrame::Action(int id) const {
  auto it = mActions.find(id);
  return it == mActions.end() ? nullptr : it->second;
}

void CMainFrame::OnCommand(int id) {
  if (mClosing) return;
  RunGuarded("command", [this, id] {
    CNode* node = SelectedNode();
    CNode* device = node ? node->GetDeviceNode() : nullptr;
    switch (id) {
      case kCmdViewStyle: {
        if (mViewStyle == 0) mViewStyle = 2;
        else if (mViewStyle == 2) mViewStyle = 1;
        else if (mViewStyle == 1) mViewStyle = 0;
        CRegistryDataStore().SetDword("View style", static_cast<uint32_t>(mViewStyle));
        if (mList) mList->SetViewStyle(mViewStyle);
        break;
      }
      case kCmdDeleteCache:
        if (HasWatcher()) ClearUploadCache();
        break;
      case kCmdFileWatch: ToggleFileWatch(); break;
      case kCmdUpdateNode:
        if (IsRootNode(node)) node->OnMenuCommand(0);
        else if (node && device) node->Update(node, 1);
        break;
      case kCmdFrontPanel:
        if (device && device->GetNodeType() == eNodeK34Device) device->OnMenuCommand(1);
        if (device && device->GetNodeType() == eNodeW26Device) device->OnMenuCommand(3);
        break;
      case kCmdMeters:
        if (device && device->GetNodeType() == eNodeK34Device) device->OnMenuCommand(2);
        break;
      case kCmdEditorList: CComCtrls::ShowEditorList(CComCtrls::IsEditorListVisible() ? 0 : 1); break;
      case kCmdOptions: {
        COptionsDlg dlg(mOptions.get(), this);
        CPrompt::ExecDialog(dlg);
        break;
      }
      case kCmdSearch:
        if (EnsureFinder()) {
          if (FinderShown()) {
            mFinder->hide();
          } else {
            ShowFinder();
            mFinder->Refresh();
            // What the user types next is the search's, also where no window manager hands a
            // window that comes the keyboard.
            mFinder->activateWindow();
          }
        }
        break;
      case kCmdWeb:
        if (const std::string site = WebSiteAddress(); !site.empty())
          QDesktopServices::openUrl(QUrl(QString::fromStdString(site)));
        break;
      case kCmdUp:
        if (mTree) mTree->GoUp();
        break;
      case kCmdBack:
        if (mTree) mTree->GoBack();
        break;
      case kCmdNextPane:
      case kCmdPrevPane:
        // The splitter holds two panes, so the next one and the previous one are the same: the
        // keyboard goes to the pane that does not have it.
        if (mTree && mList) {
          if (mTree->HasKeyboardFocus()) mList->CurrentPane()->setFocus(Qt::OtherFocusReason);
          else mTree->setFocus(Qt::OtherFocusReason);
        }
        break;
      case kCmdEditLabel:
        // F2 renames what the view holding the keyboard has selected.
        if (mTree && mTree->HasKeyboardFocus()) mTree->EditSelectedLabel();
        else if (mList) mList->EditSelectedLabel();
        break;
      case kCmdChooseEditor: ChooseSampleEditor(); break;
      case kCmdAbout: ShowAboutPopup(); break;
      case kCmdExit: close(); break;
      // The View menu's bars are the options of their names: toggled through the options list,
      // the Options dialog shows what the menu did and the next start keeps it.
      case kCmdToolbar:
        if (mToolBar) mOptions->SetOption(COptionsList::kShowToolbar, mToolBar->isVisible() ? 0 : 1);
        break;
      case kCmdStatusBar:
        if (mStatus) mOptions->SetOption(COptionsList::kShowStatusBar, mStatus->isVisible() ? 0 : 1);
        break;
      default: break;
    }
  });
  UpdateCommandUI();
}

std::string CMainFrame::ChooseSampleEditor() {
  // It opens beside the editor chosen last: that is where a user changing it looks first, and
  // where the dialog was when it was chosen.
  const QString current = QString::fromStdString(mSampleEditor);
  CFindSampleEditorDlg dlg(current.isEmpty() ? QString() : QFileInfo(current).absolutePath(), this);
  if (CPrompt::ExecDialog(dlg) != QDialog::Accepted) return {};
  mSampleEditor = dlg.Chosen().toStdString();
  velmo::Profile::App().WriteString(kSection, "Sample editor path", mSampleEditor);
  return mSampleEditor;
}

void CMainFrame::ToggleFileWatch() {
  mFileWatch = !mFileWatch;
  if (mWatcher) {
    if (mFileWatch) mWatcher->Start();
    else mWatcher->RemoveAll();  // off forgets every watched file
  }
  CRegistryDataStore().SetDword("File Watch", mFileWatch ? 1 : 0);
  if (QAction* a = Action(kCmdFileWatch)) a->setChecked(mFileWatch);
}

void CMainFrame::ApplyOption(int index, unsigned char value) {
  switch (index) {
    case COptionsList::kShowStatusBar:
      if (mStatus) mStatus->setVisible(value != 0);
      break;
    case COptionsList::kShowToolbar:
      if (mToolBar) mToolBar->setVisible(value != 0);
      break;
    case COptionsList::kHorizontalDial:
      // As at the start: on, the pots follow straight movement (the round mode off), so that
      // the option means the same before and after a restart.
      CComCtrls::SetPotControl(value == 0);
      break;
    case COptionsList::kSaveEditorPositions: CComCtrls::SetEditorSavePosition(value != 0); break;
    case COptionsList::kWarnDestructive:
      if (mHub && mHub->mpOSConnect) mHub->mpOSConnect->SetWarnUser(value);
      break;
    default: break;
  }
}

// ---------------------------------------------------------------------------------------------
// Drops

void CMainFrame::QueueFileDrop(const PendingFileDrop& drop) {
  if (!drop.target || drop.files.isEmpty()) return;
  mFileDrops.push_back(drop);
  if (mIdle) mIdle->Kick();
}

void CMainFrame::QueueNodeDrop(const PendingNodeDrop& drop) {
  if (!drop.target || drop.nodes.empty()) return;
  mNodeDrops.push_back(drop);
  if (mIdle) mIdle->Kick();
  // Like a posted message: carried out once the drop's own handling has returned.
  if (!mNodeDropQueued) {
    mNodeDropQueued = true;
    QMetaObject::invokeMethod(
        this,
        [this] {
          mNodeDropQueued = false;
          // Never inside an operation that lets the loop look for Esc: the idle pass takes it.
          if (mIdle && !mIdle->InIdle() && !CKeyState::Instance().Pumping() &&
              QThread::currentThread()->loopLevel() <= mIdle->OutermostLevel())
            RunGuarded("node drop", [this] { HandleNodeDrops(); });
        },
        Qt::QueuedConnection);
  }
}

void CMainFrame::HandleNodeDrops() {
  while (!mNodeDrops.empty()) {
    mActiveNodeDrop = mNodeDrops.front();
    mNodeDrops.pop_front();
    if (!mActiveNodeDrop.target) continue;
    if (mHub && mHub->mpOSConnect) mHub->mpOSConnect->SetOverwriteFlag();
    DropData data;
    data.mpTarget = mActiveNodeDrop.target;
    data.mMove = mActiveNodeDrop.dropEffect == 2 ? 1 : 0;
    data.mFlag = 1;
    data.mpDetails = nullptr;
    const std::vector<CNode*> order = mActiveNodeDrop.nodes;
    for (CNode* node : order) {
      // A node deleted by an earlier node's drop has been forgotten in the active record.
      if (!mActiveNodeDrop.target) break;
      const auto& live = mActiveNodeDrop.nodes;
      if (!node || std::find(live.begin(), live.end(), node) == live.end()) continue;
      node->OnDropped(&data);
    }
    if (CNode* target = mActiveNodeDrop.target) target->Update(nullptr, 0);
    mActiveNodeDrop = PendingNodeDrop{};
  }
}

uint32_t CMainFrame::TypeCodeOfName(const std::string& path) {
  const std::string name = fs::path(path).filename().string();
  uint32_t code = 0;
  const size_t n = std::min<size_t>(name.size(), 4);
  for (size_t i = name.size() - n; i < name.size(); ++i) {
    unsigned char c = static_cast<unsigned char>(name[i]);
    if (c >= 'a' && c <= 'z') c = static_cast<unsigned char>(c - 'a' + 'A');
    code = (code << 8) | c;
  }
  return code;
}

CNode* CMainFrame::FindDropTarget(CNode* start, uint32_t code) {
  for (CNode* node = start; node; node = node->GetParent())
    if (node->CanAcceptDropType(code)) return node;
  return nullptr;
}

uint32_t CMainFrame::CountFiles(const std::string& folder) {
  std::error_code ec;
  if (!fs::is_directory(folder, ec)) return 0;
  uint32_t count = 0;
  // The default options never descend through a symbolic link to a folder.
  fs::recursive_directory_iterator it(folder, fs::directory_options::skip_permission_denied, ec), end;
  for (; !ec && it != end; it.increment(ec)) {
    std::error_code tec;
    if (it->is_regular_file(tec)) ++count;
  }
  return count;
}

void CMainFrame::TransferDroppedFiles() {
  if (mFileDrops.empty()) return;
  mActiveFileDrop = mFileDrops.front();
  mFileDrops.pop_front();
  struct Clear {
    PendingFileDrop& drop;
    bool& foreground;
    ~Clear() {
      drop = PendingFileDrop{};
      foreground = false;
    }
  } clear{mActiveFileDrop, mFileDropInForeground};
  if (!mActiveFileDrop.target) return;

  mDropAbort = 0;
  if (mHub && mHub->mpOSConnect) mHub->mpOSConnect->SetOverwriteFlag();
  CKeyState::Instance().Clear();
  const QStringList names = mActiveFileDrop.files;
  raise();
  activateWindow();
  repaint();
  mFileDropInForeground = true;  // activation arrives later from the window manager
  DebugLog::Out("Transferring %d files to sampler now\n", static_cast<int>(names.size()));

  VelmoDownloadData a;  // the dropped files themselves
  VelmoDownloadData b;  // the files inside dropped folders
  std::string pathA, pathB;
  a.mpDevice = mActiveFileDrop.target;
  a.mFileCount = static_cast<uint16_t>(std::min<qsizetype>(names.size(), 0xFFFF));
  // The names after `from` that a stop left (the unit's loss names them in its box).
  auto stop = [&](qsizetype from) {
    if (from < names.size() && BatchStopped())
      for (qsizetype j = from; j < names.size(); ++j) NoteNotTried(mActiveFileDrop.target, velmo::PathBytes(names[j]));
  };
  for (qsizetype i = 0; i < names.size(); ++i) {
    if (!mActiveFileDrop.target) break;  // the target went away during the batch
    if (BatchStopped()) {
      stop(i);
      break;
    }
    const std::string name = velmo::PathBytes(names[i]);
    b.mFileCount = static_cast<uint16_t>(std::min<uint32_t>(CountFiles(name), 0xFFFF));
    b.mFileIndex = 0;
    const int handled = TransferFolder(name, mActiveFileDrop.target, b, pathB);
    if (handled == 0 && mActiveFileDrop.target) {
      pathA = name;
      a.mpPath = &pathA;
      a.mFileIndex = static_cast<uint16_t>(std::min<qsizetype>(i, 0xFFFF));
      if (CNode* node = FindDropTarget(mActiveFileDrop.target, TypeCodeOfName(name))) {
        try {
          node->LoadFile(&a, mActiveFileDrop.dropEffect == 2 ? 1 : 0, 1);
        } catch (CVelmoException& e) {
          NoteDropFailure(name, node, e);  // the batch goes on; one summary at its end
        }
      } else {
        DebugLog::Out("Won't accept drop %s\n", name.c_str());
      }
    }
    if (mDropAbort || CKeyState::Instance().PollEscape()) {
      if (mActiveFileDrop.target) stop(i + 1);
      break;
    }
  }
  // Only files of this computer can go to a unit; the rest of the drop is named with the reason.
  if (CNode* target = mActiveFileDrop.target)
    for (const QString& entry : mActiveFileDrop.notLocal)
      NoteDropFailure(entry.toStdString(), target, "It is not a file on this computer.");
  if (CNode* target = mActiveFileDrop.target; target && target->NeedsRefresh()) target->Update(nullptr, 0);
}

bool CMainFrame::BatchStopped() {
  COSConnect* os = CHub::mpOSConnect;
  if (!os || !os->GetAbortOpFlag()) return false;
  // Esc has its own word in the summary ("The rest was cancelled.").
  if (!os->UserCancelled()) mRestNotSent = true;
  return true;
}

void CMainFrame::NoteNotTried(CNode* node, const std::string& path) {
  COSConnect* os = CHub::mpOSConnect;
  if (!os || !node || !os->GetAbortOpFlag() || !os->IsOfLostUnit(node)) return;
  std::error_code ec;
  if (!fs::is_directory(path, ec)) {
    os->NotTriedWithLostUnit(node, path);
    return;
  }
  // In the order a transfer of the folder takes its entries; links to folders are not followed.
  for (const fs::directory_entry& entry : SortedEntries(path)) {
    std::error_code tec;
    if (entry.is_symlink(tec) && entry.is_directory(tec)) continue;
    NoteNotTried(node, entry.path().string());
  }
}

void CMainFrame::NoteDropFailure(const std::string& path, CNode* target, const CVelmoException& e) {
  // The failure summary names the file and why: the reason noted where the transfer failed,
  // else the framework's text for the error.
  NoteDropFailure(path, target, std::string(e.GetErrorText()) + ".");
}

void CMainFrame::NoteDropFailure(const std::string& path, CNode* target, const std::string& reason) {
  if (CHub::mpOSConnect) CHub::mpOSConnect->NoteTransferError(reason);
  std::string copy = path;
  VelmoDownloadData failed;
  failed.mpPath = &copy;
  failed.mpDevice = target;  // a unit lost on the way has told the user already
  HandleCallback(eCBTransferFailed, &failed);
}

int CMainFrame::TransferFolder(const std::string& folder, CNode* node, VelmoDownloadData& record,
                               std::string& recordPath) {
  if (!node) return 0;
  if (mDropAbort) return 1;
  std::error_code ec;
  if (!fs::is_directory(folder, ec)) return 0;

  if (node->CreateFoldersDuringTransfer()) {
    std::string name = folder;
    CVelmoMsg msg;
    msg.SetKind(kMsgCreateFolder);
    msg.SetReply(reinterpret_cast<unsigned char*>(&name));
    CNode* answered = node->RouteMessage(&msg);
    if (!answered) {
      // Nothing of the folder goes over: said in the summary, where the user would otherwise
      // believe it had.
      NoteDropFailure(folder, node, "The sampler did not make a folder for it.");
      return -1;
    }
    node = answered;
  }
  record.mpDevice = node;

  const std::vector<fs::directory_entry> entries = SortedEntries(folder);
  for (size_t i = 0; i < entries.size(); ++i) {
    const fs::directory_entry& entry = entries[i];
    if (BatchStopped()) {
      for (size_t j = i; j < entries.size(); ++j) NoteNotTried(node, entries[j].path().string());
      mDropAbort = 1;
      return 1;
    }
    std::error_code tec;
    const std::string path = entry.path().string();
    if (entry.is_symlink(tec) && entry.is_directory(tec)) {
      // Following a link to a folder can loop (a link to an ancestor) or leave the drop.
      DebugLog::Out("Won't follow link %s\n", path.c_str());
    } else if (entry.is_directory(tec)) {
      TransferFolder(path, node, record, recordPath);
      record.mpDevice = node;
    } else if (CNode* target = FindDropTarget(node, TypeCodeOfName(path))) {
      recordPath = path;
      record.mpPath = &recordPath;
      try {
        target->LoadFile(&record, 0, 1);
      } catch (CVelmoException& e) {
        NoteDropFailure(recordPath, target, e);
      }
      if (record.mFileIndex < 0xFFFF) ++record.mFileIndex;
    } else {
      DebugLog::Out("Won't accept drop %s\n", path.c_str());
    }
    if (mDropAbort || CKeyState::Instance().PollEscape()) {
      if (i + 1 < entries.size() && BatchStopped())
        for (size_t j = i + 1; j < entries.size(); ++j) NoteNotTried(node, entries[j].path().string());
      mDropAbort = 1;
      return 1;
    }
  }
  return 1;
}

void CMainFrame::OnWatchedFileChanged(const std::string& path, unsigned char deviceID, const std::string& deviceName,
                                      const void* device, uint32_t deviceFamily) {
  DebugLog::Out("handled file changed message\n");
  const fs::path p(path);
  CPrompt::Request r;
  r.caption = "Velmo";
  r.text = p.stem().string() + p.extension().string() + " has been modified - transfer to Sampler ?";
  r.buttons = CPrompt::Buttons::YesNo;
  r.icon = CPrompt::Icon::Question;
  r.topmost = true;
  if (CPrompt::Show(r) != CPrompt::kYes || !mHub) return;

  // A unit whose link failed waits in the tree for the next idle pass to remove it, and this
  // question may be answered before that pass (over the box telling of the failure): it is gone.
  // The node the file was handed out for, while it lives: the unit may have been renamed since.
  // Once that node is gone (a Refresh, the unit plugged in again) the unit comes back as a new
  // node whose ID need not be its old one: the one attached unit of that name and family stands
  // for it; none, or two that cannot be told apart, and the file goes nowhere. Without a recorded
  // name the ID is all there is to go by.
  CNode* target = nullptr;
  CNode* sameUnit = nullptr;
  int sameUnits = 0;
  for (CNode* n = mHub->GetChild(); n; n = n->GetSibling()) {
    const auto* base = dynamic_cast<CBaseDevice*>(n);
    if (base && base->IsPleaseDeleteMe()) continue;
    if (n == device) {
      target = n;
      break;
    }
    const bool same =
        deviceName.empty() ? n->GetDeviceID() == deviceID : n->GetName() == deviceName && FamilyOf(n) == deviceFamily;
    if (same && sameUnits++ == 0) sameUnit = n;
  }
  if (!target && sameUnits == 1) target = sameUnit;
  if (!target) {
    // Saying nothing here would let the user believe the sample went back.
    CPrompt::Message("Velmo", "The sampler of " + p.filename().string() + " is no longer connected",
                     CPrompt::Icon::Warning);
    return;
  }
  std::string full = path;
  VelmoDownloadData data;
  data.mpPath = &full;
  CVelmoMsg msg;
  msg.SetKind(kMsgSendFile);
  msg.SetDeviceID(target->GetDeviceID());
  msg.SetReply(reinterpret_cast<unsigned char*>(&data));
  // The file's time before the unit reads it: a save the editor makes while it goes is still
  // to be sent.
  const int64_t sending = CWatchedFile::ModTime(path);
  RunGuarded("send back", [this, &msg] { mHub->RouteMessage(&msg); });
  // A file the unit did not take (one it cannot play, one that could not be read) is reported
  // as every failed transfer is, with the reason its link noted: the user said Yes and would
  // otherwise believe the sample went back.
  if (msg.GetStatus() == 'E' || msg.GetStatus() == 'F') HandleCallback(eCBTransferFailed, &data);
  // What the unit took was the file as it was then: a save made while the question was open went
  // with it and is not asked about again.
  if (msg.GetStatus() == 'D' && mWatcher) mWatcher->NoteSent(path, sending);
}

void CMainFrame::ClearUploadCache() {
  if (mUploadCache.empty()) mUploadCache = velmo::Paths::UploadCacheDir();
  std::error_code ec;
  for (fs::directory_iterator it(mUploadCache, ec), end; !ec && it != end; it.increment(ec)) {
    std::error_code rec;
    const std::string path = it->path().string();
    if (it->is_directory(rec) && !it->is_symlink(rec)) {
      fs::remove_all(it->path(), rec);  // never follows links
    } else {
      fs::remove(it->path(), rec);
      WatcherRemoveFile(path);
    }
  }
}

// ---------------------------------------------------------------------------------------------
// About popup

void CMainFrame::ShowAboutPopup() {
  if (!mAbout) {
    mAbout = new CAboutDlg(this);
    mAbout->StartFade();
    mAbout->show();
  }
  activateWindow();
}

void CMainFrame::CloseAboutPopup() {
  mSplashPending = false;
  if (!mAbout) return;
  CAboutDlg* about = mAbout;
  mAbout = nullptr;
  about->hide();
  // The event that closes it may be addressed to the box or its timer: it goes afterwards.
  if (mClosing) delete about;
  else about->deleteLater();
  update();
}

bool CMainFrame::AboutPopupFilter(QObject*, QEvent* event) {
  if (!mAbout) return false;
  switch (event->type()) {
    case QEvent::KeyPress:
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonDblClick:
    case QEvent::NonClientAreaMouseButtonPress: CloseAboutPopup(); return true;
    case QEvent::ApplicationDeactivate: CloseAboutPopup(); return false;
    case QEvent::Timer: {
      // Another window of the program became the active one.
      QWidget* active = QApplication::activeWindow();
      if (active && active != this && active != mAbout) CloseAboutPopup();
      return false;
    }
    default: return false;
  }
}

// A modal box that closes hands the keyboard back to the window that had it when the box came.
// A window manager does so by itself; without one the keyboard falls to the screen's root, where
// the keys the user types next go nowhere, and the program, none of its windows active, holds
// back the unit's warnings that follow until the user clicks a window.
void CMainFrame::KeyboardBackAfterBox(QObject* watched, QEvent* event) {
  const QEvent::Type type = event->type();
  if (type != QEvent::Show && type != QEvent::Hide && type != QEvent::WindowActivate &&
      type != QEvent::WindowDeactivate)
    return;
  if (!watched->isWidgetType()) return;
  auto* box = static_cast<QWidget*>(watched);
  if (!box->isWindow() || !box->isModal()) return;
  if (type == QEvent::Show) {
    std::erase_if(mBoxesAsked, [box](const BoxAsked& asked) { return !asked.box || asked.box == box; });
    // Shown, not yet active: the active window is still the one the user worked in.
    mBoxesAsked.push_back({box, QApplication::activeWindow(), false});
    return;
  }
  auto it =
      std::find_if(mBoxesAsked.begin(), mBoxesAsked.end(), [box](const BoxAsked& asked) { return asked.box == box; });
  if (it == mBoxesAsked.end()) return;
  if (type == QEvent::WindowActivate) {
    it->held = true;
  } else if (type == QEvent::WindowDeactivate) {
    // The box loses the keyboard as it is hidden too, before it hears of its hiding: only a
    // box left for another window or program while it shows has given the keyboard away.
    if (!box->testAttribute(Qt::WA_WState_Hidden)) it->held = false;
  } else {
    const BoxAsked asked = *it;
    mBoxesAsked.erase(it);
    QWidget* before = asked.before;
    if (!asked.held || !before || before == box || !before->isVisible() || before->isMinimized()) return;
    before->activateWindow();
  }
}

void CMainFrame::TreePaintAwaitEnded() {
  if (!mTreePaintAwaited) return;
  mTreePaintAwaited = false;
  if (mIdle) mIdle->Kick();  // a paint starts no idle pass by itself
}

bool CMainFrame::eventFilter(QObject* watched, QEvent* event) {
  if (mTreePaintAwaited && event->type() == QEvent::Paint && mTree && watched == mTree->viewport())
    TreePaintAwaitEnded();
  if (AboutPopupFilter(watched, event)) return true;
  KeyboardBackAfterBox(watched, event);
  return QMainWindow::eventFilter(watched, event);
}

// ---------------------------------------------------------------------------------------------
// COSHost

bool CMainFrame::HasFocusWindow() {
  return mFileDropInForeground || mDropWindow || QApplication::activeWindow() || QApplication::focusWidget();
}

QWidget* CMainFrame::FocusWindow() {
  if (mDropWindow) return mDropWindow;
  if (QWidget* active = QApplication::activeWindow()) return active;
  return mFileDropInForeground ? this : nullptr;
}

void CMainFrame::MessageBox(BoxOwner owner, const std::string& caption, const std::string& text, BoxIcon icon) {
  CPrompt::Request r;
  r.caption = caption;
  r.text = text;
  r.icon = static_cast<CPrompt::Icon>(static_cast<int>(icon));
  r.owner = owner == BoxOwner::FocusWindow ? FocusWindow() : owner == BoxOwner::Application ? this : nullptr;
  CPrompt::Show(r);
}

void CMainFrame::UnitLostBox(const CNode* device, const std::string& caption, const std::string& text) {
  LostUnit lost;
  lost.device = device;
  lost.caption = caption;
  lost.text = text;
  mLostUnits.push_back(std::move(lost));
  if (mIdle) mIdle->Kick();
}

CMainFrame::LostUnit* CMainFrame::LostUnitOf(CNode* node) {
  if (!node) return nullptr;
  const CNode* device = node->GetDeviceNode();
  for (LostUnit& lost : mLostUnits)
    if (lost.device == node || lost.device == device) return &lost;
  return nullptr;
}

bool CMainFrame::OkCancelBox(const std::string& caption, const std::string& text, BoxIcon icon) {
  CPrompt::Request r;
  r.caption = caption;
  r.text = text;
  r.buttons = CPrompt::Buttons::OkCancel;
  r.icon = static_cast<CPrompt::Icon>(static_cast<int>(icon));
  r.owner = FocusWindow();
  return CPrompt::Show(r) == CPrompt::kOk;
}

int CMainFrame::OverwriteDialog(const std::string& text) {
  if (CPrompt::Scripted()) {
    CPrompt::Request r;
    r.caption = "Velmo";
    r.text = text;
    r.buttons = CPrompt::Buttons::YesNo;
    r.topmost = true;
    return CPrompt::Show(r) == CPrompt::kYes ? kOverwriteYes : kOverwriteNo;
  }
  // Owned by the window under the mouse when it is one of ours, else by the main window.
  QWidget* under = QApplication::widgetAt(QCursor::pos());
  QWidget* owner = under ? under->window() : this;
  COverwriteDlg dlg(text, owner ? owner : this);
  return dlg.exec();
}

int CMainFrame::AlreadyInPoolDialog() {
  if (CPrompt::Scripted()) {
    CPrompt::Request r;
    r.caption = "Velmo";
    r.text = "The file  is already in the Sample Pool";
    r.buttons = CPrompt::Buttons::OkCancel;
    return CPrompt::Show(r) == CPrompt::kOk ? kPoolUseThatVersion : kPoolCancel;
  }
  CAlreadyInPoolDlg dlg(this);
  return dlg.exec();
}

bool CMainFrame::BatchRenameDialog(std::string* name, size_t maxChars) {
  if (!name) return false;
  CBatchRenameDlg dlg(*name, this, maxChars);
  const int result = CPrompt::ExecDialog(dlg);
  *name = dlg.GetName();
  return result == QDialog::Accepted;
}

void CMainFrame::SetBusyCursor(bool busy) {
  if (busy && !mBusyCursor) {
    QApplication::setOverrideCursor(Qt::WaitCursor);
    mBusyCursor = true;
  } else if (!busy && mBusyCursor) {
    QApplication::restoreOverrideCursor();
    mBusyCursor = false;
  }
}

bool CMainFrame::HasWatcher() { return mWatcher != nullptr; }
void CMainFrame::WatcherStop() {
  if (mWatcher) mWatcher->Stop();
}
void CMainFrame::WatcherStart() {
  if (mWatcher) mWatcher->Start();
}
void CMainFrame::WatcherAddFile(const std::string& path, unsigned char deviceID) {
  if (!mWatcher) return;
  std::string name;
  CNode* device = nullptr;
  uint32_t family = 0;
  for (CNode* n = mHub ? mHub->GetChild() : nullptr; n; n = n->GetSibling())
    if (n->GetDeviceID() == deviceID) {
      name = n->GetName();
      device = n;
      family = FamilyOf(n);
    }
  mWatcher->AddFile(path, deviceID, name, device, family);
}
void CMainFrame::WatcherRemoveFile(const std::string& path) {
  if (mWatcher) mWatcher->RemoveFile(path);
}

std::string CMainFrame::UploadCacheDir() {
  return mUploadCache.empty() ? velmo::Paths::UploadCacheDir() : mUploadCache;
}

void CMainFrame::QuitApplication(int exitCode) {
  mExitCode = exitCode;
  if (QThread::currentThread()->loopLevel() > 0) QCoreApplication::exit(exitCode);
}

// ---------------------------------------------------------------------------------------------
// Placement and closing

std::string CMainFrame::PlacementText(const QWidget* window) {
  WINDOWPLACEMENT wp;
  wp.showCmd = window->isMaximized() ? SW_SHOWMAXIMIZED : window->isMinimized() ? SW_SHOWMINIMIZED : SW_SHOWNORMAL;
  const QRect n = (window->isMaximized() || window->isMinimized()) && window->normalGeometry().isValid()
                      ? window->normalGeometry()
                      : window->geometry();
  wp.rcNormalPosition = CRect::From(n);
  return CComCtrls::PlacementToText(wp);
}

bool CMainFrame::ApplyPlacementText(QWidget* window, const std::string& text) {
  WINDOWPLACEMENT wp;
  wp.rcNormalPosition = CRect();
  if (!CComCtrls::PlacementFromText(text, wp)) return false;
  // A placement whose rectangle could not be read (or is too small to use) is ignored.
  if (wp.rcNormalPosition.Width() < CComCtrls::kMinPlacedSize ||
      wp.rcNormalPosition.Height() < CComCtrls::kMinPlacedSize)
    return false;
  // The profile is a text anyone may edit, and the screen may be smaller than the one the
  // placement was saved on: the window, its frame and title bar included, stays on the
  // screens as they are now.
  const CRect r = CComCtrls::KeepOnScreen(wp.rcNormalPosition, CComCtrls::FrameMargins(window));
  window->setGeometry(r.left, r.top, r.Width(), r.Height());
  CComCtrls::RefitWhenFramed(window);
  if (wp.showCmd == SW_SHOWMAXIMIZED) window->setWindowState(window->windowState() | Qt::WindowMaximized);
  return true;
}

void CMainFrame::WritePlacement() {
  if (mPlacementWritten) return;
  mPlacementWritten = true;
  WINDOWPLACEMENT wp;
  const std::string text = PlacementText(this);
  if (velmo::Profile::App().GetString(kSection, "mainfrm", "") == text) return;
  CComCtrls::PlacementFromText(text, wp);
  CComCtrls::WritePlacementToPrefs(kSection, "mainfrm", wp);
}

bool CMainFrame::RestorePlacement() {
  WINDOWPLACEMENT wp;
  wp.rcNormalPosition = CRect();
  if (!CComCtrls::ReadPlacementFromPrefs(kSection, "mainfrm", wp)) return false;
  return ApplyPlacementText(this, CComCtrls::PlacementToText(wp));
}

// The desktop's colours changed: the toolbar pictures are drawn again for the new ground.
void CMainFrame::changeEvent(QEvent* event) {
  QMainWindow::changeEvent(event);
  if (event->type() != QEvent::PaletteChange) return;
  for (const auto& [id, action] : mActions)
    if (action && !action->icon().isNull()) action->setIcon(Glyph(id, palette().color(QPalette::Window)));
}

void CMainFrame::closeEvent(QCloseEvent* event) {
  bool busy = false;
  RunGuarded("busy", [this, &busy] { busy = mHub && mHub->IsDeviceBusy(); });
  if (busy) {
    event->ignore();
    return;
  }
  // The placement and whatever else closing stores wait for the frame's end: one write.
  velmo::Profile::App().HoldWrites();
  // The style a first start shows needs no file of its own until it is changed: the next start
  // reads none and shows the same, and the store is not written (made durable) for nothing.
  CRegistryDataStore store;
  uint32_t storedStyle = 0;
  if (store.GetDword("View style", &storedStyle) || mViewStyle != kDefaultViewStyle)
    store.SetDword("View style", static_cast<uint32_t>(mViewStyle));
  WritePlacement();
  CloseAboutPopup();
  if (mFinder) mFinder->hide();
  event->accept();
  mWindowClosed = true;
  if (mQuitOnClose) QCoreApplication::exit(mExitCode);
}

void CMainFrame::focusInEvent(QFocusEvent* event) {
  QMainWindow::focusInEvent(event);
  if (mTree) mTree->setFocus();
}
