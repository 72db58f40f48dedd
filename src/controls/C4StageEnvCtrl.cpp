/*
 * Turns eight rates and levels into a polyline and lets the pointer edit them by dragging its
 * corners. mData holds the values and mPoints the derived pixels, so a change to mData is followed
 * by SetPoints before painting or hit testing. A press picks a handle, moves add pixel deltas to
 * the values, and the release ends the drag. Edits leave through SendValueToParent;
 * UpdateFromParameter brings values in without sending them back.
 */
#include "controls/C4StageEnvCtrl.h"

#include <algorithm>
#include <cstdio>

#include "controls/CControlSurface.h"
#include "controls/CSurfaceContainer.h"
#include "controls/CValuePopupWnd.h"

namespace {

// Works on unsigned input, so a negative number converted by the caller wraps to a huge value and
// ends at 100, not 0.
unsigned Clip100(unsigned v) { return std::min(v, 100u); }

}  // namespace

C4StageEnvCtrl::C4StageEnvCtrl(CRect bounds) : CControl(bounds) {
  SetDoPopup(true);
  SetPoints();
}

// Walks the fields of mData as an array beginning at R1. This relies on s4StageData staying eight
// consecutive int32_t in the order of kParamIds.
void C4StageEnvCtrl::ClipValues() {
  int32_t* v = Values();
  for (int i = 0; i < 8; ++i) v[i] = std::clamp<int32_t>(v[i], 0, 100);
}

// Each stage gets at most a fifth of the inner width, so points 1 to 3 stay within three fifths
// and point 4 never comes left of them. With bounds of 108 by 58, w is 100, h is 50 and mXUnit is
// 20; R2 = 50 then moves point 2 right of point 1 by 20 * 50 / 100 = 10 pixels.
void C4StageEnvCtrl::SetPoints() {
  const int w = std::max(mBounds.Width() - 8, 0);
  const int h = std::max(mBounds.Height() - 8, 0);
  mXUnit = w / 5;
  const int xu = mXUnit;
  const s4StageData& d = mData;
  mPoints[0] = CPoint(0, h);
  mPoints[1] = CPoint(xu * d.R1 / 100, h - h * d.L1 / 100);
  mPoints[2] = CPoint(mPoints[1].x + xu * d.R2 / 100, h - h * d.L2 / 100);
  mPoints[3] = CPoint(mPoints[2].x + xu * d.R3 / 100, h - h * d.L3 / 100);
  // Stage 4 is measured back from the right edge, and its start reuses L3, which keeps the line
  // between points 3 and 4 level.
  mPoints[4] = CPoint(w - xu * d.R4 / 100, h - h * d.L3 / 100);
  mPoints[5] = CPoint(w, h - h * d.L4 / 100);
  mPoints[6] = mPoints[5];
  // The 4 pixel shift comes last because the sums above work from the inner area's own origin. It
  // leaves a margin for the handle squares.
  for (CPoint& p : mPoints) p = CPoint(p.x + 4, p.y + 4);
}

void C4StageEnvCtrl::PostInit() {
  std::string text;
  if (!LoadSurfaceString(kColourString, text)) mLineColour = RGB(255, 255, 255);
  else ParseThemeColour(text, mLineColour);
  SetPoints();
}

void C4StageEnvCtrl::OnResourceHandleChange() { PostInit(); }

void C4StageEnvCtrl::SetReference(short level) {
  mReference = level;
  Redraw();
}

// The hit area is a half-open 8 by 8 square: a handle at x = 14 takes x from 10 to 17. Where
// handles overlap, the lowest number wins.
int C4StageEnvCtrl::Hittest(CPoint local) const {
  for (int handle = 1; handle <= 5; ++handle) {
    const CPoint p = mPoints[handle];
    if (local.x >= p.x - 4 && local.x < p.x + 4 && local.y >= p.y - 4 && local.y < p.y + 4) return handle;
  }
  return 0;
}

