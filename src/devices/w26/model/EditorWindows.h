#pragma once
// The editor windows as the model sees them. The windows and their creators live in the editors
// layer above the model; the model opens, updates and closes them only through these interfaces,
// which the creators implement. The editors layer makes them for the model through
// CEditorWindows, which it hands over when the plug-in's module is loaded.
#include <memory>

namespace VELMO_NS {

class CMulti;
class CPad;
class CProgram;
class CSample;
class CW26Device;

// A program's editor window ("Edit" on a program).
class CProgramEditorWindow {
 public:
  virtual ~CProgramEditorWindow() = default;
  virtual void Show(CProgram* program, int show) = 0;
  virtual bool IsWindowOpen() const = 0;
  virtual void SetActive(unsigned char active) = 0;
  virtual void UpdateFromNode() = 0;
  virtual void OnResourceHandleChange() = 0;
  virtual void UpdateSharedModeButtons() = 0;
};

// A multi's editor window ("Edit" on a multi).
class CMultiEditorWindow {
 public:
  virtual ~CMultiEditorWindow() = default;
  virtual void Show(CMulti* multi, bool show) = 0;
  virtual bool IsWindowOpen() const = 0;
  virtual void UpdateEditor() = 0;
  virtual void OnResourceHandleChange() = 0;
  virtual void SetPartLEDs(const unsigned char* activity) = 0;
  virtual void SetActive(bool active) = 0;
};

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

  // The maker the editors layer handed over; null until then (no window opens).
  static CEditorWindows* Get();
  static void Set(CEditorWindows* windows);
};

}  // namespace VELMO_NS
