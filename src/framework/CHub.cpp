#include "framework/CHub.h"

#include <chrono>
#include <new>

#include "framework/CBaseDevice.h"
#include "framework/COSConnect.h"
#include "framework/COSHost.h"
#include "framework/CVelmoException.h"
#include "framework/CVelmoMsg.h"
#include "framework/DebugLog.h"
#include "platform/UsbTransport.h"

COSConnect* CHub::mpOSConnect = nullptr;
unsigned short CHub::newDevID = 0;

namespace {

int64_t SystemClock() {
  return std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now().time_since_epoch())
      .count();
}

CHub::Clock gClock = &SystemClock;

// Counts the passes of one kind that run: the idle passes and timer ticks, so that a nested one
// never deletes a device whose code is still on the stack, and the looks for new units.
class PassGuard {
 public:
  explicit PassGuard(int& depth) : mDepth(depth) { ++mDepth; }
  ~PassGuard() { --mDepth; }
  PassGuard(const PassGuard&) = delete;
  PassGuard& operator=(const PassGuard&) = delete;

 private:
  int& mDepth;
};

}  // namespace

CHub::CHub(VelmoAppCallback callback, void* context, PluginLoad load) : mpCallback(callback), mpContext(context) {
  mNodeType = eNodeHub;
  mName = "Velmo";

  mpOSConnect = nullptr;
  try {
    mpOSConnect = new COSConnect(this);
  } catch (std::bad_alloc&) {
    VELMO_THROW(eNVErrFatal, eNVLevelFatal);
  }
  for (auto& entry : mPlugins) entry = SPluginEntry{};
  for (auto& device : mpDevices) device = nullptr;
  mpHub = this;

  if (load == PluginLoad::BeforeFirstEnumeration) return;
  try {
    LoadPlugins();
  } catch (...) {
    // The destructor does not run for a hub that failed to construct: undo what it set up.
    mpCallback = nullptr;
    delete mpOSConnect;
    mpOSConnect = nullptr;
    mpHub = nullptr;
    throw;
  }
}

CHub::~CHub() {
  mpCallback = nullptr;
  delete mpOSConnect;
  mpOSConnect = nullptr;
  if (mpHub == this) mpHub = nullptr;
}

uint32_t CHub::DoCallback(e_VelmoAppCallBackMsg code, void* arg) {
  if (!mpCallback) return 0;
  try {
    return mpCallback(code, arg, mpContext);
  } catch (CVelmoException& e) {
    OnException(&e);
    return 0;
  }
}

void CHub::OnException(CVelmoException* e) {
  if (mpOSConnect && e) mpOSConnect->OnException(e);
}

void CHub::LoadPlugins() {
  if (mPluginsLoaded) return;
  mPluginsLoaded = true;
  DoCallback(eCBLoadPlugins, mPlugins);
  for (int i = 1; i < kPluginSlots; ++i)
    if (mPlugins[i].Init) mPlugins[i].Init();
}

void CHub::SetClock(Clock clock) { gClock = clock ? clock : &SystemClock; }

bool CHub::LookDue() const { return !mLooked || gClock() - mLastLookMs >= kLookIntervalMs; }

void CHub::EnumerateDevices() {
  LoadPlugins();
  mLooked = true;
  mLastLookMs = gClock();
  velmo::TakeUsbOpenFailures();  // what an earlier pass met is not this one's to tell
  for (int i = 1; i < kPluginSlots; ++i) {
    if (!mPlugins[i].Init || !mPlugins[i].EnumerateDevices) continue;
    try {
      mPlugins[i].EnumerateDevices(this);
    } catch (CVelmoException& e) {
      // One plug-in's failure (too many devices, a unit that does not answer) is reported;
      // the devices it attached so far stay, and the other plug-ins still enumerate.
      OnException(&e);
    }
  }
  OnInitDevs();
  // A unit the user listed that is there but could not be opened (the udev rule missing,
  // another program holding it) would otherwise leave the tree without it and no reason why.
  const std::string unopened = velmo::UsbOpenFailuresText(velmo::TakeUsbOpenFailures());
  if (!unopened.empty())
    if (COSHost* host = COSConnect::GetHost())
      host->MessageBox(COSHost::BoxOwner::Application, "Velmo", unopened, COSHost::BoxIcon::Warning);
  if (mpOSConnect) {
    mpOSConnect->SetTimer(eTimerDeviceFast, static_cast<uint32_t>(kFastTickMs));
    mpOSConnect->SetTimer(eTimerDeviceSlow, 4000);
  }
}

CBaseDevice* CHub::CreateDevice(e_VelmoDevTypes type) {
  int id = newDevID;
  // The look for new units runs all day long: a unit lost and found again many times would
  // use up the IDs, and one found after the 31st would never come into the tree until a
  // Refresh. The look gives a found unit the ID of a device that has gone since.
  if (id >= kMaxDevices && mLookDepth > 0) id = FreeDeviceID();
  if (id < 0 || id >= kMaxDevices) VELMO_THROW(eNVErrCantCreateDeviceObject, eNVLevelError);
  if (static_cast<uint32_t>(type) >= static_cast<uint32_t>(kPluginSlots)) return nullptr;
  VelmoPluginNewDeviceFn newDevice = mPlugins[type].NewDevice;
  if (!newDevice) return nullptr;
  CBaseDevice* device = newDevice();
  mpDevices[id] = device;
  if (!device) return nullptr;
  device->SetDeviceID(static_cast<uchar>(id & 0xFF));
  if (id == newDevID) ++newDevID;
  return device;
}