void C4StageEnvCtrl::DragHitTest(unsigned flags, CPoint local) {
  const int handle = Hittest(local);
  if (handle != mHoverHandle) {
    mHoverHandle = handle;
    Redraw();
  }
  // Handle 5 has a cursor of its own because it moves only vertically. The others change with
  // Shift, which limits their drag to the horizontal.
  if (handle == 5) ChangeCursor(2008);
  else if (handle != 0) ChangeCursor((flags & MK_SHIFT) ? 11012 : 2011);
  else if (CSurfaceContainer* c = GetContainer()) c->SetArrowCursor();
}

void C4StageEnvCtrl::OnLeftClick(UINT, CPoint point) {
  const int handle = Hittest(ParentToLocal(point));
  if (handle == 0) return;
  mDrag = handle;
  // Kept in parent coordinates, as OnMouseMove compares it with the unconverted pointer position.
  mLast = point;
  HideCursor();
}

// One pixel is one unit whatever the control's size. Deltas count from the previous move, not from
// the press, so after pushing past a limit the value answers at once when the pointer turns back.
void C4StageEnvCtrl::OnMouseMove(UINT flags, CPoint point) {
  if (mDrag == 0) {
    DragHitTest(flags, ParentToLocal(point));
    return;
  }
  const int dx = point.x - mLast.x;
  const int dy = mLast.y - point.y;  // upward is positive
  const bool vertical = (flags & MK_SHIFT) == 0;
  s4StageData& d = mData;
  switch (mDrag) {
    case 1:
      d.R1 += dx;
      if (vertical) d.L1 += dy;
      break;
    case 2:
      d.R2 += dx;
      if (vertical) d.L2 += dy;
      break;
    case 3:
      d.R3 += dx;
      if (vertical) d.L3 += dy;
      break;
    case 4:
      // Point 4 hangs from the right edge, so moving it left lengthens the stage: dx = -5 raises
      // R4 by 5. Its vertical movement edits L3, the level it shares with handle 3.
      d.R4 -= dx;
      if (vertical) d.L3 += dy;
      break;
    case 5: d.L4 += dy; break;
  }
  // Clipping comes before the points and the report, so neither sees a value out of range: R1 = 98
  // with dx = 5 gives 103 and is cut to 100.
  ClipValues();
  SetPoints();
  SendValueToParent();
  Redraw();
  ShowValueInPopup();
  mLast = point;
}

void C4StageEnvCtrl::OnLeftButtonUp(CPoint point) {
  // Must run before mDrag is cleared, since mDrag selects the point at which the hidden cursor
  // returns.
  if (mDrag != 0) ShowCursorAt(mPoints[mDrag]);
  DragHitTest(0, ParentToLocal(point));
  mDrag = 0;
  SendValueToParent();
  ShowValueInPopup();
}

void C4StageEnvCtrl::OnMouseLeave() {
  mHoverHandle = 0;
  mDrag = 0;
  CControl::OnMouseLeave();
}

void C4StageEnvCtrl::SendValueToParent() {
  if (!mList.List()) {
    if (mpSurface) mpSurface->OnControlChange(mID, 0);
    return;
  }
  // Rates first, then levels.
  static constexpr int kOrder[8] = {0, 2, 4, 6, 1, 3, 5, 7};
  const int32_t* v = Values();
  // The entries of kOrder index both the values and kParamIds. A parameter the list lacks is
  // skipped and the rest are still written.
  for (int i : kOrder)
    if (CIntParameter* p = mList.Find(kParamIds[i])) p->SetIntValue(static_cast<uint32_t>(v[i]), 1, 1);
}

void C4StageEnvCtrl::UpdateFromParameter() {
  int32_t* v = Values();
  for (int i = 0; i < 8; ++i)
    if (CIntParameter* p = mList.Find(kParamIds[i])) v[i] = static_cast<int32_t>(p->GetValue());
  ClipValues();
  SetPoints();
  Redraw();
}

void C4StageEnvCtrl::ClearParameters() {
  // With the list detached, later edits take the unbound path and go to the surface.
  mList.Attach(nullptr);
  CControl::ClearParameters();
}

