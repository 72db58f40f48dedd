#pragma once
// Small helpers of the newer-protocol tests: hex texts to bytes and back.
#include <cstdint>
#include <cstdio>
#include <sstream>
#include <string>
#include <vector>

namespace w26test {

using Bytes = std::vector<uint8_t>;

// "F0 47 5F 00" -> bytes (blanks between bytes are optional).
inline Bytes H(const std::string& hex) {
  Bytes out;
  std::string digits;
  for (char c : hex)
    if (c != ' ') digits += c;
  for (size_t i = 0; i + 1 < digits.size(); i += 2) out.push_back(static_cast<uint8_t>(std::stoul(digits.substr(i, 2), nullptr, 16)));
  return out;
}

inline std::string Hex(const uint8_t* p, size_t n) {
  std::string s;
  char b[4];
  for (size_t i = 0; i < n; ++i) {
    std::snprintf(b, sizeof b, "%02X", p[i]);
    if (i) s += ' ';
    s += b;
  }
  return s;
}
inline std::string Hex(const Bytes& b) { return Hex(b.data(), b.size()); }

// A whole newer-protocol frame for device id 0: header, body, F7.
inline Bytes Frame(const std::string& body) {
  Bytes f = H("F0 47 5F 00");
  Bytes b = H(body);
  f.insert(f.end(), b.begin(), b.end());
  f.push_back(0xF7);
  return f;
}

}  // namespace w26test
