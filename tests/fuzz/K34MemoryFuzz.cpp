// The older family's memory tree fed with whatever a unit might answer: item counts, names,
// current items and delete results, and the unit's change reports that have folders (and the
// disks) read again, and drops between the memory and a disk of the unit. Input: one scenario
// byte, then (with bit 0x20) four 4-byte poll answers, then (with bit 0x40) 20 bytes that the
// drops take their type codes and targets from, then replies, each [length][bytes]; every
// request takes the next one, and once they run out the unit answers nothing. The tree must stay consistent (no item
// numbered past its list) and nothing may be read or freed wrongly whatever the replies hold.
#include <cstddef>
#include <cstdint>
#include <algorithm>
#include <cstring>
#include <vector>

#include "disks/CExtDrive.h"
#include "disks/CExtFile.h"
#include "disks/CExtFolder.h"
#include "model/CFolderNode.h"
#include "model/CK34Device.h"
#include "model/CMemMidiFolder.h"
#include "model/CMemMltFolder.h"
#include "model/CMemPrgFolder.h"
#include "model/CMemRootNode.h"
#include "model/CMidiFile.h"
#include "model/CMulti.h"
#include "model/CProgram.h"
#include "framework/CVelmoException.h"
#include "framework/CVelmoMsg.h"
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
  size_t polls = 0, drops = 0;
  if (scenario & 0x20) polls = std::min<size_t>(16, size - 1);
  if (scenario & 0x40) drops = std::min<size_t>(20, size - 1 - polls);
  fuzz::FuzzUnit unit(data + 1 + polls + drops, size - 1 - polls - drops);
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
  if (scenario & 0x40) {
    // Items of each kind and a writable drive with a folder and a file, beside the memory the
    // replies made.
    auto* program = new CProgram(&unit);
    program->SetName("Piano");
    program->SetIndex(1);
    auto* multi = new CMulti(&unit);
    multi->SetName("Band");
    multi->SetIndex(1);
    auto* song = new CMidiFile(&unit);
    song->SetName("Song");
    for (CNode* item : {static_cast<CNode*>(program), static_cast<CNode*>(multi), static_cast<CNode*>(song)})
      unit.AddChild(item);
    CExtDrive* drive = fuzz::AddDrive(&unit, 300);
    auto* folder = new CExtFolder(&unit, 0, drive);
    folder->SetName("Songs");
    drive->AddChild(folder);
    auto* file = new CExtFile(&unit, 1, drive);
    file->SetName("KICK.WAV");
    drive->AddChild(file);
    fuzz::DropAround(&unit, data + 1 + polls, drops);
    for (CNode* n = root->GetChild(); n; n = n->GetSibling()) CheckFolder(n);
  }
  if (polls) {
    // The link's polls answered from the input: what changed is read again once the unit goes
    // quiet (folders at the next idle pass, the drives at once).
    unit.AnswerPolls(data + 1, polls);
    for (int i = 0; i < 4; ++i) unit.CheckRefresh();
    unit.OnIdle();
    for (CNode* folder = root->GetChild(); folder; folder = folder->GetSibling()) CheckFolder(folder);
  }
  return 0;
}