int CHub::FreeDeviceID() const {
  for (int id = 0; id < kMaxDevices; ++id) {
    if (mpDevices[id]) continue;
    bool used = false;
    for (CNode* child = mpChild; child && !used; child = child->GetSibling())
      used = dynamic_cast<CBaseDevice*>(child) && child->GetDeviceID() == id;
    if (!used) return id;
  }
  return -1;
}

void CHub::OnInitDevs() {
  CNode::Expand(1);
  InitialiseAllNewNodes();
  TreeChanged();
}

bool CHub::IsDeviceChild(CNode* node) const {
  for (CNode* child = mpChild; child; child = child->GetSibling())
    if (child == node) return true;
  return false;
}

void CHub::OnIdle() {
  if (mBusyDepth > 0) return;
  PassGuard guard(mBusyDepth);
  for (CNode* node = mpChild; node;) {
    CNode* next = node->GetSibling();
    if (auto* device = dynamic_cast<CBaseDevice*>(node)) {
      if (device->IsPleaseDeleteMe()) {
        for (auto& slot : mpDevices)
          if (slot == device) slot = nullptr;
        // The browser goes back to the hub only when what it shows goes with the unit: the
        // user's place (and the items picked there) in another unit stays as it was.
        bool showsIt = !pLastActive;
        for (CNode* n = pLastActive; n && !showsIt; n = n->GetParent())
          if (n == device) showsIt = true;
        device->Delete(1);
        if (showsIt) InformUISelectNode();
        TreeChanged();
        return;
      }
      device->OnIdle();
    }
    // The device's work may have changed the chain: go on only with a node still in it.
    if (next && !IsDeviceChild(next)) return;
    node = next;
  }
}

void CHub::OnTimer(unsigned short id) {
  {
    PassGuard guard(mBusyDepth);
    for (CNode* node = mpChild; node;) {
      CNode* next = node->GetSibling();
      if (auto* device = dynamic_cast<CBaseDevice*>(node)) device->OnTimer(id);
      if (!mpChild) break;
      if (next && !IsDeviceChild(next)) break;
      node = next;
    }
  }
  if ((id == eTimerDeviceFast || id == eTimerDeviceSlow) && mBusyDepth == 0 && LookDue()) PollDevices();
}

int CHub::PollDevices() {
  PassGuard guard(mBusyDepth);
  PassGuard looking(mLookDepth);
  mLooked = true;
  mLastLookMs = gClock();
  int added = 0;
  for (int i = 1; i < kPluginSlots; ++i) {
    if (!mPlugins[i].Init || !mPlugins[i].PollDevices) continue;
    try {
      added += mPlugins[i].PollDevices(this);
    } catch (CVelmoException& e) {
      // Typically the hub holding no more devices: told once in the log, not at every tick.
      DebugLog::Out("polling plug-in %d for new units: %s\n", i, e.GetErrorText());
    }
  }
  if (added > 0) {
    InitialiseAllNewNodes();
    TreeChanged();
  }
  return added;
}

uchar CHub::IsDeviceBusy() {
  for (CNode* node = mpChild; node; node = node->GetSibling())
    if (node->IsBusy()) return 1;
  return 0;
}

CNode* CHub::RouteMessage(CVelmoMsg* msg) {
  if (!msg) return nullptr;
  CNode* handled = nullptr;
  if (CNode* target = msg->GetTarget()) {
    handled = target->RouteMessage(msg);
  } else {
    for (CNode* node = mpChild; node; node = node->GetSibling()) {
      if (node->GetDeviceID() == msg->GetDeviceID()) {
        handled = node->RouteMessage(msg);
        break;
      }
    }
  }
  if (handled && handled->GetUICallback()) handled->GetUICallback()(msg, handled->GetUICallbackContext());
  return nullptr;
}

void CHub::OnMIDISysEx(unsigned char* bytes, uint32_t length) {
  // Receivers read the header up to byte 8: shorter frames are dropped.
  if (!bytes || length < 9 || bytes[0] != 0xF0 || bytes[length - 1] != 0xF7) return;
  CVelmoMsg msg;
  msg.SetReply(bytes);
  msg.SetDataLen(length);
  RouteMessage(&msg);
}

uchar CHub::Expand(uchar expand) {
  if (mpChild || !expand) return 0;
  EnumerateDevices();
  SetFolderOpen(1);
  return 1;
}

uchar CHub::OnMessage(CVelmoMsg*) { return 1; }

std::string CHub::GetMenuItemText(unsigned short index) { return index == 0 ? GetSharedText(eTxtRefresh) : ""; }

unsigned short CHub::GetMenuItemFlags(unsigned short index, uchar) { return index == 0 ? 2 : 0; }

uchar CHub::OnMenuCommand(unsigned short index) {
  if (index == 0) {
    for (auto& device : mpDevices) device = nullptr;
    newDevID = 0;
    Refresh();
  }
  return 1;
}

std::string CHub::GetDataHeaders(unsigned short column) { return column == 0 ? GetSharedText(eColDevice) : ""; }

CNode* CHub::GetDraggedNode(const QMimeData* data) {
  if (!mpHub) return nullptr;
  const std::vector<CNode*> nodes = mpHub->DraggedNodes(data);
  return nodes.empty() ? nullptr : nodes.front();
}

CNode* CHub::GetDraggedNode(const QMimeData* data, CNode* unit) {
  CNode* node = GetDraggedNode(data);
  return node && (!unit || node->GetDeviceNode() == unit->GetDeviceNode()) ? node : nullptr;
}
