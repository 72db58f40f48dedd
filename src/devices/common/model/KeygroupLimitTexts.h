#pragma once
// What the user is told when a program has no room for more keygroups: a drop that gets none,
// an import that is cut short. Both families say it alike.
#include <cstddef>
#include <string>
#include <string_view>

namespace VELMO_NS {

// A sample dropped on program `program`, which already holds `most` keygroups, got none.
inline std::string NoRoomForSampleText(const std::string& program, size_t most, std::string_view sample) {
  return "The program " + program + " already has " + std::to_string(most) +
         " keygroups, the most a program can have:\nno keygroup was added for the sample " + std::string(sample) + ".";
}

// Program `program` was made from a file of `inFile` keygroups with only the first `most`.
inline std::string KeygroupsLeftOutText(const std::string& program, size_t most, size_t inFile) {
  return "The program " + program + " was made with the first " + std::to_string(most) + " of the " +
         std::to_string(inFile) + " keygroups in its file, the most a program can have.";
}

}  // namespace VELMO_NS
