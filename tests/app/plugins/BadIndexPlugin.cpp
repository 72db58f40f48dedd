// Test fixture: a plug-in whose Init answers a family index the hub's table does not have.
class CNode;
class CBaseDevice;
extern "C" __attribute__((visibility("default"))) int Init() { return 7; }
extern "C" __attribute__((visibility("default"))) CBaseDevice* NewDevice() { return nullptr; }
extern "C" __attribute__((visibility("default"))) void EnumerateDevices(CNode*) {}
