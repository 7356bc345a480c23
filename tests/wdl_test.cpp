// The win/draw/loss model of UCI_ShowWDL: thousandths that add up, a
// side's chances that grow with its score and mirror the other side's,
// mates as certain, and a level score a draw more often in the ending.
#include <gtest/gtest.h>

#include "frontend/frontend.h"

namespace {

TEST(WinDrawLoss, ChancesAddUpGrowWithTheScoreAndMirror) {
    for (int material : {0, 10, 30, 50, 78, 90}) {
        int last_win = -1;
        for (int score = -3000; score <= 3000; score += 25) {
            WinDrawLoss c = win_draw_loss(score, material), other = win_draw_loss(-score, material);
            EXPECT_EQ(c.win + c.draw + c.loss, 1000) << score << " " << material;
            EXPECT_GE(c.draw, 0) << score << " " << material;
            EXPECT_GE(c.win, last_win) << score << " " << material;
            EXPECT_EQ(c.win, other.loss) << score << " " << material;
            last_win = c.win;
        }
    }
}

TEST(WinDrawLoss, MatesAreCertainAndALevelScoreDrawsMoreInTheEnding) {
    EXPECT_EQ(win_draw_loss(10000 - 3, 40).win, 1000);
    EXPECT_EQ(win_draw_loss(-10000 + 4, 40).loss, 1000);
    WinDrawLoss opening = win_draw_loss(0, 78), ending = win_draw_loss(0, 10);
    EXPECT_EQ(opening.win, opening.loss);
    EXPECT_GT(ending.draw, opening.draw);
    EXPECT_GT(win_draw_loss(300, 78).win, win_draw_loss(300, 10).win);
}

}  // namespace
