#pragma once
// The one real window inside every editor window: a scrolling view on which the editor's
// surfaces lie. It paints all surfaces into one off-screen picture, routes the mouse to the
// controls (hit testing, hover, the pressed control, the wheel), lets a frameless editor be
// dragged by its background, takes drops for its frame, owns the in-place edit box and names
// the resource module its surfaces and controls load their pictures from.
//
// The routing functions (OnLButtonDown and the rest) take points in the view's client
// coordinates, as the window events give them; controls get view coordinates (scroll position
// added). They are public so that an editor, or a test, can drive the view directly.
#include <functional>
#include <QAbstractScrollArea>
#include <QCursor>
#include <QImage>
#include <map>
#include <vector>

#include "controls/ControlTypes.h"
#include "controls/WheelSteps.h"

class CContainerFrame;
class CControl;
class CControlSurface;
class CDIB;
class CNode;
class CSmallText;
class CValueEdit;
class QTimer;

class CSurfaceContainer : public QAbstractScrollArea {
  Q_OBJECT
 public:
  static constexpr UINT kViewID = 10;

  explicit CSurfaceContainer(QWidget* parent = nullptr);
  ~CSurfaceContainer() override;

  // ---- Virtual operations, in their fixed order ----
  virtual bool Create(CContainerFrame* frame, CRect rect, CString title, HINSTANCE module, CNode* node, UINT bitmapId,
                      bool titleBar);
  virtual void OnControlChange(UINT id, int value);
  virtual void OnResourceHandleChange();
  virtual void OnActive(bool active);
  virtual DWORD GetStyleBits();
  virtual void DrawLabels(CDC* dc);
  virtual DROPEFFECT OnDragEnter(QWidget* source, COleDataObject* data, DWORD keyState, CPoint point);

  // ---- Surfaces and resources ----
  int AddSurface(CControlSurface* surface);
  void SetResourceHandle(HINSTANCE module);
  HINSTANCE GetResourceHandle() const { return mpModule; }
  CNode* GetNode() const { return mpNode; }
  CRect GetBounds() const { return mBounds; }
  CContainerFrame* GetFrame() const { return mpFrame; }
  std::vector<CControlSurface*>& GetSurfaceArray() { return mSurfaces; }
  bool IsActive() const { return mActive; }
  bool IsCreated() const { return mCreated; }
  int GetCaptionHeight() const { return mCaptionHeight; }
  void Show(bool show);

  // ---- Controls ----
  CControl* CtrlHitTest(CPoint viewPoint);
  CControl* GetControlWithMouse() const { return mpHover; }
  CControl* GetPressedControl() const { return mpPressed; }
  CControl* GetWheelClaimer() const { return mpWheelClaimer; }
  void ClearControlWithMouse();
  void ClaimMouseWheel(CControl* control) { mpWheelClaimer = control; }

  // ---- The in-place edit box ----
  void SetValEdit(CValueEdit* edit);
  CValueEdit* GetValEdit() const { return mpValEdit; }
  bool IsEditOpen() const { return mpValEdit != nullptr; }
  // Closes the box without asking it to complete.
  void CloseValEdit();
  // Completes the box (once) if it is still open, then closes it.
  void FinishValEdit();

  // ---- Timers: each tick goes to every visible surface's OnTimer(id) ----
  void SetTimer(unsigned short milliseconds, UINT id);
  void KillTimer(UINT id);
  bool HasTimer(UINT id) const;
  int TimerInterval(UINT id) const;  // -1 when not running
  void FireTimer(UINT id);

  // ---- Drawing ----
  void DrawLabel(CDC* dc, CRect r, CString text, CFont* font, DWORD fillColour, DWORD textColour, int centred, int fill,
                 bool bottom, bool right);
  void DrawMonoLabel(CDC* dc, CRect r, CString text, UINT style);
  // Composes the visible part `visible` (view coordinates) of the view into `img`, drawing only
  // what meets `clip` (view coordinates).
  void ComposeInto(QImage& img, CRect visible, CRect clip);
  // The whole visible part as a picture.
  QImage Compose();
  // Repaints a rectangle (view coordinates) before returning.
  void RedrawRect(CRect viewRect);
  int RedrawCount() const { return mRedrawCount; }

  // ---- Mouse routing (client coordinates) ----
  void OnMouseMoveAt(UINT flags, CPoint client);
  void OnLButtonDown(UINT flags, CPoint client);
  void OnLButtonUp(UINT flags, CPoint client);
  void OnRButtonDown(UINT flags, CPoint client);
  void OnRButtonUp(UINT flags, CPoint client);
  void OnLButtonDblClk(UINT flags, CPoint client);
  void OnMouseLeaveView();
  void OnMouseWheel(UINT flags, short delta, CPoint client);
  void OnPublicMouseWheel(UINT flags, short delta, CPoint client) { OnMouseWheel(flags, delta, client); }
  // A wheel event of the window system (angle deltas in eighths of a degree): its vertical turn
  // is gathered into whole notches for the control it would reach, and each whole notch due
  // goes on through `OnMouseWheel`. A mostly sideways turn reaches no control.
  void OnWheelTurned(UINT flags, QPoint angleDelta, CPoint client);
  // True while the mouse input comes from a device that puts the pointer where it touches (a
  // touch screen or a pen): the program moving the pointer does not move the finger or pen.
  bool IsPointerAbsolute() const { return mAbsolutePointer; }
  void OnPublicLButtonUp(UINT flags, CPoint client) { OnLButtonUp(flags, client); }
  // A command from a menu: the pressed control first, then the frame.
  void RouteCommand(UINT id);
  // Scroll-bar arrow steps (+1 up or left, -1 down or right); true when turned into a wheel step.
  bool ScrollStep(bool vertical, int direction);

