#pragma once
// The process-wide debug log: "debug.txt" in the current folder at start-up, written only when
// the profile value "Output Debug" of section "options" is non-zero. Every entry is appended
// by opening and closing the file, so the log survives a crash.
#include <string>

class DebugLog {
 public:
  DebugLog();
  explicit DebugLog(const char* name);
  virtual ~DebugLog();
  DebugLog(const DebugLog&) = delete;
  DebugLog& operator=(const DebugLog&) = delete;

  // printf-style; does nothing while output is off. Texts longer than 1023 characters are cut.
  void DebugOut(const char* format, ...) __attribute__((format(printf, 2, 3)));
  void SuppressTiming(bool on) { mSuppressTiming = on; }
  void SuppressNewLine(bool on) { mSuppressNewLine = on; }

  const std::string& GetName() const { return mName; }
  const std::string& GetPath() const { return mPath; }

  // Writes through s_this when a log exists (the usual way to log).
  static void Out(const char* format, ...) __attribute__((format(printf, 1, 2)));

  static DebugLog* s_this;       // the log last initialised
  static unsigned char mOutput;  // output switched on

 protected:
  void InitDebugLog();

 private:
  void Write(const char* text);

  std::string mName;
  std::string mPath;
  unsigned char mSuppressTiming = 0;
  unsigned char mSuppressNewLine = 0;
};
