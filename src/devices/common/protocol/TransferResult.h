#pragma once
// How a file transfer between a unit and the computer ended, and why it failed: the helpers
// that move files answer it, and their callers pass the reason on to the user.
#include <string>

namespace VELMO_NS {

struct CTransferResult {
  bool ok = false;
  // Why it failed; empty when it worked, when the user stopped it, or when nothing more is
  // known than that it failed.
  std::string reason;
  // Title of the message box that tells the reason when no application is there to note it.
  std::string caption = "velmo";

  explicit operator bool() const { return ok; }
  static CTransferResult Done(bool ok = true) {
    CTransferResult r;
    r.ok = ok;
    return r;
  }
  static CTransferResult Failed(std::string why = {}, std::string caption = "velmo") {
    CTransferResult r;
    r.reason = std::move(why);
    r.caption = std::move(caption);
    return r;
  }
};

}  // namespace VELMO_NS
