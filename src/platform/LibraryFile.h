#pragma once
// A look at a shared library's file before the dynamic loader opens it. The loader maps the
// parts of the file it loads without comparing them with the file's size: a library cut short
// (a copy or an install broken off, a disk that filled up) maps past the file's end, and the
// first touch of such a part ends the process with a bus error before the loader can say why.
#include <cstdint>
#include <string>
#include <string_view>

namespace velmo {

// Why the library at `path` cannot be loaded whole, in words for the user: a part the loader
// maps lies past the file's end. Empty when no such part was found, and also when the file
// cannot be read or is no library of this machine's kind: the loader refuses those in words
// of its own.
std::string LibraryCutShort(const std::string& path);

// The same look over the file's first bytes (`head`, as many as were read from its start)
// and its size in bytes. Parts whose headers lie beyond `head` are not looked at.
std::string LibraryCutShort(std::string_view head, uint64_t fileSize);

}  // namespace velmo
