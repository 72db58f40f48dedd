#pragma once
// The editor windows as the model sees them: the program's and the multi's, in the shape both
// families share (EditorWindowShapes.h), and the newer family's own (the sample editor, the
// front panel and the pad editor). The editors layer implements them and makes them for the
// model through CEditorWindows, which the plug-in's Init hands over before any device exists.
#include <memory>

#include "devices/common/model/EditorWindowShapes.h"

namespace VELMO_NS {

class CPad;
class CSample;
class CW26Device;

// A sample's editor window ("Edit" on a sample).
class CSampleEditorWindow {
 public:
  virtual ~CSampleEditorWindow() = default;
  virtual void Show(CSample* sample, bool show) = 0;
  virtual bool IsShown() const = 0;
  virtual void UpdateFromNode() = 0;
};

// The device's front panel ("Show Front Panel").
class CFrontPanelWindow {
 public:
  virtual ~CFrontPanelWindow() = default;
  virtual void Show(CW26Device* device, bool show) = 0;
  virtual bool IsShown() const = 0;
  virtual void OnResourceHandleChange() = 0;
};

// The pad editor of the pad-based model, in place of the front panel.
class CPadEditorWindow {
 public:
  virtual ~CPadEditorWindow() = default;
  virtual void Show(CW26Device* device, bool show) = 0;
  virtual unsigned char GetCurrentBank() const = 0;
  virtual void UpdatePads(CPad* pad) = 0;
};

// The maker of the windows above.
class CEditorWindows {
 public:
  virtual ~CEditorWindows() = default;
  virtual std::unique_ptr<CProgramEditorWindow> NewProgramEditor() = 0;
  virtual std::unique_ptr<CMultiEditorWindow> NewMultiEditor() = 0;
  virtual std::unique_ptr<CSampleEditorWindow> NewSampleEditor() = 0;
  virtual std::unique_ptr<CFrontPanelWindow> NewFrontPanel() = 0;
  virtual std::unique_ptr<CPadEditorWindow> NewPadEditor() = 0;
  // A pad map going away: the device's open pad editor stops showing it.
  virtual void ForgetPad(CW26Device* device, CPad* pad) = 0;

  // The maker handed over; null until then.
  static CEditorWindows* Get();
  static void Set(CEditorWindows* windows);
  // The maker, for a command that opens a window. Without one the plug-in runs without its
  // editors: that is reported as a fatal error (the program ends with "Fatal exception in
  // Velmo") and null is answered, so that the command opens nothing.
  static CEditorWindows* Required();
};

// The editors layer's maker (editors/W26EditorWindows.cpp), which Init hands over.
CEditorWindows& PluginEditorWindows();

}  // namespace VELMO_NS
