// The scriptable fake device plug-in of the tests (see FakeDeviceApi.h).
#include <algorithm>
#include <cstdlib>
#include <map>
#include <memory>
#include <sstream>

#include "framework/CBaseDevice.h"
#include "framework/CFile.h"
#include "framework/CHub.h"
#include "framework/COSConnect.h"
#include "framework/COSHost.h"
#include "framework/CVelmoException.h"
#include "framework/CVelmoMsg.h"
#include "framework/CSaveFile.h"
#include "platform/Paths.h"
#include "FakeDeviceApi.h"

// Builds a tree of scripted devices and nodes under the hub and writes down, as text lines in one
// log, what the program does to them. A single FakeState holds the script, the switches, the log
// and the devices by unit number; devices and nodes read its switches at each call, so those act
// at once on a tree already built. The tree script, unit count and device node type are instead
// read while EnumerateDevices runs, so a change to them needs another enumeration. That function
// restarts the unit numbers, has the hub create each device, attaches it and then fills it from
// the script.
#define FAKE_EXPORT extern "C" __attribute__((visibility("default")))

namespace {

// What one script line says about a node. Each node keeps its own copy, so a later SetTree leaves
// the nodes already made as they are.
struct NodeSpec {
  bool folder = false;
  uint32_t caps = 0;
  std::vector<uint32_t> accept;
  bool acceptAll = false;
  uint32_t type = 0;
  std::vector<std::string> menu;
  std::vector<std::string> data;
  std::vector<std::string> headers;
  bool busy = false;
  // Set for all three upload values (fail, lose, stop); the two flags below only add to the
  // failure.
  bool uploadFails = false;
  bool uploadLoses = false;  // and the unit is lost in the middle
  bool uploadStops = false;  // and the abort flag is set, as a link does on a full disk
  // 0 means not given: the constructor then picks the type from `folder`.
  uint32_t nodeType = 0;
  std::string loadFilter;  // the texts of GetLoadFilterStr, each ended by a 0
};

// Packs the last four characters into one number, first character highest: ".WAV" gives
// 0x2E574156. A shorter text fills only the low bytes (".S" gives 0x2E53), and a longer one loses
// its front. Case counts, so ".wav" is another code.
uint32_t Code(const std::string& text) {
  uint32_t code = 0;
  const size_t n = std::min<size_t>(text.size(), 4);
  for (size_t i = text.size() - n; i < text.size(); ++i) code = (code << 8) | static_cast<unsigned char>(text[i]);
  return code;
}

// Empty pieces are dropped: "a,,b" gives a and b, and "/Disk/" gives just Disk. A script therefore
// cannot express an empty column or menu text between two others.
std::vector<std::string> Split(const std::string& s, char sep) {
  std::vector<std::string> out;
  std::string cur;
  std::istringstream in(s);
  while (std::getline(in, cur, sep))
    if (!cur.empty()) out.push_back(cur);
  return out;
}

class FakeState;
FakeState& State();

class FakeNode : public CNode {
 public:
  FakeNode(std::string name, NodeSpec spec);
  ~FakeNode() override;
  std::string Path();
  const NodeSpec& Spec() const { return mSpec; }

  uchar IsFolder() override { return mSpec.folder ? 1 : 0; }
  uchar IsBusy() override { return mSpec.busy ? 1 : 0; }
  uchar PostInit() override;
  CNode* GetDeviceNode() override;
  uchar CanAcceptDropType(uint32_t type) override {
    return (mSpec.acceptAll || std::find(mSpec.accept.begin(), mSpec.accept.end(), type) != mSpec.accept.end()) ? 1 : 0;
  }
  uint32_t GetFileType() override { return mSpec.type; }
  // The pointer stays good as long as the node lives, as its spec does not change after
  // construction. The text holds zeros inside, so a reader must go on past the first one.
  const char* GetLoadFilterStr() override { return mSpec.loadFilter.c_str(); }
  uchar LoadFile(VelmoDownloadData* data, uchar deps, uchar flag) override;
  CNode* RouteMessage(CVelmoMsg* msg) override;
  void OnDropped(DropData* data) override;
  void Update(CNode* node, uchar flag) override;
  // An index past the list gives an empty text here and flags 0 below.
  std::string GetMenuItemText(unsigned short i) override { return i < mSpec.menu.size() ? mSpec.menu[i] : ""; }
  unsigned short GetMenuItemFlags(unsigned short i, uchar) override { return i < mSpec.menu.size() ? 2 : 0; }
  uchar OnMenuCommand(unsigned short index) override;
  std::string GetDataString(unsigned short c) override { return c < mSpec.data.size() ? mSpec.data[c] : ""; }
  std::string GetDataHeaders(unsigned short c) override { return c < mSpec.headers.size() ? mSpec.headers[c] : ""; }
  void Rename(std::string name) override;
  uchar Upload(CFile* file) override;
  void SaveNodeAndChildrenTo(SaveToData* data, uchar createFolders) override;

