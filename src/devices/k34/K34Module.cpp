// Entry points of the older-family plug-in (placeholder until the device model lands).
#include "devices/common/PluginExport.h"

class CNode;
class CBaseDevice;

VELMO_PLUGIN_EXPORT int Init() { return 1; }
VELMO_PLUGIN_EXPORT CBaseDevice* NewDevice() { return nullptr; }
VELMO_PLUGIN_EXPORT bool EnumerateDevices(CNode*) { return false; }
