#pragma once
// The plug-ins build with hidden visibility; only their extern "C" entry points are exported.
#define VELMO_PLUGIN_EXPORT extern "C" __attribute__((visibility("default")))
