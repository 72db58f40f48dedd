#pragma once
// The game hidden in the front panel: a snake on a 48 by 48 field of 4-pixel cells, moved by
// the window's timer and steered by the arrow keys. It sends nothing to the unit.
#include <array>
#include <cstdint>
#include <functional>
#include <string>

#include "editors/CPanelGadget.h"

namespace VELMO_NS {

class CSnakeGame : public CPanelGadget {
 public:
  static constexpr int kField = 48;
  static constexpr int kCell = 4;
  static constexpr COLORREF kFieldColour = 0x7BBD94;
  enum Direction { kUp = 1, kDown = 2, kRight = 3, kLeft = 4 };
  struct Cell {
    uint8_t x = 0, y = 0;
    bool operator==(const Cell&) const = default;
  };
  // Where random numbers come from (the C library's rand when not given).
  using Random = std::function<int()>;

  CSnakeGame(CRect bounds, CK34FrontPanelFrame* owner, Random random = {});

  void NewGame();
  void Step() override;
  void OnKey(UINT virtualKey) override;
  void Draw(CDC* dc) override;
  // Repaints the field and the status line below it now.
  void Invalidate();
  // The status line under the field.
  std::string StatusText() const;

  int GetDirection() const { return mDirection; }
  int GetScore() const { return mScore; }
  int GetLevel() const { return mLevel; }
  bool IsPaused() const { return mPaused; }
  bool IsOver() const { return mOver; }
  int GetFoodX() const { return mFoodX; }
  int GetFoodY() const { return mFoodY; }
  uint8_t GetHead() const { return mHead; }
  uint8_t GetTail() const { return mTail; }
  Cell CellAt(uint8_t index) const { return mCells[index]; }
  // Cells from the tail up to the head (the head itself is not drawn).
  int Length() const { return static_cast<uint8_t>(mHead - mTail); }

 private:
  int Rand();
  void PlaceFood();

  Random mRandom;
  int mDirection = kRight;
  std::array<Cell, 256> mCells{};
  uint8_t mHead = 0, mTail = 0;
  int mFoodX = -1, mFoodY = -1;
  int mScore = 0;
  int mLevel = 3;
  int mStepCounter = 0;
  bool mPaused = false;
  bool mOver = true;
};

}  // namespace VELMO_NS
