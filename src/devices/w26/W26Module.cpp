// Entry points of the newer-family plug-in.
#include "USBManager.h"
#include "devices/common/PluginExport.h"

class CNode;
class CBaseDevice;

VELMO_PLUGIN_EXPORT int Init() { return 2; }
// The device node is not built yet: no device, so enumeration attaches nothing (and lets go
// of every unit it opened).
VELMO_PLUGIN_EXPORT CBaseDevice* NewDevice() { return nullptr; }
VELMO_PLUGIN_EXPORT void EnumerateDevices(CNode* parent) { w26::USBManager::Instance().EnumerateAndAttach(parent); }
