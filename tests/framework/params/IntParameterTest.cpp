#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "framework/CIntParameter.h"

namespace {

struct Call {
  CIntParameter* param;
  unsigned char sync, adjust;
};
std::vector<Call> gCalls;
void Record(CIntParameter* p, void* ctx, unsigned char sync, unsigned char adjust) {
  EXPECT_EQ(ctx, &gCalls);
  gCalls.push_back({p, sync, adjust});
}

CIntParameter* Make(CParamVal v, short lo, short hi, CIntParameter* head = nullptr, unsigned char section = 1,
                    unsigned char item = 1, CValueNames names = nullptr) {
  return new CIntParameter(v, nullptr, lo, hi, section, item, Record, &gCalls, head, names);
}

class IntParameter : public ::testing::Test {
 protected:
  void SetUp() override { gCalls.clear(); }
};

}  // namespace

TEST_F(IntParameter, RangeCheckByTagWidthAndSignedness) {
  struct Case {
    CParamVal initial;
    short lo, hi;
    uint32_t in;
    int32_t stored;
  } cases[] = {
      {CParamVal((unsigned char)0), 0, 99, 120, 99},
      {CParamVal((unsigned char)0), 0, 99, 300, 44},  // converted to a byte first: 300 -> 44
      {CParamVal((char)0), -64, 63, uint32_t(-100), -64},
      {CParamVal((short)0), -600, 60, uint32_t(-1000), -600},
      {CParamVal((short)0), -600, 60, 70, 60},
      {CParamVal((unsigned short)0), 0, 1000, 70000, 1000},  // 70000 -> 4464 as 16 bits
      {CParamVal(int32_t(0)), -100, 100, uint32_t(-5), -5},
      // Unsigned 32-bit with a negative minimum: the limits become huge unsigned numbers.
      {CParamVal(uint32_t(0)), -100, 100, uint32_t(-5), 100},
      {CParamVal::Raw32(0), 0, 1, 123456, 123456},  // tag 6 stores without range check
  };
  for (const auto& c : cases) {
    CIntParameter* p = Make(c.initial, c.lo, c.hi);
    p->SetIntValue(c.in, 0, 0);
    EXPECT_EQ(p->GetParamVal().Get32bits(), c.stored) << "tag " << c.initial.GetType() << " in " << int32_t(c.in);
    EXPECT_EQ(p->GetType(), c.initial.GetType());
    delete p;
  }
  EXPECT_TRUE(gCalls.empty());
}

TEST_F(IntParameter, NotificationAndLastChange) {
  CIntParameter* p = Make(CParamVal((short)10), -100, 100);
  p->SetIntValue(25, 1, 1);
  ASSERT_EQ(gCalls.size(), 1u);
  EXPECT_EQ(gCalls[0].param, p);
  EXPECT_EQ(gCalls[0].sync, 0);
  EXPECT_EQ(gCalls[0].adjust, 1);
  EXPECT_EQ(p->GetLastChange(), 15);
  // The change is taken before the range check.
  p->SetIntValue(500, 0, 0);
  EXPECT_EQ(p->GetLastChange(), 475);
  EXPECT_EQ(p->GetParamVal().Get32bits(), 100);
  p->SyncWithHardware();
  ASSERT_EQ(gCalls.size(), 2u);
  EXPECT_EQ(gCalls[1].sync, 1);
  delete p;
}

TEST_F(IntParameter, LastChangeAtTheEndsOfTheRangeDoesNotOverflow) {
  // A unit may send any 32-bit value; the change is kept as its low 16 bits.
  CIntParameter* p = Make(CParamVal(int32_t(100)), -32768, 32767);
  p->SetIntValue(0x80000000u, 0, 0);
  EXPECT_EQ(p->GetLastChange(), -100);  // 0x80000000 - 100, low 16 bits
  EXPECT_EQ(p->GetParamVal().Get32bits(), -32768);
  p->SetIntValue(0x7FFFFFFFu, 0, 0);
  EXPECT_EQ(p->GetLastChange(), 32767);  // 0x7FFFFFFF + 32768, low 16 bits
  delete p;
}

