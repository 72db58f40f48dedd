#include <gtest/gtest.h>

#include <clocale>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "framework/CFXdbParameter.h"
#include "framework/CNoteParameter.h"
#include "framework/CPanParameter.h"
#include "framework/CProgNumParameter.h"
#include "framework/CSampleLengthParameter.h"
#include "framework/CTriggerVelocityParameter.h"
#include "framework/CTuningParameter.h"
#include "framework/CdbParameter.h"
#include "TestEnv.h"

namespace {

int gNotified = 0;
void Count(CIntParameter*, void*, unsigned char, unsigned char) { ++gNotified; }

template <class T>
std::string Show(T& p) {
  char buf[CIntParameter::kDisplaySize];
  std::memset(buf, '#', sizeof(buf));
  p.GetDisplayCharBuf(buf);
  return buf;
}

template <class T>
T Make(CParamVal v, short lo, short hi) {
  return T(v, nullptr, lo, hi, 0, 0, Count, nullptr, nullptr);
}

}  // namespace

TEST(DecibelParameter, IndexToLevelAndBack) {
  CdbParameter p(CParamVal((short)0), nullptr, -600, 60, 0, 0, Count, nullptr, nullptr, nullptr, 255);
  struct Case {
    uint32_t index;
    int storedLevel;
    const char* shown;
  } cases[] = {
      {195, 0, "0.0"},     {0, -600, "-60.0"}, {255, 60, "6.0"}, {300, 60, "6.0"},
      {93, -125, "-12.5"}, {194, -1, "-0.1"},  {196, 1, "0.1"},
  };
  for (const auto& c : cases) {
    p.SetIntValue(c.index, 1, 1);
    EXPECT_EQ(short(p.GetParamVal()), c.storedLevel) << c.index;
    EXPECT_EQ(Show(p), c.shown) << c.index;
  }
  // GetValue gives controls the index nearest the stored level (tag 3).
  struct Back {
    short level;
    short index;
  } back[] = {{-124, 93}, {-123, 94}, {100, 254}, {60, 255}, {-700, 0}, {0, 195}, {-600, 0}};
  for (const auto& b : back) {
    p.SetValueDirect(CParamVal(b.level));
    const CParamVal v = p.GetValue();
    EXPECT_EQ(v.GetType(), CParamVal::eShort);
    EXPECT_EQ(v.Get32bits(), b.index) << b.level;
  }
  p.SetDefaultValue();
  EXPECT_EQ(short(p.GetParamVal()), 0);
  p = (short)-700;  // a level assigned directly: range-checked, not mapped
  EXPECT_EQ(short(p.GetParamVal()), -600);
  // Texts are tenths, truncated toward zero.
  char t1[] = "-12.57", t2[] = "3";
  EXPECT_EQ(int32_t(p.StrToValue(t1)), -125);
  EXPECT_EQ(int32_t(p.StrToValue(t2)), 30);
  EXPECT_EQ(p.StrToValue(nullptr), 0u);
}

TEST(DecibelParameter, HighestIndexBoundsTheTable) {
  CdbParameter p(CParamVal((short)0), nullptr, -600, 60, 0, 0, nullptr, nullptr, nullptr, nullptr, 200);
  p.SetIntValue(255, 0, 1);
  EXPECT_EQ(short(p.GetParamVal()), CdbParameter::mValToDB[200]);
  // A creator's out-of-table highest index must not read past the table.
  CdbParameter wild(CParamVal((short)0), nullptr, -600, 600, 0, 0, nullptr, nullptr, nullptr, nullptr, 1000);
  wild.SetIntValue(5000, 0, 1);
  EXPECT_EQ(short(wild.GetParamVal()), 60);
  CdbParameter zero(CParamVal((short)0), nullptr, -600, 60, 0, 0, nullptr, nullptr, nullptr, nullptr, 0);
  EXPECT_EQ(zero.DBToValue(0), -1);
  EXPECT_EQ(CdbParameter::Nearest(5, 4, 6), 4);  // ties go to the first
}

