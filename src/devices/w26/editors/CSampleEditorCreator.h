#pragma once
// Owner of one sample's editor window: made on the first Show, then only shown or hidden,
// deleted with the creator. The window keeps the program theme it was made with.
#include <memory>

#include "model/EditorWindows.h"
#include "controls/ControlTypes.h"

namespace velmo {
class ResourceModule;
}

namespace VELMO_NS {

class CSample;
class CW26SampleEditorFrame;

class CSampleEditorCreator : public CSampleEditorWindow {
 public:
  // Client size of the sample editor.
  static constexpr CRect kWindowRect{0, 0, 208, 210};

  CSampleEditorCreator() = default;
  ~CSampleEditorCreator() override;
  CSampleEditorCreator(const CSampleEditorCreator&) = delete;
  CSampleEditorCreator& operator=(const CSampleEditorCreator&) = delete;

  // Shows or hides the sample's editor; null does nothing.
  void Show(CSample* sample, bool show) override;
  // The sample's parameters changed: the editor's controls read them again.
  void UpdateFromNode() override;

  CW26SampleEditorFrame* GetFrame() const { return mpFrame; }
  bool IsShown() const override { return mShown; }
  CSample* GetSample() const { return mpSample; }
  unsigned GetUpdateCount() const { return mUpdates; }

 private:
  CW26SampleEditorFrame* mpFrame = nullptr;
  CSample* mpSample = nullptr;
  bool mShown = false;
  unsigned mUpdates = 0;
  // The program theme the window was made with, alive for as long as the window is.
  std::shared_ptr<velmo::ResourceModule> mTheme;
};

}  // namespace VELMO_NS
