/*
 * Turns the pointer's angle, its movement or the wheel into signed steps and sends them to the
 * surface at once, keeping just enough state to draw the right frame. A press on the dial starts a
 * drag, moves send steps and the release ends it. Round mode and the wheel keep mPosition within 0
 * to 59, while linear steps hold it to 0 to 5. mFrame runs against the position, and nothing is
 * painted until PostInit has obtained the strip.
 */
#include "controls/CRotaryEncoder.h"

#include <cmath>
#include <cstdlib>

#include "controls/CBitmapManager.h"
#include "controls/CComCtrls.h"
#include "controls/CControlSurface.h"
#include "controls/CDIB.h"
#include "controls/CPotControl.h"
#include "controls/CSurfaceContainer.h"

namespace {
constexpr double kTwoPi = 6.28318530717958647692;
constexpr int kDeadRadius = 20;
// The % operator keeps the sign of a negative value, so n is added before the second remainder: -1
// with 60 gives 59.
int Wrap(int v, int n) { return ((v % n) + n) % n; }
}  // namespace

CRotaryEncoder::CRotaryEncoder(CRect bounds, UINT bitmapId) : CControl(bounds), mBitmapId(bitmapId) {}

CRotaryEncoder::~CRotaryEncoder() { Release(); }

void CRotaryEncoder::Release() {
  if (mpDib) CComCtrls::GetBitmapManager()->DeleteBitmap(mpDib);
  mpDib = nullptr;
}

void CRotaryEncoder::PostInit() {
  // This also runs when the resource handle changes, so the earlier bitmap goes back to the
  // manager first.
  Release();
  CSurfaceContainer* c = GetContainer();
  if (!mpSurface || !c) return;
  mpDib = CComCtrls::GetBitmapManager()->CreateBitmap(mBitmapId, GetResourceHandle(), false);
  c->ClaimMouseWheel(this);
}

void CRotaryEncoder::OnResourceHandleChange() { PostInit(); }

void CRotaryEncoder::OnPaint(CDC* dc) {
  if (!dc || !mpDib) return;
  mpDib->Draw(dc, mBounds.left, mBounds.top, mFrame * mBounds.Width(), 0, mBounds.Width(), mBounds.Height());
}

double CRotaryEncoder::PointsToAngle(CPoint from, CPoint to) {
  const double dx = from.x - to.x, dy = from.y - to.y;
  const double d = std::sqrt(dx * dx + dy * dy);
  if (d == 0.0) return 0.0;
  double a = std::acos(std::clamp(dx / d, -1.0, 1.0));
  if (dy < 0) a = kTwoPi - a;
  return a;
}

int CRotaryEncoder::PointToClick(CPoint point) {
  const CPoint p = ParentToLocal(point);
  const CPoint centre(mBounds.Width() / 2, mBounds.Height() / 2 - 2);
  const double dx = centre.x - p.x, dy = centre.y - p.y;
  if (std::sqrt(dx * dx + dy * dy) <= kDeadRadius) return -1;
  const int pos = static_cast<int>(PointsToAngle(centre, p) / kTwoPi * kPositions);
  // Straight up is a quarter turn, position 15. The clamp catches an angle that rounds to a full
  // turn, which would give 60.
  return std::clamp(pos, 0, kPositions - 1);
}

bool CRotaryEncoder::IsClickOnDial(CPoint point) {
  const CPoint p = ParentToLocal(point);
  const double r = mBounds.Width() / 2;
  const double dx = p.x - mBounds.Width() / 2, dy = p.y - (mBounds.Height() / 2 - 2);
  return dx * dx + dy * dy < r * r;
}

bool CRotaryEncoder::HitTest(CPoint point) { return IsClickOnDial(point); }

void CRotaryEncoder::OnLeftClick(UINT, CPoint point) {
  if (!IsClickOnDial(point)) return;
  mResync = false;
  mPosition = PointToClick(point);
  if (mPosition < 0) {
    // A click near the centre: the first move out of it sets the position.
    mPosition = 0;
    mResync = true;
  }
  mDragStart = point;
  mSavedCursor = ParentToLocal(point);
  mDragging = true;
  if (!CPotControl::doRoundControl) HideCursor();
}

void CRotaryEncoder::OnMouseMove(UINT, CPoint point) {
  if (!mDragging) return;
  if (CPotControl::doRoundControl) {
    const int p = PointToClick(point);
    if (p < 0) {
      mResync = true;
      return;
    }
    if (mResync) {
      // Taking the new position before the step is measured makes that step 0, so coming out of
      // the centre sends nothing.
      mPosition = p;
      mResync = false;
    }
    const int old = mPosition;
    mPosition = p;
    // The picture repeats every six positions, ten times round the dial: position 0 shows frame 5,
    // position 1 frame 4 and position 6 frame 5 again.
    const int frame = kFrames - 1 - p % kFrames;
    if (frame != mFrame) {
      mFrame = frame;
      Redraw();
    }
    // The short way round: passing the left edge of the dial is one step, not 59.
    int step = p - old;
    if (step > kPositions / 2) step -= kPositions;
    else if (step < -kPositions / 2) step += kPositions;
    if (step != 0) SendValueToParent(step);
    return;
  }
  const int dx = point.x - mDragStart.x;
  const int dy = mDragStart.y - point.y;
  int step = 0;
  if (std::abs(dx) > std::abs(dy)) {
    if (std::abs(dx) <= 12) return;
    step = dx > 0 ? 1 : -1;
  } else {
    if (dy == 0) return;
    step = dy > 0 ? 2 : -2;
  }
  if (!MoveCursorTo(ParentToLocal(mDragStart))) mDragStart = point;
  mPosition += step;
  // Past either end the position goes to the opposite end, not to a remainder: 5 plus 2 gives 0.
  // This keeps mFrame within the strip.
  if (mPosition < 0) mPosition = kFrames - 1;
  else if (mPosition >= kFrames) mPosition = 0;
  mFrame = kFrames - 1 - mPosition;
  SendValueToParent(step);
  Redraw();
}

void CRotaryEncoder::OnLeftButtonUp(CPoint) {
  if (mDragging) ShowCursorAt(mSavedCursor);
  mDragging = false;
}

void CRotaryEncoder::OnMouseEnter() { ChangeCursor(CPotControl::doRoundControl ? 2001 : 2002); }

void CRotaryEncoder::OnMouseWheel(UINT, short delta, CPoint) {
  // One wheel event sends at most eight steps, each as its own 1 or -1 and not as a sum.
  const int n = std::clamp(-(delta / 120), -8, 8);
  if (n == 0) return;
  const int dir = n > 0 ? 1 : -1;
  for (int i = 0; i < std::abs(n); ++i) {
    mPosition = Wrap(mPosition + dir, kPositions);
    const int frame = Wrap(mFrame - dir, kFrames);
    if (frame != mFrame) {
      mFrame = frame;
      Redraw();
    }
    SendValueToParent(dir);
  }
  Redraw();
}

void CRotaryEncoder::SendValueToParent(int step) {
  if (mpSurface) mpSurface->OnControlChange(mID, step);
  ShowValueInPopup();
}
