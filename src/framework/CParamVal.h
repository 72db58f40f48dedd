#pragma once
// A tagged parameter value: a type tag and four value bytes read according to the tag
// (pointers are kept at full width in memory; only numbers are ever stored or sent).
#include <cstdint>
#include <cstring>

class CParamVal {
 public:
  enum Type : uint32_t {
    eUChar = 0,   // unsigned 8-bit
    eChar = 1,    // signed 8-bit
    eUShort = 2,  // unsigned 16-bit
    eShort = 3,   // signed 16-bit
    eULong = 4,   // unsigned 32-bit
    eLong = 5,    // signed 32-bit
    eRaw32 = 6,   // 32-bit number stored without range check
    eUnused = 7,  // treated as unknown everywhere
    eText = 8,    // pointer to a 64-byte text buffer
    eTwoBytes = 9,
    eThreeBytes = 10,
    eFourBytes = 11,
    ePointer = 12,  // untyped pointer
    eUnset = 33,
  };
  static constexpr int kTextSize = 64;  // 63 characters and the terminator

  CParamVal() : mType(eUnset) {}
  CParamVal(unsigned char v) { Set(eUChar, v); }
  CParamVal(char v) { Set(eChar, uint8_t(v)); }
  CParamVal(signed char v) { Set(eChar, uint8_t(v)); }
  CParamVal(unsigned short v) { Set(eUShort, v); }
  CParamVal(short v) { Set(eShort, uint16_t(v)); }
  CParamVal(uint32_t v) { Set(eULong, v); }
  CParamVal(int32_t v) { Set(eLong, uint32_t(v)); }
  // The "long" types are 32-bit on the wire and in files: wider arguments keep their low 32 bits.
  CParamVal(unsigned long v) { Set(eULong, uint32_t(v)); }
  CParamVal(long v) { Set(eLong, uint32_t(v)); }
  CParamVal(char* text) : mType(eText) { mBits.text = text; }
  CParamVal(unsigned char a, unsigned char b) : mType(eTwoBytes) { mBits.bytes[0] = a, mBits.bytes[1] = b; }
  CParamVal(unsigned char a, unsigned char b, unsigned char c) : mType(eThreeBytes) {
    mBits.bytes[0] = a, mBits.bytes[1] = b, mBits.bytes[2] = c;
  }
  CParamVal(unsigned char a, unsigned char b, unsigned char c, unsigned char d) : mType(eFourBytes) {
    mBits.bytes[0] = a, mBits.bytes[1] = b, mBits.bytes[2] = c, mBits.bytes[3] = d;
  }
  CParamVal(void* p) : mType(ePointer) { mBits.ptr = p; }
  CParamVal(const CParamVal&) = default;
  CParamVal& operator=(const CParamVal&) = default;
  // A tag-6 value (no constructor of its own: it is stored without range check).
  static CParamVal Raw32(uint32_t v) {
    CParamVal r;
    r.Set(eRaw32, v);
    return r;
  }

  CParamVal& operator=(unsigned char v) { return *this = CParamVal(v); }
  CParamVal& operator=(char v) { return *this = CParamVal(v); }
  CParamVal& operator=(unsigned short v) { return *this = CParamVal(v); }
  CParamVal& operator=(short v) { return *this = CParamVal(v); }
  CParamVal& operator=(uint32_t v) { return *this = CParamVal(v); }
  CParamVal& operator=(int32_t v) { return *this = CParamVal(v); }
  CParamVal& operator=(unsigned long v) { return *this = CParamVal(v); }
  CParamVal& operator=(long v) { return *this = CParamVal(v); }
  CParamVal& operator=(char* v) { return *this = CParamVal(v); }
  CParamVal& operator=(void* v) { return *this = CParamVal(v); }

  Type GetType() const { return mType; }
  // The value widened to 32 bits by the tag: 0 and 2 zero-extended, 1 and 3 sign-extended,
  // 4, 5 and 6 the whole word; 0 for every other tag. Read it as uint32_t for lengths.
  int32_t Get32bits() const;

  // The stored bytes reinterpreted, whatever the tag.
  operator unsigned char() const { return mBits.bytes[0]; }
  operator char() const { return char(mBits.bytes[0]); }
  operator unsigned short() const { return Read<uint16_t>(); }
  operator short() const { return Read<int16_t>(); }
  operator uint32_t() const { return Read<uint32_t>(); }
  operator int32_t() const { return Read<int32_t>(); }
  operator unsigned long() const { return Read<uint32_t>(); }
  operator long() const { return Read<int32_t>(); }
  operator char*() const { return mBits.text; }
  operator void*() const { return mBits.ptr; }
  // The four value bytes as stored (byte 0 first).
  const unsigned char* GetBytes() const { return mBits.bytes; }

 private:
  void Set(Type t, uint32_t v) {
    mType = t;
    std::memcpy(mBits.bytes, &v, sizeof(v));
  }
  template <class T>
  T Read() const {
    T v;
    std::memcpy(&v, mBits.bytes, sizeof(T));
    return v;
  }

  Type mType;
  union Bits {
    unsigned char bytes[sizeof(void*)];
    char* text;
    void* ptr;
  } mBits{};
};
