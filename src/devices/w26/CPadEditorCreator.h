#pragma once
// Launcher of one device's pad editor window (pad-based model). Until the pad editor exists
// it keeps whether the editor is meant to be shown.
namespace VELMO_NS {

class CW26Device;
class CPad;

class CPadEditorCreator {
 public:
  CPadEditorCreator() = default;
  virtual ~CPadEditorCreator() = default;
  CPadEditorCreator(const CPadEditorCreator&) = delete;
  CPadEditorCreator& operator=(const CPadEditorCreator&) = delete;

  void Show(CW26Device* device, bool show) {
    mpDevice = device;
    mShown = show;
  }
  bool IsShown() const { return mShown; }
  // The bank shown; 0 while there is no window.
  unsigned char GetCurrentBank() const { return 0; }
  void UpdatePads(CPad*) {}

 private:
  CW26Device* mpDevice = nullptr;
  bool mShown = false;
};

}  // namespace VELMO_NS
