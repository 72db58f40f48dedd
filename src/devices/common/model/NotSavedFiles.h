#pragma once
// A save to the computer that a failed file stops leaves the files it would have written after
// it. Each file left that is known without asking the unit anything more is named in the one
// summary of failed transfers, with why it is missing, so that the user does not take a file
// the summary leaves out for saved. (Once its unit is lost, the files left are named by that
// unit's own box instead; what the user stopped is no failure and is not listed.)
#include <string>
#include <vector>

#include "framework/CHub.h"
#include "framework/CNode.h"
#include "framework/COSConnect.h"

namespace VELMO_NS {

inline constexpr const char* kNotSavedReason = "Not saved: the save stopped at an earlier failure.";

// Names `node`'s file at `path` as left by the save.
inline void ReportNotSaved(CNode* node, const std::string& path) {
  if (CNode::mpHub && CHub::mpOSConnect) CHub::mpOSConnect->NoteTransferError(kNotSavedReason);
  CNode::ReportTransferFailure(node, path);
}

// A program's samples saved with it stop at the first sample that fails. `names` are the
// program's zone samples in the order the save takes them; those from `from` on that `folder`
// holds and the save has not written are named, each once, at the path its own save would
// have written (Sample::SaveFilePath).
template <class Sample>
void ReportSamplesNotSaved(CNode* folder, const std::vector<std::string>& names, size_t from,
                           const std::string& destination) {
  if (!folder || (CNode::mpHub && CHub::mpOSConnect && CHub::mpOSConnect->UserCancelled())) return;
  for (size_t i = from; i < names.size(); ++i) {
    auto* sample = names[i].empty() ? nullptr : dynamic_cast<Sample*>(folder->GetChildItemByName(names[i]));
    if (!sample || sample->IsSaved()) continue;
    sample->SetSaved(1);
    ReportNotSaved(sample, sample->SaveFilePath(destination));
  }
}

}  // namespace VELMO_NS
