#pragma once
// The one exception type of the program: thrown by value from any file with the source file,
// the line, an error code and a level (1 error, 3 fatal); reported by COSConnect::OnException.
#include <string>

#include "framework/VelmoTypes.h"

class CVelmoException {
 public:
  CVelmoException(std::string message, long line, e_NVErrorCodes code, e_NVErrorLevel level)
      : mMessage(std::move(message)), mLine(line), mCode(code), mLevel(level) {}
  CVelmoException(const CVelmoException&) = default;
  CVelmoException& operator=(const CVelmoException&) = default;
  ~CVelmoException() = default;

  // The source file that threw.
  const std::string& GetMessage() const { return mMessage; }
  long GetLine() const { return mLine; }
  e_NVErrorCodes GetCode() const { return mCode; }
  e_NVErrorLevel GetLevel() const { return mLevel; }
  bool IsFatal() const { return mLevel == eNVLevelFatal; }

  // The text that belongs to an error code; empty for codes from 23 up.
  static const char* GetErrorText(uint32_t code);
  const char* GetErrorText() const { return GetErrorText(mCode); }

 private:
  std::string mMessage;
  long mLine;
  e_NVErrorCodes mCode;
  e_NVErrorLevel mLevel;
};

// Throws a CVelmoException naming this source file and line.
#define VELMO_THROW(code, level) throw CVelmoException(__FILE__, __LINE__, (code), (level))
