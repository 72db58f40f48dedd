#pragma once
// Turns the error replies of a unit into warnings the user sees. The device stores each
// error code here as it arrives (the status bar already shows its text); on the next idle
// the pending code becomes one warning box when it is a code worth interrupting the user
// for. Errors that arrive together therefore give one box, for the last of them.
#include <cstdint>
#include <string>

class CNode;

namespace VELMO_NS {

class CTransferErrorReporter {
 public:
  static constexpr int32_t kNone = -1;
  // Not a unit code: set when items could not be fetched from the unit.
  static constexpr int32_t kTransferFailed = 4096;
  // Stands for an error reply too short to carry its code ("Undefined error", no box).
  static constexpr uint16_t kUnknownCode = 0x3FFF;

  explicit CTransferErrorReporter(CNode* device) : mpDevice(device) {}

  void SetPendingError(int32_t code) { mPendingError = code; }
  int32_t GetPendingError() const { return mPendingError; }

  // Warns about the pending code when it is reportable (or the transfer code), then forgets
  // it; any other code stays pending until a later error replaces it.
  void Report();

  // The unit's text for a 14-bit error code: class = (code >> 7) & 0xFF, number = code & 0x7F.
  static std::string GetErrorText(int32_t code);
  static bool IsReportable(int32_t code);

 private:
  CNode* mpDevice = nullptr;
  int32_t mPendingError = kNone;
};

}  // namespace VELMO_NS
