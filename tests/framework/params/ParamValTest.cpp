/*
 * Pins down the tagged value: the constructor's argument type sets the tag, Get32bits widens by
 * that tag, and the conversion operators read the stored bytes regardless of it. The expected
 * bytes assume a little-endian machine.
 */
#include <gtest/gtest.h>

#include "framework/CParamVal.h"

// The byte pair 1, 2 has no single number and widens to 0. 3000000000 keeps its 32 bits and reads
// as -1294967296.
TEST(ParamVal, TagsAndWideningByTag) {
  struct Case {
    CParamVal v;
    CParamVal::Type tag;
    int32_t widened;
  } cases[] = {
      {CParamVal((unsigned char)200), CParamVal::eUChar, 200},
      {CParamVal((char)-3), CParamVal::eChar, -3},
      {CParamVal((unsigned short)60000), CParamVal::eUShort, 60000},
      {CParamVal((short)-150), CParamVal::eShort, -150},
      {CParamVal(uint32_t(3000000000u)), CParamVal::eULong, int32_t(3000000000u)},
      {CParamVal(int32_t(-7)), CParamVal::eLong, -7},
      {CParamVal::Raw32(0x12345678), CParamVal::eRaw32, 0x12345678},
      {CParamVal((unsigned char)1, (unsigned char)2), CParamVal::eTwoBytes, 0},
      {CParamVal((void*)nullptr), CParamVal::ePointer, 0},
      {CParamVal(), CParamVal::eUnset, 0},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(c.v.GetType(), c.tag);
    EXPECT_EQ(c.v.Get32bits(), c.widened) << "tag " << c.tag;
  }
}

TEST(ParamVal, ConversionsReadTheStoredBytesWhateverTheTag) {
  CParamVal v(int32_t(0x01020304));
  EXPECT_EQ((unsigned char)v, 0x04);
  EXPECT_EQ((unsigned short)v, 0x0304);
  EXPECT_EQ((uint32_t)v, 0x01020304u);
  CParamVal bytes((unsigned char)0xAA, (unsigned char)0xBB, (unsigned char)0xCC, (unsigned char)0xDD);
  EXPECT_EQ(bytes.GetType(), CParamVal::eFourBytes);
  EXPECT_EQ((uint32_t)bytes, 0xDDCCBBAAu);

  char text[CParamVal::kTextSize] = "abc";
  CParamVal t(text);
  EXPECT_EQ(t.GetType(), CParamVal::eText);
  // The value holds the caller's pointer, not a copy, so the buffer must outlive it.
  EXPECT_EQ((char*)t, text);

  // Assignment from a number sets both tag and value, clearing what a pointer left behind.
  t = (short)-2;
  EXPECT_EQ(t.GetType(), CParamVal::eShort);
  EXPECT_EQ(t.Get32bits(), -2);
  // Reading a one-byte value at pointer width gives exactly 5, so the bytes above it must be zero.
  EXPECT_EQ((void*)CParamVal((unsigned char)5) == (void*)5, true);
}
