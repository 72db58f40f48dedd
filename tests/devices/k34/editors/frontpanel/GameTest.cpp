// The panel game's steps with an injected random source: start, cadence by level, turning,
// eating, the border, pausing and the status line.
#include <deque>

#include "editors/CSnakeGame.h"
#include "PanelFixture.h"

namespace k34panel {
namespace {

using k34::CSnakeGame;

class K34Game : public ::testing::Test {
 protected:
  // Random numbers: y0, x0, food y, food x, then further food places.
  CSnakeGame& Start(std::deque<int> randoms) {
    numbers = std::move(randoms);
    game = std::make_unique<CSnakeGame>(CRect(110, 60, 302, 252), nullptr, [this] {
      if (numbers.empty()) return 0;
      const int n = numbers.front();
      numbers.pop_front();
      return n;
    });
    game->OnKey('P');
    return *game;
  }
  // Ticks until the snake moved once (at most 6); answers the ticks taken.
  int MoveOnce() {
    const uint8_t head = game->GetHead();
    int ticks = 0;
    while (game->GetHead() == head && !game->IsOver() && ticks < 10) {
      game->Step();
      ++ticks;
    }
    return ticks;
  }
  std::deque<int> numbers;
  std::unique_ptr<CSnakeGame> game;
};

TEST_F(K34Game, StartsOverAndPLaysAnEightCellSnakeFacingRight) {
  CSnakeGame g(CRect(110, 60, 302, 252), nullptr, [] { return 0; });
  EXPECT_TRUE(g.IsOver());
  EXPECT_EQ(g.StatusText(), "score = 0 - press p to play");
  g.OnKey(VK_SPACE);
  EXPECT_TRUE(g.IsOver());

  CSnakeGame& s = Start({10 + 48, 5 + 24 * 3, 30, 40});  // taken modulo 48 and 24
  EXPECT_FALSE(s.IsOver());
  EXPECT_EQ(s.GetDirection(), CSnakeGame::kRight);
  EXPECT_EQ(s.GetTail(), 0);
  EXPECT_EQ(s.GetHead(), 7);
  EXPECT_EQ(s.CellAt(0), (CSnakeGame::Cell{5, 10}));
  EXPECT_EQ(s.CellAt(7), (CSnakeGame::Cell{12, 10}));
  EXPECT_EQ(s.GetFoodY(), 30);
  EXPECT_EQ(s.GetFoodX(), 40);
  EXPECT_EQ(s.StatusText(), "score = 0 level 3");
}

TEST_F(K34Game, TheLevelSetsHowManyTicksAMoveTakes) {
  Start({10, 5, 47, 47});
  for (auto [level, ticks] : {std::pair{3, 4}, {7, 1}, {1, 6}, {5, 2}}) {
    game->OnKey('0' + level);
    MoveOnce();  // a level change counts from the next tick on
    EXPECT_EQ(MoveOnce(), ticks) << level;
  }
  game->OnKey('8');  // out of range: ignored
  EXPECT_EQ(game->GetLevel(), 5);
}

TEST_F(K34Game, TurnsOnlySidewaysAndNeverReverses) {
  Start({10, 5, 47, 47});
  game->OnKey(VK_LEFT);
  EXPECT_EQ(game->GetDirection(), CSnakeGame::kRight);
  game->OnKey(VK_UP);
  EXPECT_EQ(game->GetDirection(), CSnakeGame::kUp);
  game->OnKey(VK_DOWN);
  EXPECT_EQ(game->GetDirection(), CSnakeGame::kUp);
  game->OnKey(VK_LEFT);
  EXPECT_EQ(game->GetDirection(), CSnakeGame::kLeft);
  game->OnKey(VK_RIGHT);
  EXPECT_EQ(game->GetDirection(), CSnakeGame::kLeft);
}

TEST_F(K34Game, EatingAddsTheLevelAndGrowsTheSnakeByOneCell) {
  Start({10, 5, 10, 13, 20, 30});  // food right in front of the head (12, 10)
  game->OnKey('5');
  const int length = game->Length();
  MoveOnce();
  EXPECT_EQ(game->GetScore(), 5);
  EXPECT_EQ(game->Length(), length + 1);
  EXPECT_EQ(game->GetFoodY(), 20);
  EXPECT_EQ(game->GetFoodX(), 30);
  MoveOnce();
  EXPECT_EQ(game->Length(), length + 1);  // no food: the tail follows
}

TEST_F(K34Game, LeavingTheFieldOnAnySideEndsTheGame) {
  Start({0, 5, 47, 47});  // row 0
  game->OnKey(VK_UP);
  MoveOnce();  // row 0 - 1 is row 255: outside
  EXPECT_TRUE(game->IsOver());
  EXPECT_TRUE(game->IsPaused());
  EXPECT_EQ(game->GetFoodX(), -1);
  EXPECT_EQ(game->Length(), 0);
  EXPECT_EQ(game->StatusText(), "score = 0 - press p to play");
  game->Step();
  EXPECT_EQ(game->GetHead(), 0);  // nothing moves once over

  Start({3, 23, 0, 0});  // head at x 30: 18 moves to the right edge
  game->OnKey('7');
  int moves = 0;
  while (!game->IsOver() && moves < 100) moves += MoveOnce() > 0;
  EXPECT_EQ(moves, 18);
}

TEST_F(K34Game, SpacePausesAndTheNextKeyResumesUsingUpOnlySpace) {
  Start({10, 5, 47, 47});
  game->OnKey(VK_SPACE);
  EXPECT_TRUE(game->IsPaused());
  EXPECT_EQ(game->StatusText(), "paused - press any key");
  const uint8_t head = game->GetHead();
  for (int i = 0; i < 10; ++i) game->Step();
  EXPECT_EQ(game->GetHead(), head);
  game->OnKey(VK_SPACE);  // resumes, and is used up
  EXPECT_FALSE(game->IsPaused());
  game->OnKey(VK_SPACE);
  game->OnKey(VK_DOWN);  // resumes and turns
  EXPECT_FALSE(game->IsPaused());
  EXPECT_EQ(game->GetDirection(), CSnakeGame::kDown);
}

}  // namespace
}  // namespace k34panel
