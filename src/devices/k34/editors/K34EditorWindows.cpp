// The editors layer's side of the model's editor windows: the creators are the windows the
// model asks for. The plug-in's Init hands this maker to the model before any device exists.
#include <memory>

#include "devices/common/dialogs/CItemDialog.h"
#include "editors/CSamplePropertiesDlg.h"
#include "editors/K34EditorCreators.h"
#include "model/EditorWindows.h"

namespace VELMO_NS {

namespace {

class CK34EditorWindows final : public CEditorWindows {
 public:
  std::unique_ptr<CProgramEditorWindow> NewProgramEditor() override {
    return std::make_unique<CProgramEditorCreator>();
  }
  std::unique_ptr<CMultiEditorWindow> NewMultiEditor() override { return std::make_unique<CMultiEditorCreator>(); }
  std::unique_ptr<CFrontPanelWindow> NewFrontPanel() override { return std::make_unique<CFrontPanelCreator>(); }
  std::unique_ptr<CMetersWindow> NewMeters() override { return std::make_unique<CMetersCreator>(); }
  std::unique_ptr<CEffectsEditorWindow> NewEffectsEditor() override {
    return std::make_unique<CEffectsEditorCreator>();
  }
  void RunSampleProperties(CSample* sample) override {
    CSamplePropertiesDlg dlg(CItemDialog::FocusWindow(), sample);
    dlg.exec();
  }
};

}  // namespace

CEditorWindows& PluginEditorWindows() {
  static CK34EditorWindows windows;
  return windows;
}

}  // namespace VELMO_NS
