// The newer family's multi editor ("Edit" on the current multi) and sample editor ("Edit" on
// a sample), opened on the fake unit's memory.
#include "model/CMemMltFolder.h"
#include "model/CMulti.h"
#include "editors/CMultiEditorCreator.h"
#include "model/CSample.h"
#include "editors/CSampleEditorCreator.h"
#include "editors/CW26MultiEditorFrame.h"
#include "editors/CW26SampleEditorFrame.h"
#include "Gallery.h"
#include "W26Gallery.h"

namespace {

CNode* MemoryItem(const char* folder, const char* name) {
  w26::CW26Device* device = w26gallery::Device();
  if (!device) return nullptr;
  if (!device->GetChild()) device->Expand(1);
  CNode* f = device->GetChild() ? device->GetChild()->GetChildItemByName(folder) : nullptr;
  return f ? f->GetChildItemByName(name) : nullptr;
}

}  // namespace

VELMO_GALLERY_WINDOW(CW26MultiEditorFrame) {
  auto* multi = dynamic_cast<w26::CMulti*>(MemoryItem("Multis", "Multi One"));
  if (!multi) return nullptr;
  multi->OnMenuCommand(5);  // "Edit"
  w26::CMultiEditorCreator* creator = multi->GetEditorCreator();
  return creator ? creator->GetFrame() : nullptr;
}

VELMO_GALLERY_WINDOW(CW26SampleEditorFrame) {
  auto* sample = dynamic_cast<w26::CSample*>(MemoryItem("Samples", "Snare"));
  if (!sample) return nullptr;
  sample->OnMenuCommand(7);  // "Edit"
  w26::CSampleEditorCreator* creator = sample->GetEditorCreator();
  return creator ? creator->GetFrame() : nullptr;
}
