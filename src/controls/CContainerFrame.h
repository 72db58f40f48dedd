#pragma once
// The top-level window of one editor: one per edited node, listed in the editor list and
// holding one surface view that fills it. Editors derive from it, create it with CreateWnd,
// fill it in CreateSurfaces and react to keys, clicks, drops, commands and timers through the
// virtual operations below. Closing an editor only hides it; its placement is kept in the
// profile under the device's name (entry: the node's name and " WP").
#include <QWidget>
#include <map>

#include "CSurfaceContainer.h"
#include "ControlTypes.h"

class CNode;
class CControlSurface;

class CContainerFrame : public QWidget {
  Q_OBJECT
 public:
  CContainerFrame();
  ~CContainerFrame() override;

  // ---- Virtual operations, in their fixed order ----
  // Creates the window on first use and shows it afterwards (the arguments are then ignored).
  // Always answers false.
  virtual bool CreateWnd(CRect rect, CRect maxRect, CString title, HINSTANCE module, CNode* node, UINT bitmapId,
                         bool titleBar, bool canMaximise);
  // A plain tool window without view.
  virtual bool CreateWnd2(CRect rect, CRect maxRect, CString title, HINSTANCE module, CNode* node, UINT bitmapId,
                          bool titleBar, bool canMaximise);
  virtual bool CreateSurfaces();
  virtual void OnResourceHandleChange();
  virtual void OnRefresh();
  virtual void UpdateFromNode();
  virtual void SetCurrent(bool current);
  virtual void OnWindowClose();
  virtual void HandleKeyPress(UINT key, UINT repeat, UINT flags, int down);
  virtual void HandleCharInput(UINT ch, UINT repeat, UINT flags);
  virtual DROPEFFECT OnDragOver(COleDataObject* data, DWORD keyState, CPoint point);
  virtual bool OnDrop(COleDataObject* data, DROPEFFECT effect, CPoint point);
  virtual void OnDragLeave();
  virtual DROPEFFECT OnDragEnter(QWidget* source, COleDataObject* data, DWORD keyState, CPoint point);
  virtual void OnActive(bool active);
  virtual void OnRightClick(UINT flags, CPoint point);
  virtual void OnDoubleClick();
  virtual bool OnCommand(UINT id, int code);
  virtual void OnMaximize(bool maximise);
  virtual void OnLeftClick(UINT flags, CPoint point);
  virtual void OnReadSaveFlags();
  virtual void DoTimer();

  // ---- Operations ----
  void Show(bool show, bool topMost);
  void ReTitle(CString title);
  CString GetTitle() const;
  CControlSurface* PtToSurface(CPoint viewPoint);
  int PtToSurfaceIndex(CPoint viewPoint);
  void SetMaxSize(CRect maxRect);
  CRect GetMaxRect() const { return mMaxRect; }
  bool HasTitleBar() const { return mTitleBar; }
  bool IsTopMost() const { return mTopMost; }
  bool IsCreated() const { return mCreated; }
  bool IsWindowVisible() const { return mCreated && isVisible(); }
  CNode* GetNode() const { return mpNode; }
  CSurfaceContainer* GetView() { return &mView; }
  // Saves the placement, hides the window, updates the editor list, then OnWindowClose.
  void OnClose();

  void GetWindowPlacement(WINDOWPLACEMENT& wp) const;
  void SetWindowPlacement(const WINDOWPLACEMENT& wp);
  // The profile section and entry of this window's placement; false without a device node.
  bool PlacementKey(std::string& section, std::string& entry) const;

  // Frame timers: each tick runs DoTimer (the id is not passed).
  void SetTimer(UINT id, UINT milliseconds);
  void KillTimer(UINT id);

  // The window's own switch that keeps its placement even when the library-wide one is off.
  void SetSavePlacement(bool save) { mSavePlacement = save; }
  bool GetSavePlacement() const { return mSavePlacement; }
  uint32_t GetSaveFlags() const { return mSaveFlags; }
  void SetSaveFlags(uint32_t flags) { mSaveFlags = flags; }

  // The library-wide "Save editor positions" switch.
  static bool mSavePosition;
  // Key translation shared with tests: the key code for a Qt key, 0 when none.
  static UINT VirtualKey(int qtKey);

 protected:
  void closeEvent(QCloseEvent* e) override;
  void resizeEvent(QResizeEvent* e) override;
  void changeEvent(QEvent* e) override;
  void keyPressEvent(QKeyEvent* e) override;
  void keyReleaseEvent(QKeyEvent* e) override;
  void timerEvent(QTimerEvent* e) override;
  void wheelEvent(QWheelEvent* e) override;

  CSurfaceContainer mView;
  CRect mMaxRect;
  bool mTopMost = false;
  bool mTitleBar = false;
  bool mCanMaximise = false;
  bool mSavePlacement = false;
  CNode* mpNode = nullptr;
  uint32_t mSaveFlags = 0;

 private:
  void SavePlacement();
  bool mCreated = false;
  bool mActive = false;
  std::map<UINT, int> mTimers;  // id -> Qt timer id
};
