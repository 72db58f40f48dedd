#pragma once
// Owner of one program's editor window: made on the first Show, then only shown or hidden,
// deleted with the creator.
#include <memory>

#include "model/EditorWindows.h"
#include "controls/ControlTypes.h"

namespace velmo {
class ResourceModule;
}

namespace VELMO_NS {

class CProgram;
class CK34ProgramEditorFrame;

class CProgramEditorCreator : public CProgramEditorWindow {
 public:
  // Client size of the program editor.
  static constexpr CRect kWindowRect{0, 0, 766, 546};

  CProgramEditorCreator() = default;
  ~CProgramEditorCreator() override;
  CProgramEditorCreator(const CProgramEditorCreator&) = delete;
  CProgramEditorCreator& operator=(const CProgramEditorCreator&) = delete;

  // Shows or hides the program's editor; null does nothing.
  void Show(CProgram* program, bool show) override;
  bool IsShown() const { return mShown; }
  // Whether the window is on the screen now (a window closed with its close button is not).
  bool IsWindowOpen() const override;
  // The program's data changed: every visible page re-reads its controls.
  void UpdateFromNode() override;
  // The program theme changed.
  void OnResourceHandleChange() override;
  void SetActive(bool active) override;
  bool IsActive() const { return mActive; }

  CK34ProgramEditorFrame* GetFrame() const { return mpFrame; }

 private:
  CK34ProgramEditorFrame* mpFrame = nullptr;
  CProgram* mpProgram = nullptr;
  bool mShown = false;
  bool mActive = false;
  std::shared_ptr<velmo::ResourceModule> mTheme;
};

}  // namespace VELMO_NS
