// Entry points of the newer-family plug-in (placeholder until the device model lands).
#include "devices/common/PluginExport.h"

class CNode;
class CBaseDevice;

VELMO_PLUGIN_EXPORT int Init() { return 2; }
VELMO_PLUGIN_EXPORT CBaseDevice* NewDevice() { return nullptr; }
VELMO_PLUGIN_EXPORT void EnumerateDevices(CNode*) {}
