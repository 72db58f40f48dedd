// Values the user types into a parameter's field: every kind of parameter reads the text
// (numbers, notes, pan sides, decibels, tuning, lengths) and stores it within its range; the
// display text it then writes stays inside its buffer.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "framework/CFXdbParameter.h"
#include "framework/CIntParameter.h"
#include "framework/CNoteParameter.h"
#include "framework/CPanParameter.h"
#include "framework/CProgNumParameter.h"
#include "framework/CSampleLengthParameter.h"
#include "framework/CTriggerVelocityParameter.h"
#include "framework/CTuningParameter.h"
#include "framework/CdbParameter.h"
#include "framework/ParamNumbers.h"

// Runs one input text through the number parsers on their own, then through one freshly built
// parameter of each kind listed. Each parameter parses the text, takes it as its value and writes
// its display text into a guarded buffer. The parameters are rebuilt on every call, so no value
// carries over from an earlier input.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size > 4096) return 0;
  // The copy supplies the terminating NUL that the raw input lacks and the C-string readers below
  // need.
  const std::string text(reinterpret_cast<const char*>(data), size);  // stops at an embedded NUL for C readers
  (void)velmo::paramtext::ParseInt(text.c_str());
  (void)velmo::paramtext::ParseUInt(text.c_str());
  // Text can name a number far beyond 32 bits, and a plain cast of such a double is undefined in
  // C++, hence the separate truncation step.
  const double d = velmo::paramtext::ParseDouble(text.c_str());
  (void)velmo::paramtext::TruncToInt32(d);

  const CParamVal zero(static_cast<short>(0));
  std::vector<std::unique_ptr<CIntParameter>> params;
  params.push_back(std::make_unique<CIntParameter>(zero, nullptr, -99, 99, 0, 0, nullptr, nullptr, nullptr));
  params.push_back(
      std::make_unique<CIntParameter>(CParamVal(uint32_t{0}), nullptr, 0, 32767, 0, 0, nullptr, nullptr, nullptr));
  params.push_back(std::make_unique<CNoteParameter>(zero, nullptr, 0, 127, 0, 0, nullptr, nullptr, nullptr));
  params.push_back(std::make_unique<CPanParameter>(zero, nullptr, -50, 50, 0, 0, nullptr, nullptr, nullptr));
  params.push_back(std::make_unique<CTuningParameter>(zero, nullptr, -3600, 3600, 0, 0, nullptr, nullptr, nullptr));
  params.push_back(std::make_unique<CProgNumParameter>(zero, nullptr, 0, 127, 0, 0, nullptr, nullptr, nullptr));
  params.push_back(std::make_unique<CSampleLengthParameter>(CParamVal(uint32_t{0}), nullptr, 0, 32767, 0, 0, nullptr,
                                                            nullptr, nullptr));
  params.push_back(std::make_unique<CTriggerVelocityParameter>(zero, nullptr, 0, 127, 0, 0, nullptr, nullptr, nullptr));
  params.push_back(
      std::make_unique<CdbParameter>(zero, nullptr, -600, 60, 0, 0, nullptr, nullptr, nullptr, nullptr, 255));
  params.push_back(
      std::make_unique<CFXdbParameter>(zero, nullptr, -600, 60, 0, 0, nullptr, nullptr, nullptr, nullptr, 255));
  for (auto& p : params) {
    (void)p->StrToValue(text.c_str());
    // Set before the display is asked for, so the text written below follows from this input.
    p->SetStringValue(text.c_str(), 0, 1);
    char buffer[CIntParameter::kDisplaySize + 16];
    // The nonzero fill means a NUL found afterwards was written by the call, not left over on the
    // stack.
    std::memset(buffer, 0x55, sizeof buffer);
    p->GetDisplayCharBuf(buffer);
    // Only the first kDisplaySize bytes are searched: a text of exactly kDisplaySize characters
    // puts its NUL in the 16 spare bytes and aborts.
    if (std::memchr(buffer, 0, CIntParameter::kDisplaySize) == nullptr) std::abort();  // unterminated display
    (void)p->GetDisplayString();
  }
  return 0;
}