TEST(DecibelParameter, EffectsTableEndsAtZeroDecibels) {
  CFXdbParameter p(CParamVal((short)0), nullptr, -400, 60, 0, 0, nullptr, nullptr, nullptr, nullptr, 255);
  p.SetIntValue(255, 0, 1);
  EXPECT_EQ(short(p.GetParamVal()), 0);
  p.SetIntValue(0, 0, 1);
  EXPECT_EQ(Show(p), "-40.0");
  p.SetDefaultValue();
  EXPECT_EQ(short(p.GetParamVal()), 0);
  EXPECT_EQ(CFXdbParameter::mValToDB[194], 0);
  EXPECT_EQ(CdbParameter::mValToDB[195], 0);
}

TEST(DecibelParameter, LiveInstancesAreCounted) {
  const short before = CdbParameter::GetRefCount();
  {
    CdbParameter a(CParamVal((short)0), nullptr, -600, 60, 0, 0, nullptr, nullptr, nullptr, nullptr, 255);
    CdbParameter b(a);
    EXPECT_EQ(CdbParameter::GetRefCount(), before + 2);
  }
  EXPECT_EQ(CdbParameter::GetRefCount(), before);
}

TEST(PanParameter, TextsBothWays) {
  auto p = Make<CPanParameter>(CParamVal((unsigned char)50), 0, 100);
  struct Case {
    unsigned char v;
    const char* shown;
  } cases[] = {{50, "MID"}, {0, "L50"}, {100, "R50"}, {45, "L5"}, {51, "R1"}};
  for (const auto& c : cases) {
    p.SetValueDirect(CParamVal(c.v));
    EXPECT_EQ(Show(p), c.shown);
  }
  struct Parse {
    const char* text;
    int32_t value;
  } parse[] = {{"l10", 40}, {"R5", 55}, {"-3", 47}, {"mid", 50}, {"MID", 50}, {"L", 50}, {"r", 50}};
  for (const auto& c : parse) EXPECT_EQ(int32_t(p.StrToValue(c.text)), c.value) << c.text;
  EXPECT_EQ(p.StrToValue(nullptr), 0u);
  EXPECT_EQ(p.GetDefault(), 50);
}

TEST(TuningParameter, TextsAndSemiFineParts) {
  auto p = Make<CTuningParameter>(CParamVal((short)0), -3600, 3600);
  struct Case {
    short cents;
    const char* shown;
  } cases[] = {{250, "+02.50"}, {-150, "-01.50"}, {0, "+00.00"}, {-5, "-00.05"}, {3600, "+36.00"}};
  for (const auto& c : cases) {
    p.SetValueDirect(CParamVal(c.cents));
    EXPECT_EQ(Show(p), c.shown);
  }
  EXPECT_EQ(int32_t(p.StrToValue("-1.5")), -150);
  EXPECT_EQ(int32_t(p.StrToValue("+2.505")), 250);
  EXPECT_EQ(int32_t(p.StrToValue("junk")), 0);

  p.SetValueDirect(CParamVal((short)70));
  EXPECT_EQ(p.GetFineTune(), -30);
  EXPECT_EQ(p.GetSemiTune(), 0);
  p.SetValueDirect(CParamVal((short)50));
  p.SetFineTune(10);
  EXPECT_EQ(short(p.GetParamVal()), 10);
  p.SetValueDirect(CParamVal((short)60));
  p.SetFineTune(10);
  EXPECT_EQ(short(p.GetParamVal()), 110);
  p.SetValueDirect(CParamVal((short)-250));
  EXPECT_EQ(p.GetSemiTune(), -2);
  // A coarse step moves the value by whole semitones from the semitone shown, on both sides of 0.
  struct Step {
    short from;
    signed char semitones;
    short to;
  } steps[] = {{20, 3, 320},  {250, 1, 150},  {-5, 1, 95},      {-5, -1, -105},
               {-105, 0, -5}, {-150, 0, -50}, {-250, -1, -150}, {-1200, -11, -1100}};
  for (const Step& c : steps) {
    p.SetValueDirect(CParamVal(c.from));
    const int cents = p.GetFineTune();
    p.SetSemiTune(c.semitones);
    EXPECT_EQ(short(p.GetParamVal()), c.to) << c.from << " to semitone " << int(c.semitones);
    EXPECT_EQ(p.GetFineTune(), cents) << c.from << ": the cents stay";
  }
}