 protected:
  NodeSpec mSpec;
};

class FakeDevice : public CBaseDevice {
 public:
  explicit FakeDevice(int unit);
  ~FakeDevice() override;
  int Unit() const { return mUnit; }
  // A device is a folder whatever its line says, so expand and disclosure are added to the caps
  // given. The busy state is not taken from the spec: IsBusy reads mBusy, which SetBusy sets.
  void SetSpec(const NodeSpec& spec) {
    mSpec = spec;
    SetCapabilityBits(spec.caps | kCapExpand | kCapDisclosure);
  }
  void SetBusy(bool busy) { mBusy = busy; }

  uchar IsFolder() override { return 1; }
  uchar IsBusy() override { return mBusy ? 1 : 0; }
  uchar PostInit() override;
  CNode* GetDeviceNode() override { return this; }
  void OnIdle() override;
  void OnTimer(unsigned short id) override;
  unsigned short GetFreeMem(e_MemType type) override;
  CNode* RouteMessage(CVelmoMsg* msg) override;
  uchar CanAcceptDropType(uint32_t type) override {
    return (mSpec.acceptAll || std::find(mSpec.accept.begin(), mSpec.accept.end(), type) != mSpec.accept.end()) ? 1 : 0;
  }
  uchar LoadFile(VelmoDownloadData* data, uchar deps, uchar flag) override;
  void Update(CNode* node, uchar flag) override;
  std::string GetMenuItemText(unsigned short i) override { return i < mSpec.menu.size() ? mSpec.menu[i] : ""; }
  unsigned short GetMenuItemFlags(unsigned short i, uchar) override { return i < mSpec.menu.size() ? 2 : 0; }
  uchar OnMenuCommand(unsigned short index) override;
  std::string GetDataString(unsigned short c) override { return c < mSpec.data.size() ? mSpec.data[c] : ""; }
  std::string GetDataHeaders(unsigned short c) override { return c < mSpec.headers.size() ? mSpec.headers[c] : ""; }

 private:
  int mUnit;
  bool mBusy = false;
  NodeSpec mSpec;
};

// Collects the names from the node upwards, stopping below the hub, and joins them in reverse:
// "Fake 0/Disk/Kick.wav". A null node gives an empty text, and a node not attached yet gives only
// the part of the path above it that exists.
std::string PathOf(CNode* node) {
  std::vector<std::string> parts;
  for (CNode* n = node; n && n->GetNodeType() != eNodeHub; n = n->GetParent()) parts.push_back(n->GetName());
  std::string out;
  for (auto it = parts.rbegin(); it != parts.rend(); ++it) {
    if (!out.empty()) out += '/';
    out += *it;
  }
  return out;
}

class FakeState : public IFakeDevice {
 public:
  FakeState() { Reset(); }

