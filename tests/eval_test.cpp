// The static evaluation: hand-computed totals of small positions, and the
// colour symmetry over real games' positions.
#include <gtest/gtest.h>

#include <string>

#include "board/board.h"
#include "eval/eval.h"

namespace {

void load(const std::string &fen) {
    init_hash_keys();
    const char *error = load_fen(fen.c_str());
    ASSERT_EQ(error, nullptr) << fen << ": " << error;
}

// Each side's total, worked out by hand from the tables and terms. The
// evaluation only returns their difference, so both sides to move are
// checked: White's total minus Black's, and the reverse.
struct Totals {
    const char *placement;
    int white;
    int black;
    const char *why;
};

constexpr Totals known_totals[] = {
    {"rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR", 3720, 3720, "initial position"},
    {"rnbqkbnr/pppppppp/8/8/4P3/8/PPPP1PPP/RNBQKBNR", 3768, 3720,
     "after e2e4: the pawn leaves -40 for +8"},
    {"4k3/8/8/8/8/8/8/4K3", 30, 30, "bare kings on the end-game table"},
    {"4k3/8/8/8/8/8/4P3/4K3", 90, 30, "e2 pawn: 100 - 40 - 20 isolated + 20 passed"},
    {"3q2k1/3r4/8/8/8/8/5PPP/6K1", 361, 1425,
     "shelter 40-15-15-7 = 3 faded by 1400/3100; rook on an open file"},
    {"3q2k1/3n4/8/8/8/8/5PPP/6K1", 370, 1210,
     "opponent's pieces exactly 1200: the king takes the end-game table"},
    {"4k3/8/8/8/4P3/4P3/4P3/4K3", 328, 30, "tripled, isolated, passed pawns"},
    {"4k3/R7/3p4/8/8/8/8/3RK3", 1075, 140,
     "rooks: open file and seventh rank, half-open file"},
    {"r2q3k/8/8/8/8/1P6/P7/2K5", 245, 1410,
     "queenside shelter with the third file halved; a2 backward"},
    {"q3k2r/8/8/8/8/8/2P1P3/3K4", 147, 1445,
     "king on the d-file: -10 for the empty d-file only"},
    {"8/6rr/qqq5/8/8/8/8/k3K3", -35, 3730,
     "more than a full set of pieces: the shelter scales past 1"},
};

TEST(Evaluate, HandComputedTotalsFromBothSides) {
    for (const Totals &t : known_totals) {
        SCOPED_TRACE(std::string(t.placement) + ": " + t.why);
        load(std::string(t.placement) + " w - - 0 1");
        EXPECT_EQ(evaluate(), t.white - t.black);
        load(std::string(t.placement) + " b - - 0 1");
        EXPECT_EQ(evaluate(), t.black - t.white);
    }
}

// Every man moved to the square of the other rank on its file, colours and
// the side to move swapped.
void mirror_position() {
    int color[64], piece[64];
    for (int s = 0; s < 64; ++s) {
        int m = (7 - s / 8) * 8 + s % 8;
        color[m] = square_color[s] == EMPTY ? EMPTY : square_color[s] ^ 1;
        piece[m] = square_piece[s];
    }
    for (int s = 0; s < 64; ++s) {
        square_color[s] = color[s];
        square_piece[s] = piece[s];
    }
    side ^= 1;
    opponent ^= 1;
}

TEST(Evaluate, MirroredPositionScoresTheSame) {
    const char *positions[] = {
        "rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq - 0 1",
        "r3k2r/p1ppqpb1/bn2pnp1/3PN3/1p2P3/2N2Q1p/PPPBBPPP/R3K2R w KQkq - 0 1",
        "r1bq1rk1/pp2bppp/2n1pn2/3p4/2PP4/2N1PN2/PP3PPP/R2QKB1R w KQ - 0 8",
        "2kr3r/ppp2ppp/2n5/8/3q4/2N5/PPP2PPP/2KR3R b - - 0 1",
        "8/2p5/3p4/KP5r/1R3p1k/8/4P1P1/8 w - - 0 1",
        "4k3/pp3p1p/2p3p1/8/2P5/1P2P3/P2P1PPP/4K3 b - - 0 1",
        "r4rk1/1pp1qppp/p1np1n2/2b1p1B1/2B1P1b1/P1NP1N2/1PP1QPPP/R4RK1 w - - 0 10",
        "6k1/5ppp/8/8/8/8/8/R5K1 w - - 0 1",
        "qqqqqqqq/rnbqkbnr/8/8/8/8/8/5K2 w - - 0 1",
        "3k4/3p4/8/K1P4r/8/8/8/8 b - - 0 1",
        "rnbq1rk1/ppp1ppbp/3p1np1/8/2PPP3/2N2N2/PP3PPP/R1BQKB1R w KQ - 0 6",
    };
    for (const char *fen : positions) {
        SCOPED_TRACE(fen);
        load(fen);
        int original = evaluate();
        mirror_position();
        EXPECT_EQ(evaluate(), original);
    }
}

}  // namespace
