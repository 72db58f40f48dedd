#pragma once
// Launcher of one program's editor window. The window itself is made by the editors; until
// they exist this keeps what the program has told it (shown, active, refreshed), so that the
// program's menu and current-item handling work the same with and without a window.
namespace VELMO_NS {

class CProgram;

class CProgramEditorCreator {
 public:
  CProgramEditorCreator() = default;
  virtual ~CProgramEditorCreator() = default;
  CProgramEditorCreator(const CProgramEditorCreator&) = delete;
  CProgramEditorCreator& operator=(const CProgramEditorCreator&) = delete;

  virtual void Show(CProgram* program, int show) {
    mpProgram = program;
    mShown = show != 0;
  }
  virtual void SetActive(unsigned char active) { mActive = active; }
  virtual void UpdateFromNode() { ++mUpdates; }
  virtual void OnResourceHandleChange() {}
  virtual void UpdateSharedModeButtons() { ++mModeUpdates; }

  bool IsShown() const { return mShown; }
  unsigned char IsActive() const { return mActive; }
  unsigned GetUpdateCount() const { return mUpdates; }
  unsigned GetModeUpdateCount() const { return mModeUpdates; }
  CProgram* GetProgram() const { return mpProgram; }

 private:
  CProgram* mpProgram = nullptr;
  bool mShown = false;
  unsigned char mActive = 0;
  unsigned mUpdates = 0;
  unsigned mModeUpdates = 0;
};

}  // namespace VELMO_NS
