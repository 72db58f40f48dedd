/*
 * Turns mouse input into a position from 0.0 to 1.0 and passes the matching output value on
 * through SendValueToParent. A press records the start point and sets mDragging, moves then change
 * mValue through SetInternalVal, and the release brings the cursor back. SetValue works the other
 * way: it places the pointer and refreshes the popup without sending. The variants reuse this path
 * and replace the reset value, the text, the wheel step or, for the tuning pots, where the value
 * is written and read.
 */
#include "controls/CPotControl.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>

#include "controls/CComCtrls.h"
#include "controls/CControlSurface.h"
#include "framework/CIntParameter.h"
#include "controls/CSurfaceContainer.h"
#include "framework/CTuningParameter.h"
#include "controls/ControlRange.h"

namespace {
constexpr double kPi = 3.14159265358979323846;
constexpr UINT kRoundCursor = 2001;
constexpr UINT kLinearCursor = 2002;
// A round drag that would jump this far (across the gap under the dial) is ignored.
constexpr double kMaxRoundJump = 0.8;
// A horizontal linear drag must move this far to step by one unit.
constexpr int kHorizontalDeadZone = 13;
}  // namespace

// Bound to the flag in CComCtrls, so pots and encoders share one drag mode and a write through
// either name changes both.
bool& CPotControl::doRoundControl = CComCtrls::doRoundControl;

CPotControl::CPotControl(CRect bounds, int minimum, int maximum, UINT colourStringId)
    : CControl(bounds), mColourStringId(colourStringId) {
  SetRange(minimum, maximum);
  SetDoPopup(true);
}

void CPotControl::SetRange(int minimum, int maximum) {
  mMinimum = minimum;
  mMaximum = maximum;
  mRange = maximum - minimum;
}

float CPotControl::Unit() const { return static_cast<float>(ctlrange::UnitStep(mMinimum, mMaximum)); }

// Infinite and NaN input is refused before it can reach mValue. The clamp comes after snapping, so
// a target beyond an end is stored as that end. Drags send only on a true result, so a round move
// within one unit, or a pull against an end, sends nothing.
bool CPotControl::SetInternalVal(float value, bool snap) {
  double x = value;
  if (!std::isfinite(x)) return false;
  if (snap) x = ctlrange::SnapPosition(x, mMinimum, mMaximum);
  x = std::clamp(x, 0.0, 1.0);
  const float stored = static_cast<float>(x);
  if (stored == mValue) return false;
  mValue = stored;
  return true;
}

int CPotControl::ValToOutput(float value) const { return ctlrange::PositionToValue(value, mMinimum, mMaximum); }

void CPotControl::SetValue(int value) {
  const float x = static_cast<float>(ctlrange::ValueToPosition(value, mMinimum, mMaximum));
  if (x != mValue) {
    mValue = x;
    Redraw();
  }
  ShowValueInPopup();
}

void CPotControl::DrawIndicator(CDC* dc) {
  if (!dc) return;
  // The dial covers 270 degrees, measured clockwise from the left: position 0 gives -45 degrees
  // (lower left), 0.5 gives 90 (straight up) and 1 gives 225 (lower right). OnMouseMove uses the
  // inverse, so both must change together.
  const double a = mValue * 4.71238898025 - 0.785398163375;
  const CPoint centre(mBounds.left + mBounds.Width() / 2 + 1, mBounds.top + mBounds.Height() / 2);
  const CPoint tip(static_cast<int>(std::lround(centre.x - 11.0 * std::cos(a))),
                   static_cast<int>(std::lround(centre.y - 11.0 * std::sin(a))));
  dc->SaveDC();
  dc->IntersectClipRect(mBounds);
  dc->SmoothLine(centre, tip, mEnabled ? mIndicatorColour : RGB(128, 128, 128), 3);
  dc->RestoreDC();
}

void CPotControl::OnPaint(CDC* dc) { DrawIndicator(dc); }

void CPotControl::PostInit() {
  if (mColourStringId == 0) return;
  std::string text;
  if (!LoadSurfaceString(mColourStringId, text)) return;
  if (text.find("IDC") == std::string::npos) {
    mIndicatorColour = 0;
    return;
  }
  // A malformed colour keeps the one the pot has.
  ParseThemeColour(text, mIndicatorColour);
}

void CPotControl::OnResourceHandleChange() { PostInit(); }

