/*
 * Opens a shared library at run time and looks up four functions by name; the first Get does this
 * once, and later calls reuse its table or its failure text.
 */
#include "platform/SoundFileLibrary.h"

#include <dlfcn.h>

#include <type_traits>

namespace velmo {

namespace {

struct Loaded {
  SoundFileLibrary functions;
  std::string why;  // empty when loaded
};

Loaded OpenLibrary() {
  Loaded loaded;
  constexpr const char* kName = "libsndfile.so.1";
  // Held until the process ends, as a linked library was.
  void* handle = dlopen(kName, RTLD_NOW | RTLD_LOCAL);
  if (!handle) {
    // dlerror forgets its message once read, so the one result serves both the test and the text.
    const char* error = dlerror();
    loaded.why = std::string("the sound-file library could not be loaded (") + (error ? error : kName) + ")";
    return loaded;
  }
  auto find = [&](auto& function, const char* name) {
    function = reinterpret_cast<std::remove_reference_t<decltype(function)>>(dlsym(handle, name));
    // Keeps the first missing name. One missing function makes Get return null, so callers never
    // receive a partly filled table.
    if (!function && loaded.why.empty())
      loaded.why = std::string("the sound-file library ") + kName + " has no " + name;
  };
  SoundFileLibrary& f = loaded.functions;
  find(f.open, "sf_open");
  find(f.openVirtual, "sf_open_virtual");
  find(f.close, "sf_close");
  find(f.strerror, "sf_strerror");
  return loaded;
}

}  // namespace

const SoundFileLibrary* SoundFileLibrary::Get(std::string* why) {
  static const Loaded loaded = OpenLibrary();
  if (!loaded.why.empty()) {
    if (why) *why = loaded.why;
    return nullptr;
  }
  return &loaded.functions;
}

}  // namespace velmo
