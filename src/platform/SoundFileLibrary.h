#pragma once
// libsndfile, loaded on first use. Only the check of a WAV file sent to a unit reads sound
// files; linked to the plug-ins, the library and the codec libraries it brings were loaded at
// every start, a few milliseconds before the units could show. The types are the library's own.
#include <sndfile.h>

#include <string>

namespace velmo {

struct SoundFileLibrary {
  decltype(&::sf_open) open = nullptr;
  decltype(&::sf_open_virtual) openVirtual = nullptr;
  decltype(&::sf_close) close = nullptr;
  decltype(&::sf_strerror) strerror = nullptr;

  // The library's functions, the library loaded on the first call (from any thread); null when
  // it cannot be loaded, `why` then saying why.
  static const SoundFileLibrary* Get(std::string* why = nullptr);
};

}  // namespace velmo