void CPotControl::OnLeftClick(UINT flags, CPoint point) {
  if (mpParameter && (flags & MK_CONTROL)) {
    OpenValueEdit(CRect(mBounds.left - 8, mBounds.bottom, mBounds.right + 8, mBounds.bottom + 18), false);
    // The click ends here: the edit box has the keyboard now.
    if (CSurfaceContainer* c = GetContainer()) c->OnPublicLButtonUp(0, point - c->GetDeviceScrollPosition());
    return;
  }
  // A two-value pot is a switch: a press flips it and no drag begins, so the release leaves the
  // cursor alone.
  if (mRange == 1) {
    mValue = mValue == 0.0f ? 1.0f : 0.0f;
    SendValueToParent(ValToOutput(mValue));
    Redraw();
    return;
  }
  if (mDragging) return;
  mDragStart = point;
  mSavedCursor = ParentToLocal(point);
  mDragging = true;
  if (!doRoundControl) HideCursor();
}

void CPotControl::OnMouseMove(UINT, CPoint point) {
  if (!mDragging) return;
  if (doRoundControl) {
    const CPoint p = ParentToLocal(point);
    const double dx = mBounds.Width() / 2 - p.x;
    const double dy = mBounds.Height() / 2 - p.y;
    const double distance = std::sqrt(dx * dx + dy * dy);
    if (distance == 0.0) return;
    double a = std::acos(std::clamp(dx / distance, -1.0, 1.0));
    // acos gives only 0 to pi, so points below the centre are split at the bottom: the left half
    // becomes negative, the right half runs on past pi.
    if (dy < 0) a = dx >= 0 ? -a : 2 * kPi - a;
    // Adds 45 degrees and divides by 270. Straight up is (90 + 45) / 270 = 0.5; just right of the
    // bottom is about 1.17, which is too far from position 0 to be accepted.
    const double target = (a + 0.785398163375) * 0.15915494309644432 * 1.3333333333333333;
    if (std::fabs(mValue - target) < kMaxRoundJump && SetInternalVal(static_cast<float>(target), true))
      SendValueToParent(ValToOutput(mValue));
  } else {
    if (point == mDragStart) return;
    const int dx = point.x - mDragStart.x;
    const int dy = mDragStart.y - point.y;
    int step = 0;
    if (std::abs(dy) < std::abs(dx)) {
      // mDragStart stays where it is, so small sideways moves add up until they reach the limit.
      if (std::abs(dx) < kHorizontalDeadZone) {
        Redraw();
        return;
      }
      step = dx > 0 ? 1 : -1;
    } else {
      // The step depends on the range, not on the distance moved: a span of 100 gives 3 units for
      // each vertical move, and spans below 64 give 1.
      const int units = std::max(ctlrange::Span(mMinimum, mMaximum) / 32, 1);
      step = dy > 0 ? units : -units;
    }
    // Hold the pointer at the click point; where the window system will not move it, measure
    // the next move from where the pointer is now.
    if (!MoveCursorTo(ParentToLocal(mDragStart))) mDragStart = point;
    if (SetInternalVal(mValue + step * Unit(), false)) SendValueToParent(ValToOutput(mValue));
  }
  Redraw();
}

void CPotControl::OnLeftButtonUp(CPoint) {
  if (mDragging) ShowCursorAt(mSavedCursor);
  mDragging = false;
}

void CPotControl::OnMouseEnter() {
  ChangeCursor(doRoundControl ? kRoundCursor : kLinearCursor);
  CControl::OnMouseEnter();
}

void CPotControl::WheelBy(long long step) {
  const double moved = std::clamp(static_cast<double>(step), -1e6, 1e6) * Unit();
  SetInternalVal(static_cast<float>(mValue + moved), false);
  if (mpParameter) {
    SendValueToParent(ValToOutput(mValue));
    Redraw();
  } else {
    Redraw();
    SendValueToParent(ValToOutput(mValue));
  }
}

// Only whole notches of 120 count: a delta of 240 gives step -2, and one smaller than 120 gives 0,
// which still sends the value.
void CPotControl::OnMouseWheel(UINT, short delta, CPoint) { WheelBy(-(delta / 120)); }

void CPotControl::ResetTo(int value, bool sendWithParameter) {
  if (mpParameter) {
    // The default must be set before the re-read, or the old value would come back.
    // UpdateFromParameter is virtual, so the tuning pots read their own part here.
    mpParameter->SetDefaultValue();
    UpdateFromParameter();
    if (sendWithParameter) SendValueToParent(ValToOutput(mValue));
    return;
  }
  SetValue(value);
  SendValueToParent(ValToOutput(mValue));
}

void CPotControl::OnRightClick(UINT, CPoint) { ResetTo(0, true); }

bool CPotControl::FormatValue(int output, char* text) {
  std::snprintf(text, kValueTextSize, "%d", output);
  return true;
}

