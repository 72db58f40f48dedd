#pragma once
// The top-level window of one editor: one per edited node, listed in the editor list and
// holding one surface view that fills it. Editors derive from it, create it with CreateWnd,
// fill it in CreateSurfaces and react to keys, clicks, drops, commands and timers through the
// virtual operations below. Closing an editor only hides it; its placement is kept in the
// profile under the device's name (entry: the node's name and " WP", or the window's own
// entry when several windows edit one node, such as a device's front panel and meters).
//
// Every window opens fully on a screen: a stored placement off every screen or larger than the
// screen is brought back, and a window without one opens on the main window's screen beside
// the main window (right of it, else below it, else where it covers least of it), never hiding
// most of the title bar of an editor already open.
#include <QMargins>
#include <QPoint>
#include <QRect>
#include <QWidget>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "controls/CSurfaceContainer.h"
#include "controls/ControlTypes.h"

class CNode;
class CControlSurface;
class QScreen;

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
  // `node` took another name on its unit (NodeRenamed): a name the editor shows inside its
  // window follows. Only what is shown changes; nothing is asked of the unit.
  virtual void OnNodeRenamed(const CNode* node);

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
  // A window that shares its node with another editor window keeps its placement under an
  // entry of its own (set before the window is created).
  void SetPlacementEntry(std::string entry) { mPlacementEntry = std::move(entry); }

  // Placement on the desktop, in screen coordinates of the window's inside (client).
  // How a screen's coordinates become its device pixels: the screen's scale factor and its top
  // left, which is the same in both (a desktop that draws the program larger maps a coordinate
  // v to origin + (v - origin) * factor, rounded).
  struct ScreenScale {
    qreal factor = 1;
    QPoint origin;
  };
  static ScreenScale ScaleOf(const QScreen* screen);
  // A rectangle brought fully onto `area` with the frame around it: no larger than the area
  // allows, moved in from any edge it crosses. On a screen of `scale` the window and its frame
  // lie wholly on the area's device pixels too, whichever way the desktop rounds its edges.
  static QRect FitInto(QRect client, const QMargins& frame, const QRect& area, const ScreenScale& scale);
  static QRect FitInto(QRect client, const QMargins& frame, const QRect& area) {
    return FitInto(client, frame, area, ScreenScale());
  }
  // Where a window that has no placement kept opens, whole on `area`. Its first place: in the
  // room right of the main window (`main`, its frame; empty when there is none) when it fits
  // there whole, level with the main window's top; else in the room below it, level with its
  // left edge; else where it covers least of the main window (of places that cover as much,
  // the one nearer the main window's right and bottom: over its list, not its menus, toolbar
  // and tree). Where it would cover the title bar of the main window or of an open window
  // (`titleBars`), it steps down and right past it as long as it stays whole in its room;
  // after that it takes the place of its room, then of the whole area, that leaves every title
  // bar in sight, covering least of the main window and nearest its first place (when there
  // is none, the place that hides least).
  static QRect OpeningPlace(QSize client, const QMargins& frame, const QRect& area, const QRect& main,
                            const std::vector<QRect>& titleBars);
  // The strip along the window's top that shows its title (screen coordinates): the window
  // manager's title bar; before the window is framed, where a frame like `typical` would put
  // it; for a window without a frame, a strip along its own top.
  QRect TitleBar(const QMargins& typical) const;
  // The screen area and frame size that new windows are placed by: the main window's screen
  // and frame (the primary screen and a typical frame without a main window).
  static QRect MainScreenArea(QMargins* frame = nullptr);
  // A rectangle given in screen coordinates brought onto the screen that holds most of it
  // (the main window's screen when none does).
  static QRect FitOnScreens(const QRect& client, const QMargins& frame);

  // Frame timers: each tick runs DoTimer (the id is not passed).
  void SetTimer(UINT id, UINT milliseconds);
  void KillTimer(UINT id);

  // The window's own switch that keeps its placement even when the library-wide one is off.
  void SetSavePlacement(bool save) { mSavePlacement = save; }
  bool GetSavePlacement() const { return mSavePlacement; }
  uint32_t GetSaveFlags() const { return mSaveFlags; }
  void SetSaveFlags(uint32_t flags) { mSaveFlags = flags; }

  // A device took a new name (its unit reported another one): every open editor of the device
  // shows it in its title ("Bass [old]" becomes "Bass [new]", "old   Meters" "new   Meters").
  static void DeviceRenamed(const CNode* device, const std::string& oldName, const std::string& newName);
  // An item took another name on its unit (the unit listed it so): every open editor of the item
  // shows it in its title ("Bass [unit]" becomes "Bass 2 [unit]"), as a rename made here does,
  // and every listed editor hears of it (OnNodeRenamed) for the names it shows inside.
  static void NodeRenamed(const CNode* node, const std::string& oldName, const std::string& newName);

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
  bool ReadPlacement(CNode* node, WINDOWPLACEMENT& wp) const;
  // Visits every editor the editor list holds.
  static void ForEachListed(const std::function<void(CContainerFrame&)>& visit);
  // Puts `newName` in place of `oldName` where the title starts with it as a whole word.
  static bool ReplaceLeadingName(std::string& title, const std::string& oldName, const std::string& newName);
  void PlaceWithoutPlacement(QSize size);
  std::string mPlacementEntry;
  bool mCreated = false;
  bool mActive = false;
  std::map<UINT, int> mTimers;  // id -> Qt timer id
};