void C4StageEnvCtrl::SetValues(unsigned R1, unsigned L1, unsigned R2, unsigned L2, unsigned R3, unsigned L3,
                               unsigned R4, unsigned L4) {
  const unsigned in[8] = {R1, L1, R2, L2, R3, L3, R4, L4};
  int32_t* v = Values();
  for (int i = 0; i < 8; ++i) v[i] = static_cast<int32_t>(Clip100(in[i]));
  // Sent whether or not a list is attached, so an unbound control notifies its surface here too.
  SendValueToParent();
  SetPoints();
  Redraw();
}

void C4StageEnvCtrl::GetValueString(char* out) {
  if (!out) return;
  const s4StageData& d = mData;
  // Each number is padded to three digits, so 7 shows as 007. The caller's buffer must hold
  // kValueTextSize bytes.
  std::snprintf(out, kValueTextSize, "R1:%.3d L1:%.3d\nR2:%.3d L2:%.3d\nR3:%.3d L3:%.3d\nR4:%.3d L4:%.3d", d.R1, d.L1,
                d.R2, d.L2, d.R3, d.L3, d.R4, d.L4);
}

// Any existing popup is deleted first, so a call with open false just closes it, and a repeated
// open builds a new one at the current position. While the container has an edit open, nothing
// changes.
void C4StageEnvCtrl::OpenValuePopup(bool open) {
  if (!GetDoPopup()) return;
  CSurfaceContainer* c = GetContainer();
  if (c && c->IsEditOpen()) return;
  delete mpValuePopup;
  mpValuePopup = nullptr;
  if (!open || !c || !c->IsActive()) return;
  mpValuePopup = new CValuePopupWnd();
  if (!mpValuePopup->Create(c)) {
    delete mpValuePopup;
    mpValuePopup = nullptr;
    return;
  }
  mpValuePopup->SetCentred(true);
  mpValuePopup->SetAutoSize(false);
  const CRect b = GetBounds();
  const CPoint scroll = c->GetDeviceScrollPosition();
  // The popup sits 14 pixels in from each side and 4 below the control. Subtracting the scroll
  // gives viewport coordinates, which mapToGlobal turns into screen ones: left 100 with scroll 20
  // gives 94 before mapping.
  CRect r(b.left + 14 - scroll.x, b.bottom + 4 - scroll.y, b.right - 14 - scroll.x, b.bottom + 58 - scroll.y);
  const QPoint g = c->viewport()->mapToGlobal(QPoint(r.left, r.top));
  r.MoveToXY(g.x(), g.y());
  CValuePopupWnd::ShowRequest request{r, false, true};
  mpValuePopup->Command(CValuePopupWnd::kShow, 0, &request);
  ShowValueInPopup();
}

void C4StageEnvCtrl::OnPaint(CDC* dc) {
  if (!dc) return;
  dc->SaveDC();
  dc->IntersectClipRect(mBounds);
  const CPoint origin = mBounds.TopLeft();
  const int w = std::max(mBounds.Width() - 8, 0);
  const int h = std::max(mBounds.Height() - 8, 0);
  if (mReference != -1) {
    // Same vertical scale as SetPoints, so a reference of 40 lines up with a handle whose level is
    // 40.
    const int y = origin.y + 4 + h - h * mReference / 100;
    dc->Line(CPoint(origin.x + 4, y), CPoint(origin.x + 4 + w, y), kReferenceColour);
  }
  // mPoints are control-local, so the origin is added for each draw. Six points make five
  // segments.
  for (int i = 0; i < 5; ++i) dc->SmoothLine(mPoints[i] + origin, mPoints[i + 1] + origin, mLineColour, 3);
  if (IsHover()) {
    for (int handle = 1; handle <= 5; ++handle) {
      const CPoint p = mPoints[handle] + origin;
      dc->FillSolidRect(CRect(p.x - 2, p.y - 2, p.x + 2, p.y + 2), RGB(255, 255, 255));
      const COLORREF frame = handle == mHoverHandle ? RGB(255, 0, 0) : RGB(0, 0, 0);
      dc->Draw3dRect(CRect(p.x - 3, p.y - 3, p.x + 3, p.y + 3), frame, frame);
    }
  }
  dc->RestoreDC();
}
