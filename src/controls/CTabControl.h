#pragma once
// A horizontal strip of numbered tabs with a scroll button at each end: the program editors
// pick a keygroup with it (one tab per keygroup) and start dragging a keygroup out of the
// editor from it. Selecting a tab reports its index (0-based); leaving the small square
// around a tab click with the button down reports -1 (the editor then drags GetDragIndex()).
#include "controls/CControl.h"

class CDIB;

class CTabControl : public CControl {
 public:
  static constexpr int kMaxTabs = 128;
  static constexpr UINT kScrollTimer = 4002;
  static constexpr UINT kStripBitmap = 13570;
  // PointToTab answers these for the scroll buttons.
  static constexpr short kLeftButton = -1;
  static constexpr short kRightButton = -2;

  explicit CTabControl(CRect bounds);
  ~CTabControl() override;

  void OnPaint(CDC* dc) override;
  void OnTimer(UINT id) override;
  void PostInit() override;
  void OnLeftClick(UINT flags, CPoint point) override;
  void OnLeftDblClick(UINT flags, CPoint point) override;
  void OnLeftButtonUp(CPoint point) override;
  void OnMouseMove(UINT flags, CPoint point) override;
  bool WantsRightClick() override;
  void SendValueToParent(int value) override;
  void OnResourceHandleChange() override;
  // The tab under a point (view coordinates), -1 and -2 for the scroll buttons; the answer
  // may lie beyond the last tab.
  virtual short PointToTab(CPoint point);

  // Selects tab `pos` (nothing for a position outside the tabs), optionally alone, scrolls it
  // into sight, and with `notify` reports it.
  void SelectTab(short pos, bool clearOthers, bool notify);
  // One step left (-1) or right (-2); a page with Shift held.
  void Scroll(short direction);
  void OnDragOver(CPoint point);
  void SetNumTabs(unsigned short count);
  void SetEditAll(bool all);
  unsigned short GetDragIndex() const { return mDragIndex; }
  void SetTabWidth(unsigned char width);
  void SetNumTabsInCtrl(unsigned char count);

  short GetFirstVisible() const { return mFirst; }
  unsigned short GetNumTabs() const { return mNumTabs; }
  bool IsSelected(int tab) const { return tab >= 0 && tab < kMaxTabs && mSelected[tab]; }
  short GetScrollState() const { return mScrollState; }
  short GetDragOverTab() const { return mDragOver; }
  bool IsDragArmed() const { return mDragArmed; }
  CDIB* GetStrip() const { return mpStrip; }

 protected:
  struct Look {
    int slotLeft;  // x of the first slot, as PointToTab counts it
    int leftW, leftX, leftHeldX;
    int rightW, rightX, rightHeldX;
    int selectedX;       // the selected slot's picture
    bool selectedLower;  // the selected slot shows one pixel lower
    bool zeroBased;
    CFont* selectedFont;
    CPoint selectedInset, plainInset;
  };
  void PaintStrip(CDC* dc, const Look& look);
  short TabAt(CPoint point, int slotLeft, int rightLimit) const;
  void ReleaseStrip();
  void StopScrolling();

  CDIB* mpStrip = nullptr;
  short mFirst = 0;
  unsigned short mNumTabs = 48;
  bool mSelected[kMaxTabs] = {};
  bool mEditAll = false;
  short mScrollState = 0;
  bool mPage = false;
  bool mDragArmed = false;
  CRect mDragRect;
  short mDragOver = -1;
  unsigned short mDragIndex = 0;
  unsigned char mTabWidth = 28;
  unsigned char mVisibleTabs = 26;
  unsigned char mMaxFirst = 74;
};
