#pragma once
// The root node of the browser tree and the framework's manager of devices: the plug-in table,
// the devices and their IDs, idle time and timer ticks for the devices, message routing, and
// the one channel to the application (DoCallback). Owns the COSConnect services object.
#include <cstdint>
#include <functional>
#include <vector>

#include "framework/CNode.h"

class QMimeData;

class CBaseDevice;
class COSConnect;
class CVelmoException;

class CHub : public CNode {
 public:
  static constexpr int kMaxDevices = 31;
  static constexpr int kPluginSlots = 5;

  // When the plug-in table is filled: as the hub is made, or just before the first
  // enumeration, so that a program's window can be on screen before any plug-in is loaded.
  enum class PluginLoad { AtConstruction, BeforeFirstEnumeration };

  // Creates the services object and, unless `load` defers it, loads the plug-ins
  // (LoadPlugins).
  CHub(VelmoAppCallback callback, void* context, PluginLoad load = PluginLoad::AtConstruction);
  ~CHub() override;
  CHub(const CHub&) = delete;
  CHub& operator=(const CHub&) = delete;

  // Calls the application; 0 without a callback. A CVelmoException thrown inside is reported
  // and answers 0; other exceptions pass through.
  uint32_t DoCallback(e_VelmoAppCallBackMsg code, void* arg);
  void OnException(CVelmoException* e);

  // Asks the application to fill the plug-in table (eCBLoadPlugins) and calls Init of every
  // filled entry 1 to 4; only the first call does anything. A CVelmoException of the
  // application's is reported; any other exception passes through.
  void LoadPlugins();
  bool PluginsLoaded() const { return mPluginsLoaded; }

  // Lets every plug-in attach its units, then initialises them and starts timers 2 and 3.
  // A plug-in whose enumeration throws is reported; the devices made so far stay. Loads the
  // plug-ins first when that was deferred.
  void EnumerateDevices();
  // Called by a plug-in's enumeration: a new device of that family with the next device ID;
  // null when the plug-in has none. Throws code 6 beyond 31 devices between two refreshes.
  // Called by a plug-in's look for new units (PollDevices) once 31 IDs were given, it takes
  // the lowest ID no device holds any more, and throws only while 31 devices exist.
  CBaseDevice* CreateDevice(e_VelmoDevTypes type);
  void OnInitDevs();
  // Called by the shell on every idle pass of the outermost event loop. Deletes at most one
  // device that asked for it, and only when no idle pass or timer tick is running already.
  void OnIdle();
  // Called by the shell for every timer of the main window except 1000. A tick of the device
  // timers also lets every plug-in attach units that appeared since (PollDevices), at most
  // once every kLookIntervalMs: the fast timer's ticks bring the look due on time, whether
  // the slow timer fires a little early or late.
  void OnTimer(unsigned short id);
  // Asks every plug-in for units that appeared since the last enumeration and initialises
  // the devices they add; answers how many were added.
  int PollDevices();
  // A unit that appears while the program runs is in the tree within kAttachWithinMs.
  static constexpr int64_t kAttachWithinMs = 4000;
  // The fast device timer's period; the toolkit may hand a tick over a little late or early.
  static constexpr int64_t kFastTickMs = 200;
  // The shortest time between two looks for new units that timer ticks bring (an enumeration
  // is a look too). The look comes with the first fast tick after it, so a unit that appears
  // just after a look waits for this and up to one tick; the time left of kAttachWithinMs is
  // for opening the unit and drawing it.
  static constexpr int64_t kLookIntervalMs = kAttachWithinMs - 2 * kFastTickMs;
  // The monotonic clock, in milliseconds, that the looks are timed by; null restores the
  // system's.
  using Clock = int64_t (*)();
  static void SetClock(Clock clock);
  uchar IsDeviceBusy();
  // Hands raw SysEx bytes (F0 ... F7, at least 9 bytes) to the device with ID 0.
  void OnMIDISysEx(unsigned char* bytes, uint32_t length);

  CNode* RouteMessage(CVelmoMsg* msg) override;
  uchar Expand(uchar expand) override;
  std::string GetMenuItemText(unsigned short index) override;
  unsigned short GetMenuItemFlags(unsigned short index, uchar fromEditor) override;
  uchar OnMenuCommand(unsigned short index) override;
  std::string GetDataHeaders(unsigned short column) override;

  // The clipboard format of nodes dragged out of the browser, set by the shell.
  uint32_t GetDiskDragFormat() const { return mDiskDragFormat; }
  void SetDiskDragFormat(uint32_t format) { mDiskDragFormat = format; }

  // The nodes of a browser drag behind a drop's data. Only the shell can tell them, and it
  // answers only nodes still in the tree (and nothing for data of another process); without
  // a resolver, or for other data, the answer is empty.
  using DragNodesResolver = std::function<std::vector<CNode*>(const QMimeData*)>;
  void SetDragNodesResolver(DragNodesResolver resolver) { mDragNodes = std::move(resolver); }
  std::vector<CNode*> DraggedNodes(const QMimeData* data) const {
    return data && mDragNodes ? mDragNodes(data) : std::vector<CNode*>();
  }
  // The first node of a browser drag still in the tree, for editors that take one node (the
  // first one dropped, as the drag lists them); null while no hub exists and for any other
  // data.
  static CNode* GetDraggedNode(const QMimeData* data);
  // The same, when it is a node of the unit `unit` is on (of any unit for a null `unit`). An
  // editor takes a node of its own unit as the node; one of another unit cannot be handed over
  // by its handle, and travels as the file it is rendered to, which the editor loads into its
  // unit like a file from the computer.
  static CNode* GetDraggedNode(const QMimeData* data, CNode* unit);

  SPluginEntry* GetPluginTable() { return mPlugins; }

  static COSConnect* mpOSConnect;  // the services object
  static unsigned short newDevID;  // devices created since the last refresh = next ID

 protected:
  uchar OnMessage(CVelmoMsg* msg) override;

 private:
  bool IsDeviceChild(CNode* node) const;
  // The lowest device ID whose device has gone (-1 when every ID is held).
  int FreeDeviceID() const;
  bool LookDue() const;

  uint32_t mDiskDragFormat = 0;
  DragNodesResolver mDragNodes;
  VelmoAppCallback mpCallback = nullptr;
  void* mpContext = nullptr;
  SPluginEntry mPlugins[kPluginSlots];
  CBaseDevice* mpDevices[kMaxDevices] = {};
  int mBusyDepth = 0;  // idle passes and timer ticks running
  bool mPluginsLoaded = false;
  bool mLooked = false;     // whether an enumeration or a look ran
  int mLookDepth = 0;       // looks for new units running (PollDevices)
  int64_t mLastLookMs = 0;  // when the last one started
};
