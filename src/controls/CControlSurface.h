#pragma once
// A rectangle of an editor view holding controls: it owns them, numbers them in the order they
// are added (0, 1, 2 ...), paints them over its optional background picture and receives every
// value change through OnControlChange(id, value). Every editor page derives from it.
#include <vector>

#include "controls/ControlTypes.h"

class CControl;
class CDIB;
class CNode;
class CSurfaceContainer;

class CControlSurface {
 public:
  static constexpr int kPaintedControls = 256;  // controls beyond these receive input only

  CControlSurface();
  CControlSurface(CSurfaceContainer* container, CRect bounds, UINT bitmapId, bool visible);
  CControlSurface(const CControlSurface&) = delete;
  CControlSurface& operator=(const CControlSurface&) = delete;

  // ---- The virtual operations, in their fixed order ----
  virtual ~CControlSurface();
  virtual void OnPaint(CDC* dc, CRect clip);
  virtual bool CreateControls();
  virtual void OnTimer(UINT id);
  virtual void UpdateFromNode();
  virtual void OnControlChange(UINT id, int value);
  virtual void OnActive(bool active);
  virtual void DrawLabels(CDC* dc);
  virtual bool OnDrop(COleDataObject* data, DWORD keyState, CPoint point);
  virtual DROPEFFECT OnDragOver(COleDataObject* data, DWORD keyState, CPoint point);
  virtual void ClearAllParams();

  // Takes the control (null adds nothing); answers its id, or for null the last id given (-1
  // on an empty surface).
  int AddControl(CControl* control);
  // The control of that id for 1 <= id < count; null otherwise (id 0 is the close control).
  CControl* GetControl(int id);
  // Any control by position, id 0 included; null past the end.
  CControl* ControlAt(int index) const;
  int GetControlCount() const { return static_cast<int>(mControls.size()); }
  CControl* CtrlHitTest(CPoint point);
  void Redraw();
  void OnResourceHandleChange();
  void SetBounds(CRect bounds) { mBounds = bounds; }
  CRect GetBounds() const { return mBounds; }
  CNode* GetNode() const;
  void SetVisible(bool visible) { mVisible = visible; }
  bool IsVisible() const { return mVisible; }
  CSurfaceContainer* GetContainer() const { return mpContainer; }
  HINSTANCE GetResourceHandle() const;
  CDIB* GetBackground() const { return mpBackground; }

  // Called by the view when it goes away first: the surface forgets it.
  void DetachContainer();

 protected:
  CSurfaceContainer* mpContainer = nullptr;
  CRect mBounds;
  std::vector<CControl*> mControls;
  int mNextID = 0;
  CDIB* mpBackground = nullptr;
  UINT mBitmapID = 0;
  bool mVisible = false;
};
