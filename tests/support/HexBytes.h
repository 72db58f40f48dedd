#pragma once
// Bytes written as hex text in tests, and back: "F0 47 5E" <-> {0xF0, 0x47, 0x5E}, and the
// older family's request frame around a body.
#include <cstdint>
#include <cstdio>
#include <sstream>
#include <string>
#include <vector>

namespace velmo::test {

using Bytes = std::vector<uint8_t>;

// "F0 47 5E" or "F0475E" -> bytes: blanks between bytes are optional, a lone digit between
// blanks is a byte of its own.
inline Bytes Hex(const std::string& text) {
  Bytes out;
  std::istringstream in(text);
  std::string tok;
  while (in >> tok) {
    if (tok.size() == 1) out.push_back(static_cast<uint8_t>(std::stoul(tok, nullptr, 16)));
    for (size_t i = 0; i + 1 < tok.size(); i += 2)
      out.push_back(static_cast<uint8_t>(std::stoul(tok.substr(i, 2), nullptr, 16)));
  }
  return out;
}

// Bytes -> "F0 47 5E".
inline std::string HexText(const uint8_t* p, size_t n) {
  std::string s;
  char b[4];
  for (size_t i = 0; i < n; ++i) {
    std::snprintf(b, sizeof b, "%02X", p[i]);
    if (i) s += ' ';
    s += b;
  }
  return s;
}
inline std::string HexText(const Bytes& b) { return HexText(b.data(), b.size()); }

inline Bytes Cat(Bytes a, const Bytes& b) {
  a.insert(a.end(), b.begin(), b.end());
  return a;
}

// A request frame of the older family: header, body, the 7-bit sum of the body when the
// message has one, F7.
inline Bytes OlderRequest(const Bytes& body, bool checksum = true) {
  Bytes f = {0xF0, 0x47, 0x5E, 0x20, 0x00, 0x00};
  unsigned sum = 0;
  for (uint8_t b : body) f.push_back(b), sum += b;
  if (checksum) f.push_back(static_cast<uint8_t>(sum & 0x7F));
  f.push_back(0xF7);
  return f;
}

}  // namespace velmo::test
