#pragma once
// Small helpers of the newer-protocol tests: hex texts to bytes and back.
#include <cstdint>
#include <cstdio>
#include <sstream>
#include <string>
#include <vector>

#include "HexBytes.h"

namespace w26test {

using velmo::test::Bytes;

// "F0 47 5F 00" -> bytes (blanks between bytes are optional).
inline Bytes H(const std::string& hex) { return velmo::test::Hex(hex); }
inline std::string Hex(const uint8_t* p, size_t n) { return velmo::test::HexText(p, n); }
inline std::string Hex(const Bytes& b) { return velmo::test::HexText(b); }

// A whole newer-protocol frame for device id 0: header, body, F7.
inline Bytes Frame(const std::string& body) {
  Bytes f = H("F0 47 5F 00");
  Bytes b = H(body);
  f.insert(f.end(), b.begin(), b.end());
  f.push_back(0xF7);
  return f;
}

}  // namespace w26test
