#pragma once
// The editor windows as the model sees them. The windows and their creators live in the editors
// layer above the model; the model opens, updates and closes them only through these interfaces,
// which the creators implement. The editors layer makes them for the model through
// CEditorWindows, which it hands over when the plug-in's module is loaded.
#include <cstdint>
#include <memory>

namespace VELMO_NS {

class CK34Device;
class CMulti;
class CProgram;
class CSample;

// A program's editor window ("Edit" on a program).
class CProgramEditorWindow {
 public:
  virtual ~CProgramEditorWindow() = default;
  virtual void Show(CProgram* program, bool show) = 0;
  virtual bool IsWindowOpen() const = 0;
  virtual void UpdateFromNode() = 0;
  virtual void OnResourceHandleChange() = 0;
  virtual void SetActive(bool active) = 0;
};

// A multi's editor window ("Edit" on a multi).
class CMultiEditorWindow {
 public:
  virtual ~CMultiEditorWindow() = default;
  virtual void Show(CMulti* multi, bool show) = 0;
  virtual bool IsWindowOpen() const = 0;
  virtual void UpdateFromNode() = 0;
  virtual void OnResourceHandleChange() = 0;
  virtual void SetActive(bool active) = 0;
  virtual void SetPartLEDs(const uint8_t* block) = 0;
};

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

  // The maker the editors layer handed over; null until then (no window opens).
  static CEditorWindows* Get();
  static void Set(CEditorWindows* windows);
};

}  // namespace VELMO_NS
