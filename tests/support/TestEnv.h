#pragma once
#include <string>
#include <vector>

namespace velmo::test {

// The temporary home folder this test process runs in (removed at exit).
const std::string& TempHome();

// A fresh empty folder below the temporary home.
std::string MakeTempDir(const std::string& prefix = "t");

// Writes or reads a whole file; throws std::runtime_error on failure.
void WriteFile(const std::string& path, const std::string& bytes);
std::string ReadFile(const std::string& path);

// The names of the entries of a folder, sorted.
std::vector<std::string> FileNames(const std::string& dir);

}  // namespace velmo::test