TEST(NoteParameter, NamesAndParsing) {
  auto p = Make<CNoteParameter>(CParamVal((unsigned char)0), 0, 127);
  struct Case {
    unsigned char n;
    const char* shown;
  } cases[] = {{60, "C 3"}, {0, "C -2"}, {61, "C#3"}, {63, "E?3"}, {70, "B?3"}, {127, "G 8"}};
  for (const auto& c : cases) {
    p.SetValueDirect(CParamVal(c.n));
    EXPECT_EQ(Show(p), c.shown);
  }
  struct Parse {
    const char* text;
    uint32_t value;
  } parse[] = {{"C#3", 61}, {"E?2", 51}, {"60", 60}, {"c 3", 60}, {"C -2", 3072}, {"G8", 127}, {"X", 0}};
  for (const auto& c : parse) EXPECT_EQ(p.StrToValue(c.text), c.value) << c.text;
  // "C -2" read back: a byte-wide value stores 0, a wider one clamps to its maximum.
  char text[] = "C -2";
  p.SetStringValue(text, 0, 0);
  EXPECT_EQ(p.GetParamVal().Get32bits(), 0);
  auto wide = Make<CNoteParameter>(CParamVal((short)0), 0, 127);
  wide.SetStringValue(text, 0, 0);
  EXPECT_EQ(wide.GetParamVal().Get32bits(), 127);
}

TEST(ProgramAndVelocityParameters, Texts) {
  auto prog = Make<CProgNumParameter>(CParamVal((unsigned short)0), 0, 128);
  EXPECT_EQ(Show(prog), "OFF");
  prog.SetValueDirect(CParamVal((unsigned short)12));
  EXPECT_EQ(Show(prog), "12");
  EXPECT_EQ(prog.StrToValue("OFF"), 0u);
  EXPECT_EQ(prog.StrToValue("17"), 17u);

  auto vel = Make<CTriggerVelocityParameter>(CParamVal((unsigned char)0), 0, 129);
  struct Case {
    unsigned char v;
    const char* shown;
  } cases[] = {{0, "N-ON"}, {1, "N-OFF"}, {2, "0"}, {129, "127"}};
  for (const auto& c : cases) {
    vel.SetValueDirect(CParamVal(c.v));
    EXPECT_EQ(Show(vel), c.shown);
  }
  EXPECT_EQ(vel.StrToValue("AS N-ON"), 0u);
  EXPECT_EQ(vel.StrToValue("AS N-OFF"), 1u);
  EXPECT_EQ(vel.StrToValue("64"), 66u);
}

TEST(SampleLengthParameter, SamplesOrTime) {
  auto p = Make<CSampleLengthParameter>(CParamVal(uint32_t(0)), 0, 0);
  struct Case {
    uint32_t samples;
    uint32_t rate;
    unsigned char time;
    const char* shown;
  } cases[] = {
      {2646000, 44100, 1, "01m 00s 000ms"},
      {28800000, 8000, 1, "01h 00m 00s 000ms"},
      {2646000, 44100, 0, "2646000"},
      {22050, 44100, 1, "00m 00s 500ms"},
      {44099, 44100, 1, "00m 00s 999ms"},  // milliseconds, not hundredths called so
      {441, 44100, 1, "00m 00s 010ms"},
      {2646000, 0, 1, "2646000"},  // no rate yet: samples, not a division by zero
      // Past 2^31 samples: neither negative nor overflowing the time arithmetic.
      {3000000000u, 0, 0, "3000000000"},
      {4294967295u, 48000, 1, "24h 51m 18s 485ms"},
      {4294967295u, 1, 1, "1193046h 28m 15s 000ms"},
  };
  for (const auto& c : cases) {
    CSampleLengthParameter::SetDisplayTime(c.time);
    p.SetSampleRate(c.rate);
    p.SetValueDirect(CParamVal(c.samples));
    EXPECT_EQ(Show(p), c.shown) << c.samples << " @" << c.rate;
  }
  CSampleLengthParameter::SetDisplayTime(0);
  EXPECT_EQ(p.StrToValue("3000000000"), 3000000000u);
  EXPECT_EQ(p.StrToValue(nullptr), 0u);
}

