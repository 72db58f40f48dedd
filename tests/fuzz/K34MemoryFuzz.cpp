// The older family's memory tree fed with whatever a unit might answer: item counts, names,
// current items and delete results. Input: one scenario byte, then replies, each
// [length][bytes]; every request takes the next one, and once they run out the unit answers
// nothing. The tree must stay consistent (no item numbered past its list) and nothing may
// be read or freed wrongly whatever the replies hold.
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <vector>

#include "CFolderNode.h"
#include "CK34Device.h"
#include "CMemMidiFolder.h"
#include "CMemMltFolder.h"
#include "CMemPrgFolder.h"
#include "CMemRootNode.h"
#include "CVelmoException.h"
#include "CVelmoMsg.h"
#include "fuzz/FuzzUnit.h"

using namespace k34;

namespace {

void CheckFolder(CNode* folder) {
  if (!folder) return;
  size_t count = 0;
  for (CNode* n = folder->GetChild(); n; n = n->GetSibling()) {
    if (n->GetParent() != folder) __builtin_trap();
    ++count;
  }
  if (count > 2 * kMaxFolderItems) __builtin_trap();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 1) return 0;
  const uint8_t scenario = data[0];
  fuzz::FuzzUnit unit(data + 1, size - 1);
  try {
    unit.Expand(1);
  } catch (CVelmoException&) {
  }
  CNode* root = unit.GetChild();
  if (!root) return 0;
  for (CNode* folder = root->GetChild(); folder; folder = folder->GetSibling()) {
    auto* f = dynamic_cast<CFolderNode*>(folder);
    if (!f) continue;
    try {
      if (scenario & 1) f->UpdateFolder(scenario & 2);
      if (scenario & 4) f->ReadCurrentItem();
      if (scenario & 8)
        for (CNode* item = f->GetChild(); item; item = item->GetSibling()) item->DeleteDeviceItem();
      if (scenario & 16) f->UpdateFolder(false);
    } catch (CVelmoException&) {
    }
    CheckFolder(folder);
  }
  if (auto* multis = dynamic_cast<CMemMltFolder*>(CNode::FindFirstNode(eNodeMultisFolder, root->GetChild())))
    multis->OnNotification();
  return 0;
}
