// The newer family's program editor (opened by the program's "Edit" through its creator) and
// pad editor. The gallery's unit is not the pad-based model, so the pad editor is opened
// through a creator of its own and shows a drum map of the unit's first program.
#include "model/CPad.h"
#include "editors/CPadEditorCreator.h"
#include "model/CProgram.h"
#include "editors/CProgramEditorCreator.h"
#include "editors/CW26PadEditorFrame.h"
#include "editors/CW26ProgramEditorFrame.h"
#include "Gallery.h"
#include "W26Gallery.h"
#include "framework/CNode.h"

namespace {

w26::CProgram* FirstProgram() {
  w26::CW26Device* device = w26gallery::Device();
  if (!device) return nullptr;
  device->Expand(1);
  if (CNode* memory = device->GetChild(); memory && !memory->GetChild()) memory->Expand(1);
  CNode* programs = CNode::FindFirstNode(eNodeProgramsFolder, device->GetChild());
  if (!programs) return nullptr;
  if (!programs->GetChild()) programs->Expand(1);
  return dynamic_cast<w26::CProgram*>(programs->GetChild());
}

}  // namespace

VELMO_GALLERY_WINDOW(CW26ProgramEditorFrame) {
  w26::CProgram* program = FirstProgram();
  if (!program) return nullptr;
  program->ShowEditor();
  return program->GetEditorCreator() ? program->GetEditorCreator()->GetFrame() : nullptr;
}

VELMO_GALLERY_WINDOW(CW26PadEditorFrame) {
  w26::CProgram* program = FirstProgram();
  if (!program) return nullptr;
  program->LoadProgramData();
  // Kept until the gallery ends, as a device keeps its own.
  static w26::CPad* map = new w26::CPad(program);
  static w26::CPadEditorCreator* creator = new w26::CPadEditorCreator();
  map->LoadFromDevice();
  creator->Show(w26gallery::Device(), true);
  creator->UpdatePads(map);
  return creator->GetFrame();
}