TEST_F(IntParameter, UnknownTagsStoreNothingButStillNotify) {
  char text[CParamVal::kTextSize] = "name";
  CIntParameter* p = Make(CParamVal(text), 0, 0);
  p->SetIntValue(5, 1, 0);
  EXPECT_EQ(p->GetType(), CParamVal::eText);
  EXPECT_STREQ(p->GetText(), "name");
  EXPECT_EQ(gCalls.size(), 1u);
  char buf[CIntParameter::kDisplaySize];
  p->GetDisplayCharBuf(buf);
  EXPECT_STREQ(buf, "name");
  CIntParameter* unset = Make(CParamVal(), 0, 10);
  unset->GetDisplayCharBuf(buf);
  EXPECT_STREQ(buf, "unknown type\n");
  delete p;
  delete unset;
}

TEST_F(IntParameter, TextValuesLiveInTheParametersOwnBuffer) {
  CIntParameter* p;
  {
    char creatorBuffer[CParamVal::kTextSize] = "Piano";
    p = Make(CParamVal(creatorBuffer), 0, 0);
    std::memset(creatorBuffer, 'x', sizeof(creatorBuffer) - 1);  // the creator's buffer may go away
  }
  EXPECT_STREQ(static_cast<char*>(p->GetValue()), "Piano");
  // At most 63 characters are kept, always terminated.
  const std::string longText(100, 'a');
  p->SetStringValue(longText.c_str(), 1, 1);
  EXPECT_EQ(std::strlen(p->GetText()), 63u);
  ASSERT_EQ(gCalls.size(), 1u);
  EXPECT_EQ(gCalls[0].adjust, 0);
  // A direct text goes into the buffer; the tag stays; a null text clears it.
  char reply[] = "Strings";
  p->SetValueDirect(CParamVal(reply));
  EXPECT_STREQ(p->GetText(), "Strings");
  p->SetValueDirect(CParamVal((char*)nullptr));
  EXPECT_STREQ(p->GetText(), "");
  // A number parameter given a text directly keeps its number and does not crash.
  CIntParameter* n = Make(CParamVal((unsigned char)7), 0, 10);
  n->SetValueDirect(CParamVal(reply));
  EXPECT_EQ(n->GetParamVal().Get32bits(), 7);
  EXPECT_STREQ(n->GetText(), "Strings");
  delete p;
  delete n;
}

TEST_F(IntParameter, SetStringValueOnANumberNotifiesTwice) {
  CIntParameter* p = Make(CParamVal((unsigned char)0), 0, 127);
  char text[] = "12";
  p->SetStringValue(text, 1, 1);
  EXPECT_EQ(p->GetParamVal().Get32bits(), 12);
  ASSERT_EQ(gCalls.size(), 2u);
  EXPECT_EQ(gCalls[0].adjust, 0);
  EXPECT_EQ(gCalls[1].adjust, 1);
  delete p;
}

TEST_F(IntParameter, RelativeLinkingKeepsTheOverflow) {
  CIntParameter* source = Make(CParamVal((short)0), -100, 100);
  CIntParameter* linked = Make(CParamVal((short)95), 0, 100);
  source->SetIntValue(10, 0, 0);
  linked->SetValueFromParameter(source, 0);
  EXPECT_EQ(linked->GetParamVal().Get32bits(), 100);
  EXPECT_EQ(linked->GetOverflow(), 5);
  source->SetIntValue(0, 0, 0);  // moved by -10: 100 - 10 + 5, back at its old distance
  linked->SetValueFromParameter(source, 0);
  EXPECT_EQ(linked->GetParamVal().Get32bits(), 95);
  EXPECT_EQ(linked->GetOverflow(), 0);
  // Below the minimum the overflow is negative.
  source->SetIntValue(uint32_t(-100), 0, 0);
  linked->SetValueFromParameter(source, 0);
  EXPECT_EQ(linked->GetParamVal().Get32bits(), 0);
  EXPECT_EQ(linked->GetOverflow(), -5);
  // Absolute linking takes the source's value.
  source->SetIntValue(42, 0, 0);
  linked->SetValueFromParameter(source, 1);
  EXPECT_EQ(linked->GetParamVal().Get32bits(), 42);
  delete source;
  delete linked;
}

