#include "protocol/CTransferErrorReporter.h"

#include "framework/CHub.h"
#include "framework/CNode.h"
#include "framework/COSConnect.h"

namespace VELMO_NS {

namespace {

struct ErrorEntry {
  unsigned cls;
  unsigned number;
  const char* text;
  bool reportable;
};

// The unit's error texts; "Fie already exists" is the unit's own spelling.
constexpr ErrorEntry kErrors[] = {
    {0, 0, "Unsupported operation", true},
    {0, 1, "Bad Checksum", false},
    {0, 2, "Unknown error", false},
    {0, 3, "Bad message format", true},
    {0, 4, "Parameter out of range", true},
    {1, 0, "System unknown error", true},
    {1, 1, "System - No effect", true},
    {1, 2, "System fatal error", true},
    {1, 3, "CPU Memory full", true},
    {1, 4, "Wave Memory full", true},
    {2, 0, "Item unknown error", true},
    {2, 1, "Item not found", true},
    {2, 2, "Item in use", true},
    {2, 3, "Invalid Handle", true},
    {2, 4, "Invalid Name", true},
    {2, 32, "Keygroup does not exist", true},
    {3, 0, "Disk Unknown error", false},
    {3, 1, "No Disk", false},
    {3, 2, "Disk invalid", true},
    {3, 3, "Disk load error", true},
    {3, 4, "Disk create failed", true},
    {3, 5, "Disk directory not empty", false},
    {3, 6, "Disk delete error", false},
    {3, 7, "Disk write protected", true},
    {3, 8, "Disk not writable", true},
    {3, 9, "Disk full", true},
    {3, 10, "Disk operation aborted", true},
    {4, 0, "File unknown error", true},
    {4, 1, "File format error", true},
    {4, 2, "File bad wave file format", true},
    {4, 3, "File not found", true},
    {4, 4, "Fie already exists", false},
};

const ErrorEntry* Find(int32_t code) {
  if (code < 0) return nullptr;
  const unsigned cls = (static_cast<uint32_t>(code) >> 7) & 0xFF;
  const unsigned number = static_cast<uint32_t>(code) & 0x7F;
  for (const ErrorEntry& e : kErrors)
    if (e.cls == cls && e.number == number) return &e;
  return nullptr;
}

constexpr const char* kTransferText = "There was a problem transferring one or more files from the sampler ";

}  // namespace

std::string CTransferErrorReporter::GetErrorText(int32_t code) {
  const ErrorEntry* e = Find(code);
  return e ? e->text : "Undefined error";
}

bool CTransferErrorReporter::IsReportable(int32_t code) {
  const ErrorEntry* e = Find(code);
  return e && e->reportable;
}

void CTransferErrorReporter::Report() {
  const int32_t code = mPendingError;
  if (code == kNone) return;
  std::string text;
  if (code == kTransferFailed) text = kTransferText;
  else if (IsReportable(code)) text = GetErrorText(code);
  else return;  // stays pending, never shown
  // Right after a dialog closes (the one that asked for a keygroup count, say) the box would be
  // dropped: it waits for a later pass.
  const COSConnect* os = CNode::mpHub ? CHub::mpOSConnect : nullptr;
  if (os && os->WarningWaitsForWindow()) return;
  // Forgotten before the box: a box that runs an event loop cannot show it twice.
  mPendingError = kNone;
  if (mpDevice) mpDevice->WarnUser(text, 1);
}

}  // namespace VELMO_NS
