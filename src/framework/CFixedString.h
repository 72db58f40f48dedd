#pragma once
// A text of at most 255 characters in a fixed 256-byte buffer, always ending with a 0 byte.
#include <cstring>

class CFixedString {
 public:
  static constexpr size_t kSize = 256;

  CFixedString() = default;
  CFixedString(const char* text) { Assign(text); }  // NOLINT: converts like the text it holds
  CFixedString(const CFixedString& other) = default;
  CFixedString& operator=(const CFixedString& other) = default;
  CFixedString& operator=(const char* text) {
    Assign(text);
    return *this;
  }
  virtual ~CFixedString() = default;

  operator char*() { return mBuf; }
  operator const char*() const { return mBuf; }
  const char* c_str() const { return mBuf; }
  // 1 when the texts are equal (case counts), else 0.
  int operator==(const char* text) const { return (text && std::strcmp(mBuf, text) == 0) ? 1 : 0; }

 private:
  void Assign(const char* text) {
    std::memset(mBuf, 0, sizeof(mBuf));
    if (text) std::strncpy(mBuf, text, kSize - 1);
  }
  char mBuf[kSize] = {};
};
