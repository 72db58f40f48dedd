#pragma once
// How a file transfer between a unit and the computer ended, and why it failed: the helpers
// that move files answer it, and their callers pass the reason on to the user.
#include <string>

#include "framework/BoxCaption.h"
#include "framework/CHub.h"
#include "framework/COSConnect.h"
#include "framework/VelmoTypes.h"

namespace VELMO_NS {

struct CTransferResult {
  bool ok = false;
  // Why it failed; empty when it worked, when the user stopped it, or when nothing more is
  // known than that it failed.
  std::string reason;

  explicit operator bool() const { return ok; }
  static CTransferResult Done(bool ok = true) {
    CTransferResult r;
    r.ok = ok;
    return r;
  }
  static CTransferResult Failed(std::string why = {}) {
    CTransferResult r;
    r.reason = std::move(why);
    return r;
  }
  // The reason a transfer that ended with the framework error `code` failed, in the user's
  // words; empty for a cancel and for codes that say nothing more.
  static std::string ReasonOf(e_NVErrorCodes code) {
    switch (code) {
      case eNVErrUSBTimeout: return "The sampler did not answer in time.";
      case eNVErrUSBReadFailed: return "Reading from the sampler failed.";
      case eNVErrUSBWriteFailed: return "Writing to the sampler failed.";
      case eNVErrFileTransferFailed: return "The sampler did not take the whole file.";
      case eNVErrFileNotFound: return "The file could not be found.";
      default: return {};
    }
  }
  // Notes why a transfer ended with `code` for the application's failure report, and shows
  // nothing itself (a lost unit has its own box).
  static void NoteReasonOf(e_NVErrorCodes code) {
    const std::string reason = ReasonOf(code);
    if (!reason.empty() && CNode::mpHub && CHub::mpOSConnect) CHub::mpOSConnect->NoteTransferError(reason);
  }
};

}  // namespace VELMO_NS
