/*
 * Finds shared libraries in a folder, opens them in sorted order and enters their exported
 * functions in a table supplied by the caller. Each library's own Init chooses the table slot. An
 * empty folder or a library that won't open ends the whole load with an exception, whereas a
 * missing Init or an index out of range only skips that library.
 */
#include "app/CPluginLoader.h"

#include <dlfcn.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <system_error>

#include "framework/BoxCaption.h"
#include "framework/CHub.h"
#include "app/CPrompt.h"
#include "framework/CVelmoException.h"
#include "framework/DebugLog.h"
#include "platform/LibraryFile.h"
#include "platform/Paths.h"

namespace {
void* sLastHandle = nullptr;
}

std::string CPluginLoader::PluginDir() {
  // A variable that is set but empty counts as unset.
  if (const char* dir = std::getenv("VELMO_PLUGIN_DIR"); dir && *dir) return dir;
  return velmo::Paths::ProgramDir() + "/devices";
}

std::vector<std::string> CPluginLoader::FindPlugins(const std::string& dir) {
  namespace fs = std::filesystem;
  std::vector<std::string> found;
  std::error_code ec;
  // With the error code overloads an unreadable folder gives an empty result instead of an
  // exception.
  for (fs::directory_iterator it(dir, ec), end; !ec && it != end; it.increment(ec)) {
    const std::string name = it->path().filename().string();
    // The name needs something before the suffix: "a.so" passes, ".so" alone and "a.so.1" do not.
    if (name.size() <= 3 || name.compare(name.size() - 3, 3, ".so") != 0) continue;
    // Has its own error code, so one entry whose type can't be read is skipped without ending the
    // loop.
    std::error_code typeEc;
    if (!it->is_regular_file(typeEc)) continue;
    found.push_back(it->path().string());
  }
  // Directory order is arbitrary; "a later plug-in wins" needs a fixed one.
  std::sort(found.begin(), found.end());
  return found;
}

void* CPluginLoader::LastHandle() { return sLastHandle; }

void CPluginLoader::LoadPlugins(SPluginEntry* table) {
  if (!table) return;
  const std::string dir = PluginDir();
  const std::vector<std::string> plugins = FindPlugins(dir);
  if (plugins.empty()) {
    DebugLog::Out("No device plug-ins in %s\n", dir.c_str());
    VELMO_THROW(eNVErrCantLoadResource, eNVLevelFatal);
  }
  for (const std::string& path : plugins) {
    // The loader would map a library cut short past its end and die of it, unable to tell why.
    std::string why = velmo::LibraryCutShort(path);
    // RTLD_NOW makes unresolved symbols fail here rather than in a later call. RTLD_LOCAL keeps
    // the plug-ins' equally named exports apart.
    void* handle = why.empty() ? dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL) : nullptr;
    if (!handle) {
      if (why.empty()) {
        const char* error = dlerror();
        why = error ? error : "?";
      }
      DebugLog::Out("Can't load plug-in %s : %s\n", path.c_str(), why.c_str());
      // Slots filled by earlier plug-ins in this loop stay filled when this throws.
      VELMO_THROW(eNVErrCantLoadResource, eNVLevelFatal);
    }
    // Set before Init is looked up, so an ignored or refused plug-in can also be the last handle.
    sLastHandle = handle;  // plug-ins stay loaded until the process ends
    dlerror();
    auto init = reinterpret_cast<VelmoPluginInitFn>(dlsym(handle, "Init"));
    if (!init) {
      DebugLog::Out("Plug-in %s has no Init - ignored\n", path.c_str());
      continue;
    }
    const int index = init();
    if (index < 0 || index >= CHub::kPluginSlots) {
      CPrompt::Message(kBoxCaption, "velmo doesn't support this device - phone Dornel");
      continue;
    }
    // All four fields are overwritten: if a.so and b.so both answer 2, slot 2 ends up wholly with
    // b.so.
    SPluginEntry& entry = table[index];
    entry.Init = init;
    // dlsym gives null for an export the plug-in lacks, and that null is stored in the entry
    // without a message.
    entry.NewDevice = reinterpret_cast<VelmoPluginNewDeviceFn>(dlsym(handle, "NewDevice"));
    entry.EnumerateDevices = reinterpret_cast<VelmoPluginEnumerateFn>(dlsym(handle, "EnumerateDevices"));
    entry.PollDevices = reinterpret_cast<VelmoPluginPollFn>(dlsym(handle, "PollDevices"));
    DebugLog::Out("Loaded plug-in %s as family %d\n", path.c_str(), index);
  }
}
