#pragma once
// Launcher of one device's front-panel window. The window itself belongs to the front-panel
// editor; until that exists the launcher only keeps whether the panel is meant to be shown,
// which is what the device's menu reads for its check marks.
namespace VELMO_NS {

class CW26Device;

class CFrontPanelCreator {
 public:
  CFrontPanelCreator() = default;
  virtual ~CFrontPanelCreator() = default;
  CFrontPanelCreator(const CFrontPanelCreator&) = delete;
  CFrontPanelCreator& operator=(const CFrontPanelCreator&) = delete;

  // Nothing while the device has no panel theme; otherwise shows or hides the panel.
  void Show(CW26Device* device, bool show);
  bool IsShown() const { return mShown; }
  // The device's panel theme changed.
  void OnResourceHandleChange() {}

 private:
  CW26Device* mpDevice = nullptr;
  bool mShown = false;
};

}  // namespace VELMO_NS
