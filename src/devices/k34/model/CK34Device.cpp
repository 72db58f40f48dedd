/*
 * Runs one sampler unit as a node of the device tree and gives the folders and items below it
 * their shared way of talking to it. The unit's own node is its own master and holds the USB
 * connection, preferences, error reporter and editor windows; nodes below point to it and send
 * through it. Request builds a message, the master sends it, RouteMessage gives the answer to the
 * target, and OnMessage picks a handler by status; callers then read the same message. Change
 * reports are collected on a timer, which flags memory folders, and the flagged folders are read
 * again at idle time or right after a file load.
 */
#include "model/CK34Device.h"

#include "devices/common/model/ThemeFolders.h"
#include "controls/CContainerFrame.h"

#include <algorithm>
#include <vector>
#include <cmath>
#include <cstdio>

#include "framework/CBusyCursor.h"
#include "disks/CExtDrive.h"
#include "model/CFolderNode.h"
#include "framework/CHub.h"
#include "framework/DebugLog.h"
#include "framework/CInternalMsg.h"
#include "model/CK34OSConnect.h"
#include "model/CK34Prefs.h"
#include "model/CMF60.h"
#include "model/CMemMltFolder.h"
#include "model/CMulti.h"
#include "model/CProgram.h"
#include "devices/common/imports/CSampleCellFile.h"
#include "devices/common/imports/CVOTAProgramFile.h"
#include "devices/common/model/KeygroupLimitTexts.h"
#include "framework/COSConnect.h"
#include "protocol/CUSBConnect.h"
#include "devices/common/protocol/SentFileNames.h"
#include "devices/common/protocol/SendableFile.h"
#include "framework/CVelmoException.h"
#include "framework/CVelmoMsg.h"
#include "model/EditorWindows.h"
#include "model/K34Module.h"
#include "devices/common/model/CSelectedItems.h"
#include "devices/common/model/ItemMenu.h"

