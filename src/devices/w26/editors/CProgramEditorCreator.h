#pragma once
// Owner of one program's editor window: made on the first Show, then only shown or hidden,
// deleted with the creator. It also keeps what the program told it last (active state), which
// the window takes over when it is made.
#include <memory>

#include "model/EditorWindows.h"
#include "controls/ControlTypes.h"

namespace velmo {
class ResourceModule;
}

namespace VELMO_NS {

class CProgram;
class CW26ProgramEditorFrame;

class CProgramEditorCreator : public CProgramEditorWindow {
 public:
  // Client size of the program editor.
  static constexpr CRect kWindowRect{0, 0, 767, 449};

  CProgramEditorCreator() = default;
  ~CProgramEditorCreator() override;
  CProgramEditorCreator(const CProgramEditorCreator&) = delete;
  CProgramEditorCreator& operator=(const CProgramEditorCreator&) = delete;

  // Shows or hides the program's editor; null does nothing.
  void Show(CProgram* program, bool show) override;
  void SetActive(bool active) override;
  // Every visible page re-reads its controls from the program's parameters.
  void UpdateFromNode() override;
  // The program theme changed: the window reloads its pictures from the new theme.
  void OnResourceHandleChange() override;
  // The keygroup edit mode that all program editors share changed.
  void UpdateSharedModeButtons() override;

  CW26ProgramEditorFrame* GetFrame() const { return mpFrame; }
  bool IsShown() const { return mShown; }
  // Whether the window is on the screen now (a window closed with its close button is not).
  bool IsWindowOpen() const override;
  bool IsActive() const { return mActive; }
  unsigned GetUpdateCount() const { return mUpdates; }
  unsigned GetModeUpdateCount() const { return mModeUpdates; }
  CProgram* GetProgram() const { return mpProgram; }

 private:
  CW26ProgramEditorFrame* mpFrame = nullptr;
  CProgram* mpProgram = nullptr;
  bool mShown = false;
  bool mActive = false;
  unsigned mUpdates = 0;
  unsigned mModeUpdates = 0;
  std::shared_ptr<velmo::ResourceModule> mTheme;
};

}  // namespace VELMO_NS
