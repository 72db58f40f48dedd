/*
 * Maps a meter reading to a level of 0 to 8 and draws that many segments of a lit picture over a
 * background picture. SetValue gets its target from LevelOf and walks mLevel towards it, and
 * OnPaint draws whatever level it finds. PostInit takes both pictures from the bitmap manager and
 * first releases those held, so it may run again.
 */
#include "controls/CLEDCtrl.h"

#include "controls/CBitmapManager.h"
#include "controls/CComCtrls.h"
#include "controls/CDIB.h"
#include "controls/CSurfaceContainer.h"

const int32_t CLEDCtrl::scaleTable[16] = {1, 1, 2, 2, 3, 3, 4, 4, 4, 4, 5, 5, 6, 6, 7, 8};

CLEDCtrl::CLEDCtrl(CRect bounds) : CControl(bounds) { SetDoPopup(false); }

CLEDCtrl::~CLEDCtrl() { ReleaseBitmaps(); }

void CLEDCtrl::ReleaseBitmaps() {
  CBitmapManager* bm = CComCtrls::GetBitmapManager();
  if (mpLit) bm->DeleteBitmap(mpLit);
  if (mpBack) bm->DeleteBitmap(mpBack);
  mpLit = mpBack = nullptr;
}

void CLEDCtrl::PostInit() {
  ReleaseBitmaps();
  if (!mpSurface || !GetContainer()) return;
  CBitmapManager* bm = CComCtrls::GetBitmapManager();
  mpLit = bm->CreateBitmap(kLitBitmap, GetResourceHandle(), false);
  mpBack = bm->CreateBitmap(kBackBitmap, GetResourceHandle(), false);
}

void CLEDCtrl::OnResourceHandleChange() {
  ReleaseBitmaps();
  PostInit();
}

short CLEDCtrl::LevelOf(int value) {
  // Meter readings come from the unit: only 1 to 16 index the table.
  if (value <= 0) return 0;
  if (value > 16) return kMaxLevel;
  // A reading of 5 uses entry 4 of the table and gives level 3.
  return static_cast<short>(scaleTable[value - 1]);
}

void CLEDCtrl::SetValue(int value) {
  const short target = LevelOf(value);
  // Going from level 2 to 5 asks for three redraws; a reading with the same level asks for none.
  while (mLevel != target) {
    mLevel = static_cast<short>(mLevel < target ? mLevel + 1 : mLevel - 1);
    Redraw();
  }
}

void CLEDCtrl::OnPaint(CDC* dc) {
  if (!dc) return;
  if (mpBack) mpBack->Draw(dc, mBounds.left, mBounds.top, 0, 0, mBounds.Width(), mBounds.Height());
  if (mLevel <= 0 || !mpLit) return;
  const int level = mLevel > kMaxLevel ? kMaxLevel : mLevel;
  // The slice ends at row 26 of the picture whatever the level: level 1 takes 4 rows from row 22,
  // level 8 takes 25 rows from row 1.
  mpLit->Draw(dc, mBounds.left, mBounds.bottom - 3 * level, 0, 25 - 3 * level, mBounds.Width(), 3 * level + 1);
}
