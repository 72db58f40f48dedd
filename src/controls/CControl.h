#pragma once
// The base of every control: a plain object, not a window, that owns a rectangle of an editor
// view, paints itself when asked, reacts to the mouse events the view routes to it and reports
// value changes to its surface. A control may be bound to a parameter: moving it writes the
// parameter, and re-reading the parameter moves it.
#include <memory>
#include <string>

#include "controls/ControlTypes.h"

class CControlSurface;
class CSurfaceContainer;
class CIntParameter;
class CParameterList;
class CValuePopupWnd;

class CControl {
 public:
  static constexpr int kValueTextSize = 64;
  static constexpr int kNoValue = -20000;

  CControl();
  explicit CControl(CRect bounds);
  virtual ~CControl();
  CControl(const CControl&) = delete;
  CControl& operator=(const CControl&) = delete;

  // ---- The virtual operations, in their fixed order ----
  virtual void OnPaint(CDC* dc);
  virtual void OnTimer(UINT id);
  virtual void PostInit();
  virtual void OnLeftClick(UINT flags, CPoint point);
  virtual void OnLeftDblClick(UINT flags, CPoint point);
  virtual void OnRightClick(UINT flags, CPoint point);
  virtual void OnRightButtonUp(CPoint point);
  virtual void OnLeftButtonUp(CPoint point);
  virtual void OnMouseMove(UINT flags, CPoint point);
  virtual void OnMouseEnter();
  virtual void OnMouseLeave();
  virtual void OnCommand(UINT id);
  virtual bool WantsMouse();
  virtual void OnActive(bool active);
  virtual void SetValue(std::string value);
  virtual void SetValue(int value);
  virtual bool WantsRightClick();
  virtual bool WantsMouseWheel();
  virtual void OnEditComplete(UINT id);
  virtual CRect GetBounds();
  virtual void SendValueToParent(int value);
  virtual void Redraw();
  virtual void OnMouseWheel(UINT flags, short delta, CPoint point);
  virtual bool HitTest(CPoint point);
  virtual void OnResourceHandleChange();
  // Writes the value text into `out` (kValueTextSize characters with the terminator).
  virtual void GetValueString(char* out);
  virtual void OpenValuePopup(bool open);
  virtual CString GetMappedString();
  virtual void ClearParameters();
  virtual void UpdateFromParameter();
  virtual void Enable(bool enable);

  // ---- Set-up ----
  // Called by CControlSurface::AddControl only.
  void Init(CControlSurface* surface, UINT id);
  // Binds a parameter (value direct on) and shows its value. When the parameter belongs to a
  // parameter list, pass the list too: the binding is then dropped by itself when the list
  // frees its parameters (a rebuild or the list's end), so the control never writes to a
  // parameter that is gone.
  void SetParameter(CIntParameter* parameter, CParameterList* owner = nullptr);
  CIntParameter* GetParameter() const { return mpParameter; }
  void SetValueDirect(bool direct) { mValueDirect = direct; }
  bool IsValueDirect() const { return mValueDirect; }
  void SetDoPopup(bool popup) { mDoPopup = popup; }
  bool GetDoPopup() const { return mDoPopup; }
  void SetBuddy(CControl* buddy) { mpBuddy = buddy; }
  CControl* GetBuddy() const { return mpBuddy; }
  bool IsEnabled() const { return mEnabled; }
  UINT GetID() const { return mID; }
  bool IsHover() const { return mHover; }
  int GetLastValue() const { return mLastValue; }
  const char* GetValueText() const { return mValueText; }
  CControlSurface* GetSurface() const { return mpSurface; }
  CValuePopupWnd* GetValuePopup() const { return mpValuePopup; }

  CPoint ParentToLocal(CPoint p) const { return p - mBounds.TopLeft(); }
  CPoint LocalToParent(CPoint p) const { return p + mBounds.TopLeft(); }

  // Opens the in-place edit box over `r` (view coordinates) filled with the value text.
  void OpenValueEdit(CRect r, bool mono);
  void CloseValueEdit();
  void HideCursor();
  void ShowCursorAt(CPoint local);
  // Puts the pointer on a control-local point (a drag that keeps the pointer in place);
  // false where the window system does not let programs move the pointer, or the pointer
  // follows a finger or pen, so that a drag can measure from where the pointer really is.
  bool MoveCursorTo(CPoint local);
  // Makes the control library's cursor `id` current; nothing when there is none.
  void ChangeCursor(UINT id);
  void DumpParams();

  // Theme colours: "IDC(rrrgggbbb)" (also "IDC(rrr,ggg,bbb)"). Reads the three numbers behind
  // the "(" at `paren` into `out`; false, leaving `out` alone, when they are not all there.
  // Numbers above 255 count as 255.
  static bool ParseColourAt(const std::string& text, size_t paren, COLORREF& out);
  // The colour behind the first "(" after "IDC"; false when there is none to read.
  static bool ParseThemeColour(const std::string& text, COLORREF& out);
  // String `id` of the surface's resource module, loaded with that module current;
  // false when the module has no such string.
  bool LoadSurfaceString(UINT id, std::string& out) const;
  // The theme colour of string `id` of the surface's module; false (out untouched) when the
  // string is missing or holds no readable colour.
  bool LoadThemeColour(UINT id, COLORREF& out) const;

  // Called by the view when the control's view goes away before the control does.
  void DetachFromContainer() { mContainerGone = true; }

 protected:
  CSurfaceContainer* GetContainer() const;
  HINSTANCE GetResourceHandle() const;
  void ShowValueInPopup();
  void SetValueText(const std::string& text);
  // A box beside the control given in surface coordinates (a value text) is moved into view
  // coordinates once, however often the control is set up; `placed` remembers it.
  void PlaceBesideOnce(CRect& box, bool& placed) const;
  // The control's bounds together with such a box.
  CRect BoundsWith(const CRect& box) const;
  // The control's value text, centred in such a box in the small light face.
  void DrawValueBox(CDC* dc, const CRect& box);

  CControl* mpBuddy = nullptr;
  bool mCursorShown = true;
  CRect mBounds;
  CControlSurface* mpSurface = nullptr;
  bool mHover = false;
  UINT mID = 0;
  int mLastValue = kNoValue;
  CValuePopupWnd* mpValuePopup = nullptr;
  bool mDoPopup = true;
  char mValueText[kValueTextSize] = "---";
  bool mEnabled = true;
  CIntParameter* mpParameter = nullptr;
  bool mValueDirect = false;

 private:
  friend class ControlListWatch;
  void WatchList(CParameterList* list);
  std::unique_ptr<class ControlListWatch> mpWatch;
  bool mContainerGone = false;
};