  // The live count, the next unit number and the device map are left alone, since they describe
  // objects that outlive a reset.
  void Reset() override {
    mIndex = 3;
    // A variable that is set but empty counts as not set, which leaves the index at 3.
    if (const char* env = std::getenv("VELMO_FAKEDEV_INDEX"); env && *env) mIndex = std::atoi(env);
    mUnits = 1;
    mNodeType = eNodeW26Device;
    mScript.clear();
    mLog.clear();
    mThrowOn.clear();
    mFailureStops = false;
    mLosesUnit = false;
    mRefuseFolders = false;
    mDeleteOnMove = false;
    mWave = 50;
    mCpu = 75;
  }
  void SetFamilyIndex(int index) override { mIndex = index; }
  void SetUnits(int count) override { mUnits = count; }
  void SetDeviceNodeType(uint32_t type) override { mNodeType = type; }
  void SetTree(const std::string& script) override { mScript = script; }
  std::vector<std::string> Log() const override { return mLog; }
  void ClearLog() override { mLog.clear(); }
  CBaseDevice* Device(int unit) const override {
    auto it = mDevices.find(unit);
    return it == mDevices.end() ? nullptr : it->second;
  }
  // Goes down one name at a time from the device. An empty path answers the device itself, a
  // missing part null, and of siblings with one name the first is taken.
  CNode* Find(int unit, const std::string& path) const override {
    CNode* node = Device(unit);
    for (const std::string& part : Split(path, '/')) {
      if (!node) return nullptr;
      CNode* child = node->GetChild();
      while (child && child->GetName() != part) child = child->GetSibling();
      node = child;
    }
    return node;
  }
  void SetBusy(int unit, bool busy) override {
    // The cast holds because NewDevice alone fills the map, and only with FakeDevice objects.
    if (auto* d = static_cast<FakeDevice*>(Device(unit))) d->SetBusy(busy);
  }
  void FlagDelete(int unit) override {
    if (CBaseDevice* d = Device(unit)) d->PleaseDeleteMe();
  }
  void SetFreeMem(int wave, int cpu) override {
    mWave = wave;
    mCpu = cpu;
  }
  void SetLoadThrows(const std::string& s) override { mThrowOn = s; }
  void SetLoadFailureStops(bool stops) override { mFailureStops = stops; }
  void SetLoadLosesUnit(bool loses) override { mLosesUnit = loses; }
  void SetRefuseFolders(bool refuse) override { mRefuseFolders = refuse; }
  void SetDeleteOnMove(bool on) override { mDeleteOnMove = on; }
  // A null path and an empty one stay different for the receiver: null leaves mpPath null. The
  // text and the data live on this stack frame, so their pointers are good only during the
  // callback.
  void ReportTransferFailed(const char* path) override {
    if (!CNode::mpHub) return;
    std::string p = path ? path : "";
    VelmoDownloadData data;
    data.mpPath = path ? &p : nullptr;
    CNode::mpHub->DoCallback(eCBTransferFailed, &data);
  }
  int LiveNodes() const override { return mLive; }

  void Add(const std::string& line) { mLog.push_back(line); }

  // Builds the scripted children of a device.
  void Populate(FakeDevice* device) {
    // Lines are handled in order, and each finds the folders that earlier lines made.
    for (const std::string& raw : Split(mScript, '\n')) {
      std::vector<std::string> fields = Split(raw, ';');
      if (fields.empty()) continue;
      std::string path = fields[0];
      NodeSpec spec;
      if (!path.empty() && path.back() == '/') {
        spec.folder = true;
        path.pop_back();
        spec.caps = CNode::kCapExpand | CNode::kCapDisclosure;
      }
      for (size_t i = 1; i < fields.size(); ++i) {
        // The first '=' splits key from value, so a value may hold more of them. A field without
        // one is skipped, as is an unknown key.
        const size_t eq = fields[i].find('=');
        if (eq == std::string::npos) continue;
        const std::string key = fields[i].substr(0, eq);
        const std::string value = fields[i].substr(eq + 1);
        // Base 0 lets strtoul read 0x as hexadecimal and a leading 0 as octal. Repeated caps keys
        // add their bits together and repeated accept keys add types; for the other keys the last
        // one wins.
        if (key == "caps") spec.caps |= static_cast<uint32_t>(std::strtoul(value.c_str(), nullptr, 0));
        if (key == "accept")
          for (const std::string& t : Split(value, ',')) {
            if (t == "*") spec.acceptAll = true;
            else spec.accept.push_back(Code(t));
          }
        if (key == "type") spec.type = Code(value);
        if (key == "menu") spec.menu = Split(value, ',');
        if (key == "data") spec.data = Split(value, ',');
        if (key == "headers") spec.headers = Split(value, ',');
        if (key == "busy") spec.busy = value == "1";
        if (key == "upload") spec.uploadFails = value == "fail" || value == "lose" || value == "stop";
        if (key == "upload") spec.uploadStops = value == "stop";
        if (key == "upload") spec.uploadLoses = value == "lose";
        // The '|' added at the end closes the last text, and the string's own terminator is the
        // extra 0: "a,b|c" becomes "a;b", 0, "c", 0, then the terminator. The comma stands in
        // because ';' already separates the fields of a line.
        if (key == "filter") {
          spec.loadFilter = value + '|';
          std::replace(spec.loadFilter.begin(), spec.loadFilter.end(), ',', ';');
          std::replace(spec.loadFilter.begin(), spec.loadFilter.end(), '|', '\0');
        }
        if (key == "node") spec.nodeType = static_cast<uint32_t>(std::strtoul(value.c_str(), nullptr, 0));
      }
      // Configures the device and adds no node. A second such line replaces the whole spec of the
      // first.
      if (path == ".") {
        device->SetSpec(spec);
        continue;
      }
      std::vector<std::string> parts = Split(path, '/');
      // A path of slashes alone leaves no name to add.
      if (parts.empty()) continue;
      const std::string leaf = parts.back();
      parts.pop_back();
      CNode* parent = device;
      for (const std::string& part : parts) {
        CNode* child = parent->GetChild();
        while (child && child->GetName() != part) child = child->GetSibling();
        // A folder named only within a longer path is made on the way, with the plain folder bits
        // and no other keys.
        if (!child) {
          NodeSpec folder;
          folder.folder = true;
          folder.caps = CNode::kCapExpand | CNode::kCapDisclosure;
          child = new FakeNode(part, folder);
          parent->AddChild(child);
        }
        parent = child;
      }
      // The last name is added without looking for an existing one. A folder that needs keys must
      // therefore have its line before those of its children: "Disk/Kick.wav" followed by
      // "Disk/;menu=Load" gives two nodes named Disk.
      parent->AddChild(new FakeNode(leaf, spec));
    }
  }

