// The older family's multi editor ("Edit" on a multi) and effects editor ("Effects ..." on a
// multi of a unit with the effects board), opened on the fake unit's memory.
#include "editors/CEffectsEditorCreator.h"
#include "editors/CK34EffectsEditorFrame.h"
#include "editors/CK34MultiEditorFrame.h"
#include "model/CMulti.h"
#include "editors/CMultiEditorCreator.h"
#include "Gallery.h"
#include "K34Gallery.h"

namespace {

k34::CMulti* FirstMulti() {
  k34::CK34Device* device = k34gallery::Device();
  if (!device) return nullptr;
  if (!device->GetChild()) device->Expand(1);
  CNode* folder = CNode::FindFirstNode(eNodeMultisFolder, device->GetChild());
  return folder ? dynamic_cast<k34::CMulti*>(folder->GetChild()) : nullptr;
}

}  // namespace

VELMO_GALLERY_WINDOW(CK34MultiEditorFrame) {
  k34::CMulti* multi = FirstMulti();
  if (!multi) return nullptr;
  multi->OnMenuCommand(5);  // "Edit"
  k34::CMultiEditorCreator* creator = multi->GetEditorCreator();
  return creator ? creator->GetFrame() : nullptr;
}

VELMO_GALLERY_WINDOW(CK34EffectsEditorFrame) {
  k34::CMulti* multi = FirstMulti();
  if (!multi) return nullptr;
  multi->OnMenuCommand(7);  // "Effects ..."
  k34::CEffectsEditorCreator* creator = k34gallery::Device()->GetEffectsEditor();
  return creator ? creator->GetFrame() : nullptr;
}
