/*
 * Appends formatted text to a log file when output is switched on. Constructing a log registers it
 * in s_this, settles its path and the switch, and writes a banner; the static Out then reaches it
 * from anywhere.
 */
#include "framework/DebugLog.h"

#include <cstdarg>
#include <cstdio>
#include <ctime>
#include <filesystem>
#include <iomanip>
#include <locale>
#include <sstream>
#include <string>

#include "platform/Profile.h"

DebugLog* DebugLog::s_this = nullptr;
unsigned char DebugLog::mOutput = 0;

namespace {
// The one formatting buffer of the log (all callers run on the user-interface thread).
char sBuffer[1024];
// Passed as the default to GetInt, so getting it back is taken as no stored value, and the current
// setting is written out.
constexpr int kOutputUnset = 64;
}  // namespace

DebugLog::DebugLog() { InitDebugLog(); }

DebugLog::DebugLog(const char* name) : mName(name ? name : "") { InitDebugLog(); }

DebugLog::~DebugLog() {
  // A newer log may have registered itself since; only the registered one clears the pointer.
  if (s_this == this) s_this = nullptr;
}

void DebugLog::InitDebugLog() {
  mName = "Debug.txt";
  mSuppressTiming = 0;
  mSuppressNewLine = 0;
  s_this = this;

  std::error_code ec;
  // Fixed once here, so a later change of folder does not move the log.
  mPath = (std::filesystem::current_path(ec) / "debug.txt").string();

  velmo::Profile& profile = velmo::Profile::App();
  const int32_t value = profile.GetInt("options", "Output Debug", kOutputUnset);
  // The switch has to be settled before the banner, which DebugOut drops while output is off.
  if (value == kOutputUnset) profile.WriteInt("options", "Output Debug", mOutput);
  else mOutput = static_cast<unsigned char>(value & 0xFF);

  // The banner. The time is formatted in the C locale, whatever the user's locale is.
  DebugOut("\n~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~\n");
  DebugOut("\nStart logging  at  ");
  std::time_t now = std::time(nullptr);
  std::tm local{};
  localtime_r(&now, &local);
  std::ostringstream when;
  when.imbue(std::locale::classic());
  when << std::put_time(&local, "%H:%M, %A, %B %d, %Y");
  DebugOut("%s", when.str().c_str());
  // From here on entries bring their own line ends.
  mSuppressNewLine = 1;
}

void DebugLog::Write(const char* text) {
  FILE* f = std::fopen(mPath.c_str(), "ae");
  if (!f) return;
  std::fputs(text, f);
  if (!mSuppressNewLine) std::fputc('\n', f);
  std::fflush(f);
  std::fclose(f);
}

void DebugLog::DebugOut(const char* format, ...) {
  if (!mOutput || !format) return;
  va_list args;
  va_start(args, format);
  std::vsnprintf(sBuffer, sizeof(sBuffer), format, args);
  va_end(args);
  Write(sBuffer);
}

void DebugLog::Out(const char* format, ...) {
  if (!s_this || !mOutput || !format) return;
  va_list args;
  va_start(args, format);
  std::vsnprintf(sBuffer, sizeof(sBuffer), format, args);
  va_end(args);
  s_this->Write(sBuffer);
}