void CPotControl::GetValueString(char* out) {
  char text[kValueTextSize] = {};
  if (mpParameter) {
    char buf[CIntParameter::kDisplaySize + 1] = {};
    mpParameter->GetDisplayCharBuf(buf);
    SetValueText(buf);
  } else if (FormatValue(ValToOutput(mValue), text)) {
    SetValueText(text);
  }
  if (out) std::snprintf(out, kValueTextSize, "%s", mValueText);
}

void CPotControl::Enable(bool enable) {
  mEnabled = enable;
  mValue = 0.5f;
  Redraw();
}

// Null both without a parameter and with one of another kind; the tuning pots then fall back to
// the plain pot's path.
CTuningParameter* CPotControl::Tuning() const { return dynamic_cast<CTuningParameter*>(mpParameter); }

bool CPotControl::SendTuningPart(int value, bool fine) {
  CTuningParameter* tuning = Tuning();
  if (!tuning) return false;
  // The parts are stored as signed char, so without the limit 200 would wrap to -56 instead of
  // stopping at 127. The surface and mLastValue still get the unlimited value.
  const int part = std::clamp(value, -128, 127);
  if (fine) tuning->SetFineTune(static_cast<signed char>(part));
  else tuning->SetSemiTune(static_cast<signed char>(part));
  ShowValueInPopup();
  if (fine && mpSurface) mpSurface->OnControlChange(mID, value);
  mLastValue = value;
  return true;
}

bool CPotControl::ReadTuningPart(bool fine) {
  CTuningParameter* tuning = Tuning();
  if (!tuning) return false;
  SetValue(fine ? tuning->GetFineTune() : tuning->GetSemiTune());
  Redraw();
  return true;
}

// ---- Variants ----

void CPanControl::OnRightClick(UINT, CPoint) { ResetTo(64, false); }

bool CPanControl::FormatValue(int v, char* text) {
  if (v == 64) std::snprintf(text, kValueTextSize, "MID");
  else if (v < 64) std::snprintf(text, kValueTextSize, "L%d", 64 - v);
  else std::snprintf(text, kValueTextSize, "R%d", v - 64);
  return true;
}

void CFineTuneControl::OnRightClick(UINT, CPoint) { ResetTo(50, false); }

// The tuning gets the pot's own value, so the centre is written as 50 although the text shows 0.
void CFineTuneControl::SendValueToParent(int value) {
  if (!SendTuningPart(value, true)) CPotControl::SendValueToParent(value);
}

void CFineTuneControl::UpdateFromParameter() {
  if (!ReadTuningPart(true)) CPotControl::UpdateFromParameter();
}

bool CFineTuneControl::FormatValue(int v, char* text) {
  std::snprintf(text, kValueTextSize, "%d", v - 50);
  return true;
}

void CTransposeControl::OnRightClick(UINT, CPoint) { ResetTo(36, false); }

void CTransposeControl::SendValueToParent(int value) {
  if (!SendTuningPart(value, false)) CPotControl::SendValueToParent(value);
}

void CTransposeControl::UpdateFromParameter() {
  if (!ReadTuningPart(false)) CPotControl::UpdateFromParameter();
}

bool CTransposeControl::FormatValue(int v, char* text) {
  std::snprintf(text, kValueTextSize, "%d", v - 36);
  return true;
}

bool CAttenControl::FormatValue(int v, char* text) {
  if (v < 0 || v > 5) return false;
  std::snprintf(text, kValueTextSize, "%ddB", v * 6);
  return true;
}

void CKeygroupLevControl::OnRightClick(UINT, CPoint) { ResetTo(5, false); }

// Value 5, the one a right click sets, reads "0dB"; 0 reads "-30dB" and 10 reads "30dB".
bool CKeygroupLevControl::FormatValue(int v, char* text) {
  if (v < 0 || v > 10) return false;
  std::snprintf(text, kValueTextSize, "%ddB", (v - 5) * 6);
  return true;
}

CParamPotControl::CParamPotControl(CRect bounds, int minimum, int maximum, UINT colourStringId)
    : CPotControl(bounds, minimum, maximum, colourStringId) {
  SetDoPopup(false);
}

void CParamPotControl::OnMouseWheel(UINT, short delta, CPoint) {
  const long long n = delta / 120;
  long long step = -n;
  if (ctlrange::Span(mMinimum, mMaximum) >= 100) {
    // One notch moves one unit, two notches sixteen.
    const long long fourth = n * n * n * n;
    // An even power loses the sign, so it is put back here in the wheel's reversed sense: three
    // notches give -81, minus three give 81. The product needs long long, since the largest deltas
    // would overflow 32 bits.
    step = n > 0 ? -fourth : fourth;
  }
  WheelBy(step);
}