namespace VELMO_NS {

CNorvQ7750SysEx CK34Device::mSysExBuilder;

namespace {

// Can be null, so callers test it before each use and do without the user interface when it is
// missing.
COSConnect* OS() { return CHub::mpOSConnect; }

// The reply of a message, seen only within the bytes that belong to it.
COlderReply ReplyOf(const CVelmoMsg* msg) {
  // The message itself must not be null here; a message without a reply gives an invalid
  // COlderReply, from which no value can be read.
  const unsigned char* reply = msg->GetReply();
  if (!reply) return COlderReply(nullptr, 0, kK34Dialect);
  size_t len = msg->GetDataLen();
  // The stated length is doubted only for a reply in the message's own buffer. With an 80-byte
  // buffer, a length of 0 or 200 becomes 80 and a length of 12 stays 12, so reading ends inside
  // the buffer.
  if (reply == msg->GetData() && (len == 0 || len > msg->GetBufferSize())) len = msg->GetBufferSize();
  return COlderReply(reply, len, kK34Dialect);
}

[[noreturn]] void ThrowUnhandled() {
  throw CVelmoException("K34Device", __LINE__, eNVErrUnhandledMessage, eNVLevelError);
}

// Is `node` inside the sub-tree that starts at `root` (root included)?
bool IsWithin(CNode* node, CNode* root) {
  // A null node takes no step and gives false, so DoScanDisks can pass an unset
  // mpCurrentDiskFolder without testing it first.
  for (CNode* n = node; n; n = n->GetParent())
    if (n == root) return true;
  return false;
}

// Poll needs a place to put a notification even when the tree has no multis folder. CheckRefresh
// and CheckForNewItem then hand it one spare buffer each, and nothing reads what lands there.
uint8_t gSpareNotification[CMemMltFolder::kNotificationSize];
uint8_t gSpareNotification2[CMemMltFolder::kNotificationSize];

}  // namespace

// ---------------------------------------------------------------------------------------
// Error texts and the transfer error report

std::string CK34Device::ErrorText(uint16_t code) {
  // A text's position in its table is its error number, so entries can be added at the end but not
  // moved; "---" fills a number that has no text. The code splits into a class (bits 7 and up) and
  // an index (low 7 bits). For 0x109 the class is 2 and the index 9, which gives "Disk space
  // error".
  static const char* const class0[] = {
      "Unsupported operation",   "Invalid message",          "Parameter out of range",
      "Unknown error",           "Requested item not found", "New item could not be created",
      "Deletion of item failed", "CPU memory full",          "Wave memory full"};
  static const char* const class1[] = {"---", "Checksum Invalid"};
  static const char* const class2[] = {"---",
                                       "Selected disk is invalid",
                                       "Disk load error",
                                       "Item not found on disk",
                                       "Unable to create disk item",
                                       "Unable to remove folder - it is not empty",
                                       "Error removing item from disk",
                                       "Unknown disk error",
                                       "Disk save error",
                                       "Disk space error",
                                       "Disk write protected",
                                       "Disk name not unique",
                                       "Disk handle invalid",
                                       "Disk empty",
                                       "Disk operation aborted",
                                       "Disk is open",
                                       "Disk read error",
                                       "Disk not ready",
                                       "Disk SCSI error",
                                       "Some items could not be loaded"};
  static const char* const class3[] = {"---", "Keygroup does not exist in current program"};
  const unsigned cls = code >> 7, index = code & 0x7F;
  auto pick = [index](const char* const* table, size_t n) -> std::string {
    // An index past the end of its table falls back to the general text, so a code that the tables
    // do not know still gives something to show.
    return index < n ? table[index] : "Unknown error";
  };
  switch (cls) {
    case 0: return pick(class0, std::size(class0));
    case 1: return pick(class1, std::size(class1));
    case 2: return pick(class2, std::size(class2));
    case 3: return pick(class3, std::size(class3));
    default: return "Unknown error";
  }
}

void CTransferErrorReporter::Report() {
  // OnError stores the code while a reply is handled and OnIdle calls this later, so the box does
  // not open in the middle of a request. Zero means that nothing is waiting.
  const uint16_t code = mError;
  if (code == 0 || !mpDevice) return;
  // Right after a dialog closes (the one that asked for a keygroup count, say) the box would be
  // dropped: it waits for a later pass.
  if (OS() && OS()->WarningWaitsForWindow()) return;
  // Cleared before the box opens, so a further pass while the box is up finds nothing to report a
  // second time.
  mError = 0;
  // Codes outside these get no box: they are dropped here, and OnError has already put their text
  // on the status line. Code 0x105 (a folder that is not empty) stays a status text, while 0x109
  // to 0x113 and the two memory-full codes 7 and 8 are shown in a box.
  if (code == 0x1000) mpDevice->WarnUser("There was a problem transferring one or more files from the sampler ", 0);
  else if (code == 7 || code == 8 || (code >= 0x109 && code <= 0x113))
    mpDevice->WarnUser(CK34Device::ErrorText(code), 0);
}

// ---------------------------------------------------------------------------------------
// Construction

CK34Device::CK34Device(unsigned char) {
  // This constructor makes the unit's own node. Pointing mpMasterDevice at itself is the mark that
  // PostInit, Expand and SetDeviceID test to tell the unit from the nodes below it. The
  // connection, preferences and error reporter are created here and nowhere else in this class.
  InitIdentity();
  mpMasterDevice = this;
  mpUSBConnect = std::make_unique<CUSBConnect>(this);
  mpUSBConnect->Open();
  mpK34OSConnect = std::make_unique<CK34OSConnect>();
  mpErrorReporter = std::make_unique<CTransferErrorReporter>(this);
  mpPrefs = std::make_unique<CK34Prefs>(this);
}

// For folders and items below a unit. They create no connection or error reporter of their own,
// which is why Request goes through mpMasterDevice and OnError passes a refusal up to it. The
// master is not owned and must outlive the node.
CK34Device::CK34Device(CK34Device* master) {
  InitIdentity();
  mpMasterDevice = master;
}

CK34Device::CK34Device() { InitIdentity(); }

CK34Device::~CK34Device() {
  // Freed in this order; the effects editor goes before the board it shows.
  mpMetersCreator.reset();
  mpFrontPanelCreator.reset();
  mpK34OSConnect.reset();
  mpUSBConnect.reset();
  mpErrorReporter.reset();
  mpEffectsEditorCreator.reset();
  mpMF60.reset();
  mpPrefs.reset();
}

// Runs in the base constructor, so these are starting values that a derived constructor can
// replace afterwards, as CFolderNode does with mCaps.
void CK34Device::InitIdentity() {
  mName = "K34";
  mNodeType = eNodeK34Device;
  mCaps = kCapRename | kCapExpand | kCapUpload | kCapDisclosure;  // 0x1D
  mIconID = kIconDevice;
  mpResourceModule = PluginResourceModule();
}

CK34OSConnect* CK34Device::GetK34OSConnect() const {
  return mpMasterDevice ? mpMasterDevice->mpK34OSConnect.get() : nullptr;
}

// Nodes of one unit share this pointer, so comparing two results tells whether they belong to the
// same unit. DiskDropTarget relies on that to turn away a disk of another unit.
CNode* CK34Device::GetDeviceNode() { return mpMasterDevice; }
uint32_t CK34Device::GetFileType() { return 0x2E636667; }  // ".cfg"
// Being busy is a state of the whole unit, so a folder or item answers with its master's flag and
// falls back to its own only when it has no master.
uchar CK34Device::IsBusy() { return mpMasterDevice ? mpMasterDevice->mBusy : mBusy; }

// Without a master or its preferences the answer is 0, so editors are not activated by themselves.
uchar CK34Device::DoProgramEditorsAutoActivate() {
  CK34Prefs* prefs = mpMasterDevice ? mpMasterDevice->mpPrefs.get() : nullptr;
  return prefs ? prefs->GetValue(CK34Prefs::kProgramEditorsActivate) : 0;
}
uchar CK34Device::DoMultiEditorsAutoActivate() {
  CK34Prefs* prefs = mpMasterDevice ? mpMasterDevice->mpPrefs.get() : nullptr;
  return prefs ? prefs->GetValue(CK34Prefs::kMultiEditorsActivate) : 0;
}

namespace {
// The windows a unit opens, whose pictures are decoded ahead (the effects editor's too: the
// board is asked whether it is fitted only after the themes are in).
constexpr unsigned kWindows =
    kFrontPanelWindow | kMetersWindow | kMultiEditorWindow | kProgramEditorWindow | kEffectsEditorWindow;
}  // namespace

void CK34Device::SetProgramThemeResource(std::shared_ptr<velmo::ResourceModule> module) {
  // Install first, then let the old module go: open editors switch before it disappears.
  std::shared_ptr<velmo::ResourceModule> previous = std::move(mpProgramTheme);
  // `previous` holds the old module until the function ends, which is after the broadcast below.
  // Children that still use its pictures can switch over while both modules are loaded.
  mpProgramTheme = std::move(module);
  WarmPictures(mpProgramTheme, PictureSource::ProgramTheme, kWindows);
  CInternalMsg msg(eIntMsgProgramThemeChanged, nullptr);
  BroadcastMessageToChildren(&msg);
}

void CK34Device::InstallPanelTheme(std::shared_ptr<velmo::ResourceModule> module) {
  // Copied, not moved: mpPanelTheme stays valid until the new module replaces it, and the old one
  // is let go only after SetThemeResource has switched. SetThemeResource gets a bare pointer, so
  // mpPanelTheme is what keeps the module loaded.
  std::shared_ptr<velmo::ResourceModule> previous = mpPanelTheme;
  mpPanelTheme = std::move(module);
  SetThemeResource(mpPanelTheme.get());
  WarmPictures(mpPanelTheme, PictureSource::PanelTheme, kWindows);
}

void CK34Device::SetDeviceID(uchar id) {
  // The connection must address the unit by the same ID as the node. The nodes below have no
  // connection to tell, so for them only the base class stores the ID.
  if (mpMasterDevice == this && mpUSBConnect) mpUSBConnect->SetDeviceID(id);
  CBaseDevice::SetDeviceID(id);
}

// ---------------------------------------------------------------------------------------
// Messages

namespace {

// The memory list a request for `target` finds its item in by number, when the unit has said
// that list changed and it has not been read again since; null otherwise.
CFolderNode* ChangedListOf(CNode* target) {
  // The walk starts at the parent, so a request aimed at the folder itself is let through;
  // otherwise a changed list could not be read again. The nearest folder above decides alone.
  // While UpdateFolder reads, CListReading has the flag cleared, so the requests of its items pass
  // as well.
  for (CNode* n = target ? target->GetParent() : nullptr; n; n = n->GetParent())
    if (auto* folder = dynamic_cast<CFolderNode*>(n)) return folder->GetRefreshFlag() ? folder : nullptr;
  return nullptr;
}

// Tells which refused messages are also noted as a transfer error, beside the status text. Kind 9,
// the settings upload, is one of them; plain requests (kind 0) and loads (kind 13) are not.
bool IsTransferToComputer(uint8_t kind) { return (kind >= 4 && kind <= 11) || kind == 15; }

}  // namespace

// Call it on the unit's own node, which holds the connection. A node without one returns at once
// and leaves the message's status as the caller set it.
void CK34Device::SendIOMessage(CVelmoMsg* msg, uint32_t) {
  if (!msg || !mpUSBConnect) return;
  // An item is asked for by its number in its list. Once the unit has said the list changed
  // (an item deleted or added on its own panel) that number may be another item's until the
  // list is read again, which happens at the next pause of the program: a dialog or a drag
  // left open meanwhile would otherwise save, change or delete that other item. Nothing goes;
  // the user is told, and can try again once the list is read.
  if (CFolderNode* list = ChangedListOf(msg->GetTarget())) {
    const std::string why = "The unit changed its " + list->GetName() + " list meanwhile";
    if (IsTransferToComputer(msg->GetKind()) && OS()) OS()->NoteTransferError(why + ".");
    K34StatusText(why + ": nothing was sent for " + msg->GetTarget()->GetName() + ". Please try again.");
    // The same value that Request sets before it sends, so a caller that looks for kDone or kData
    // finds the message unanswered.
    msg->SetStatus(0);
    return;
  }
  mpUSBConnect->SendMessage(msg);
}

void CK34Device::SendMessage(CVelmoMsg* msg) { SendIOMessage(msg, 0); }

template <typename F>
bool CK34Device::Request(CVelmoMsg& msg, F build) {
  // `build` writes the request into the message's buffer and returns its length; zero or less
  // means that it refused, for example an item number that does not fit 14 bits. Then nothing is
  // sent, false is returned, and the message keeps the status and reply of its previous use. True
  // says that the request was handed on, not that the unit agreed: that is read from the status.
  const int n = build(msg.GetData(), msg.GetBufferSize());
  if (n <= 0 || !mpMasterDevice) return false;
  msg.SetKind(0);
  // One message often serves a row of requests. Without these resets the result of the previous
  // one could be taken for the answer to this one. With the reply at null, RouteMessage points it
  // at the message's own buffer, where the answer then overwrites the request.
  msg.SetStatus(0);
  msg.SetReply(nullptr);
  msg.SetDataLen(static_cast<uint32_t>(n));
  mpMasterDevice->SendIOMessage(&msg, 0);
  return true;
}

CNode* CK34Device::RouteMessage(CVelmoMsg* msg) {
  if (!msg) return nullptr;
  if (msg->GetKind() == 13) {
    // For a load (kind 13) the reply field carries a VelmoDownloadData instead of bytes from the
    // unit, so it must not reach ReplyOf below. A load that names no destination goes to this
    // node, and the null result says that no target handled it.
    auto* data = reinterpret_cast<VelmoDownloadData*>(msg->GetReply());
    if (data && !data->mpDevice) data->mpDevice = this;
    if (mpMasterDevice && mpMasterDevice->mpUSBConnect) mpMasterDevice->mpUSBConnect->SendMessage(msg);
    return nullptr;
  }
  if (!msg->GetReply()) msg->SetReply(msg->GetData());
  // Taken from the reply before the target sees the message, because OnMessage chooses its handler
  // by this status.
  msg->SetStatus(ReplyOf(msg).Status());
  CNode* target = msg->GetTarget();
  if (!target) return nullptr;
  target->OnMessage(msg);
  // The callback comes after OnMessage, so it sees the node with the new values already in place.
  // The target is used again here, so a handler must not delete its own node.
  if (VelmoUICallback cb = target->GetUICallback()) cb(msg, target->GetUICallbackContext());
  return target;
}

uchar CK34Device::OnMessage(CVelmoMsg* msg) {
  // A message without a reply is an error here, while an unknown status is passed over. The result
  // is 1 whatever the chosen handler returned.
  if (!msg || !msg->GetReply()) ThrowUnhandled();
  switch (msg->GetStatus()) {
    case COlderReply::kData: OnReply(msg); break;
    case COlderReply::kDone: OnDone(msg); break;
    case COlderReply::kError: OnError(msg); break;
    case COlderReply::kOk: OnOK(msg); break;
    default: break;
  }
  return 1;
}

uchar CK34Device::OnReply(CVelmoMsg* msg) {
  if (!msg || !msg->GetReply()) return 0;
  const COlderReply r = ReplyOf(msg);
  // This handler takes system replies alone; a folder or item that asks about another section has
  // to handle that reply itself, or the exception ends its request.
  if (!r.Valid() || r.Section() != kSecSystem) ThrowUnhandled();
  // A value is taken only when the reply really holds it.
  switch (r.Op()) {
    case 0x00:
      if (auto v = CNorvQ7750SysEx::ReadOSVersion(r)) mOSVersion = *v;
      break;
    case 0x01:
      if (auto v = r.Byte(0)) mOSSubVersion = *v;
      break;
    case 0x03:
      if (auto name = r.Name(0)) {
        SetName(*name);
        RefreshView();
      }
      break;
    case 0x04:
      // Any value but zero is shown as the second model by GetDataString.
      if (auto v = r.Byte(0)) mModel = *v;
      break;
    // Answers that the asking method reads from the message itself, such as GetPlayMode for 0x20
    // and GetFreeMem for 0x30 and 0x31. They are listed so that they do not end in the exception
    // below.
    case 0x20:
    case 0x30:
    case 0x31: break;
    case 0x21:
      if (auto v = r.Byte(0)) {
        // Stored as 0 or 1, since the flag also goes back to the unit in the lock command. The
        // icon and the menu's tick both follow it.
        mPanelLocked = *v ? 1 : 0;
        mIconID = mPanelLocked ? kIconDeviceLocked : kIconDevice;
      }
      break;
    default: ThrowUnhandled();
  }
  return 1;
}

uchar CK34Device::OnDone(CVelmoMsg* msg) {
  if (!msg || !msg->GetReply()) return 0;
  const COlderReply r = ReplyOf(msg);
  if (r.Valid() && r.Section() == kSecSystem) {
    if (r.Op() == 0x02) {
      // The unit has accepted the new name, so the node takes the one Rename put aside. Until this
      // point the tree keeps the old name, which is also what stays after a refusal.
      SetName(mPendingName);
    } else if (r.Op() == 0x11) {
      // The menu's lock command flips mPanelLocked before it sends, so the flag already holds the
      // new state when the icon is chosen here.
      mIconID = mPanelLocked ? kIconDeviceLocked : kIconDevice;
      TreeChanged();
    }
  }
  return 1;
}

uchar CK34Device::OnError(CVelmoMsg* msg) {
  if (!msg || !msg->GetReply()) return 0;
  // A memory item's refusal (a keygroup the unit has no room for, say) is the unit's: told
  // as the unit tells its own, not cleared from the status line unseen.
  if (!mpErrorReporter && mpMasterDevice && mpMasterDevice != this) return mpMasterDevice->OnError(msg);
  const COlderReply r = ReplyOf(msg);
  std::string text;
  if (mpErrorReporter) {
    // A reply too short to carry its code counts as an unknown error.
    const uint16_t code = r.ErrorCode().value_or(0x3FFF);
    mpErrorReporter->SetError(code);
    text = ErrorText(code);
  }
  // The status line gets the text at once; a box, for the codes that have one, follows from
  // Report. With no error reporter the text is empty and this clears the line.
  if (mpHub && OS()) OS()->OnStatusText(text);
  return 1;
}

uchar CK34Device::OnOK(CVelmoMsg*) { return 1; }

// ---------------------------------------------------------------------------------------
// Start-up

uchar CK34Device::PostInit() {
  // Also runs again when the unit reports a restart (see CheckRefresh), so each step here must
  // bear being repeated on a unit whose tree and windows already exist.
  if (mpMasterDevice != this) return 1;  // folders and items do their own
  CVelmoMsg msg(this, 80, 1);
  auto& sx = mSysExBuilder;
  Request(msg, [&](uint8_t* b, size_t c) { return sx.MakeUnitControl1Msg(b, c, 0); });
  Request(msg, [&](uint8_t* b, size_t c) { return sx.MakeRequestBracketMsg(b, c, 0); });
  Request(msg, [&](uint8_t* b, size_t c) { return sx.MakeGetUnitNameMsg(b, c); });
  Request(msg, [&](uint8_t* b, size_t c) { return sx.MakeGetUnitValueMsg(b, c); });
  Request(msg, [&](uint8_t* b, size_t c) { return sx.MakeGetOSVersionMsg(b, c); });
  Request(msg, [&](uint8_t* b, size_t c) { return sx.MakeGetOSSubVersionMsg(b, c); });

  // The status belongs to the last request alone, the one for the OS sub-version, since Request
  // resets it each time. A unit that gave no data reply to it is therefore not judged by a version
  // it did not send.
  if (msg.GetStatus() == COlderReply::kData && !mDemoMode) {
    // Compared in hundredths, so that 2.10 read from the unit equals the required 2.10.
    const long have = std::lround(mOSVersion * 100.0f), need = std::lround(REQUIRED_OS * 100.0f);
    // The sub-version counts letters from 1, so one less is compared with the distance from 'A'.
    // If the required letter were 'C', the distance would be 2: sub-versions 1 and 2 come before
    // it and 3 does not. A sub-version of 0, meaning no letter, is not refused.
    const bool refused = have < need && mOSSubVersion != 0 && (mOSSubVersion - 1) < (REQUIRED_OS_SUBVERSION - 'A');
    if (refused) {
      char text[128];
      std::snprintf(text, sizeof text, "You need to upgrade your K34 OS to version %.2f for Velmo", REQUIRED_OS);
      WarnUser(text, 0);
      // The node asks to be removed and start-up ends here, so keep-alive, preferences and the
      // effects board are not set up for a refused unit.
      PleaseDeleteMe();
      return 0;
    }
  }

  // Keep-alive is offered first and switched on in the connection only when the unit confirms it
  // with kDone. Any other outcome switches it off, also after a restart.
  Request(msg, [&](uint8_t* b, size_t c) { return sx.MakeStillAliveMsg(b, c, 1); });
  mDoingStillAlive = msg.GetStatus() == COlderReply::kDone ? 1 : 0;
  if (mpUSBConnect) mpUSBConnect->SetKeepAlive(mDoingStillAlive != 0);
  Request(msg, [&](uint8_t* b, size_t c) { return sx.MakeGetPanelLockMsg(b, c); });

  if (mpHub) mpHub->DoCallback(eCBDeviceStarted, this);
  RestoreProgramTheme(this);
  ReadPrefs();
  // Made once: after a restart of the unit the existing board object stays, because an open
  // effects editor may be showing it.
  if (!mpMF60) mpMF60 = std::make_unique<CMF60>(this);
  return 1;
}

// ---------------------------------------------------------------------------------------
// Tree and menus

uchar CK34Device::Expand(uchar expand) {
  CBusyCursor busy;
  // Set before anything else because DoScanDisks, called below, returns at once on a unit that is
  // not expanded. Past the next line, the tree is built the first time the unit is opened; later
  // calls just change the flag and return 0.
  SetBit(mState, kStateExpanded, expand != 0);
  if (!expand || mpChild || mpMasterDevice != this) return 0;
  CMemRootNode* root = new CMemRootNode(this);
  AddChild(root);
  root->Expand(1);
  root->PostInit();
  DoScanDisks();
  TreeChanged();
  return 1;
}

// Text, flags and command are looked up by index in this one table, so inserting a line moves all
// three for the lines after it together. The commands run on the unit's own node.
constinit const ItemMenuLine<CK34Device> CK34Device::kMenu[] = {
    {.text = "Refresh", .flags = MenuAlways<CK34Device>, .run = [](CK34Device& d) { d.Update(&d, 1); }},
    {.text = "Show Front Panel ...",
     .flags = [](CK34Device& d,
                 bool) { return d.mpFrontPanelCreator && d.mpFrontPanelCreator->IsShown() ? kMenuTicked : kMenuOn; },
     .run =
         [](CK34Device& d) {
           // The creator is made at the first use and then kept, so the tick can ask it whether
           // the window is shown. When the editor windows are not available it stays empty and the
           // command does nothing.
           if (!d.mpFrontPanelCreator)
             if (CEditorWindows* windows = CEditorWindows::Required()) d.mpFrontPanelCreator = windows->NewFrontPanel();
           if (d.mpFrontPanelCreator) d.mpFrontPanelCreator->Show(&d, true);
         }},
    {.text = "Show Meters ...",
     .flags = [](CK34Device& d,
                 bool) { return d.mpMetersCreator && d.mpMetersCreator->IsShown() ? kMenuTicked : kMenuOn; },
     .run =
         [](CK34Device& d) {
           if (!d.mpMetersCreator)
             if (CEditorWindows* windows = CEditorWindows::Required()) d.mpMetersCreator = windows->NewMeters();
           if (d.mpMetersCreator) d.mpMetersCreator->Show(&d, true);
         }},
    {.text = "Lock Front Panel",
     .flags = [](CK34Device& d, bool) { return d.mPanelLocked ? kMenuTicked : kMenuOn; },
     .run =
         [](CK34Device& d) {
           // Flipped first because the request below carries the new state. The icon waits for the
           // unit's answer in OnDone.
           d.mPanelLocked = d.mPanelLocked ? 0 : 1;
           CVelmoMsg msg(&d, 80, 1);
           d.Request(msg,
                     [&](uint8_t* b, size_t c) { return mSysExBuilder.MakeSetPanelLockMsg(b, c, d.mPanelLocked); });
         }},
    {.text = "Scan disks", .flags = MenuAlways<CK34Device>, .run = [](CK34Device& d) { d.UpdateDiskList(); }},
    {.text = "Preferences ...",
     .flags = MenuAlways<CK34Device>,
     .run =
         [](CK34Device& d) {
           // Whatever way the dialog ends, the current values are then applied to the tree and
           // stored.
           if (CK34OSConnect* service = d.GetK34OSConnect()) service->DoPrefsDlg(d.mpPrefs.get(), &d);
           d.DoPrefs();
           d.WritePrefs();
         }},
};

std::string CK34Device::GetMenuItemText(unsigned short index) { return MenuText<CK34Device>(kMenu, *this, index); }

unsigned short CK34Device::GetMenuItemFlags(unsigned short index, uchar fromEditor) {
  return MenuFlags<CK34Device>(kMenu, *this, index, fromEditor != 0);
}

uchar CK34Device::OnMenuCommand(unsigned short index) { return MenuRun<CK34Device>(kMenu, *this, index); }

void CK34Device::UpdateDiskList() {
  // Asks the unit to look at its disks again and leaves the drive nodes alone. They are rebuilt by
  // DoScanDisks when a poll reports kChangeDisks.
  CVelmoMsg msg(this, 80, 1);
  try {
    Request(msg, [&](uint8_t* b, size_t c) { return mSysExBuilder.MakeRescanDisksMsg(b, c); });
  } catch (CVelmoException& e) {
    // A data reply reaches OnReply, which takes only system replies: nothing to do with it.
    if (OS()) OS()->OnException(&e);
  }
}

void CK34Device::Rename(std::string name) {
  // Redrawing puts the old name back in place of the text the user typed; nothing is sent.
  if (!COSConnect::IsValidName(name)) return RefreshView();
  // The unit stores the name as encoded; the node shows the same once the unit confirms.
  mPendingName = EncodeOlderName(name, kOlderNoLimit);
  // The buffer is sized by the name, since a long one would not fit the usual 80 bytes: a name of
  // 100 encoded bytes gets 116, with 16 for the rest of the request.
  CVelmoMsg msg(this, static_cast<uint32_t>(16 + mPendingName.size()), 1);
  Request(msg, [&](uint8_t* b, size_t c) { return mSysExBuilder.MakeSetUnitNameMsg(b, c, mPendingName); });
  WarnUser("You must save settings to flash to remember your sampler name", 0);
  RefreshView();
}

std::string CK34Device::GetDataHeaders(unsigned short column) {
  switch (column) {
    case 0: return "Samples";
    case 1: return "Multi's";
    case 2: return "Programs";
    case 3: return "Wave free";
    case 4: return "CPU free";
    default: return "";
  }
}

std::string CK34Device::GetDataString(unsigned short column) {
  if (column != 0) return "";
  char text[64];
  const char* model = mModel ? "Q7760" : "Q7750";
  // The sub-version counts letters from 1, so adding 64 gives the character: version 2.1 with
  // sub-version 3 on a unit whose mModel is 0 reads "Q7750 v2.10 C". Without a sub-version the
  // letter is left out.
  if (mOSSubVersion)
    std::snprintf(text, sizeof text, "%s v%.2f %c", model, static_cast<double>(mOSVersion), mOSSubVersion + 64);
  else std::snprintf(text, sizeof text, "%s v%.2f", model, static_cast<double>(mOSVersion));
  return text;
}

uchar CK34Device::OnBroadcastMessage(CInternalMsg* msg) {
  if (!msg) return 1;
  if (msg->GetType() == eIntMsgThemeChanged) {
    if (mpFrontPanelCreator) mpFrontPanelCreator->OnResourceHandleChange();
    if (mpEffectsEditorCreator) mpEffectsEditorCreator->OnResourceHandleChange();
    return 1;
  }
  if (msg->GetType() == eIntMsgDeleteFrontPanel) {
    // Drops the creator with its window; the menu command makes a new one the next time it is
    // used.
    mpFrontPanelCreator.reset();
    return 0;
  }
  return 1;
}

// ---------------------------------------------------------------------------------------
// Polling, idle and timers

CNode* CK34Device::FindMemoryFolder(e_VelmoNodeType type) {
  // The search starts from the master, so it works from a folder or item too. It looks at the
  // direct children of the memory root and gives null while the tree has not been built, which
  // callers must expect.
  if (!mpMasterDevice) return nullptr;
  CNode* root = FindFirstNode(eNodeMemRoot, mpMasterDevice->GetChild());
  if (!root) return nullptr;
  for (CNode* n = root->GetChild(); n; n = n->GetSibling())
    if (n->GetNodeType() == type) return n;
  return nullptr;
}

static void FlagFolder(CNode* folder) {
  // The cast of a null or foreign node gives null, so a folder that is not in the tree is passed
  // over. Flagging reads nothing yet, but from now on SendIOMessage holds back requests for the
  // folder's items.
  if (auto* f = dynamic_cast<CFolderNode*>(folder)) f->SetRefreshFlag(1);
}

uchar CK34Device::CheckRefresh() {
  if (!mpUSBConnect) return 0;
  auto* multis = dynamic_cast<CMemMltFolder*>(FindMemoryFolder(eNodeMultisFolder));
  const uint32_t status = mpUSBConnect->Poll(multis ? multis->GetNotificationBuffer() : gSpareNotification);
  // Just noted here; OnIdle hands the notification to the multis folder, after any changed lists
  // have been read.
  if (multis && (status & kChangeNotification)) mNotificationPending = 1;
  uchar result = 0;
  // Act on what was collected only once the unit stops reporting changes.
  if (mRefreshAccumulator && !(status & 0x10FF)) {
    // Bits gather over several polls. If one poll reports samples, the next programs and the third
    // nothing, the third acts on both, so a long run of changes costs one reading of each list
    // instead of one per poll.
    const uint32_t acc = mRefreshAccumulator;
    struct {
      uint32_t bit;
      e_VelmoNodeType folder;
    } const map[] = {{kChangeMultis, eNodeMultisFolder},       {kChangePrograms, eNodeProgramsFolder},
                     {kChangeSamples, eNodeSamplesFolder},     {kChangeScenes, eNodeScenesFolder},
                     {kChangeMidiFiles, eNodeMidiFilesFolder}, {kChangeSetLists, eNodeMidiFilesFolder}};
    // Two bits lead to the MIDI files folder, so flagging it twice is harmless. The loop tests the
    // copy `acc`, while the bits handled are cleared in the accumulator itself.
    for (const auto& m : map) {
      if (acc & m.bit) {
        FlagFolder(FindMemoryFolder(m.folder));
        mRefreshAccumulator &= ~m.bit;
        result = 1;
      }
    }
    if (acc & kChangeDisks) {
      // Cleared before the scan: a scan that throws is then not started again by the next quiet
      // poll. The restart bit below is treated the same way.
      mRefreshAccumulator &= ~kChangeDisks;
      DoScanDisks();
    }
    if (acc & kChangeRestarted) {
      mRefreshAccumulator &= ~kChangeRestarted;
      PostInit();
    }
  }
  // Added after the block above, so what this poll reports waits for a later, quiet one. The mask
  // is wider than the one tested there: bit 0x10000 is collected but does not hold the action
  // back.
  mRefreshAccumulator |= status & 0x110FF;
  return result;
}

uchar CK34Device::CheckForNewItem() {
  if (!mpUSBConnect) return 0;
  // Unlike CheckRefresh this acts on a single poll without waiting for quiet, because LoadFile
  // needs to know right after a transfer what arrived. Changed samples, scenes and MIDI files are
  // flagged but leave the result at 0; their lists are then read at idle time.
  auto* multis = dynamic_cast<CMemMltFolder*>(FindMemoryFolder(eNodeMultisFolder));
  const uint32_t status = mpUSBConnect->Poll(multis ? multis->GetNotificationBuffer() : gSpareNotification2);
  uchar result = 0;
  if (status & kChangeMultis) FlagFolder(FindMemoryFolder(eNodeMultisFolder)), result = 1;
  if (status & kChangePrograms) FlagFolder(FindMemoryFolder(eNodeProgramsFolder)), result = 1;
  if (status & kChangeSamples) FlagFolder(FindMemoryFolder(eNodeSamplesFolder));
  if (status & kChangeScenes) FlagFolder(FindMemoryFolder(eNodeScenesFolder));
  if (status & (kChangeMidiFiles | kChangeSetLists)) FlagFolder(FindMemoryFolder(eNodeMidiFilesFolder));
  if (status & kChangeRestarted) PostInit();
  return result;
}

void CK34Device::RefreshMemoryFolders() {
  if (!mpMasterDevice) return;
  CNode* root = FindFirstNode(eNodeMemRoot, mpMasterDevice->GetChild());
  if (!root) return;
  bool any = false;
  for (CNode* n = root->GetChild(); n; n = n->GetSibling()) {
    auto* folder = dynamic_cast<CFolderNode*>(n);
    if (!folder || !folder->GetRefreshFlag()) continue;
    any = true;
    // If this throws, the line below is not reached and the flag stays set, so the folder is read
    // again on a later pass. A folder that cannot update its children just loses its flag.
    if (folder->CanUpdateChildren()) folder->UpdateFolder(false);
    folder->SetRefreshFlag(0);
  }
  if (any) {
    // The memory root and the view are brought up to date once after the loop, however many
    // folders were read.
    root->SyncDataWithDevice();
    TreeChanged();
    RefreshView();
  }
}

void CK34Device::OnIdle() {
  try {
    // Lists come first, so the notification is handled against items that are in step with the
    // unit. If the reading throws, mNotificationPending stays set and the notification is tried on
    // a later pass.
    RefreshMemoryFolders();
    if (mNotificationPending) {
      if (auto* multis = dynamic_cast<CMemMltFolder*>(FindMemoryFolder(eNodeMultisFolder))) multis->OnNotification();
      mNotificationPending = 0;
    }
  } catch (CVelmoException& e) {
    if (OS()) OS()->OnException(&e);
  }
  // Outside the try block, so a stored transfer error is still reported after an exception in the
  // same pass.
  if (mpErrorReporter) mpErrorReporter->Report();
}

void CK34Device::OnTimer(unsigned short id) {
  // A busy unit is not polled; the changes it reports are picked up once it is free again. The
  // fast timer looks for changes and drives the front panel, the slow one asks for the current
  // multi and program.
  if (mBusy) return;
  if (id == eTimerDeviceFast) {
    CheckRefresh();
    if (mpFrontPanelCreator) mpFrontPanelCreator->OnTimer();
  } else if (id == eTimerDeviceSlow) {
    CheckCurrents();
  }
}

void CK34Device::CheckCurrents(int knownPlayMode) {
  CVelmoMsg msg(this, 80, 0);
  // The value 1 opens a bracket around the requests below and 0 closes it. If the unit does not
  // confirm the opening with kDone, the current items are left as they are.
  if (!Request(msg, [&](uint8_t* b, size_t c) { return mSysExBuilder.MakeRequestBracketMsg(b, c, 1); })) return;
  if (msg.GetStatus() != COlderReply::kDone) return;
  {
    // Both folders weigh their current item by the play mode: inside the bracket it is asked
    // for at most once.
    CK34Device* master = mpMasterDevice ? mpMasterDevice : this;
    // A negative value means not known yet. The first GetPlayMode inside the bracket then asks the
    // unit and writes the answer here, where the second folder finds it.
    int mode = knownPlayMode;
    int* const outer = master->mpPlayModeMemo;
    master->mpPlayModeMemo = &mode;
    // The memo points to a local variable, so it must be taken back on every way out, also when
    // ReadCurrentItem throws. Putting back the outer pointer, not null, keeps a surrounding call's
    // memo in force.
    struct Restore {
      CK34Device* m;
      int* p;
      ~Restore() { m->mpPlayModeMemo = p; }
    } restore{master, outer};
    if (auto* f = dynamic_cast<CFolderNode*>(FindMemoryFolder(eNodeMultisFolder))) f->ReadCurrentItem();
    if (auto* f = dynamic_cast<CFolderNode*>(FindMemoryFolder(eNodeProgramsFolder))) f->ReadCurrentItem();
  }
  Request(msg, [&](uint8_t* b, size_t c) { return mSysExBuilder.MakeRequestBracketMsg(b, c, 0); });
}

uchar CK34Device::LoadDependantFile(VelmoDownloadData* data) {
  if (!data || !data->mpPath) return 0;
  try {
    // Refresh is on, so when a program or multi arrived its list is read again and the new item is
    // asked to load its own files in turn.
    return LoadFile(data, 1, 1);
  } catch (CVelmoException& e) {
    // A transfer the unit broke off (a sample it does not play) throws. Thrown on, it would be
    // taken for a failure of the file the user chose, and named so; it is this file's.
    if (OS()) OS()->NoteTransferError(std::string(e.GetErrorText()) + ".");
    ReportTransferFailure(data->mpDevice ? data->mpDevice : this, *data->mpPath);
    return 0;
  }
}

// ---------------------------------------------------------------------------------------
// Disks

CNode* CK34Device::ExtractDiskList() {
  // Takes the drive nodes out of the children and chains them in their old order; the memory root
  // stays. From the children root, A, B it leaves root and returns A, B. The caller owns the
  // returned nodes.
  CNode* head = nullptr;
  CNode* tail = nullptr;
  CNode* prev = nullptr;
  CNode* n = mpChild;
  while (n) {
    // Read before the node is unlinked, as clearing its sibling would end the walk at the first
    // drive.
    CNode* next = n->GetSibling();
    if (n->GetNodeType() == eNodeExtDrive) {
      if (prev) prev->SetSibling(next);
      else mpChild = next;
      n->SetSibling(nullptr);
      if (tail) tail->SetSibling(n);
      else head = n;
      tail = n;
    } else {
      prev = n;
    }
    n = next;
  }
  return head;
}

// Takes the drive out of `list`, changing the caller's head when it was the first, and hands it
// over. What is still in the list after a scan are the drives the unit no longer has. Null means
// that the handle is new.
CNode* CK34Device::ExtractDiskByHandle(uint16_t handle, CNode*& list) {
  CNode* prev = nullptr;
  for (CNode* n = list; n; prev = n, n = n->GetSibling()) {
    auto* drive = dynamic_cast<CExtDrive*>(n);
    if (!drive || drive->GetHandle() != handle) continue;
    if (prev) prev->SetSibling(n->GetSibling());
    else list = n->GetSibling();
    n->SetSibling(nullptr);
    return n;
  }
  return nullptr;
}

void CK34Device::DoScanDisks() {
  if (!IsExpanded()) return;
  CNode* old = ExtractDiskList();
  bool haveCurrent = false;
  uint8_t currentNumber = 0;
  uint16_t currentHandle = 0;
  // Number and handle are copied now because the node may be refilled with other values or deleted
  // before the comparison below.
  if (auto* cur = dynamic_cast<CExtDrive*>(mpCurrentDisk)) {
    haveCurrent = true;
    currentNumber = cur->GetNumber();
    currentHandle = cur->GetHandle();
  }
  CNode* newCurrent = nullptr;

  CVelmoMsg msg(this, 4096, 0);
  if (Request(msg, [&](uint8_t* b, size_t c) { return mSysExBuilder.MakeGetDriveCountMsg(b, c); })) {
    // Copied out of the reply before the same message is used again for the list, which overwrites
    // it.
    const auto count = CNorvQ7750SysEx::ReadByte(ReplyOf(&msg), kSecDisks, 0x04);
    if (count && Request(msg, [&](uint8_t* b, size_t c) { return mSysExBuilder.MakeGetDriveListMsg(b, c); })) {
      for (const OlderDriveEntry& e : CNorvQ7750SysEx::ReadDiskList(ReplyOf(&msg), *count)) {
        // A drive the unit still has keeps its node, and with it the folders below it; a new node
        // is made only for a handle not seen before. The node has left `old`, so the deletion at
        // the end does not touch it.
        CNode* node = ExtractDiskByHandle(e.handle, old);
        CExtDrive* drive = dynamic_cast<CExtDrive*>(node);
        if (drive) drive->Refill(e);
        else drive = new CExtDrive(this, e);
        if (haveCurrent && !newCurrent && drive->SameDisk(currentNumber, currentHandle)) {
          drive->SetActiveNode(1);
          newCurrent = drive;
        }
        AddChild(drive);
      }
    }
  }
  // Set before the old drives are deleted, so it cannot go on pointing at one of them. It becomes
  // null when the former current disk is not in the new list.
  mpCurrentDisk = newCurrent;
  // Drives that are gone take their folders with them: forget a current folder among them.
  for (CNode* n = old; n; n = n->GetSibling())
    if (IsWithin(mpCurrentDiskFolder, n)) mpCurrentDiskFolder = nullptr;
  if (!newCurrent) mpCurrentDiskFolder = nullptr;
  delete old;
  TreeChanged();
}

// ---------------------------------------------------------------------------------------
// Files and other operations

uchar CK34Device::LoadFile(VelmoDownloadData* data, uchar refresh, uchar) {
  if (!data || !data->mpPath) return 0;
  // Once the user has aborted, the remaining files of a running load end here without a question
  // or a transfer.
  if (OS() && OS()->GetAbortOpFlag()) return 0;
  const std::string name = COSConnect::RemoveExtensionFromFileName(data->mpPath);
  CNode* target = data->mpDevice ? data->mpDevice : this;
  const e_VelmoNodeType targetType = target->GetNodeType();
  // The question about overwriting concerns the unit's memory; a file going to a drive or disk
  // folder skips it.
  if (targetType != eNodeExtDrive && targetType != eNodeExtFolder) {
    const std::string ext = COSConnect::GetExtensionFromFilename(data->mpPath);
    const uchar type = CK34OSConnect::GetFileTypeFromExtension(ext);
    // The file type has the same value as the node type of the folder that holds such items. Type
    // 0 is a file with no memory folder, so there is nothing it could replace.
    CNode* folder = type ? FindMemoryFolder(static_cast<e_VelmoNodeType>(type)) : nullptr;
    // A longer name replaces the item of the name cut as the link sends it: that item is the
    // one to ask about.
    const std::string replaced = UnitItemNameOfFile(*data->mpPath);
    // A file that is there but cannot go is not asked about: its transfer fails at once with
    // the reason. (A sample a program names that is not beside it is asked about as ever.)
    if (folder && folder->GetChildItemByName(replaced) &&
        CheckFileToSend(*data->mpPath, false) != FileToSend::kUnsendable && OS() &&
        !OS()->WarnOverwrite("Do you want to overwrite : " + replaced + " ?"))
      return 0;
  }
  CVelmoMsg msg(this, 80, 0);
  msg.SetKind(13);
  // A load lends its data structure in the reply field; it lives with the caller and is used until
  // the send returns.
  msg.SetReply(reinterpret_cast<unsigned char*>(data));
  msg.SetDeviceID(GetDeviceID());
  if (mpMasterDevice) mpMasterDevice->SendIOMessage(&msg, 0);
  if (msg.GetStatus() == COlderReply::kError) {
    // The application tells the user once, naming the file and the reason the link noted.
    DebugLog::Out("loading %s failed\n", data->mpPath->c_str());
    if (CNode::mpHub) CNode::mpHub->DoCallback(eCBTransferFailed, data);
    return 0;
  }

  // The result is 1 for changed programs or multis, the items whose further files are looked for
  // below. A flagged folder is read at once, since the new item needs its node before it can load
  // them.
  if (refresh && mpMasterDevice && mpMasterDevice->CheckForNewItem()) {
    CNode* root = FindFirstNode(eNodeMemRoot, mpMasterDevice->GetChild());
    for (CNode* n = root ? root->GetChild() : nullptr; n; n = n->GetSibling()) {
      auto* folder = dynamic_cast<CFolderNode*>(n);
      if (!folder || !folder->GetRefreshFlag()) continue;
      if (folder->CanUpdateChildren()) folder->UpdateFolder(false);
      folder->SetRefreshFlag(0);
      if (CNode* item = folder->GetChildItemByName(name))
        item->LoadDependantFiles(COSConnect::GetPathFromFullPath(data->mpPath));
      // One folder is read per file; another that is flagged as well waits for
      // RefreshMemoryFolders.
      break;
    }
  }
  return 1;
}

uchar CK34Device::Upload(CFile* file) {
  if (!mpMasterDevice) return 0;
  CVelmoMsg msg(this, 80, 0);
  msg.SetKind(9);
  // For this kind of message the reply field carries the file to write into, not bytes from the
  // unit, so just the status may be read after the send.
  msg.SetReply(reinterpret_cast<unsigned char*>(file));
  msg.SetDeviceID(GetDeviceID());
  msg.SetData2(this);
  mpMasterDevice->SendIOMessage(&msg, 0);
  // Only settings that arrived whole are saved: a broken transfer must not take the place of
  // an earlier file of them.
  return msg.GetStatus() == COlderReply::kDone ? 1 : 0;
}

int CK34Device::GetPlayMode() {
  int* memo = mpMasterDevice ? mpMasterDevice->mpPlayModeMemo : nullptr;
  // CheckCurrents lends the memo; outside it the unit is asked each time. A failed reading stores
  // -1, which this test takes as unknown, so the next caller asks again.
  if (memo && *memo >= 0) return *memo;
  CVelmoMsg msg(this, 80, 0);
  if (!Request(msg, [&](uint8_t* b, size_t c) { return mSysExBuilder.MakeGetPlayModeMsg(b, c); })) return -1;
  const auto read = CNorvQ7750SysEx::ReadByte(ReplyOf(&msg), kSecSystem, 0x20);
  const int mode = read ? static_cast<int>(*read) : -1;
  if (memo) *memo = mode;
  return mode;
}

uchar CK34Device::SetPlayMode(unsigned mode) {
  CVelmoMsg msg(this, 80, 0);
  if (!Request(msg, [&](uint8_t* b, size_t c) { return mSysExBuilder.MakeSetPlayModeMsg(b, c, mode); })) return 0;
  // Success is a data reply here, unlike creating and deleting programs, which are confirmed with
  // kDone.
  return msg.GetStatus() == COlderReply::kData ? 1 : 0;
}

unsigned short CK34Device::GetFreeMem(e_MemType type) {
  CVelmoMsg msg(this, 80, 1);
  // The expected reply operation must match the request chosen below, or ReadByte finds no value.
  // A failed request also gives 0, which the caller cannot tell from memory that is really full.
  const unsigned op = type == eMemCPU ? 0x31 : 0x30;
  const bool sent = Request(msg, [&](uint8_t* b, size_t c) {
    return type == eMemCPU ? mSysExBuilder.MakeGetFreeCPUMemMsg(b, c) : mSysExBuilder.MakeGetFreeWaveMemMsg(b, c);
  });
  if (!sent) return 0;
  const auto percent = CNorvQ7750SysEx::ReadByte(ReplyOf(&msg), kSecSystem, op);
  return percent ? *percent : 0;
}

uchar CK34Device::CheckProgramExists(const std::string& name) {
  CNode* folder = FindMemoryFolder(eNodeProgramsFolder);
  return folder && folder->GetChildItemByName(name) ? 1 : 0;
}

void CK34Device::ReadPrefs() {
  CK34Prefs* prefs = mpMasterDevice ? mpMasterDevice->mpPrefs.get() : nullptr;
  if (!prefs) return;
  // Without the shell nothing is read, but the values the preferences hold are still applied to
  // the tree.
  if (OS())
    for (size_t i = 0; i < prefs->GetCount(); ++i) OS()->ReadPref(mpMasterDevice, prefs->GetPref(i));
  DoPrefs();
}

void CK34Device::WritePrefs() {
  CK34Prefs* prefs = mpMasterDevice ? mpMasterDevice->mpPrefs.get() : nullptr;
  if (!prefs || !OS()) return;
  for (size_t i = 0; i < prefs->GetCount(); ++i) OS()->WritePref(mpMasterDevice, prefs->GetPref(i));
}

void CK34Device::DoPrefs() {
  CK34Prefs* prefs = mpMasterDevice ? mpMasterDevice->mpPrefs.get() : nullptr;
  if (!prefs) return;
  const struct {
    e_VelmoNodeType type;
    size_t pref;
  } folders[] = {{eNodeMidiFilesFolder, CK34Prefs::kShowMidiFolder}, {eNodeScenesFolder, CK34Prefs::kShowSceneFolder}};
  for (const auto& f : folders) {
    CNode* folder = FindMemoryFolder(f.type);
    // A folder that is not in the tree yet is passed over, since this can run before the unit was
    // first opened.
    if (!folder) continue;
    if (folder->GetParent()) folder->GetParent()->SetActiveNode(1);
    folder->SetShowInBroswer(prefs->GetValue(f.pref));
  }
  TreeChanged();
}

// ---------------------------------------------------------------------------------------
// Programs from imported files

bool CK34Device::CreateNamedProgram(const std::string& name, unsigned keygroups) {
  CVelmoMsg msg(this, 80, 0);
  auto& sx = mSysExBuilder;
  // Selecting by name doubles as the test whether the program exists: kDone means that it does and
  // is now current, so the delete below hits just that program. It must be gone before the new one
  // of the same name is made. With nobody there to ask, the existing program is kept and the
  // import ends.
  Request(msg, [&](uint8_t* b, size_t c) { return sx.MakeSelectProgramByNameMsg(b, c, name); });
  if (msg.GetStatus() == COlderReply::kDone) {
    // A program of that name exists and is now current.
    if (!OS() || !OS()->GetConfirmation("Do you want to overwrite the program : " + name)) return false;
    Request(msg, [&](uint8_t* b, size_t c) { return sx.MakeDeleteCurrentProgramMsg(b, c); });
    if (msg.GetStatus() != COlderReply::kDone) {
      WarnUser("There was an error transferring the file", 0);
      if (msg.GetReply()) OnError(&msg);
      return false;
    }
  }
  Request(msg, [&](uint8_t* b, size_t c) { return sx.MakeNewProgramMsg(b, c, name, keygroups); });
  if (msg.GetStatus() != COlderReply::kDone) {
    if (msg.GetReply()) OnError(&msg);
    WarnUser("There was an error creating the new program", 0);
    return false;
  }
  return true;
}

bool CK34Device::CreateProgramFromVOTA(const std::string& name, unsigned keygroups,
                                       const std::function<void(CNode*)>& takeData) {
  if (!CreateNamedProgram(name, keygroups)) return false;
  if (auto* programs = dynamic_cast<CFolderNode*>(FindMemoryFolder(eNodeProgramsFolder))) {
    // The program exists on the unit but has no node yet; reading the list makes one. `takeData`
    // runs during this call, and the result is true even when no node is found, as the program was
    // created.
    programs->UpdateFolder(false);
    // The unit keeps the name as sent: look the program up by that name.
    const std::string stored = TrimTrailingSpaces(CNorvQ7750SysEx::UnitName(name));
    if (CNode* program = programs->GetChildItemByName(stored))
      if (takeData) takeData(program);
  }
  return true;
}

bool CK34Device::CreateProgramFromINS(const std::string& name, const std::vector<SInstrumentEntry>& entries,
                                      size_t inFile) {
  // Keygroups past the unit's limit would address keygroups the program does not have.
  const size_t count = std::min(entries.size(), kMaxKeygroups);
  if (!CreateNamedProgram(name, static_cast<unsigned>(count))) return false;
  CVelmoMsg msg(this, 80, 0);
  auto& sx = mSysExBuilder;
  // The keygroup requests address a program by its number, so the new one is made current by name
  // and its number is asked for. From here on the program exists, and giving up early still
  // returns true.
  Request(msg, [&](uint8_t* b, size_t c) { return sx.MakeSelectProgramByNameMsg(b, c, name); });
  if (msg.GetStatus() != COlderReply::kDone) return true;
  Request(msg, [&](uint8_t* b, size_t c) { return sx.MakeGetCurrentProgramMsg(b, c); });
  const auto program = CNorvQ7750SysEx::ReadNumber(ReplyOf(&msg), kSecPrograms, 0x12);
  if (!program) return true;
  for (size_t i = 0; i < count; ++i) {
    // The unit's keygroups count from 1, so entry 0 fills keygroup 1.
    const unsigned kg = static_cast<unsigned>(i + 1);
    // The key is brought into 0 to 127: -3 becomes 0 and 130 becomes 127. The same key goes into
    // both keygroup parameters below.
    const uint8_t key[3] = {static_cast<uint8_t>(std::clamp(entries[i].key, 0, 127)), 0, 0};
    const uint8_t zero[1] = {0};
    Request(msg, [&](uint8_t* b, size_t c) {
      return sx.MakeZoneSampleNameMsg(b, c, *program, kg, 1, entries[i].sampleName);
    });
    Request(msg, [&](uint8_t* b, size_t c) { return sx.MakeKeygroupParamMsg(b, c, *program, kg, 0x05, key, 1); });
    Request(msg, [&](uint8_t* b, size_t c) { return sx.MakeKeygroupParamMsg(b, c, *program, kg, 0x04, key, 1); });
    Request(msg, [&](uint8_t* b, size_t c) { return sx.MakeZoneParamMsg(b, c, *program, kg, 1, 0x08, zero, 1); });
  }
  // The larger of the two counts is told, so a caller that passes too small a number for the file
  // still gets the message when entries were cut.
  TellKeygroupsLeftOut(name, std::max(inFile, entries.size()));
  return true;
}

void CK34Device::TellKeygroupsLeftOut(const std::string& name, size_t inFile) {
  // The program was made, but not whole: without a word the import would seem complete.
  if (inFile <= kMaxKeygroups) return;
  WarnUser(KeygroupsLeftOutText(name, kMaxKeygroups, inFile), 0);
}

namespace {
std::string ProgramNameOf(const std::string& path) {
  std::string copy = path;
  return COSConnect::RemoveExtensionFromFileName(&copy);
}
}  // namespace

bool CK34Device::CreateProgramFromVOTAFile(const CVOTAProgramFile* file) {
  if (!file || !file->IsRead()) return false;
  // The program is created with at most the unit's limit of keygroups; the file's full count goes
  // to TellKeygroupsLeftOut afterwards, which speaks up when some were dropped.
  const unsigned keygroups = std::min<unsigned>(file->GetKeygroupCount(), kMaxKeygroups);
  const std::string name = ProgramNameOf(file->GetPath());
  if (!CreateProgramFromVOTA(name, keygroups, [file](CNode* node) {
        if (auto* program = dynamic_cast<CProgram*>(node)) program->ImportVOTAFile(*file);
      }))
    return false;
  TellKeygroupsLeftOut(name, file->GetKeygroupCount());
  return true;
}

bool CK34Device::CreateProgramFromINSFile(const CSampleCellFile* file) {
  if (!file || !file->IsValid()) return false;
  std::vector<SInstrumentEntry> entries;
  for (size_t i = 0; i < file->GetEntryCount(); ++i) entries.push_back({file->GetEntryName(i), file->GetEntry(i).key});
  // The file's own count is told, past the entries the reader keeps.
  return CreateProgramFromINS(ProgramNameOf(file->GetPath()), entries, file->GetKeygroupsInFile());
}

void CK34Device::ShowEffectsEditor(CNode* multi) {
  // The board object appears in PostInit and may report that no board is fitted; in both cases
  // there is no editor to open. A node that is not a multi is turned away too.
  if (!mpMF60 || !mpMF60->IsBoardPresent()) return;
  auto* m = dynamic_cast<CMulti*>(multi);
  if (!m) return;
  if (!mpEffectsEditorCreator)
    if (CEditorWindows* windows = CEditorWindows::Required()) mpEffectsEditorCreator = windows->NewEffectsEditor();
  if (mpEffectsEditorCreator) mpEffectsEditorCreator->Show(this, m);
}

void CK34Device::SyncMF60Editor(CNode* multi) {
  // With no multi the board shows a fixed text, and the editor below gets null and has to cope
  // with it.
  if (mpMF60) mpMF60->SetName(multi ? multi->GetName() : std::string("No active Multi"));
  if (mpEffectsEditorCreator) mpEffectsEditorCreator->Sync(this, dynamic_cast<CMulti*>(multi));
}

void CK34Device::AuditionProgramInCurrentMulti(CProgram* program, uint8_t note, uint8_t velocity) {
  if (!program) return;
  CK34Device* master = GetMaster();
  // With a current multi the program is played through it; without a master, a multis folder or a
  // current multi the program plays the note itself.
  auto* multis = master ? dynamic_cast<CMemMltFolder*>(master->FindMemoryFolder(eNodeMultisFolder)) : nullptr;
  if (CMulti* multi = multis ? multis->GetCurrentMulti() : nullptr) multi->AuditionProgram(program, note, velocity);
  else program->PlayNote(note, velocity);
}

void CK34Device::DeleteThisAndSelectedSiblings() {
  CSelectedItems<CK34Device>(this).Run([](CK34Device* item) { item->DeleteDeviceItem(); });
}

void CK34Device::SetName(std::string name) {
  // The old name is kept because the frame is told both names. They are compared after the base
  // class has stored the new one, so what counts is the name the node really has, and an unchanged
  // name reports nothing.
  const std::string old = GetName();
  CBaseDevice::SetName(std::move(name));
  if (old != GetName()) CContainerFrame::DeviceRenamed(this, old, GetName());
}

}  // namespace VELMO_NS
