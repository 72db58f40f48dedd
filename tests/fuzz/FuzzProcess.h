// What every fuzz target's process has (FuzzProcess.cpp, linked into each): a folder of its own,
// made before anything runs and removed with everything in it at exit, that is also the home
// the program's settings, caches and data go to.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

namespace fuzz {

// The process's own folder.
const std::string& Folder();

// The folder `name` in the process's folder, made afresh and empty; its path.
std::string EmptyFolder(const std::string& name);

// Writes `size` bytes as the file `name` in the process's folder and returns its path.
std::string WriteFile(const std::string& name, const uint8_t* data, size_t size);

}  // namespace fuzz
