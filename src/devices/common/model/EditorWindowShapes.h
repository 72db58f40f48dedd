#pragma once
// The editor windows that both families' models open for the same things, in one shape: a
// program's editor and a multi's editor. Each family's model/EditorWindows.h adds the windows
// only it has and the maker of them all. The windows and their creators live in the editors
// layer above the model; the model opens, updates and closes them only through these
// interfaces, which the creators implement.
#include <cstdint>

namespace VELMO_NS {

class CMulti;
class CProgram;

// A program's editor window ("Edit" on a program).
class CProgramEditorWindow {
 public:
  virtual ~CProgramEditorWindow() = default;
  virtual void Show(CProgram* program, bool show) = 0;
  // Whether the window is on the screen now (one closed with its close button is not).
  virtual bool IsWindowOpen() const = 0;
  // The program changed: every control re-reads its parameter.
  virtual void UpdateFromNode() = 0;
  // The program theme changed.
  virtual void OnResourceHandleChange() = 0;
  // Whether the program is the unit's current one.
  virtual void SetActive(bool active) = 0;
  // The keygroup edit mode that all program editors share changed; only the newer family's
  // editors show it.
  virtual void UpdateSharedModeButtons() {}
};

// A multi's editor window ("Edit" on a multi).
class CMultiEditorWindow {
 public:
  virtual ~CMultiEditorWindow() = default;
  virtual void Show(CMulti* multi, bool show) = 0;
  // Whether the window is on the screen now (one closed with its close button is not).
  virtual bool IsWindowOpen() const = 0;
  // The multi or its parts changed: every strip re-reads its part.
  virtual void UpdateFromNode() = 0;
  // The device's panel theme changed.
  virtual void OnResourceHandleChange() = 0;
  // Whether the multi is the unit's current one.
  virtual void SetActive(bool active) = 0;
  // The unit's part activity, one byte per part (128 bytes).
  virtual void SetPartLEDs(const uint8_t* activity) = 0;
};

}  // namespace VELMO_NS
