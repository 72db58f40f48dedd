// The five pages of the newer family's program editor, each rendered in the editor window
// of the unit's first program with that page shown.
#include "model/CProgram.h"
#include "model/CProgramData.h"
#include "editors/CProgramEditorCreator.h"
#include "editors/CW26ProgramEditorFrame.h"
#include "editors/CW26ProgramPage.h"
#include "Gallery.h"
#include "W26Gallery.h"
#include "framework/CNode.h"

namespace {

CContainerFrame* EditorOnPage(int page) {
  w26::CW26Device* device = w26gallery::Device();
  if (!device) return nullptr;
  device->Expand(1);
  if (CNode* memory = device->GetChild(); memory && !memory->GetChild()) memory->Expand(1);
  CNode* programs = CNode::FindFirstNode(eNodeProgramsFolder, device->GetChild());
  if (!programs) return nullptr;
  if (!programs->GetChild()) programs->Expand(1);
  auto* program = dynamic_cast<w26::CProgram*>(programs->GetChild());
  if (!program) return nullptr;
  // A program of four keygroups with settings that show on every page.
  namespace V = fakew26::V;
  auto& params = w26gallery::Unit().mParams;
  if (params.find({0x62, 0x09}) == params.end()) {
    params[{0x62, 0x09}] = V::U28(4);
    for (auto [item, value] : {std::pair<uint8_t, fakew26::Bytes>{83, V::Byte(0)},  // the widest wave name
                               {82, V::Byte(60)},
                               {80, V::Byte(35)},
                               {81, V::Byte(10)},
                               {84, V::U14(90)},
                               {85, V::Signed7(-12)},
                               {88, V::Byte(1)},
                               {32, V::Byte(3)},
                               {33, V::Byte(72)},
                               {34, V::Byte(20)},
                               {14, V::Byte(16)},
                               {48, V::Byte(20)},
                               {50, V::Byte(60)},
                               {51, V::Byte(70)},
                               {52, V::Byte(40)},
                               {49, V::Byte(99)},
                               {53, V::Byte(60)},
                               {54, V::Byte(30)},
                               {55, V::Byte(80)},
                               {10, V::Byte(0)},
                               {11, V::Byte(127)},
                               {4, V::Byte(0)},
                               {5, V::Byte(127)},
                               {3, V::Byte(50)},
                               {2, V::Signed14(-60)}})
      params[{0x61, item}] = value;
  }
  // Showing the editor reads the program again, with its new settings.
  program->ShowEditor();
  // The pages show the current keygroup: the first one, as a click on its tab makes it.
  if (w26::CProgramData* data = program->GetProgramData()) data->SetCurrentKeygroup(1);
  auto* frame = program->GetEditorCreator()
                    ? dynamic_cast<w26::CW26ProgramEditorFrame*>(program->GetEditorCreator()->GetFrame())
                    : nullptr;
  if (frame) frame->ShowPage(page);
  return frame;
}

}  // namespace

VELMO_GALLERY_WINDOW(CW26ProgramZonePage) { return EditorOnPage(w26::CW26ProgramPage::kZonePage); }
VELMO_GALLERY_WINDOW(CW26ProgramFilterPage) { return EditorOnPage(w26::CW26ProgramPage::kFilterPage); }
VELMO_GALLERY_WINDOW(CW26ProgramEnvelopePage) { return EditorOnPage(w26::CW26ProgramPage::kEnvelopePage); }
VELMO_GALLERY_WINDOW(CW26ProgramLfoPage) { return EditorOnPage(w26::CW26ProgramPage::kLfoPage); }
VELMO_GALLERY_WINDOW(CW26ProgramModMatrixPage) { return EditorOnPage(w26::CW26ProgramPage::kModMatrixPage); }