// A user whose desktop writes decimals with a comma types them so into a level or tuning
// field; read as atof reads them, "-1,5" lost its fraction and the unit got -1.00.
TEST(ParameterTexts, TypedDecimalCommaIsTheDecimalPoint) {
  CdbParameter db(CParamVal((short)0), nullptr, -600, 60, 0, 0, nullptr, nullptr, nullptr, nullptr, 255);
  auto tune = Make<CTuningParameter>(CParamVal((short)0), -3600, 3600);
  struct Case {
    const char* text;
    int32_t cents;
    int32_t tenths;
  } cases[] = {
      {"-1,5", -150, -15},
      {"2,25", 225, 22},
      {" +0,05", 5, 0},
      {",5", 50, 5},
      // Only the first separator is a decimal point.
      {"1,5.3", 150, 15},
      {"1.5,3", 150, 15},
      {"1,,5", 100, 10},
      {"-,", 0, 0},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(int32_t(tune.StrToValue(c.text)), c.cents) << c.text;
    EXPECT_EQ(int32_t(db.StrToValue(c.text)), c.tenths) << c.text;
  }
}

// A number beyond what a double holds is the largest value when it is too large and nothing when
// it is too small: "1e-400" typed into a tuning field set the field to its maximum.
TEST(ParameterTexts, TypedNumbersBeyondTheRangeOfADouble) {
  auto tune = Make<CTuningParameter>(CParamVal((short)0), -3600, 3600);
  const std::string zeros(400, '0');
  struct Case {
    std::string text;
    int32_t cents;
  } cases[] = {
      {"1e-400", 0},
      {"-1e-400", 0},
      {"0." + zeros + "1", 0},
      {"1" + zeros + "e-5", INT32_MAX},  // a long mantissa outweighs the negative exponent
      {"0." + zeros + "1e-5", 0},
      {"0." + zeros + "1e402", 1000},  // in range: 10 semitones
      {"1e400", INT32_MAX},
      {"-1e400", INT32_MIN},
      {"1e400x", INT32_MAX},
      {"1e-99999999999999999999", 0},
      {"1e-400e9", 0},  // the second exponent is not part of the number
  };
  for (const auto& c : cases) EXPECT_EQ(int32_t(tune.StrToValue(c.text.c_str())), c.cents) << c.text.substr(0, 20);
}

// Qt puts the C library into the user's locale; a decimal comma must not change any text.
TEST(ParameterTexts, IndependentOfTheUsersLocale) {
  const char* kLocale = "de_DE.UTF-8";
  if (!std::setlocale(LC_ALL, kLocale)) {
    // Build the locale into a private folder when the system has not generated it.
    const std::string dir = velmo::test::MakeTempDir("loc");
    const std::string cmd = "localedef -i de_DE -f UTF-8 " + dir + "/" + kLocale + " >/dev/null 2>&1";
    if (std::system(cmd.c_str()) == 0) {
      setenv("LOCPATH", dir.c_str(), 1);
      std::setlocale(LC_ALL, kLocale);
    }
  }
  if (std::string(std::localeconv()->decimal_point) != ",") {
    std::setlocale(LC_ALL, "C");
    GTEST_SKIP() << "no locale with a decimal comma available";
  }
  CdbParameter db(CParamVal((short)-125), nullptr, -600, 60, 0, 0, nullptr, nullptr, nullptr, nullptr, 255);
  auto tune = Make<CTuningParameter>(CParamVal((short)0), -3600, 3600);
  const std::string shown = Show(db);
  const int32_t parsedDb = int32_t(db.StrToValue("-12.5"));
  const int32_t parsedTune = int32_t(tune.StrToValue("1.25"));
  std::setlocale(LC_ALL, "C");
  std::setlocale(LC_NUMERIC, "C");
  unsetenv("LOCPATH");
  EXPECT_EQ(shown, "-12.5");
  EXPECT_EQ(parsedDb, -125);
  EXPECT_EQ(parsedTune, 125);
}
