#pragma once
// The editor windows as the model sees them: the program's and the multi's, in the shape both
// families share (EditorWindowShapes.h), and the older family's own (the front panel, the
// meters, the effects editor and the sample's properties dialog). The editors layer implements
// them and makes them for the model through CEditorWindows, which the plug-in's Init hands
// over before any device exists.
#include <memory>

#include "devices/common/model/EditorWindowShapes.h"

namespace VELMO_NS {

class CK34Device;
class CSample;

// The device's front panel ("Show Front Panel") and its meters.
class CFrontPanelWindow {
 public:
  virtual ~CFrontPanelWindow() = default;
  virtual void Show(CK34Device* device, bool show) = 0;
  virtual bool IsShown() const = 0;
  virtual void OnResourceHandleChange() = 0;
  virtual void OnTimer() = 0;
};

class CMetersWindow {
 public:
  virtual ~CMetersWindow() = default;
  virtual void Show(CK34Device* device, bool show) = 0;
  virtual bool IsShown() const = 0;
};

// The effects board's editor, for the active multi.
class CEffectsEditorWindow {
 public:
  virtual ~CEffectsEditorWindow() = default;
  virtual void Show(CK34Device* device, CMulti* multi) = 0;
  virtual void OnResourceHandleChange() = 0;
  virtual void Sync(CK34Device* device, CMulti* multi) = 0;
};

// The maker of the windows above, and of the sample's properties dialog.
class CEditorWindows {
 public:
  virtual ~CEditorWindows() = default;
  virtual std::unique_ptr<CProgramEditorWindow> NewProgramEditor() = 0;
  virtual std::unique_ptr<CMultiEditorWindow> NewMultiEditor() = 0;
  virtual std::unique_ptr<CFrontPanelWindow> NewFrontPanel() = 0;
  virtual std::unique_ptr<CMetersWindow> NewMeters() = 0;
  virtual std::unique_ptr<CEffectsEditorWindow> NewEffectsEditor() = 0;
  // Runs the sample's properties dialog until the user closes it.
  virtual void RunSampleProperties(CSample* sample) = 0;

  // The maker handed over; null until then.
  static CEditorWindows* Get();
  static void Set(CEditorWindows* windows);
  // The maker, for a command that opens a window. Without one the plug-in runs without its
  // editors: that is reported as a fatal error (the program ends with "Fatal exception in
  // Velmo") and null is answered, so that the command opens nothing.
  static CEditorWindows* Required();
};

// The editors layer's maker (editors/K34EditorWindows.cpp), which Init hands over.
CEditorWindows& PluginEditorWindows();

}  // namespace VELMO_NS
