// The editors layer's side of the model's editor windows: the creators are the windows the
// model asks for. The plug-in's Init hands this maker to the model before any device exists.
#include <memory>

#include "editors/CFrontPanelCreator.h"
#include "editors/CMultiEditorCreator.h"
#include "editors/CPadEditorCreator.h"
#include "editors/CProgramEditorCreator.h"
#include "editors/CSampleEditorCreator.h"
#include "editors/CW26PadEditorFrame.h"
#include "model/EditorWindows.h"

namespace VELMO_NS {

namespace {

class CW26EditorWindows final : public CEditorWindows {
 public:
  std::unique_ptr<CProgramEditorWindow> NewProgramEditor() override {
    return std::make_unique<CProgramEditorCreator>();
  }
  std::unique_ptr<CMultiEditorWindow> NewMultiEditor() override { return std::make_unique<CMultiEditorCreator>(); }
  std::unique_ptr<CSampleEditorWindow> NewSampleEditor() override { return std::make_unique<CSampleEditorCreator>(); }
  std::unique_ptr<CFrontPanelWindow> NewFrontPanel() override { return std::make_unique<CFrontPanelCreator>(); }
  std::unique_ptr<CPadEditorWindow> NewPadEditor() override { return std::make_unique<CPadEditorCreator>(); }
  void ForgetPad(CW26Device* device, CPad* pad) override {
    if (CW26PadEditorFrame* editor = CW26PadEditorFrame::ForDevice(device)) editor->ForgetPad(pad);
  }
};

}  // namespace

CEditorWindows& PluginEditorWindows() {
  static CW26EditorWindows windows;
  return windows;
}

}  // namespace VELMO_NS
