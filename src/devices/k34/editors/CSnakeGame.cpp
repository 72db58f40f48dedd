/*
 * Plays a snake game on the front panel: Step moves the snake once enough calls have gone by,
 * OnKey changes direction, level or pause, and Draw paints the result. The body is the run of
 * entries from mTail up to mHead in a ring, so a move writes one new head and drops one tail cell
 * instead of shifting the rest. A new object starts in the game-over state, so Step does nothing
 * until NewGame has run, either called directly or through 'P' in OnKey.
 */
#include "editors/CSnakeGame.h"

#include <QApplication>
#include <cstdio>
#include <cstdlib>

#include "controls/CComCtrls.h"
#include "controls/CFontManager.h"
#include "editors/CK34FrontPanelFrame.h"
#include "controls/CSurfaceContainer.h"
#include "platform/DrawContext.h"

namespace VELMO_NS {

CSnakeGame::CSnakeGame(CRect bounds, CK34FrontPanelFrame* owner, Random random)
    : CPanelGadget(bounds, owner), mRandom(std::move(random)) {}

int CSnakeGame::Rand() {
  const int r = mRandom ? mRandom() : std::rand();
  return r < 0 ? -r : r;
}

void CSnakeGame::PlaceFood() {
  mFoodY = Rand() % kField;
  mFoodX = Rand() % kField;
}

void CSnakeGame::NewGame() {
  mCells.fill(Cell{});
  mTail = 0;
  mHead = 7;
  const int y0 = Rand() % kField;
  // Left half only: x0 is at most 23, so the eight cells end at column 30 or before and the snake,
  // which starts to the right, has room ahead.
  const int x0 = Rand() % (kField / 2);
  for (int i = 0; i < 8; ++i)
    mCells[static_cast<size_t>(i)] = Cell{static_cast<uint8_t>(x0 + i), static_cast<uint8_t>(y0)};
  PlaceFood();
  mScore = 0;
  mPaused = false;
  mOver = false;
  mDirection = kRight;
}

void CSnakeGame::Step() {
  if (mPaused || mOver) return;
  // A higher level waits for fewer calls: level 1 moves on every sixth, level 3 on every fourth,
  // levels 6 and 7 on each one.
  if (++mStepCounter < 7 - mLevel) return;
  mStepCounter = 0;
  const Cell from = mCells[mHead];
  Cell to = from;
  switch (mDirection) {
    case kUp: to.y = static_cast<uint8_t>(from.y - 1); break;
    case kDown: to.y = static_cast<uint8_t>(from.y + 1); break;
    case kRight: to.x = static_cast<uint8_t>(from.x + 1); break;
    default: to.x = static_cast<uint8_t>(from.x - 1); break;
  }
  ++mHead;  // the ring of 256 cells wraps by itself
  mCells[mHead] = to;
  if (to.x == mFoodX && to.y == mFoodY) {
    mScore += mLevel;
    QApplication::beep();
    PlaceFood();  // the tail stays: the snake grows by one cell
  } else {
    ++mTail;
  }
  // A step off the top or left edge has wrapped from 0 to 255, so the upper bound alone catches
  // all four edges.
  if (to.x >= kField || to.y >= kField) {
    mOver = true;
    mPaused = true;
    // Food at -1 is skipped by Draw, and equal ring ends make an empty body, so a lost game shows
    // a bare field.
    mFoodX = mFoodY = -1;
    mHead = mTail = 0;
  }
  Invalidate();
}

void CSnakeGame::OnKey(UINT key) {
  if (mOver && key == 'P') {
    NewGame();
    return;
  }
  // Keys other than space go on to the switch, so an arrow can resume and turn at once.
  if (mPaused) {
    mPaused = false;
    if (key == VK_SPACE) return;  // used up by resuming
  }
  // Only a turn across the current axis counts: moving right, a press of left is ignored.
  const bool vertical = mDirection == kUp || mDirection == kDown;
  switch (key) {
    case VK_SPACE:
      mPaused = true;
      Invalidate();
      break;
    case VK_LEFT:
      if (vertical) mDirection = kLeft;
      break;
    case VK_RIGHT:
      if (vertical) mDirection = kRight;
      break;
    case VK_UP:
      if (!vertical) mDirection = kUp;
      break;
    case VK_DOWN:
      if (!vertical) mDirection = kDown;
      break;
    default:
      if (key >= '1' && key <= '7') mLevel = static_cast<int>(key - '0');
      break;
  }
}

std::string CSnakeGame::StatusText() const {
  char text[64];
  // Tested before mPaused, because Step sets both flags when the game is lost.
  if (mOver) std::snprintf(text, sizeof text, "score = %d - press p to play", mScore);
  else if (mPaused) std::snprintf(text, sizeof text, "paused - press any key");
  else std::snprintf(text, sizeof text, "score = %d level %d", mScore, mLevel);
  return text;
}

void CSnakeGame::Draw(CDC* dc) {
  if (!dc) return;
  dc->FillSolidRect(mBounds, kFieldColour);
  dc->Draw3dRect(mBounds, 0xFFFFFF, 0xFFFFFF);
  // The index must be uint8_t to wrap as the ring does: from tail 250 to head 3 it runs 250 to
  // 255, then 0 to 2.
  for (uint8_t i = mTail; i != mHead; ++i) {
    const Cell c = mCells[i];
    if (c.x < kField && c.y < kField)
      dc->FillSolidRect(mBounds.left + kCell * c.x, mBounds.top + kCell * c.y, kCell, kCell, 0x000000);
  }
  if (mFoodX != -1)
    dc->FillSolidRect(mBounds.left + kCell * mFoodX, mBounds.top + kCell * mFoodY, kCell, kCell, 0x000000);
  if (mpOwner) {
    const CRect band(mBounds.left, mBounds.bottom, mBounds.right, mBounds.bottom + 16);
    mpOwner->GetView()->DrawLabel(dc, band, StatusText(), CComCtrls::GetFontManager()->GetBigArial(), 0, kFieldColour,
                                  0, 0, false, false);
  }
}

void CSnakeGame::Invalidate() {
  if (!mpOwner) return;
  CRect r = mBounds;
  // Draw puts the status line in the 16 pixels below the field, so they must be repainted too.
  r.bottom += 16;
  mpOwner->GetView()->RedrawRect(r);
}

}  // namespace VELMO_NS
