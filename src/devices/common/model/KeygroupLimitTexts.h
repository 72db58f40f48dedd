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

// Why an import stopped where it did: the program's own limit, or the reader's limit on the
// entries of an instrument file (which lies below the newer family's program limit).
inline constexpr std::string_view kProgramLimitReason = "the most a program can have";
inline constexpr std::string_view kInstrumentFileLimitReason = "the most Velmo reads from an instrument file";

// Program `program` was made from a file of `inFile` keygroups with only the first `made`, cut
// there for `reason`.
inline std::string KeygroupsLeftOutText(const std::string& program, size_t made, size_t inFile,
                                        std::string_view reason = kProgramLimitReason) {
  return "The program " + program + " was made with the first " + std::to_string(made) + " of the " +
         std::to_string(inFile) + " keygroups in its file, " + std::string(reason) + ".";
}

}  // namespace VELMO_NS