  int mIndex = 3;
  int mUnits = 1;
  uint32_t mNodeType = eNodeW26Device;
  std::string mScript;
  std::vector<std::string> mLog;
  std::string mThrowOn;
  bool mFailureStops = false;
  bool mLosesUnit = false;
  bool mRefuseFolders = false;
  bool mDeleteOnMove = false;
  int mWave = 50;
  int mCpu = 75;
  // Counts devices as well as nodes: both constructors raise it and both destructors lower it.
  int mLive = 0;
  int mNextUnit = 0;
  // Pointers for lookup only; a device removes its own entry when it is destroyed.
  std::map<int, CBaseDevice*> mDevices;
};

// Built at the first call, which is when VELMO_FAKEDEV_INDEX is first read; a later change of the
// variable counts only from the next Reset.
FakeState& State() {
  static FakeState state;
  return state;
}

FakeNode::FakeNode(std::string name, NodeSpec spec) : mSpec(std::move(spec)) {
  mName = std::move(name);
  // Read from mSpec, as the parameter has been moved from by now. A type given in the script wins
  // over the folder or file default.
  mNodeType = mSpec.nodeType ? static_cast<e_VelmoNodeType>(mSpec.nodeType)
              : mSpec.folder ? eNodeExtFolder
                             : eNodeExtFile;
  SetCapabilityBits(mSpec.caps);
  ++State().mLive;
}

FakeNode::~FakeNode() {
  --State().mLive;
  // Logs the bare name, not the path, so no parent is visited during destruction.
  State().Add("Destroyed " + mName);
}

std::string FakeNode::Path() { return PathOf(this); }

uchar FakeNode::PostInit() {
  State().Add("PostInit " + Path());
  return 1;
}

// Climbs to the node just below the hub. In a branch not attached to a hub the answer is the
// topmost node of that branch.
CNode* FakeNode::GetDeviceNode() {
  CNode* n = this;
  while (n && n->GetParent() && n->GetParent()->GetNodeType() != eNodeHub) n = n->GetParent();
  return n;
}

// What a unit's link does when the unit goes away in the middle of a transfer.
void LoseUnit(CNode* device) {
  // Needs a non-null mpOSConnect, which both callers check first. The flag and the note are set
  // even without a host; only the box depends on one.
  CHub::mpOSConnect->SetAbortOpFlag(1);
  CHub::mpOSConnect->NoteUnitLost(device);
  if (COSHost* host = COSConnect::GetHost())
    host->UnitLostBox(device, "Velmo", "USB error 16 on " + device->GetName() + " - it may have been unplugged ?");
}

// Shared by nodes and devices. The order matters: a skipped load logs only its "Skipped" line,
// while a load that fails logs its full line first and then throws. Null data is logged as
// "(null)" with zero counts.
uchar LogLoad(CNode* node, VelmoDownloadData* data, uchar deps, uchar flag) {
  const std::string file = (data && data->mpPath) ? *data->mpPath : std::string("(null)");
  COSConnect* os = CHub::mpOSConnect;
  // The abort flag is looked at only with SetLoadFailureStops on; otherwise loads go on whatever
  // the flag says.
  if (State().mFailureStops && os && os->GetAbortOpFlag()) {
    State().Add("Skipped " + file);
    return 0;
  }
  std::ostringstream line;
  line << "LoadFile " << PathOf(node) << " " << file << " dev=" << (data ? PathOf(data->mpDevice) : "")
       << " count=" << (data ? data->mFileCount : 0) << " index=" << (data ? data->mFileIndex : 0)
       << " deps=" << int(deps) << " flag=" << int(flag);
  State().Add(line.str());
  // The empty check is needed because find() locates an empty text in every string, which would
  // make every load throw.
  if (!State().mThrowOn.empty() && file.find(State().mThrowOn) != std::string::npos) {
    if (State().mFailureStops && os) os->SetAbortOpFlag(1);
    if (State().mLosesUnit && os) LoseUnit(node->GetDeviceNode());
    // Comes after the flag and the lost unit are noted, as nothing below a throw runs.
    VELMO_THROW(eNVErrFileTransferFailed, eNVLevelError);
  }
  return 1;
}

uchar FakeNode::LoadFile(VelmoDownloadData* data, uchar deps, uchar flag) { return LogLoad(this, data, deps, flag); }

CNode* FakeNode::RouteMessage(CVelmoMsg* msg) {
  // The reply field carries the full folder name in, as a std::string; the folder node goes back
  // as the return value. The request is logged before the refusal is decided, so a refused one
  // shows in the log too.
  if (msg && msg->GetKind() == 16 && msg->GetReply()) {
    const std::string& full = *reinterpret_cast<std::string*>(msg->GetReply());
    State().Add("Folder " + Path() + " " + full);
    if (State().mRefuseFolders) return nullptr;
    std::string name = full;
    while (!name.empty() && name.back() == '/') name.pop_back();
    // Keeps the last component: "Fake 0/Disk/Kits/" gives Kits. Without a slash, npos + 1 wraps to
    // 0 and the whole name stays.
    name = name.substr(name.find_last_of('/') + 1);
    CNode* child = GetChild();
    while (child && child->GetName() != name) child = child->GetSibling();
    if (!child) {
      // The new folder inherits this node's spec, so it accepts the same file types and takes the
      // same calls. An existing child of that name is returned instead, so a repeated message
      // makes no second folder.
      NodeSpec spec = mSpec;
      spec.folder = true;
      child = new FakeNode(name, spec);
      AddChild(child);
    }
    return child;
  }
  return nullptr;
}

void FakeNode::OnDropped(DropData* data) {
  std::ostringstream line;
  line << "Dropped " << Path() << " -> " << (data ? PathOf(data->mpTarget) : "")
       << " move=" << int(data ? data->mMove : 0) << " flag=" << int(data ? data->mFlag : 0);
  State().Add(line.str());
  // Must stay the last step, since the node deletes itself; the line above has already taken its
  // path.
  if (data && data->mMove && State().mDeleteOnMove) Delete(1);
}

void FakeNode::Update(CNode*, uchar flag) { State().Add("Update " + Path() + " flag=" + std::to_string(flag)); }

uchar FakeNode::OnMenuCommand(unsigned short index) {
  State().Add("Menu " + Path() + " " + std::to_string(index));
  return 1;
}

uchar FakeNode::Upload(CFile* file) {
  State().Add("Upload " + Path());
  if (!file) return 0;
  const std::string bytes = "data of " + Path();
  // For the node "Fake 0/Kick" the text has 19 bytes, and a failing upload writes the first 9. The
  // part is written before the unit is lost or the abort flag set, so the failure falls in the
  // middle of the file.
  file->Write(bytes.data(), static_cast<uint32_t>(mSpec.uploadFails ? bytes.size() / 2 : bytes.size()));
  if (mSpec.uploadLoses && CHub::mpOSConnect) LoseUnit(GetDeviceNode());
  if (mSpec.uploadStops && CHub::mpOSConnect) CHub::mpOSConnect->SetAbortOpFlag(1);
  return mSpec.uploadFails ? 0 : 1;
}

// A folder of a disk copies itself the way a unit's disk folder does: into a folder of its name
// below the destination, a file for each of its files.
void FakeNode::SaveNodeAndChildrenTo(SaveToData* data, uchar createFolders) {
  // Only folders on a connected drive are copied here; the others take the base class's way, and
  // createFolders matters only there.
  if (!IsFolderOnConnectedDrive()) return CNode::SaveNodeAndChildrenTo(data, createFolders);
  if (!data || !data->mpPath) return;
  State().Add("Copy " + Path());
  const std::string folder = velmo::JoinSafe(*data->mpPath, GetName());
  velmo::Paths::EnsureDir(folder);
  // Goes one level deep and uploads each child as a file. A child that fails does not end the
  // loop.
  for (CNode* child = GetChild(); child; child = child->GetSibling())
    SaveWhole(velmo::JoinSafe(folder, child->GetName()), [child](CFile& file) { return child->Upload(&file) != 0; });
}

void FakeNode::Rename(std::string name) {
  // Logged before the name changes, so the line shows the old path.
  State().Add("Rename " + Path() + " " + name);
  SetName(std::move(name));
  RefreshView();
}

FakeDevice::FakeDevice(int unit) : mUnit(unit) {
  mName = "Fake " + std::to_string(unit);
  // Read once here, so units already attached keep their type when SetDeviceNodeType is called.
  mNodeType = static_cast<e_VelmoNodeType>(State().mNodeType);
  SetCapabilityBits(kCapExpand | kCapDisclosure);
  ++State().mLive;
}

FakeDevice::~FakeDevice() {
  --State().mLive;
  State().mDevices.erase(mUnit);
  State().Add("Destroyed " + mName);
}

uchar FakeDevice::PostInit() {
  State().Add("PostInit " + PathOf(this));
  return 1;
}

void FakeDevice::OnIdle() { State().Add("OnIdle " + std::to_string(mUnit)); }

void FakeDevice::OnTimer(unsigned short id) {
  State().Add("OnTimer " + std::to_string(mUnit) + " " + std::to_string(id));
}

unsigned short FakeDevice::GetFreeMem(e_MemType type) {
  // Types other than eMemWave get the second number. Both are cut to 16 bits.
  return static_cast<unsigned short>(type == eMemWave ? State().mWave : State().mCpu);
}

// Takes a file sent back from the sample editor. The device answers itself whether it takes the
// file or not, so the outcome is in the status alone: 'D' for taken, 'E' for refused.
CNode* FakeDevice::RouteMessage(CVelmoMsg* msg) {
  if (msg && msg->GetKind() == 13 && msg->GetReply()) {
    auto* data = reinterpret_cast<VelmoDownloadData*>(msg->GetReply());
    const std::string path = data->mpPath ? *data->mpPath : std::string("(null)");
    State().Add("Send " + std::to_string(mUnit) + " " + path);
    // Fills in the receiving device only when the sender named none.
    if (!data->mpDevice) data->mpDevice = this;
    // A file the unit refuses: its link notes why and marks the message failed, as the real
    // links do.
    const std::string& refused = State().mThrowOn;
    if (!refused.empty() && path.find(refused) != std::string::npos) {
      if (CHub::mpOSConnect) CHub::mpOSConnect->NoteTransferError("The sampler cannot play this file.");
      msg->SetStatus('E');
    } else {
      msg->SetStatus('D');
    }
    return this;
  }
  return nullptr;
}

uchar FakeDevice::LoadFile(VelmoDownloadData* data, uchar deps, uchar flag) { return LogLoad(this, data, deps, flag); }

void FakeDevice::Update(CNode*, uchar flag) { State().Add("Update " + PathOf(this) + " flag=" + std::to_string(flag)); }

uchar FakeDevice::OnMenuCommand(unsigned short index) {
  State().Add("Menu " + PathOf(this) + " " + std::to_string(index));
  return 1;
}

}  // namespace

FAKE_EXPORT IFakeDevice* FakeDevice_Api() { return &State(); }

FAKE_EXPORT int Init() {
  State().Add("Init");
  return State().mIndex;
}

FAKE_EXPORT CBaseDevice* NewDevice() {
  // Numbers follow the order of creation, starting from the 0 that EnumerateDevices sets.
  const int unit = State().mNextUnit++;
  auto* device = new FakeDevice(unit);
  State().mDevices[unit] = device;
  State().Add("New " + std::to_string(unit));
  return device;
}

FAKE_EXPORT void EnumerateDevices(CNode* parent) {
  if (!parent || !CNode::mpHub) return;
  // Starts the numbers again, so after another enumeration the units are once more 0, 1 and so on.
  State().mNextUnit = 0;
  for (int i = 0; i < State().mUnits; ++i) {
    // The index must still be the one this plug-in is registered under, because the cast below
    // takes the hub's device for a FakeDevice.
    CBaseDevice* device = CNode::mpHub->CreateDevice(static_cast<e_VelmoDevTypes>(State().mIndex));
    if (!device) continue;
    // Attached before it is filled, so the scripted children join a device that is already in the
    // tree.
    parent->AddChild(device);
    State().Populate(static_cast<FakeDevice*>(device));
  }
}
