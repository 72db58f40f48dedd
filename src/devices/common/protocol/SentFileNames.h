#pragma once
// What a file loaded from the computer is called on a unit. The link of either family sends at
// most kSentFileNameLimit characters of the file's name (its folders left out), and the unit
// names the item from what it got, without the extension. A longer name is thus cut: the item
// that a load replaces, and the one a program's zone or a multi's part must name after the
// load, is the item of the cut name.
#include <cstddef>
#include <string>
#include <string_view>

namespace VELMO_NS {

inline constexpr size_t kSentFileNameLimit = 58;

// The file's name as the link sends it: without folders (either separator), cut to
// kSentFileNameLimit.
inline std::string SentFileName(std::string_view path) {
  const size_t slash = path.find_last_of("/\\");
  const std::string_view name = slash == std::string_view::npos ? path : path.substr(slash + 1);
  return std::string(name.substr(0, kSentFileNameLimit));
}

// The name of the item the unit makes of the file (a MIDI file is kept under its file name).
inline std::string UnitItemNameOfFile(std::string_view path) {
  std::string name = SentFileName(path);
  const size_t dot = name.rfind('.');
  if (dot != std::string::npos) name.erase(dot);
  return name;
}

}  // namespace VELMO_NS