  // ---- Scrolling ----
  void SetScrollSizes(CSize total);
  CSize GetTotalSize() const { return mTotal; }
  CPoint GetDeviceScrollPosition() const;
  void ScrollToPosition(CPoint pos);
  void SetHScrollStep(int step) { mHScrollStep = step < 1 ? 1 : step; }
  // The colour of the view where neither the background picture nor a surface lies (black
  // unless an editor gives its own).
  void SetEmptyColour(COLORREF colour) { mEmptyColour = colour; }
  // Whether the room no surface covers takes the colour of the first surface's picture (at its
  // middle, one pixel below its top) instead of the empty colour: side by side strips then
  // continue as one panel in a window wider than they are.
  void SetEmptyLikeSurfaces(bool on) { mEmptyLikeSurfaces = on; }
  // The colour the room no surface covers is filled with now.
  COLORREF EmptyFill() const;
  COLORREF GetEmptyColour() const { return mEmptyColour; }
  int GetHScrollStep() const { return mHScrollStep; }
  CSize ResizeParent(bool clip);

  // ---- Cursor ----
  void SetViewCursor(const QCursor& cursor);
  void SetArrowCursor();
  void HideViewCursor();
  // Moves the pointer to a view point and shows it; false where the platform cannot move it.
  bool ShowViewCursorAt(CPoint viewPoint);

  // The mouse-key flags of the last input event (Shift and Ctrl as MK_SHIFT and MK_CONTROL).
  static UINT LastKeyFlags();

  // Called by controls and surfaces as they go: the view forgets every pointer to them.
  void ForgetControl(CControl* control);
  void ForgetSurface(CControlSurface* surface);
  // Every surface made for this view, added or not: those still alive when the view goes are
  // told, so that none keeps a pointer to it.
  void RegisterSurface(CControlSurface* surface);

 protected:
  bool viewportEvent(QEvent* e) override;
  void paintEvent(QPaintEvent* e) override;
  void mousePressEvent(QMouseEvent* e) override;
  void mouseReleaseEvent(QMouseEvent* e) override;
  void mouseMoveEvent(QMouseEvent* e) override;
  void mouseDoubleClickEvent(QMouseEvent* e) override;
  void wheelEvent(QWheelEvent* e) override;
  void contextMenuEvent(QContextMenuEvent* e) override;
  void dragEnterEvent(QDragEnterEvent* e) override;
  void dragMoveEvent(QDragMoveEvent* e) override;
  void dragLeaveEvent(QDragLeaveEvent* e) override;
  void dropEvent(QDropEvent* e) override;
  void scrollContentsBy(int dx, int dy) override;
  void resizeEvent(QResizeEvent* e) override;
  void closeEvent(QCloseEvent* e) override;

 private:
  // The control the wheel reaches at this point (the hover control, or the claimer), or null.
  CControl* WheelTarget(CPoint client) const;
  CPoint ToView(CPoint client) const { return client + GetDeviceScrollPosition(); }
  // Where the pointer is now, in view coordinates (for a press ended without its release).
  CPoint PointerInView() const { return ToView(CPoint::From(viewport()->mapFromGlobal(QCursor::pos()))); }
  // The activation click: true when the click only activates the editor.
  bool ActivationClick(CPoint viewPoint);
  // Ends the pressed control's press (if any) as the release of the button that pressed it.
  void ReleasePressed(CPoint viewPoint);
  // Runs a press's handler; a window it opened that took the mouse ends the press afterwards.
  void Press(const std::function<void()>& handler);
  void DropHover(CPoint viewPoint);
  void UpdateScrollBars();
  QPoint GlobalOf(CPoint client) const;

  CNode* mpNode = nullptr;
  CRect mBounds;
  UINT mBitmapID = 0;
  HINSTANCE mpModule = nullptr;
  std::vector<CControlSurface*> mSurfaces;
  std::vector<CControlSurface*> mKnownSurfaces;
  CDIB* mpBackground = nullptr;
  int mDragOffsetX = -1, mDragOffsetY = -1;
  bool mWindowDrag = false;
  int mCaptionHeight = 0;
  CControl* mpPressed = nullptr;
  // Whether the right button pressed it: its release then goes to OnRightButtonUp.
  bool mPressedByRight = false;
  int mPressHandlers = 0;            // press handlers running (one opens a box: its loop runs)
  bool mPressLostMeanwhile = false;  // the view lost the mouse while one ran
  CControl* mpHover = nullptr;
  CControl* mpWheelClaimer = nullptr;
  // What the last wheel pieces were gathered for; only compared, never used to reach a control.
  const CControl* mpWheelTarget = nullptr;
  CWheelSteps mWheelSteps;
  bool mActive = false;
  CValueEdit* mpValEdit = nullptr;
  CContainerFrame* mpFrame = nullptr;

  bool mCreated = false;
  bool mTitleBar = true;
  bool mPainting = false;
  // The picture a paint composes the view into, kept for the next paint of the same size (a
  // display mirror paints many times a second).
  QImage mPaintBuffer;
  int mRedrawCount = 0;
  COLORREF mEmptyColour = RGB(0, 0, 0);
  bool mEmptyLikeSurfaces = false;
  CSize mTotal;
  int mHScrollStep = 1;
  QPoint mLastGlobal;
  bool mAbsolutePointer = false;
  std::map<UINT, QTimer*> mTimers;
  QCursor mSavedCursor;
  bool mCursorHidden = false;
};