TEST_F(IntParameter, ChainsAppendFindCopyAndDestroy) {
  CIntParameter* head = Make(CParamVal((unsigned char)1), 0, 127, nullptr, 1, 1);
  CIntParameter* b = Make(CParamVal((unsigned char)2), 0, 127, head, 1, 2);
  CIntParameter* dup = Make(CParamVal((unsigned char)3), 0, 127, head, 1, 2);
  EXPECT_EQ(CIntParameter::CountParameters(head), 3u);
  EXPECT_EQ(CIntParameter::CountParameters(nullptr), 0u);
  EXPECT_EQ(CIntParameter::FindParameterByID(head, 1, 2), b);  // the first match
  EXPECT_EQ(CIntParameter::FindParameterByID(head, 2, 2), nullptr);
  EXPECT_EQ(b->GetNextParameter(), dup);
  // Appending a parameter that is already in the chain must not make a loop.
  head->AppendParameterToList(b);
  EXPECT_EQ(CIntParameter::CountParameters(head), 3u);

  // A copy joins no chain, so destroying both chains deletes each parameter once.
  CIntParameter copy(*head);
  EXPECT_EQ(copy.GetNextParameter(), nullptr);
  EXPECT_EQ(copy.GetParamVal().Get32bits(), 1);

  CIntParameter* other = Make(CParamVal((unsigned char)0), 0, 127);
  Make(CParamVal((unsigned char)0), 0, 127, other);
  CIntParameter::CopyList(other, head);  // stops at the shorter chain
  EXPECT_EQ(other->GetParamVal().Get32bits(), 1);
  EXPECT_EQ(other->GetNextParameter()->GetParamVal().Get32bits(), 2);
  EXPECT_TRUE(gCalls.empty());
  CIntParameter::DestroyParameterList(head);
  CIntParameter::DestroyParameterList(other);
}

TEST_F(IntParameter, NamedValuesOutsideTheTableShowNothing) {
  static const std::string names[3] = {"LIN", "EXP", "LOG"};
  CIntParameter* p = Make(CParamVal((unsigned char)1), 0, 2, nullptr, 1, 1, names);
  char buf[CIntParameter::kDisplaySize];
  p->GetDisplayCharBuf(buf);
  EXPECT_STREQ(buf, "EXP");
  EXPECT_EQ(*p->GetDisplayString(), "EXP");
  EXPECT_EQ(std::string(*p), "EXP");
  // A unit reply is stored unchecked: a value past the table has no text, no read past it.
  p->SetValueDirect(CParamVal((unsigned char)200));
  p->GetDisplayCharBuf(buf);
  EXPECT_STREQ(buf, "");
  EXPECT_EQ(p->GetDisplayString(), nullptr);
  EXPECT_EQ(std::string(*p), "");
  p->SetValueDirect(CParamVal(uint32_t(0x100)));  // low byte 0 for the display, whole value for the text
  p->GetDisplayCharBuf(buf);
  EXPECT_STREQ(buf, "LIN");
  EXPECT_EQ(std::string(*p), "");
  delete p;
}

TEST_F(IntParameter, AssignmentOperatorsCheckTheirOwnWidth) {
  CIntParameter* p = Make(CParamVal((unsigned char)0), -10, 200);
  *p = int32_t(-50);
  EXPECT_EQ(p->GetType(), CParamVal::eLong);
  EXPECT_EQ(int32_t(*p), -10);
  *p = (unsigned char)250;
  EXPECT_EQ(p->GetType(), CParamVal::eUChar);
  EXPECT_EQ((unsigned char)(*p), 200);
  EXPECT_TRUE(gCalls.empty());
  delete p;
}
