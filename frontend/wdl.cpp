// The win, draw and loss figures that UCI_ShowWDL adds to the info lines:
// a model of the score and the material on the board, fitted to positions
// of VORN's own games (tools/wdl/fit_wdl.py; the fit and its data are in
// docs/uci.md). The chances of a win are even at a score of a(m)
// centipawns, and b(m) sets how fast they grow; a loss is a win for the
// other side.
#include <cmath>

#include "../board/board.h"
#include "frontend.h"

namespace {

// a and b as cubics in the material m / 78 (78 at the start).
constexpr double WDL_A[4] = {-1341.141, 2798.296, -1926.272, 541.405};
constexpr double WDL_B[4] = {-437.09, 880.416, -527.635, 169.765};
constexpr int FULL_MATERIAL = 78;
constexpr int MATE_BOUND = 9000;  // scores beyond are mates
constexpr int piece_material[6] = {1, 3, 3, 5, 9, 0};

double cubic(const double (&c)[4], double x) { return ((c[0] * x + c[1]) * x + c[2]) * x + c[3]; }

int per_mille(double p) { return int(std::lround(1000.0 * p)); }

}  // namespace

int material_on_board() {
    int m = 0;
    for (int c = WHITE; c <= BLACK; ++c)
        for (int p = PAWN; p < KING; ++p) m += piece_count[c][p] * piece_material[p];
    return m;
}

WinDrawLoss win_draw_loss(int score, int material) {
    if (score > MATE_BOUND) return {1000, 0, 0};
    if (score < -MATE_BOUND) return {0, 0, 1000};
    double x = double(material < FULL_MATERIAL ? material : FULL_MATERIAL) / FULL_MATERIAL;
    double a = cubic(WDL_A, x), b = std::fmax(cubic(WDL_B, x), 1.0);
    int win = per_mille(1.0 / (1.0 + std::exp((a - score) / b)));
    int loss = per_mille(1.0 / (1.0 + std::exp((a + score) / b)));
    return {win, 1000 - win - loss, loss};
}
