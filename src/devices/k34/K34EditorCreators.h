#pragma once
// Creators of the device-level editor windows (front panel, meters, effects editor). Here only
// what the device node calls; the windows come with the editors.
class CNode;
namespace velmo {
class ResourceModule;
}

namespace VELMO_NS {

class CK34Device;

class CEditorCreatorBase {
 public:
  virtual ~CEditorCreatorBase() = default;
  // Shows or hides the window (made on first use).
  virtual void Show(CK34Device* device, bool show) { mShown = show; (void)device; }
  virtual bool IsShown() const { return mShown; }
  virtual void UpdateFromNode() {}
  virtual void OnResourceHandleChange(velmo::ResourceModule*) {}

 protected:
  bool mShown = false;
};

class CFrontPanelCreator : public CEditorCreatorBase {
 public:
  // The device's 200 ms tick (the display grab).
  virtual void OnTimer() {}
};
class CMetersCreator : public CEditorCreatorBase {};
class CEffectsEditorCreator : public CEditorCreatorBase {
 public:
  virtual void Resync(CNode* multi) { (void)multi; }
};

}  // namespace VELMO_NS
