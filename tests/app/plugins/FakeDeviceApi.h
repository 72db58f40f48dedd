#pragma once
// The scriptable fake device plug-in of the tests (fakedev.so in build/tests/plugins/).
//
// Loaded like a real plug-in by the program's loader: Init answers the family index (3 unless
// set otherwise, or VELMO_FAKEDEV_INDEX), EnumerateDevices attaches SetUnits() devices ("Fake
// 0", "Fake 1" ...) and builds each device's children from the tree script. A test reaches the
// loaded copy through FakeDeviceApi::Get(path), which opens the same library (dlopen gives the
// same handle) and calls its one extra export, FakeDevice_Api.
//
// Tree script, one node per line: "<path>[;key=value]...", path components separated by '/',
// relative to the device; a path ending in '/' is a folder (IsFolder 1, caps expand and
// disclosure). Keys:
//   caps=<number>      capability bits (0x.. allowed), added to the folder bits
//   accept=.WAV,.AKP   file type codes the node accepts as drops ("*" accepts every type)
//   type=.WAV          the node's file type (GetFileType)
//   menu=Load,Rename   context menu texts (GetMenuItemText, flags 2, OnMenuCommand logs)
//   data=a,b           list columns (GetDataString(column)); headers=x,y (GetDataHeaders)
//   busy=1             IsBusy answers 1
//   node=<number>      the node type (default 18 for folders, 17 for items)
//   filter=a|b|c|d     GetLoadFilterStr: the texts a, b, c, d, each ended by a 0 (and one
//                      more 0 after the last); a ',' in them stands for ';'
//   upload=fail        Upload writes half of its bytes and answers 0 (the others write
//                      "data of <node path>" and answer 1; caps=0x8 lets a node be uploaded)
//   upload=lose        as fail, and the unit is lost in the middle, as its link would tell:
//                      the abort flag set, the unit noted lost, its box left to the program
//                      ("USB error 16 on <device> - it may have been unplugged ?")
//   upload=stop        as fail, and the abort flag set, as a link does when the computer's
//                      disk is full: the rest of a save stops
// The device itself takes the keys of a line whose path is "." (caps, accept, menu ...).
//
// Log lines (Log()):
//   "Init", "New <unit>", "PostInit <path>", "OnIdle <unit>", "OnTimer <unit> <id>",
//   "LoadFile <node> <file> dev=<path> count=<n> index=<i> deps=<d> flag=<f>",
//   "Folder <node> <full folder name>" (message kind 16), "Send <unit> <file>" (kind 13),
//   "Dropped <node> -> <target> move=<m> flag=<f>", "Update <node> flag=<f>",
//   "Menu <node> <index>", "Rename <node> <name>", "Upload <node>", "Destroyed <node>".
// Node paths are "Fake <unit>/<child>/<child>".
#include <cstdint>
#include <dlfcn.h>
#include <string>
#include <vector>

class CNode;
class CBaseDevice;

class IFakeDevice {
 public:
  virtual ~IFakeDevice() = default;
  // Forgets the script, the settings and the log (devices already made stay).
  virtual void Reset() = 0;
  virtual void SetFamilyIndex(int index) = 0;
  virtual void SetUnits(int count) = 0;
  virtual void SetDeviceNodeType(uint32_t type) = 0;  // default 19 (the newer family's)
  virtual void SetTree(const std::string& script) = 0;
  virtual std::vector<std::string> Log() const = 0;
  virtual void ClearLog() = 0;
  // The live device of a unit (null once deleted), and a node by its path below the device.
  virtual CBaseDevice* Device(int unit) const = 0;
  virtual CNode* Find(int unit, const std::string& path) const = 0;
  virtual void SetBusy(int unit, bool busy) = 0;
  virtual void FlagDelete(int unit) = 0;  // sets the device's please-delete-me flag
  virtual void SetFreeMem(int wave, int cpu) = 0;
  // LoadFile throws CVelmoException (code 18) for files whose path contains the text, and the
  // unit refuses such a file sent back from the sample editor (message kind 13).
  virtual void SetLoadThrows(const std::string& substring) = 0;
  // A load that throws also stops the rest of its batch, as a unit's link does (it sets the
  // abort flag of the overwrite question); while that flag is set a load sends nothing and
  // logs "Skipped <file>".
  virtual void SetLoadFailureStops(bool stops) = 0;
  // A load that throws is the unit going away in the middle, as its link tells it: the abort
  // flag set, the unit noted lost, its box left to the program (as upload=lose).
  virtual void SetLoadLosesUnit(bool loses) = 0;
  // Message kind 16 (make a folder during a transfer) answers null when set.
  virtual void SetRefuseFolders(bool refuse) = 0;
  // A node dropped with move=1 deletes itself after logging.
  virtual void SetDeleteOnMove(bool on) = 0;
  // Reports a failed transfer through callback 33 (null path when path is null).
  virtual void ReportTransferFailed(const char* path) = 0;
  // Live nodes made by this plug-in.
  virtual int LiveNodes() const = 0;
};

extern "C" IFakeDevice* FakeDevice_Api();

namespace FakeDeviceApi {
// The API of the copy of fakedev.so at that path (loading it when not loaded yet).
inline IFakeDevice* Get(const std::string& path) {
  void* handle = dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
  if (!handle) return nullptr;
  auto fn = reinterpret_cast<IFakeDevice* (*)()>(dlsym(handle, "FakeDevice_Api"));
  return fn ? fn() : nullptr;
}
}  // namespace FakeDeviceApi
