/*
 * Draws a waveform picture over two lines whose places follow the shift and the phase. The setters
 * store a value and ask for a redraw, and SetShift and SetPhase refresh the popup text too. The
 * picture is a use held from the bitmap manager, which SetWaveform exchanges and the destructor
 * gives back.
 */
#include "controls/CLFOWaveForm.h"

#include <algorithm>
#include <cstdio>

#include "controls/CBitmapManager.h"
#include "controls/CComCtrls.h"
#include "controls/CDIB.h"
#include "controls/CSurfaceContainer.h"

CLFOWaveForm::CLFOWaveForm(CRect bounds) : CControl(bounds) { SetDoPopup(true); }

CLFOWaveForm::~CLFOWaveForm() { ReleasePicture(); }

void CLFOWaveForm::ReleasePicture() {
  // Released by the picture itself, not by (id, module): the view's module may have changed
  // since the picture was taken.
  if (mpPicture) CComCtrls::GetBitmapManager()->DeleteBitmap(mpPicture);
  mpPicture = nullptr;
}

void CLFOWaveForm::SetShift(unsigned char shift) {
  // The byte is read as signed: 246 means a shift of -10.
  mShift = static_cast<signed char>(shift);
  ShowValueInPopup();
  Redraw();
}

void CLFOWaveForm::SetPhase(unsigned short phase) {
  mPhase = phase;
  ShowValueInPopup();
  Redraw();
}

void CLFOWaveForm::SetWaveform(unsigned bitmapId) {
  CSurfaceContainer* c = GetContainer();
  if (!c) return;
  // Released after the container test, so a call without a container leaves the present picture
  // and id alone.
  ReleasePicture();
  mBitmapID = bitmapId;
  mpPicture = CComCtrls::GetBitmapManager()->CreateBitmap(bitmapId, c->GetResourceHandle(), false);
  Redraw();
}

void CLFOWaveForm::OnPaint(CDC* dc) {
  if (!dc) return;
  dc->SaveDC();
  // Lines of values outside the usual ranges stay inside the control.
  dc->IntersectClipRect(mBounds);
  // Starts from the middle of the control and moves up one pixel for 5 units of shift: 50 lies 10
  // pixels above the middle, -50 lies 10 below, and -4 to 4 stay on it.
  const int y = mBounds.bottom + (mBounds.top - mBounds.bottom) / 2 - mShift / 5;
  dc->Line(CPoint(mBounds.left + 2, y), CPoint(mBounds.right - 1, y), kLineColour);
  // Phase 0 stands at left + 6 and phase 360 at left + 51; larger phases are held at 360.
  const int x = mBounds.left + 6 + std::min<int>(mPhase, 360) / 8;
  dc->Line(CPoint(x, mBounds.top + 2), CPoint(x, mBounds.bottom - 2), kLineColour);
  if (mpPicture) mpPicture->Draw(dc, mBounds.left + 7, mBounds.top + 6, 0, 0, kPictureWidth, kPictureHeight);
  dc->RestoreDC();
}

void CLFOWaveForm::GetValueString(char* out) {
  if (out)
    std::snprintf(out, kValueTextSize, "shift: %d phase: %d", static_cast<int>(mShift), static_cast<int>(mPhase));
}
